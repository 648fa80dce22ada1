// The folders of the journals, the writer thread and the journals left by
// instances that are gone (see journal_store.h).
#include "recovery/journal_store.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr const char* kLockName = "lock";
constexpr const char* kTempSuffix = ".tmp";

// Compares only the tail, and the size test comes first because the subtraction would wrap around
// for a text shorter than the ending.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Returns true only once all the bytes are handed to the system. A short write moves data forward
// and the loop goes on with the rest; an interrupted call is repeated; a write of 0 bytes counts
// as failure, so the loop cannot spin. One call takes at most 1u << 24 = 16777216 bytes, so
// 40000000 bytes need at least three.
bool WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, data, std::min<size_t>(length, 1u << 24));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// The names in an open folder (the descriptor stays open).
std::vector<std::string> ListFolder(int dirFd) {
    std::vector<std::string> names;
    // closedir also closes the descriptor it was given, so the stream gets a duplicate and the
    // caller's stays open. Both share one read position: a second listing through the same dirFd
    // would start where the first ended, so callers list a freshly opened folder once.
    const int copy = dup(dirFd);
    if (copy < 0) return names;
    DIR* dir = fdopendir(copy);
    if (!dir) {
        close(copy);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

// An unfinished journal does not count: "12.vxj.tmp" ends in ".tmp", not in ".vxj".
bool HasJournal(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (EndsWith(name, vx_journal::kSuffix)) return true;
    return false;
}

// Removes the lock and unfinished journals of a folder with no journal
// left, then the folder itself.
void RemoveSpentFolder(const std::string& path) {
    const int dirFd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) return;
    const std::vector<std::string> names = ListFolder(dirFd);
    if (!HasJournal(names)) {
        for (const std::string& name : names)
            if (name == kLockName || EndsWith(name, std::string(vx_journal::kSuffix) + kTempSuffix))
                unlinkat(dirFd, name.c_str(), 0);
        // rmdir refuses a folder that is not empty, so a file of some other name, or a listing
        // that failed and came back empty, leaves the folder where it is.
        rmdir(path.c_str());
    }
    close(dirFd);
}

}  // namespace

// Tries XDG_STATE_HOME, then HOME, then the home folder in the user database. A relative value in
// either variable is passed over, as the result must not depend on the working directory. Returns
// an empty string if none serves, which EnsurePrivateFolder turns down with a reason.
std::string RecoveryRoot() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/vexmir/recovery";
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] == '/' ? home : "";
    if (base.empty()) {
        const passwd* user = getpwuid(geteuid());
        if (user && user->pw_dir) base = user->pw_dir;
    }
    if (base.empty()) return std::string();
    return base + "/.local/state/vexmir/recovery";
}

bool EnsurePrivateFolder(const std::string& path, std::string& reason) {
    if (path.empty() || path[0] != '/') {
        reason = "no folder for it is known";
        return false;
    }
    // Makes each missing parent in turn, starting the search at 1 to skip the leading slash:
    // "/a/b" gives "/a", then, with slash at npos, the whole "/a/b", after which the loop ends.
    // EEXIST is accepted here whatever the thing is; the checks below look at the last part
    // itself.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            reason = std::string("cannot make ") + part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    struct stat info;
    // lstat does not follow a link in the last part, so a link to a folder is refused rather than
    // used.
    if (lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode)) {
        reason = path + " is not a folder";
        return false;
    }
    if (info.st_uid != geteuid()) {
        reason = path + " belongs to another user";
        return false;
    }
    // The mask 077 picks the bits of group and others: for mode 0755 it gives 055, so the folder
    // is narrowed to 0700. A folder that was already there can have such a mode, since mkdir
    // leaves it unchanged.
    if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) {
        reason = path + " can be entered by other users";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// This instance's folder

Vx_InstanceJournals::~Vx_InstanceJournals() {
    // Only the lock is released; the folder stays. Unless Close has run before, a later Scan
    // therefore finds it as the folder of an instance that is gone.
    if (m_lockFd >= 0) close(m_lockFd);
}

bool Vx_InstanceJournals::Create(const std::string& root, std::string& reason) {
    if (!EnsurePrivateFolder(root, reason)) return false;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The clock is read once and the attempt number is added to the nanoseconds, so a taken name
    // such as "4321-100-5" is followed by "4321-100-6". Only a hidden name that exists leads to
    // another attempt; other failures end the call.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string id = std::to_string(getpid()) + "-" + std::to_string(now.tv_sec) + "-" +
                               std::to_string(now.tv_nsec + attempt);
        // Made and locked under a hidden name, then renamed: a start that
        // scans meanwhile never sees the folder without its lock.
        const std::string making = root + "/.new-" + id;
        if (mkdir(making.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;
            reason = std::string("cannot make ") + making + ": " + std::strerror(errno);
            return false;
        }
        const std::string lock = making + "/" + kLockName;
        const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // The reason is built before the cleaning up, whose calls may overwrite errno.
            reason = std::string("cannot lock ") + lock + ": " + std::strerror(errno);
            if (fd >= 0) close(fd);
            unlink(lock.c_str());
            rmdir(making.c_str());
            return false;
        }
        const std::string folder = root + "/" + id;
        // The lock belongs to the open file, not to its path, so it is still held under the new
        // name. From here on the descriptor has to stay open as long as the instance uses the
        // folder.
        if (rename(making.c_str(), folder.c_str()) != 0) {
            reason = std::string("cannot make ") + folder + ": " + std::strerror(errno);
            close(fd);
            unlink(lock.c_str());
            rmdir(making.c_str());
            return false;
        }
        m_root = root;
        m_folder = folder;
        m_lockFd = fd;
        return true;
    }
    reason = "cannot find a free folder name";
    return false;
}

