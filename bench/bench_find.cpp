// Find, mark and replace over a large text: the find/replace dialog's own
// operations on a Vx_Edit against the bare component doing the same work with
// its target search (SetTargetStart/End, SearchInTarget, ReplaceTarget) on
// the same text. Measured: find next of a word that stands only at the end
// (ignoring case and matching case), mark all of a common word (search marker
// on its lines, highlight on each match), and replace all of that word by a
// shorter one (one undo action).
//
// Then a regular-expression replace-all with a match every ten bytes (10
// million on 100 MB), against one pass of the same expression over the text:
// its time, the memory it takes above what the editor held, and its undo.
//
// A find next reads the whole text once and is short next to the other two:
// each run takes the fastest of five, so that a busy machine weighs less.
//
// Run: scripts/bench.sh bench_find [megabytes [runs]]   (default 100 MB, 3 runs)
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/wx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_util.h"
#include "editor/edit.h"
#include "find/find_replace_dlg.h"

namespace {

const char kNeedle[] = "zqxneedlezqx";
const char kCommon[] = "the";
const char kReplacement[] = "a";
// The goal: at most this many times the bare component's time.
constexpr double kTarget = 1.5;
constexpr int kFindRepeats = 5;

// The fastest of a few runs of the function.
template <typename Function>
double Fastest(Function function) {
    double best = 1e9;
    for (int i = 0; i < kFindRepeats; ++i) best = std::min(best, function());
    return best;
}

// Lines of random lower-case words, about one in ten of them the common
// word, and the needle once at the very end.
std::string MakeText(size_t bytes) {
    std::string out;
    out.reserve(bytes + 64);
    uint32_t seed = 4242;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    while (out.size() < bytes) {
        const int words = 5 + next() % 10;
        for (int w = 0; w < words; ++w) {
            if (next() % 10 == 0) {
                out += kCommon;
            } else {
                const int letters = 2 + next() % 8;
                for (int k = 0; k < letters; ++k) out += static_cast<char>('a' + next() % 26);
            }
            out += w + 1 < words ? ' ' : '\n';
        }
    }
    out += kNeedle;
    out += '\n';
    return out;
}

void Load(wxStyledTextCtrl* stc, const std::string& text) {
    const int mask = stc->GetModEventMask();
    stc->SetModEventMask(0);
    stc->SetUndoCollection(false);
    stc->ClearAll();
    stc->AddTextRaw(text.data(), static_cast<int>(text.size()));
    stc->SetUndoCollection(true);
    stc->EmptyUndoBuffer();
    stc->SetModEventMask(mask);
    stc->SetEmptySelection(0);
}

struct Figures {
    double findIgnoreCase = 0, findMatchCase = 0, markAll = 0, replaceAll = 0;
    int found = -1, marked = 0, replaced = 0, lengthAfter = 0;
};

// The bare component with its own target search.
Figures RunComponent(wxStyledTextCtrl* stc, int flags) {
    Figures figures;
    auto findNext = [&](int searchFlags) {
        const double t0 = vxbench::Now();
        stc->SetTargetRange(stc->GetSelectionEnd(), stc->GetLength());
        stc->SetSearchFlags(searchFlags);
        const int position = stc->SearchInTarget(kNeedle);
        if (position >= 0) stc->SetSelection(stc->GetTargetStart(), stc->GetTargetEnd());
        figures.found = position;
        stc->SetEmptySelection(0);
        return vxbench::Now() - t0;
    };
    figures.findIgnoreCase = Fastest([&] { return findNext(flags); });
    figures.findMatchCase = Fastest([&] { return findNext(flags | wxSTC_FIND_MATCHCASE); });

    double t0 = vxbench::Now();
    int markedLine = -1;
    const int length = stc->GetLength();
    for (int position = 0; position <= length;) {
        stc->SetTargetRange(position, length);
        stc->SetSearchFlags(flags);
        const int found = stc->SearchInTarget(kCommon);
        if (found < 0) break;
        const int matchLength = stc->GetTargetEnd() - stc->GetTargetStart();
        const int line = stc->LineFromPosition(found);
        if (line != markedLine) stc->MarkerAdd(line, Vx_EditIds::kMarkerSearch);
        markedLine = line;
        stc->SetIndicatorCurrent(Vx_EditIds::kIndicatorSearch);
        stc->IndicatorFillRange(found, matchLength);
        ++figures.marked;
        position = found + matchLength;
    }
    figures.markAll = vxbench::Now() - t0;

    t0 = vxbench::Now();
    stc->BeginUndoAction();
    int end = stc->GetLength();
    for (int position = 0; position <= end;) {
        stc->SetTargetRange(position, end);
        stc->SetSearchFlags(flags);
        const int found = stc->SearchInTarget(kCommon);
        if (found < 0) break;
        const int matchLength = stc->GetTargetEnd() - stc->GetTargetStart();
        const int inserted = stc->ReplaceTarget(kReplacement);
        end += inserted - matchLength;
        ++figures.replaced;
        position = found + inserted;
    }
    stc->EndUndoAction();
    figures.replaceAll = vxbench::Now() - t0;
    figures.lengthAfter = stc->GetLength();
    return figures;
}

// The dialog's operations on our editor.
Figures RunOurs(Vx_FindReplaceDlg* dialog, Vx_Edit* editor) {
    Figures figures;
    auto matchCase = wxStaticCast(dialog->FindWindow(Vx_FindIds::kMatchCase), wxCheckBox);
    auto findNext = [&](bool caseOn) {
        matchCase->SetValue(caseOn);
        const double t0 = vxbench::Now();
        figures.found =
            dialog->FindInEditor(editor, kNeedle, true, false, false) ? editor->GetSelectionStart() : -1;
        const double seconds = vxbench::Now() - t0;
        matchCase->SetValue(false);
        editor->SetEmptySelection(0);
        return seconds;
    };
    figures.findIgnoreCase = Fastest([&] { return findNext(false); });
    figures.findMatchCase = Fastest([&] { return findNext(true); });

    double t0 = vxbench::Now();
    figures.marked = dialog->MarkAll(editor, kCommon, true, true, false);
    figures.markAll = vxbench::Now() - t0;

    dialog->GetSearchBox()->SetValue(kCommon);
    dialog->GetReplaceBox()->SetValue(kReplacement);
    t0 = vxbench::Now();
    int start = 0;
    int end = editor->GetLength();
    figures.replaced = dialog->ReplaceInRange(editor, start, end, true, true, false);
    figures.replaceAll = vxbench::Now() - t0;
    figures.lengthAfter = editor->GetLength();
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Process memory from /proc/self/status, in bytes: "VmRSS" or "VmHWM".
size_t StatusBytes(const char* field) {
    FILE* status = fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    size_t kilobytes = 0;
    const size_t length = strlen(field);
    while (fgets(line, sizeof line, status))
        if (strncmp(line, field, length) == 0 && line[length] == ':')
            kilobytes = strtoul(line + length + 1, nullptr, 10);
    fclose(status);
    return kilobytes * 1024;
}

// Starts the peak again from the present use.
void ResetPeakMemory() {
    if (FILE* refs = fopen("/proc/self/clear_refs", "w")) {
        fputs("5", refs);
        fclose(refs);
    }
}

// A regular-expression replace-all with one match every ten bytes, held
// against one pass of the same expression over the same text: time, memory
// above what the editor held before, and the one undo.
int RunRegexReplace(Vx_FindReplaceDlg* dialog, wxFrame* frame, size_t megabytes) {
    const char kPattern[] = "[0-9]+";
    const char kSubstitution[] = "N\\0";
    std::string text;
    text.reserve(megabytes * 1000 * 1000 + 16);
    for (unsigned i = 0; text.size() < megabytes * 1000 * 1000; ++i) {
        char line[16];
        snprintf(line, sizeof line, "abcd %04u\n", i % 10000);
        text += line;
    }
    auto* editor = new Vx_Edit(frame);
    Load(editor, text);
    const int length = editor->GetLength();

    double t0 = vxbench::Now();
    int matches = 0;
    editor->SetSearchFlags(wxSTC_FIND_REGEXP | wxSTC_FIND_MATCHCASE);
    for (int position = 0; position < length;) {
        editor->SetTargetRange(position, length);
        if (editor->SearchInTarget(kPattern) < 0) break;
        ++matches;
        position = std::max(editor->GetTargetEnd(), position + 1);
    }
    const double onePass = vxbench::Now() - t0;

    auto check = [&](int id, bool on) { wxStaticCast(dialog->FindWindow(id), wxCheckBox)->SetValue(on); };
    check(Vx_FindIds::kRegularExpression, true);
    check(Vx_FindIds::kMatchCase, true);
    dialog->GetSearchBox()->SetValue(kPattern);
    dialog->GetReplaceBox()->SetValue(kSubstitution);
    const size_t before = StatusBytes("VmRSS");
    ResetPeakMemory();
    t0 = vxbench::Now();
    int start = 0;
    int end = length;
    const int replaced = dialog->ReplaceInRange(editor, start, end, true, true, false);
    const double replaceAll = vxbench::Now() - t0;
    const size_t peak = StatusBytes("VmHWM");
    t0 = vxbench::Now();
    editor->Undo();
    const double undo = vxbench::Now() - t0;
    const bool restored = editor->GetLength() == length;
    editor->Destroy();
    check(Vx_FindIds::kRegularExpression, false);
    check(Vx_FindIds::kMatchCase, false);
    if (replaced != matches || !restored) {
        fprintf(stderr, "regular-expression replace-all: %d replaced of %d matches, undo %s\n", replaced,
                matches, restored ? "restored the text" : "did not restore the text");
        return 1;
    }
    const double memory =
        peak > before ? static_cast<double>(peak - before) / static_cast<double>(length) : 0;
    printf("regular-expression replace-all, %zu MB, %d matches of \"%s\":\n", megabytes, matches, kPattern);
    printf("  one pass of the expression %8.3f s\n", onePass);
    printf("  replace all                %8.3f s  ratio %.2fx (target <= 3x)\n", replaceAll,
           onePass > 0 ? replaceAll / onePass : 0.0);
    printf("  memory above the editor's  %8.0f MB  %.2fx the text (target <= 3x)\n", (peak - before) / 1e6,
           memory);
    printf("  undo                       %8.3f s  (target <= 2 s)\n", undo);
    return 0;
}

int Run(size_t megabytes, int runs) {
    const std::string text = MakeText(megabytes * 1000 * 1000);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench_find", wxDefaultPosition, wxSize(800, 600));
    auto* dialog = new Vx_FindReplaceDlg;
    dialog->Create(frame, wxID_ANY);
    wxStaticCast(dialog->FindWindow(Vx_FindIds::kUnmarkEachSearch), wxCheckBox)->SetValue(false);
    wxStaticCast(dialog->FindWindow(Vx_FindIds::kWrapAround), wxCheckBox)->SetValue(false);
    const int flags = dialog->GetSearchFlags();

    std::map<std::string, std::vector<double>> times;
    Figures component, ours;
    for (int run = 0; run < runs; ++run) {
        {
            auto* stc = new wxStyledTextCtrl(frame);
            Load(stc, text);
            component = RunComponent(stc, flags);
            stc->Destroy();
        }
        {
            auto* editor = new Vx_Edit(frame);
            Load(editor, text);
            ours = RunOurs(dialog, editor);
            editor->Destroy();
        }
        wxTheApp->ProcessPendingEvents();
        times["c find"].push_back(component.findIgnoreCase);
        times["c findcase"].push_back(component.findMatchCase);
        times["c mark"].push_back(component.markAll);
        times["c replace"].push_back(component.replaceAll);
        times["o find"].push_back(ours.findIgnoreCase);
        times["o findcase"].push_back(ours.findMatchCase);
        times["o mark"].push_back(ours.markAll);
        times["o replace"].push_back(ours.replaceAll);
    }
    if (component.found != ours.found || component.marked != ours.marked ||
        component.replaced != ours.replaced || component.lengthAfter != ours.lengthAfter) {
        fprintf(stderr, "results differ: found %d/%d marked %d/%d replaced %d/%d length %d/%d\n",
                component.found, ours.found, component.marked, ours.marked, component.replaced, ours.replaced,
                component.lengthAfter, ours.lengthAfter);
        return 1;
    }

    printf("bench_find: %zu MB text, %d matches of \"%s\", medians of %d runs\n", megabytes, ours.marked,
           kCommon, runs);
    printf("%-28s %12s %10s %8s %8s\n", "operation", "component s", "ours s", "ratio", "target");
    const struct {
        const char* label;
        const char* key;
    } rows[] = {{"find next (ignoring case)", "find"},
                {"find next (matching case)", "findcase"},
                {"mark all", "mark"},
                {"replace all", "replace"}};
    for (const auto& row : rows) {
        const double c = Median(times[std::string("c ") + row.key]);
        const double o = Median(times[std::string("o ") + row.key]);
        printf("%-28s %12.3f %10.3f %7.2fx %7.1fx\n", row.label, c, o, c > 0 ? o / c : 0.0, kTarget);
    }
    return RunRegexReplace(dialog, frame, megabytes);
}

}  // namespace

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int result = vxbench::RunInEventLoop(argv, [&] { return Run(megabytes, runs); });
    fflush(stdout);
    // The toolkit holds large documents; tearing it down only costs time.
    _exit(result < 0 ? 2 : result);
}
