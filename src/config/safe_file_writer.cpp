// The program's one way of writing files.
#include "config/safe_file_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>
#include <wx/intl.h>

#include <algorithm>
#include <vector>

#include "config/file_name.h"

namespace {

std::function<void(const std::string&)> g_inPlaceHook;
bool g_unnamedAllowed = true;

std::string DirectoryOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Follows symbolic links of the last component (and of the folders) so that
// the real file is written and the link stays a link. A dangling link names
// the file it points to, which is then created.
std::string ResolveTarget(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::vector<char> buffer(PATH_MAX + 1);
        ssize_t length = ::readlink(current.c_str(), buffer.data(), PATH_MAX);
        if (length <= 0) break;
        std::string link(buffer.data(), static_cast<size_t>(length));
        current = link[0] == '/' ? link : DirectoryOf(current) + "/" + link;
    }
    // Resolve the folder part too, so that the temporary file is made in the
    // real folder of the file.
    char* folder = ::realpath(DirectoryOf(current).c_str(), nullptr);
    if (folder) {
        std::string name =
            current.substr(current.rfind('/') == std::string::npos ? 0 : current.rfind('/') + 1);
        std::string resolved = std::string(folder) + (strcmp(folder, "/") == 0 ? "" : "/") + name;
        free(folder);
        return resolved;
    }
    return current;
}

// The helper files beside a target are hidden and named after it:
//   ".<name>.vxtmp-XXXXXX"     the new content before it replaces the target;
//   ".<name>.vxbackup-XXXXXX"  a complete copy of the old content, kept while
//                              the target is rewritten in place. One left
//                              after a crash holds the file as it was before
//                              that save.
// XXXXXX is random. A long <name> is cut (at a character boundary when it is
// UTF-8) so that the whole name stays within the folder's name limit and the
// whole path within PATH_MAX. Empty when the folder's path leaves no room for
// any such name.
std::string HelperPattern(const std::string& folder, const std::string& name, const char* kind) {
    long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0 || limit > NAME_MAX) limit = NAME_MAX;
    std::string suffix = std::string(".") + kind + "-XXXXXX";
    // Room left by the name limit, and by the path limit for the folder, the
    // slash, the dot and the suffix (a path of PATH_MAX bytes includes its
    // terminating zero).
    const size_t pathMax = PATH_MAX;
    const size_t fixed = folder.size() + 2 + suffix.size();
    if (fixed + 1 > pathMax) return std::string();
    size_t room = std::min(static_cast<size_t>(limit) - 1 - suffix.size(), pathMax - 1 - fixed);
    size_t length = std::min(name.size(), room);
    if (length < name.size())
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    return folder + "/." + name.substr(0, length) + suffix;
}

// Replaces the trailing XXXXXX of a pattern by random letters and digits.
void FillPattern(std::string& pattern) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        static unsigned counter = 0;
        unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u ^
                        static_cast<unsigned>(::time(nullptr)) ^ ++counter * 40503u;
        for (unsigned char& byte : random)
            byte = static_cast<unsigned char>(seed = seed * 1103515245u + 12345u);
    }
    for (size_t i = 0; i < sizeof random; ++i)
        pattern[pattern.size() - sizeof random + i] = kLetters[random[i] % (sizeof kLetters - 1)];
}

std::string ProcFdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Creates a file for new content in the folder, readable and writable.
// Where the file system allows it the file is unnamed (path left empty) and
// vanishes with the process unless it is linked; otherwise it gets a fresh
// name from the pattern. -1 with errno on failure.
int CreateHelperFile(const std::string& folder, const std::string& pattern, std::string& path) {
    path.clear();
    if (g_unnamedAllowed) {
        int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The name is given through /proc later: without it the file
            // could never be named.
            struct stat st;
            if (::stat(ProcFdPath(fd).c_str(), &st) == 0) return fd;
            ::close(fd);
        }
        // EOPNOTSUPP, EISDIR (kernels without O_TMPFILE), EINVAL...: the
        // named file below reports the error that counts.
    }
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd >= 0) path = buffer.data();
    return fd;
}

