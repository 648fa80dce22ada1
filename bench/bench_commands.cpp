// The editing commands and the command state on large texts and many
// documents, against baselines measured in the same run:
//
// (a) At rest: the main window with 300 documents (one of 100 MB, current,
//     all of it selected) beside the same program with one small file. For
//     each: the share of one core used while nobody touches the window
//     (the caret blinks), the cost of one idle pass (captions, title, status
//     fields, tool bars) and of bringing every menu up to date, and what
//     300 idle passes without a change repaint (target: nothing).
// (b) Each command on a 100 MB text against the component's own command on
//     the same text in a bare wxStyledTextCtrl: select all (SelectAll), line
//     ends to CR LF (ConvertEOLs), upper case of the whole text (UpperCase),
//     tabs to spaces (the component's target search and ReplaceTarget, match
//     by match), moving a line 1,000 times (MoveSelectedLinesUp) and folding
//     everything (FoldAll); then one undo must give back the text as it was.
//
// Every case runs in a child process of its own. Figures are medians of the
// runs; the target is printed next to each ratio.
// Run: scripts/bench.sh bench_commands [MB [runs]]   (default 100 MB, 3 runs)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/wx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench_util.h"
#include "config/config.h"
#include "editor/edit.h"
#include "mainframe/main_frame.h"

namespace {

constexpr int kDocuments = 300;
constexpr int kMoves = 1000;

// --- test data --------------------------------------------------------------

// C-like code with tab indentation, nested blocks and mixed case: the text
// every command works on.
std::string MakeCode(size_t bytes) {
    std::string out;
    out.reserve(bytes + 256);
    uint32_t seed = 4711;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    int function = 0;
    while (out.size() < bytes) {
        out += "int Function" + std::to_string(function++) + "(int value) {\n";
        const int blocks = 1 + next() % 4;
        for (int b = 0; b < blocks; ++b) {
            out += "\tif (value > " + std::to_string(next() % 100) + ") {\n";
            const int lines = 1 + next() % 5;
            for (int l = 0; l < lines; ++l)
                out += "\t\tvalue = Compute(value, " + std::to_string(next()) + ");\t// Step " +
                       std::to_string(l) + "\n";
            out += "\t}\n";
        }
        out += "\treturn value;\n}\n\n";
    }
    return out;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

std::string ReadAll(const std::string& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return std::string();
    std::string bytes;
    char buffer[1 << 16];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    fclose(file);
    return bytes;
}

double CpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Pump(double seconds) {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const double end = vxbench::Now() + seconds;
    do {
        wxTheApp->ProcessPendingEvents();
        while (loop && loop->Pending()) loop->Dispatch();
        wxTheApp->ProcessIdle();
        wxMilliSleep(5);
    } while (vxbench::Now() < end);
}

// Runs the toolkit's own event loop for a while, as an application at rest.
void RunLoopFor(int milliseconds) {
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    timer.StartOnce(milliseconds);
    loop.Run();
}

// Counts paints, the editors' apart from the rest.
class PaintCounter : public wxEventFilter {
public:
    PaintCounter() { wxEvtHandler::AddFilter(this); }
    ~PaintCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_PAINT) {
            if (wxDynamicCast(event.GetEventObject(), wxStyledTextCtrl))
                ++editor;
            else
                ++other;
        }
        return Event_Skip;
    }
    int editor = 0;
    int other = 0;
};

// --- (a) at rest, in the child ------------------------------------------------

