// The real program asked to end while a message is up, and the report of
// the last session's files that could not be opened again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/config.h"
#include "support/test_util.h"

namespace vxtest {
namespace {

// CountNamed compares whole names, so this must match the report window's title exactly.
constexpr char kReportTitle[] = "Files not reopened";

// The visible windows of the process with their names.
std::vector<std::string> WindowNames(VexmirProcess& process) {
    std::vector<std::string> names;
    for (const std::string& id : WindowsOfProcess(process.Pid())) names.push_back(WindowName(id));
    return names;
}

// The comparison gives a bool, which adds 1 for a match and 0 otherwise.
size_t CountNamed(const std::vector<std::string>& names, const std::string& name) {
    size_t count = 0;
    for (const std::string& each : names) count += each == name;
    return count;
}

// Texts of the children called name under path, in their stored order. An absent path gives an
// empty list, just as a path without such children does, so a caller can't tell the two apart.
std::vector<std::string> Children(Vx_Config& config, const char* path, const char* name) {
    std::vector<std::string> values;
    if (!config.GoTo(path)) return values;
    config.SetPath(path);
    // The iterator carries the position from one NextChildText call to the next, so it has to live
    // outside the loop.
    Vx_ConfigIterator iterator;
    wxString text;
    while (config.NextChildText(name, text, iterator)) values.push_back(std::string(text.utf8_str()));
    return values;
}

// Settings with the given open-file set and recent files.
void WriteSettings(const std::string& path, const std::vector<std::string>& open,
                   const std::vector<std::string>& recent) {
    Vx_Config config("Vexmir");
    // One iterator for each list: each keeps its own place while its entries are appended under a
    // different path.
    Vx_ConfigIterator files, history;
    config.SetPath("/ReloadFiles");
    for (const std::string& file : open)
        config.AppendTextChild("File", wxString::FromUTF8(file), files, true);
    config.SetPath("/RecentFiles");
    for (const std::string& file : recent)
        config.AppendTextChild("File", wxString::FromUTF8(file), history, true);
    // ASSERT_TRUE compiles only in a function returning void, and its failure leaves this helper,
    // not the test that called it.
    ASSERT_TRUE(config.SaveAs(wxString::FromUTF8(path)));
}

bool Contains(const std::vector<std::string>& values, const std::string& value) {
    for (const std::string& each : values)
        if (each == value) return true;
    return false;
}

// Starts with one good and one missing file, sends SIGTERM while the box is up, and reads the
// settings back while the process is still alive. Both rounds share these checks and differ only
// in how the program ends afterwards.
TEST(ShutdownEndToEnd, TerminationWhileAMessageBoxIsUpWritesTheSettingsFirst) {
    // Killed a while later, as at log-out; or the box answered, after which
    // the program runs on and ends at the next request.
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "answered" : "killed");
        TempDir home;
        const std::string settings = home.Path("Vexmir.xml");
        const std::string open = home.Write("work/open.txt", "open\n");
        const std::string recent = home.Write("work/recent.txt", "recent\n");
        // The open-file set starts empty, so finding the path of open.txt in the settings later
        // proves that the program itself wrote it. The recent file is there to show that the write
        // keeps the stored history.
        WriteSettings(settings, {}, {recent});

        VexmirProcess app(home.Path(), settings);
        // The missing file of the command line brings up a message box.
        ASSERT_TRUE(app.Start({open, home.Path("work/missing.txt")}));
        ASSERT_TRUE(app.WaitForWindow());
        // Two windows are the main one and the box; the signal must not be sent before both are
        // up.
        ASSERT_TRUE(WaitFor([&] { return WindowNames(app).size() == 2; }, std::chrono::seconds(10)));