// Gives an unnamed file a fresh name from the pattern. false with errno.
bool NameHelperFile(int fd, const std::string& pattern, std::string& path) {
    std::string source = ProcFdPath(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = pattern;
        FillPattern(candidate);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            path = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

// The names of a file's extended attributes (ACLs, SELinux labels, user.*
// attributes); false with errno when they cannot be read. A file system
// without extended attributes has none.
bool ListAttributes(int fd, const std::string& path, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> buffer;
    for (int attempt = 0; attempt < 8; ++attempt) {
        ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path.c_str(), nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        if (size == 0) return true;
        buffer.resize(static_cast<size_t>(size));
        size = fd >= 0 ? ::flistxattr(fd, buffer.data(), buffer.size())
                       : ::listxattr(path.c_str(), buffer.data(), buffer.size());
        if (size < 0 && errno == ERANGE) continue;  // grew meanwhile
        if (size < 0) return false;
        for (const char *name = buffer.data(), *end = name + size; name < end; name += strlen(name) + 1)
            if (*name) names.emplace_back(name);
        return true;
    }
    errno = ERANGE;
    return false;
}

// The value of one extended attribute; false with errno (ENODATA: none).
bool ReadAttribute(int fd, const std::string& path, const std::string& name, std::string& value) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        ssize_t size = fd >= 0 ? ::fgetxattr(fd, name.c_str(), nullptr, 0)
                               : ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<size_t>(size));
        if (size == 0) return true;
        size = fd >= 0 ? ::fgetxattr(fd, name.c_str(), &value[0], value.size())
                       : ::getxattr(path.c_str(), name.c_str(), &value[0], value.size());
        if (size < 0 && errno == ERANGE) continue;
        if (size < 0) return false;
        value.resize(static_cast<size_t>(size));
        return true;
    }
    errno = ERANGE;
    return false;
}

// Gives the new file exactly the extended attributes of the old one: POSIX
// ACLs (system.posix_acl_*), the SELinux label, user.* attributes. An
// attribute the new file got by itself (an ACL inherited from the folder's
// default) and the old one lacks is removed. False when any of them cannot
// be carried over: the new file would then not be what the old one was.
bool CopyAttributes(const std::string& source, int fd) {
    std::vector<std::string> names, present;
    if (!ListAttributes(-1, source, names) || !ListAttributes(fd, std::string(), present)) return false;
    for (const std::string& name : present) {
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        if (::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA) return false;
    }
    std::string value, existing;
    for (const std::string& name : names) {
        if (!ReadAttribute(-1, source, name, value)) {
            if (errno == ENODATA) continue;  // removed meanwhile
            return false;
        }
        if (ReadAttribute(fd, std::string(), name, existing) && existing == value) continue;
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    }
    return true;
}

// A new target gets the mode the user's umask gives.
void SetNewFileMode(int fd) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    // File systems without modes (FAT) refuse this; the content matters more.
    if (::fchmod(fd, 0666 & ~mask) != 0) { /* keep the temporary file's own mode */
    }
}

// Gives the new file the old one's owner, group, mode and extended
// attributes. False when the owner, the group or an attribute cannot be
// given (another user's file, a label the user may not set): replacing the
// file would then take them away, so it must be written in place instead.
bool CopyMetadata(int fd, const std::string& source, const struct stat& old) {
    bool kept = true;
    struct stat now;
    if (::fstat(fd, &now) != 0 || now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            kept = false;
            // Keep at least the group for the copy of the old content.
            if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) { /* stays ours */
            }
        }
    }
    // After the owner: a change of owner clears the set-user-ID bits. File
    // systems without modes (FAT) refuse this; the content matters more.
    if (::fchmod(fd, old.st_mode & 07777) != 0) { /* keep the temporary file's own mode */
    }
    // After the mode: an access ACL sets the group bits from its mask.
    if (!CopyAttributes(source, fd)) kept = false;
    return kept;
}

