// The file browser on large folders, in a real window on the display.
//
// File list: showing a folder of 100,000 files (read, sorted, rows made and
// the first screen painted), against a plain loop of readdir(3) and stat(2)
// over the same folder collecting the names, measured in the same run.
// Targets: at most 0.5 s, and at most 3 x the plain loop.
//
// Folder tree: expanding a folder of 20,000 sub-folders (listed, sorted, each
// probed for sub-folders of its own, the items made and painted).
// Target: at most 1 s.
//
// Each figure is the median of the runs after one warm-up run (the folders
// are then in the system's cache, as a folder just browsed is).
// Usage: bench_browser [files [folders [runs]]]   (default 100000 20000 5)
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>
#include <wx/wx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_util.h"
#include "browser/dir_list_ctrl.h"
#include "browser/generic_dir_ctrl.h"
#include "config/file_name.h"

namespace {

const char* const kExtensions[] = {"txt", "cpp", "h", "py", "md", "json", "xml", "log"};

void Pump() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        while (loop && loop->Pending()) loop->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool MakeFiles(const std::string& folder, int count) {
    if (::mkdir(folder.c_str(), 0755) != 0) return false;
    for (int i = 0; i < count; ++i) {
        char name[64];
        snprintf(name, sizeof(name), "/File_%06d.%s", i, kExtensions[i % 8]);
        FILE* file = fopen((folder + name).c_str(), "w");
        if (!file) return false;
        fclose(file);
    }
    return true;
}

bool MakeFolders(const std::string& folder, int count) {
    if (::mkdir(folder.c_str(), 0755) != 0) return false;
    for (int i = 0; i < count; ++i) {
        char name[64];
        snprintf(name, sizeof(name), "/Folder_%06d", i);
        if (::mkdir((folder + name).c_str(), 0755) != 0) return false;
    }
    return true;
}

// The baseline: every name of the folder with its stat(2), in a plain loop.
double ReaddirStat(const std::string& folder, size_t& names) {
    const double start = vxbench::Now();
    std::vector<std::string> found;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return -1;
    struct stat info;
    while (const dirent* entry = readdir(dir)) {
        const std::string path = folder + "/" + entry->d_name;
        if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) found.push_back(entry->d_name);
    }
    closedir(dir);
    const double elapsed = vxbench::Now() - start;
    names = found.size();
    return elapsed;
}

double ShowInList(Vx_DirListCtrl* list, const wxString& folder) {
    const double start = vxbench::Now();
    list->ShowFolder(folder, -1, true);
    list->GetListCtrl()->Update();
    return vxbench::Now() - start;
}

double ExpandInTree(Vx_GenericDirCtrl* tree, wxTreeItemId item) {
    wxTreeCtrl* control = tree->GetTreeCtrl();
    control->Collapse(item);
    Pump();
    const double start = vxbench::Now();
    control->Expand(item);
    control->Update();
    return vxbench::Now() - start;
}

int Run(int files, int folders, int runs) {
    InstallFileNameConv();
    char pattern[] = "/tmp/vx-bench-browser-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    const std::string fileFolder = root + "/files";
    const std::string treeFolder = root + "/tree";
    printf("making %d files and %d folders under %s...\n", files, folders, root.c_str());
    const bool made = MakeFiles(fileFolder, files) && MakeFolders(treeFolder + "", folders);
    int status = 0;
    if (!made) {
        fprintf(stderr, "cannot make the folders\n");
        status = 1;
    } else {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench_browser", wxDefaultPosition, wxSize(900, 800));
        auto* list = new Vx_DirListCtrl(
            frame, wxString(), 6002, wxID_ANY, wxPoint(0, 0), wxSize(400, 780),
            wxBORDER_SUNKEN | Vx_DirListCtrl::kSunkenParts | Vx_DirListCtrl::kWithFilterBox);
        auto* tree = new Vx_GenericDirCtrl(frame, 7000);
        tree->SetSize(420, 0, 400, 780);
        frame->Show();
        Pump();
        // Icons of the file types are looked up once; they are not what is measured.
        list->ShowFolder(wxString::FromUTF8(fileFolder), -1, true);
        for (int i = 0; i < 50; ++i) Pump();

        std::vector<double> plain, shown, expanded;
        size_t names = 0;
        for (int run = 0; run <= runs; ++run) {
            const double baseline = ReaddirStat(fileFolder, names);
            const double ours = ShowInList(list, wxString::FromUTF8(fileFolder));
            Pump();
            if (run == 0) continue;  // warm-up
            plain.push_back(baseline);
            shown.push_back(ours);
        }
        tree->ExpandPath(wxString::FromUTF8(root));
        wxTreeItemId item;
        {
            bool done = false;
            tree->ExpandPath(wxString::FromUTF8(treeFolder));
            item = tree->FindChild(tree->GetTreeCtrl()->GetSelection(), wxString::FromUTF8(treeFolder), done);
            if (!item.IsOk()) item = tree->GetTreeCtrl()->GetSelection();
        }
        for (int run = 0; run <= runs; ++run) {
            const double time = ExpandInTree(tree, item);
            Pump();
            if (run > 0) expanded.push_back(time);
        }
        const size_t children = tree->GetTreeCtrl()->GetChildrenCount(item, false);

        const double plainTime = Median(plain);
        const double listTime = Median(shown);
        const double treeTime = Median(expanded);
        printf("\nfile list, %zu files (%ld rows), median of %d runs:\n", names, list->GetRowCount(), runs);
        printf("  readdir + stat loop      %8.3f s\n", plainTime);
        printf("  show in the file list    %8.3f s   ratio %.2f x   (targets: <= 0.500 s, <= 3.00 x)  %s\n",
               listTime, listTime / plainTime,
               listTime <= 0.5 && listTime <= 3 * plainTime ? "met" : "MISSED");
        printf("\nfolder tree, %zu sub-folders, median of %d runs:\n", children, runs);
        printf("  expand the folder        %8.3f s   (target: <= 1.000 s)  %s\n", treeTime,
               treeTime <= 1.0 ? "met" : "MISSED");
        frame->Destroy();
        Pump();
    }
    wxFileName::Rmdir(wxString::FromUTF8(root), wxPATH_RMDIR_RECURSIVE);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? atoi(argv[1]) : 100000;
    const int folders = argc > 2 ? atoi(argv[2]) : 20000;
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 5;
    return vxbench::RunInEventLoop(argv, [&] { return Run(files, folders, runs); });
}
