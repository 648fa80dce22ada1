// Directory enumeration over opendir/readdir/fstatat.
#include "documents/local_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filename.h>

// Lists a directory while staying one entry ahead of the caller, and converts file times to local
// date-times. OpenListing opens the directory and has Advance read the first matching entry into
// m_findData. NextEntry copies that entry, lets Advance fetch its successor, and then decides
// whether the copy is to be returned. m_hasEntry tells whether an entry is waiting; it is false
// before a listing is opened and after it ends or is closed.
bool FileTimeToDateTime(const timespec& fileTime, wxDateTime& dateTime) {
    if (fileTime.tv_sec == 0 && fileTime.tv_nsec == 0) return false;
    time_t seconds = fileTime.tv_sec;
    struct tm local;
    if (!localtime_r(&seconds, &local)) return false;
    // tm_mon counts from 0 as wxDateTime::Month does, while tm_year counts from 1900. Nanoseconds
    // are cut to milliseconds: 123456789 becomes 123.
    wxDateTime result(static_cast<wxDateTime::wxDateTime_t>(local.tm_mday),
                      static_cast<wxDateTime::Month>(local.tm_mon), local.tm_year + 1900,
                      static_cast<wxDateTime::wxDateTime_t>(local.tm_hour),
                      static_cast<wxDateTime::wxDateTime_t>(local.tm_min),
                      static_cast<wxDateTime::wxDateTime_t>(local.tm_sec),
                      static_cast<wxDateTime::wxDateTime_t>(fileTime.tv_nsec / 1000000));
    if (!result.IsValid()) return false;
    // Written only on success; on false the caller's value is unchanged.
    dateTime = result;
    return true;
}

Vx_LocalFileSystem::~Vx_LocalFileSystem() { CloseListing(); }

bool Vx_LocalFileSystem::OpenListing(const wxString& directory, bool directoriesOnly) {
    return OpenListing(directory, directoriesOnly, wxEmptyString);
}

bool Vx_LocalFileSystem::OpenListing(const wxString& directory, bool directoriesOnly, const wxString& mask) {
    // Reusing the object for another directory must not leak the open handle.
    CloseListing();
    m_directoriesOnly = directoriesOnly;
    // "*" is stored as an empty mask, which lets Advance skip the matching.
    m_mask = mask == wxT("*") ? wxString() : mask;
    m_pattern = directory;
    if (!m_pattern.EndsWith(wxT("/"))) m_pattern += wxT("/");
    m_pattern += mask.empty() ? wxString(wxT("*")) : mask;
    wxCharBuffer path = directory.fn_str();
    if (!path.data() || !*path.data()) return false;
    m_handle = opendir(path.data());
    if (!m_handle) return false;
    // Fills the look-ahead that NextEntry expects. An openable directory gives true even if no
    // entry matches.
    Advance();
    return true;
}

void Vx_LocalFileSystem::CloseListing() {
    if (m_handle) closedir(m_handle);
    // With the handle cleared, a second call, such as the destructor's, does not close it again.
    m_handle = nullptr;
    m_hasEntry = false;
}

void Vx_LocalFileSystem::Advance() {
    // Cleared first, so running out of entries leaves it false.
    m_hasEntry = false;
    if (!m_handle) return;
    while (dirent* entry = readdir(m_handle)) {
        // The file-name conversion maps every name, valid UTF-8 or not,
        // without loss.
        wxString name(entry->d_name, *wxConvFileName);
        // Wildcards match a leading dot too: hidden entries are told by
        // their attribute, not left out.
        if (!m_mask.empty() && !wxMatchWild(m_mask, name, false)) continue;
        struct stat info;
        bool isLink = false;
        // Follows links: a link to a directory is listed as a directory, and a link to a file has
        // the target's size and times.
        if (fstatat(dirfd(m_handle), entry->d_name, &info, 0) != 0) {
            // A dangling link is listed as what it is; an entry that
            // vanished meanwhile is skipped.
            if (fstatat(dirfd(m_handle), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        }
        struct stat linkInfo;
        // The first lookup may describe the target, so the link itself is examined separately.
        if (fstatat(dirfd(m_handle), entry->d_name, &linkInfo, AT_SYMLINK_NOFOLLOW) == 0)
            isLink = S_ISLNK(linkInfo.st_mode);
        FindData& data = m_findData;
        data.name = name;
        data.attributes = 0;
        bool isDirectory = S_ISDIR(info.st_mode);
        if (isDirectory) data.attributes |= kAttrDirectory;
        if (entry->d_name[0] == '.') data.attributes |= kAttrHidden;
        if (isLink) data.attributes |= kAttrSymlink;
        // Asks for the effective user's access instead of reading the mode bits.
        if (faccessat(dirfd(m_handle), entry->d_name, W_OK, AT_EACCESS) != 0)
            data.attributes |= kAttrReadOnly;
        if (data.attributes == 0) data.attributes = kAttrNormal;
        data.size = isDirectory ? -1 : static_cast<int64_t>(info.st_size);
        data.changeTime = info.st_ctim;
        data.accessTime = info.st_atim;
        data.lastWriteTime = info.st_mtim;
        m_hasEntry = true;
        return;
    }
}

bool Vx_LocalFileSystem::NextEntry(wxString& name, bool& isDirectory, int64_t& size, wxDateTime* lastWrite,
                                   uint32_t* attributes) {
    while (m_hasEntry) {
        // The copy must come before Advance, which overwrites m_findData.
        FindData current = m_findData;
        Advance();
        if (current.name == wxT(".") || current.name == wxT("..")) continue;
        bool directory = (current.attributes & kAttrDirectory) != 0;
        // Links to directories pass, since their directory bit comes from the target.
        if (m_directoriesOnly && !directory) continue;
        name = current.name;
        isDirectory = directory;
        size = current.size;
        if (lastWrite && !FileTimeToDateTime(current.lastWriteTime, *lastWrite))
            *lastWrite = wxInvalidDateTime;
        if (attributes) *attributes = current.attributes;
        return true;
    }
    return false;
}
