// Where journals live and who writes them. Each running instance has a
// folder of its own under the recovery folder, holding an exclusive lock on
// the file "lock" in it for as long as it runs; the kernel drops the lock
// however the process ends. A folder whose lock can be taken belongs to an
// instance that is gone: its journals are offered at the next start.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "recovery/journal_format.h"

// $XDG_STATE_HOME/vexmir/recovery (an absolute XDG_STATE_HOME only), else
// $HOME/.local/state/vexmir/recovery.
std::string RecoveryRoot();

// Makes the folder (and missing parents, 0700) and checks that it is a real
// folder of this user that nobody else may enter; a folder of ours with a
// wider mode is narrowed. False, with the reason, when it cannot be used.
bool EnsurePrivateFolder(const std::string& path, std::string& reason);

// This instance's folder: made under the root with the lock taken.
class Vx_InstanceJournals {
public:
    Vx_InstanceJournals() = default;
    ~Vx_InstanceJournals();
    Vx_InstanceJournals(const Vx_InstanceJournals&) = delete;
    Vx_InstanceJournals& operator=(const Vx_InstanceJournals&) = delete;

    // False, with the reason, when no folder could be made.
    bool Create(const std::string& root, std::string& reason);
    const std::string& Root() const { return m_root; }
    const std::string& Folder() const { return m_folder; }
    // At a normal end: the folder goes when no journal is left in it (a
    // document closed while the user had not decided keeps its journal
    // for the next start); the lock is released either way.
    void Close();

private:
    std::string m_root;
    std::string m_folder;
    int m_lockFd = -1;
};

// Does every file operation on the journals of one folder, in order, on a
// thread of its own: the window never waits for the disk.
class Vx_JournalWriter {
public:
    explicit Vx_JournalWriter(std::string folder);
    // Finishes the queued work first.
    ~Vx_JournalWriter();
    Vx_JournalWriter(const Vx_JournalWriter&) = delete;
    Vx_JournalWriter& operator=(const Vx_JournalWriter&) = delete;

    static std::string FileName(uint64_t id);
    // Starts journal id afresh with the identity and a copy of the text:
    // written to a temporary name, synced and renamed over the old one.
    void Begin(uint64_t id, Vx_JournalIdentity identity, std::string text);
    // Appends encoded edit records to journal id.
    void Append(uint64_t id, std::string records);
    // Makes everything written so far durable.
    void Sync();
    // Removes journal id.
    void Remove(uint64_t id);
    // Lets journal id stay on disk (its document was closed undecided).
    void Keep(uint64_t id);
    // Waits until everything queued so far is done.
    void Drain();
    // True once when a write to journal id failed since its last Begin:
    // later records were dropped and it needs to begin afresh.
    bool TakeFailed(uint64_t id);

private:
    struct Task {
        enum Kind { kBegin, kAppend, kSync, kRemove, kKeep } kind;
        uint64_t id = 0;
        Vx_JournalIdentity identity;
        std::string bytes;
    };
    void Push(Task task);
    void Run();
    void DoBegin(Task& task);
    void DoAppend(Task& task);
    void DoSync();
    void Close(uint64_t id);
    std::string PathOf(uint64_t id) const;

    std::string m_folder;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Task> m_tasks;
    bool m_busy = false;
    bool m_stop = false;
    std::set<uint64_t> m_failed;
    // Worker thread only.
    std::map<uint64_t, int> m_files;
    std::set<uint64_t> m_broken;
    std::set<int> m_unsynced;
    std::thread m_thread;
};

// Journals left by instances that are gone.
struct Vx_FoundJournal {
    std::string file;     // full path of the journal
    int64_t changed = 0;  // the journal's last write, seconds since the epoch
    Vx_JournalContents contents;
};
struct Vx_SkippedJournal {
    std::string file;
    std::string reason;
    // A regular file of this user that is no usable journal (cut short in
    // its beginning, not a journal at all): discarding may remove it. Links,
    // FIFOs, other users' files and journals of another version are left
    // alone.
    bool removable = false;
};

class Vx_OrphanedJournals {
public:
    Vx_OrphanedJournals() = default;
    // Releases the locks taken.
    ~Vx_OrphanedJournals();
    Vx_OrphanedJournals(const Vx_OrphanedJournals&) = delete;
    Vx_OrphanedJournals& operator=(const Vx_OrphanedJournals&) = delete;

    // Takes the lock of every folder under root (but ownFolder) whose
    // instance is gone, and reads its journals. Nothing is changed on disk.
    void Scan(const std::string& root, const std::string& ownFolder);
    const std::vector<Vx_FoundJournal>& Found() const { return m_found; }
    const std::vector<Vx_SkippedJournal>& Skipped() const { return m_skipped; }
    // Removes a found journal (recovered or discarded).
    void Remove(const Vx_FoundJournal& journal);
    // Removes the skipped files that may be removed.
    void RemoveUnusable();
    // Removes what remains of folders left with no journal, then lets go of
    // the locks.
    void Finish();

private:
    struct Folder {
        std::string path;
        int lockFd = -1;
    };
    std::vector<Folder> m_folders;
    std::vector<Vx_FoundJournal> m_found;
    std::vector<Vx_SkippedJournal> m_skipped;
};
