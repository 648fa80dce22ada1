// Turns termination signals into a call on the GUI thread.
#include "app/terminate_signal.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <wx/app.h>

#include <thread>

namespace {

int g_pipe[2] = {-1, -1};
std::thread g_watcher;
std::function<void()> g_onTerminate;

void OnSignal(int signal) {
    // Only async-signal-safe work here: one byte into the pipe.
    int saved = errno;
    unsigned char byte = static_cast<unsigned char>(signal);
    if (::write(g_pipe[1], &byte, 1) < 0) { /* the pipe is full: a request is pending anyway */
    }
    errno = saved;
}

void Watch() {
    unsigned char byte = 0;
    while (true) {
        ssize_t got = ::read(g_pipe[0], &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || byte == 0) return;  // closed, or asked to stop
        if (wxTheApp)
            wxTheApp->CallAfter([] {
                if (g_onTerminate) g_onTerminate();
            });
    }
}

}  // namespace

void InstallTerminateHandler(std::function<void()> onTerminate) {
    if (g_pipe[0] >= 0) return;
    if (::pipe2(g_pipe, O_CLOEXEC) != 0) return;
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    g_onTerminate = std::move(onTerminate);
    g_watcher = std::thread(Watch);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

void RemoveTerminateHandler() {
    if (g_pipe[0] < 0) return;
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    unsigned char stop = 0;
    if (::write(g_pipe[1], &stop, 1) < 0) { /* the watcher also ends when the pipe closes */
    }
    if (g_watcher.joinable()) g_watcher.join();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    g_onTerminate = nullptr;
}