// Prints "cpuPercent otherPaints editorPaints microsecondsPerIdle
// millisecondsPerMenuUpdate firstCountSeconds"; the paints are those of 300
// idle passes without a change.
int RunIdle(const std::string& kind, const std::string& dir) {
    Vx_Config config("Vexmir");
    g_config = &config;
    auto* frame = new Vx_MainFrame(nullptr, 1, "Vexmir", wxDefaultPosition, wxSize(1000, 700),
                                   wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN);
    frame->Show();
    Pump(0.5);
    wxArrayString paths;
    if (kind == "small") {
        paths.Add(dir + "/small/file0.txt");
    } else {
        for (int i = 1; i < kDocuments; ++i) paths.Add(wxString::Format("%s/small/file%d.txt", dir, i));
        paths.Add(dir + "/big.c");
    }
    frame->OpenFiles(paths);
    Pump(2.0);
    Vx_Edit* editor = frame->GetCurrentEditor();
    if (!editor || frame->GetGroupCount() != static_cast<int>(paths.size())) return 2;

    // Everything selected: the status bar counts the selection's characters
    // once, then only when the selection or the text changes.
    editor->SelectAll();
    const double countStart = vxbench::Now();
    frame->UpdateStatusBar();
    const double firstCount = vxbench::Now() - countStart;
    Pump(1.0);

    // At rest: the caret blinks, and so the toolkit runs an idle pass at
    // every blink.
    const double cpuStart = CpuSeconds();
    const double wallStart = vxbench::Now();
    RunLoopFor(10000);
    const double cpuPercent = 100.0 * (CpuSeconds() - cpuStart) / (vxbench::Now() - wallStart);

    // Idle passes without any change, the caret still: what they paint
    // (the blinking caret repaints its line and, on GTK, the windows under
    // it) and what one costs.
    editor->SetCaretPeriod(0);
    Pump(0.5);
    PaintCounter paints;
    const int passes = 300;
    for (int i = 0; i < passes; ++i) {
        wxTheApp->ProcessIdle();
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (loop && loop->Pending()) loop->Dispatch();
    }
    double start = vxbench::Now();
    for (int i = 0; i < passes; ++i) wxTheApp->ProcessIdle();
    const double perIdle = (vxbench::Now() - start) / passes * 1e6;

    const int updates = 20;
    start = vxbench::Now();
    for (int i = 0; i < updates; ++i) frame->GetMenuBar()->UpdateMenus();
    const double perMenus = (vxbench::Now() - start) / updates * 1e3;

    printf("%.3f %d %d %.1f %.2f %.3f\n", cpuPercent, paints.other, paints.editor, perIdle, perMenus,
           firstCount);
    fflush(stdout);
    return 0;
}

// --- (b) one command, in the child ---------------------------------------------

size_t TextHash(wxStyledTextCtrl* control) {
    return std::hash<std::string_view>()(
        std::string_view(control->GetCharacterPointer(), static_cast<size_t>(control->GetLength())));
}

// The component's own way of replacing every match in the selection: its
// target search, one replacement at a time.
int ComponentReplaceAll(wxStyledTextCtrl* stc, const std::string& search, const std::string& replacement) {
    const int delta = static_cast<int>(replacement.size()) - static_cast<int>(search.size());
    int count = 0;
    int rangeEnd = stc->GetSelectionEnd();
    stc->SetSearchFlags(0);
    stc->BeginUndoAction();
    stc->SetTargetRange(stc->GetSelectionStart(), rangeEnd);
    while (stc->SearchInTarget(search) >= 0) {
        stc->ReplaceTargetRaw(replacement.data(), static_cast<int>(replacement.size()));
        rangeEnd += delta;
        stc->SetTargetRange(stc->GetTargetEnd(), rangeEnd);
        ++count;
    }
    stc->EndUndoAction();
    return count;
}

