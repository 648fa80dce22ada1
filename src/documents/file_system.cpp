// Listing of a remembered directory by kind of entry.
#include "documents/file_system.h"

Vx_FileSystem::~Vx_FileSystem() = default;

bool Vx_FileSystem::SetDirectory(const wxString& directory) {
    // Stored before the listing opens, so the directory stays remembered even when this returns
    // false.
    m_directory = directory;
    return OpenListing(directory, false);
}

bool Vx_FileSystem::FindFirst(wxString& name, int mode) { return FindFirst(name, wxEmptyString, mode); }

bool Vx_FileSystem::FindFirst(wxString& name, const wxString& mask, int mode) {
    // Kept for the later FindNext calls, which take no mode themselves.
    m_mode = mode;
    if (!OpenListing(m_directory, mode == kModeDirectories, mask)) return false;
    return FindNext(name);
}

bool Vx_FileSystem::FindNext(wxString& name) {
    wxString entryName;
    bool isDirectory = false;
    int64_t size = 0;
    while (NextEntry(entryName, isDirectory, size)) {
        if (entryName.empty()) continue;
        // Any mode but 1 makes the right side false: mode 5 skips directories and returns files.
        if (isDirectory == (m_mode == kModeDirectories)) {
            // Written only on a match; at the end the caller's name keeps its old value.
            name = entryName;
            return true;
        }
    }
    return false;
}