// Errors of a folder that takes no new file although its files may be
// written: not writable by the user, a read-only mount over a writable file
// (a bind mount), or a path with no room for another name.
bool IsNoNewFileError(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

// The folder for the temporary file of new content when the target's own
// folder takes none.
std::string TemporaryFolder() {
    const char* tmp = ::getenv("TMPDIR");
    return tmp && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp");
}

// A file for new content that waits to be copied over a target written in
// place: unnamed in the temporary folder, else in memory. -1 with errno.
int CreateBufferFile() {
    int fd = ::open(TemporaryFolder().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    return ::memfd_create("vexmir-save", MFD_CLOEXEC);
}

// Where the copy of the old content of a target written in place goes when
// its own folder takes no new file: the user's cache folder
// ($XDG_CACHE_HOME/vexmir, else ~/.cache/vexmir), else the temporary folder.
// It must have a name, so that it survives a crash.
std::string BackupFolder() {
    std::string base;
    const char* cache = ::getenv("XDG_CACHE_HOME");
    const char* home = ::getenv("HOME");
    if (cache && cache[0] == '/')
        base = cache;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.cache";
    if (!base.empty()) {
        const std::string folder = base + "/vexmir";
        ::mkdir(base.c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
        struct stat st;
        if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
            ::access(folder.c_str(), W_OK | X_OK) == 0)
            return folder;
    }
    return TemporaryFolder();
}

// The old content's copy keeps the target's mode and, where allowed, owner
// and group: it may hold another user's private file.
void CopyModeAndOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        /* stays ours */
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) { /* keep the file's own mode */
    }
}

bool WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// Copies length bytes from the start of one file to the start of another;
// 0 or the errno of the failure. A source shorter than length is EIO.
int CopyContent(int from, int to, off_t length) {
    std::vector<char> block(1 << 20);
    off_t offset = 0;
    while (offset < length) {
        size_t wanted =
            static_cast<size_t>(std::min<off_t>(static_cast<off_t>(block.size()), length - offset));
        ssize_t got = ::pread(from, block.data(), wanted, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return EIO;
        for (ssize_t done = 0; done < got;) {
            ssize_t written =
                ::pwrite(to, block.data() + done, static_cast<size_t>(got - done), offset + done);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) return errno;
            if (written == 0) return ENOSPC;
            done += written;
        }
        offset += got;
    }
    return 0;
}

// Makes a new or removed name durable. Some file systems refuse to sync a
// folder; the content itself is synced already, so that is no failure.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Closes the descriptor and forgets it.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

void SafeFileWriter::SetInPlaceHook(std::function<void(const std::string&)> hook) {
    g_inPlaceHook = std::move(hook);
}

void SafeFileWriter::SetUnnamedTemporaryAllowed(bool allowed) { g_unnamedAllowed = allowed; }

SafeFileWriter::SafeFileWriter(const wxString& target) : m_target(target) {}

SafeFileWriter::~SafeFileWriter() {
    if (!m_committed) Discard();
}

bool SafeFileWriter::Fail(int error, const char* step) {
    if (m_error == 0) {
        m_error = error ? error : EIO;
        m_failedStep = step;
    }
    return false;
}

bool SafeFileWriter::Open() {
    if (m_fd >= 0) return true;
    if (m_target.empty()) return Fail(ENOENT, "open");
    const std::string targetBytes = FileNameToBytes(m_target);
    // Text that no file name can hold (a lone surrogate) names no file.
    if (targetBytes.empty()) return Fail(EINVAL, "open");
    m_realPath = ResolveTarget(targetBytes);
    struct stat st;
    m_targetExists = ::stat(m_realPath.c_str(), &st) == 0;
    if (m_targetExists && S_ISDIR(st.st_mode)) return Fail(EISDIR, "open");
    // A FIFO, a device or a socket is never replaced by a file nor written
    // into.
    if (m_targetExists && !S_ISREG(st.st_mode)) return Fail(EINVAL, "type");
    if (m_targetExists && ::access(m_realPath.c_str(), W_OK) != 0) return Fail(errno, "open");

    std::string folder = DirectoryOf(m_realPath);
    const std::string pattern = HelperPattern(folder, NameOf(m_realPath), "vxtmp");
    int fd = -1;
    if (pattern.empty())
        errno = ENAMETOOLONG;
    else
        fd = CreateHelperFile(folder, pattern, m_tempPath);
    if (fd >= 0) {
        m_fd = fd;
        if (!m_targetExists)
            SetNewFileMode(m_fd);
        else if (!CopyMetadata(m_fd, m_realPath, st))
            m_inPlace = true;
        return true;
    }
    const int error = errno;
    // A folder that takes no new file, while the user may write the target
    // (or create it, when only the length of the path is in the way): the
    // target is written in place, the new content waits elsewhere.
    if (!IsNoNewFileError(error) || (!m_targetExists && error != ENAMETOOLONG)) return Fail(error, "create");
    fd = CreateBufferFile();
    if (fd < 0) return Fail(error, "create");
    m_fd = fd;
    m_inPlace = true;
    return true;
}