void Vx_InstanceJournals::Close() {
    // The folder is cleared while the lock is still held, so that no other start takes it over
    // halfway. If a journal is left in it, nothing is removed, and releasing the lock hands the
    // folder to the next Scan.
    if (!m_folder.empty()) RemoveSpentFolder(m_folder);
    if (m_lockFd >= 0) close(m_lockFd);
    m_lockFd = -1;
    m_folder.clear();
}

// ---------------------------------------------------------------------------
// The writer

Vx_JournalWriter::Vx_JournalWriter(std::string folder) : m_folder(std::move(folder)) {
    // Started in the body rather than the initializer list, so that the other members exist before
    // Run touches them.
    m_thread = std::thread([this] { Run(); });
}

Vx_JournalWriter::~Vx_JournalWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    // Run leaves its loop only when the queue is empty, so tasks pushed earlier are still carried
    // out before join returns. The files are closed after that, when no other thread uses m_files.
    m_wake.notify_one();
    m_thread.join();
    for (const auto& file : m_files) close(file.second);
}

std::string Vx_JournalWriter::FileName(uint64_t id) { return std::to_string(id) + vx_journal::kSuffix; }

std::string Vx_JournalWriter::PathOf(uint64_t id) const { return m_folder + "/" + FileName(id); }

void Vx_JournalWriter::Push(Task task) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void Vx_JournalWriter::Begin(uint64_t id, Vx_JournalIdentity identity, std::string text) {
    {
        // A failure noted for the journal being replaced no longer matters, as this task writes
        // the whole text anew.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failed.erase(id);
    }
    Task task{Task::kBegin, id, std::move(identity), std::move(text)};
    Push(std::move(task));
}

void Vx_JournalWriter::Append(uint64_t id, std::string records) {
    Push(Task{Task::kAppend, id, {}, std::move(records)});
}

// Tasks run in the order they were pushed, so this covers the records appended before it. The id 0
// is not looked at.
void Vx_JournalWriter::Sync() { Push(Task{Task::kSync, 0, {}, {}}); }

void Vx_JournalWriter::Remove(uint64_t id) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failed.erase(id);
    }
    Push(Task{Task::kRemove, id, {}, {}});
}

void Vx_JournalWriter::Keep(uint64_t id) { Push(Task{Task::kKeep, id, {}, {}}); }

void Vx_JournalWriter::Drain() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough: the task being worked on has already been taken out of it, and
    // m_busy stands for that one.
    m_idle.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
}

bool Vx_JournalWriter::TakeFailed(uint64_t id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Asking also clears the mark, so one failure is reported once.
    return m_failed.erase(id) > 0;
}

