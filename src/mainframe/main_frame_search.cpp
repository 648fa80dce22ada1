// The main window's side of the search in files: the result pages of the
// output notebook, starting and stopping a search on them, the end
// notification, and opening a hit at its line.
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "config/file_name.h"
#include "editor/edit.h"
#include "find/find_replace_dlg.h"
#include "mainframe/command_ids.h"
#include "mainframe/main_frame.h"
#include "tabs/file_identity.h"
#include "tabs/logs_tab_art.h"

void Vx_MainFrame::EnsureSearchPages() {
    // A notebook and six list controls were a sixth of the window's
    // start-up: they are made after it, and no one reaches a page before
    // they exist.
    if (m_outputNotebook) return;
    m_outputNotebook = new wxAuiNotebook(m_outputPanel, Vx_Cmd::kOutputNotebook, wxDefaultPosition,
                                         m_outputPanel->GetClientSize(),
                                         wxAUI_NB_BOTTOM | wxAUI_NB_TAB_SPLIT | wxAUI_NB_SCROLL_BUTTONS);
    m_outputNotebook->SetArtProvider(new Vx_LogsTabArt);
    m_outputPanel->GetSizer()->Add(m_outputNotebook, 1, wxEXPAND);
    m_outputNotebook->AddPage(new Vx_SearchInFilesOutput(m_outputNotebook, wxID_ANY, this, true),
                              _("History"));
    for (int i = 1; i <= 5; ++i)
        m_outputNotebook->AddPage(new Vx_SearchInFilesOutput(m_outputNotebook, wxID_ANY, this),
                                  _("Log ") + wxString::Format("%d", i));
    // The pane's caption is already that of an empty page.
    m_outputNotebook->ChangeSelection(1);
    m_outputNotebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &Vx_MainFrame::OnOutputPageChanged, this);
    m_outputPanel->Layout();
}

void Vx_MainFrame::StopSearchesInFiles() {
    // The pages go with the window after this; none may call back into it.
    for (size_t i = 0; m_outputNotebook && i < m_outputNotebook->GetPageCount(); ++i) {
        if (auto* page = dynamic_cast<Vx_SearchInFilesOutput*>(m_outputNotebook->GetPage(i))) {
            for (int k = 0; k < 8 && !page->RemoveListener(this); ++k) {
            }
            page->StopSearch();
        }
    }
    m_runningSearch = nullptr;
}

Vx_SearchInFilesOutput* Vx_MainFrame::GetSearchPage(int index) {
    EnsureSearchPages();
    if (index < 0 || static_cast<size_t>(index) >= m_outputNotebook->GetPageCount()) return nullptr;
    return dynamic_cast<Vx_SearchInFilesOutput*>(m_outputNotebook->GetPage(static_cast<size_t>(index)));
}

Vx_SearchInFilesOutput* Vx_MainFrame::GetCurrentSearchPage() {
    EnsureSearchPages();
    return GetSearchPage(m_outputNotebook->GetSelection());
}

void Vx_MainFrame::OnOutputPageChanged(wxAuiNotebookEvent& event) {
    const Vx_SearchInFilesOutput* page = GetCurrentSearchPage();
    const wxString folder = page ? page->GetBasePath() : wxString();
    const wxString caption = folder.empty() ? _("Output") : _("Search Path: ") + FileNameLabel(folder);
    // A layout pass only for a new caption: pages that searched nothing
    // share one.
    wxAuiPaneInfo& pane = m_manager.GetPane("Output");
    if (pane.caption != caption) {
        pane.Caption(caption);
        m_manager.Update();
    }
    event.Skip();
}

Vx_SearchInFilesOutput* Vx_MainFrame::StartSearchInFiles(const Vx_Property& properties,
                                                         Vx_SearchInFilesOutputEvent* starter) {
    Vx_SearchInFilesOutput* page = GetCurrentSearchPage();
    if (!page) return nullptr;
    page->StopSearch();
    page->SetProperties(properties);
    const wxString folder = page->GetString(SearchProperty::kSearchPath);
    m_manager.GetPane("Output").Caption(_("Search Path: ") + FileNameLabel(folder)).Show();
    m_manager.Update();
    if (page->GetBool(SearchProperty::kThreadSearch)) {
        if (!starter) {
            starter = this;
            m_runningSearch = page;
            SetSearchInFilesLabels(true);
        }
        page->AddListener(starter);
    }
    page->StartSearch();
    return page;
}

void Vx_MainFrame::StopSearchInFiles(Vx_SearchInFilesOutput* page) {
    if (!page) return;
    if (page == m_runningSearch) SetSearchInFilesLabels(false);
    page->StopSearch();
}

void Vx_MainFrame::OnSearchInFilesEnd(Vx_HandlerNotify* sender) {
    if (!sender->RemoveListener(this)) return;
    SetSearchInFilesLabels(false);
    m_runningSearch = nullptr;
}

bool Vx_MainFrame::OpenSearchHit(const wxString& path, int64_t line) {
    OpenFile(path, true);
    if (!FindOpenDocument(path, false) || !m_currentEditor ||
        !IsSameFilePath(m_currentEditor->GetFilePath(), path))
        return false;
    Vx_Edit* editor = m_currentEditor;
    const int lineIndex =
        static_cast<int>(std::min<int64_t>(std::max<int64_t>(line, 1), editor->GetLineCount()) - 1);
    // The line is shown as the search dialog's view set for hits in files
    // says (top, centre or bottom).
    if (Vx_FindReplaceDlg* dialog = EnsureFindDialog()) {
        dialog->ShowFoundPosition(editor, editor->PositionFromLine(lineIndex), true);
    } else {
        editor->EnsureVisibleEnforcePolicy(lineIndex);
        editor->GotoLine(lineIndex);
        editor->ScrollToLine(std::max(0, lineIndex - editor->LinesOnScreen() / 2));
    }
    editor->SetFocus();
    return true;
}

void Vx_MainFrame::SetSearchInFilesLabels(bool running) {
    SetBrowserSearchRunning(running);
    if (m_findDialog) m_findDialog->SetSearchInFilesRunning(running);
}