// Prints "seconds restoredByOneUndo extraSeconds".
int RunCommand(const std::string& command, const std::string& who, const std::string& path) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
    const bool ours = who == "ours";
    Vx_Edit* edit = nullptr;
    wxStyledTextCtrl* stc = nullptr;
    if (ours) {
        edit = new Vx_Edit(frame);
        stc = edit;
    } else {
        stc = new wxStyledTextCtrl(frame);
    }
    frame->Show();
    Pump(0.2);
    if (ours) {
        if (!edit->LoadFile(path, "UTF-8")) return 3;
        edit->SetActive();
    } else {
        const std::string bytes = ReadAll(path);
        const int mask = stc->GetModEventMask();
        stc->SetUndoCollection(false);
        stc->SetModEventMask(0);
        stc->AddTextRaw(bytes.data(), static_cast<int>(bytes.size()));
        stc->SetModEventMask(mask);
        stc->SetUndoCollection(true);
        stc->EmptyUndoBuffer();
        stc->SetEOLMode(wxSTC_EOL_LF);
    }
    stc->SetTabWidth(4);
    if (command == "fold") {
        stc->SetLexer(wxSTC_LEX_CPP);
        stc->SetProperty("fold", "1");
        stc->SetProperty("fold.compact", "0");
    }
    Pump(0.2);

    const size_t before = TextHash(stc);
    const int middleLine = stc->GetLineCount() / 2;
    double extra = 0;
    std::function<void()> run;
    if (command == "selectall") {
        run = [&] { stc->SelectAll(); };
    } else if (command == "lineends") {
        run = ours ? std::function<void()>([&] { edit->ConvertLineEnds(LineEnding::kCrLf); }) : [&] {
            stc->ConvertEOLs(wxSTC_EOL_CRLF);
            stc->SetEOLMode(wxSTC_EOL_CRLF);
        };
    } else if (command == "upper") {
        stc->SelectAll();
        run = ours ? std::function<void()>([&] { edit->MakeUpperCase(); }) : [&] { stc->UpperCase(); };
    } else if (command == "tabs") {
        stc->SelectAll();
        run = ours ? std::function<void()>([&] { edit->TabsToSpaces(); })
                   : [&] { ComponentReplaceAll(stc, "\t", "    "); };
    } else if (command == "moveline") {
        stc->GotoLine(middleLine);
        run = ours ? std::function<void()>([&] {
            for (int i = 0; i < kMoves; ++i) edit->MoveLineUp();
        })
                   : [&] {
                         for (int i = 0; i < kMoves; ++i) stc->MoveSelectedLinesUp();
                     };
    } else if (command == "fold") {
        run = ours ? std::function<void()>([&] { edit->FoldAll(); })
                   : [&] { stc->FoldAll(wxSTC_FOLDACTION_CONTRACT); };
    } else {
        return 4;
    }

    const double start = vxbench::Now();
    run();
    const double seconds = vxbench::Now() - start;

    int restored = 1;
    if (command == "selectall" && ours) {
        // What the status bar then does: the selection counted once.
        const double countStart = vxbench::Now();
        edit->CountSelectedCharacters();
        extra = vxbench::Now() - countStart;
    } else if (command == "moveline") {
        // One move more, and one undo takes back exactly that move.
        const size_t moved = TextHash(stc);
        if (ours)
            edit->MoveLineUp();
        else
            stc->MoveSelectedLinesUp();
        stc->Undo();
        restored = TextHash(stc) == moved ? 1 : 0;
    } else if (command != "selectall" && command != "fold") {
        restored = TextHash(stc) != before ? 1 : 0;  // it changed something
        const double undoStart = vxbench::Now();
        stc->Undo();
        extra = vxbench::Now() - undoStart;
        restored = restored && TextHash(stc) == before && !stc->CanUndo() ? 1 : 0;
    }
    printf("%.4f %d %.4f\n", seconds, restored, extra);
    fflush(stdout);
    return 0;
}

// --- the parent -----------------------------------------------------------------

std::vector<double> RunChild(const char* self, const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(self));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(self, argv.data());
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
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t lineStart = text.find_last_of('\n');
    std::istringstream in(lineStart == std::string::npos ? text : text.substr(lineStart + 1));
    std::vector<double> values;
    double value;
    while (in >> value) values.push_back(value);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || values.empty()) {
        fprintf(stderr, "case %s failed (status %d): %s\n", args[1].c_str(), status, text.c_str());
        return {};
    }
    return values;
}

