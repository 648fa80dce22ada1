// File identity helpers.
#include "tabs/file_identity.h"

#include <wx/filename.h>

// Decides from the path text alone, without reading the disk, whether two files or their
// directories are the same. Both comparisons go through FilePathKey, so a change to the key
// changes them together.
bool IsSameFilePath(const wxString& a, const wxString& b) { return FilePathKey(a) == FilePathKey(b); }

wxString FilePathKey(const wxString& path) { return path; }

wxString FileDirectory(const wxString& path) {
    const size_t slash = path.find_last_of(wxFileName::GetPathSeparator());
    if (slash == wxString::npos) return wxString();
    // For "/a" the separator is at index 0, and substr(0, 0) would return an empty string instead
    // of the root.
    if (slash == 0) return wxString(wxFileName::GetPathSeparator());
    return path.substr(0, slash);
}

wxString FileDirectoryWithSeparator(const wxString& path) {
    const size_t slash = path.find_last_of(wxFileName::GetPathSeparator());
    if (slash == wxString::npos) return wxString();
    return path.substr(0, slash + 1);
}

bool IsSameFileDirectory(const wxString& a, const wxString& b) {
    return FilePathKey(FileDirectory(a)) == FilePathKey(FileDirectory(b));
}
