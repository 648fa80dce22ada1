// The program's one way of writing files.
#include "config/safe_file_writer.h"

#include "config/file_name.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <wx/intl.h>

namespace {

std::string DirectoryOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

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
        std::string name = current.substr(current.rfind('/') == std::string::npos ? 0 : current.rfind('/') + 1);
        std::string resolved = std::string(folder) + (strcmp(folder, "/") == 0 ? "" : "/") + name;
        free(folder);
        return resolved;
    }
    return current;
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

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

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
    if (m_targetExists && !S_ISREG(st.st_mode)) return Fail(EISDIR, "open");
    if (m_targetExists && ::access(m_realPath.c_str(), W_OK) != 0) return Fail(errno, "open");

    std::string pattern = DirectoryOf(m_realPath) + "/." +
                          m_realPath.substr(m_realPath.rfind('/') + 1) + ".vxtmp-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) return Fail(errno, "create");
    m_fd = fd;
    m_tempPath = buffer.data();

    // The new file gets the old one's mode and, where allowed, its owner.
    mode_t mode = 0666;
    if (m_targetExists) {
        mode = st.st_mode & 07777;
        if (::fchown(m_fd, st.st_uid, st.st_gid) != 0) {
            // Not permitted for other users' files: keep at least the group.
            if (::fchown(m_fd, static_cast<uid_t>(-1), st.st_gid) != 0) { /* stays ours */ }
        }
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // File systems without modes (FAT) refuse this; the content matters more.
    if (::fchmod(m_fd, mode) != 0) { /* keep the temporary file's own mode */ }
    return true;
}

bool SafeFileWriter::Write(const void* data, size_t length) {
    if (m_error) return false;
    if (m_fd < 0 && !Open()) return false;
    if (!WriteAll(m_fd, static_cast<const char*>(data), length)) return Fail(errno, "write");
    return true;
}

bool SafeFileWriter::CommitInPlace() {
    // Several names share the inode: copy the finished temporary content over
    // the target after reserving the space, so that a full disk fails before
    // the first byte of the target changes.
    off_t size = ::lseek(m_fd, 0, SEEK_END);
    if (size < 0) return Fail(errno, "seek");
    int target = ::open(m_realPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (target < 0) return Fail(errno, "open");
    struct stat st;
    if (::fstat(target, &st) == 0 && size > st.st_size) {
        int error = ::posix_fallocate(target, 0, size);
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            ::ftruncate(target, st.st_size);
            ::close(target);
            return Fail(error, "write");
        }
    }
    std::vector<char> block(1 << 20);
    off_t offset = 0;
    bool ok = true;
    while (ok && offset < size) {
        ssize_t got = ::pread(m_fd, block.data(), block.size(), offset);
        if (got <= 0) {
            ok = Fail(got < 0 ? errno : EIO, "read");
            break;
        }
        ok = ::pwrite(target, block.data(), static_cast<size_t>(got), offset) == got || Fail(errno, "write");
        offset += got;
    }
    if (ok && ::ftruncate(target, size) != 0) ok = Fail(errno, "write");
    if (ok && ::fsync(target) != 0) ok = Fail(errno, "sync");
    ::close(target);
    return ok;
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
    bool inPlace = m_targetExists && ::stat(m_realPath.c_str(), &st) == 0 && st.st_nlink > 1;
    if (inPlace) {
        bool ok = CommitInPlace();
        Discard();
        m_committed = ok;
        return ok;
    }
    if (::close(m_fd) != 0) {
        m_fd = -1;
        Fail(errno, "close");
        Discard();
        return false;
    }
    m_fd = -1;
    if (::rename(m_tempPath.c_str(), m_realPath.c_str()) != 0) {
        Fail(errno, "rename");
        Discard();
        return false;
    }
    m_tempPath.clear();
    SyncFolder(DirectoryOf(m_realPath));
    m_committed = true;
    return true;
}

void SafeFileWriter::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

wxString SafeFileWriter::ErrorMessage() const {
    if (!m_error) return wxString();
    wxString path = FileNameForDisplay(m_realPath.empty() ? m_target : FileNameFromBytes(m_realPath));
    wxString reason = wxString::FromUTF8(strerror(m_error));
    if (m_failedStep == "create")
        return wxString::Format(_("Cannot create a temporary file beside \"%s\": %s"), path, reason);
    return wxString::Format(_("Cannot write \"%s\": %s"), path, reason);
}

bool SafeFileWriter::WriteFile(const wxString& target, const std::string& bytes, wxString* message) {
    SafeFileWriter writer(target);
    bool ok = writer.Open() && writer.Write(bytes) && writer.Commit();
    if (!ok && message) *message = writer.ErrorMessage();
    return ok;
}
