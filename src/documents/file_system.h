// Directory listing with a remembered directory and a mode that selects its
// subdirectories or its files; used by the directory tree on the GUI thread.
#pragma once

#include "documents/local_file_system.h"

class Vx_FileSystem : public Vx_LocalFileSystem {
public:
    enum { kModeDirectories = 1, kModeFiles = 0 };

    Vx_FileSystem() = default;
    ~Vx_FileSystem() override;

    // Remembers the directory and opens a listing of everything in it.
    bool SetDirectory(const wxString& directory);
    const wxString& GetDirectory() const { return m_directory; }
    // Lists the remembered directory anew and returns the first entry of
    // the kind the mode asks for (1 directories, anything else files).
    bool FindFirst(wxString& name, int mode);
    // The same, keeping only names that match the wildcard mask (*.txt).
    bool FindFirst(wxString& name, const wxString& mask, int mode);
    // The next entry of the kind the mode asks for; false at the end.
    bool FindNext(wxString& name);

private:
    wxString m_directory;
    int m_mode = kModeDirectories;
};
