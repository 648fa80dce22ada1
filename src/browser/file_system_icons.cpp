// The shared image list of the file browser and the file-type bitmap cache.
#include "browser/file_system_icons.h"

#include <wx/dirctrl.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/module.h>

#include <map>
#include <vector>

namespace {

// Extension (lower case) to index in the shared list, for the whole run.
std::map<wxString, int>& KnownExtensions() {
    static std::map<wxString, int> known;
    return known;
}

// Bitmaps by icon index, made by the module below.
std::vector<wxBitmap>* g_fileIconBitmaps = nullptr;

}  // namespace

// Keeps the bitmap cache of GetFileIconBitmap from the toolkit's start to its
// end, so that no bitmap outlives the toolkit.
class Vx_TheFileIconsModule : public wxModule {
public:
    bool OnInit() override {
        g_fileIconBitmaps = new std::vector<wxBitmap>;
        return true;
    }
    void OnExit() override {
        delete g_fileIconBitmaps;
        g_fileIconBitmaps = nullptr;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(Vx_TheFileIconsModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(Vx_TheFileIconsModule, wxModule);

Vx_FileSystemIcons::~Vx_FileSystemIcons() = default;

wxImageList* Vx_FileSystemIcons::GetImageList() { return wxTheFileIconsTable->GetSmallImageList(); }

int Vx_FileSystemIcons::GetIconIndex(const wxString& path, int kind, bool real) const {
    switch (kind) {
        case kIconFolder:
            return wxFileIconsTable::folder;
        case kIconOpenFolder:
            return wxFileIconsTable::folder_open;
        case kIconFile:
            return FileIconIndex(FileExtension(path.AfterLast('/')));
        default:
            return -1;
    }
}

wxString Vx_FileSystemIcons::FileExtension(const wxString& fileName) {
    const size_t dot = fileName.find_last_of('.');
    if (dot == wxString::npos) return wxString();
    return fileName.substr(dot + 1).Lower();
}

bool Vx_FileSystemIcons::FindFileIconIndex(const wxString& extension, int& index) {
    if (extension.empty()) {
        index = kPlainFileIcon;
        return true;
    }
    const auto found = KnownExtensions().find(extension);
    if (found == KnownExtensions().end()) return false;
    index = found->second;
    return true;
}

int Vx_FileSystemIcons::FileIconIndex(const wxString& extension) {
    int index;
    if (FindFileIconIndex(extension, index)) return index;
    // The type database may complain about files it cannot read.
    wxLogNull quiet;
    GetImageList();
    index = wxTheFileIconsTable->GetIconID(extension);
    if (index < 0) index = kPlainFileIcon;
    KnownExtensions()[extension] = index;
    return index;
}

wxBitmap GetFileIconBitmap(const wxString& fileName) {
    const int index =
        Vx_FileSystemIcons::FileIconIndex(Vx_FileSystemIcons::FileExtension(fileName.AfterLast('/')));
    wxImageList* images = Vx_FileSystemIcons::GetImageList();
    if (!g_fileIconBitmaps) return images->GetBitmap(index);
    std::vector<wxBitmap>& cache = *g_fileIconBitmaps;
    if (cache.size() <= static_cast<size_t>(index)) cache.resize(static_cast<size_t>(index) + 1);
    if (!cache[index].IsOk()) cache[index] = images->GetBitmap(index);
    return cache[index];
}