// The mutex covers m_tasks, m_busy, m_stop and m_failed. It is released while a task runs, so that
// callers can push during a slow write, and because DoBegin and DoAppend lock it themselves to
// note a failure. m_files, m_broken and m_unsynced need no lock: only this thread uses them until
// it is joined.
void Vx_JournalWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
        if (m_tasks.empty()) break;  // stopping, and everything is done
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_busy = true;
        lock.unlock();
        switch (task.kind) {
            case Task::kBegin:
                DoBegin(task);
                break;
            case Task::kAppend:
                DoAppend(task);
                break;
            case Task::kSync:
                DoSync();
                break;
            case Task::kRemove:
                Close(task.id);
                unlink(PathOf(task.id).c_str());
                unlink((PathOf(task.id) + kTempSuffix).c_str());
                break;
            case Task::kKeep:
                Close(task.id);
                break;
        }
        lock.lock();
        m_busy = false;
        if (m_tasks.empty()) m_idle.notify_all();
    }
    m_busy = false;
    m_idle.notify_all();
}

void Vx_JournalWriter::Close(uint64_t id) {
    m_broken.erase(id);
    const auto file = m_files.find(id);
    if (file == m_files.end()) return;
    // Must go before the descriptor is closed: the system may give the same number to another
    // file, which DoSync would then take for this one.
    m_unsynced.erase(file->second);
    close(file->second);
    m_files.erase(file);
}

void Vx_JournalWriter::DoBegin(Task& task) {
    const std::string path = PathOf(task.id);
    const std::string temp = path + kTempSuffix;
    // A leftover of an earlier attempt would make the open below fail, since O_EXCL insists on
    // creating the file.
    unlink(temp.c_str());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const std::string head = EncodeJournalHead(task.identity, task.bytes.size());
    // The whole new journal is on the disk before it replaces the old one:
    // a power cut leaves one or the other.
    const bool written = fd >= 0 && WriteAll(fd, head.data(), head.size()) &&
                         WriteAll(fd, task.bytes.data(), task.bytes.size()) &&
                         WriteAll(fd, EncodeJournalTextEnd(task.bytes.data(), task.bytes.size()).data(), 4) &&
                         fdatasync(fd) == 0 && rename(temp.c_str(), path.c_str()) == 0;
    // The text can be large, and its last use was the checksum above, so its memory is given back
    // now.
    task.bytes.clear();
    task.bytes.shrink_to_fit();
    if (!written) {
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        // The old journal, if there is one, stays under its name with its descriptor in m_files.
        // The mark in m_broken keeps DoAppend from adding edits to it that belong to the newer
        // text.
        m_broken.insert(task.id);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failed.insert(task.id);
        return;
    }
    // The old descriptor now refers to a file that the rename has replaced; records written there
    // would be lost. The new one is kept open, and DoAppend goes on at its end.
    const auto old = m_files.find(task.id);
    if (old != m_files.end()) {
        m_unsynced.erase(old->second);
        close(old->second);
    }
    m_files[task.id] = fd;
    m_broken.erase(task.id);
    // The rename reaches the disk with the folder's next sync.
    m_unsynced.insert(-1);
}

void Vx_JournalWriter::DoAppend(Task& task) {
    const auto file = m_files.find(task.id);
    // Records after a lost one would edit the wrong text: none is written
    // until the journal begins afresh.
    if (file == m_files.end() || m_broken.count(task.id)) return;
    // The end is remembered so that a failed write can be undone: if 25 bytes of a 40-byte record
    // reach a file of 1000, it is cut back to 1000 and still ends with a whole record.
    const off_t before = lseek(file->second, 0, SEEK_END);
    if (before < 0 || !WriteAll(file->second, task.bytes.data(), task.bytes.size())) {
        if (before >= 0 && ftruncate(file->second, before) != 0) {
            // The cut record fails its checksum and ends the journal.
        }
        m_broken.insert(task.id);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failed.insert(task.id);
        return;
    }
    m_unsynced.insert(file->second);
}

void Vx_JournalWriter::DoSync() {
    // A negative entry stands for the folder, whose sync makes the renames of DoBegin lasting; the
    // others are journals with appended records.
    for (int fd : m_unsynced) {
        if (fd >= 0) {
            fdatasync(fd);
            continue;
        }
        const int dirFd = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            fsync(dirFd);
            close(dirFd);
        }
    }
    m_unsynced.clear();
}

// ---------------------------------------------------------------------------
// Journals of instances that are gone

Vx_OrphanedJournals::~Vx_OrphanedJournals() {
    for (const Folder& folder : m_folders)
        if (folder.lockFd >= 0) close(folder.lockFd);
}

