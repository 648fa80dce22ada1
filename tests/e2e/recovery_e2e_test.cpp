// The real program killed with SIGKILL while documents have unsaved changes:
// the next start offers them back, recovered as typed up to the last flushed
// change, in their encoding, and saved byte for byte.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "config/config.h"
#include "recovery/journal_store.h"
#include "support/test_util.h"

namespace vxtest {
namespace {

using namespace std::chrono_literals;

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

const char* const kDialogTitle = "Recover Unsaved Documents";

// The window of the process with exactly this title, or empty.
std::string WindowTitled(VexmirProcess& vexmir, const std::string& title) {
    for (const std::string& id : WindowsOfProcess(vexmir.Pid()))
        if (WindowName(id) == title) return id;
    return std::string();
}

// Every journal file under the state folder of home.
std::vector<std::string> JournalsUnder(const std::string& home) {
    std::vector<std::string> journals;
    const std::string root = home + "/.local/state/vexmir/recovery";
    for (const std::string& folder : FolderEntries(root))
        for (const std::string& name : FolderEntries(root + "/" + folder))
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".vxj") == 0)
                journals.push_back(folder + "/" + name);
    return journals;
}

void Kill(VexmirProcess& vexmir) {
    ::kill(vexmir.Pid(), SIGKILL);
    vexmir.WaitExit(10s);
}

// A Russian text long enough to be recognised as windows-1251.
std::string RussianText() {
    return Iconv(
        "\xD0\x92 \xD1\x87\xD0\xB0\xD1\x89\xD0\xB0\xD1\x85 \xD1\x8E\xD0\xB3\xD0\xB0 \xD0\xB6\xD0\xB8\xD0\xBB "
        "\xD0\xB1\xD1\x8B \xD1\x86\xD0\xB8\xD1\x82\xD1\x80\xD1\x83\xD1\x81? \xD0\x94\xD0\xB0, "
        "\xD0\xBD\xD0\xBE "
        "\xD1\x84\xD0\xB0\xD0\xBB\xD1\x8C\xD1\x88\xD0\xB8\xD0\xB2\xD1\x8B\xD0\xB9 \xD1\x8D\xD0\xBA\xD0\xB7"
        "\xD0\xB5\xD0\xBC\xD0\xBF\xD0\xBB\xD1\x8F\xD1\x80!\r\n"
        "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 \xD1\x8D\xD1\x82"
        "\xD0\xB8\xD1\x85 \xD0\xBC\xD1\x8F\xD0\xB3\xD0\xBA\xD0\xB8\xD1\x85 \xD1\x84\xD1\x80\xD0\xB0\xD0\xBD"
        "\xD1\x86\xD1\x83\xD0\xB7\xD1\x81\xD0\xBA\xD0\xB8\xD1\x85 \xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA, "
        "\xD0\xB4\xD0\xB0 \xD0\xB2\xD1\x8B\xD0\xBF\xD0\xB5\xD0\xB9 \xD1\x87\xD0\xB0\xD1\x8E.\r\n",
        "CP1251");
}

// Starts the program with its arguments and waits for its window; when a
// recovery question comes within a moment, answers it with the key and
// says so.
bool StartAndAnswer(VexmirProcess& vexmir, const std::vector<std::string>& args, const std::string& key,
                    bool& asked, std::chrono::milliseconds wait = 2500ms) {
    asked = false;
    if (!vexmir.Start(args) || !vexmir.WaitForWindow()) return false;
    std::string dialog;
    WaitFor([&] { return !(dialog = WindowTitled(vexmir, kDialogTitle)).empty(); }, wait);
    if (dialog.empty()) return true;
    asked = true;
    if (!Shell("xdotool windowfocus --sync " + dialog + " key " + key)) return false;
    return WaitFor([&] { return WindowTitled(vexmir, kDialogTitle).empty(); }, 10s);
}

