// The hand-off socket between a second start and the running instance.
#include "app/instance_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Each send or receive of a second start waits at most this long.
constexpr int kIoTimeoutMs = 2000;
constexpr unsigned char kAck = 1;
// The running instance gives a client this long for its whole message, and
// reads at most this many clients at once.
constexpr int kMessageDeadlineMs = 2000;
constexpr size_t kMaxClients = 16;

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

void SetTimeout(int fd, int option, long milliseconds) {
    timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, option, &timeout, sizeof timeout);
}

void SetTimeouts(int fd) {
    SetTimeout(fd, SO_RCVTIMEO, kIoTimeoutMs);
    SetTimeout(fd, SO_SNDTIMEO, kIoTimeoutMs);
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

std::string HandOffSocketPath(const std::string& folder) {
    return folder.empty() ? std::string() : folder + "/instance.sock";
}

Vx_InstanceLock::~Vx_InstanceLock() { Release(); }

Vx_InstanceLock::State Vx_InstanceLock::Acquire(const std::string& folder) {
    Release();
    if (folder.empty()) return State::kUnavailable;
    const std::string path = folder + "/instance.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return State::kUnavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? State::kHeldByAnother : State::kUnavailable;
    }
    m_fd = fd;
    return State::kHeld;
}

void Vx_InstanceLock::Release() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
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
        bool alive =
            probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (probe >= 0) ::close(probe);
        if (alive) return false;
        ::unlink(socketPath.c_str());
    }

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    mode_t oldMask = ::umask(0177);
    int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::umask(oldMask);
    if (bound != 0 || ::listen(fd, static_cast<int>(kMaxClients)) != 0 ||
        ::pipe2(m_wakeFds, O_CLOEXEC) != 0) {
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
    if (::write(m_wakeFds[1], &wake, 1) < 0) { /* the thread also ends on close */
    }
    if (m_thread.joinable()) m_thread.join();
    ::close(m_listenFd);
    ::close(m_wakeFds[0]);
    ::close(m_wakeFds[1]);
    m_listenFd = -1;
    m_wakeFds[0] = m_wakeFds[1] = -1;
    ::unlink(m_path.c_str());
}

