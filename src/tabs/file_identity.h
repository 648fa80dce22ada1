// File identity: when two paths name the same file, and the directory a file
// lies in. File names on Linux are case-sensitive, so paths compare exactly;
// every already-open check, the caret-position store, the recent files and
// the page groups' directories go through these helpers.
#pragma once

#include <wx/string.h>

// True when both paths name the same file (exact comparison).
bool IsSameFilePath(const wxString& a, const wxString& b);
// The key under which a path is filed in maps and lists of files.
wxString FilePathKey(const wxString& path);
// The directory part of a file path without a trailing separator ("/" for a
// file in the root, empty for a bare name).
wxString FileDirectory(const wxString& path);
// The directory part with a trailing separator (empty for a bare name).
wxString FileDirectoryWithSeparator(const wxString& path);
// True when both file paths lie in the same directory.
bool IsSameFileDirectory(const wxString& a, const wxString& b);
