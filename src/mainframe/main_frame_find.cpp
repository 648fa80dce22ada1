// The main window's find family: the find/replace dialog it owns, the
// commands that seed and open it, find next/previous, mark all and unmark,
// and the search tool bar's box, whose text the dialog searches for.
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/toolbar.h>

#include "browser/dir_list_ctrl.h"
#include "config/config.h"
#include "editor/edit.h"
#include "find/find_owner.h"
#include "find/find_replace_dlg.h"
#include "mainframe/command_ids.h"
#include "mainframe/main_frame.h"
#include "searchinfiles/property.h"
#include "tabs/e_aui_notebook.h"
#include "tabs/page_group.h"
#include "tabs/visual_order.h"

// What the dialog asks of the main window.
class Vx_MainFrame::FindOwner : public Vx_FindReplaceOwner {
public:
    explicit FindOwner(Vx_MainFrame& frame) : m_frame(frame) {}

    // Read afresh at each call, so the dialog follows a change of document; null while no document
    // is current. As a nested class, the owner may reach the frame's private members.
    Vx_Edit* GetActiveEditor() override { return m_frame.m_currentEditor; }
    Vx_Edit* GetNextEditor(Vx_Edit* editor) override { return m_frame.GetNextEditor(editor); }
    Vx_Edit* GetPrevEditor(Vx_Edit* editor) override { return m_frame.GetPrevEditor(editor); }
    // First means first on screen: tabs can be dragged, so the page with index 0 need not lead.
    // With an order of {2, 0, 1} the answer is document 0 of group 2. An empty order falls back to
    // group 0.
    Vx_Edit* GetFirstEditor() override {
        if (m_frame.GetGroupCount() == 0) return nullptr;
        const std::vector<int> order = ComputeVisualOrder(m_frame.m_notebook);
        Vx_PageGroup* group = m_frame.GetGroup(order.empty() ? 0 : order.front());
        return group ? group->GetDocument(0) : nullptr;
    }
    bool ActivateEditor(Vx_Edit* editor) override { return m_frame.ActivateEditor(editor); }
    wxComboBox* GetSearchCombo() override { return m_frame.m_searchCombo; }
    bool IsBrowserToolOn(Vx_BrowserTool tool) override {
        return m_frame.GetBrowserToolBar()->GetToolState(ToolId(tool));
    }
    void SetBrowserToolOn(Vx_BrowserTool tool, bool on) override {
        m_frame.GetBrowserToolBar()->ToggleTool(ToolId(tool), on);
    }
    // The file list is asked without the dot: ".cpp" becomes "cpp", and "cpp" passes unchanged.
    wxString GetFilterMaskForExtension(const wxString& dotExtension) override {
        const wxString extension = dotExtension.StartsWith(".") ? dotExtension.Mid(1) : dotExtension;
        return m_frame.GetFileList()->GetFilterForExtension(extension);
    }
    wxString GetCurrentFilterMask() override { return m_frame.GetFileList()->GetCurrentFilterMask(); }

private:
    // Subfolders leaves the switch for the final return, so there is a result on each path, even
    // for a value outside the enumeration.
    static int ToolId(Vx_BrowserTool tool) {
        switch (tool) {
            case Vx_BrowserTool::kCurrentFilter:
                return Vx_Cmd::kBrowserCurrentFilter;
            case Vx_BrowserTool::kExcludeFilter:
                return Vx_Cmd::kBrowserExcludeFilter;
            case Vx_BrowserTool::kSubfolders:
                break;
        }
        return Vx_Cmd::kBrowserSubfolders;
    }

    Vx_MainFrame& m_frame;
};

// The frame is the dialog's parent window and destroys it, while m_findOwner belongs to the frame
// as a member. The dialog gets only a plain pointer to the owner, so ReleaseFindDialog has to cut
// that link before the member goes.
void Vx_MainFrame::CreateFindDialog() {
    m_findOwner = std::make_unique<FindOwner>(*this);
    m_findDialog = new Vx_FindReplaceDlg;
    m_findDialog->Create(this, Vx_Cmd::kFindDialog);
    m_findDialog->SetOwner(m_findOwner.get());
    m_findDialog->SetSearchInFilesStarter(
        [this](const Vx_SearchProperties& properties) { StartSearchFromDialog(properties); });
    // The dialog may go before the frame (a window list destroyed in order).
    m_findDialog->Bind(wxEVT_DESTROY, &Vx_MainFrame::OnFindDialogDestroyed, this);
}

