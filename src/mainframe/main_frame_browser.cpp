// The file browser in the main window: the folder tree and the file list
// panes, their settings, and the browser tool bar (search tool, one folder
// up, the search box and button, the filter switches).
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <utility>

#include "browser/dir_list_ctrl.h"
#include "browser/file_system_icons.h"
#include "browser/generic_dir_ctrl.h"
#include "config/config.h"
#include "config/file_name.h"
#include "editor/edit.h"
#include "find/find_replace_dlg.h"
#include "mainframe/command_ids.h"
#include "mainframe/main_frame.h"
#include "searchinfiles/property.h"
#include "tabs/file_identity.h"

namespace {

// The text a search starts from: the selection when it lies on one line,
// nothing when it spans lines, else the word at the caret, which becomes the
// selection.
wxString SearchSeed(Vx_Edit* editor) {
    const int start = editor->GetSelectionStart();
    const int end = editor->GetSelectionEnd();
    if (start != end) {
        if (editor->LineFromPosition(start) != editor->LineFromPosition(end)) return wxString();
        return editor->GetTextRange(start, end);
    }
    const int caret = editor->GetCurrentPos();
    const int wordStart = editor->WordStartPosition(caret, true);
    const int wordEnd = editor->WordEndPosition(caret, true);
    if (wordStart == wordEnd) return wxString();
    editor->SetSelection(wordStart, wordEnd);
    return editor->GetTextRange(wordStart, wordEnd);
}

// Puts the text at the top of the combo box's list and shows it there: an
// entry equal to it but for case goes; the text already first and selected
// changes nothing.
void PutOnTop(wxComboBox* combo, const wxString& text) {
    if (text.empty()) return;
    if (combo->GetCount() > 0 && combo->GetString(0) == text && combo->GetSelection() == 0) return;
    wxWindowUpdateLocker frozen(combo);
    for (unsigned int i = 0; i < combo->GetCount(); ++i) {
        if (combo->GetString(i).CmpNoCase(text) == 0) {
            combo->Delete(i);
            break;
        }
    }
    combo->Insert(text, 0);
    combo->SetSelection(0);
}

}  // namespace

void Vx_MainFrame::BindBrowserCommands() {
    using namespace Vx_Cmd;
    for (int id : {kBrowserSeedSearch, kBrowserDirUp})
        Bind(wxEVT_TOOL, &Vx_MainFrame::OnBrowserCommand, this, id);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowserSearch(); }, kBrowserSearchButton);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &Vx_MainFrame::OnFileListActivated, this, kFileList);
    // Coming back to the window: a folder removed or closed meanwhile shows
    // as empty, without a word (a message here would come at every return).
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        if (event.GetActive() && m_fileList) m_fileList->RefreshIfFolderGone();
        event.Skip();
    });
}

Vx_DirListCtrl* Vx_MainFrame::GetFileList() {
    if (m_fileList) return m_fileList;
    m_fileList =
        new Vx_DirListCtrl(m_fileListPanel, wxString(), Vx_Cmd::kFileList, wxID_ANY, wxDefaultPosition,
                           m_fileListPanel->GetClientSize(),
                           wxBORDER_SUNKEN | Vx_DirListCtrl::kSunkenParts | Vx_DirListCtrl::kWithFilterBox);
    m_fileListPanel->GetSizer()->Add(m_fileList, 1, wxEXPAND);
    m_fileListPanel->Layout();
    if (g_config) LoadFileBrowserSettings();
    // The file or folder asked for before the list existed.
    const wxString file = std::exchange(m_fileListFile, wxString());
    if (!file.empty())
        GoToDirectory(file);
    else if (!m_fileListDirectory.empty())
        m_fileList->ShowFolder(m_fileListDirectory, m_fileList->GetCurrentFilter(), true);
    return m_fileList;
}

void Vx_MainFrame::LoadFileBrowserSettings() {
    if (!m_fileList) return;  // read when the list is made
    {
        Vx_ConfigPath browser(*g_config, "/FileBrowser");
        m_fileList->LoadFilters(*g_config);
    }
    m_fileList->AddSyntaxFilters();
}

// ---------------------------------------------------------------------------
// Panes

void Vx_MainFrame::OnDirectorySelected(wxCommandEvent& event) {
    ShowFileListDirectory(m_directoryTree->GetPath());
    event.Skip();
}