TEST(RecoveryEndToEnd, AnUntitledDocumentAndAWindows1251FileComeBackAfterKill9AndSaveByteForByte) {
    TempDir home;
    const std::string original = RussianText();
    ASSERT_FALSE(original.empty());
    const std::string file =
        home.Write("work/\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C\xD0\xBC\xD0\xBE.txt", original);
    const std::string settings = home.Path("Vexmir.xml");
    {
        VexmirProcess vexmir(home.Path(), settings);
        bool asked = false;
        ASSERT_TRUE(StartAndAnswer(vexmir, {file}, "Escape", asked, 500ms));
        EXPECT_FALSE(asked);
        const std::string window = vexmir.MainWindow();
        ASSERT_TRUE(WaitFor([&] { return WindowName(window) == file + " - Vexmir"; }, 5s));
        ASSERT_TRUE(Shell("xdotool windowfocus --sync " + window + " type --delay 15 'typed '"));
        ASSERT_TRUE(Shell("xdotool key ctrl+n"));
        ASSERT_TRUE(Shell("xdotool type --delay 15 'untitled words'"));
        // Written within about a second of the last key.
        ASSERT_TRUE(WaitFor([&] { return JournalsUnder(home.Path()).size() == 2; }, 5s));
        std::this_thread::sleep_for(1500ms);
        Kill(vexmir);
    }
    EXPECT_EQ(ReadFileBytes(file), original) << "nothing is written beside or into the file";
    ASSERT_EQ(JournalsUnder(home.Path()).size(), 2u);

    VexmirProcess vexmir(home.Path(), settings);
    bool asked = false;
    ASSERT_TRUE(StartAndAnswer(vexmir, {}, "alt+r", asked, 10s));
    ASSERT_TRUE(asked) << "no recovery question";
    const std::string window = vexmir.MainWindow();
    // The untitled document was recovered last and is the current one.
    const std::string untitledTarget = home.Path("work/untitled-recovered.txt");
    ASSERT_TRUE(Shell("xdotool windowfocus --sync " + window + " key ctrl+s"));
    std::string saveDialog;
    ASSERT_TRUE(WaitFor([&] { return !(saveDialog = WindowTitled(vexmir, "Save File")).empty(); }, 10s));
    ASSERT_TRUE(Shell("xdotool windowfocus --sync " + saveDialog + " key ctrl+a type --delay 10 '" +
                      untitledTarget + "'"));
    ASSERT_TRUE(Shell("xdotool key Return"));
    EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(untitledTarget) == "untitled words"; }, 10s))
        << ReadFileBytes(untitledTarget);
    // Save all writes the file back in windows-1251 with its CR LF ends.
    ASSERT_TRUE(WaitFor([&] { return WindowTitled(vexmir, "Save File").empty(); }, 10s));
    ASSERT_TRUE(Shell("xdotool windowfocus --sync " + window + " key ctrl+shift+s"));
    EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(file) == "typed " + original; }, 10s))
        << SameBytes("typed " + original, ReadFileBytes(file));
    EXPECT_EQ(vexmir.Stop(), 0);
    EXPECT_TRUE(JournalsUnder(home.Path()).empty());
    EXPECT_TRUE(FolderEntries(home.Path(".local/state/vexmir/recovery")).empty());
}

TEST(RecoveryEndToEnd, AStartThatHandsItsFilesOnRecoversNothing) {
    TempDir home;
    const std::string settings = home.Path("Vexmir.xml");
    const std::string file = home.Write("a.txt", "alpha\n");
    // A killed instance left a journal.
    {
        Vx_InstanceJournals killed;
        std::string reason;
        ASSERT_TRUE(killed.Create(home.Path(".local/state/vexmir/recovery"), reason)) << reason;
        Vx_JournalWriter writer(killed.Folder());
        Vx_JournalIdentity identity;
        identity.caption = "Untitled 1";
        identity.encoding = "UTF-8";
        writer.Begin(1, identity, "left behind");
    }
    VexmirProcess running(home.Path(), settings);
    bool asked = false;
    ASSERT_TRUE(StartAndAnswer(running, {}, "alt+l", asked, 10s));
    ASSERT_TRUE(asked);  // kept for later
    ASSERT_EQ(JournalsUnder(home.Path()).size(), 1u);

    VexmirProcess second(home.Path(), settings);
    ASSERT_TRUE(second.Start({file}));
    EXPECT_EQ(second.WaitExit(20s), 0);
    EXPECT_TRUE(WaitFor([&] { return WindowName(running.MainWindow()) == file + " - Vexmir"; }, 10s));
    EXPECT_TRUE(WindowTitled(running, kDialogTitle).empty());
    EXPECT_EQ(JournalsUnder(home.Path()).size(), 1u);
    EXPECT_EQ(running.Stop(), 0);
    EXPECT_EQ(JournalsUnder(home.Path()).size(), 1u);
}

TEST(RecoveryEndToEnd, JournalsSwitchedOffInTheSettingsAreNeitherWrittenNorOffered) {
    TempDir home;
    const std::string settings = home.Path("Vexmir.xml");
    {
        Vx_Config config("Vexmir");
        config.SetPath("/Application").WriteBool("RecoveryJournals", false);
        ASSERT_TRUE(config.SaveAs(wxString::FromUTF8(settings)));
    }
    VexmirProcess vexmir(home.Path(), settings);
    ASSERT_TRUE(vexmir.Start({}));
    ASSERT_TRUE(vexmir.WaitForWindow());
    ASSERT_TRUE(Shell("xdotool windowfocus --sync " + vexmir.MainWindow() + " type --delay 15 'not kept'"));
    std::this_thread::sleep_for(2s);
    Kill(vexmir);
    EXPECT_FALSE(FileExists(home.Path(".local/state/vexmir")));
}

