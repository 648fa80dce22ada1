// Opening and quitting with many documents, measured on the real program:
// for 100, 300, 1,000, 2,000 and 3,000 small files in one folder, the time
// from starting the program with the files on its command line until its
// window is shown, the time until every file is open (the window's title
// names the last file of the command line, which is the current document
// once all are open), the peak memory of the process (VmHWM) at that point,
// and the time from SIGTERM (the desktop's request to close) until the
// process has exited. The baseline, measured in the same run, is the same
// program started and quit with no file; each figure is printed less that
// baseline, per file, and the ratios 1,000 vs 100 (per file) and 3,000 vs
// 1,000 (total) show whether the costs grow linearly.
// Usage: bench_many_documents [binary [runs]] (default: the vexmir next to
// this program's build folder, or $VX_TEST_BINARY; 1 run).
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string Binary(int argc, char** argv) {
    if (argc > 1) return argv[1];
    if (const char* path = getenv("VX_TEST_BINARY")) return path;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    return (self.parent_path().parent_path() / "vexmir").string();
}

bool HasVisibleWindow(pid_t pid) {
    const std::string command = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return false;
    char line[128];
    bool found = false;
    while (fgets(line, sizeof line, pipe))
        if (line[0] >= '0' && line[0] <= '9') found = true;
    ::pclose(pipe);
    return found;
}

// The titles of the process's visible windows, one a line.
std::string WindowTitles(pid_t pid) {
    const std::string command = "for w in $(xdotool search --onlyvisible --pid " + std::to_string(pid) +
                                " 2>/dev/null); do xdotool getwindowname $w 2>/dev/null; done";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::string();
    std::string titles;
    char line[4096];
    while (fgets(line, sizeof line, pipe)) titles += line;
    ::pclose(pipe);
    return titles;
}

// The peak resident memory of the process in KiB, or -1.
long PeakMemoryKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

struct Times {
    double shown = -1;  // the window is visible
    double open = -1;   // every file is open
    double quit = -1;
    long peakKiB = -1;
};

// One start with the files and one quit; a fresh home and settings file each
// time, so that no set of open files from an earlier run is reopened.
Times RunOnce(const std::string& binary, const std::string& root, const std::vector<std::string>& files) {
    const std::string home = root + "/home";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home + "/runtime");
    ::chmod((home + "/runtime").c_str(), 0700);
    const std::string settings = home + "/settings.xml";
    Times times;
    const double start = Now();
    const pid_t pid = ::fork();
    if (pid < 0) return times;
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        setenv("VEXMIR_SETTINGS", settings.c_str(), 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        std::vector<char*> args;
        args.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& file : files) args.push_back(const_cast<char*>(file.c_str()));
        args.push_back(nullptr);
        ::execv(binary.c_str(), args.data());
        _exit(127);
    }
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return times;
        if (HasVisibleWindow(pid)) break;
        if (Now() - start > 120) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return times;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    times.shown = Now() - start;
    // All files are open once the title names the last one.
    const std::string last =
        files.empty() ? std::string() : std::filesystem::path(files.back()).filename().string();
    while (!last.empty() && WindowTitles(pid).find(last) == std::string::npos) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return times;
        if (Now() - start > 120) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return times;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    times.open = Now() - start;
    // Let the first paints and idle work pass, as a user would before quitting.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    times.peakKiB = PeakMemoryKiB(pid);
    const double quit = Now();
    ::kill(pid, SIGTERM);
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (Now() - quit > 120) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return times;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    times.quit = Now() - quit;
    return times;
}