void Vx_MainFrame::ShowFileListDirectory(const wxString& directory) {
    if (m_fileList) {
        if (!m_fileList->NeedsRefresh(directory)) return;
        m_fileList->ShowFolder(directory, m_fileList->GetCurrentFilter(), true);
    } else if (directory == m_fileListDirectory) {
        return;
    }
    m_fileListDirectory = directory;
    m_manager.GetPane("DirList").Caption(_("Files: ") + FileNameLabel(directory)).Show();
    m_manager.Update();
}

void Vx_MainFrame::OnFileListActivated(wxListEvent& event) {
    const wxString path = m_fileList->GetItemPath(event.GetIndex());
    if (!path.empty()) OpenFile(path, true);
}

void Vx_MainFrame::GoToDirectory(const wxString& path) {
    if (path.empty()) return;
    // Before the list is made the file is remembered: the list takes its
    // filter, shows its folder and selects it when it is made.
    wxWindowUpdateLocker lock;
    if (m_fileList) {
        lock.Lock(m_fileList);
        m_fileList->SelectFilterForExtension(Vx_FileSystemIcons::FileExtension(path.AfterLast('/')));
    } else {
        m_fileListFile = path;
    }
    const wxString directory = FileDirectory(path);
    if (m_directoryTree) {
        // Selecting the folder in the tree lists it; the same folder selected
        // again sends nothing, so the new filter is applied here then.
        m_directoryTree->SetPath(directory);
        ShowFileListDirectory(m_directoryTree->GetPath());
    } else {
        m_treeDirectory = directory;  // where the tree opens once it is made
        ShowFileListDirectory(directory);
    }
    if (m_fileList) m_fileList->SelectFile(path);
}

// ---------------------------------------------------------------------------
// Browser tool bar

void Vx_MainFrame::OnBrowserCommand(wxCommandEvent& event) {
    switch (event.GetId()) {
        case Vx_Cmd::kBrowserSeedSearch: {
            if (!m_currentEditor) {
                wxBell();
                return;
            }
            const wxString seed = SearchSeed(m_currentEditor);
            GoToDirectory(m_currentEditor->GetFilePath());
            if (!seed.empty()) {
                EnsureBrowserToolBar();
                PutOnTop(m_browserCombo, seed);
                m_browserCombo->SelectAll();
                m_browserCombo->SetFocus();
            }
            return;
        }
        case Vx_Cmd::kBrowserDirUp: {
            Vx_GenericDirCtrl* tree = GetDirectoryTree();
            wxString path = tree->GetPath();
            if (path.empty() || path == "/") {
                wxBell();
                return;
            }
            if (path.EndsWith("/")) path.RemoveLast();
            const size_t slash = path.find_last_of('/');
            if (slash == wxString::npos) {
                wxBell();
                return;
            }
            tree->SetPath(path.substr(0, slash + 1));
            tree->SetFocus();
            return;
        }
        default:
            return;
    }
}

void Vx_MainFrame::OnBrowserSearch() {
    if (m_runningSearch || m_browserSearchRunning) {
        if (m_runningSearch)
            StopSearchInFiles(m_runningSearch);
        else
            SetBrowserSearchRunning(false);
        return;
    }
    EnsureBrowserToolBar();
    PutOnTop(m_browserCombo, m_browserCombo->GetValue());
    // The dialog's options, the box's text and the tree's folder.
    Vx_FindReplaceDlg* dialog = EnsureFindDialog();
    if (!dialog || !GetCurrentSearchPage()) return;
    Vx_SearchProperties properties;
    dialog->FillSearchProperties(properties);
    Vx_Property bag;
    for (const auto& [name, value] : properties) bag.SetString(name, value);
    bag.SetString(SearchProperty::kFindString, m_browserCombo->GetValue());
    bag.SetString(SearchProperty::kSearchPath, GetDirectoryTree()->GetPath());
    StartSearchInFiles(bag);
}

void Vx_MainFrame::SetBrowserSearchRunning(bool running) {
    m_browserSearchRunning = running;
    if (m_browserSearchButton) m_browserSearchButton->SetLabel(running ? _("Stop Search") : _("Search"));
}

wxString Vx_MainFrame::GetBrowserSearchText() { return GetBrowserCombo()->GetValue(); }

bool Vx_MainFrame::IsBrowserSwitchOn(int toolId) { return GetBrowserToolBar()->GetToolState(toolId); }

void Vx_MainFrame::SetBrowserSwitch(int toolId, bool on) {
    wxToolBar* tools = GetBrowserToolBar();
    if (tools->GetToolState(toolId) != on) tools->ToggleTool(toolId, on);
}
