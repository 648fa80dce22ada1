// Helpers shared by every test program.
#include "support/test_util.h"

#include <dirent.h>
#include <errno.h>
#include <grp.h>
#include <iconv.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "config/text_locale.h"

namespace vxtest {

namespace {

// Shows up to eight bytes before the offset and eight from it on, with the byte at the offset in
// brackets. For offset 20 in 100 bytes that is bytes 12 to 27.
std::string HexAround(const std::string& bytes, size_t offset) {
    // The sizes are unsigned, so subtracting 8 from a smaller offset would wrap round to a huge
    // start.
    const size_t from = offset < 8 ? 0 : offset - 8;
    const size_t to = std::min(bytes.size(), offset + 8);
    std::string out;
    char hex[4];
    for (size_t i = from; i < to; ++i) {
        // Without the cast, a byte from 0x80 up could be negative as a char and be widened with
        // its sign.
        std::snprintf(hex, sizeof hex, i == offset ? "[%02X" : " %02X", static_cast<unsigned char>(bytes[i]));
        out += hex;
        if (i == offset) out += "]";
    }
    // The offset equals the size when this string is a prefix of the other, so there is no byte to
    // bracket.
    if (offset >= bytes.size()) out += " [end]";
    return out;
}

}  // namespace

::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    // Ends at the first difference or at the end of the shorter string. "abc" against "abcd" gives
    // offset 3, shown as [end] on one side and [64] on the other.
    size_t offset = 0;
    while (offset < expected.size() && offset < actual.size() && expected[offset] == actual[offset]) ++offset;
    return ::testing::AssertionFailure()
           << "bytes differ at offset " << offset << " (expected " << expected.size() << " bytes, got "
           << actual.size() << ")\n  expected:" << HexAround(expected, offset)
           << "\n  actual:  " << HexAround(actual, offset);
}

// An empty file and one that cannot be opened both give the empty string; use FileExists to tell
// them apart.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as existing,
// and so does a folder.
bool FileExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    // readdir gives no useful order; sorting lets tests compare the list directly. A folder that
    // cannot be opened gives an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

// When the conversion is unknown, the function returns before touching output, so the caller's old
// text stays there.
bool IconvConvert(const std::string& input, const char* to, const char* from, std::string& output) {
    iconv_t cd = iconv_open((std::string(to) + "//IGNORE").c_str(), from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Leaves four output bytes for each input byte plus 16 spare: 10 bytes of input get room for
    // 56.
    output.assign(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* outPtr = &output[0];
    size_t outLeft = output.size();
    // iconv advances both pointers and lowers both counts itself, so each round resumes where the
    // last one stopped.
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno != EILSEQ || inLeft == 0) break;  // with //IGNORE it may stop at the end
        ++in;                                       // leave out what the target cannot hold
        --inLeft;
    }
    // A call without input writes any closing shift sequence that a stateful target encoding
    // needs; it must come before the unused tail is measured.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    iconv_close(cd);
    // outLeft counts the unwritten bytes at the end of the buffer, so this cuts off the zero
    // padding.
    output.resize(output.size() - outLeft);
    return true;
}

std::string Iconv(const std::string& utf8, const char* to, const char* from) {
    std::string output;
    return IconvConvert(utf8, to, from, output) ? output : std::string();
}

TempDir::TempDir() {
    const char* base = getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one; otherwise the folder would be created directly
    // under the root.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vxtest-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable,
    // zero-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        perror("mkdtemp");
        abort();
    }
    m_path = buffer.data();
}

TempDir::~TempDir() {
    // Passing an error code keeps the filesystem calls from reporting failures by exceptions,
    // which must not leave a destructor.
    std::error_code ec;
    // Folders made read-only by a test must become writable again to be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The mode is changed before the iterator steps into the folder. Links are left alone
        // because chmod follows them and would alter a target that may lie outside this folder.
        if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
    }
    ::chmod(m_path.c_str(), 0700);
    std::filesystem::remove_all(m_path, ec);
}

wxString TempDir::WxPath(const std::string& name) const {
    return wxString::FromUTF8(name.empty() ? m_path : Path(name));
}

// A failure to create the parent folders is not checked separately; it shows up as a failed write,
// which ends the test program.
std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::string path = Path(name);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!WriteFileBytes(path, bytes)) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        abort();
    }
    return path;
}

// Installing the capture returns the target it replaces. Nested captures must therefore end in
// reverse order, or an outdated target is put back.
LogCapture::LogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}

LogCapture::~LogCapture() { wxLog::SetActiveTarget(m_previous); }

// Lower level numbers are more severe, so a maxLevel of wxLOG_Error accepts errors and fatal
// errors but not warnings.
bool LogCapture::Contains(const wxString& text, wxLogLevel maxLevel) const {
    for (const Entry& entry : m_entries)
        if (entry.level <= maxLevel && entry.text.Contains(text)) return true;
    return false;
}

size_t LogCapture::CountErrors() const {
    size_t count = 0;
    for (const Entry& entry : m_entries)
        if (entry.level <= wxLOG_Error) ++count;
    return count;
}

// Only stores the record and does not pass it on to the previous target, so captured messages are
// not displayed there.
void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) {
    m_entries.push_back({level, msg});
}

