// The recovery question and the recovery of a journal into a document.
#include "app/recovery_dialog.h"

#include <sys/stat.h>
#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/recovery_watcher.h"
#include "config/config.h"
#include "config/file_name.h"
#include "editor/edit.h"
#include "encodings/encoding_catalog.h"
#include "mainframe/main_frame.h"
#include "tabs/file_identity.h"

namespace {

// The journal holds the path as raw file name bytes, so they go through the file name converter.
// An empty path, meaning a document without a file, stays an empty string.
wxString PathOf(const Vx_JournalIdentity& identity) {
    if (identity.path.empty()) return wxString();
    return wxString(identity.path.data(), *wxConvFileName, identity.path.size());
}

}  // namespace

// An empty answer also covers a journal with no path or no recorded file state, since there is
// nothing to compare then.
wxString DescribeFileSinceJournal(const Vx_JournalIdentity& identity) {
    if (identity.path.empty() || !identity.fileKnown) return wxString();
    // stat gets the journal's own bytes rather than a converted string, so the name reaches the
    // file system unchanged. A directory or device now at the path counts as gone.
    struct stat info;
    if (stat(identity.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return _("The file is gone.");
    // Seconds and nanoseconds are joined into one count for the comparison: 5 s and 7 ns give
    // 5000000007. The cast comes first so that the multiplication is done in 64 bits.
    const int64_t modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    // Inequality is tested, not "newer", so a file put back from an older copy is reported as
    // well.
    if (modified != identity.fileModified || static_cast<int64_t>(info.st_size) != identity.fileSize)
        return _("The file changed on disk since.");
    return wxString();
}

Vx_RecoveryDialog::Vx_RecoveryDialog(wxWindow* parent, const std::vector<Vx_FoundJournal>& found,
                                     const std::vector<Vx_SkippedJournal>& skipped)
    : wxDialog(parent, wxID_ANY, _("Recover Unsaved Documents"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxString intro =
        found.empty() ? _("Vexmir was not closed properly, and the changes it kept could not be used.")
                      : _("Vexmir was not closed properly. These documents had changes that were not saved:");
    sizer->Add(new wxStaticText(this, wxID_ANY, intro), wxSizerFlags().Border(wxALL, 10));

    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(720, 180)),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->AppendColumn(_("Name"), wxLIST_FORMAT_LEFT, FromDIP(160));
    m_list->AppendColumn(_("Folder"), wxLIST_FORMAT_LEFT, FromDIP(220));
    m_list->AppendColumn(_("Last change"), wxLIST_FORMAT_LEFT, FromDIP(130));
    m_list->AppendColumn(_("Size"), wxLIST_FORMAT_RIGHT, FromDIP(70));
    m_list->AppendColumn(_("Note"), wxLIST_FORMAT_LEFT, FromDIP(220));
    long row = 0;
    for (const Vx_FoundJournal& journal : found) {
        const Vx_JournalIdentity& identity = journal.contents.identity;
        const wxString path = PathOf(identity);
        wxString name, folder;
        // A document without a file shows its caption, and Untitled when that is empty too; the
        // folder cell stays blank.
        if (path.empty()) {
            name = wxString::FromUTF8(identity.caption.data(), identity.caption.size());
            if (name.empty()) name = _("Untitled");
        } else {
            const wxFileName fileName(path);
            name = FileNameForDisplay(fileName.GetFullName());
            folder = FileNameForDisplay(fileName.GetPath());
        }
        wxString note = DescribeFileSinceJournal(identity);
        if (journal.contents.tailIgnored) {
            if (!note.empty()) note += " ";
            note += _("Its last change was cut short and is left out.");
        }
        // InsertItem fills column 0 and returns the row's index for the other cells. The column
        // numbers follow the AppendColumn order above, and GetRows hands the cells out in that
        // order.
        const long item = m_list->InsertItem(row++, name);
        m_list->SetItem(item, 1, folder);
        m_list->SetItem(item, 2,
                        wxDateTime(static_cast<time_t>(journal.changed)).Format("%Y-%m-%d %H:%M:%S"));
        m_list->SetItem(item, 3, wxFileName::GetHumanReadableSize(wxULongLong(journal.contents.text.size())));
        m_list->SetItem(item, 4, note);
    }
    sizer->Add(m_list, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT, 10));

    if (!skipped.empty()) {
        for (const Vx_SkippedJournal& entry : skipped)
            m_skippedText +=
                FileNameForDisplay(wxString(entry.file.data(), *wxConvFileName, entry.file.size())) + ": " +
                wxString::FromUTF8(entry.reason.c_str()) + "\n";
        sizer->Add(new wxStaticText(this, wxID_ANY, _("These files were skipped:")),
                   wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 10));
        auto* text = new wxTextCtrl(this, wxID_ANY, m_skippedText, wxDefaultPosition,
                                    FromDIP(wxSize(720, 70)), wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
        sizer->Add(text, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, 10));
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* recover = new wxButton(this, kRecover, _("&Recover"));
    auto* discard = new wxButton(this, kDiscard, _("&Discard"));
    auto* later = new wxButton(this, kLater, _("&Later"));
    // With skipped journals alone there is nothing to recover, but Discard stays usable:
    // OfferRecovery then clears the unusable ones.
    recover->Enable(!found.empty());
    for (wxButton* button : {recover, discard, later}) {
        buttons->Add(button, wxSizerFlags().Border(wxLEFT, 8));
        // The button ids are the answer constants, so the id goes straight out as ShowModal's
        // result.
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { EndModal(event.GetId()); });
    }
    sizer->Add(buttons, wxSizerFlags().Right().Border(wxALL, 10));
    // Escape and the window's close box keep the journals for later.
    SetEscapeId(kLater);
    if (!found.empty()) recover->SetDefault();
    SetSizerAndFit(sizer);
    CentreOnParent();
}

