// The real program: start-up with and without usable settings, window
// placement across runs, the single-instance hand-off.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <thread>

#include "config/config.h"
#include "support/test_util.h"

// Last: its macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>

using vxtest::TempDir;
using vxtest::VexmirProcess;

namespace {

// The window geometry of a process through xdotool: x, y, width, height.
bool WindowGeometry(pid_t pid, int& x, int& y, int& width, int& height) {
    for (const std::string& id : vxtest::WindowsOfProcess(pid)) {
        if (vxtest::WindowName(id).find("Vexmir") == std::string::npos) continue;
        std::string command = "xdotool getwindowgeometry --shell " + id;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return false;
        char line[128];
        int found = 0;
        while (fgets(line, sizeof line, pipe)) {
            found += sscanf(line, "X=%d", &x) + sscanf(line, "Y=%d", &y) + sscanf(line, "WIDTH=%d", &width) +
                     sscanf(line, "HEIGHT=%d", &height);
        }
        ::pclose(pipe);
        return found == 4;
    }
    return false;
}

std::unique_ptr<Vx_Config> ReadSettings(const std::string& path) {
    return Vx_Config::OpenExisting(wxString::FromUTF8(path), "Vexmir", 1);
}

// The size of the test's screen through xdotool.
bool ScreenSize(int& width, int& height) {
    FILE* pipe = ::popen("xdotool getdisplaygeometry 2>/dev/null", "r");
    if (!pipe) return false;
    const bool read = fscanf(pipe, "%d %d", &width, &height) == 2;
    ::pclose(pipe);
    return read && width > 0 && height > 0;
}

}  // namespace

TEST(AppEndToEnd, FirstStartWritesSettingsAndTheNextRestoresPlacement) {
    TempDir home;
    std::string settings = home.Path("Vexmir.xml");
    {
        VexmirProcess app(home.Path(), settings);
        ASSERT_TRUE(app.Start({}));
        ASSERT_TRUE(app.WaitForWindow());
        EXPECT_FALSE(vxtest::FileExists(settings));  // written only at exit
        EXPECT_EQ(app.Stop(), 0);
    }
    auto config = ReadSettings(settings);
    ASSERT_NE(config, nullptr) << vxtest::ReadFileBytes(settings);
    EXPECT_EQ(config->GetVersion(), 1);
    ASSERT_TRUE(config->GoTo("/MainFrame"));
    EXPECT_TRUE(config->HasAttribute("WindowLeft"));
    EXPECT_TRUE(config->HasAttribute("WindowWidth"));
    EXPECT_FALSE(config->ReadBool("Maximize", true));

    // A placement of our choosing comes back at the next start and is kept.
    config->SetPath("/MainFrame");
    config->WriteInt("WindowLeft", 120);
    config->WriteInt("WindowTop", 90);
    config->WriteInt("WindowWidth", 700);
    config->WriteInt("WindowHeight", 500);
    ASSERT_TRUE(config->Save());
    {
        VexmirProcess app(home.Path(), settings);
        ASSERT_TRUE(app.Start({}));
        ASSERT_TRUE(app.WaitForWindow());
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_TRUE(
            vxtest::WaitFor([&] { return WindowGeometry(app.Pid(), x, y, width, height) && width == 700; },
                            std::chrono::seconds(5)));
        EXPECT_EQ(x, 120);
        EXPECT_EQ(y, 90);
        EXPECT_EQ(height, 500);
        EXPECT_EQ(app.Stop(), 0);
    }
    config = ReadSettings(settings);
    ASSERT_NE(config, nullptr);
    config->SetPath("/MainFrame");
    EXPECT_EQ(config->ReadInt("WindowLeft", 0), 120);
    EXPECT_EQ(config->ReadInt("WindowWidth", 0), 700);
}

