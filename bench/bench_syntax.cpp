// Syntax colouring on a large C++ source: the shipped "Light" package with
// its C/C++ syntax against the "None" package (no syntaxes, unstyled text),
// both through the same Vx_Edit. Every case runs in a child process of its
// own, so that peak memory (VmHWM) of one does not hide another's.
//
//   open     LoadFile and the first paint
//   switch   another style sheet (SetStyleSheet, RefreshSyntaxStyling, paint)
//   to end   Ctrl+End, its paint and the component's styling of everything
//            above in idle time (reported, no target)
//   typing   200 characters at the end of the text, each painted; the same
//            in the middle of the text (reported, no target)
//   peak     VmHWM from before loading to the end of the case
//   start-up loading the package list and building the Theme, Style and
//            Syntax menus and the syntax history, in a fresh process
//
// The typing figures are also held against a bare wxStyledTextCtrl with the
// same text (loaded in 1 MiB pieces, undo off), plain and with the
// component's C++ lexer, colours, folding and fold margin: what the
// component itself costs to draw colours is not the editor's.
//
// Run: scripts/bench.sh bench_syntax [megabytes [runs]]   (default 100 MB, 3 runs)
#include <sys/wait.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/menu.h>
#include <wx/wx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "config/config.h"
#include "config/history_list.h"
#include "editor/edit.h"
#include "syntax/syntax_theme_package.h"

