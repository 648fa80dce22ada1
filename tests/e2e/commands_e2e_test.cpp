// The real program driven from the keyboard as a user drives it: editing
// commands through their keys, a line chosen in the "Goto line" dialog, and
// the file saved with what the commands made of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_util.h"

namespace vxtest {
namespace {

bool Keys(const std::string& keys) { return std::system(("xdotool key --delay 30 " + keys).c_str()) == 0; }
bool TypeText(const std::string& text) {
    return std::system(("xdotool type --delay 30 '" + text + "'").c_str()) == 0;
}

// The id of a visible window of the process with exactly this name, or empty.
std::string WindowNamed(pid_t pid, const std::string& name) {
    for (const std::string& id : WindowsOfProcess(pid))
        if (WindowName(id) == name) return id;
    return std::string();
}

TEST(CommandsEndToEnd, KeyboardCommandsEditAndTheFileIsSavedWithThem) {
    TempDir home;
    const std::string file = home.Write("work/list.txt", "ONE\ntwo\nthree\n(a [b] c)\n");
    VexmirProcess vexmir(home.Path(), home.Path("Vexmir.xml"));
    ASSERT_TRUE(vexmir.Start({file}));
    ASSERT_TRUE(vexmir.WaitForWindow());
    const std::string window = vexmir.MainWindow();
    ASSERT_TRUE(WaitFor([&] { return WindowName(window) == file + " - Vexmir"; }, std::chrono::seconds(5)));
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + window).c_str()), 0);

    // The first line in lower case, then moved down one line.
    ASSERT_TRUE(Keys("ctrl+Home shift+End ctrl+u"));
    ASSERT_TRUE(Keys("ctrl+shift+Down"));
    // Line 3 through the dialog; a mark typed at its start and the line
    // duplicated.
    ASSERT_TRUE(Keys("ctrl+g"));
    std::string dialog;
    ASSERT_TRUE(WaitFor([&] { return !(dialog = WindowNamed(vexmir.Pid(), "Goto line")).empty(); },
                        std::chrono::seconds(10)));
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + dialog).c_str()), 0);
    ASSERT_TRUE(TypeText("3"));
    ASSERT_TRUE(Keys("Return"));
    ASSERT_TRUE(
        WaitFor([&] { return WindowNamed(vexmir.Pid(), "Goto line").empty(); }, std::chrono::seconds(5)));
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + window).c_str()), 0);
    ASSERT_TRUE(TypeText("x"));
    ASSERT_TRUE(Keys("ctrl+d"));
    // The first line indented twice with Tab and once taken back.
    ASSERT_TRUE(Keys("ctrl+Home Tab Tab shift+Tab"));
    // On the last line, from before "(" to before its ")", and a mark typed there.
    ASSERT_TRUE(Keys("ctrl+End Up Home ctrl+bracketright"));
    ASSERT_TRUE(TypeText("!"));
    ASSERT_TRUE(Keys("ctrl+s"));

    // One indentation step: a tab or spaces, as the syntax's options say.
    const std::string rest = "two\none\nxthree\nxthree\n(a [b] c!)\n";
    auto saved = [&] {
        const std::string bytes = ReadFileBytes(file);
        return bytes == "\t" + rest ||
               (bytes.size() > rest.size() && bytes.substr(bytes.size() - rest.size()) == rest &&
                bytes.find_first_not_of(' ') == bytes.size() - rest.size());
    };
    EXPECT_TRUE(WaitFor(saved, std::chrono::seconds(5))) << "the file holds: [" << ReadFileBytes(file) << "]";
    EXPECT_EQ(vexmir.Stop(), 0);
}

}  // namespace
}  // namespace vxtest
