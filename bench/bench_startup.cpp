// Start-up and typing of the real program against a bare component program.
//
// Start-up: the time from starting the process to its first top-level window
// being mapped, with no file, for the vexmir binary beside this program run
// as a bare wxFrame holding one wxStyledTextCtrl ("--bare"), each started in
// a fresh home folder the same way.
//
// Typing: both programs open a file of plain text lines, Ctrl+End goes to its
// end, and 200 characters are typed through the X server (xdotool). The
// figures are the process CPU spent from the first key until the process is
// idle again, and the time from the last key until it is idle (no CPU used
// for 300 ms).
//
// Run: scripts/bench.sh bench_startup [megabytes [runs]]   (default 100 MB, 5 runs)
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/stc/stc.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_figures.h"

namespace {

// --- the bare program --------------------------------------------------------

class BareApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare", wxDefaultPosition, wxSize(900, 700));
        auto* editor = new wxStyledTextCtrl(frame, wxID_ANY);
        if (argc > 2) {
            std::ifstream in(argv[2].ToStdString(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            const std::string text = bytes.str();
            editor->SetCodePage(wxSTC_CP_UTF8);
            editor->AddTextRaw(text.data(), static_cast<int>(text.size()));
            editor->EmptyUndoBuffer();
            editor->SetSavePoint();
            editor->GotoPos(0);
        }
        frame->Show();
        editor->SetFocus();
        return true;
    }
};

// --- measuring ---------------------------------------------------------------

double Now() { return vxbench::SteadySeconds(); }
using vxbench::CpuSeconds;
double WaitIdle(pid_t pid, double quietSeconds = 0.3, double limit = 60) {
    return vxbench::WaitIdle(pid, quietSeconds, limit);
}

struct Child {
    pid_t pid = -1;
    Window window = 0;
    double mappedAfter = 0;  // seconds from the start to the first mapped window
};

// Starts a program and waits for its first mapped top-level window.
Child Start(Display* display, const std::vector<std::string>& args, const std::string& home) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    Child child;
    const double start = Now();
    child.pid = fork();
    if (child.pid == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        // A settings file of its own: without one the program would use the
        // one beside it, and each run's session would come back in the next.
        setenv("VEXMIR_SETTINGS", (home + "/Vexmir.xml").c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect) {
            child.window = event.xmap.window;
            break;
        }
    }
    child.mappedAfter = Now() - start;
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    return child;
}

void Stop(Child& child) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
}

std::string MakeHome(const std::string& root, int n) {
    const std::string home = root + "/home" + std::to_string(n);
    mkdir(home.c_str(), 0700);
    mkdir((home + "/.config").c_str(), 0700);
    return home;
}

struct Typing {
    double cpu = 0;   // CPU seconds from the first key until idle
    double tail = 0;  // seconds from the last key until idle
};

Typing TypeInto(Display* display, const Child& child) {
    XSetInputFocus(display, child.window, RevertToParent, CurrentTime);
    XSync(display, False);
    WaitIdle(child.pid, 0.5);
    std::string keys = "xdotool key --clearmodifiers ctrl+End";
    if (std::system(keys.c_str()) != 0) std::fprintf(stderr, "xdotool failed\n");
    WaitIdle(child.pid, 0.5);
    std::string text;
    for (int i = 0; i < 200; ++i) text += i % 7 == 6 ? ' ' : static_cast<char>('a' + i % 26);
    Typing result;
    const double cpu = CpuSeconds(child.pid);
    const std::string command = "xdotool type --delay 8 '" + text + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xdotool failed\n");
    const double lastKey = Now();
    const double idle = WaitIdle(child.pid);
    result.tail = std::max(0.0, idle - lastKey);
    result.cpu = CpuSeconds(child.pid) - cpu;
    return result;
}

using vxbench::Median;
using vxbench::SelfPath;

int RunBench(int megabytes, int runs) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const std::string self = SelfPath();
    const std::string vexmir = self.substr(0, self.rfind('/')) + "/../vexmir";
    char rootTemplate[] = "/tmp/vx_bench_startup_XXXXXX";
    const std::string root = mkdtemp(rootTemplate);
    int homes = 0;

    // Start-up, alternating the programs so that both see the same caches.
    std::vector<double> bare, vexmirStart;
    for (int run = 0; run < runs + 1; ++run) {
        for (int which = 0; which < 2; ++which) {
            const std::string home = MakeHome(root, homes++);
            Child child =
                which == 0 ? Start(display, {self, "--bare"}, home) : Start(display, {vexmir}, home);
            if (run > 0) (which == 0 ? bare : vexmirStart).push_back(child.mappedAfter);  // run 0 warms up
            Stop(child);
        }
    }
    const double bareStart = Median(bare);
    const double ourStart = Median(vexmirStart);
    std::printf("start-up to a mapped window, median of %d:\n", runs);
    std::printf("  bare wxStyledTextCtrl  %7.3f s\n", bareStart);
    std::printf("  vexmir                 %7.3f s  ratio %.2fx  (target <= 1.25x)\n", ourStart,
                ourStart / bareStart);

    // Typing at the end of a large file.
    const std::string file = root + "/text.txt";
    vxbench::WriteWordLines(file, static_cast<size_t>(megabytes) * 1024 * 1024);
    std::vector<double> bareCpu, bareTail, ourCpu, ourTail;
    const int typingRuns = std::max(1, runs / 2);
    for (int run = 0; run < typingRuns; ++run) {
        for (int which = 0; which < 2; ++which) {
            const std::string home = MakeHome(root, homes++);
            Child child = which == 0 ? Start(display, {self, "--bare", file}, home)
                                     : Start(display, {vexmir, file}, home);
            WaitIdle(child.pid, 1.0, 120);
            const Typing typing = TypeInto(display, child);
            (which == 0 ? bareCpu : ourCpu).push_back(typing.cpu);
            (which == 0 ? bareTail : ourTail).push_back(typing.tail);
            Stop(child);
        }
    }
    std::printf("typing 200 characters at the end of %d MB, median of %d:\n", megabytes, typingRuns);
    std::printf("  bare wxStyledTextCtrl  CPU %6.3f s (%.2f ms/key)  busy after last key %6.3f s\n",
                Median(bareCpu), Median(bareCpu) * 5, Median(bareTail));
    std::printf("  vexmir                 CPU %6.3f s (%.2f ms/key)  busy after last key %6.3f s\n",
                Median(ourCpu), Median(ourCpu) * 5, Median(ourTail));
    std::printf(
        "  CPU ratio %.2fx (target <= 2x); busy after last key ratio %.2fx (target: no longer than bare)\n",
        Median(ourCpu) / std::max(1e-3, Median(bareCpu)), Median(ourTail) / std::max(1e-3, Median(bareTail)));

    std::system(("rm -rf '" + root + "'").c_str());
    XCloseDisplay(display);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) {
        wxApp::SetInstance(new BareApp);
        return wxEntry(argc, argv);
    }
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 100;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    return RunBench(megabytes > 0 ? megabytes : 100, runs > 0 ? runs : 5);
}