namespace {

// Peak resident memory of this process in MB.
double PeakMB() {
    // The kernel gives the figure in kB after the label: "VmHWM: 204800 kB" returns 200. atof
    // skips the blanks and stops at the unit.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    // Reached when the status file or the line is absent.
    return 0;
}

// Starts a new peak measurement (Linux: "5" resets VmHWM to the current RSS).
void ResetPeak() {
    // If the file cannot be opened, the old peak stays and later figures include what came before.
    FILE* file = fopen("/proc/self/clear_refs", "w");
    if (file) {
        fputs("5", file);
        fclose(file);
    }
}

// --- test data: C++ as people write it ----------------------------------------

class Random {
public:
    // The product wraps at 32 bits by design. The result is taken from the upper half, 0 to 32767,
    // because the low bits of such a generator repeat after a short period.
    uint32_t Next() {
        m_seed = m_seed * 1103515245u + 12345u;
        return (m_seed >> 16) & 0x7FFF;
    }
    // The list must not be empty, as its size is the divisor.
    const char* Pick(const std::vector<const char*>& words) { return words[Next() % words.size()]; }

private:
    // A fixed seed, so that the same program makes the same text for a given size.
    uint32_t m_seed = 2024;
};

// Adds whole functions until the size is reached, so the text ends a little above it and is never
// cut inside a construct. Each piece closes its own braces, comments and conditionals, which keeps
// fold levels from drifting over a long file.
std::string MakeCpp(size_t bytes) {
    Random r;
    const std::vector<const char*> types = {"int",         "size_t",   "double",      "bool",
                                            "std::string", "uint32_t", "const char*", "std::vector<int>",
                                            "Widget&",     "auto"};
    const std::vector<const char*> names = {"count",  "index",  "total",  "buffer", "name",
                                            "offset", "length", "result", "value",  "item",
                                            "width",  "height", "node",   "state"};
    const std::vector<const char*> verbs = {"compute", "update", "find",  "parse", "render", "load",
                                            "store",   "merge",  "check", "reset", "resize", "visit"};
    std::string out;
    // The extra room takes the last function, which runs past the wanted size, and the closing
    // line, so the buffer need not be copied near the end.
    out.reserve(bytes + 4096);
    out +=
        "// Generated source for measuring syntax colouring.\n#include <cstdio>\n#include <string>\n"
        "#include <vector>\n\nnamespace bench {\n\n";
    int function = 0;
    while (out.size() < bytes) {
        // The running number keeps names apart even when the same verb and noun are drawn again,
        // as in parse_index_17.
        const std::string fn =
            std::string(r.Pick(verbs)) + "_" + r.Pick(names) + "_" + std::to_string(function++);
        const std::string a = r.Pick(names), b = r.Pick(names);
        out += "/**\n * " + fn + ": " + r.Pick(verbs) + "s the " + a + " of each " + b + ".\n * @param " + a +
               " the first input\n */\n";
        out += std::string("static ") + r.Pick(types) + " " + fn + "(" + r.Pick(types) + " " + a + ", int " +
               b + ") {\n";
        // From 4 to 11 statements per function.
        const int lines = 4 + static_cast<int>(r.Next() % 8);
        for (int k = 0; k < lines; ++k) {
            // The seven forms are about equally likely. Between them they bring the lexer numbers,
            // strings with escapes, character literals, both comment forms, preprocessor lines and
            // nested braces.
            switch (r.Next() % 7) {
                case 0:
                    // The two digits after 0x are drawn as a decimal from 10 to 99, which is also
                    // valid hexadecimal.
                    out += "    if (" + a + " > " + std::to_string(r.Next() % 1000) + " && " + b +
                           " != 0) {\n        return " + b + " * 3 + 0x" +
                           std::to_string(r.Next() % 90 + 10) + ";  // " + r.Pick(verbs) + " early\n    }\n";
                    break;
                case 1:
                    out += "    for (int i = 0; i < " + b + "; ++i) " + a + " += data[i] * " +
                           std::to_string(r.Next() % 100) + ".5;\n";
                    break;
                case 2:
                    out +=
                        "    std::printf(\"" + fn + ": %d items, \\\"" + a + "\\\" done\\n\", " + b + ");\n";
                    break;
                case 3:
                    // The #endif belongs to the same piece, so conditional blocks do not nest
                    // across statements.
                    out += "#ifdef BENCH_TRACE_" + std::to_string(r.Next() % 50) + "\n    trace('" +
                           static_cast<char>('a' + r.Next() % 26) + "', __LINE__);\n#endif\n";
                    break;
                case 4:
                    // Pick returns a plain pointer, and a literal cannot be added to one, so a
                    // std::string has to come early in the chain.
                    out += "    /* " + std::string(r.Pick(verbs)) + " the " + r.Pick(names) + " before the " +
                           r.Pick(names) + " */\n";
                    break;
                case 5:
                    out += std::string("    const ") + r.Pick(types) + " " + r.Pick(names) + "_" +
                           std::to_string(k) + " = " + r.Pick(verbs) + "(" + a + ", " + b + ");\n";
                    break;
                default:
                    out += "    switch (" + b + ") {\n    case " + std::to_string(r.Next() % 10) +
                           ": break;\n    default: " + a + " = nullptr == nullptr;\n    }\n";
                    break;
            }
        }
        out += "    return " + a + ";\n}\n\n";
    }
    out += "}  // namespace bench\n";
    return out;
}

bool WriteAll(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is called first, so the file is closed after a short write too, and data that fails
    // to reach the disk on closing makes the result false.
    return fclose(file) == 0 && ok;
}

// --- one case, in the child ----------------------------------------------------

// Paints what is invalid now and handles the events that follow (update-UI
// notifications, idle work) until nothing is pending.
void PaintAndSettle(wxWindow* window) {
    // The first Update paints at once and does not wait for the loop. Handlers may then queue more
    // events or invalidate more text, hence several rounds and a second Update. The number of
    // rounds is fixed, so a window that keeps making events cannot hold the benchmark here.
    window->Update();
    for (int k = 0; k < 3; ++k) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
    window->Update();
}

// Types 200 characters at the caret, painting after each as the screen
// would show it; returns the seconds taken.
double Type200(wxStyledTextCtrl* edit) {
    // Twenty characters, typed ten times over. They mix words, operators and a number, so a lexer
    // has several styles to work out.
    const std::string typed = "total += value * 2; ";
    const double t0 = vxbench::Now();
    for (size_t i = 0; i < 200; ++i) {
        // Inserts at the caret and moves it on, so the caller sets the place by moving the caret
        // beforehand.
        edit->AddText(wxString(typed[i % typed.size()]));
        PaintAndSettle(edit);
    }
    return vxbench::Now() - t0;
}

// Settings naming the package list: the shipped packages copied to
// themesDir with "Light" current, or the lone "None" package.
void FillSettings(Vx_Config& settings, bool colouring, const std::string& themesDir) {
    // Nothing is loaded here: the function only writes the settings that LoadPackageList reads
    // later. RunCase therefore calls it first, outside the timed part.
    Vx_ConfigPath list(settings, "/Options/Global/SyntaxThemePackage");
    Vx_ConfigIterator it;
    if (!colouring) {
        settings.WriteString("name", "None");
        settings.AppendChild("SyntaxPackage", it);
        Vx_ConfigPath entry(settings, it);
        settings.WriteString("name", "None");
        settings.WriteString("path", wxString());
        return;
    }
    settings.WriteString("name", "Light");
    for (const char* name : {"Light", "Dark"}) {
        settings.AppendChild("SyntaxPackage", it);
        // The object is local to one round, so it is gone before the next package is appended.
        Vx_ConfigPath entry(settings, it);
        settings.WriteString("name", name);
        // The file is expected to exist already: the parent process copies the packages into this
        // folder before it starts any child.
        settings.WriteString("path", wxString::FromUTF8(themesDir + "/" + name + ".xml"));
    }
}

// The syntax menus as the main window builds them at start-up.
void BuildMenus(HistoryList& history) {
    // Lives on the stack and takes over each submenu on Append, so all of them are freed on return
    // and the measured time includes that.
    wxMenu menu;
    auto* theme = new wxMenu;
    const auto& packages = Vx_SyntaxThemePackage::s_packages;
    // Radio items get consecutive ids, the first package 6314, the second 6315, directly above the
    // id of the Theme entry itself.
    for (size_t i = 0; i < packages.size(); ++i)
        theme->AppendRadioItem(6314 + static_cast<int>(i), packages[i]->GetName());
    menu.Append(6313, "Theme", theme);
    auto* style = new wxMenu;
    auto* syntax = new wxMenu;
    // The current package is used without a test, so LoadPackageList must have run before.
    Vx_SyntaxThemePackage* package = Vx_SyntaxThemePackage::s_currentPackage;
    package->FillSyntaxMenu(6537, style, true);
    package->FillSyntaxMenu(6770, syntax, false);
    menu.Append(6536, "Style", style);
    menu.Append(6759, "Syntax", syntax);
    menu.AppendSeparator();
    package->LoadSyntaxHistory(history);
}

// The rest of a case: Ctrl+End, where the component styles what lies above
// in idle time (waited for, so that the typing measures typing), typing at
// the end and in the middle, then the case's figures.
void FinishCase(wxStyledTextCtrl* edit, double open, double switchSheet, double peakOpen) {
    // Shared by the editor and the bare component, so both go through the same steps in the same
    // order. The first three figures are passed in, since only the caller can time them.
    const double t0 = vxbench::Now();
    edit->DocumentEnd();
    PaintAndSettle(edit);
    // Lexer numbers 0 and 1 are the container and null lexers, which leave no colouring to wait
    // for. Otherwise the loop runs until styling reaches the end of the text, or for 600 seconds
    // at most, so a component that never finishes cannot hang the run.
    while (edit->GetLexer() > 1 && edit->GetEndStyled() < edit->GetLength() && vxbench::Now() - t0 < 600) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        // Styling above the view is done in idle time, and this code does not return to the event
        // loop, so idle handling has to be driven by hand.
        wxTheApp->ProcessIdle();
    }
    const double toEnd = vxbench::Now() - t0;
    // RunChild skips lines that start with "#", so progress can be printed without disturbing the
    // figures.
    printf("# to end %.3f s\n", toEnd);
    // Flushed at once, so that after a crash the parent can still show how far the case got.
    fflush(stdout);