// Makes the dialog at its first use, or again after it was destroyed, and then loads its settings.
// Once the frame is closing no new one is made, so callers must expect null.
Vx_FindReplaceDlg* Vx_MainFrame::EnsureFindDialog() {
    if (!m_findDialog && !m_closing) {
        CreateFindDialog();
        // The temporary path object lives to the end of this statement, and so through the whole
        // of LoadSettings.
        if (g_config) m_findDialog->LoadSettings(*Vx_ConfigPath(*g_config, "/SearchDialog"));
    }
    return m_findDialog;
}

void Vx_MainFrame::OnFindDialogDestroyed(wxWindowDestroyEvent& event) {
    // Destroy events travel up from child windows, so the end of a control inside the dialog
    // arrives here too. Only the dialog's own event may clear the pointer.
    if (event.GetEventObject() == m_findDialog) m_findDialog = nullptr;
    event.Skip();
}

// For the frame's end: child windows can outlive the frame's own members, and a destroy event
// arriving then would run the handler on a frame already half gone. The pointer itself stays set.
void Vx_MainFrame::ReleaseFindDialog() {
    if (!m_findDialog) return;
    m_findDialog->Unbind(wxEVT_DESTROY, &Vx_MainFrame::OnFindDialogDestroyed, this);
    m_findDialog->SetOwner(nullptr);
}

// The search box of the tool bar must exist before this runs, as it is bound directly.
void Vx_MainFrame::BindFindCommands() {
    using namespace Vx_Cmd;
    for (int id :
         {kSearchOptions, kFind, kReplace, kFindInFiles, kFindNext, kFindPrevious, kMarkAll, kUnmark})
        Bind(wxEVT_MENU, &Vx_MainFrame::OnFindCommand, this, id);
    // Binds a range of ids: the exclude filter's tool gets here only because its id lies between
    // these two.
    Bind(wxEVT_TOOL, &Vx_MainFrame::OnBrowserFindTool, this, kBrowserCurrentFilter, kBrowserSubfolders);
    m_searchCombo->Bind(wxEVT_TEXT, &Vx_MainFrame::OnSearchComboText, this);
}

// The first text typed into the tool bar's box is enough to create the dialog, which stays hidden
// here.
void Vx_MainFrame::OnSearchComboText(wxCommandEvent& event) {
    event.Skip();
    if (EnsureFindDialog()) m_findDialog->MirrorFromToolBarCombo(m_searchCombo);
}

void Vx_MainFrame::OnBrowserFindTool(wxCommandEvent& event) {
    if (!EnsureFindDialog()) return;
    // The tool has already switched when its event comes, so this is the new state.
    // SetBrowserToolOn carries changes the other way, from dialog to tool bar.
    const bool on = GetBrowserToolBar()->GetToolState(event.GetId());
    switch (event.GetId()) {
        case Vx_Cmd::kBrowserCurrentFilter:
            m_findDialog->SetMaskEnabled(on);
            break;
        case Vx_Cmd::kBrowserExcludeFilter:
            m_findDialog->SetExMaskEnabled(on);
            break;
        case Vx_Cmd::kBrowserSubfolders:
            m_findDialog->SetSearchSubfolders(on);
            break;
        default:
            break;
    }
}

// Needs an existing dialog. It is shown before the focus is set, since a hidden window cannot take
// it; the search box comes last and so keeps it.
void Vx_MainFrame::ShowFindDialogFocused() {
    m_findDialog->Show();
    m_findDialog->Raise();
    m_findDialog->SetFocus();
    m_findDialog->GetSearchBox()->SetFocus();
}

