// The question at the start after the program was killed: the documents
// whose unsaved changes were kept, and the journals that could not be used.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "recovery/journal_store.h"

class Vx_MainFrame;
class wxListCtrl;

class Vx_RecoveryDialog : public wxDialog {
public:
    // The answers, as ShowModal returns them.
    static constexpr int kRecover = wxID_YES;
    static constexpr int kDiscard = wxID_NO;
    static constexpr int kLater = wxID_CANCEL;

    Vx_RecoveryDialog(wxWindow* parent, const std::vector<Vx_FoundJournal>& found,
                      const std::vector<Vx_SkippedJournal>& skipped);

    // The rows as shown: name, folder, time of the last change, size, note.
    std::vector<std::vector<wxString>> GetRows() const;
    // The lines about skipped journals.
    wxString GetSkippedText() const { return m_skippedText; }

private:
    wxListCtrl* m_list = nullptr;
    wxString m_skippedText;
};

// What the dialog says about a journal's file: empty, or that it changed on
// disk or is gone since the journal began.
wxString DescribeFileSinceJournal(const Vx_JournalIdentity& identity);

// Opens the journal's text as a modified document of the frame: over its
// file when that is there (one undo step goes back to the file's text),
// otherwise as an untitled document; in the journal's encoding, byte-order
// mark and line ends. False when no editor could be had.
bool RecoverJournal(Vx_MainFrame* frame, const Vx_JournalContents& contents);