TEST(AppEndToEnd, PlacementOffEveryDisplayIsShownOnOneAndStaysStoredUntilTheWindowCloses) {
    int screenWidth = 0, screenHeight = 0;
    ASSERT_TRUE(ScreenSize(screenWidth, screenHeight));
    const struct {
        const char* name;
        int left, top, width, height;
    } cases[] = {
        {"far to the right", 50000, 10, 700, 500},
        {"far up and left", -40000, -30000, 700, 500},
        {"largest size", 0, 0, INT_MAX, INT_MAX},
        {"larger than the screen", 100, 80, 100000, 80000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const std::string settings = home.Path("Vexmir.xml");
        Vx_Config config("Vexmir");
        config.SetPath("/MainFrame");
        config.WriteInt("WindowLeft", c.left);
        config.WriteInt("WindowTop", c.top);
        config.WriteInt("WindowWidth", c.width);
        config.WriteInt("WindowHeight", c.height);
        ASSERT_TRUE(config.SaveAs(wxString::FromUTF8(settings)));
        const std::string stored = vxtest::ReadFileBytes(settings);

        VexmirProcess app(home.Path(), settings);
        ASSERT_TRUE(app.Start({}));
        ASSERT_TRUE(app.WaitForWindow());
        int x = 0, y = 0, width = 0, height = 0;
        EXPECT_TRUE(vxtest::WaitFor(
            [&] {
                return WindowGeometry(app.Pid(), x, y, width, height) && x >= 0 && y >= 0 && width >= 100 &&
                       height >= 100 && x + width <= screenWidth && y + height <= screenHeight;
            },
            std::chrono::seconds(5)))
            << x << "," << y << " " << width << "x" << height;
        // Nothing is written while the window is up.
        EXPECT_EQ(vxtest::ReadFileBytes(settings), stored);
        EXPECT_EQ(app.Stop(), 0);

        // Closed normally, the window stores where it was shown.
        auto written = ReadSettings(settings);
        ASSERT_NE(written, nullptr);
        written->SetPath("/MainFrame");
        EXPECT_GE(written->ReadInt("WindowLeft", -1), 0);
        EXPECT_LE(written->ReadInt("WindowWidth", INT_MAX), screenWidth);
        EXPECT_LE(written->ReadInt("WindowHeight", INT_MAX), screenHeight);
    }
}

// The program never draws with OpenGL. The toolkit loads the system's driver
// (with a software driver, some 50 MB resident) to choose its visuals when it
// is the first GTK program on a display; the first keeps its choice on the
// root window for the others. Forgetting that choice makes this start a
// first one.
TEST(AppEndToEnd, TheWindowComesUpWithoutAnOpenGLDriverLoaded) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom chosenVisuals = XInternAtom(display, "GDK_VISUALS", True);
    if (chosenVisuals != None) XDeleteProperty(display, DefaultRootWindow(display), chosenVisuals);
    XCloseDisplay(display);

    TempDir home;
    VexmirProcess app(home.Path(), home.Path("Vexmir.xml"));
    ASSERT_TRUE(app.Start({}));
    ASSERT_TRUE(app.WaitForWindow());
    const std::string maps = vxtest::ReadFileBytes("/proc/" + std::to_string(app.Pid()) + "/maps");
    ASSERT_FALSE(maps.empty());
    for (const char* driver : {"libGLX_mesa", "libEGL_mesa", "_dri.so"})
        EXPECT_EQ(maps.find(driver), std::string::npos) << driver;
    EXPECT_EQ(app.Stop(), 0);
}

TEST(AppEndToEnd, UnusableSettingsStartWithDefaults) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) & 0xFF);
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"binary", garbage},
        {"malformed", "<Vexmir version=\"1\"><MainFrame WindowLeft=\"5\""},
        {"huge", "<Vexmir version=\"1\">" + std::string(70u << 20, ' ') + "</Vexmir>"},
        {"deep", "<Vexmir version=\"1\">" + std::string(500000, '<')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        std::string settings = home.Write("Vexmir.xml", c.content);
        VexmirProcess app(home.Path(), settings);
        ASSERT_TRUE(app.Start({}));
        EXPECT_TRUE(app.WaitForWindow());
        EXPECT_EQ(app.Stop(), 0);
        auto config = ReadSettings(settings);
        ASSERT_NE(config, nullptr);
        EXPECT_TRUE(config->HasPath("/MainFrame"));
        if (!c.content.empty()) {
            EXPECT_EQ(vxtest::ReadFileBytes(settings + ".bak").size(), c.content.size());
        }
    }
}