void Vx_MainFrame::OnFindCommand(wxCommandEvent& event) {
    Vx_FindReplaceDlg* dialog = EnsureFindDialog();
    if (!dialog) return;
    wxComboBox* searchBox = dialog->GetSearchBox();
    // The seed of the commands that take the word at the caret.
    auto seedBothBoxes = [&] {
        // Run only with a current editor: each command below checks for one first.
        dialog->AddSearchHistory(Vx_FindReplaceDlg::WordOrSelection(m_currentEditor));
        // With the whole text selected, typing replaces the seed.
        searchBox->SelectAll();
        m_searchCombo->SelectAll();
    };
    switch (event.GetId()) {
        case Vx_Cmd::kSearchOptions:
            dialog->SelectPage(Vx_FindPage::kFind);
            // No word is taken from the caret here, so this works without a document: the list's
            // first entry is offered, or the present text if the list is empty.
            if (searchBox->GetCount() > 0) searchBox->SetSelection(0);
            searchBox->SelectAll();
            ShowFindDialogFocused();
            break;
        case Vx_Cmd::kFind:
            if (!m_currentEditor) break;
            dialog->SelectPage(Vx_FindPage::kFind);
            seedBothBoxes();
            // A dialog already on screen is brought forward whatever the option says; only a
            // hidden one with the option off gives way to the tool bar.
            if (!dialog->IsShowDialogOption() && !dialog->IsShown()) {
                // The user types into the search tool bar instead.
                m_searchCombo->SetFocus();
                break;
            }
            ShowFindDialogFocused();
            break;
        case Vx_Cmd::kReplace:
            if (!m_currentEditor) break;
            dialog->SelectPage(Vx_FindPage::kReplace);
            seedBothBoxes();
            ShowFindDialogFocused();
            break;
        case Vx_Cmd::kFindInFiles:
            dialog->SelectPage(Vx_FindPage::kFiles);
            dialog->PresetMaskFromDocument();
            dialog->PresetFolderFromDocument();
            // Searching in files needs no open document; without one the search text stays as it
            // was.
            if (m_currentEditor) seedBothBoxes();
            ShowFindDialogFocused();
            break;
        case Vx_Cmd::kFindNext:
            dialog->FindNext(true);
            break;
        case Vx_Cmd::kFindPrevious:
            dialog->FindNext(false);
            break;
        case Vx_Cmd::kMarkAll: {
            if (!m_currentEditor) break;
            const wxString seed = Vx_FindReplaceDlg::WordOrSelection(m_currentEditor);
            bool bookmark = dialog->IsBookmarkOption();
            bool highlight = dialog->IsHighlightOption();
            // With neither kind chosen the command would mark nothing, so highlighting steps in.
            // Bookmark on and highlight off stays as it is. Only the local copies change, not the
            // dialog's options.
            if (!bookmark && !highlight) highlight = true;
            const int count = dialog->MarkAll(m_currentEditor, seed, bookmark, highlight, false);
            if (dialog->IsShowInformation())
                wxMessageBox(wxString::Format(_("Found and marked: %d "), count), _("Result"),
                             wxOK | wxICON_INFORMATION, nullptr);
            break;
        }
        case Vx_Cmd::kUnmark: {
            if (!m_currentEditor) break;
            bool bookmark = dialog->IsBookmarkOption();
            bool highlight = dialog->IsHighlightOption();
            // The same fallback as for marking, so that with unchanged options the kinds cleared
            // are the kinds that were set.
            if (!bookmark && !highlight) highlight = true;
            dialog->ClearMarks(m_currentEditor, bookmark, highlight, m_currentEditor->HasSelection());
            break;
        }
        default:
            break;
    }
}

// One button both starts and stops: during a search the call only stops it, and the properties
// passed are ignored. A new search takes another press.
void Vx_MainFrame::StartSearchFromDialog(const Vx_SearchProperties& properties) {
    // The button reads "Stop &Search" while a threaded search runs.
    if (m_runningSearch) {
        StopSearchInFiles(m_runningSearch);
        return;
    }
    Vx_Property bag;
    for (const auto& [name, value] : properties) bag.SetString(name, value);
    StartSearchInFiles(bag);
}
