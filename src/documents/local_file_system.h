// One directory enumeration over the POSIX listing (opendir/readdir/stat):
// names, kinds, 64-bit sizes and last-write times of a directory's entries.
#pragma once

#include <dirent.h>
#include <time.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>

// Converts a file time to the toolkit's date-time in local time; false for a
// zero time or one that cannot be converted.
bool FileTimeToDateTime(const timespec& fileTime, wxDateTime& dateTime);

class Vx_LocalFileSystem {
public:
    // Attribute bits of an entry.
    enum : uint32_t {
        kAttrReadOnly = 0x01,  // the user may not write it
        kAttrHidden = 0x02,    // the name starts with "."
        kAttrDirectory = 0x10,
        kAttrNormal = 0x80,    // none of the others
        kAttrSymlink = 0x400,  // the entry is a symbolic link
    };

    // The entry the enumeration stands on.
    struct FindData {
        wxString name;
        uint32_t attributes = 0;
        int64_t size = 0;  // -1 for a directory
        timespec changeTime{};
        timespec accessTime{};
        timespec lastWriteTime{};
    };

    Vx_LocalFileSystem() = default;
    Vx_LocalFileSystem(const Vx_LocalFileSystem&) = delete;
    Vx_LocalFileSystem& operator=(const Vx_LocalFileSystem&) = delete;
    virtual ~Vx_LocalFileSystem();

    // Starts listing everything in the directory (only the subdirectories
    // when directoriesOnly is set); false for a missing or unreadable
    // directory.
    bool OpenListing(const wxString& directory, bool directoriesOnly);
    void CloseListing();
    // The next entry, skipping "." and ".." (and files in a listing of
    // directories only). The time and attributes may be left out (null).
    // False when no entry is left.
    bool NextEntry(wxString& name, bool& isDirectory, int64_t& size, wxDateTime* lastWrite = nullptr,
                   uint32_t* attributes = nullptr);

    // The pattern of the open listing: the directory, a separator, and "*"
    // or the mask.
    const wxString& GetPattern() const { return m_pattern; }

protected:
    // As OpenListing, returning only names that match the wildcard mask;
    // an empty mask stands for "*".
    bool OpenListing(const wxString& directory, bool directoriesOnly, const wxString& mask);

private:
    // Moves to the next entry that matches the mask; clears m_hasEntry at
    // the end.
    void Advance();

    bool m_directoriesOnly = false;
    FindData m_findData;
    DIR* m_handle = nullptr;
    bool m_hasEntry = false;
    wxString m_mask;
    wxString m_pattern;
};
