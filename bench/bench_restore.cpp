// Reopening the last session's files when most of them are gone: 5,000
// stored entries that do not exist, restored into a real main window, beside
// the bare cost of asking the file system about the same 5,000 paths with
// stat(2), measured in the same run. The restore includes the report of the
// missing entries (built once, shown at the next idle).
// Prints both times and their ratio (target: restore <= 50 x stat: the
// window does no work for such an entry; the path checks and the one report
// are all it costs). Usage: bench_restore [entries [runs]]
#include <sys/stat.h>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_util.h"
#include "config/config.h"
#include "mainframe/main_frame.h"
#include "tabs/open_file_set.h"

namespace {

void Pump() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        while (loop && loop->Pending()) loop->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

double StatAll(const std::vector<std::string>& paths) {
    const double start = vxbench::Now();
    struct stat st;
    int found = 0;
    for (const std::string& path : paths) found += ::stat(path.c_str(), &st) == 0;
    const double elapsed = vxbench::Now() - start;
    if (found) fprintf(stderr, "%d of the paths exist\n", found);
    return elapsed;
}

// One restore of the stored entries into a fresh window; the window is shown
// first, so that only the restore is timed.
double Restore(const std::vector<std::string>& paths) {
    Vx_Config config("Vexmir");
    config.SetPath("/ReloadFiles");
    Vx_ConfigIterator iterator;
    for (const std::string& path : paths)
        config.AppendTextChild("File", wxString::FromUTF8(path), iterator, true);
    config.SetPath("/ReloadFiles").WriteBool("Load", false);
    g_config = &config;
    auto* frame = new Vx_MainFrame(nullptr, 1, "Vexmir", wxDefaultPosition, wxSize(1000, 700),
                                   wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN);
    frame->Show();
    Pump();
    const double start = vxbench::Now();
    config.SetPath("/ReloadFiles");
    RestoreOpenFiles(config, *frame);
    Pump();
    const double elapsed = vxbench::Now() - start;
    frame->Destroy();
    Pump();
    g_config = nullptr;
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int code = vxbench::RunInEventLoop(argv, [&] {
        char folderTemplate[] = "/tmp/vx_bench_restore_XXXXXX";
        const char* folder = mkdtemp(folderTemplate);
        if (!folder) return 1;
        std::vector<std::string> paths;
        for (int i = 0; i < entries; ++i)
            paths.push_back(std::string(folder) + "/gone/missing" + std::to_string(i) + ".txt");

        double stat = 1e9, restore = 1e9;
        for (int run = 0; run < runs; ++run) {
            stat = std::min(stat, StatAll(paths));
            restore = std::min(restore, Restore(paths));
        }
        ::rmdir(folder);

        printf("bench_restore: %d stored entries that do not exist, best of %d runs\n", entries, runs);
        printf("%-40s %10s %8s\n", "", "seconds", "ratio");
        printf("%-40s %10.4f %8.1f\n", "stat(2) of every path (baseline)", stat, 1.0);
        printf("%-40s %10.4f %8.1f  (target <= 50)\n", "restore into the main window", restore,
               restore / stat);
        fflush(stdout);
        return 0;
    });
    if (code < 0) return 1;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return code;
}
