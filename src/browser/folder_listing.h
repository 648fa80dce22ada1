// Listing a folder for the file browser: its sub-folders for the tree, its
// other entries for the file list. Names come through the program's file-name
// mapping, so a name that is not UTF-8 is listed under its own bytes. Nothing
// is logged: a folder that cannot be listed simply lists nothing.
#pragma once

#include <wx/string.h>

#include <vector>

// Which entries a listing returns.
enum class Vx_FolderEntries {
    kFolders,  // sub-folders, links to folders included
    kFiles,    // everything else: files, broken links, FIFOs, sockets, devices
};

// Appends the names of the folder's entries of that kind ("." and ".." never)
// to names, in the order the system gives. False when the folder cannot be
// opened (missing, not a folder, unreadable); names is then unchanged.
bool ListFolder(const wxString& folder, Vx_FolderEntries kind, std::vector<wxString>& names);

// Whether the folder holds a sub-folder. Only the first entries are looked
// at: a folder with very many entries and no sub-folder among them counts as
// having one, so the answer costs little whatever is inside; expanding it
// then finds none.
bool HasSubfolder(const wxString& folder);

// Whether the folder can be listed now.
bool CanListFolder(const wxString& folder);

// Whether the path names a folder that can be looked into now (it exists,
// is a folder, possibly through links, and may be searched).
bool IsFolderAvailable(const wxString& path);

// Sorts names by the collation of the user's locale where one is set
// (LC_COLLATE), otherwise by their case-folded characters; names that the
// order does not tell apart keep a fixed order (by their exact text).
void SortNamesNoCase(std::vector<wxString>& names);
// The same order as a comparison: below, equal or above zero.
int CompareNamesNoCase(const wxString& a, const wxString& b);
