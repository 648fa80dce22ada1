// Files that are one long line: how long a Vx_Edit takes to load one, to
// paint it, and to answer a keystroke (a character typed at the caret at the
// start and at the end of the line, then a forced repaint and the events
// that follow until the editor is idle). Beside it, the bare component
// (default settings, text in one AddTextRaw) and the bare component with
// the document-wide layout cache, to tell the component's own cost from
// the editor's settings. Every case runs in a child process of its own
// with a watchdog: a case that does not finish is reported as hung.
//
// Run: scripts/bench.sh bench_long_line [megabytes...] [--timeout seconds] [--only bare|bare-doc-cache|edit]
//      (default 2 5 10 20 MB, 120 s per case, every case)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "editor/edit.h"

namespace {

// Answering a keystroke within this time counts as usable.
constexpr double kTargetSeconds = 0.5;

// Minified JSON on one line, as produced by tools: short keys, numbers,
// strings, brackets and braces.
std::string MakeLongLine(size_t bytes) {
    std::string out;
    out.reserve(bytes + 64);
    uint32_t seed = 4711;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    out += '[';
    while (out.size() + 2 < bytes) {
        out += "{\"id\":" + std::to_string(next()) + ",\"name\":\"item";
        out += std::to_string(next() % 1000);
        out += "\",\"tags\":[\"a\",\"bc\"],\"v\":" + std::to_string(next() % 97) + "},";
    }
    out.resize(bytes - 1);
    out += ']';
    return out;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

// Paints what is invalid now and handles the events that follow (update-UI
// notifications, idle work) until nothing is pending.
void PaintAndSettle(wxWindow* window) {
    window->Update();
    for (int k = 0; k < 3; ++k) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
    window->Update();
}

// Types one character at the caret as the keyboard would, then paints.
double Keystroke(wxStyledTextCtrl* stc) {
    const double t0 = vxbench::Now();
    stc->AddText("x");
    PaintAndSettle(stc);
    return vxbench::Now() - t0;
}

// --- one case, in the child ------------------------------------------------

// Prints "loadSeconds firstPaintSeconds keyAtStartSeconds keyAtEndSeconds readOnly".
int RunCase(const std::string& kind, const std::string& input) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
    wxStyledTextCtrl* stc = nullptr;
    double load = 0;
    if (kind == "edit") {
        Vx_Edit* edit = new Vx_Edit(frame);
        stc = edit;
        frame->Show();
        PaintAndSettle(frame);
        const double t0 = vxbench::Now();
        if (!edit->LoadFile(input, "UTF-8")) return 3;
        load = vxbench::Now() - t0;
    } else {
        stc = new wxStyledTextCtrl(frame);
        if (kind == "bare-doc-cache") stc->SetLayoutCache(wxSTC_CACHE_DOCUMENT);
        frame->Show();
        PaintAndSettle(frame);
        const double t0 = vxbench::Now();
        FILE* file = fopen(input.c_str(), "rb");
        if (!file) return 2;
        fseeko(file, 0, SEEK_END);
        std::string bytes(static_cast<size_t>(ftello(file)), '\0');
        fseeko(file, 0, SEEK_SET);
        if (fread(&bytes[0], 1, bytes.size(), file) != bytes.size()) return 2;
        fclose(file);
        stc->SetUndoCollection(false);
        stc->SetModEventMask(0);
        stc->AddTextRaw(bytes.data(), static_cast<int>(bytes.size()));
        stc->SetUndoCollection(true);
        stc->SetModEventMask(wxSTC_MODEVENTMASKALL);
        stc->GotoPos(0);
        load = vxbench::Now() - t0;
    }
    printf("# loaded in %.3f s\n", load);
    fflush(stdout);
    double t0 = vxbench::Now();
    PaintAndSettle(stc);
    const double firstPaint = vxbench::Now() - t0;
    printf("# first paint %.3f s\n", firstPaint);
    fflush(stdout);

    // A read-only editor answers a keystroke by refusing it; the figures
    // then tell the cost of that answer (the component still handles it).
    const bool readOnly = stc->GetReadOnly();
    // The median of three keystrokes.
    double keys[3];
    for (double& key : keys) key = Keystroke(stc);
    std::sort(keys, keys + 3);
    const double keyAtStart = keys[1];
    printf("# key at start %.3f s\n", keyAtStart);
    fflush(stdout);
    t0 = vxbench::Now();
    stc->DocumentEnd();
    PaintAndSettle(stc);
    const double moveToEnd = vxbench::Now() - t0;
    printf("# move to end %.3f s\n", moveToEnd);
    fflush(stdout);
    const double keyAtEnd = Keystroke(stc);
    printf("%.3f %.3f %.3f %.3f %.3f %d\n", load, firstPaint, keyAtStart, moveToEnd, keyAtEnd,
           readOnly ? 1 : 0);
    fflush(stdout);
    return 0;
}

struct Result {
    double load = 0, firstPaint = 0, keyAtStart = 0, moveToEnd = 0, keyAtEnd = 0;
    int readOnly = 0;
    bool ok = false, hung = false;
    std::string progress;  // the last "#" line of a case that did not finish
};

Result RunChild(const char* self, const std::string& kind, const std::string& input, int timeout) {
    Result result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // The watchdog: a hung component ends with SIGALRM.
        alarm(static_cast<unsigned>(timeout));
        execl(self, self, "--case", kind.c_str(), input.c_str(), static_cast<char*>(nullptr));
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
    result.hung = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("# ", 0) == 0) {
            result.progress = line.substr(2);
            continue;
        }
        std::istringstream in(line);
        if (in >> result.load >> result.firstPaint >> result.keyAtStart >> result.moveToEnd >>
            result.keyAtEnd >> result.readOnly)
            result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!result.ok && !result.hung)
        fprintf(stderr, "case %s failed (status %d): %s\n", kind.c_str(), status, text.c_str());
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--case") {
        const int code = vxbench::RunInEventLoop(argv, [&] { return RunCase(argv[2], argv[3]); });
        if (code < 0) return 1;
        fflush(stdout);
        _exit(code);
    }

    std::vector<double> sizes;
    int timeout = 120;
    std::string only;  // a single case to run
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (std::string(argv[i]) == "--timeout" && i + 1 < argc)
            timeout = std::max(1, std::atoi(argv[++i]));
        else if (std::atof(argv[i]) > 0)
            sizes.push_back(std::atof(argv[i]));
    }
    if (sizes.empty()) sizes = {2, 5, 10, 20};

    char folderTemplate[] = "/tmp/vx_bench_long_line_XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder) return 1;
    const std::string dir = folder;

    printf("bench_long_line: files of one line, each case in its own process (watchdog %d s);\n", timeout);
    printf("target: a keystroke answered within %.1f s\n", kTargetSeconds);
    printf("%5s %-15s %8s %8s %9s %9s %9s %s\n", "MB", "who", "load s", "paint s", "key@0 s", "to end s",
           "key@end s", "");
    int failures = 0;
    for (double megabytes : sizes) {
        const std::string path = dir + "/line" + std::to_string(megabytes) + ".json";
        if (!WriteAll(path, MakeLongLine(static_cast<size_t>(megabytes * 1e6)))) return 1;
        for (const char* kind : {"bare", "bare-doc-cache", "edit"}) {
            if (!only.empty() && only != kind) continue;
            const Result r = RunChild(argv[0], kind, path, timeout);
            if (r.hung) {
                printf("%5.1f %-15s HUNG after %d s (last step done: %s)\n", megabytes, kind, timeout,
                       r.progress.empty() ? "none" : r.progress.c_str());
                fflush(stdout);
                if (std::string(kind) == "edit") ++failures;
                continue;
            }
            if (!r.ok) {
                ++failures;
                continue;
            }
            const double worst = std::max(r.keyAtStart, r.keyAtEnd);
            printf("%5.1f %-15s %8.2f %8.2f %9.2f %9.2f %9.2f %s%s\n", megabytes, kind, r.load, r.firstPaint,
                   r.keyAtStart, r.moveToEnd, r.keyAtEnd, r.readOnly ? "read-only " : "",
                   worst <= kTargetSeconds ? "ok" : "SLOW");
            fflush(stdout);
        }
        remove(path.c_str());
    }
    rmdir(dir.c_str());
    return failures ? 1 : 0;
}