Times Best(const std::string& binary, const std::string& root, const std::vector<std::string>& files,
           int runs) {
    Times best{1e9, 1e9, 1e9, 0};
    for (int i = 0; i < runs; ++i) {
        // A start may fail for reasons of the display (another program's
        // virtual display taken at the same moment): try again, twice.
        Times t = RunOnce(binary, root, files);
        for (int retry = 0; retry < 2 && (t.open < 0 || t.quit < 0); ++retry)
            t = RunOnce(binary, root, files);
        if (t.open < 0 || t.quit < 0) return Times{};
        best.shown = std::min(best.shown, t.shown);
        best.open = std::min(best.open, t.open);
        best.peakKiB = std::max(best.peakKiB, t.peakKiB);
        best.quit = std::min(best.quit, t.quit);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string binary = Binary(argc, argv);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 1;
    if (::access(binary.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "no program to run at %s\n", binary.c_str());
        return 1;
    }
    char pattern[] = "/tmp/bench_many_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) return 1;
    const std::string root = made;
    std::vector<std::string> all;
    std::filesystem::create_directories(root + "/files");
    for (int i = 0; i < 3000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/files/file%04d.txt", i);
        std::ofstream(root + name) << "A small file, number " << i << ".\nSecond line.\n";
        all.push_back(root + name);
    }

    std::printf("program: %s (best of %d)\n", binary.c_str(), runs);
    const Times base = Best(binary, root, {}, runs);
    if (base.open < 0) {
        std::fprintf(stderr, "the program did not start or quit\n");
        return 1;
    }
    std::printf("baseline, no file: window %.3f s, quit %.3f s, peak memory %.1f MiB\n\n", base.shown,
                base.quit, base.peakKiB / 1024.0);
    std::printf("%6s  %8s %8s %9s %9s %9s  %8s %9s  %9s %9s\n", "files", "window s", "-base s", "all open s",
                "-base s", "ms/file", "quit s", "ms/file", "peak MiB", "KiB/file");
    constexpr int kCounts = 5;
    const int counts[kCounts] = {100, 300, 1000, 2000, 3000};
    double perOpen[kCounts] = {};
    double perQuit[kCounts] = {};
    Times measured[kCounts];
    for (int c = 0; c < kCounts; ++c) {
        const int n = counts[c];
        const std::vector<std::string> files(all.begin(), all.begin() + n);
        const Times t = Best(binary, root, files, runs);
        measured[c] = t;
        if (t.open < 0) {
            std::printf("%6d  the program did not open or quit within 120 s\n", n);
            continue;
        }
        const double shown = std::max(0.0, t.shown - base.shown);
        const double open = std::max(0.0, t.open - base.shown);
        const double quit = std::max(0.0, t.quit - base.quit);
        perOpen[c] = open * 1000 / n;
        perQuit[c] = quit * 1000 / n;
        const double perFileKiB = double(t.peakKiB - base.peakKiB) / n;
        std::printf("%6d  %8.3f %8.3f %9.3f %9.3f %9.2f  %8.3f %9.2f  %9.1f %9.1f\n", n, t.shown, shown,
                    t.open, open, perOpen[c], t.quit, perQuit[c], t.peakKiB / 1024.0, perFileKiB);
    }
    std::printf("\ntargets:\n");
    std::printf("  open 300 files <= 2.0 s (1.2 x a reference editor's 1.71 s): %.3f s\n", measured[1].open);
    std::printf("  window shown with 3,000 files as soon as with none (no more than 0.5 s later): %.3f s\n",
                measured[4].shown - base.shown);
    std::printf("  quit with 300 files < 0.5 s: %.3f s\n", measured[1].quit);
    std::printf("  quit with 1,000 files < 1.5 s: %.3f s\n", measured[2].quit);
    if (perOpen[0] > 0 && perQuit[0] > 0)
        std::printf("  linear (per-file cost 1,000 vs 100 near 1): open %.2f, quit %.2f\n",
                    perOpen[2] / perOpen[0], perQuit[2] / perQuit[0]);
    if (measured[2].open > 0 && measured[4].open > 0)
        std::printf("  linear (all open, 3,000 vs 1,000 files <= 3.3 x): %.2f x\n",
                    (measured[4].open - base.shown) / (measured[2].open - base.shown));
    if (measured[4].peakKiB > 0)
        std::printf("  memory per small document <= 100 KiB above its text: %.1f KiB\n",
                    double(measured[4].peakKiB - base.peakKiB) / counts[4]);
    std::filesystem::remove_all(root);
    return 0;
}
