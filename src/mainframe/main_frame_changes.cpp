// Files changed or deleted by other programs: checked whenever the window or
// the application becomes active, never on a timer.
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "config/config.h"
#include "config/file_name.h"
#include "editor/edit.h"
#include "mainframe/main_frame.h"
#include "tabs/page_group.h"

namespace {

// The questions of a check activate the window again; that activation must
// not start another check.
bool g_checkingExternalChanges = false;

}  // namespace

void Vx_MainFrame::OnActivate(wxActivateEvent& event) {
    if (g_checkingExternalChanges) return;
    if (event.GetActive() && m_currentEditor && !m_windowClosed) {
        g_checkingExternalChanges = true;
        m_currentEditor->SetFocus();
        CheckExternalChanges();
        g_checkingExternalChanges = false;
    }
    event.Skip();
}

void Vx_MainFrame::CheckExternalChanges() {
    if (!m_currentEditor) return;
    int current = m_currentGroup;
    int count = GetGroupCount();
    CheckGroupExternalChanges(current);
    if (GetGroupCount() != count) {
        count = GetGroupCount();
        current = -1;
    }
    for (int group = 0; group < count;) {
        if (group == current) {
            ++group;
            continue;
        }
        CheckGroupExternalChanges(group);
        if (GetGroupCount() != count) {
            // The group closed: the next one moved into its index.
            count = GetGroupCount();
            if (current >= group) --current;
            continue;
        }
        ++group;
    }
}

void Vx_MainFrame::CheckGroupExternalChanges(int group) {
    Vx_PageGroup* pageGroup = GetGroup(group);
    // A file not read yet is read as it is on disk when it is shown.
    if (!pageGroup || pageGroup->IsPending()) return;
    for (size_t index = 0; index < pageGroup->GetDocumentCount();) {
        Vx_Edit* editor = pageGroup->GetDocument(index);
        const int document = static_cast<int>(index);
        const wxString path = editor->GetFilePath();
        if (path.empty()) {
            ++index;
            continue;
        }
        wxLogNull quiet;
        switch (editor->GetDiskChange()) {
            case Vx_ScintillaCtrl::DiskChange::kNone:
                break;
            case Vx_ScintillaCtrl::DiskChange::kChanged: {
                // Asked about when a save was cancelled: asked again at the next save.
                if (editor->IsDiskChangeSeen()) break;
                ActivateDocument(group, document);
                const wxString question = _("This file has been changed by another application.") + "\n" +
                                          _("Do you want to reload it?") + "\n\n" + FileNameForMessage(path);
                wxMessageDialog ask(this, question, g_appName, wxYES_NO | wxICON_QUESTION);
                if (ask.ShowModal() == wxID_YES)
                    editor->ReloadFile(wxString());
                else
                    editor->StampFileTime();
                break;
            }
            case Vx_ScintillaCtrl::DiskChange::kGone: {
                // A modified document keeps its text to be saved; nothing to ask.
                if (editor->IsModified()) break;
                ActivateDocument(group, document);
                const wxString question = wxString::Format(
                    _("This file has been deleted, or is no longer available.\nDo you wish to keep the file "
                      "open?\n\n%s."),
                    FileNameForMessage(path));
                wxMessageDialog ask(this, question, g_appName, wxYES_NO | wxICON_QUESTION);
                // Kept open, it counts as modified: closing offers to save it.
                editor->SetPropertyModified(true);
                UpdateCaptions(group, document);
                if (ask.ShowModal() == wxID_YES) break;
                const bool lastOfGroup = pageGroup->GetDocumentCount() == 1;
                CloseDocument(group, document, false);
                if (lastOfGroup) return;
                // The next document moved into this index.
                continue;
            }
        }
        ++index;
    }
}

Vx_SaveAnswer Vx_MainFrame::ConfirmSaveOverChangedFile(int group, int document, Vx_Edit* editor) {
    if (editor->GetDiskChange() != Vx_ScintillaCtrl::DiskChange::kChanged) return Vx_SaveAnswer::kYes;
    ActivateDocument(group, document);
    const wxString question = _("This file has been changed by another application.") + "\n" +
                              _("Do you want to overwrite it with this document, or reload it and lose "
                                "the changes made here?") +
                              "\n\n" + FileNameForMessage(editor->GetFilePath());
    wxMessageDialog ask(this, question, g_appName, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    ask.SetYesNoCancelLabels(_("&Overwrite"), _("&Reload"), wxID_CANCEL);
    // The question activates the window again when it closes: that is no
    // reason to ask about the same file once more.
    const bool wasChecking = g_checkingExternalChanges;
    g_checkingExternalChanges = true;
    const int answer = ask.ShowModal();
    g_checkingExternalChanges = wasChecking;
    switch (answer) {
        case wxID_YES:
            return Vx_SaveAnswer::kYes;
        case wxID_NO: {
            editor->ReloadFile(wxString());
            UpdateCaptions(group, document);
            // A file that could no longer be read leaves the document with
            // its changes: closing must not go on as if they were dropped.
            return editor->IsModified() ? Vx_SaveAnswer::kFailed : Vx_SaveAnswer::kNo;
        }
        default:
            editor->MarkDiskChangeSeen();
            return Vx_SaveAnswer::kCancel;
    }
}