        ::kill(app.Pid(), SIGTERM);
        // The signal returns at once and the settings are written some time after it, hence the
        // polling.
        EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(settings).find(open) != std::string::npos; },
                            std::chrono::seconds(10)))
            << ReadFileBytes(settings);
        auto config = Vx_Config::OpenExisting(wxString::FromUTF8(settings), "Vexmir", 1);
        ASSERT_NE(config, nullptr) << ReadFileBytes(settings);
        // The comparison is with the whole list, so the missing file must not have been stored
        // beside the good one.
        EXPECT_EQ(Children(*config, "/ReloadFiles", "File"), std::vector<std::string>{open});
        EXPECT_TRUE(Contains(Children(*config, "/RecentFiles", "File"), recent));
        // The window was not closed under the box.
        EXPECT_TRUE(app.Running());
        EXPECT_EQ(CountNamed(WindowNames(app), open + " - Vexmir"), 1u);

        // SIGKILL can't be caught, so the program gets no second chance to write: what was read
        // above is all that would remain. The exit result isn't checked because a signal ended the
        // process.
        if (!answer) {
            ::kill(app.Pid(), SIGKILL);
            app.WaitExit(std::chrono::seconds(10));
            continue;
        }
        // Whatever window doesn't bear the document's title is taken for the box, and Return
        // answers it.
        for (const std::string& id : WindowsOfProcess(app.Pid())) {
            if (WindowName(id) == open + " - Vexmir") continue;
            ASSERT_EQ(std::system(("xdotool windowfocus --sync " + id + " key Return").c_str()), 0);
        }
        // Only the main window is left. The earlier SIGTERM must not end the program late, so it
        // still runs until Stop asks again.
        EXPECT_TRUE(WaitFor([&] { return WindowNames(app).size() == 1; }, std::chrono::seconds(10)));
        EXPECT_TRUE(app.Running());
        EXPECT_EQ(app.Stop(), 0);
    }
}

TEST(ShutdownEndToEnd, MissingStoredFilesGiveOneReportThatDoesNotHoldUpTheExit) {
    TempDir home;
    const std::string settings = home.Path("Vexmir.xml");
    const std::string kept = home.Write("work/kept.txt", "kept\n");
    const std::string recent = home.Write("work/recent.txt", "recent\n");
    // Three kinds of failure: files missing from an existing folder, a file whose folder was never
    // made, and a path that is itself a folder.
    const std::vector<std::string> missing = {home.Path("work/gone1.txt"), home.Path("work/gone2.txt"),
                                              home.Path("gone/gone3.txt"), home.Path("work")};
    std::vector<std::string> stored = missing;
    // The stored order becomes gone1, kept, gone2, gone3, work, so the good file is reached only
    // if opening goes on after a failure.
    stored.insert(stored.begin() + 1, kept);
    WriteSettings(settings, stored, {recent});

    VexmirProcess app(home.Path(), settings);
    ASSERT_TRUE(app.Start({}));
    ASSERT_TRUE(app.WaitForWindow());
    // Waiting for at least two lets a surplus of reports through to the exact counts below, which
    // then name the fault instead of a timeout.
    ASSERT_TRUE(WaitFor([&] { return WindowNames(app).size() >= 2; }, std::chrono::seconds(10)));
    std::vector<std::string> names = WindowNames(app);
    EXPECT_EQ(CountNamed(names, kReportTitle), 1u);
    EXPECT_EQ(names.size(), 2u);

    // Asked to end while the report is up, the program ends.
    EXPECT_EQ(app.Stop(), 0);
    auto config = Vx_Config::OpenExisting(wxString::FromUTF8(settings), "Vexmir", 1);
    ASSERT_NE(config, nullptr) << ReadFileBytes(settings);
    // The four failed entries are dropped from the stored set when the program ends.
    EXPECT_EQ(Children(*config, "/ReloadFiles", "File"), std::vector<std::string>{kept});
    EXPECT_TRUE(Contains(Children(*config, "/RecentFiles", "File"), recent));
}

}  // namespace
}  // namespace vxtest
