// End to end with the real program: open two files from the command line,
// type and save, quit, start again without arguments and find both files
// open with the same document active.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/test_util.h"

namespace vxtest {
namespace {

bool RunShell(const std::string& command) { return std::system(command.c_str()) == 0; }

TEST(SessionEndToEndTest, TypedTextIsSavedAndTheFilesComeBackAfterARestart) {
    TempDir home;
    const std::string a = home.Write("work/a.txt", "alpha\n");
    const std::string b = home.Write("work/b.txt", "beta\n");
    const std::string settings = home.Path("Vexmir.xml");

    {
        VexmirProcess vexmir(home.Path(), settings);
        ASSERT_TRUE(vexmir.Start({a, b}));
        ASSERT_TRUE(vexmir.WaitForWindow());
        const std::string window = vexmir.MainWindow();
        ASSERT_FALSE(window.empty());
        // The last file of the command line is the current document.
        ASSERT_TRUE(WaitFor([&] { return WindowName(window) == b + " - Vexmir"; }, std::chrono::seconds(5)));

        ASSERT_TRUE(RunShell("xdotool windowfocus --sync " + window));
        ASSERT_TRUE(RunShell("xdotool type --delay 20 --window " + window + " 'typed '"));
        ASSERT_TRUE(WaitFor([&] { return WindowName(window) == b + " - Vexmir"; }, std::chrono::seconds(2)));
        ASSERT_TRUE(RunShell("xdotool key --window " + window + " ctrl+s"));
        EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(b) == "typed beta\n"; }, std::chrono::seconds(5)))
            << "b.txt holds: " << ReadFileBytes(b);
        EXPECT_EQ(vexmir.Stop(), 0);
    }
    EXPECT_EQ(ReadFileBytes(a), "alpha\n");
    const std::string written = ReadFileBytes(settings);
    EXPECT_NE(written.find(a), std::string::npos) << written;
    EXPECT_NE(written.find(b), std::string::npos) << written;

    {
        VexmirProcess vexmir(home.Path(), settings);
        ASSERT_TRUE(vexmir.Start({}));
        ASSERT_TRUE(vexmir.WaitForWindow());
        const std::string window = vexmir.MainWindow();
        EXPECT_TRUE(WaitFor([&] { return WindowName(window) == b + " - Vexmir"; }, std::chrono::seconds(5)))
            << WindowName(window);
        EXPECT_EQ(vexmir.Stop(), 0);
    }
    // Both were open again: both are kept once more, b as the active one.
    const std::string again = ReadFileBytes(settings);
    EXPECT_NE(again.find(a), std::string::npos) << again;
    EXPECT_NE(again.find("ActiveFile"), std::string::npos) << again;
}

TEST(SessionEndToEndTest, SecondStartHandsItsFileToTheRunningWindow) {
    TempDir home;
    const std::string a = home.Write("a.txt", "alpha\n");
    const std::string b = home.Write("b.txt", "beta\n");
    const std::string settings = home.Path("Vexmir.xml");

    VexmirProcess first(home.Path(), settings);
    ASSERT_TRUE(first.Start({a}));
    ASSERT_TRUE(first.WaitForWindow());
    const std::string window = first.MainWindow();
    ASSERT_TRUE(WaitFor([&] { return WindowName(window) == a + " - Vexmir"; }, std::chrono::seconds(5)));

    VexmirProcess second(home.Path(), settings);
    ASSERT_TRUE(second.Start({b}));
    // The second start ends by itself once the running window took the file.
    EXPECT_GE(second.WaitExit(std::chrono::seconds(10)), 0);
    EXPECT_TRUE(WaitFor([&] { return WindowName(window) == b + " - Vexmir"; }, std::chrono::seconds(5)))
        << WindowName(window);
    EXPECT_EQ(first.Stop(), 0);
}

}  // namespace
}  // namespace vxtest