// The median of each figure over the runs; empty when a run failed.
std::vector<double> Median(int runs, const std::function<std::vector<double>()>& run) {
    std::vector<std::vector<double>> results;
    for (int i = 0; i < runs; ++i) {
        std::vector<double> r = run();
        if (r.empty()) return {};
        results.push_back(r);
    }
    std::vector<double> out(results.front().size());
    for (size_t f = 0; f < out.size(); ++f) {
        std::vector<double> values;
        for (const auto& r : results) values.push_back(r[f]);
        std::sort(values.begin(), values.end());
        out[f] = values[values.size() / 2];
    }
    // A figure that must hold in every run (the undo) is the smallest.
    for (const auto& r : results)
        if (out.size() > 1) out[1] = std::min(out[1], r.size() > 1 ? r[1] : 0.0);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--idle") {
        const int code = vxbench::RunInEventLoop(argv, [&] { return RunIdle(argv[2], argv[3]); });
        fflush(stdout);
        _exit(code < 0 ? 1 : code);
    }
    if (argc == 5 && std::string(argv[1]) == "--command") {
        const int code = vxbench::RunInEventLoop(argv, [&] { return RunCommand(argv[2], argv[3], argv[4]); });
        fflush(stdout);
        _exit(code < 0 ? 1 : code);
    }

    const size_t megabytes = argc > 1 ? static_cast<size_t>(std::max(1, std::atoi(argv[1]))) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    char folderTemplate[] = "/tmp/vx_bench_commands_XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder) return 1;
    const std::string dir = folder;
    const std::string big = dir + "/big.c";
    if (!WriteAll(big, MakeCode(megabytes * 1000 * 1000))) return 1;
    if (system(("mkdir -p '" + dir + "/small'").c_str()) != 0) return 1;
    for (int i = 0; i < kDocuments; ++i)
        if (!WriteAll(dir + "/small/file" + std::to_string(i) + ".txt", MakeCode(2000))) return 1;

    int failures = 0;
    printf("bench_commands: %zu MB of code, each case in its own process, medians of %d runs\n\n", megabytes,
           runs);

    printf(
        "(a) at rest for 10 s (the caret blinking), then 300 idle passes without a change: one small file, "
        "then %d documents with the %zu MB one current and all selected\n",
        kDocuments, megabytes);
    printf("%-22s %8s %12s %12s %12s %12s\n", "", "CPU %", "paints in", "idle pass", "all menus",
           "first Sel");
    printf("%-22s %8s %12s %12s %12s %12s\n", "", "at rest", "300 passes", "us", "ms", "count s");
    std::vector<double> idle[2];
    const char* kinds[2] = {"small", "many"};
    for (int k = 0; k < 2; ++k) {
        idle[k] = Median(runs, [&] { return RunChild(argv[0], {"--idle", kinds[k], dir}); });
        if (idle[k].size() < 6) {
            ++failures;
            continue;
        }
        printf("%-22s %8.2f %12.0f %12.0f %12.2f %12.3f\n", k == 0 ? "one small file" : "300 documents",
               idle[k][0], idle[k][1] + idle[k][2], idle[k][3], idle[k][4], idle[k][5]);
    }
    if (idle[0].size() >= 6 && idle[1].size() >= 6) {
        printf(
            "300 documents at rest: %.2f %% of a core (target < 2 %%); %.0f windows painted by 300 idle "
            "passes "
            "without a change (target 0)\n",
            idle[1][0], idle[1][1] + idle[1][2]);
        printf("idle pass: %.1fx the one-file window; all menus brought up to date: %.1fx\n",
               idle[1][3] / std::max(idle[0][3], 0.1), idle[1][4] / std::max(idle[0][4], 0.001));
    }

    printf("\n(b) commands on the %zu MB text: ours against the component's own command on a bare control\n",
           megabytes);
    printf("%-26s %10s %10s %8s %8s %10s\n", "command", "component", "ours", "ratio", "target", "one undo");
    const struct {
        const char* name;
        const char* label;
    } commands[] = {
        {"selectall", "select all"},         {"lineends", "line ends to CR LF"},
        {"upper", "upper case, whole text"}, {"tabs", "tabs to spaces, all"},
        {"moveline", "move line (x1000)"},   {"fold", "fold all"},
    };
    for (const auto& c : commands) {
        const std::vector<double> base = Median(runs, [&] {
            return RunChild(argv[0], {"--command", c.name, "component", big});
        });
        const std::vector<double> ours = Median(runs, [&] {
            return RunChild(argv[0], {"--command", c.name, "ours", big});
        });
        if (base.size() < 3 || ours.size() < 3) {
            ++failures;
            continue;
        }
        const bool undoMatters = std::string(c.name) != "selectall" && std::string(c.name) != "fold";
        printf("%-26s %10.4f %10.4f %8.2f %8s %10s\n", c.label, base[0], ours[0],
               ours[0] / std::max(base[0], 1e-6), "1.5x",
               undoMatters ? (ours[1] > 0 ? "restores" : "FAILS") : "-");
        if (std::string(c.name) == "selectall")
            printf("%-26s %10s %10.4f   (the status bar's count of the selection, once per selection)\n",
                   "  then Sel count", "", ours[2]);
        if (undoMatters && ours[1] <= 0) ++failures;
    }

    if (system(("rm -rf '" + dir + "'").c_str()) != 0) fprintf(stderr, "could not remove %s\n", dir.c_str());
    return failures ? 1 : 0;
}
