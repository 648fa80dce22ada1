// Writes a file so that a crash or a full disk never leaves it truncated or
// missing: the new content goes to a temporary file beside the real file
// (symbolic links resolved), which replaces the target only once every byte is
// written and synced. Mode, owner and group are carried over; a target with
// several hard links is rewritten in place so that every name sees the change.
#pragma once

#include <wx/string.h>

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

private:
    bool Fail(int error, const char* step);
    bool CommitInPlace();

    wxString m_target;
    std::string m_realPath;
    std::string m_tempPath;
    std::string m_failedStep;
    int m_fd = -1;
    int m_error = 0;
    bool m_targetExists = false;
    bool m_committed = false;
};
