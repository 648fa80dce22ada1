// Helpers shared by every test program: temporary folders and files, a log
// capture, and a handle on the real vexmir binary for end-to-end tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <wx/log.h>
#include <wx/string.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vxtest {

// Byte strings compared for a test: on a difference, the message gives both
// lengths, the first differing offset and the bytes around it in hex, rather
// than two long strings.
//     EXPECT_TRUE(SameBytes(expected, ReadFileBytes(path))) << "label";
::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual);

// Reads a whole file as bytes; an empty string when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Writes bytes to a file, replacing it; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The names in a folder (hidden ones included, "." and ".." not), sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// Converts text with iconv(3), leaving out what the target cannot hold.
// False when iconv knows no such conversion.
bool IconvConvert(const std::string& input, const char* to, const char* from, std::string& output);
// The same, giving the empty text when iconv knows no such conversion.
std::string Iconv(const std::string& utf8, const char* to, const char* from = "UTF-8");

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when
// the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of a file inside the folder.
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    wxString WxPath(const std::string& name = "") const;
    // Writes a file inside the folder (creating sub-folders) and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const { return ReadFileBytes(Path(name)); }

private:
    std::string m_path;
};

// Collects what is logged while it lives; the previous log target comes back
// when it goes away.
class LogCapture : public wxLog {
public:
    LogCapture();
    ~LogCapture() override;

    struct Entry {
        wxLogLevel level;
        wxString text;
    };
    const std::vector<Entry>& Entries() const { return m_entries; }
    // True when some message of at most this level contains the text.
    bool Contains(const wxString& text, wxLogLevel maxLevel = wxLOG_Max) const;
    size_t CountErrors() const;
    void Clear() { m_entries.clear(); }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    std::vector<Entry> m_entries;
    wxLog* m_previous;
};

// Runs the function in a child process; when the tests run as root the child
// first becomes the unprivileged user "nobody", so that file modes bind it.
// Returns what the function returned (false when the child failed).
bool RunUnprivileged(const std::function<bool()>& function);

// The C library's locale as the program sets it when started with
// LC_ALL=name (the toolkit leaves it at "C" first). The locales the tests
// name are made by scripts/deps.sh.
void StartTextLocaleUnder(const char* name);
// The locales a start of the program may meet, for tests that must give the
// same results under each.
extern const char* const kTestLocales[5];

// Polls the predicate, running the callback between polls, until it holds or
// the time runs out. Returns the predicate's last answer.
bool WaitFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout,
             const std::function<void()>& between = {});

// The real vexmir binary run as a separate process with its own HOME,
// XDG_RUNTIME_DIR and settings file, on the test's X display.
class VexmirProcess {
public:
    // home: a folder the process may use as HOME; settings: the settings file.
    VexmirProcess(const std::string& home, const std::string& settings);
    ~VexmirProcess();

    void SetEnv(const std::string& name, const std::string& value) { m_env[name] = value; }
    // The folder the process starts in (relative arguments); the test's own otherwise.
    void SetWorkingDir(const std::string& folder) { m_workingDir = folder; }
    bool Start(const std::vector<std::string>& args);
    // Waits until the process shows a window titled with the text at its end.
    bool WaitForWindow(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Asks the program to close as the desktop does at log-out (SIGTERM) and
    // waits for its exit; returns the exit status or -1 on timeout (then kills).
    int Stop(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits for an exit the process makes by itself; -1 on timeout.
    int WaitExit(std::chrono::milliseconds timeout);
    bool Running();
    // The id of the process's main window (titled "... Vexmir"), or empty.
    std::string MainWindow();
    pid_t Pid() const { return m_pid; }
    static std::string BinaryPath();

private:
    std::string m_home;
    std::string m_settings;
    std::map<std::string, std::string> m_env;
    std::string m_workingDir;
    pid_t m_pid = -1;
    int m_status = -1;
};

// Window ids of visible top-level windows of a process, through xdotool.
std::vector<std::string> WindowsOfProcess(pid_t pid);
std::string WindowName(const std::string& windowId);

}  // namespace vxtest
