// End to end with the real program: caret positions given on the command
// line, directly and through a second start, and the information options.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/test_util.h"

namespace vxtest {
namespace {

// Checks the caret by its effect: a test writes a file into its own temporary folder, starts the
// program on it, and TypeMarkAndSave types '@' at the caret and saves. The place of '@' in the
// bytes on disk then tells where the caret was. The window title is the signal that the file is
// open, so it is awaited before keys are sent. The help and version test goes another way, through
// RunForOutput and a pipe, and expects no document.
bool RunShell(const std::string& command) { return std::system(command.c_str()) == 0; }

// Standard output of the program run with the arguments, and its status.
std::string RunForOutput(const std::string& arguments, int& status) {
    // The shell splits the arguments at spaces, and error output is dropped so that only standard
    // output is compared.
    FILE* pipe = ::popen((VexmirProcess::BinaryPath() + " " + arguments + " 2>/dev/null").c_str(), "r");
    std::string output;
    // Without a pipe the status stays as the caller set it.
    if (!pipe) return output;
    char buffer[512];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
    // This is a wait status, not a bare exit code; 0 means a normal exit with code 0.
    status = ::pclose(pipe);
    return output;
}

const char* const kFiveLines = "one\ntwo\nthree\nfour\nfive\n";

// Types a mark where the caret is and saves.
void TypeMarkAndSave(const std::string& window, const std::string& file) {
    ASSERT_TRUE(WaitFor([&] { return WindowName(window) == file + " - Vexmir"; }, std::chrono::seconds(5)))
        << WindowName(window);
    // Waits for the focus to arrive, so that the mark is not typed before the window has the
    // keyboard.
    ASSERT_TRUE(RunShell("xdotool windowfocus --sync " + window));
    ASSERT_TRUE(RunShell("xdotool type --delay 20 --window " + window + " '@'"));
    // Returns once the key is sent, not once the file is written, so callers poll the file's
    // bytes.
    ASSERT_TRUE(RunShell("xdotool key --window " + window + " ctrl+s"));
}

TEST(CommandLineEndToEnd, LineAndColumnPutTheCaretWhereTheUserAsked) {
    struct Case {
        // A function rather than a fixed list, because the path is known only after the case's
        // folder exists.
        std::vector<std::string> (*arguments)(const std::string& file);
        const char* expected;
    };
    // Lines and columns count from 1: ":2:3" is before the third character of "two", giving
    // "tw@o". Without a column the caret is at the line's start.
    const Case cases[] = {
        {[](const std::string& f) { return std::vector<std::string>{f + ":3"}; },
         "one\ntwo\n@three\nfour\nfive\n"},
        {[](const std::string& f) { return std::vector<std::string>{f + ":2:3"}; },
         "one\ntw@o\nthree\nfour\nfive\n"},
        {[](const std::string& f) {
             return std::vector<std::string>{"+4", f};
         },
         "one\ntwo\nthree\n@four\nfive\n"},
        // Out of range: the last line; not a number: the start.
        {[](const std::string& f) {
             // Too large for 32 bits, and the twenty-digit numbers below for 64, so a value that
             // wrapped round would land elsewhere. The last line is the empty one after the final
             // newline; a column too large stops at its line's end.
             return std::vector<std::string>{"+99999999999", f};
         },
         "one\ntwo\nthree\nfour\nfive\n@"},
        {[](const std::string& f) { return std::vector<std::string>{f + ":99999999999999999999"}; },
         "one\ntwo\nthree\nfour\nfive\n@"},
        {[](const std::string& f) { return std::vector<std::string>{f + ":2:99999999999999999999"}; },
         "one\ntwo@\nthree\nfour\nfive\n"},
        {[](const std::string& f) { return std::vector<std::string>{f + ":x"}; },
         "@one\ntwo\nthree\nfour\nfive\n"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps settings and text of the previous one out.
        TempDir home;
        const std::string file = home.Write("text.txt", kFiveLines);
        SCOPED_TRACE(c.expected);
        VexmirProcess vexmir(home.Path(), home.Path("Vexmir.xml"));
        ASSERT_TRUE(vexmir.Start(c.arguments(file)));
        ASSERT_TRUE(vexmir.WaitForWindow());
        TypeMarkAndSave(vexmir.MainWindow(), file);
        EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(file) == c.expected; }, std::chrono::seconds(5)))
            << ReadFileBytes(file);
        EXPECT_EQ(vexmir.Stop(), 0);
    }
}

