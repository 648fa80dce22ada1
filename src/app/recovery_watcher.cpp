// Journals of the modified documents (see recovery_watcher.h).
#include "app/recovery_watcher.h"

#include <wx/stc/stc.h>

#include <algorithm>
#include <new>

#include "editor/edit.h"
#include "encodings/encoding_catalog.h"

namespace {

// Records never make a journal restart below this size: rewriting a small
// text at every flush would cost more than keeping its records.
constexpr uint64_t kMinRestartBytes = 64 * 1024;

constexpr int kFlushTimerId = 1;
constexpr int kSyncTimerId = 2;

// The path is taken as file name bytes, which DescribeFileSinceJournal later hands to stat
// unchanged. Size and time are set only when the editor knows its file's disk state; fileKnown
// tells readers whether they count.
Vx_JournalIdentity IdentityOf(const Vx_ScintillaCtrl& editor) {
    Vx_JournalIdentity identity;
    const wxString& path = editor.GetFilePath();
    if (!path.empty()) {
        const wxCharBuffer bytes = path.fn_str();
        identity.path.assign(bytes.data(), bytes.length());
    }
    if (const auto* edit = dynamic_cast<const Vx_Edit*>(&editor)) {
        const wxScopedCharBuffer caption = edit->GetCaption().utf8_str();
        identity.caption.assign(caption.data(), caption.length());
    }
    const wxString encodingName = GetEncodingName(editor.GetEncoding());
    const wxScopedCharBuffer encoding = encodingName.utf8_str();
    identity.encoding.assign(encoding.data(), encoding.length());
    identity.bom = editor.GetWriteBom();
    identity.eolMode = editor.GetEOLMode();
    Vx_DiskState state;
    identity.fileKnown = editor.GetDiskState(state);
    if (identity.fileKnown) {
        identity.fileSize = state.size;
        identity.fileModified = state.modified;
    }
    return identity;
}

}  // namespace

Vx_RecoveryWatcher::Vx_RecoveryWatcher(wxWindow* frame, const std::string& folder)
    : m_frame(frame),
      m_folder(folder),
      m_writer(std::make_unique<Vx_JournalWriter>(folder)),
      m_flushTimer(this, kFlushTimerId),
      m_syncTimer(this, kSyncTimerId) {
    frame->Bind(wxEVT_STC_MODIFIED, &Vx_RecoveryWatcher::OnModified, this);
    frame->Bind(wxEVT_STC_SAVEPOINTREACHED, &Vx_RecoveryWatcher::OnSavePoint, this);
    frame->Bind(wxEVT_STC_SAVEPOINTLEFT, &Vx_RecoveryWatcher::OnSavePoint, this);
    frame->Bind(VX_EVT_EDITOR_SAVED_STATE, &Vx_RecoveryWatcher::OnSavedState, this);
    frame->Bind(wxEVT_ACTIVATE, &Vx_RecoveryWatcher::OnActivate, this);
    Bind(wxEVT_TIMER, &Vx_RecoveryWatcher::OnFlushTimer, this, kFlushTimerId);
    Bind(wxEVT_TIMER, &Vx_RecoveryWatcher::OnSyncTimer, this, kSyncTimerId);
}

Vx_RecoveryWatcher::~Vx_RecoveryWatcher() {
    m_flushTimer.Stop();
    m_syncTimer.Stop();
    // The frame is held weakly: when it has already been destroyed the reference is null and there
    // is nothing left to unbind.
    if (wxWindow* frame = m_frame.get()) {
        frame->Unbind(wxEVT_STC_MODIFIED, &Vx_RecoveryWatcher::OnModified, this);
        frame->Unbind(wxEVT_STC_SAVEPOINTREACHED, &Vx_RecoveryWatcher::OnSavePoint, this);
        frame->Unbind(wxEVT_STC_SAVEPOINTLEFT, &Vx_RecoveryWatcher::OnSavePoint, this);
        frame->Unbind(VX_EVT_EDITOR_SAVED_STATE, &Vx_RecoveryWatcher::OnSavedState, this);
        frame->Unbind(wxEVT_ACTIVATE, &Vx_RecoveryWatcher::OnActivate, this);
    }
    // Editors still open (a window going without asking) keep their
    // journals as they are on disk.
    for (auto& entry : m_documents) {
        // Without this an editor that outlives the watcher would call into a destroyed object when
        // it goes.
        entry.second.editor->Unbind(wxEVT_DESTROY, &Vx_RecoveryWatcher::OnEditorDestroyed, this);
        if (entry.second.begun) m_writer->Keep(entry.second.id);
    }
    m_writer->Sync();
    m_writer.reset();
}

void Vx_RecoveryWatcher::Drain() { m_writer->Drain(); }

