// Saving and closing documents, page groups and the main window.
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/recguard.h>
#include <wx/wupdlock.h>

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

Vx_SaveAnswer Vx_MainFrame::SaveDocument(int group, int document, bool ask, bool saveAs) {
    wxRecursionGuard saving(m_dialogDepth);
    Vx_Edit* editor = DocumentOrActive(group, document);
    if (!editor) return Vx_SaveAnswer::kNo;
    Vx_PageGroup* pageGroup = GetGroup(group);

    const wxString oldPath = editor->GetFilePath();
    const wxString name = oldPath.empty() ? editor->GetCaption() : oldPath;
    Vx_SaveAnswer answer = Vx_SaveAnswer::kYes;
    if (editor->IsModified() && ask) {
        ActivateDocument(group, document);
        wxMessageDialog question(this,
                                 _("Do you want to save this file?") + "\n\n" + FileNameForMessage(name),
                                 g_appName, wxYES_NO | wxCANCEL | wxICON_QUESTION);
        switch (question.ShowModal()) {
            case wxID_YES:
                break;
            case wxID_NO:
                answer = Vx_SaveAnswer::kNo;
                // Its changes may be dropped: nothing keeps them for a later start.
                editor->SetSaveDeclined();
                break;
            default:
                answer = Vx_SaveAnswer::kCancel;
                break;
        }
    }

    wxString target;
    bool fromDialog = false;
    if (saveAs || (answer == Vx_SaveAnswer::kYes && editor->IsModified())) {
        if (!saveAs && !oldPath.empty()) {
            target = oldPath;
        } else {
            wxString start = oldPath;
            if (start.empty() && m_recentFiles->GetCount() > 0) start = m_recentFiles->GetEntry(0);
            target = AskSavePath(start, wxFileName(name).GetFullName(), saveAs);
            if (target.empty()) {
                answer = Vx_SaveAnswer::kCancel;
            } else {
                answer = Vx_SaveAnswer::kYes;
                fromDialog = true;
            }
        }
    }
    // Saving over the document's own file: another program may have changed
    // it since (or another document of the same file saved it).
    if (answer == Vx_SaveAnswer::kYes && !target.empty() && IsSameFilePath(target, oldPath))
        answer = ConfirmSaveOverChangedFile(group, document, editor);
    if (answer == Vx_SaveAnswer::kYes && !target.empty()) answer = WriteDocument(editor, target, fromDialog);

    UpdateCaptions(group, document);
    if (!IsSameFilePath(editor->GetFilePath(), oldPath)) {
        // Saved under a new name: a document among files of another folder
        // moves into a group of its own.
        editor->SetCaption(wxFileName(editor->GetFilePath()).GetFullName());
        for (size_t i = 0; i < pageGroup->GetDocumentCount(); ++i) {
            Vx_Edit* other = pageGroup->GetDocument(i);
            if (other == editor || other->GetFilePath().empty()) continue;
            if (!IsSameFileDirectory(other->GetFilePath(), editor->GetFilePath()))
                MoveDocumentToNewGroup(group, pageGroup->IndexOf(editor));
            break;
        }
        UpdateCaptions(-1, -1);
    }
    return answer;
}

Vx_SaveAnswer Vx_MainFrame::WriteDocument(Vx_Edit* editor, const wxString& target, bool chooseSyntax) {
    SaveTextResult outcome = editor->SaveFile(target, chooseSyntax);
    if (outcome == SaveTextResult::kNotEncodable) {
        const int answer = wxMessageBox(_("The saved document contained characters\n"
                                          "which were illegal in the selected encoding.\n"
                                          "Do you want convert encoding to UTF-8.\n\n"),
                                        g_appName, wxYES_NO | wxICON_QUESTION, this);
        // Declined, nothing is written: that counts as a failed save, so that
        // a document being closed stays open with its text.
        if (answer == wxYES) outcome = editor->SaveFileAsUtf8(target, chooseSyntax);
    }
    if (outcome == SaveTextResult::kOk) return Vx_SaveAnswer::kYes;
    // The writer knows why (a full disk, a refused permission): say it.
    wxString message = _("Cannot save this file:") + "\n\n" + FileNameForMessage(target);
    if (!editor->GetSaveErrorMessage().empty()) message += "\n\n" + editor->GetSaveErrorMessage();
    wxMessageDialog error(this, message, g_appName, wxOK | wxICON_ERROR);
    error.ShowModal();
    return Vx_SaveAnswer::kFailed;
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
        if (pageGroup->IsPending()) return;  // never read, nothing to save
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
            if (SaveDocument(group, index, false, false) == Vx_SaveAnswer::kCancel) return;
            break;
        }
    }
    if (active) ActivateEditor(active);
}

void Vx_MainFrame::RememberClosingDocument(Vx_Edit* editor) {
    const wxString& path = editor->GetFilePath();
    if (path.empty()) return;
    m_recentFiles->AddEntry(path);
    m_caretPositions.Remember(path, editor->GetCurrentPos(), editor->GetFirstVisibleLine());
}

bool Vx_MainFrame::QuerySaveDocument(int group, int document) {
    Vx_Edit* editor = DocumentOrActive(group, document);
    if (!editor) return true;
    if (editor->IsModified()) {
        ActivateDocument(group, document);
        const Vx_SaveAnswer answer = SaveDocument(group, document, true, false);
        // A save that failed keeps the document open: closing it now would
        // lose the text the user asked to keep.
        if (answer == Vx_SaveAnswer::kCancel || answer == Vx_SaveAnswer::kFailed) return false;
    }
    RememberClosingDocument(editor);
    return true;
}

bool Vx_MainFrame::QuerySaveGroup(int group) {
    Vx_PageGroup* pageGroup = GetGroup(group);
    if (!pageGroup) return true;
    if (const Vx_PendingFile* file = pageGroup->GetPendingFile()) {
        // Never read: nothing to save, and the caret stays where it was
        // left the time before.
        m_recentFiles->AddEntry(file->path);
        return true;
    }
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
    wxWindowUpdateLocker lock(m_notebook);
    pageGroup->RemoveDocument(document);
    if (m_currentEditor == editor) m_currentEditor = nullptr;
    ActivateDocument(group, document < count - 1 ? document : count - 2);
    editor->Destroy();
    return true;
}

bool Vx_MainFrame::CloseGroup(int group, bool ask) {
    if (!GetGroup(group)) return false;
    if (ask && !QuerySaveGroup(group)) return false;
    {
        // The notebook selects a neighbour of the closed page by itself; the
        // last group is activated after, once, on a frozen window.
        wxWindowUpdateLocker lock(this);
        m_closing = true;
        m_currentEditor = nullptr;
        m_currentGroup = -1;
        m_notebook->DeletePage(group);
        m_closing = false;
        ActivateDocument(GetGroupCount() - 1, -1);
    }
    return true;
}

void Vx_MainFrame::CloseAllGroups() {
    m_closing = true;
    m_currentEditor = nullptr;
    m_currentGroup = -1;
    {
        wxWindowUpdateLocker lock(this);
        m_notebook->DestroyAllPages();
    }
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