TEST(CommandLineEndToEnd, AFileWhoseNameEndsInANumberIsOpenedAsItIs) {
    TempDir home;
    // The decoy: if ":2" were read as a position, this file would open and take the mark before
    // "two".
    home.Write("log", kFiveLines);
    const std::string named = home.Write("log:2", "named\n");
    VexmirProcess vexmir(home.Path(), home.Path("Vexmir.xml"));
    ASSERT_TRUE(vexmir.Start({named}));
    ASSERT_TRUE(vexmir.WaitForWindow());
    TypeMarkAndSave(vexmir.MainWindow(), named);
    EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(named) == "@named\n"; }, std::chrono::seconds(5)));
    // Compared after the wait for the other file, when the save has already happened.
    EXPECT_EQ(ReadFileBytes(home.Path("log")), kFiveLines);
    EXPECT_EQ(vexmir.Stop(), 0);
}

// After "--" a name that looks like a position is a file, though the toolkit
// takes the "--" out of the arguments it hands on.
TEST(CommandLineEndToEnd, AfterTheSeparatorAPlusNameIsAFile) {
    TempDir home;
    const std::string named = home.Write("+7", "seven\n");
    VexmirProcess vexmir(home.Path(), home.Path("Vexmir.xml"));
    // Set before the start, since the relative name "+7" is looked up from this folder.
    vexmir.SetWorkingDir(home.Path());
    ASSERT_TRUE(vexmir.Start({"--", "+7"}));
    ASSERT_TRUE(vexmir.WaitForWindow());
    TypeMarkAndSave(vexmir.MainWindow(), named);
    EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(named) == "@seven\n"; }, std::chrono::seconds(5)))
        << ReadFileBytes(named);
    EXPECT_EQ(vexmir.Stop(), 0);
}

TEST(CommandLineEndToEnd, ASecondStartHandsThePositionOver) {
    TempDir home;
    const std::string a = home.Write("a.txt", "alpha\n");
    const std::string b = home.Write("b.txt", kFiveLines);
    VexmirProcess first(home.Path(), home.Path("Vexmir.xml"));
    ASSERT_TRUE(first.Start({a}));
    ASSERT_TRUE(first.WaitForWindow());
    const std::string window = first.MainWindow();
    // The first instance must be showing its own file, so that the later change of title proves
    // the handover.
    ASSERT_TRUE(WaitFor([&] { return WindowName(window) == a + " - Vexmir"; }, std::chrono::seconds(5)));

    VexmirProcess second(home.Path(), home.Path("Vexmir.xml"));
    ASSERT_TRUE(second.Start({b + ":5"}));
    // Asks only that the second process ends in time with a non-negative result.
    EXPECT_GE(second.WaitExit(std::chrono::seconds(10)), 0);
    // Uses the first instance's window: the mark must arrive there, before "five".
    TypeMarkAndSave(window, b);
    EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(b) == "one\ntwo\nthree\nfour\n@five\n"; },
                        std::chrono::seconds(5)))
        << ReadFileBytes(b);
    EXPECT_EQ(first.Stop(), 0);
}

TEST(CommandLineEndToEnd, HelpAndVersionAnswerOnTheTerminalWithoutAWindow) {
    // Starts as a failure, so a pipe that never opened is not taken for success.
    int status = -1;
    const std::string help = RunForOutput("--help", status);
    EXPECT_EQ(0, status);
    EXPECT_NE(std::string::npos, help.find("Usage: vexmir")) << help;
    EXPECT_NE(std::string::npos, help.find("+LINE")) << help;
    const std::string version = RunForOutput("--version", status);
    EXPECT_EQ(0, status);
    // Position 0 means the output begins with the name, with nothing printed before it.
    EXPECT_EQ(0u, version.find("vexmir ")) << version;
}

}  // namespace
}  // namespace vxtest
