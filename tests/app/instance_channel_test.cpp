// The hand-off socket between a second start and the running instance.
#include "app/instance_channel.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <mutex>
#include <thread>

#include "app/command_line.h"
#include "mainframe/open_position.h"
#include "support/gui_util.h"

using vxtest::TempDir;

namespace {

// Points XDG_RUNTIME_DIR at a folder of the test while it lives.
class RuntimeDir {
public:
    RuntimeDir() {
        const char* old = getenv("XDG_RUNTIME_DIR");
        if (old) m_old = old;
        m_had = old != nullptr;
        setenv("XDG_RUNTIME_DIR", m_dir.Path().c_str(), 1);
    }
    ~RuntimeDir() {
        if (m_had)
            setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    std::string m_old;
    bool m_had = false;
};

struct Received {
    std::mutex mutex;
    std::vector<wxString> texts;
    size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return texts.size();
    }
};

}  // namespace

TEST(CommandLine, PathsAreMadeAbsoluteAndJoinedForTheHandOff) {
    wxString cwd = wxGetCwd();
    wxArrayString argv;
    argv.Add("vexmir");
    argv.Add("a.txt");
    argv.Add("/x/../y/./b.txt");
    argv.Add("not a file at all");
    wxArrayString files;
    GetCommandLineFiles(static_cast<int>(argv.GetCount()), argv, files);
    ASSERT_EQ(files.GetCount(), 3u);
    EXPECT_EQ(files[0], cwd + "/a.txt");
    EXPECT_EQ(files[1], "/y/b.txt");
    EXPECT_EQ(files[2], cwd + "/not a file at all");
    EXPECT_EQ(MakeHandOffText(files), files[0] + "|" + files[1] + "|" + files[2] + "|");
    EXPECT_EQ(MakeHandOffText(wxArrayString()), "");
    EXPECT_TRUE(CanHandOff(files));
    EXPECT_TRUE(CanHandOff(wxArrayString()));

    // "|" is a legal file-name character here, but the receiver splits at it.
    wxArrayString barred = files;
    barred.Add("/tmp/a|b.txt");
    EXPECT_FALSE(CanHandOff(barred));
}

// The toolkit takes "--" out of its copy of the arguments; the kept ones
// still end the options there.
TEST(CommandLine, TheSeparatorHoldsWhenTheToolkitDroppedIt) {
    TempDir dir;
    const std::string plus = dir.Write("+7", "x\n");
    const std::string cwd = wxGetCwd().utf8_string();
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    std::vector<std::string> raw = {"vexmir", "--display=:99", "+2", "a.txt", "--", "+7", "--", "-h"};
    std::vector<char*> rawArgv;
    for (std::string& argument : raw) rawArgv.push_back(&argument[0]);
    KeepCommandLine(static_cast<int>(rawArgv.size()), rawArgv.data());
    wxArrayString toolkit;  // what GTK leaves: its option and the first "--" gone
    for (const char* argument : {"vexmir", "+2", "a.txt", "+7", "--", "-h"}) toolkit.Add(argument);
    wxArrayString files;
    GetCommandLineFiles(static_cast<int>(toolkit.GetCount()), toolkit, files);
    KeepCommandLine(0, nullptr);
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    const wxString folder = wxString::FromUTF8(dir.Path());
    ASSERT_EQ(files.GetCount(), 5u);
    EXPECT_EQ(files[0], MakeOpenPositionEntry(2, 0));
    EXPECT_EQ(files[1], folder + "/a.txt");
    EXPECT_EQ(files[2], wxString::FromUTF8(plus));
    EXPECT_EQ(files[3], folder + "/--");
    EXPECT_EQ(files[4], folder + "/-h");
}

// Line and column numbers as typed: digits too many for any type are past
// every end, anything else that is no number is the start.
TEST(CommandLine, PositionNumbers) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"7", 7},
        {"0", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"999999999999999999999999999999999999", INT_MAX},
        {"", 0},
        {"x", 0},
        {"-3", 0},
        {"-99999999999999999999", 0},
        {"12x", 0},
        {"٣", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePositionNumber(wxString::FromUTF8(c.text)), c.value) << c.text;
}

