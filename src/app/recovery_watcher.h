// Keeps a journal of every modified document of the main window, so that
// unsaved work survives the program being killed, and offers the journals
// of instances that are gone back at the start.
//
// The editors' modification events reach the window as they pass up to
// the parents: each insertion or deletion becomes an edit record in memory.
// About a second after the first change not yet written (and when the window
// loses the focus) the records go to the writer thread; the first write of
// a document, a change of what is saved with its text and records grown past
// the text's size write the whole text afresh instead. What was written is
// made durable every few seconds and when the window loses the focus. A
// document saved, reloaded, closed with "No" or undone back to its saved
// state loses its journal.
#pragma once

#include <wx/event.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "recovery/journal_store.h"

class Vx_MainFrame;
class Vx_ScintillaCtrl;
class wxStyledTextEvent;
class wxActivateEvent;

class Vx_RecoveryWatcher : public wxEvtHandler {
public:
    // Journals the documents of frame in the instance's folder.
    Vx_RecoveryWatcher(wxWindow* frame, const std::string& folder);
    // Writes nothing more; waits for what is queued.
    ~Vx_RecoveryWatcher() override;

    // How long changes wait before they are written, and written data
    // before it is synced.
    static constexpr int kFlushMs = 1000;
    static constexpr int kSyncMs = 3000;

    // Hands every pending change to the writer now.
    void FlushNow();
    // FlushNow, then makes everything durable.
    void SyncNow();
    // Waits until the writer has done everything asked of it so far.
    void Drain();
    // The journal file of the editor, or empty when it has none (tests).
    std::string JournalFileOf(const Vx_ScintillaCtrl* editor) const;

private:
    struct Edit {
        int64_t position;
        int64_t deleted;
        std::string inserted;
    };
    struct Document {
        Vx_ScintillaCtrl* editor = nullptr;
        uint64_t id = 0;
        // A journal was begun for the document.
        bool begun = false;
        // The next write begins the journal afresh.
        bool restart = true;
        // Changes wait to be written.
        bool dirty = false;
        // Edits not yet written (the last one grows while the user types),
        // their bytes, and the bytes of records written since the journal
        // began with the whole text.
        std::vector<Edit> pending;
        uint64_t pendingBytes = 0;
        uint64_t written = 0;
        // The editor's state at its last event: a destroyed editor can no
        // longer be asked.
        bool modified = false;
        bool declined = false;
    };

    Document* Find(const wxObject* object);
    Document& Track(Vx_ScintillaCtrl* editor);
    // Takes the editor's modified and declined state.
    void Observe(Document& document);
    void AddEdit(Document& document, int64_t position, int64_t deleted, const char* inserted, size_t length);
    void MarkDirty(Document& document);
    void Forget(Document& document);
    void Flush(Document& document);
    void OnModified(wxStyledTextEvent& event);
    void OnSavePoint(wxStyledTextEvent& event);
    void OnSavedState(wxCommandEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnEditorDestroyed(wxWindowDestroyEvent& event);
    void OnFlushTimer(wxTimerEvent& event);
    void OnSyncTimer(wxTimerEvent& event);

    wxWeakRef<wxWindow> m_frame;
    std::string m_folder;
    std::unique_ptr<Vx_JournalWriter> m_writer;
    std::unordered_map<const void*, Document> m_documents;
    uint64_t m_nextId = 1;
    bool m_unsynced = false;
    wxTimer m_flushTimer;
    wxTimer m_syncTimer;
};

// Looks for journals of instances that are gone (under root, but not in
// ownFolder) and, when there are any, asks the user in one dialog whether to
// recover them into frame, discard them or keep them for a later start. The
// watcher (when given) has the recovered documents written before their old
// journals are removed.
void OfferRecovery(Vx_MainFrame* frame, Vx_RecoveryWatcher* watcher, const std::string& root,
                   const std::string& ownFolder);