std::vector<std::vector<wxString>> Vx_RecoveryDialog::GetRows() const {
    std::vector<std::vector<wxString>> rows;
    for (long item = 0; item < m_list->GetItemCount(); ++item) {
        std::vector<wxString> row;
        for (int column = 0; column < m_list->GetColumnCount(); ++column)
            row.push_back(m_list->GetItemText(item, column));
        rows.push_back(row);
    }
    return rows;
}

// The text goes in first, then line ends, encoding and byte-order mark. The journal itself is left
// in place: OfferRecovery removes it after a true result.
bool RecoverJournal(Vx_MainFrame* frame, const Vx_JournalContents& contents) {
    const Vx_JournalIdentity& identity = contents.identity;
    const wxString path = PathOf(identity);
    Vx_Edit* editor = nullptr;
    struct stat info;
    const bool fileThere = !path.empty() && stat(identity.path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (fileThere) {
        frame->OpenFile(path, true);
        // The outcome of OpenFile is read off the current editor, which may still be another
        // document when opening failed; the path comparison catches that before its text is
        // replaced.
        Vx_Edit* opened = frame->GetCurrentEditor();
        // A document of the file already changed here keeps its text: the
        // recovered one opens beside it.
        if (opened && IsSameFilePath(opened->GetFilePath(), path) && !opened->IsModified()) editor = opened;
    }
    if (!editor) {
        frame->OpenFile(wxString(), false);
        editor = frame->GetCurrentEditor();
        // An editor with a path here is not the new untitled one, so giving up keeps its text from
        // being overwritten.
        if (!editor || !editor->GetFilePath().empty()) return false;
        if (!path.empty()) editor->SetCaption(wxFileName(path).GetFullName());
    }
    // The text must go in whatever the file's permissions: it can be saved
    // elsewhere.
    editor->SetReadOnly(false);
    // The target spans the whole document, so one replacement swaps the old text for the
    // journal's. The length is passed along, so the text may hold zero bytes.
    editor->SetTargetStart(0);
    editor->SetTargetEnd(editor->GetLength());
    editor->ReplaceTargetRaw(contents.text.data(), static_cast<int>(contents.text.size()));
    editor->SetEOLMode(identity.eolMode);
    const wxString encoding = wxString::FromUTF8(identity.encoding.data(), identity.encoding.size());
    const int encodingIndex = FindEncodingExact(encoding);
    // A name the catalogue does not know gives a negative index, and the editor then keeps the
    // encoding it has.
    if (encodingIndex >= 0 && encodingIndex != editor->GetEncoding()) editor->SetEncodingByName(encoding);
    if (editor->GetWriteBom() != identity.bom) editor->SetWriteBom(identity.bom);
    editor->GotoPos(0);
    frame->UpdateCaptions(-1, -1);
    return true;
}

void OfferRecovery(Vx_MainFrame* frame, Vx_RecoveryWatcher* watcher, const std::string& root,
                   const std::string& ownFolder) {
    Vx_OrphanedJournals orphans;
    orphans.Scan(root, ownFolder);
    if (orphans.Found().empty() && orphans.Skipped().empty()) {
        orphans.Finish();
        return;
    }
    int answer = Vx_RecoveryDialog::kLater;
    {
        Vx_RecoveryDialog dialog(frame, orphans.Found(), orphans.Skipped());
        answer = dialog.ShowModal();
    }
    if (answer == Vx_RecoveryDialog::kRecover) {
        // Recovered journals are collected by pointer, so one whose recovery failed is left out of
        // the removal below and stays on disk.
        std::vector<const Vx_FoundJournal*> recovered;
        for (const Vx_FoundJournal& journal : orphans.Found())
            if (RecoverJournal(frame, journal.contents)) recovered.push_back(&journal);
        // The recovered documents are journalled here before the old
        // journals go.
        if (watcher) {
            // FlushNow just queues the text for the writer thread, and Drain waits for it. Without
            // the wait an old journal could go while its replacement is still in memory.
            watcher->FlushNow();
            watcher->Drain();
        }
        for (const Vx_FoundJournal* journal : recovered) orphans.Remove(*journal);
    }
    if (answer == Vx_RecoveryDialog::kDiscard) {
        // The loop walks Found() while removing, so Remove must leave that vector's elements in
        // place.
        for (const Vx_FoundJournal& journal : orphans.Found()) orphans.Remove(journal);
    }
    // What could not be used is not offered again once the user chose
    // (Later keeps it too).
    if (answer != Vx_RecoveryDialog::kLater) orphans.RemoveUnusable();
    orphans.Finish();
}