    // The caret is still at the end of the text from DocumentEnd above.
    const double typingAtEnd = Type200(edit);
    edit->GotoLine(edit->GetLineCount() / 2);
    // Typing at the end of a line adds to it and does not push existing text along.
    edit->LineEnd();
    // The jump to the middle is painted here, so its cost does not fall on the first typed
    // character.
    PaintAndSettle(edit);
    const double typingInMiddle = Type200(edit);
    // The order of these eight figures is what main relies on: it reads open at index 0, typing at
    // 3 and 4, the peak of the whole case at 6 and the lexer at 7.
    printf("%.4f %.4f %.4f %.4f %.4f %.1f %.1f %d\n", open, switchSheet, toEnd, typingAtEnd, typingInMiddle,
           peakOpen, PeakMB(), edit->GetLexer());
    fflush(stdout);
}

// The bare component with the text, plain ("bare") or with the C++ lexer
// and what a syntax brings ("bare-cpp"); the same figures as RunCase, with
// no style sheet to switch.
int RunBareCase(const std::string& kind, const std::string& input) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
    auto* edit = new wxStyledTextCtrl(frame);
    frame->Show();
    // The empty window is painted first, so creating and showing it counts neither in the time nor
    // in the peak.
    PaintAndSettle(frame);
    // The plain kind skips the whole block and keeps the component's defaults.
    if (kind == "bare-cpp") {
        edit->SetLexer(wxSTC_LEX_CPP);
        // Words of set 0 get the style wxSTC_C_WORD and those of set 1 wxSTC_C_WORD2, both
        // coloured below.
        edit->SetKeyWords(0,
                          "alignas alignof auto break case catch class const constexpr continue default "
                          "delete do else enum explicit extern false for friend goto if inline namespace new "
                          "noexcept nullptr operator private protected public return sizeof static struct "
                          "switch template this throw true try typedef typename union using virtual while");
        edit->SetKeyWords(1, "bool char double float int long short signed unsigned void size_t uint32_t");
        const std::pair<int, const char*> colours[] = {{wxSTC_C_COMMENT, "#008000"},
                                                       {wxSTC_C_COMMENTLINE, "#008000"},
                                                       {wxSTC_C_COMMENTDOC, "#008080"},
                                                       {wxSTC_C_NUMBER, "#FF8000"},
                                                       {wxSTC_C_WORD, "#0000FF"},
                                                       {wxSTC_C_STRING, "#A31515"},
                                                       {wxSTC_C_CHARACTER, "#A31515"},
                                                       {wxSTC_C_PREPROCESSOR, "#804000"},
                                                       {wxSTC_C_OPERATOR, "#000080"},
                                                       {wxSTC_C_WORD2, "#8000FF"},
                                                       {wxSTC_C_COMMENTDOCKEYWORD, "#008080"}};
        for (const auto& [style, colour] : colours) edit->StyleSetForeground(style, wxColour(colour));
        edit->StyleSetBold(wxSTC_C_WORD, true);
        // Folding makes the lexer work out a level for every line, a cost that the comparison has
        // to include.
        edit->SetProperty("fold", "1");
        edit->SetProperty("fold.comment", "1");
        edit->SetProperty("fold.preprocessor", "1");
        edit->SetMarginType(2, wxSTC_MARGIN_SYMBOL);
        // Limits this margin to the fold markers, so other markers are not drawn in it.
        edit->SetMarginMask(2, wxSTC_MASK_FOLDERS);
        edit->SetMarginWidth(2, 16);
        edit->SetMarginSensitive(2, true);
        edit->MarkerDefine(wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_BOXMINUS);
        edit->MarkerDefine(wxSTC_MARKNUM_FOLDER, wxSTC_MARK_BOXPLUS);
        edit->MarkerDefine(wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARK_VLINE);
        edit->MarkerDefine(wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARK_LCORNER);
        edit->MarkerDefine(wxSTC_MARKNUM_FOLDEREND, wxSTC_MARK_BOXPLUSCONNECTED);
        edit->MarkerDefine(wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARK_BOXMINUSCONNECTED);
        edit->MarkerDefine(wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARK_TCORNER);
        edit->SetCaretLineVisible(true);
    }

    // Comes after the window and lexer are set up, so the peak is that of loading and what
    // follows.
    ResetPeak();
    double t0 = vxbench::Now();
    {
        std::ifstream in(input, std::ios::binary);
        std::vector<char> piece(1 << 20);
        // With undo on, the component would keep a second copy of the text as it is inserted.
        edit->SetUndoCollection(false);
        // No change notifications during loading; the full mask is set again below, before
        // anything is painted or typed.
        edit->SetModEventMask(0);
        // The last, shorter piece makes read fail but leaves its length in gcount. A file of 2.5
        // MiB gives two full pieces and one of half a MiB, then a read of zero bytes ends the
        // loop.
        while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
            edit->AddTextRaw(piece.data(), static_cast<int>(in.gcount()));
        edit->SetModEventMask(wxSTC_MODEVENTMASKALL);
        edit->SetUndoCollection(true);
        edit->EmptyUndoBuffer();
        edit->GotoPos(0);
    }
    PaintAndSettle(edit);
    const double open = vxbench::Now() - t0;
    const double peakOpen = PeakMB();

    // Zero stands in for the style sheet switch, so the later figures keep their places.
    FinishCase(edit, open, 0.0, peakOpen);
    return 0;
}