// Takes over each folder whose lock is free and reads its journals into m_found, or into m_skipped
// with a reason. The locks gained are held until Finish or the destructor, so that a second
// program starting meanwhile does not offer the same journals.
void Vx_OrphanedJournals::Scan(const std::string& root, const std::string& ownFolder) {
    const int rootFd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (rootFd < 0) return;
    struct stat info;
    if (fstat(rootFd, &info) != 0 || info.st_uid != geteuid()) {
        close(rootFd);
        return;
    }
    for (const std::string& name : ListFolder(rootFd)) {
        const std::string path = root + "/" + name;
        // Hidden names are folders still being made.
        if (name[0] == '.' || path == ownFolder) continue;
        if (fstatat(rootFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != geteuid())
            continue;
        const int dirFd = openat(rootFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dirFd < 0) continue;
        Folder folder{path, -1};
        // O_NONBLOCK keeps the open from hanging should the name belong to a FIFO; the check for a
        // regular file follows.
        folder.lockFd = openat(dirFd, kLockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (folder.lockFd >= 0) {
            const bool usable = fstat(folder.lockFd, &info) == 0 && S_ISREG(info.st_mode) &&
                                info.st_uid == geteuid() && flock(folder.lockFd, LOCK_EX | LOCK_NB) == 0;
            if (!usable) {
                // Its instance is running (or the lock is not ours): hands off.
                close(folder.lockFd);
                close(dirFd);
                continue;
            }
        } else if (errno != ENOENT) {
            close(dirFd);
            continue;
        }
        for (const std::string& entry : ListFolder(dirFd)) {
            if (!EndsWith(entry, vx_journal::kSuffix)) continue;
            Vx_FoundJournal found;
            found.file = path + "/" + entry;
            const Vx_JournalError error = ReadJournal(dirFd, entry, found.contents);
            if (error != Vx_JournalError::kNone) {
                // Only files whose content is useless may be deleted later. One of another version
                // may still be readable by that version, and one that could not be read says
                // nothing about its content.
                const bool removable =
                    error == Vx_JournalError::kDamaged || error == Vx_JournalError::kNotJournal;
                m_skipped.push_back({found.file, DescribeJournalError(error), removable});
                continue;
            }
            if (fstatat(dirFd, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
                found.changed = static_cast<int64_t>(info.st_mtim.tv_sec);
            m_found.push_back(std::move(found));
        }
        close(dirFd);
        m_folders.push_back(folder);
    }
    close(rootFd);
    // In the order the documents were first changed: journal numbers count up.
    std::stable_sort(m_found.begin(), m_found.end(), [](const Vx_FoundJournal& a, const Vx_FoundJournal& b) {
        // strtoull stops at the dot, so "12.vxj" gives 12 and comes after "9.vxj", which a
        // comparison as text would put last. Journals of one folder stay together.
        const auto number = [](const std::string& file) {
            const size_t slash = file.rfind('/');
            return std::strtoull(file.c_str() + slash + 1, nullptr, 10);
        };
        const size_t folderA = a.file.rfind('/'), folderB = b.file.rfind('/');
        const std::string dirA = a.file.substr(0, folderA), dirB = b.file.substr(0, folderB);
        if (dirA != dirB) return dirA < dirB;
        return number(a.file) < number(b.file);
    });
}

// The folder stays until Finish, which removes it once no journal is left in it.
void Vx_OrphanedJournals::Remove(const Vx_FoundJournal& journal) { unlink(journal.file.c_str()); }

void Vx_OrphanedJournals::RemoveUnusable() {
    for (const Vx_SkippedJournal& skipped : m_skipped) {
        if (!skipped.removable) continue;
        // Still the regular file of ours that was read, not something put
        // in its place since.
        struct stat info;
        if (lstat(skipped.file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
            unlink(skipped.file.c_str());
    }
}

void Vx_OrphanedJournals::Finish() {
    for (Folder& folder : m_folders) {
        // As in Close of the instance's folder, the lock is released only after the removal. Call
        // this after Remove and RemoveUnusable: a folder that still holds a journal is kept whole
        // for a later Scan.
        RemoveSpentFolder(folder.path);
        if (folder.lockFd >= 0) close(folder.lockFd);
        folder.lockFd = -1;
    }
    m_folders.clear();
}