namespace {

// A connection being read: its message so far and the time by which all of
// it must have arrived.
struct PendingClient {
    int fd = -1;
    std::chrono::steady_clock::time_point deadline;
    std::vector<char> bytes;  // the 4-byte length, then the text
};

enum class ReadState { kMore, kDone, kFailed };

// Reads what has arrived without waiting. kDone once the whole message is in.
ReadState ReadAvailable(PendingClient& client) {
    while (true) {
        size_t want = 4;
        if (client.bytes.size() >= 4) {
            const unsigned char* header = reinterpret_cast<const unsigned char*>(client.bytes.data());
            uint32_t length = header[0] | (header[1] << 8) | (header[2] << 16) | (uint32_t(header[3]) << 24);
            if (length > kMaxHandOffBytes) return ReadState::kFailed;
            want = 4 + static_cast<size_t>(length);
            if (client.bytes.size() == want) return ReadState::kDone;
        }
        const size_t have = client.bytes.size();
        client.bytes.resize(want);
        ssize_t got = ::recv(client.fd, client.bytes.data() + have, want - have, MSG_DONTWAIT);
        if (got < 0) {
            client.bytes.resize(have);
            if (errno == EINTR) continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? ReadState::kMore : ReadState::kFailed;
        }
        client.bytes.resize(have + static_cast<size_t>(got));
        if (got == 0) return ReadState::kFailed;
    }
}

// A sender waits for the acknowledgement with its end open; one that closed
// it gave up and sends again, or starts on its own: its message is not used.
bool SenderGaveUp(int fd) {
    char next = 0;
    return ::recv(fd, &next, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

}  // namespace

void Vx_InstanceServer::Run() {
    // Clients are served side by side, each with a deadline for its whole
    // message: one that is slow to send cannot keep the others waiting or
    // hold the listener. At most kMaxClients are read at once; the rest wait
    // in the listen queue.
    std::vector<PendingClient> clients;
    auto drop = [&clients](size_t index) {
        ::close(clients[index].fd);
        clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(index));
    };
    while (true) {
        std::vector<pollfd> fds;
        fds.push_back({m_wakeFds[0], POLLIN, 0});
        const bool accepting = clients.size() < kMaxClients;
        fds.push_back({accepting ? m_listenFd : -1, POLLIN, 0});
        for (const PendingClient& client : clients) fds.push_back({client.fd, POLLIN, 0});

        int timeout = -1;
        const auto now = std::chrono::steady_clock::now();
        for (const PendingClient& client : clients) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(client.deadline - now).count();
            int wait = static_cast<int>(std::max<long long>(0, left) + 1);
            if (timeout < 0 || wait < timeout) timeout = wait;
        }
        int ready = ::poll(fds.data(), fds.size(), timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (fds[0].revents & POLLIN)) break;

        for (size_t i = clients.size(); i-- > 0;) {
            if (!(fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ReadState state = ReadAvailable(clients[i]);
            if (state == ReadState::kMore) continue;
            if (state == ReadState::kDone && !SenderGaveUp(clients[i].fd))
                Deliver(clients[i].fd, clients[i].bytes);
            drop(i);
        }
        const auto later = std::chrono::steady_clock::now();
        for (size_t i = clients.size(); i-- > 0;)
            if (later >= clients[i].deadline) drop(i);

        if (accepting && (fds[1].revents & POLLIN)) {
            int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0) continue;
            if (!PeerIsUs(client)) {
                ::close(client);
                continue;
            }
            PendingClient pending;
            pending.fd = client;
            pending.deadline = later + std::chrono::milliseconds(kMessageDeadlineMs);
            clients.push_back(std::move(pending));
        }
    }
    for (const PendingClient& client : clients) ::close(client.fd);
}

void Vx_InstanceServer::Deliver(int client, const std::vector<char>& message) {
    const size_t length = message.size() - 4;
    const char* data = message.data() + 4;
    wxString text = wxString::FromUTF8(data, length);
    if (text.empty() && length) text = wxString(data, wxConvFile, length);
    if (m_receive) m_receive(text);
    // A fresh socket has room for one byte: this does not wait.
    if (::send(client, &kAck, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0) { /* the sender retries or gives up */
    }
}

bool SendToRunningInstance(const std::string& socketPath, const wxString& text, int timeoutMs) {
    sockaddr_un address;
    if (!FillAddress(socketPath, address)) return false;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (utf8.length() > kMaxHandOffBytes) return false;
    uint32_t length = static_cast<uint32_t>(utf8.length());
    unsigned char header[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                               static_cast<unsigned char>(length >> 16),
                               static_cast<unsigned char>(length >> 24)};

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            SetTimeouts(fd);
            const bool sent = PeerIsUs(fd) && WriteExactly(fd, header, sizeof header) &&
                              WriteExactly(fd, utf8.data(), length);
            if (sent) {
                // The whole message is with the running instance: a busy one
                // answers late, and sending again would open the files twice.
                // Its answer is awaited to the end of the time given; only a
                // connection it closed unanswered is tried again.
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                SetTimeout(fd, SO_RCVTIMEO, std::max<long>(kIoTimeoutMs, static_cast<long>(left.count())));
                unsigned char ack = 0;
                errno = 0;
                const bool answered = ReadExactly(fd, &ack, 1);
                const bool timedOut = !answered && (errno == EAGAIN || errno == EWOULDBLOCK);
                ::close(fd);
                if (answered && ack == kAck) return true;
                if (timedOut) return false;
            } else {
                ::close(fd);
            }
        } else {
            ::close(fd);
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
