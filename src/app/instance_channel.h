// The hand-off between a second start of the program and the running one: a
// Unix domain socket in a folder only the user can enter. The running
// instance listens on a thread of its own and hands each message to the GUI
// thread; a second start sends its text and waits for the acknowledgement.
#pragma once

#include <wx/string.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Largest message accepted, in bytes of UTF-8 text.
constexpr size_t kMaxHandOffBytes = 1 << 20;

// The folder of the socket: $XDG_RUNTIME_DIR/vexmir, else a 0700 folder in the
// user's cache folder. Created when missing; empty when it exists but is not
// safe (not ours, not 0700, a link).
std::string HandOffFolder();
// The socket path for this user, in folder (from HandOffFolder; empty when
// the folder is).
std::string HandOffSocketPath(const std::string& folder = HandOffFolder());

// Held by the first instance for as long as it runs: an exclusive lock on a
// file beside the socket. The kernel drops it when the process ends, however
// it ends, and nothing is written: no stale lock, no disk flush at start.
class Vx_InstanceLock {
public:
    enum class State { kHeld, kHeldByAnother, kUnavailable };

    Vx_InstanceLock() = default;
    ~Vx_InstanceLock();
    Vx_InstanceLock(const Vx_InstanceLock&) = delete;
    Vx_InstanceLock& operator=(const Vx_InstanceLock&) = delete;

    // Takes the lock in folder (from HandOffFolder; empty: unavailable).
    State Acquire(const std::string& folder);
    void Release();

private:
    int m_fd = -1;
};

class Vx_InstanceServer {
public:
    // receive runs on the listening thread with the received text; it must
    // pass the work on to the GUI thread itself.
    explicit Vx_InstanceServer(std::function<void(const wxString&)> receive);
    ~Vx_InstanceServer();

    // Binds the socket (replacing a stale one) and starts listening.
    bool Start(const std::string& socketPath);
    void Stop();
    bool IsListening() const { return m_listenFd >= 0; }

private:
    void Run();
    // Hands a complete message on and acknowledges it.
    void Deliver(int client, const std::vector<char>& message);

    std::function<void(const wxString&)> m_receive;
    std::string m_path;
    std::thread m_thread;
    int m_listenFd = -1;
    int m_wakeFds[2] = {-1, -1};
};

// Sends text to the running instance, retrying about every 50 ms until
// timeoutMs has passed. True when the running instance acknowledged it.
bool SendToRunningInstance(const std::string& socketPath, const wxString& text, int timeoutMs);