TEST(InstanceChannel, DeliversTextAndRefusesUnsafeFolders) {
    RuntimeDir runtime;
    std::string path = HandOffSocketPath();
    ASSERT_FALSE(path.empty());
    struct stat st;
    ASSERT_EQ(::lstat((runtime.Dir().Path() + "/vexmir").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    Received received;
    Vx_InstanceServer server([&](const wxString& text) {
        std::lock_guard<std::mutex> lock(received.mutex);
        received.texts.push_back(text);
    });
    ASSERT_TRUE(server.Start(path));
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    wxString text = wxString::FromUTF8("/tmp/ä b.txt|/tmp/c.txt|");
    EXPECT_TRUE(SendToRunningInstance(path, text, 2000));
    EXPECT_TRUE(SendToRunningInstance(path, "", 2000));
    ASSERT_EQ(received.Count(), 2u);
    EXPECT_EQ(received.texts[0], text);
    EXPECT_EQ(received.texts[1], "");

    // A message over the bound is refused whole, by the sender and by the
    // receiver when a peer announces one anyway.
    EXPECT_FALSE(SendToRunningInstance(path, wxString('x', kMaxHandOffBytes + 1), 200));
    {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        uint32_t huge = kMaxHandOffBytes + 1;
        unsigned char header[4] = {static_cast<unsigned char>(huge), static_cast<unsigned char>(huge >> 8),
                                   static_cast<unsigned char>(huge >> 16),
                                   static_cast<unsigned char>(huge >> 24)};
        ASSERT_EQ(::send(fd, header, 4, MSG_NOSIGNAL), 4);
        char answer = 0;
        EXPECT_EQ(::recv(fd, &answer, 1, 0), 0);  // closed without an acknowledgement
        ::close(fd);
    }
    EXPECT_EQ(received.Count(), 2u);
    server.Stop();
    EXPECT_NE(::lstat(path.c_str(), &st), 0);  // the socket goes with the server

    // A folder that others may enter is not used.
    ASSERT_EQ(::chmod((runtime.Dir().Path() + "/vexmir").c_str(), 0755), 0);
    EXPECT_TRUE(HandOffSocketPath().empty());
    ::chmod((runtime.Dir().Path() + "/vexmir").c_str(), 0700);
    std::string linked = runtime.Dir().Path() + "/elsewhere";
    ::mkdir(linked.c_str(), 0700);
    ::rename((runtime.Dir().Path() + "/vexmir").c_str(), (runtime.Dir().Path() + "/old").c_str());
    ASSERT_EQ(::symlink(linked.c_str(), (runtime.Dir().Path() + "/vexmir").c_str()), 0);
    EXPECT_TRUE(HandOffSocketPath().empty());
}

// One start at a time holds the lock; it is free again when its holder
// lets go or dies, killed or not.
TEST(InstanceChannel, TheLockIsHeldByOneStartAndFreedWhenItsHolderGoes) {
    RuntimeDir runtime;
    const std::string folder = HandOffFolder();
    ASSERT_FALSE(folder.empty());
    Vx_InstanceLock first, second;
    EXPECT_EQ(first.Acquire(folder), Vx_InstanceLock::State::kHeld);
    EXPECT_EQ(second.Acquire(folder), Vx_InstanceLock::State::kHeldByAnother);
    first.Release();
    EXPECT_EQ(second.Acquire(folder), Vx_InstanceLock::State::kHeld);
    second.Release();

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Vx_InstanceLock held;
        const char state = held.Acquire(folder) == Vx_InstanceLock::State::kHeld ? 'y' : 'n';
        if (::write(ready[1], &state, 1) != 1) _exit(1);
        for (;;) ::pause();
    }
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    EXPECT_EQ(state, 'y');
    EXPECT_EQ(first.Acquire(folder), Vx_InstanceLock::State::kHeldByAnother);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(first.Acquire(folder), Vx_InstanceLock::State::kHeld);
    ::close(ready[0]);
    ::close(ready[1]);

    EXPECT_EQ(second.Acquire(std::string()), Vx_InstanceLock::State::kUnavailable);
    EXPECT_EQ(second.Acquire(runtime.Dir().Path() + "/no-such-folder"), Vx_InstanceLock::State::kUnavailable);
}

// A running instance too busy to answer at once has the message all the
// same: the second start waits for its answer instead of sending again,
// which would open the files twice.
TEST(InstanceChannel, ALateAnswerIsAwaitedAndTheMessageSentOnce) {
    RuntimeDir runtime;
    const std::string path = HandOffSocketPath();
    ASSERT_FALSE(path.empty());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    std::atomic<int> messages{0};
    std::atomic<bool> done{false};
    std::thread server([&] {
        while (!done) {
            pollfd ready{listener, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0) continue;
            unsigned char header[4];
            if (::recv(client, header, 4, MSG_WAITALL) == 4) {
                std::string text(header[0] | header[1] << 8, '\0');
                if (::recv(client, &text[0], text.size(), MSG_WAITALL) == static_cast<ssize_t>(text.size())) {
                    ++messages;
                    // Answers later than a single read waits.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2600));
                    const unsigned char ack = 1;
                    ::send(client, &ack, 1, MSG_NOSIGNAL);
                }
            }
            ::close(client);
        }
    });
    EXPECT_TRUE(SendToRunningInstance(path, "/late.txt|", 10000));
    done = true;
    server.join();
    ::close(listener);
    EXPECT_EQ(messages.load(), 1);
}

TEST(InstanceChannel, StaleSocketIsReplacedButNotALiveOneOrAFile) {
    RuntimeDir runtime;
    std::string path = HandOffSocketPath();
    ASSERT_FALSE(path.empty());

    // A socket left behind by a crash: bound, never listened on, closed.
    {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    Received received;
    auto receive = [&](const wxString& text) {
        std::lock_guard<std::mutex> lock(received.mutex);
        received.texts.push_back(text);
    };
    Vx_InstanceServer first(receive);
    ASSERT_TRUE(first.Start(path));

    Vx_InstanceServer second(receive);
    EXPECT_FALSE(second.Start(path));  // somebody answers there
    EXPECT_TRUE(SendToRunningInstance(path, "/a|", 2000));
    EXPECT_EQ(received.Count(), 1u);
    first.Stop();

    vxtest::WriteFileBytes(path, "not a socket");
    Vx_InstanceServer third(receive);
    EXPECT_FALSE(third.Start(path));
    EXPECT_EQ(vxtest::ReadFileBytes(path), "not a socket");
}

TEST(InstanceChannel, SenderGivesUpInBoundedTimeWhenNobodyListens) {
    RuntimeDir runtime;
    std::string path = HandOffSocketPath();
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SendToRunningInstance(path, "/a|", 300));
    auto elapsed = std::chrono::steady_clock::now() - start;
    // It keeps trying for the time it was given, then stops (the upper
    // bound only guards against a hang).
    EXPECT_GE(elapsed, std::chrono::milliseconds(250));
    EXPECT_LT(elapsed, std::chrono::seconds(20));
}

TEST(InstanceChannel, ATricklingClientNeitherHoldsUpTheNextStartNorStaysConnected) {
    RuntimeDir runtime;
    std::string path = HandOffSocketPath();
    ASSERT_FALSE(path.empty());
    Received received;
    Vx_InstanceServer server([&](const wxString& text) {
        std::lock_guard<std::mutex> lock(received.mutex);
        received.texts.push_back(text);
    });
    ASSERT_TRUE(server.Start(path));

    // Connected first, it announces 100 bytes and sends one every 1.5 s: each
    // read is short, the whole message would take minutes.
    int slow = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(slow, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::atomic<bool> stop{false}, dropped{false};
    std::thread trickle([&] {
        const unsigned char header[4] = {100, 0, 0, 0};
        for (int i = 0; i < 104 && !stop; ++i) {
            const char byte = i < 4 ? static_cast<char>(header[i]) : 'x';
            if (::send(slow, &byte, 1, MSG_NOSIGNAL) != 1) break;
            // Sleeps 1.5 s, waking early when the server hangs up.
            pollfd hangUp{slow, POLLIN, 0};
            char answer = 0;
            if (::poll(&hangUp, 1, 1500) > 0 && ::recv(slow, &answer, 1, MSG_DONTWAIT) <= 0) break;
        }
        dropped = !stop;
    });

    // A proper second start, with the real start's patience, is served meanwhile.
    EXPECT_TRUE(SendToRunningInstance(path, "/b.txt|", 5000));
    {
        std::lock_guard<std::mutex> lock(received.mutex);
        ASSERT_EQ(received.texts.size(), 1u);
        EXPECT_EQ(received.texts[0], "/b.txt|");
    }
    // The trickling client is dropped once its time is up (the bound only
    // guards against a hang).
    EXPECT_TRUE(vxtest::WaitFor([&] { return dropped.load(); }, std::chrono::seconds(20)));
    stop = true;
    trickle.join();
    ::close(slow);
    EXPECT_EQ(received.Count(), 1u);

    // More idle connections than are read at once: they are served in turns,
    // each dropped at its deadline, so a proper start still gets through, and
    // the server stops with connections pending.
    std::vector<int> idle;
    for (int i = 0; i < 40; ++i) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        idle.push_back(fd);
    }
    EXPECT_TRUE(SendToRunningInstance(path, "/c.txt|", 20000));
    server.Stop();
    for (int fd : idle) ::close(fd);
    EXPECT_EQ(received.Count(), 2u);
}
