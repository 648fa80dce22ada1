// What the benchmarks that start the real program share: a steady clock, a
// process's CPU time from /proc, waiting until it has gone idle, the median
// of runs, a text file to type into and this program's own path.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vxbench {

inline double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// User plus system CPU seconds of a process (all its threads) so far.
inline double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Waits until the process has used no CPU for quietSeconds (at most limit
// seconds); returns the time of its last activity.
inline double WaitIdle(pid_t pid, double quietSeconds, double limit) {
    double cpu = CpuSeconds(pid);
    double lastChange = SteadySeconds();
    const double start = lastChange;
    while (SteadySeconds() - lastChange < quietSeconds && SteadySeconds() - start < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double now = CpuSeconds(pid);
        if (now != cpu) {
            cpu = now;
            lastChange = SteadySeconds();
        }
    }
    return lastChange;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Writes a file of about size bytes: lines of 20 to 79 letters and blanks,
// the same every time.
inline void WriteWordLines(const std::string& file, size_t size) {
    std::ofstream out(file, std::ios::binary);
    std::string line;
    uint32_t seed = 7;
    size_t written = 0;
    while (written < size) {
        line.clear();
        const int letters = 20 + static_cast<int>(seed % 60);
        for (int i = 0; i < letters; ++i) {
            seed = seed * 1103515245u + 12345u;
            line += (seed >> 16) % 6 == 0 ? ' ' : static_cast<char>('a' + (seed >> 16) % 26);
        }
        line += '\n';
        out << line;
        written += line.size();
    }
}

// The path of the running program, or empty.
inline std::string SelfPath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    path[length] = 0;
    return path;
}

}  // namespace vxbench
