// End to end with the real program: open two files from the command line,
// type and save, quit, start again without arguments and find both files
// open with the same document active.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

// A thousand files on the command line: the window is up before the last of
// them is open, a file handed over by a second start meanwhile comes after
// them, and all end up open in their order, kept so in the settings at exit.
TEST(SessionEndToEndTest, ManyFilesOpenAfterTheWindowAllInOrder) {
    TempDir home;
    const char* names[] = {"é", "ß", "файл", "漢字", "😀"};
    std::vector<std::string> files;
    for (int i = 0; i < 1000; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", i);
        files.push_back(home.Write("many/" + std::string(number) + " " + names[i % 5] + ".txt", "text\n"));
    }
    const std::string handed = home.Write("other/handed ä.txt", "handed\n");
    const std::string settings = home.Path("Vexmir.xml");

    VexmirProcess vexmir(home.Path(), settings);
    ASSERT_TRUE(vexmir.Start(files));
    ASSERT_TRUE(vexmir.WaitForWindow());
    const std::string window = vexmir.MainWindow();
    ASSERT_FALSE(window.empty());
    EXPECT_NE(WindowName(window), files.back() + " - Vexmir") << "the files were open before the window";

    VexmirProcess second(home.Path(), settings);
    ASSERT_TRUE(second.Start({handed}));
    EXPECT_GE(second.WaitExit(std::chrono::seconds(20)), 0);
    EXPECT_TRUE(WaitFor([&] { return WindowName(window) == handed + " - Vexmir"; }, std::chrono::seconds(90)))
        << WindowName(window);
    EXPECT_EQ(vexmir.Stop(), 0);

    std::vector<std::string> expected = files;
    expected.push_back(handed);
    const std::string written = ReadFileBytes(settings);
    // The open files are kept under ReloadFiles, a value for each group.
    size_t at = written.find("<ReloadFiles");
    ASSERT_NE(at, std::string::npos);
    for (const std::string& file : expected) {
        const size_t found = written.find("[" + file + "]", at);
        ASSERT_NE(found, std::string::npos) << file << " is missing or out of order";
        at = found + file.size();
    }
}

}  // namespace
}  // namespace vxtest