// The array size is repeated in the header's declaration, so adding a locale means changing both.
const char* const kTestLocales[5] = {"C", "C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "tr_TR.UTF-8"};

// LC_ALL is set only around SetUpTextLocale and then put back, while the locale chosen in that
// call stays in force for the whole process.
void StartTextLocaleUnder(const char* name) {
    setlocale(LC_ALL, "C");
    const char* previous = getenv("LC_ALL");
    // Copied because the setenv call below may invalidate the pointer that getenv returned.
    const std::string kept = previous ? previous : "";
    setenv("LC_ALL", name, 1);
    SetUpTextLocale();
    if (previous)
        setenv("LC_ALL", kept.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

// The function works on the child's copy of memory, so changes to variables and test failures
// recorded there do not reach the parent; only the exit status carries the answer back.
bool RunUnprivileged(const std::function<bool()>& function) {
    // Empties the stdio buffers before the fork, so the child does not inherit unwritten output
    // that could appear twice.
    fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (::geteuid() == 0) {
            const uid_t nobody = 65534;
            // Groups must go before the user id, since after setuid the process no longer has the
            // right to change them. If a step fails, the exit status 3 makes the parent return
            // false.
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) _exit(3);
        }
        // _exit skips exit handlers and static destructors, which belong to the parent's test run.
        _exit(function() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal, for example in a crash, counts as false too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WaitFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout,
             const std::function<void()>& between) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (predicate()) return true;
        // Asks once more after the deadline, so a condition met during the last callback or sleep
        // still counts.
        if (std::chrono::steady_clock::now() >= deadline) return predicate();
        if (between) between();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// ---------------------------------------------------------------------------

VexmirProcess::VexmirProcess(const std::string& home, const std::string& settings)
    : m_home(home), m_settings(settings) {}

VexmirProcess::~VexmirProcess() {
    // Running() collects a child that has already exited. Its process id may be reused after that,
    // so the kill must depend on this check.
    if (m_pid > 0 && Running()) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

// execv does not search PATH, so the result is used as a file path; a relative one is resolved
// after the child has changed to its working folder.
std::string VexmirProcess::BinaryPath() {
    const char* path = getenv("VX_TEST_BINARY");
    return path ? path : "vexmir";
}

// True only means that the fork worked. If the working folder or the binary cannot be used, the
// child exits with 126 or 127, which WaitExit reports.
bool VexmirProcess::Start(const std::vector<std::string>& args) {
    std::string runtime = m_home + "/runtime";
    ::mkdir(runtime.c_str(), 0700);
    std::string binary = BinaryPath();
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home + "/.config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_home + "/.cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_home + "/.local/share").c_str(), 1);
        setenv("XDG_STATE_HOME", (m_home + "/.local/state").c_str(), 1);
        setenv("VEXMIR_SETTINGS", m_settings.c_str(), 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        // The window's texts in English, whatever language the test run's
        // environment names (the tests look for English titles), unless
        // the test sets LANGUAGE itself.
        setenv("LANGUAGE", "en", 1);
        // Applied after the defaults above, so a value given through SetEnv replaces them, HOME
        // and the XDG folders included.
        for (const auto& [name, value] : m_env) setenv(name.c_str(), value.c_str(), 1);
        if (!m_workingDir.empty() && ::chdir(m_workingDir.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        // execv takes non-const pointers but leaves the strings unchanged; binary and args stay
        // alive until the call, and the list must end in a null pointer.
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        _exit(127);
    }
    m_pid = pid;
    // -1 marks an exit status not yet collected; Running() fills it in.
    m_status = -1;
    return true;
}

std::string VexmirProcess::MainWindow() {
    // Accepts the name anywhere in the title and takes the first match, whereas WaitForWindow
    // wants it at the end.
    for (const std::string& id : WindowsOfProcess(m_pid))
        if (WindowName(id).find("Vexmir") != std::string::npos) return id;
    return std::string();
}

// Besides answering, this collects the exit status. waitpid hands that out only once, so it is
// kept in m_status and later calls answer from there.
bool VexmirProcess::Running() {
    if (m_pid <= 0) return false;
    if (m_status >= 0) return false;
    int status = 0;
    pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid) {
        // Death by a signal is stored as 128 plus its number, as shells do: SIGTERM, 15, gives
        // 143.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

std::vector<std::string> WindowsOfProcess(pid_t pid) {
    std::vector<std::string> ids;
    // xdotool prints one id per line. Its error output is dropped, so a failed search looks like a
    // process without windows.
    std::string command = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return ids;
    char line[128];
    while (fgets(line, sizeof line, pipe)) {
        std::string id(line);
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
        if (!id.empty()) ids.push_back(id);
    }
    ::pclose(pipe);
    return ids;
}

std::string WindowName(const std::string& windowId) {
    std::string command = "xdotool getwindowname " + windowId + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::string();
    // A title longer than the buffer arrives in several reads, which are joined here before the
    // line end is removed.
    std::string name;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) name += buffer;
    ::pclose(pipe);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
}

bool VexmirProcess::WaitForWindow(std::chrono::milliseconds timeout) {
    return WaitFor(
        [this] {
            if (!Running()) return false;
            for (const std::string& id : WindowsOfProcess(m_pid)) {
                std::string name = WindowName(id);
                // The length check keeps size() - 6 from wrapping on short titles. "a.txt -
                // Vexmir" has 14 characters, so the comparison starts at 8.
                if (name.size() >= 6 && name.compare(name.size() - 6, 6, "Vexmir") == 0) return true;
            }
            return false;
        },
        timeout);
}

// A timeout leaves the process running; -1 is also the answer when none was started.
int VexmirProcess::WaitExit(std::chrono::milliseconds timeout) {
    if (m_pid <= 0) return -1;
    if (!WaitFor([this] { return !Running(); }, timeout)) return -1;
    return m_status;
}

int VexmirProcess::Stop(std::chrono::milliseconds timeout) {
    if (m_pid <= 0) return -1;
    // No signal goes to a process that has already ended; WaitExit then returns its stored status
    // at once.
    if (Running()) ::kill(m_pid, SIGTERM);
    int status = WaitExit(timeout);
    if (status < 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_status = -1;
    }
    return status;
}

}  // namespace vxtest
