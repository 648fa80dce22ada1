// What the journals of unsaved changes cost while typing: the real program
// with journals against itself without them (the setting
// /Application/RecoveryJournals), on a large file.
//
// Each program opens a file of plain text lines, Ctrl+End goes to its end
// and one character is typed: with journals this begins the document's
// journal, a copy of the whole text written by the writer thread (the
// "first key" figures: CPU and time until the process is idle again). Then
// 200 characters are typed through the X server (xdotool). The figures are
// the process CPU from the first of those keys until 4.5 s after the last
// (the journal's writes come a second after a change, its syncs every three
// seconds), and the time from the last key until the process is idle (no
// CPU used for 300 ms).
//
// Run: scripts/bench.sh bench_recovery [megabytes [runs]]   (default 100 MB, 3 runs)
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/config.h"
#include "process_figures.h"

namespace {

double Now() { return vxbench::SteadySeconds(); }
using vxbench::CpuSeconds;
double WaitIdle(pid_t pid, double quietSeconds = 0.3, double limit = 120) {
    return vxbench::WaitIdle(pid, quietSeconds, limit);
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// The process's main window, through xdotool; empty while there is none.
std::string MainWindow(pid_t pid) {
    FILE* pipe =
        popen(("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null").c_str(), "r");
    if (!pipe) return {};
    char line[128];
    std::string id;
    if (fgets(line, sizeof line, pipe)) id = line;
    pclose(pipe);
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    return id;
}

pid_t Start(const std::string& vexmir, const std::string& file, const std::string& home) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        setenv("VEXMIR_SETTINGS", (home + "/Vexmir.xml").c_str(), 1);
        execl(vexmir.c_str(), vexmir.c_str(), file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

using vxbench::Median;
using vxbench::SelfPath;

struct Figures {
    double firstKeyCpu = 0, firstKeyTime = 0;
    double typingCpu = 0, typingTail = 0;
};

bool Measure(const std::string& vexmir, const std::string& file, const std::string& home, Figures& figures) {
    const pid_t pid = Start(vexmir, file, home);
    std::string window;
    const double started = Now();
    while ((window = MainWindow(pid)).empty() && Now() - started < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bool ok = !window.empty();
    if (ok) {
        WaitIdle(pid, 1.0);
        ok = Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers ctrl+End");
        WaitIdle(pid, 0.5);
        double cpu = CpuSeconds(pid);
        double from = Now();
        ok = ok && Shell("xdotool type 'x'");
        figures.firstKeyTime = WaitIdle(pid, 0.5) - from;
        // The first write comes a second after the change.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        figures.firstKeyTime = std::max(figures.firstKeyTime, WaitIdle(pid, 0.5) - from);
        figures.firstKeyCpu = CpuSeconds(pid) - cpu;
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        WaitIdle(pid, 0.5);

        std::string text;
        for (int i = 0; i < 200; ++i) text += i % 7 == 6 ? ' ' : static_cast<char>('a' + i % 26);
        cpu = CpuSeconds(pid);
        ok = ok && Shell("xdotool type --delay 8 '" + text + "'");
        const double lastKey = Now();
        figures.typingTail = std::max(0.0, WaitIdle(pid) - lastKey);
        while (Now() - lastKey < 4.5) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        figures.typingCpu = CpuSeconds(pid) - cpu;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const int megabytes = std::max(1, argc > 1 ? std::atoi(argv[1]) : 100);
    const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 3);
    const std::string self = SelfPath();
    const std::string vexmir = self.substr(0, self.rfind('/')) + "/../vexmir";
    char rootTemplate[] = "/tmp/vx_bench_recovery_XXXXXX";
    const std::string root = mkdtemp(rootTemplate);

    const std::string file = root + "/text.txt";
    vxbench::WriteWordLines(file, static_cast<size_t>(megabytes) * 1024 * 1024);

    std::vector<Figures> without, with;
    int homes = 0;
    for (int run = 0; run < runs; ++run) {
        for (int journals = 0; journals < 2; ++journals) {
            const std::string home = root + "/home" + std::to_string(homes++);
            mkdir(home.c_str(), 0700);
            Vx_Config config("Vexmir");
            config.SetPath("/Application").WriteBool("RecoveryJournals", journals == 1);
            if (!config.SaveAs(wxString::FromUTF8(home + "/Vexmir.xml"))) {
                std::fprintf(stderr, "cannot write the settings\n");
                return 1;
            }
            Figures figures;
            if (!Measure(vexmir, file, home, figures)) {
                std::fprintf(stderr, "the program did not come up or xdotool failed\n");
                return 1;
            }
            (journals ? with : without).push_back(figures);
        }
    }
    const auto median = [](const std::vector<Figures>& all, double Figures::*field) {
        std::vector<double> values;
        for (const Figures& figures : all) values.push_back(figures.*field);
        return Median(values);
    };
    std::printf("first key at the end of %d MB (begins the journal), median of %d:\n", megabytes, runs);
    std::printf("  without journals  CPU %6.3f s  until idle %6.3f s\n",
                median(without, &Figures::firstKeyCpu), median(without, &Figures::firstKeyTime));
    std::printf("  with journals     CPU %6.3f s  until idle %6.3f s\n", median(with, &Figures::firstKeyCpu),
                median(with, &Figures::firstKeyTime));
    const double cpuOff = median(without, &Figures::typingCpu), cpuOn = median(with, &Figures::typingCpu);
    const double tailOff = median(without, &Figures::typingTail), tailOn = median(with, &Figures::typingTail);
    std::printf("typing 200 characters at the end of %d MB, median of %d:\n", megabytes, runs);
    std::printf("  without journals  CPU %6.3f s  busy after last key %6.3f s\n", cpuOff, tailOff);
    std::printf("  with journals     CPU %6.3f s  busy after last key %6.3f s\n", cpuOn, tailOn);
    std::printf("  CPU ratio %.2fx, busy after last key ratio %.2fx (target <= 1.1x each)\n",
                cpuOn / std::max(1e-3, cpuOff), tailOn / std::max(1e-3, tailOff));
    std::system(("rm -rf '" + root + "'").c_str());
    return 0;
}
