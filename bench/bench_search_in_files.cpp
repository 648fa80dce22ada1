// Search in files over a generated tree of about 40,000 files and 400 MB
// (source-like UTF-8 text in nested folders, a share of windows-1252 and
// UTF-16LE files with a byte-order mark, some binary files; a needle planted
// at known lines in one file in twenty of every kind), against grep over the same tree: a plain
// search with case against `grep -rn`, without case against `grep -rni`, a
// regular expression against `grep -rnE`. Then, with a result page on the
// toolkit's event loop: the longest gap between event-loop turns during a
// threaded search, and how long Stop takes inside a 2 GB file.
//
// Run: scripts/bench.sh bench_search_in_files [files [megabytes [folder]]]
// The tree is made once in the folder (default $TMPDIR/vx-bench-search) and
// kept for later runs with the same size.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "encodings/encoding_catalog.h"
#include "searchinfiles/search_in_files_output.h"

namespace {

// Times a search engine against grep and checks that it finds every planted line. MakeTree replays
// a fixed random sequence on each run, so the expected counts are known even when the files
// already exist on disk. Those counts go to CompareWithGrep, which runs the engine and the shell
// command in turn and prints the ratio of their medians. MeasureWindow then needs a running event
// loop, so main does all its work inside the loop callback. The folder with the big file stays
// outside the searched tree, so it does not weigh on the comparisons.
const char* kNeedle = "VxNeedle42";

// Planted lines by kind of file. Binary is counted apart because main leaves it out of the number
// that the engine must reach.
struct Planted {
    long utf8 = 0, cp1252 = 0, utf16 = 0, binary = 0;
    long Total() const { return utf8 + cp1252 + utf16 + binary; }
};

// Creates each prefix of the path in turn: "/tmp/x" makes "/tmp", then "/tmp/x". The result of
// mkdir is ignored, so folders that already exist do no harm and the call can be repeated for
// every file.
bool MakeFolders(const std::string& path) {
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i) {
        // The end of the path counts as a separator, so the last folder is made too. The size test
        // has to come first, as it keeps path[i] within the string.
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty()) mkdir(partial.c_str(), 0755);
        }
        if (i < path.size()) partial += path[i];
    }
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write, and a failure to
    // flush the last bytes also counts as a failure.
    return fclose(file) == 0 && ok;
}

// Gives each input byte a 16-bit unit of its own, low byte first, after the byte-order mark. Three
// bytes of text come out as eight.
std::string ToUtf16(const std::string& latin) {
    std::string out("\xFF\xFE", 2);
    for (unsigned char c : latin) {
        out += static_cast<char>(c);
        out += '\0';
    }
    return out;
}

