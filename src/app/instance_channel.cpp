// The hand-off socket between a second start and the running instance.
#include "app/instance_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr int kIoTimeoutMs = 2000;
constexpr unsigned char kAck = 1;

bool MakePrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

void MakeParents(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void SetTimeouts(int fd) {
    timeval timeout{kIoTimeoutMs / 1000, (kIoTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

bool PeerIsUs(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == ::geteuid();
}

bool ReadExactly(int fd, void* buffer, size_t length) {
    char* out = static_cast<char*>(buffer);
    while (length > 0) {
        ssize_t got = ::recv(fd, out, length, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteExactly(int fd, const void* buffer, size_t length) {
    const char* in = static_cast<const char*>(buffer);
    while (length > 0) {
        ssize_t sent = ::send(fd, in, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        in += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

}  // namespace

std::string HandOffFolder() {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime && runtime[0] == '/') {
        folder = std::string(runtime) + "/vexmir";
    } else {
        const char* cache = getenv("XDG_CACHE_HOME");
        std::string base;
        if (cache && cache[0] == '/') {
            base = cache;
        } else {
            const char* home = getenv("HOME");
            if (!home || home[0] != '/') return std::string();
            base = std::string(home) + "/.cache";
        }
        MakeParents(base + "/");
        folder = base + "/vexmir-run";
    }
    return MakePrivateFolder(folder) ? folder : std::string();
}

std::string HandOffSocketPath() {
    std::string folder = HandOffFolder();
    return folder.empty() ? std::string() : folder + "/instance.sock";
}

Vx_InstanceServer::Vx_InstanceServer(std::function<void(const wxString&)> receive)
    : m_receive(std::move(receive)) {}

Vx_InstanceServer::~Vx_InstanceServer() { Stop(); }

bool Vx_InstanceServer::Start(const std::string& socketPath) {
    sockaddr_un address;
    if (m_listenFd >= 0 || !FillAddress(socketPath, address)) return false;

    struct stat st;
    if (::lstat(socketPath.c_str(), &st) == 0) {
        // Only a socket of ours may be replaced, and only when nobody answers on it.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return false;
        int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bool alive = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (probe >= 0) ::close(probe);
        if (alive) return false;
        ::unlink(socketPath.c_str());
    }

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    mode_t oldMask = ::umask(0177);
    int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::umask(oldMask);
    if (bound != 0 || ::listen(fd, 8) != 0 || ::pipe2(m_wakeFds, O_CLOEXEC) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_path = socketPath;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void Vx_InstanceServer::Stop() {
    if (m_listenFd < 0) return;
    char wake = 0;
    if (::write(m_wakeFds[1], &wake, 1) < 0) { /* the thread also ends on close */ }
    if (m_thread.joinable()) m_thread.join();
    ::close(m_listenFd);
    ::close(m_wakeFds[0]);
    ::close(m_wakeFds[1]);
    m_listenFd = -1;
    m_wakeFds[0] = m_wakeFds[1] = -1;
    ::unlink(m_path.c_str());
}

void Vx_InstanceServer::Run() {
    while (true) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFds[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (fds[1].revents & POLLIN)) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Serve(client);
        ::close(client);
    }
}

void Vx_InstanceServer::Serve(int client) {
    SetTimeouts(client);
    if (!PeerIsUs(client)) return;
    unsigned char header[4];
    if (!ReadExactly(client, header, sizeof header)) return;
    uint32_t length = header[0] | (header[1] << 8) | (header[2] << 16) | (uint32_t(header[3]) << 24);
    if (length > kMaxHandOffBytes) return;
    std::vector<char> payload(length + 1, '\0');
    if (length && !ReadExactly(client, payload.data(), length)) return;
    wxString text = wxString::FromUTF8(payload.data(), length);
    if (text.empty() && length) text = wxString(payload.data(), wxConvFile, length);
    if (m_receive) m_receive(text);
    WriteExactly(client, &kAck, 1);
}

bool SendToRunningInstance(const std::string& socketPath, const wxString& text, int timeoutMs) {
    sockaddr_un address;
    if (!FillAddress(socketPath, address)) return false;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (utf8.length() > kMaxHandOffBytes) return false;
    uint32_t length = static_cast<uint32_t>(utf8.length());
    unsigned char header[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                               static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            SetTimeouts(fd);
            unsigned char ack = 0;
            bool delivered = PeerIsUs(fd) && WriteExactly(fd, header, sizeof header) &&
                             WriteExactly(fd, utf8.data(), length) && ReadExactly(fd, &ack, 1) && ack == kAck;
            ::close(fd);
            if (delivered) return true;
        } else {
            ::close(fd);
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