std::string Vx_RecoveryWatcher::JournalFileOf(const Vx_ScintillaCtrl* editor) const {
    const auto found = m_documents.find(static_cast<const wxObject*>(editor));
    if (found == m_documents.end() || !found->second.begun) return std::string();
    return m_folder + "/" + Vx_JournalWriter::FileName(found->second.id);
}

Vx_RecoveryWatcher::Document* Vx_RecoveryWatcher::Find(const wxObject* object) {
    const auto found = m_documents.find(object);
    return found == m_documents.end() ? nullptr : &found->second;
}

Vx_RecoveryWatcher::Document& Vx_RecoveryWatcher::Track(Vx_ScintillaCtrl* editor) {
    // Event objects arrive as wxObject pointers and the map keys are untyped, so the cast must
    // match: the address of another base could differ and miss the entry.
    const wxObject* key = static_cast<const wxObject*>(editor);
    const auto found = m_documents.find(key);
    if (found != m_documents.end()) return found->second;
    Document& document = m_documents[key];
    document.editor = editor;
    // Ids are not reused, so a new editor allocated at a closed one's address gets its own
    // journal. The new entry's restart flag is set, making its first write the whole text.
    document.id = m_nextId++;
    editor->Bind(wxEVT_DESTROY, &Vx_RecoveryWatcher::OnEditorDestroyed, this);
    return document;
}

void Vx_RecoveryWatcher::Observe(Document& document) {
    document.modified = document.editor->IsModified();
    document.declined = document.editor->IsSaveDeclined();
}

void Vx_RecoveryWatcher::MarkDirty(Document& document) {
    document.dirty = true;
    // A running timer is left alone, so steady typing cannot put the write off: changes at 0 ms
    // and 900 ms both go out at about 1000 ms.
    if (!m_flushTimer.IsRunning()) m_flushTimer.StartOnce(kFlushMs);
}

// Drops the journal but keeps the entry and its id, as the editor is still open; with restart set,
// the next change begins a new journal under the same id.
void Vx_RecoveryWatcher::Forget(Document& document) {
    if (document.begun) m_writer->Remove(document.id);
    document.begun = false;
    document.restart = true;
    document.dirty = false;
    document.pending.clear();
    document.pendingBytes = 0;
    document.written = 0;
}

void Vx_RecoveryWatcher::AddEdit(Document& document, int64_t position, int64_t deleted, const char* inserted,
                                 size_t length) {
    // The count is not lowered when a backspace shortens an edit, so it can include bytes that are
    // not written. That merely brings a restart sooner.
    document.pendingBytes += length;
    if (!document.pending.empty()) {
        Edit& last = document.pending.back();
        const int64_t lastEnd = last.position + static_cast<int64_t>(last.inserted.size());
        // Typing extends the last insertion; deleting what it typed (a
        // backspace) shortens it.
        if (deleted == 0 && position == lastEnd) {
            last.inserted.append(inserted, length);
            return;
        }
        // With "abc" inserted at 10 the end is 13; deleting 1 at 12 leaves the first 2 bytes. A
        // deletion reaching before position 10 touches older text and gets its own record.
        if (length == 0 && deleted > 0 && position >= last.position && position + deleted == lastEnd) {
            last.inserted.resize(static_cast<size_t>(position - last.position));
            return;
        }
    }
    document.pendingBytes += 16 + vx_journal::kRecordOverhead;
    document.pending.push_back(
        Edit{position, deleted, length > 0 ? std::string(inserted, length) : std::string()});
}

void Vx_RecoveryWatcher::OnModified(wxStyledTextEvent& event) {
    event.Skip();
    const int type = event.GetModificationType();
    // Style and marker changes raise this event too; they leave the text alone and need no record.
    if (!(type & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))) return;
    auto* editor = wxDynamicCast(event.GetEventObject(), Vx_ScintillaCtrl);
    if (!editor) return;
    Document& document = Track(editor);
    Observe(document);
    // A journal beginning afresh takes the whole text at the next write.
    if (!document.restart) {
        const int position = event.GetPosition();
        const int length = event.GetLength();
        if (type & wxSTC_MOD_INSERTTEXT) {
            // The event comes after the insertion, so the bytes are read back from the editor at
            // that position. AddEdit copies them at once, since the pointer does not outlast the
            // next change.
            const char* inserted = editor->GetRangePointer(position, length);
            AddEdit(document, position, 0, inserted, static_cast<size_t>(length));
        } else {
            AddEdit(document, position, length, nullptr, 0);
        }
    }
    MarkDirty(document);
}

void Vx_RecoveryWatcher::OnSavePoint(wxStyledTextEvent& event) {
    event.Skip();
    auto* editor = wxDynamicCast(event.GetEventObject(), Vx_ScintillaCtrl);
    if (!editor) return;
    if (editor->IsModified()) {
        Observe(Track(editor));
        return;
    }
    // Back at the saved text (an undo, a save): nothing to keep.
    if (Document* document = Find(editor)) {
        Observe(*document);
        Forget(*document);
    }
}