bool SafeFileWriter::Write(const void* data, size_t length) {
    if (m_error) return false;
    if (m_fd < 0 && !Open()) return false;
    if (!WriteAll(m_fd, static_cast<const char*>(data), length)) return Fail(errno, "write");
    return true;
}

bool SafeFileWriter::CommitInPlace() {
    // Every name of the inode must see the new content, so the content is
    // copied over the target. A crash halfway would tear it: a complete copy
    // of the old content is made and synced beside it first, and removed only
    // once the target is whole again.
    off_t size = ::lseek(m_fd, 0, SEEK_END);
    if (size < 0) return Fail(errno, "seek");
    const std::string folder = DirectoryOf(m_realPath);
    int target = ::open(m_realPath.c_str(), O_RDWR | O_CLOEXEC);
    if (target < 0 && errno == ENOENT && m_inPlace) {
        // A new file whose folder has no room for a temporary name: it is
        // created and written directly; there is no old content to keep.
        target = ::open(m_realPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (target < 0) return Fail(errno, "open");
        int error = CopyContent(m_fd, target, size);
        if (!error && ::fsync(target) != 0) error = errno;
        CloseFd(target);
        if (error) ::unlink(m_realPath.c_str());
        SyncFolder(folder);
        return error ? Fail(error, "write") : true;
    }
    if (target < 0) return Fail(errno, "open");
    struct stat st;
    if (::fstat(target, &st) != 0) {
        Fail(errno, "open");
        CloseFd(target);
        return false;
    }
    // The copy goes beside the target; when that folder takes no new file,
    // into the user's cache folder, readable by the user alone.
    std::string copyFolder = folder;
    std::string pattern = HelperPattern(copyFolder, NameOf(m_realPath), "vxbackup");
    std::string copyPath;
    int copy = -1;
    if (pattern.empty())
        errno = ENAMETOOLONG;
    else
        copy = CreateHelperFile(copyFolder, pattern, copyPath);
    const bool beside = copy >= 0;
    if (copy < 0 && IsNoNewFileError(errno)) {
        copyFolder = BackupFolder();
        pattern = HelperPattern(copyFolder, NameOf(m_realPath), "vxbackup");
        if (!pattern.empty()) copy = CreateHelperFile(copyFolder, pattern, copyPath);
    }
    if (copy < 0) {
        Fail(errno, "backup");
        CloseFd(target);
        return false;
    }
    if (beside) CopyModeAndOwner(copy, st);
    int error = CopyContent(target, copy, st.st_size);
    if (!error && ::fsync(copy) != 0) error = errno;
    if (!error && copyPath.empty() && !NameHelperFile(copy, pattern, copyPath)) error = errno;
    if (error) {
        if (!copyPath.empty()) ::unlink(copyPath.c_str());
        CloseFd(copy);
        CloseFd(target);
        return Fail(error, "backup");
    }
    SyncFolder(copyFolder);
    if (g_inPlaceHook) g_inPlaceHook(copyPath);

    // Reserve the space first, so that a full disk fails before the first
    // byte of the target changes.
    bool changed = false;
    if (size > st.st_size) {
        error = ::posix_fallocate(target, 0, size);
        if (error == EOPNOTSUPP || error == EINVAL) error = 0;
        if (error && ::ftruncate(target, st.st_size) != 0) changed = true;
    }
    if (!error) {
        changed = true;
        error = CopyContent(m_fd, target, size);
        if (!error && ::ftruncate(target, size) != 0) error = errno;
        if (!error && ::fsync(target) != 0) error = errno;
    }
    if (error && changed) {
        // Put the old content back; when even that fails the copy stays.
        bool restored = CopyContent(copy, target, st.st_size) == 0 && ::ftruncate(target, st.st_size) == 0 &&
                        ::fsync(target) == 0;
        if (!restored) m_keptCopy = copyPath;
    }
    CloseFd(copy);
    CloseFd(target);
    if (m_keptCopy.empty()) {
        ::unlink(copyPath.c_str());
        SyncFolder(copyFolder);
    }
    return error ? Fail(error, "write") : true;
}

bool SafeFileWriter::Commit() {
    if (m_committed) return true;
    if (m_fd < 0 && !m_error) Open();
    if (m_error) {
        Discard();
        return false;
    }
    if (::fsync(m_fd) != 0) {
        Fail(errno, "sync");
        Discard();
        return false;
    }
    struct stat st;
    bool exists = ::stat(m_realPath.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, S_ISDIR(st.st_mode) ? "open" : "type");
        Discard();
        return false;
    }
    bool inPlace = m_inPlace || (exists && st.st_nlink > 1);
    if (!inPlace) {
        // An unnamed file gets a fresh name first: a name cannot be linked
        // over an existing file, a rename can.
        std::string folder = DirectoryOf(m_realPath);
        if (m_tempPath.empty() &&
            !NameHelperFile(m_fd, HelperPattern(folder, NameOf(m_realPath), "vxtmp"), m_tempPath)) {
            Fail(errno, "create");
            Discard();
            return false;
        }
        if (::rename(m_tempPath.c_str(), m_realPath.c_str()) == 0) {
            m_tempPath.clear();
            SyncFolder(folder);
            // The content is synced: closing can no longer lose a byte.
            CloseFd(m_fd);
            m_committed = true;
            return true;
        }
        int error = errno;
        // A sticky folder refuses the rename over another user's file that
        // the user may still write, a folder made read-only since Open any
        // rename: those are written in place.
        inPlace = exists && (error == EPERM || error == EACCES || error == EROFS);
        if (!inPlace) {
            Fail(error, "rename");
            Discard();
            return false;
        }
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    bool ok = CommitInPlace();
    Discard();
    m_committed = ok;
    return ok;
}

void SafeFileWriter::Discard() {
    CloseFd(m_fd);
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

wxString SafeFileWriter::ErrorMessage() const {
    if (!m_error) return wxString();
    wxString path = FileNameForMessage(m_realPath.empty() ? m_target : FileNameFromBytes(m_realPath));
    wxString reason = wxString::FromUTF8(strerror(m_error));
    if (m_failedStep == "create")
        return wxString::Format(_("Cannot create a temporary file beside \"%s\": %s"), path, reason);
    if (m_failedStep == "backup")
        return wxString::Format(_("Cannot copy the old content of \"%s\" before writing it: %s"), path,
                                reason);
    if (m_failedStep == "type")
        return wxString::Format(_("Cannot write \"%s\": it is not a regular file"), path);
    if (!m_keptCopy.empty())
        return wxString::Format(_("Cannot write \"%s\": %s. Its previous content is kept in \"%s\"."), path,
                                reason, FileNameForMessage(FileNameFromBytes(m_keptCopy)));
    return wxString::Format(_("Cannot write \"%s\": %s"), path, reason);
}

bool SafeFileWriter::WriteFile(const wxString& target, const std::string& bytes, wxString* message) {
    SafeFileWriter writer(target);
    bool ok = writer.Open() && writer.Write(bytes) && writer.Commit();
    if (!ok && message) *message = writer.ErrorMessage();
    return ok;
}
