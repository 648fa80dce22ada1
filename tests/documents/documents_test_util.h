// Helpers of the document-layer tests: patterned file contents, sparse
// files, and files that can only be opened for reading.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "support/test_util.h"

namespace doctest {

// A byte that depends on its position and does not repeat with the block
// size, so that a byte read from the wrong place is noticed.
inline unsigned char PatternByte(uint64_t pos) {
    return static_cast<unsigned char>((pos * 7 + pos / 251 + pos / 65521) & 0xFF);
}

inline std::string Pattern(uint64_t size) {
    std::string bytes(size, '\0');
    for (uint64_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(PatternByte(i));
    return bytes;
}

// A sparse file of the given size holding `marker` at each listed position
// (zeros elsewhere); false when the file system cannot make it.
inline bool MakeSparseFile(const std::string& path, uint64_t size,
                           const std::vector<std::pair<uint64_t, std::string>>& markers) {
    int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0) return false;
    bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
    for (const auto& marker : markers) {
        ok = ok && pwrite(fd, marker.second.data(), marker.second.size(), static_cast<off_t>(marker.first)) ==
                       static_cast<ssize_t>(marker.second.size());
    }
    return close(fd) == 0 && ok;
}

// Makes a file that cannot be opened for writing: its write bits go, and
// for root (whom the bits do not stop) it becomes immutable. Undone by the
// destructor.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) : m_path(path) {
        chmod(path.c_str(), 0444);
        if (geteuid() == 0) m_immutable = SetImmutable(true);
        int fd = open(path.c_str(), O_RDWR);
        m_ok = fd < 0;
        if (fd >= 0) close(fd);
    }
    ~ReadOnlyFile() {
        if (m_immutable) SetImmutable(false);
        chmod(m_path.c_str(), 0644);
    }
    // False when this system lets the process write the file anyway.
    bool Ok() const { return m_ok; }

private:
    bool SetImmutable(bool on) {
        int fd = open(m_path.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return ok;
    }

    std::string m_path;
    bool m_immutable = false;
    bool m_ok = false;
};

constexpr uint64_t kBlock = 262144;
constexpr uint64_t kFiveGiB = 5ull << 30;

}  // namespace doctest
