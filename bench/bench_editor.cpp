// Loading and saving 100 MB through the editor control against the bare
// component: LoadFile and SaveFile of a Vx_Edit in UTF-8, windows-1251 and
// UTF-16LE, beside reading the same bytes into a bare wxStyledTextCtrl in one
// AddTextRaw (modification events off) and writing them back with GetTextRaw
// and one fwrite. Every case runs in a child process of its own, so that
// peak memory (VmHWM) of one case does not hide another's; the editor's
// process brings the toolkit up as the program does.
//
// Run: scripts/bench.sh bench_editor [megabytes [runs]]   (default 100 MB, 3 runs)
#include <sys/wait.h>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/toolkit_environment.h"
#include "bench_util.h"
#include "editor/edit.h"

namespace {

// Peak resident memory of this process in MB.
double PeakMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Starts a new peak measurement (Linux: "5" resets VmHWM to the current RSS).
void ResetPeak() {
    FILE* file = fopen("/proc/self/clear_refs", "w");
    if (file) {
        fputs("5", file);
        fclose(file);
    }
}

// --- test data: lines of Latin and Cyrillic words, as windows-1251 bytes ----

std::string MakeCp1251(size_t bytes) {
    std::string out;
    out.reserve(bytes + 128);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    while (out.size() < bytes) {
        const int words = 6 + next() % 8;
        for (int w = 0; w < words; ++w) {
            const bool cyrillic = next() % 2;
            const int letters = 2 + next() % 8;
            for (int k = 0; k < letters; ++k)
                out +=
                    cyrillic ? static_cast<char>(0xC0 + next() % 64) : static_cast<char>('a' + next() % 26);
            out += w + 1 < words ? ' ' : '\n';
        }
    }
    out.resize(bytes);
    out.back() = '\n';
    return out;
}

char32_t Cp1251Char(unsigned char byte) { return byte >= 0xC0 ? 0x410 + (byte - 0xC0) : byte; }

// The same text as UTF-8 or UTF-16LE, cut to about `bytes`.
std::string Transcode(const std::string& cp1251, bool utf16, size_t bytes) {
    std::string out;
    out.reserve(bytes + 8);
    for (unsigned char byte : cp1251) {
        const char32_t c = Cp1251Char(byte);
        if (utf16) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        if (out.size() >= bytes && byte == '\n') break;
    }
    return out;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

bool SameFiles(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> ba(1 << 20), bb(1 << 20);
    while (fa && fb) {
        fa.read(ba.data(), ba.size());
        fb.read(bb.data(), bb.size());
        if (fa.gcount() != fb.gcount() || memcmp(ba.data(), bb.data(), fa.gcount()) != 0) return false;
    }
    return fa.eof() && fb.eof();
}

// --- one case, in the child ------------------------------------------------

// Prints "loadSeconds loadPeakMB saveSeconds savePeakMB sameBytes startMB componentMB".
int RunCase(const std::string& kind, const std::string& input, const std::string& encoding,
            const std::string& output) {
    const double startMB = PeakMB();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    double loadSeconds = 0, saveSeconds = 0, loadPeak = 0, savePeak = 0, textMB = 0;
    if (kind == "baseline") {
        wxStyledTextCtrl* stc = new wxStyledTextCtrl(frame);
        frame->Show();
        wxYield();
        stc->SetUndoCollection(false);
        ResetPeak();
        double t0 = vxbench::Now();
        {
            FILE* file = fopen(input.c_str(), "rb");
            if (!file) return 2;
            fseeko(file, 0, SEEK_END);
            const off_t size = ftello(file);
            fseeko(file, 0, SEEK_SET);
            std::string bytes(static_cast<size_t>(size), '\0');
            if (fread(&bytes[0], 1, bytes.size(), file) != bytes.size()) return 2;
            fclose(file);
            stc->SetModEventMask(0);
            stc->AddTextRaw(bytes.data(), static_cast<int>(bytes.size()));
        }
        loadSeconds = vxbench::Now() - t0;
        loadPeak = PeakMB();
        ResetPeak();
        t0 = vxbench::Now();
        {
            const wxCharBuffer raw = stc->GetTextRaw();
            FILE* file = fopen(output.c_str(), "wb");
            if (!file || fwrite(raw.data(), 1, raw.length(), file) != raw.length()) return 2;
            fclose(file);
        }
        saveSeconds = vxbench::Now() - t0;
        savePeak = PeakMB();
    } else {
        Vx_Edit* edit = new Vx_Edit(frame);
        frame->Show();
        wxYield();
        ResetPeak();
        double t0 = vxbench::Now();
        if (!edit->LoadFile(input, encoding)) return 3;
        loadSeconds = vxbench::Now() - t0;
        // The component's own share: a style byte for each byte of text and
        // the start of each line (4 bytes).
        textMB = (2.0 * edit->GetLength() + 4.0 * edit->GetLineCount()) / (1024.0 * 1024.0);
        loadPeak = PeakMB();
        ResetPeak();
        t0 = vxbench::Now();
        if (edit->SaveFile(output, false) != SaveTextResult::kOk) return 4;
        saveSeconds = vxbench::Now() - t0;
        savePeak = PeakMB();
    }
    const bool same = SameFiles(input, output);
    printf("%.3f %.1f %.3f %.1f %d %.1f %.1f\n", loadSeconds, loadPeak, saveSeconds, savePeak, same ? 1 : 0,
           startMB, textMB);
    fflush(stdout);
    return 0;
}

struct Result {
    double load = 0, loadPeak = 0, save = 0, savePeak = 0, start = 0, textMB = 0;
    int same = 0;
    bool ok = false;
};

Result RunChild(const char* self, const std::string& kind, const std::string& input,
                const std::string& encoding, const std::string& output) {
    Result result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl(self, self, "--case", kind.c_str(), input.c_str(), encoding.c_str(), output.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string text;
    char chunk[256];
    ssize_t got;
    while ((got = read(pipeFds[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The figures are the last line the child printed.
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t lineStart = text.find_last_of('\n');
    std::istringstream in(lineStart == std::string::npos ? text : text.substr(lineStart + 1));
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                static_cast<bool>(in >> result.load >> result.loadPeak >> result.save >> result.savePeak >>
                                  result.same >> result.start >> result.textMB);
    if (!result.ok)
        fprintf(stderr, "case %s %s failed (status %d): %s\n", kind.c_str(), encoding.c_str(), status,
                text.c_str());
    return result;
}

// Runs a case several times, alternating nothing else, and keeps the median
// of each figure (times drift on a shared machine).
template <class Run>
Result Median(int runs, Run run) {
    std::vector<Result> results;
    for (int k = 0; k < runs; ++k) {
        Result r = run();
        if (!r.ok) return r;
        results.push_back(r);
    }
    auto median = [&results](double Result::*field) {
        std::vector<double> values;
        for (const Result& r : results) values.push_back(r.*field);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    Result out = results.front();
    out.load = median(&Result::load);
    out.save = median(&Result::save);
    out.loadPeak = median(&Result::loadPeak);
    out.savePeak = median(&Result::savePeak);
    out.start = median(&Result::start);
    out.textMB = median(&Result::textMB);
    for (const Result& r : results) out.same = out.same && r.same;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--case") {
        // The editor's process starts the toolkit as the program does.
        if (std::string(argv[2]) == "edit") PrepareToolkitEnvironment();
        const int code =
            vxbench::RunInEventLoop(argv, [&] { return RunCase(argv[2], argv[3], argv[4], argv[5]); });
        if (code < 0) return 1;
        // Leave without tearing down a 100 MB document: the process ends anyway.
        fflush(stdout);
        _exit(code);
    }

    const size_t megabytes = argc > 1 ? static_cast<size_t>(std::atoi(argv[1])) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const size_t bytes = megabytes * 1000 * 1000;
    char folderTemplate[] = "/tmp/vx_bench_editor_XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder) return 1;
    const std::string dir = folder;

    struct Input {
        const char* label;
        const char* encoding;
        std::string path;
    };
    std::vector<Input> inputs = {{"UTF-8", "UTF-8", dir + "/utf8.txt"},
                                 {"windows-1251", "WINDOWS-1251", dir + "/cp1251.txt"},
                                 {"UTF-16LE", "UTF-16LE", dir + "/utf16le.txt"}};
    {
        const std::string cp1251 = MakeCp1251(bytes);
        if (!WriteAll(inputs[1].path, cp1251) || !WriteAll(inputs[0].path, Transcode(cp1251, false, bytes)) ||
            !WriteAll(inputs[2].path, Transcode(cp1251, true, bytes)))
            return 1;
    }

    printf("bench_editor: %zu MB files, each case in its own process, medians of %d runs\n", megabytes, runs);
    printf("%-13s %-9s %8s %9s %8s %9s %6s\n", "file", "who", "load s", "load MB", "save s", "save MB",
           "same");
    int failures = 0;
    for (const Input& input : inputs) {
        const long long fileBytes = static_cast<long long>(wxFileName::GetSize(input.path).GetValue());
        const Result base = Median(runs, [&] {
            return RunChild(argv[0], "baseline", input.path, input.encoding, dir + "/out_base");
        });
        const Result edit = Median(
            runs, [&] { return RunChild(argv[0], "edit", input.path, input.encoding, dir + "/out_edit"); });
        if (!base.ok || !edit.ok) {
            ++failures;
            continue;
        }
        for (const auto& [who, r] :
             {std::pair<const char*, const Result&>{"baseline", base}, {"Vx_Edit", edit}})
            printf("%-13s %-9s %8.2f %9.0f %8.2f %9.0f %6s\n", input.label, who, r.load, r.loadPeak, r.save,
                   r.savePeak, r.same ? "yes" : "NO");
        const double fileMB = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
        const double loadTarget = std::string(input.label) == "UTF-8" ? 1.5 : 3.0;
        const double peak = std::max(edit.loadPeak, edit.savePeak);
        // No editor on the component can go below this: it keeps the text
        // as UTF-8, a style byte for each of its bytes and the start of each
        // line, in a process that holds what the idle one holds.
        const double floorMB = edit.start + edit.textMB;
        printf(
            "%-13s ratios: load %.2fx (target %.1fx), save %.2fx (target 2x), peak %.2fx file size "
            "(%.2fx above the idle process; target 3x; target 3.5x in all; the component's floor %.2fx)\n",
            input.label, edit.load / base.load, loadTarget, edit.save / base.save, peak / fileMB,
            (peak - edit.start) / fileMB, floorMB / fileMB);
        if (!edit.same) ++failures;
    }
    std::string command = "rm -rf '" + dir + "'";
    if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", dir.c_str());
    return failures ? 1 : 0;
}