// Kills at random moments of a session that types, deletes with backspace
// and saves: every start after a kill gives back a text the session had at
// some moment, never one from more than about a second before the kill. The
// test makes as many kills as fit in about 45 s; VX_RECOVERY_SOAK_KILLS asks
// for that many instead (bench/recovery_soak.sh).
TEST(RecoveryEndToEnd, RandomKillsLoseAtMostTheLastSecondOfTyping) {
    TempDir home;
    const std::string settings = home.Path("Vexmir.xml");
    const std::string file = home.Write("notes.txt", "start\n");
    std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::string saved = "start\n";
    const auto testStart = std::chrono::steady_clock::now();
    int kills = 0, recoveries = 0;
    // bench/recovery_soak.sh asks for many more kills than the test makes
    // in its time.
    const char* soak = std::getenv("VX_RECOVERY_SOAK_KILLS");
    const int soakKills = soak ? std::atoi(soak) : 0;
    // The text added in the last round after each step (a word typed, some
    // backspaces), and the first step that must be in what comes back.
    std::vector<std::string> states = {""};
    size_t sure = 0;
    for (int round = 0;; ++round) {
        const bool last = soakKills > 0 ? kills >= soakKills
                                        : round >= 40 || std::chrono::steady_clock::now() - testStart > 45s;
        VexmirProcess vexmir(home.Path(), settings);
        bool asked = false;
        // Without a journal left there is nothing to wait for.
        const bool journalLeft = !JournalsUnder(home.Path()).empty();
        ASSERT_TRUE(StartAndAnswer(vexmir, {file}, "alt+r", asked, journalLeft ? 10s : 0ms)) << round;
        EXPECT_EQ(asked, journalLeft) << round;
        recoveries += asked ? 1 : 0;
        const std::string window = vexmir.MainWindow();
        ASSERT_TRUE(WaitFor([&] { return WindowName(window).find("notes.txt") != std::string::npos; }, 5s));
        // Whatever came back is saved, so that the file shows it.
        ASSERT_TRUE(Shell("xdotool windowfocus --sync " + window + " key ctrl+End ctrl+s"));
        // Saved once no journal is left (the text that came back may be the
        // saved one: typed and erased again).
        if (asked) {
            ASSERT_TRUE(WaitFor([&] { return JournalsUnder(home.Path()).empty(); }, 5s)) << round;
        }
        const std::string recovered = ReadFileBytes(file);
        ASSERT_EQ(recovered.compare(0, saved.size(), saved), 0) << round << ": " << recovered;
        const std::string added = recovered.substr(saved.size());
        // A text between two neighbouring states (part of a word typed, or
        // part of the backspaces) at or after the sure one.
        bool between = added == states[sure];
        for (size_t step = std::max<size_t>(sure, 1); step < states.size() && !between; ++step) {
            const std::string& before = states[step - 1];
            const std::string& after = states[step];
            const std::string& longer = before.size() > after.size() ? before : after;
            const std::string& shorter = before.size() > after.size() ? after : before;
            between = added.size() >= shorter.size() && longer.compare(0, added.size(), added) == 0;
        }
        EXPECT_TRUE(between) << round << ": '" << added << "' is no state at or after '" << states[sure]
                             << "' of '" << states.back() << "'";
        saved = recovered;
        if (last) {
            EXPECT_EQ(vexmir.Stop(), 0);
            break;
        }

        // Words and backspaces; the time each step ended is kept.
        states = {""};
        sure = 0;
        std::vector<std::chrono::steady_clock::time_point> ended = {std::chrono::steady_clock::now()};
        const int steps = 1 + static_cast<int>(random() % 5);
        for (int step = 0; step < steps; ++step) {
            std::string next = states.back();
            if (!next.empty() && random() % 3 == 0) {
                // Only what this round typed: the saved text stays.
                const size_t erase = std::min<size_t>(next.size(), 1 + random() % 3);
                ASSERT_TRUE(Shell("xdotool key --delay 8 --repeat " + std::to_string(erase) + " BackSpace"));
                next.resize(next.size() - erase);
            } else {
                const std::string word = "w" + std::to_string(round) + "_" + std::to_string(step) + " ";
                ASSERT_TRUE(Shell("xdotool type --delay 8 '" + word + "'"));
                next += word;
            }
            states.push_back(next);
            ended.push_back(std::chrono::steady_clock::now());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 1800));
        const auto killedAt = std::chrono::steady_clock::now();
        Kill(vexmir);
        ++kills;
        for (size_t step = 0; step < ended.size(); ++step)
            if (killedAt - ended[step] > 1300ms) sure = step;
    }
    RecordProperty("kills", kills);
    RecordProperty("recoveries", recoveries);
    EXPECT_GE(kills, 10);
    EXPECT_GT(recoveries, 0);
}

}  // namespace
}  // namespace vxtest
