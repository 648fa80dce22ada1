// The real program with a file whose name is not UTF-8 (a Latin-1 name from an
// old disk): it opens from the command line and from a second start, shows
// in the title, and saves under its own name, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace vxtest {
namespace {

// How the title shows a stray byte: the replacement character.
const std::string kShownByte = "\xEF\xBF\xBD";

TEST(FileNameEndToEnd, ANameThatIsNotUtf8OpensAndSavesUnderItself) {
    TempDir home;
    const std::string a = home.Write("work/bad\xFFname.txt", "alpha\n");
    const std::string b = home.Write("work/caf\xE9.txt", "beta\n");
    const std::string settings = home.Path("Vexmir.xml");
    const std::string shownA = home.Path("work/bad" + kShownByte + "name.txt");
    const std::string shownB = home.Path("work/caf" + kShownByte + ".txt");

    VexmirProcess vexmir(home.Path(), settings);
    ASSERT_TRUE(vexmir.Start({a}));
    ASSERT_TRUE(vexmir.WaitForWindow());
    const std::string window = vexmir.MainWindow();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitFor([&] { return WindowName(window) == shownA + " - Vexmir"; }, std::chrono::seconds(5)))
        << WindowName(window);

    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + window).c_str()), 0);
    ASSERT_EQ(std::system(("xdotool type --delay 20 --window " + window + " 'typed '").c_str()), 0);
    ASSERT_EQ(std::system(("xdotool key --window " + window + " ctrl+s").c_str()), 0);
    EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(a) == "typed alpha\n"; }, std::chrono::seconds(5)))
        << ReadFileBytes(a);
    EXPECT_EQ(FolderEntries(home.Path("work")).size(), 2u) << "the save must not create another file";

    // A second start hands such a name over intact.
    VexmirProcess second(home.Path(), settings);
    ASSERT_TRUE(second.Start({b}));
    EXPECT_GE(second.WaitExit(std::chrono::seconds(10)), 0);
    EXPECT_TRUE(WaitFor([&] { return WindowName(window) == shownB + " - Vexmir"; }, std::chrono::seconds(5)))
        << WindowName(window);
    EXPECT_EQ(vexmir.Stop(), 0);

    // Both names are kept for the next start as they are.
    const std::string written = ReadFileBytes(settings);
    EXPECT_NE(written.find("ReloadFiles"), std::string::npos) << written;
    {
        VexmirProcess again(home.Path(), settings);
        ASSERT_TRUE(again.Start({}));
        ASSERT_TRUE(again.WaitForWindow());
        const std::string restored = again.MainWindow();
        EXPECT_TRUE(
            WaitFor([&] { return WindowName(restored) == shownB + " - Vexmir"; }, std::chrono::seconds(5)))
            << WindowName(restored);
        EXPECT_EQ(again.Stop(), 0);
    }
    EXPECT_EQ(ReadFileBytes(b), "beta\n");
    EXPECT_EQ(FolderEntries(home.Path("work")).size(), 2u);
}

}  // namespace
}  // namespace vxtest