void Vx_RecoveryWatcher::OnSavedState(wxCommandEvent& event) {
    event.Skip();
    auto* editor = wxDynamicCast(event.GetEventObject(), Vx_ScintillaCtrl);
    if (!editor) return;
    if (!editor->IsModified()) {
        if (Document* document = Find(editor)) {
            Observe(*document);
            Forget(*document);
        }
        return;
    }
    Document& document = Track(editor);
    Observe(document);
    // Given up by the user: the journal goes with the editor.
    if (document.declined) return;
    // Edit records carry positions and text only, so a changed encoding or disk state reaches the
    // journal through a fresh start. The pending edits are in that whole text already and would
    // otherwise be applied twice.
    document.restart = true;
    document.pending.clear();
    document.pendingBytes = 0;
    MarkDirty(document);
}

void Vx_RecoveryWatcher::OnActivate(wxActivateEvent& event) {
    event.Skip();
    if (!event.GetActive()) SyncNow();
}

void Vx_RecoveryWatcher::OnEditorDestroyed(wxWindowDestroyEvent& event) {
    event.Skip();
    const auto found = m_documents.find(event.GetEventObject());
    if (found == m_documents.end()) return;
    const Document& document = found->second;
    // Closed with its changes unsaved and not given up (the window went
    // without asking): the journal stays for the next start.
    if (document.begun) {
        if (document.modified && !document.declined)
            m_writer->Keep(document.id);
        else
            m_writer->Remove(document.id);
    }
    m_documents.erase(found);
}

void Vx_RecoveryWatcher::Flush(Document& document) {
    document.dirty = false;
    Vx_ScintillaCtrl& editor = *document.editor;
    Observe(document);
    if (!document.modified) {
        Forget(document);
        return;
    }
    // After a reported failure, further records could not be relied on to fit what is on disk, so
    // the whole text is written.
    if (document.begun && m_writer->TakeFailed(document.id)) document.restart = true;
    const uint64_t length = static_cast<uint64_t>(editor.GetLength());
    // Keeps the records from outgrowing the text they belong to: a 200000-byte text restarts past
    // 200000 bytes of records, a 1000-byte text past 65536.
    if (document.written + document.pendingBytes > std::max(length, kMinRestartBytes))
        document.restart = true;
    if (document.restart) {
        // A copy of the text: the writer thread takes its time with it while
        // the user goes on typing.
        const char* text = editor.GetCharacterPointer();
        std::string copy;
        try {
            copy.assign(text, static_cast<size_t>(length));
        } catch (const std::bad_alloc&) {
            // No room for a copy now: the journal stays as it was on disk
            // and the next write tries again.
            document.dirty = true;
            return;
        }
        m_writer->Begin(document.id, IdentityOf(editor), std::move(copy));
        document.begun = true;
        document.restart = false;
        document.written = 0;
    } else if (!document.pending.empty()) {
        // Records go out in the order of the edits, since each position refers to the text as the
        // edits before it left it.
        std::string records;
        for (const Edit& edit : document.pending)
            AppendEditRecord(records, static_cast<uint64_t>(edit.position),
                             static_cast<uint64_t>(edit.deleted), edit.inserted.data(), edit.inserted.size());
        // The size is taken before the string is moved away.
        document.written += records.size();
        m_writer->Append(document.id, std::move(records));
    }
    document.pending.clear();
    document.pendingBytes = 0;
    m_unsynced = true;
    // As with the flush timer, a running one is not restarted, so steady writing does not delay
    // the sync.
    if (!m_syncTimer.IsRunning()) m_syncTimer.StartOnce(kSyncMs);
}

void Vx_RecoveryWatcher::FlushNow() {
    m_flushTimer.Stop();
    // Flush resets entries but neither adds nor erases any, so the loop over the map stays valid.
    for (auto& entry : m_documents)
        if (entry.second.dirty) Flush(entry.second);
}

void Vx_RecoveryWatcher::SyncNow() {
    // Pending edits go out first so that the sync covers them. The sync timer is stopped below
    // because its work is done here.
    FlushNow();
    if (!m_unsynced) return;
    m_syncTimer.Stop();
    m_writer->Sync();
    m_unsynced = false;
}

void Vx_RecoveryWatcher::OnFlushTimer(wxTimerEvent&) { FlushNow(); }

// Syncs what was handed over and leaves dirty documents to the flush timer; the next write starts
// this timer again.
void Vx_RecoveryWatcher::OnSyncTimer(wxTimerEvent&) {
    if (!m_unsynced) return;
    m_writer->Sync();
    m_unsynced = false;
}
