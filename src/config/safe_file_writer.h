// Writes a file so that a crash, a full disk or a file-size limit never leaves
// it truncated or missing: the new content goes to a temporary file beside the
// real file (symbolic links resolved) - unnamed where the file system allows,
// so that a crash leaves nothing behind - which replaces the target only once
// every byte is written and synced. Owner, group, mode and extended attributes
// (ACLs, SELinux label, user.* attributes) are carried over. A target is
// rewritten in place instead, after a synced copy of its old content is made
// (beside it, else in the user's cache folder), when a new file could not be
// what it is: it has several hard links; a new file cannot take its owner,
// group or attributes; or its folder takes no new file or rename (a sticky or
// read-only folder, a path with no room for a temporary name) while the file
// itself may be written. Helper paths stay within PATH_MAX. Only regular
// files are written; the process is expected to ignore SIGXFSZ.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>

class SafeFileWriter {
public:
    explicit SafeFileWriter(const wxString& target);
    // Removes the temporary file unless Commit succeeded.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Resolves the target and creates the temporary file; false (with the
    // reason in Error) when that is impossible. The target is not touched.
    bool Open();
    bool IsOpened() const { return m_fd >= 0; }
    // Appends bytes; the first failure sticks and makes Commit fail.
    bool Write(const void* data, size_t length);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // Syncs and moves the content into place; false leaves the target as it was.
    bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Discard();

    // errno of the first failure (0 when none).
    int Error() const { return m_error; }
    // A sentence for the user: what failed and why.
    wxString ErrorMessage() const;
    // The file that is really written (the target with links resolved).
    const std::string& RealPath() const { return m_realPath; }

    // Writes a whole file in one go; on failure returns false and, when
    // message is given, the reason.
    static bool WriteFile(const wxString& target, const std::string& bytes, wxString* message = nullptr);

    // For tests: called with the path of the copy of the old content once that
    // copy is complete and synced, just before a target is rewritten in place.
    static void SetInPlaceHook(std::function<void(const std::string& copyPath)> hook);
    // For tests: false makes the writer use a named temporary file even where
    // the file system offers unnamed ones.
    static void SetUnnamedTemporaryAllowed(bool allowed);

private:
    bool Fail(int error, const char* step);
    bool CommitInPlace();

    wxString m_target;
    std::string m_realPath;
    std::string m_tempPath;
    std::string m_failedStep;
    // The copy of the old content, kept when an in-place write failed halfway
    // and the old content could not be put back.
    std::string m_keptCopy;
    int m_fd = -1;
    int m_error = 0;
    bool m_targetExists = false;
    // The target is to be written in place (decided by Open).
    bool m_inPlace = false;
    bool m_committed = false;
};
