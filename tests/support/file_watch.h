// Watches one file through inotify and tells which events it saw, so that
// tests can check how the program opened and closed a file (a descriptor
// opened for writing reports IN_CLOSE_WRITE when it is closed, even when
// nothing was written).
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace vxtest {

class FileWatch {
public:
    explicit FileWatch(const std::string& path) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0) m_ok = inotify_add_watch(m_fd, path.c_str(), IN_ALL_EVENTS) >= 0;
    }
    ~FileWatch() {
        if (m_fd >= 0) close(m_fd);
    }
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    bool Ok() const { return m_ok; }

    // The events queued since the last call, or-ed together.
    uint32_t Events() {
        uint32_t mask = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                mask |= event->mask;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return mask;
    }

private:
    int m_fd = -1;
    bool m_ok = false;
};

}  // namespace vxtest