// Makes the tree (or finds it made) and returns the planted hit lines.
Planted MakeTree(const std::string& root, long files, long megabytes) {
    Planted planted;
    const std::string stamp = root + "/.stamp2-" + std::to_string(files) + "-" + std::to_string(megabytes);
    // The seed is fixed and the draws below are made whether or not the tree exists. Adding,
    // removing or reordering a draw changes every later file, and trees already on disk would no
    // longer match the counts.
    std::mt19937 random(4242);
    // One of the 15 rows holds "needle", but none holds the planted word in any case, so planted
    // lines are the sole source of it in text files. The accented row is split into two literals
    // because the "e" after \xA9 would otherwise be read as part of the hex escape.
    static const char* kLines[] = {
        "    for (size_t i = 0; i < count; ++i) total += values[i];",
        "#include <vector>",
        "// Returns the index of the first entry that matches, or -1.",
        "static int Compare(const void* a, const void* b) { return *(int*)a - *(int*)b; }",
        "    if (!buffer || length == 0) return false;",
        "def parse(line):  # split the record into its fields",
        "    return {key: value for key, value in pairs if value is not None}",
        "function render(view) { return view.items.map(item => `<li>${item}</li>`).join(''); }",
        "SELECT name, count(*) FROM entries WHERE kind = 'file' GROUP BY name;",
        "    std::string message = \"cannot open \" + path + \": \" + strerror(errno);",
        "}",
        "",
        "    // the caf\xC3\xA9 serves cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
        "e \xE2\x80\x94 a comment with UTF-8",
        "class Parser : public Base {",
        "    m_needle = needle; m_haystack = haystack; // needles in haystacks",
    };
    const size_t kinds = sizeof kLines / sizeof *kLines;
    // With the default 400 MB and 40,000 files this is 10,000 bytes. Both files and this average
    // are used as divisors, so neither may be zero.
    const long averageBytes = megabytes * 1000000 / files;
    const bool made = access(stamp.c_str(), F_OK) == 0;
    for (long n = 0; n < files; ++n) {
        // The digits of n choose the folder: file 12345 goes to d5/e4/f3. That gives up to 4,000
        // folders, with ten files in each at the default count.
        const std::string folder = root + "/d" + std::to_string(n % 10) + "/e" + std::to_string(n / 10 % 10) +
                                   "/f" + std::to_string(n / 100 % 40);
        // Of every hundred files, 85 are UTF-8, 6 windows-1252, 5 UTF-16LE and 4 binary.
        const int kind = n % 100 < 85   ? 0
                         : n % 100 < 91 ? 1
                         : n % 100 < 96 ? 2
                                        : 3;  // utf8, 1252, utf16, binary
        // Between half and one and a half times the average, so 5,000 to 14,999 bytes for an
        // average of 10,000. For UTF-16LE this is the size before each byte is doubled.
        const long size =
            averageBytes / 2 + static_cast<long>(random() % static_cast<unsigned>(averageBytes));
        // One file in twenty of every kind holds the needle, at one to three lines.
        const int hits = (n / 100) % 20 == 3 ? 1 + static_cast<int>(random() % 3) : 0;
        std::string text;
        long line = 0;
        std::vector<long> plantAt;
        // Needles go to whole blocks of a hundred files, such as 300 to 399 and 2300 to 2399, so
        // each kind gets its share. A tree of 300 files or fewer has none.
        for (int h = 0; h < hits; ++h) plantAt.push_back(1 + static_cast<long>(random() % 200));
        std::sort(plantAt.begin(), plantAt.end());
        // The text loop below passes each line number once. A repeated number would never match
        // again, and the loop, which waits for all needles, would not end.
        plantAt.erase(std::unique(plantAt.begin(), plantAt.end()), plantAt.end());
        if (kind == 3) {
            text.resize(static_cast<size_t>(size));
            for (char& c : text) c = static_cast<char>(random() % 256 == 10 ? 'x' : random() % 256);
            for (long at : plantAt) {
                const size_t offset = static_cast<size_t>(at * 37 % std::max<long>(size - 32, 1));
                // The needle and its two line breaks replace exactly 12 bytes, so the size stays
                // as drawn and the needle stands on a line of its own.
                text.replace(offset, 12, std::string("\n") + kNeedle + "\n");
            }
        } else {
            size_t next = 0;
            while (static_cast<long>(text.size()) < size || next < plantAt.size()) {
                ++line;
                std::string row = kLines[random() % kinds];
                if (next < plantAt.size() && line == plantAt[next]) {
                    row += std::string(" ") + kNeedle + ";";
                    ++next;
                }
                if (kind == 1) {
                    // windows-1252: the UTF-8 line's two-byte letters as one byte each.
                    std::string latin;
                    for (size_t i = 0; i < row.size(); ++i) {
                        const unsigned char c = static_cast<unsigned char>(row[i]);
                        if (c == 0xC3 && i + 1 < row.size()) {
                            // The letters in kLines that start with 0xC3 lie 0x40 above their
                            // second byte in windows-1252: C3 A9 becomes E9. The increment skips
                            // that second byte.
                            latin += static_cast<char>(0x40 + static_cast<unsigned char>(row[++i]));
                        } else if (c >= 0x80) {
                            // Other bytes above ASCII become one hyphen each, so the three-byte
                            // dash turns into three hyphens.
                            latin += '-';
                        } else {
                            latin += static_cast<char>(c);
                        }
                    }
                    // With the line feed added below, windows-1252 files end their lines in CR LF,
                    // while the other text files use LF alone.
                    row = latin + "\r";
                }
                text += row + "\n";
            }
            if (kind == 2) text = ToUtf16(text);
        }
        // Taken after duplicates are gone, so it counts lines and not draws. The conditional chain
        // below yields the field itself, which is why it can stand on the left of +=.
        const long count = static_cast<long>(plantAt.size());
        (kind == 0   ? planted.utf8
         : kind == 1 ? planted.cp1252
         : kind == 2 ? planted.utf16
                     : planted.binary) += count;
        if (!made) {
            MakeFolders(folder);
            WriteFile(folder + "/file" + std::to_string(n) + (kind == 3 ? ".bin" : ".txt"), text);
        }
    }
    // Written last, so a run that was interrupted leaves no stamp and the next one writes the
    // files again.
    if (!made) WriteFile(stamp, "");
    return planted;
}

// Runs a command through the shell, returns its wall time and the number of
// lines it printed.
double RunCommand(const std::string& command, long& lines) {
    const double start = vxbench::Now();
    // The clock already runs, so the time includes starting the shell. If the pipe cannot be
    // opened, the line count stays zero.
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    lines = 0;
    if (pipe) {
        char buffer[65536];
        size_t got;
        // Reading to the end keeps the command from blocking on a full pipe. Line feeds are
        // counted, so a last line without one is not.
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            lines += std::count(buffer, buffer + got, '\n');
        pclose(pipe);
    }
    return vxbench::Now() - start;
}