// Prints "seconds" for the start-up case, else
// "open switch toEnd typingAtEnd typingInMiddle peakOpenMB peakMB lexer".
int RunCase(const std::string& kind, const std::string& input, const std::string& themesDir) {
    // Tests the start of the name, so both bare kinds leave here, before any settings or packages
    // are touched.
    if (kind.rfind("bare", 0) == 0) return RunBareCase(kind, input);
    SetUpXmlReading();
    // True for "cpp" and "startup-cpp", false for "none" and "startup-none".
    const bool colouring = kind.find("cpp") != std::string::npos;
    Vx_Config settings("Vexmir");
    FillSettings(settings, colouring, themesDir);
    if (kind.rfind("startup", 0) == 0) {
        HistoryList history(9);
        // Started after the settings are filled, so only loading the list and building the menus
        // are timed.
        const double t0 = vxbench::Now();
        Vx_SyntaxThemePackage::LoadPackageList(settings);
        BuildMenus(history);
        printf("%.4f\n", vxbench::Now() - t0);
        return 0;
    }

    Vx_SyntaxThemePackage::LoadPackageList(settings);
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
    Vx_Edit* edit = new Vx_Edit(frame);
    frame->Show();
    PaintAndSettle(frame);

    ResetPeak();
    double t0 = vxbench::Now();
    // The non-zero code becomes the exit status of the process, by which RunChild knows that the
    // case failed.
    if (!edit->LoadFile(wxString::FromUTF8(input), "UTF-8")) return 3;
    PaintAndSettle(edit);
    const double open = vxbench::Now() - t0;
    // Read before the style sheet switch and the typing, which can raise the peak further.
    const double peakOpen = PeakMB();
    printf("# open %.3f s\n", open);
    fflush(stdout);

    t0 = vxbench::Now();
    edit->SetStyleSheet(1, false);
    edit->RefreshSyntaxStyling();
    PaintAndSettle(edit);
    // Covers the switch and the visible repaint; restyling that is left to idle time is waited for
    // in FinishCase.
    const double switchSheet = vxbench::Now() - t0;

    FinishCase(edit, open, switchSheet, peakOpen);
    return 0;
}

