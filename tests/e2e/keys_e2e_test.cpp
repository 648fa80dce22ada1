// Keys as the X server delivers them to the real program: shortcuts with
// Ctrl and Alt run their commands and type nothing, shortcuts pressed as the
// window appears are not lost, Ctrl+Shift+U reaches its command before the
// input method, and AltGr and dead keys of other keyboard layouts still type.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_util.h"

namespace vxtest {
namespace {

bool RunShell(const std::string& command) { return std::system(command.c_str()) == 0; }

// Starts the program on the file and gives its window the keyboard once the
// title names the file.
void StartOn(VexmirProcess& vexmir, const std::string& file, std::string& window) {
    ASSERT_TRUE(vexmir.Start({file}));
    ASSERT_TRUE(vexmir.WaitForWindow());
    window = vexmir.MainWindow();
    ASSERT_TRUE(WaitFor([&] { return WindowName(window) == file + " - Vexmir"; }, std::chrono::seconds(5)))
        << WindowName(window);
    ASSERT_TRUE(RunShell("xdotool windowfocus --sync " + window));
}

bool Keys(const std::string& keys) { return RunShell("xdotool key --delay 40 " + keys); }

// The X server's keyboard layout for the life of the object; the US layout
// again afterwards (the display serves the program's later tests too).
class KeyboardLayout {
public:
    explicit KeyboardLayout(const std::string& layout) { m_set = RunShell("setxkbmap " + layout); }
    ~KeyboardLayout() { RunShell("setxkbmap us"); }
    bool IsSet() const { return m_set; }

private:
    bool m_set = false;
};

TEST(KeysEndToEnd, CtrlAltShortcutsRunTheirCommandsAndTypeNoControlCharacters) {
    TempDir home;
    const std::string file = home.Write("text.txt", "ligne é\n");
    VexmirProcess vexmir(home.Path(), home.Path("Vexmir.xml"));
    std::string window;
    ASSERT_NO_FATAL_FAILURE(StartOn(vexmir, file, window));
    // Display line number, Unmark, and keys without a command (Ctrl+Alt+E,
    // J, I, Backspace, Return): none of them types into the text.
    ASSERT_TRUE(
        Keys("ctrl+alt+d ctrl+alt+m ctrl+alt+e ctrl+alt+j ctrl+alt+i ctrl+alt+BackSpace ctrl+alt+Return"));
    ASSERT_TRUE(RunShell("xdotool type --delay 40 'x'"));
    ASSERT_TRUE(Keys("ctrl+s"));
    EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(file) == "xligne é\n"; }, std::chrono::seconds(5)))
        << "the file holds: [" << ReadFileBytes(file) << "]";
    // Close Page: the saved document goes without a question.
    ASSERT_TRUE(Keys("ctrl+alt+w"));
    EXPECT_TRUE(WaitFor([&] { return WindowName(window) == "Vexmir"; }, std::chrono::seconds(5)))
        << WindowName(window);
    EXPECT_EQ(vexmir.Stop(), 0);
}

// A one-line file of 1 MB keeps the window busy for a moment after it
// appears: the keys pressed then wait in the queue, and were lost while the
// menus' items were not yet made.
TEST(KeysEndToEnd, ShortcutsPressedAsTheWindowAppearsWork) {
    const std::string line(1000 * 1000, 'a');
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        TempDir home;
        const std::string file = home.Write("long.txt", line);
        VexmirProcess vexmir(home.Path(), home.Path("Vexmir.xml"));
        ASSERT_TRUE(vexmir.Start({file}));
        // One xdotool run: it waits for the window to map, gives it the
        // keyboard and types at once.
        ASSERT_TRUE(RunShell("xdotool search --sync --onlyvisible --pid " + std::to_string(vexmir.Pid()) +
                             " --name Vexmir windowfocus --sync key --delay 20 x ctrl+s"));
        EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(file) == "x" + line; }, std::chrono::seconds(15)))
            << "the file holds " << ReadFileBytes(file).size() << " bytes";
        EXPECT_EQ(vexmir.Stop(), 0);
    }
}

// GTK's input method takes Ctrl+Shift+U to type a character by its code;
// the window takes the key first.
TEST(KeysEndToEnd, ControlShiftUTurnsTheSelectionToUpperCase) {
    TempDir home;
    const std::string file = home.Write("text.txt", "é жук 字 abc\n");
    VexmirProcess vexmir(home.Path(), home.Path("Vexmir.xml"));
    std::string window;
    ASSERT_NO_FATAL_FAILURE(StartOn(vexmir, file, window));
    ASSERT_TRUE(Keys("shift+End ctrl+shift+u End"));
    ASSERT_TRUE(RunShell("xdotool type --delay 40 'x'"));
    ASSERT_TRUE(Keys("ctrl+s"));
    EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(file) == "É ЖУК 字 ABCx\n"; }, std::chrono::seconds(5)))
        << "the file holds: [" << ReadFileBytes(file) << "]";
    EXPECT_EQ(vexmir.Stop(), 0);
}

// AltGr is ISO_Level3_Shift on these layouts: what it types are characters,
// and a dead key composes through the input method.
TEST(KeysEndToEnd, AltGrAndDeadKeysOfOtherLayoutsStillType) {
    struct Case {
        const char* layout;
        const char* keys;
        const char* typed;
    };
    const Case cases[] = {
        {"de", "ISO_Level3_Shift+q ISO_Level3_Shift+e dead_circumflex e dead_acute a", "@€êá"},
        {"pl", "ISO_Level3_Shift+l ISO_Level3_Shift+s ISO_Level3_Shift+z", "łśż"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        KeyboardLayout layout(c.layout);
        ASSERT_TRUE(layout.IsSet());
        TempDir home;
        const std::string file = home.Write("text.txt", "|\n");
        VexmirProcess vexmir(home.Path(), home.Path("Vexmir.xml"));
        std::string window;
        ASSERT_NO_FATAL_FAILURE(StartOn(vexmir, file, window));
        ASSERT_TRUE(Keys(c.keys));
        ASSERT_TRUE(Keys("ctrl+s"));
        const std::string expected = std::string(c.typed) + "|\n";
        EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(file) == expected; }, std::chrono::seconds(5)))
            << "the file holds: [" << ReadFileBytes(file) << "]";
        EXPECT_EQ(vexmir.Stop(), 0);
    }
}

}  // namespace
}  // namespace vxtest
