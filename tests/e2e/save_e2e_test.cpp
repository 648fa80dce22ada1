// The real program saving with Ctrl+S over a file that another program
// changed while the window stayed active: nothing is written until the user
// answers the question, which fits the screen however long the path.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_util.h"

namespace vxtest {
namespace {

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// The program's question: a visible window of the process other than its
// main window whose title is the program's name, or empty.
std::string OtherWindow(VexmirProcess& vexmir, const std::string& main) {
    for (const std::string& id : WindowsOfProcess(vexmir.Pid()))
        if (id != main && WindowName(id) == "Vexmir") return id;
    return std::string();
}

// The width of a window in pixels, or -1.
int WindowWidth(const std::string& id) {
    FILE* pipe = popen(("xdotool getwindowgeometry --shell " + id).c_str(), "r");
    if (!pipe) return -1;
    int width = -1;
    char line[256];
    while (fgets(line, sizeof line, pipe))
        if (std::string(line).rfind("WIDTH=", 0) == 0) width = std::atoi(line + 6);
    pclose(pipe);
    return width;
}

TEST(SaveEndToEnd, CtrlSOverAFileChangedMeanwhileAsksBeforeWriting) {
    TempDir home;
    // A path of about 1,500 bytes: the question shows it shortened.
    std::string deep = "work";
    while (deep.size() < 1500) deep += "/" + std::string(120, 'd');
    const std::string file = home.Write(deep + "/notes-\xC3\xA9.txt", "line one\n");
    VexmirProcess vexmir(home.Path(), home.Path("Vexmir.xml"));
    ASSERT_TRUE(vexmir.Start({file}));
    ASSERT_TRUE(vexmir.WaitForWindow());
    const std::string window = vexmir.MainWindow();
    ASSERT_TRUE(WaitFor([&] { return WindowName(window) == file + " - Vexmir"; }, std::chrono::seconds(5)));
    // Keys as the keyboard gives them, to the window that has the focus. A
    // first save, with nothing changed on the disk, writes at once.
    ASSERT_TRUE(Shell("xdotool windowfocus --sync " + window + " type --delay 20 'typed '"));
    ASSERT_TRUE(Shell("xdotool key ctrl+s"));
    ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(file) == "typed line one\n"; }, std::chrono::seconds(10)))
        << ReadFileBytes(file);
    ASSERT_TRUE(Shell("xdotool type --delay 20 'more '"));

    // Another program appends while the window stays active.
    {
        FILE* other = fopen(file.c_str(), "a");
        ASSERT_TRUE(other);
        fputs("appended by another program\n", other);
        fclose(other);
    }
    const std::string changed = "typed line one\nappended by another program\n";

    // Cancelled: nothing is written. The window has kept the keyboard all
    // along: focusing it again would activate it, and activation asks about
    // the changed file on its own.
    ASSERT_TRUE(Shell("xdotool key ctrl+s"));
    std::string question;
    ASSERT_TRUE(
        WaitFor([&] { return !(question = OtherWindow(vexmir, window)).empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(ReadFileBytes(file), changed);
    const int width = WindowWidth(question);
    EXPECT_GT(width, 0);
    EXPECT_LE(width, 1000) << "the question is wider than the screen allows";
    ASSERT_TRUE(Shell("xdotool windowfocus --sync " + question + " key Escape"));
    ASSERT_TRUE(WaitFor([&] { return OtherWindow(vexmir, window).empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(ReadFileBytes(file), changed);

    // Overwrite: the document's text replaces the file.
    ASSERT_TRUE(Shell("xdotool windowfocus --sync " + window + " key ctrl+s"));
    ASSERT_TRUE(
        WaitFor([&] { return !(question = OtherWindow(vexmir, window)).empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(ReadFileBytes(file), changed);
    ASSERT_TRUE(Shell("xdotool windowfocus --sync " + question + " key alt+o"));
    EXPECT_TRUE(
        WaitFor([&] { return ReadFileBytes(file) == "typed more line one\n"; }, std::chrono::seconds(10)))
        << ReadFileBytes(file);
    EXPECT_TRUE(WaitFor([&] { return OtherWindow(vexmir, window).empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(vexmir.Stop(), 0);
}

}  // namespace
}  // namespace vxtest