// An engine that counts what it queued.
class CountingSearch : public Vx_SearchInFiles {
public:
    // Adds up batch sizes until TakeHits returns false. The two position variables live outside
    // the loop, so their values carry over from call to call.
    long Count() {
        long count = 0;
        size_t record = 0, position = 0;
        wxString path;
        std::vector<SearchHit> batch;
        while (TakeHits(record, position, 100000, path, batch)) count += static_cast<long>(batch.size());
        return count;
    }

protected:
    void ShowMessage(const SearchMessage& message) override {
        fprintf(stderr, "message: %s\n", static_cast<const char*>(message.text.utf8_str()));
    }
};

// Sorts a copy, so the caller's order is kept. The list must not be empty; for an even count it
// takes the upper of the two middle values.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void CompareWithGrep(const std::string& root, const char* label, const wxString& text, bool regex,
                     bool matchCase, const std::string& grepCommand, double target, long planted) {
    const int kRuns = 5;
    std::vector<double> ours, theirs;
    long ourHits = 0, grepLines = 0;
    for (int run = 0; run < kRuns; ++run) {
        // A new engine for every run, so that Count covers the hits of that run alone.
        CountingSearch search;
        search.SetString(SearchProperty::kFindString, text);
        search.SetString(SearchProperty::kSearchPath, wxString::FromUTF8(root));
        search.SetBool(SearchProperty::kSubDir, true);
        // grep -r reads hidden files as well, so both sides have to cover the same set.
        search.SetBool(SearchProperty::kSearchHidden, true);
        search.SetBool(SearchProperty::kRegEx, regex);
        search.SetBool(SearchProperty::kMatchCase, matchCase);
        const double start = vxbench::Now();
        search.StartSearch();
        ours.push_back(vxbench::Now() - start);
        // Counting comes after the time is taken, so reading out the hits is not part of the
        // search figure.
        ourHits = search.Count();
        // grep runs right after each search and not in a block of its own, so a change in the
        // machine's load touches both sides.
        theirs.push_back(RunCommand(grepCommand, grepLines));
    }
    const double ratio = Median(ours) / Median(theirs);
    printf("%-28s vexmir %6.3f s  %-22s %6.3f s  ratio %.2fx (target <= %.1fx) %s\n", label, Median(ours),
           grepCommand.substr(0, grepCommand.find(" '")).c_str(), Median(theirs), ratio, target,
           ratio <= target ? "ok" : "MISSED");
    // grep's count is shown but not judged: it compares bytes, and in UTF-16LE a zero byte follows
    // each letter of the needle. The engine passes with more hits than planted, since binary files
    // are not in that number.
    printf(
        "%-28s hits: vexmir %ld, grep %ld lines; planted %ld in text files (UTF-8, windows-1252, "
        "UTF-16LE)%s\n",
        "", ourHits, grepLines, planted, ourHits >= planted ? ", all found" : "  (planted hits missing!)");
}

// The longest gap between event-loop turns while a threaded search of the
// tree runs on a result page, and the time Stop takes inside a 2 GB file.
void MeasureWindow(const std::string& root, const std::string& bigFolder) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* page = new Vx_SearchInFilesOutput(frame, wxID_ANY, nullptr);
    frame->Show();
    struct Ended : Vx_SearchInFilesOutputEvent {
        bool ended = false;
        void OnSearchInFilesEnd(Vx_HandlerNotify* sender) override {
            // The listener takes itself off at the end of a search, so runThreaded has to add it
            // again each time.
            sender->RemoveListener(this);
            ended = true;
        }
    } ended;

    auto runThreaded = [&](const std::string& folder, const wxString& text) {
        page->SetString(SearchProperty::kFindString, text);
        page->SetString(SearchProperty::kSearchPath, wxString::FromUTF8(folder));
        page->SetBool(SearchProperty::kSubDir, true);
        page->SetBool(SearchProperty::kThreadSearch, true);
        // Cleared before the search starts; left true from the search before, it would end the
        // next wait at once.
        ended.ended = false;
        page->AddListener(&ended);
        page->StartSearch();
    };

    // Event-loop turns: a 10 ms timer's ticks.
    double lastTick = vxbench::Now(), longest = 0;
    wxTimer ticker;
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const double now = vxbench::Now();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    const double start = vxbench::Now();
    runThreaded(root, "needle");  // a hit on one line in fifteen: a long list
    // Set again once StartSearch has returned, so the first gap is measured from here. On a free
    // loop the gaps stay near the timer's 10 ms; a handler that takes 80 ms shows up as at least
    // 80.
    lastTick = vxbench::Now();
    ticker.Start(10);
    while (!ended.ended) wxEventLoopBase::GetActive()->Dispatch();
    ticker.Stop();
    printf("%-28s %.3f s, %ld rows; longest gap between event-loop turns %.0f ms (target <= 100 ms) %s\n",
           "threaded search, GUI loop", vxbench::Now() - start, static_cast<long>(page->GetItemCount()),
           longest * 1000, longest <= 0.1 ? "ok" : "MISSED");

    // Stop inside a 2 GB file.
    runThreaded(bigFolder, kNeedle);
    // Half a second for the worker to get well into the file. The dispatch timeout of 10 ms brings
    // control back to the clock even when no event arrives.
    const double begun = vxbench::Now();
    while (vxbench::Now() - begun < 0.5) wxEventLoopBase::GetActive()->DispatchTimeout(10);
    const double stopAt = vxbench::Now();
    // Read before the stop, because a search that had already ended would make the stop look fast.
    // In that case the verdict is MISSED.
    const bool wasSearching = page->IsSearching();
    page->StopSearch();
    const double stopped = vxbench::Now() - stopAt;
    while (!ended.ended) wxEventLoopBase::GetActive()->DispatchTimeout(10);
    // Counted from the same moment as the stop, so it includes the time StopSearch took.
    const double notified = vxbench::Now() - stopAt;
    printf(
        "%-28s Stop returned after %.1f ms with the worker %s (target <= 200 ms) %s; end notified after %.0f "
        "ms\n",
        "stop inside a 2 GB file", stopped * 1000, page->IsSearching() ? "still busy" : "gone",
        stopped <= 0.2 && wasSearching ? "ok" : "MISSED", notified * 1000);
    frame->Destroy();
}

}  // namespace