// Settings that cannot be saved: a FIFO (as /dev/null is a device) is never
// written, and a file stands where their folder should be. The program runs,
// colouring with the shipped packages in place, makes nothing beside the
// settings (no folder of theme packages) and leaves them as they were.
TEST(AppEndToEnd, SettingsThatCannotBeSavedGetNothingBesideThem) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "file in the way");
        TempDir home;
        std::string settings = home.Path("settings.fifo");
        if (fifo) {
            ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        } else {
            home.Write("blocker", "in the way");
            settings = home.Path("blocker/Vexmir.xml");
        }
        const std::string file = home.Write("a.cpp", "int x;\n");
        VexmirProcess app(home.Path(), settings);
        ASSERT_TRUE(app.Start({file}));
        ASSERT_TRUE(app.WaitForWindow());
        ASSERT_TRUE(
            vxtest::WaitFor([&] { return vxtest::WindowName(app.MainWindow()) == file + " - Vexmir"; },
                            std::chrono::seconds(5)));
        EXPECT_EQ(app.Stop(), 0);
        EXPECT_FALSE(vxtest::FileExists(home.Path("themes")));
        struct stat st;
        ASSERT_EQ(::stat(fifo ? settings.c_str() : home.Path("blocker").c_str(), &st), 0);
        EXPECT_TRUE(fifo ? S_ISFIFO(st.st_mode) : S_ISREG(st.st_mode));
        if (!fifo) {
            EXPECT_EQ(vxtest::ReadFileBytes(home.Path("blocker")), "in the way");
        }
    }
}

TEST(AppEndToEnd, SecondStartHandsItsFilesToTheFirst) {
    TempDir home;
    std::string settings = home.Path("Vexmir.xml");
    std::string first = home.Write("docs/one.txt", "one\n");
    std::string second = home.Write("docs/two.txt", "two\n");
    VexmirProcess running(home.Path(), settings);
    ASSERT_TRUE(running.Start({}));
    ASSERT_TRUE(running.WaitForWindow());

    VexmirProcess starter(home.Path(), settings);
    ASSERT_TRUE(starter.Start({first, second}));
    // It ends by itself once the running instance took the files; one that
    // found nobody would open a window of its own and not end.
    EXPECT_EQ(starter.WaitExit(std::chrono::seconds(10)), 0);
    EXPECT_FALSE(vxtest::FileExists(settings));  // the second start wrote nothing
    EXPECT_TRUE(running.Running());

    ASSERT_EQ(running.Stop(), 0);
    std::string written = vxtest::ReadFileBytes(settings);
    EXPECT_NE(written.find(first), std::string::npos) << written;
    EXPECT_NE(written.find(second), std::string::npos) << written;
}

TEST(AppEndToEnd, UnansweredHandOffStartsOnItsOwnAndSingleInstanceOffRunsSideBySide) {
    TempDir home;
    std::string settings = home.Path("Vexmir.xml");
    std::string file = home.Write("a.txt", "a\n");
    VexmirProcess stuck(home.Path(), settings);
    ASSERT_TRUE(stuck.Start({}));
    ASSERT_TRUE(stuck.WaitForWindow());
    ::kill(stuck.Pid(), SIGSTOP);  // registered but not answering

    VexmirProcess starter(home.Path(), home.Path("other.xml"));
    ASSERT_TRUE(starter.Start({file}));
    EXPECT_TRUE(starter.WaitForWindow(std::chrono::seconds(20)));  // its own window, the file kept
    EXPECT_EQ(starter.Stop(), 0);
    ::kill(stuck.Pid(), SIGCONT);
    EXPECT_EQ(stuck.Stop(), 0);
    std::string written = vxtest::ReadFileBytes(home.Path("other.xml"));
    EXPECT_NE(written.find(file), std::string::npos) << written;

    // With SingleInstance off every start has its own window.
    Vx_Config config("Vexmir");
    config.SetPath("/Application").WriteBool("SingleInstance", false);
    ASSERT_TRUE(config.SaveAs(wxString::FromUTF8(settings)));
    VexmirProcess one(home.Path(), settings), two(home.Path(), settings);
    ASSERT_TRUE(one.Start({}));
    ASSERT_TRUE(one.WaitForWindow());
    ASSERT_TRUE(two.Start({}));
    EXPECT_TRUE(two.WaitForWindow());
    EXPECT_TRUE(one.Running());
    EXPECT_EQ(two.Stop(), 0);
    EXPECT_EQ(one.Stop(), 0);
}