// Not ok until the child has ended with status 0 and printed at least one number.
struct Result {
    std::vector<double> values;
    bool ok = false;
};

Result RunChild(const char* self, const std::string& kind, const std::string& input,
                const std::string& themes) {
    Result result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's stdout becomes the pipe, so the case can use plain printf. Both original
        // descriptors are then closed, as the copy is all it needs.
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // Together with the program name these make five arguments, the count by which main
        // recognises a child. execl does not search PATH, so the program has to be started by a
        // path.
        execl(self, self, "--case", kind.c_str(), input.c_str(), themes.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit is used because the forked copy may hold the parent's
        // unflushed output, which exit would print a second time.
        _exit(127);
    }
    // Must be closed before reading: while the parent holds a write end itself, the read loop
    // would never see the end of the pipe.
    close(pipeFds[1]);
    std::string text;
    char chunk[256];
    ssize_t got;
    while ((got = read(pipeFds[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    // Waits only after the pipe is read to its end; the other way round, a child with much output
    // would block on a full pipe and never exit.
    waitpid(pid, &status, 0);
    std::istringstream lines(text);
    std::string line, last;
    // Keeps the last line that is neither empty nor marked with "#", so the figures must be the
    // last thing a case prints.
    while (std::getline(lines, line))
        if (!line.empty() && line[0] != '#') last = line;
    std::istringstream in(last);
    double value;
    while (in >> value) result.values.push_back(value);
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !result.values.empty();
    if (!result.ok) fprintf(stderr, "case %s failed (status %d): %s\n", kind.c_str(), status, text.c_str());
    return result;
}

// Medians, figure by figure, of several runs.
Result Median(int runs, const std::function<Result()>& run) {
    // Gives up at the first failed run and returns it, so the caller sees ok as false. At least
    // one run is needed.
    std::vector<Result> results;
    for (int k = 0; k < runs; ++k) {
        Result r = run();
        if (!r.ok) return r;
        results.push_back(r);
    }
    Result out = results.front();
    // Each figure is sorted by itself, so the values in one result can come from different runs.
    // With three runs the middle one is at index 1.
    for (size_t i = 0; i < out.values.size(); ++i) {
        std::vector<double> values;
        for (const Result& r : results) values.push_back(r.values[i]);
        std::sort(values.begin(), values.end());
        out.values[i] = values[values.size() / 2];
    }
    return out;
}

const char* Verdict(bool ok) { return ok ? "ok" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    // A normal run takes two arguments at most, so it cannot be mistaken for a child.
    if (argc == 5 && std::string(argv[1]) == "--case") {
        const int code = vxbench::RunInEventLoop(argv, [&] { return RunCase(argv[2], argv[3], argv[4]); });
        if (code < 0) return 1;
        // Leave without tearing down a 100 MB document: the process ends anyway.
        fflush(stdout);
        _exit(code);
    }

    // Zero, negative or non-numeric arguments become 1, so the text is never empty and Median has
    // a run to work on.
    const size_t megabytes = argc > 1 ? static_cast<size_t>(std::max(1, std::atoi(argv[1]))) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // A writable array and not a literal, because mkdtemp puts the final name into it; folder
    // points to the same memory.
    char folderTemplate[] = "/tmp/vx_bench_syntax_XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder) return 1;
    const std::string dir = folder;
    const std::string input = dir + "/big.cpp";
    const std::string themes = dir + "/themes";
    {
        // The shipped packages, copied as on a first start.
        static wxInitializer initializer;
        // The parent has no application object, so the static wxInitializer above sets up
        // wxWidgets for the copying. It lasts until the program ends, not just to the end of this
        // block.
        Vx_Config settings("Vexmir");
        const wxString data = wxString::FromUTF8(VX_BENCH_SOURCE_DIR "/data");
        if (!RegisterBundledPackages(settings, data, wxString::FromUTF8(themes))) {
            fprintf(stderr, "cannot copy the shipped packages from %s\n", VX_BENCH_SOURCE_DIR "/data");
            return 1;
        }
        // Held only within this block, so the parent no longer keeps the text in memory while the
        // children are measured.
        const std::string text = MakeCpp(megabytes * 1000 * 1000);
        if (!WriteAll(input, text)) return 1;
        printf("bench_syntax: %.1f MB of C++ (%zu lines), each case in its own process, medians of %d runs\n",
               text.size() / 1e6, static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), runs);
    }

    const Result none = Median(runs, [&] { return RunChild(argv[0], "none", input, themes); });
    const Result cpp = Median(runs, [&] { return RunChild(argv[0], "cpp", input, themes); });
    const Result barePlain = Median(runs, [&] { return RunChild(argv[0], "bare", input, themes); });
    const Result bareCpp = Median(runs, [&] { return RunChild(argv[0], "bare-cpp", input, themes); });
    // Start-up is much shorter than the other cases, so it gets at least five runs. These cases
    // return before any file is opened, so "-" merely fills the input's place.
    const Result startNone =
        Median(std::max(runs, 5), [&] { return RunChild(argv[0], "startup-none", "-", themes); });
    const Result startLight =
        Median(std::max(runs, 5), [&] { return RunChild(argv[0], "startup-cpp", "-", themes); });
    int failures = 0;
    // Every ratio below needs two complete results, so one failed case ends the run, after the
    // temporary folder is removed.
    if (!none.ok || !cpp.ok || !barePlain.ok || !bareCpp.ok || !startNone.ok || !startLight.ok) {
        std::string command = "rm -rf '" + dir + "'";
        if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", dir.c_str());
        return 1;
    }
    const auto& n = none.values;
    const auto& c = cpp.values;
    printf("%-8s %8s %9s %9s %10s %10s %10s %8s %6s\n", "package", "open s", "switch s", "to end s",
           "type@end s", "type@mid s", "peak open", "peak MB", "lexer");
    // The pairs hold references, so the vectors are not copied for printing.
    for (const auto& [label, v] : {std::pair<const char*, const std::vector<double>&>{"None", n},
                                   {"Light", c},
                                   {"bare", barePlain.values},
                                   {"bare C++", bareCpp.values}})
        printf("%-8s %8.3f %9.3f %9.3f %10.3f %10.3f %10.0f %8.0f %6.0f\n", label, v[0], v[1], v[2], v[3],
               v[4], v[5], v[6], v[7]);
    // Number 3 is the component's C++ lexer. Without this test a package that failed to apply
    // would look fast, because its text would be unstyled.
    if (c[7] != 3) {
        printf("the C/C++ syntax was not applied (lexer %.0f)\n", c[7]);
        ++failures;
    }
    const double openRatio = c[0] / n[0];
    // Compared with opening under the same package, not with the "None" package, which has little
    // to restyle.
    const double switchRatio = c[1] / c[0];
    const double typingEndRatio = c[3] / n[3];
    const double typingMiddleRatio = c[4] / n[4];
    // Uses the peak of the whole case and not the one after opening.
    const double peakRatio = c[6] / n[6];
    // The extra cost of the shipped packages: 0.030 s against 0.010 s gives 20 ms.
    const double startupMs = (startLight.values[0] - startNone.values[0]) * 1000;
    printf("(a) open and first paint, with colouring / without: %6.2fx  (target <= 1.2x)   %s\n", openRatio,
           Verdict(openRatio <= 1.2));
    printf("(b) switching the style sheet / opening:             %6.2fx  (target <  0.2x)   %s\n",
           switchRatio, Verdict(switchRatio < 0.2));
    printf("(c) typing 200 characters at the end, with / without: %6.2fx  (target ~1.0x)   %s\n",
           typingEndRatio, Verdict(typingEndRatio <= 1.2));
    printf("    the same in the middle of the text:                %6.2fx\n", typingMiddleRatio);
    const auto& bp = barePlain.values;
    const auto& bc = bareCpp.values;
    // Both sides draw the same colours here, so what remains is the cost that the editor adds to
    // the component.
    const double againstBareEnd = c[3] / bc[3];
    const double againstBareMiddle = c[4] / bc[4];
    printf("    the bare component, with its C++ lexer / plain:    %6.2fx at the end, %.2fx in the middle\n",
           bc[3] / bp[3], bc[4] / bp[4]);
    printf("    with colouring / the bare component with colours:  %6.2fx at the end (target <= 1.1x)   %s\n",
           againstBareEnd, Verdict(againstBareEnd <= 1.1));
    printf(
        "                                                       %6.2fx in the middle (target <= 1.1x)   %s\n",
        againstBareMiddle, Verdict(againstBareMiddle <= 1.1));
    printf("(d) peak memory, with / without:                     %6.2fx  (target <= 1.1x)   %s\n", peakRatio,
           Verdict(peakRatio <= 1.1));
    printf(
        "(e) package list and menus: %.1f ms (Light) against %.1f ms (None), %+.1f ms  (target <= +50 ms)   "
        "%s\n",
        startLight.values[0] * 1000, startNone.values[0] * 1000, startupMs, Verdict(startupMs <= 50));
    std::string command = "rm -rf '" + dir + "'";
    if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", dir.c_str());
    // A missed target is only printed. The exit status turns to 1 when the syntax was not applied.
    return failures ? 1 : 0;
}
