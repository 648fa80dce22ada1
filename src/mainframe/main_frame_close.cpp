// Saving and closing documents, page groups and the main window.
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/recguard.h>

#include <vector>

#include "config/config.h"
#include "config/file_name.h"
#include "config/history_list.h"
#include "editor/edit.h"
#include "mainframe/main_frame.h"
#include "mainframe/open_dialog_filters.h"
#include "tabs/e_aui_notebook.h"
#include "tabs/file_identity.h"
#include "tabs/page_group.h"

namespace {

// Where an editor is: its group and its index in the group.
struct DocumentPlace {
    int group = -1;
    int document = -1;
};

}  // namespace

wxString Vx_MainFrame::AskSavePath(const wxString& startPath, const wxString& fileName, bool saveAs) {
    const DialogFilters filters = MakeDialogFilters(startPath);
    wxFileDialog dialog(this, saveAs ? _("Save File As") : _("Save File"),
                        FileDirectoryWithSeparator(startPath), fileName, filters.wildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (filters.index >= 0) dialog.SetFilterIndex(filters.index);
    if (dialog.ShowModal() != wxID_OK) return wxString();
    const wxArrayString chosen = GetChosenPaths(dialog);
    return chosen.empty() ? wxString() : chosen[0];
}

int Vx_MainFrame::SaveDocument(int group, int document, bool ask, bool saveAs) {
    wxRecursionGuard saving(m_dialogDepth);
    m_saveFailed = false;
    Vx_Edit* editor = DocumentOrActive(group, document);
    if (!editor) return kSaveNo;
    Vx_PageGroup* pageGroup = GetGroup(group);

    const wxString oldPath = editor->m_filePath;
    const wxString name = oldPath.empty() ? editor->m_caption : oldPath;
    int answer = kSaveYes;
    if (editor->IsModified() && ask) {
        ActivateDocument(group, document);
        wxMessageDialog question(this, _("Do you want to save this file?") + "\n\n" + FileNameForDisplay(name), g_appName,
                                 wxYES_NO | wxCANCEL | wxICON_QUESTION);
        answer = question.ShowModal();
    }

    wxString target;
    bool fromDialog = false;
    if (saveAs || (answer == kSaveYes && editor->IsModified())) {
        if (!saveAs && !oldPath.empty()) {
            target = oldPath;
        } else {
            wxString start = oldPath;
            if (start.empty() && m_recentFiles->GetCount() > 0) start = m_recentFiles->GetEntry(0);
            target = AskSavePath(start, wxFileName(name).GetFullName(), saveAs);
            if (target.empty()) {
                answer = kSaveCancel;
            } else {
                answer = kSaveYes;
                fromDialog = true;
            }
        }
    }
    if (answer == kSaveYes && !target.empty() && !editor->SaveFile(target, fromDialog)) {
        // The writer knows why (a full disk, a refused permission): say it.
        wxString message = _("Cannot save this file:") + "\n\n" + FileNameForDisplay(target);
        if (!editor->GetSaveErrorMessage().empty()) message += "\n\n" + editor->GetSaveErrorMessage();
        wxMessageDialog error(this, message, g_appName, wxOK | wxICON_ERROR);
        error.ShowModal();
        answer = kSaveNo;
        m_saveFailed = true;
    }

    UpdateCaptions(group, document);
    if (!IsSameFilePath(editor->m_filePath, oldPath)) {
        // Saved under a new name: a document among files of another folder
        // moves into a group of its own.
        editor->m_caption = wxFileName(editor->m_filePath).GetFullName();
        for (size_t i = 0; i < pageGroup->GetDocumentCount(); ++i) {
            Vx_Edit* other = pageGroup->GetDocument(i);
            if (other == editor || other->m_filePath.empty()) continue;
            if (!IsSameFileDirectory(other->m_filePath, editor->m_filePath))
                MoveDocumentToNewGroup(group, pageGroup->IndexOf(editor));
            break;
        }
        UpdateCaptions(-1, -1);
    }
    return answer;
}

void Vx_MainFrame::SaveAllDocuments() {
    const int selected = m_notebook->GetSelection();
    if (selected < 0) return;
    Vx_Edit* active = GetGroup(selected)->GetActiveDocument();

    // The editors in visiting order, taken first: a save under a new name
    // may move a document into a group of its own.
    std::vector<Vx_Edit*> editors;
    auto take = [&](int group) {
        Vx_PageGroup* pageGroup = GetGroup(group);
        for (size_t i = 0; i < pageGroup->GetDocumentCount(); ++i)
            editors.push_back(pageGroup->GetDocument(i));
    };
    take(selected);
    for (int group = GetGroupCount() - 1; group >= 0; --group)
        if (group != selected) take(group);

    for (Vx_Edit* editor : editors) {
        for (int group = 0; group < GetGroupCount(); ++group) {
            const int index = GetGroup(group)->IndexOf(editor);
            if (index < 0) continue;
            if (SaveDocument(group, index, false, false) == kSaveCancel) return;
            break;
        }
    }
    if (active) ActivateEditor(active);
}

void Vx_MainFrame::RememberClosingDocument(Vx_Edit* editor) {
    const wxString& path = editor->m_filePath;
    if (path.empty()) return;
    m_recentFiles->AddEntry(path);
    m_caretPositions.Remember(path, editor->GetCurrentPos(), editor->GetFirstVisibleLine());
}

bool Vx_MainFrame::QuerySaveDocument(int group, int document) {
    Vx_Edit* editor = DocumentOrActive(group, document);
    if (!editor) return true;
    if (editor->IsModified()) {
        ActivateDocument(group, document);
        const int answer = SaveDocument(group, document, true, false);
        // A save that failed keeps the document open: closing it now would
        // lose the text the user asked to keep.
        if (answer == kSaveCancel || m_saveFailed) return false;
    }
    RememberClosingDocument(editor);
    return true;
}

bool Vx_MainFrame::QuerySaveGroup(int group) {
    Vx_PageGroup* pageGroup = GetGroup(group);
    if (!pageGroup) return true;
    std::vector<Vx_Edit*> editors;
    for (size_t i = 0; i < pageGroup->GetDocumentCount(); ++i) editors.push_back(pageGroup->GetDocument(i));
    for (Vx_Edit* editor : editors) {
        const int index = pageGroup->IndexOf(editor);
        if (index < 0) {
            // Moved into a group of its own by a save under a new name.
            if (ActivateEditor(editor) && !QuerySaveDocument(m_currentGroup, -1)) return false;
            continue;
        }
        if (!QuerySaveDocument(group, index)) return false;
    }
    return true;
}

bool Vx_MainFrame::QueryCloseAll() {
    const int selected = m_notebook->GetSelection();
    if (GetGroupCount() == 0 || selected < 0) return true;
    std::vector<Vx_PageGroup*> order;
    order.push_back(GetGroup(selected));
    for (int group = GetGroupCount() - 1; group >= 0; --group)
        if (group != selected) order.push_back(GetGroup(group));
    for (Vx_PageGroup* pageGroup : order) {
        const int group = m_notebook->GetPageIndex(pageGroup);
        if (group != wxNOT_FOUND && !QuerySaveGroup(group)) return false;
    }
    return true;
}

bool Vx_MainFrame::CloseDocument(int group, int document, bool ask) {
    Vx_PageGroup* pageGroup = GetGroup(group);
    if (!pageGroup) return false;
    const int count = static_cast<int>(pageGroup->GetDocumentCount());
    if (document < 0 || document >= count) document = pageGroup->GetActiveIndex();
    if (count <= 1) return CloseGroup(group, ask);
    Vx_Edit* editor = pageGroup->GetDocument(document);
    if (!editor) return false;
    if (ask && !QuerySaveDocument(group, document)) return false;
    if (pageGroup->IndexOf(editor) < 0) {
        // Saved under a name in another folder, it moved into a group of its
        // own: close that group, not the document that took its index.
        for (int other = 0; other < GetGroupCount(); ++other)
            if (GetGroup(other)->IndexOf(editor) >= 0) return CloseGroup(other, false);
        return false;
    }
    pageGroup->RemoveDocument(document);
    if (m_currentEditor == editor) m_currentEditor = nullptr;
    ActivateDocument(group, document < count - 1 ? document : count - 2);
    editor->Destroy();
    return true;
}

bool Vx_MainFrame::CloseGroup(int group, bool ask) {
    if (!GetGroup(group)) return false;
    if (ask && !QuerySaveGroup(group)) return false;
    m_closing = true;
    m_currentEditor = nullptr;
    m_currentGroup = -1;
    m_notebook->DeletePage(group);
    ActivateDocument(GetGroupCount() - 1, -1);
    m_closing = false;
    return true;
}

void Vx_MainFrame::CloseAllGroups() {
    m_closing = true;
    m_currentEditor = nullptr;
    m_currentGroup = -1;
    while (m_notebook->GetPageCount() > 0) m_notebook->DeletePage(0);
    m_closing = false;
    m_currentEditor = nullptr;
    m_currentGroup = -1;
    SetTitle(g_appName);
}

void Vx_MainFrame::OnNotebookPageClose(wxAuiNotebookEvent& event) {
    if (m_closing) return;
    if (!QuerySaveGroup(event.GetSelection())) {
        event.Veto();
        return;
    }
    if (m_notebook->GetPageCount() == 1) {
        m_currentEditor = nullptr;
        m_currentGroup = -1;
        SetTitle(g_appName);
    }
}

void Vx_MainFrame::OnClose(wxCloseEvent& event) {
    // A close request that arrives while a question or file dialog of ours
    // is up (a termination signal is handled inside that dialog's event loop)
    // would ask again and close the groups under the running question; one
    // that arrives after the window closed would store an empty set of open
    // files.
    if (m_dialogDepth > 0 || m_windowClosed) {
        if (event.CanVeto()) event.Veto();
        return;
    }
    if (event.CanVeto() && !QueryCloseAll()) {
        event.Veto();
        return;
    }
    m_windowClosed = true;
    // The settings go into the settings document; the application writes the
    // file at exit.
    SaveSettings();
    CloseAllGroups();
    m_manager.UnInit();
    Destroy();
}
