// The real program in the user's language: the environment (LANGUAGE before
// the locale) chooses the catalogue, the menu bar answers to that language's
// mnemonics, and the Preferences dialog it opens is titled in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_util.h"

namespace vxtest {
namespace {

bool RunShell(const std::string& command) { return std::system(command.c_str()) == 0; }

// The id of the process's top-level window with exactly this name, or empty.
std::string WindowNamed(pid_t pid, const std::string& name) {
    for (const std::string& id : WindowsOfProcess(pid))
        if (WindowName(id) == name) return id;
    return std::string();
}

TEST(TranslationEndToEnd, TheMenuBarAndPreferencesReadTheLanguageTheEnvironmentChooses) {
    const struct {
        const char* language;  // LANGUAGE
        const char* locale;    // LANG
        const char* menuKey;   // the Tools menu's mnemonic in that language
        const char* title;     // the Preferences dialog's title
    } cases[] = {
        {"de", "de_DE.UTF-8", "alt+x", "Einstellungen"},   // E&xtras
        {"", "de_DE.UTF-8", "alt+x", "Einstellungen"},     // the locale alone
        {"fr:de", "de_DE.UTF-8", "alt+u", "Préférences"},  // O&utils: the list before the locale
        {"ja", "en_US.UTF-8", "alt+t", "設定"},            // ツール(&T)
        {"en:de", "de_DE.UTF-8", "alt+t", "Preferences"},  // English first: no catalogue
        {"de", "C.UTF-8", "alt+t", "Preferences"},         // LANGUAGE counts outside the C locale only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.locale);
        TempDir home;
        VexmirProcess vexmir(home.Path(), home.Path("Vexmir.xml"));
        vexmir.SetEnv("LANGUAGE", c.language);
        vexmir.SetEnv("LANG", c.locale);
        vexmir.SetEnv("LC_ALL", "");
        vexmir.SetEnv("LC_MESSAGES", "");
        ASSERT_TRUE(vexmir.Start({}));
        ASSERT_TRUE(vexmir.WaitForWindow());
        const std::string window = vexmir.MainWindow();
        ASSERT_TRUE(RunShell("xdotool windowfocus --sync " + window));
        // The Tools menu opens on its mnemonic; its first item is
        // Preferences.
        ASSERT_TRUE(RunShell(std::string("xdotool key --delay 100 ") + c.menuKey));
        ASSERT_TRUE(RunShell("xdotool sleep 0.3 key Return"));
        std::string dialog;
        EXPECT_TRUE(WaitFor([&] { return !(dialog = WindowNamed(vexmir.Pid(), c.title)).empty(); },
                            std::chrono::seconds(10)));
        // A modal dialog refuses the end of the program: it closes first.
        if (!dialog.empty()) {
            ASSERT_TRUE(RunShell("xdotool windowfocus --sync " + dialog + " key Escape"));
            EXPECT_TRUE(WaitFor([&] { return WindowNamed(vexmir.Pid(), c.title).empty(); },
                                std::chrono::seconds(10)));
        }
        EXPECT_EQ(vexmir.Stop(), 0);
    }
}

}  // namespace
}  // namespace vxtest