int main(int argc, char** argv) {
    const long files = argc > 1 ? atol(argv[1]) : 40000;
    const long megabytes = argc > 2 ? atol(argv[2]) : 400;
    const char* tmp = getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    const std::string root =
        argc > 3 ? argv[3] : std::string(tmp && *tmp ? tmp : "/tmp") + "/vx-bench-search";
    // Line buffering shows each result as it is ready, even when the output goes to a pipe or a
    // file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    return vxbench::RunInEventLoop(argv, [&] {
        BuildEncodingCatalog();
        const double madeAt = vxbench::Now();
        const std::string tree = root + "/tree";
        MakeFolders(tree);
        const Planted planted = MakeTree(tree, files, megabytes);
        printf("tree: %ld files, about %ld MB in %s (%.1f s to make or find)\n", files, megabytes,
               tree.c_str(), vxbench::Now() - madeAt);
        printf("planted \"%s\" lines: %ld UTF-8, %ld windows-1252, %ld UTF-16LE, %ld binary\n", kNeedle,
               planted.utf8, planted.cp1252, planted.utf16, planted.binary);
        long ignored = 0;
        RunCommand("cat $(find '" + tree + "' -type f) > /dev/null 2>&1", ignored);  // warm the cache

        // Binary files are left out, so hits in them are neither required nor held against the
        // engine.
        const long byteKinds = planted.utf8 + planted.cp1252 + planted.utf16;
        CompareWithGrep(tree, "plain, match case", kNeedle, false, true,
                        "grep -rn '" + std::string(kNeedle) + "' '" + tree + "'", 1.0, byteKinds);
        CompareWithGrep(tree, "plain, ignore case", "vxneedle42", false, false,
                        "grep -rni 'vxneedle42' '" + tree + "'", 1.0, byteKinds);
        CompareWithGrep(tree, "regular expression", "VxNeedle[0-9]+", true, true,
                        "grep -rnE 'VxNeedle[0-9]+' '" + tree + "'", 2.0, byteKinds);

        const std::string big = root + "/big";
        MakeFolders(big);
        const std::string bigFile = big + "/two-gigabytes.txt";
        struct stat info;
        // The size is checked as well as the presence, so a file cut short by a failed write is
        // made again on the next run.
        if (stat(bigFile.c_str(), &info) != 0 || info.st_size != (2ll << 30)) {
            const int fd = open(bigFile.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            std::string block;
            while (block.size() < (1u << 20))
                block += "a line of text in a file of two gigabytes, searched until stopped\n";
            // Cut to exactly 1 MiB, so that 2,048 blocks give the 2 GiB tested above. The cut
            // falls inside a line, which simply runs on into the next block.
            block.resize(1u << 20);
            for (int i = 0; i < 2048 && fd >= 0; ++i)
                if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
            if (fd >= 0) close(fd);
        }
        MeasureWindow(tree, big);
        fflush(stdout);
        // Ends the process at once, without destructors or flushing, which is why stdout is
        // flushed just before. The return after it is not reached but gives the lambda its int
        // result.
        _exit(0);
        return 0;
    });
}
