// The "Open With" desktop entry: written, recognised, removed, valid, and
// never written over a file that is not ours.
#include "preferences/shell_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/utils.h>

#include <cstdlib>

#include "support/test_util.h"

using vxtest::TempDir;

namespace {

// Points XDG_DATA_HOME at a folder of the test while it lives.
class DataHome {
public:
    // The old value is read before it is overwritten, so that the destructor can put it back.
    // m_dir is ready for use here, since members are built before the constructor body; m_old
    // stays empty when the variable was not set.
    DataHome() {
        wxGetEnv("XDG_DATA_HOME", &m_old);
        wxSetEnv("XDG_DATA_HOME", m_dir.WxPath());
    }
    ~DataHome() { wxSetEnv("XDG_DATA_HOME", m_old); }
    std::string Entry() const { return m_dir.Path("applications/vexmir-open-with.desktop"); }
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    wxString m_old;
};

// Round trip: MakeShellMenuExec quotes each path and ProgramOfShellMenuExec must give the same
// path back. The paths hold characters to which quoting, string escapes or field codes such as %F
// give a meaning of their own.
TEST(ShellMenu, TheProgramPathSurvivesTheDesktopEntryQuoting) {
    const char* const paths[] = {
        "/usr/bin/vexmir",     "/opt/my apps/vexmir",     "/opt/\"quoted\"/vexmir", "/opt/$HOME/vexmir",
        "/opt/`id`/vexmir",    "/opt/back\\slash/vexmir", "/opt/100%/vexmir",       "/opt/%F %u/vexmir",
        "/opt/ünïcode/vexmir", "/opt/semi;colon/vexmir",
    };
    for (const char* path : paths) {
        wxString exec;
        ASSERT_TRUE(MakeShellMenuExec(wxString::FromUTF8(path), exec)) << path;
        EXPECT_TRUE(exec.EndsWith("\" %F")) << exec;
        // Read back as a desktop-entry reader does: string escapes first.
        wxString unescaped;
        for (size_t i = 0; i < exec.length(); ++i) {
            // A backslash is skipped and the character after it copied as it is, so two
            // backslashes before a dollar sign come out as one, which the quoting layer still
            // needs. A backslash at the very end has no partner and is kept.
            if (exec[i] == '\\' && i + 1 < exec.length()) ++i;
            unescaped += exec[i];
        }
        EXPECT_EQ(wxString::FromUTF8(path), ProgramOfShellMenuExec(unescaped)) << exec;
    }
    // What a desktop entry cannot carry is refused, never written half.
    wxString exec;
    // A line break would end the Exec key in the middle of the path, and an empty path names no
    // program.
    EXPECT_FALSE(MakeShellMenuExec("/opt/new\nline/vexmir", exec));
    EXPECT_FALSE(MakeShellMenuExec(wxString(), exec));
}

// The entry as launchers read it: valid for desktop-file-validate, and GLib
// (gio launch) runs the program at its path, with "%", blanks, quotes,
// "$", "`" and backslashes in it, on the chosen files.
TEST(ShellMenu, LaunchersRunTheProgramWhateverItsPathHolds) {
    // The validator is optional and its check is skipped without it; gio is required, since
    // running the program is the point of the test.
    const bool validator = std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0;
    ASSERT_EQ(std::system("command -v gio >/dev/null 2>&1"), 0) << "gio (libglib2.0-bin) is needed";
    const char* const folders[] = {
        "plain", "with blank", "100%", "100% sure %F %u %%", "$HOME `id` \"q\" back\\slash", "ünï € 中",
    };
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        // A fresh folder for each name, so arguments.txt of an earlier round cannot satisfy the
        // wait below.
        TempDir dir;
        const std::string out = dir.Path("arguments.txt");
        // The script stands in for the program: it writes the path it was started by, then one
        // line for each argument.
        const std::string program = dir.Write(std::string(folder) + "/run me",
                                              "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + out + "'\n");
        ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
        wxString exec;
        ASSERT_TRUE(MakeShellMenuExec(wxString::FromUTF8(program), exec));
        const std::string entry = dir.Write("open-with.desktop", MakeShellMenuEntry(exec).utf8_string());
        if (validator) {
            const std::string command = "desktop-file-validate '" + entry + "' 2>&1";
            EXPECT_EQ(0, std::system(command.c_str())) << exec;
        }
        const std::string file = dir.Write("a b.txt", "x");
        const std::string command = "gio launch '" + entry + "' '" + file + "' 2>&1";
        ASSERT_EQ(0, std::system(command.c_str())) << exec;
        // The script may still be running when gio returns, so its output is polled for. Comparing
        // the whole text means that a half-written file is waited on, and that the name with a
        // blank must arrive as one argument.
        EXPECT_TRUE(
            vxtest::WaitFor([&] { return vxtest::ReadFileBytes(out) == program + "\n" + file + "\n"; },
                            std::chrono::seconds(10)))
            << vxtest::ReadFileBytes(out) << " for " << exec;
    }
}

TEST(ShellMenu, InstalledRecognisedValidAndRemoved) {
    DataHome home;
    EXPECT_FALSE(IsShellMenuInstalled());
    wxString error;
    ASSERT_TRUE(InstallShellMenu(&error)) << error;
    EXPECT_TRUE(IsShellMenuInstalled());
    const std::string text = vxtest::ReadFileBytes(home.Entry());
    EXPECT_NE(std::string::npos, text.find("MimeType=text/plain;")) << text;
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        const std::string command = "desktop-file-validate '" + home.Entry() + "' 2>&1";
        EXPECT_EQ(0, std::system(command.c_str())) << text;
    }

    // Recognition ignores case; another copy's entry is not ours to count
    // as installed, but is replaced by an install and removed by a removal.
    std::string lower = text;
    // The entry names the running test program, so the edits below look for that path in the text.
    // It has to appear there unescaped: a path that quoting changes would not be found, and
    // replace would throw.
    const std::string program = GetExecutablePath().utf8_string();
    std::string lowered = program;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    lower.replace(lower.find(program), program.size(), lowered);
    vxtest::WriteFileBytes(home.Entry(), lower);
    EXPECT_TRUE(IsShellMenuInstalled());
    std::string other = text;
    other.replace(other.find(program), program.size(), "/elsewhere/vexmir");
    vxtest::WriteFileBytes(home.Entry(), other);
    EXPECT_FALSE(IsShellMenuInstalled());
    ASSERT_TRUE(InstallShellMenu(&error)) << error;
    EXPECT_TRUE(IsShellMenuInstalled());
    vxtest::WriteFileBytes(home.Entry(), other);
    ASSERT_TRUE(RemoveShellMenu(&error)) << error;
    EXPECT_FALSE(vxtest::FileExists(home.Entry()));
    EXPECT_TRUE(RemoveShellMenu(&error));  // nothing to remove is no failure
}

TEST(ShellMenu, AFileThatIsNotOursIsLeftAlone) {
    DataHome home;
    const std::string mine = "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine %F\n";
    home.Dir().Write("applications/vexmir-open-with.desktop", mine);
    EXPECT_FALSE(IsShellMenuInstalled());
    wxString error;
    EXPECT_FALSE(InstallShellMenu(&error));
    EXPECT_NE(wxNOT_FOUND, error.Find("not written by Vexmir")) << error;
    // Removal counts as done though the file stays, while the install above fails with a reason:
    // there is no entry of ours to remove, but an install has nowhere to write.
    EXPECT_TRUE(RemoveShellMenu(&error));
    EXPECT_EQ(mine, vxtest::ReadFileBytes(home.Entry()));
}

TEST(ShellMenu, AReadOnlyFolderIsAFailureWithItsReason) {
    DataHome home;
    const std::string folder = home.Dir().Path("applications");
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0555));
    // The parent is opened to everyone so that the unprivileged user gets as far as the read-only
    // folder. Root would write there in spite of the mode, hence RunUnprivileged.
    ASSERT_EQ(0, ::chmod(home.Dir().Path().c_str(), 0777));
    EXPECT_TRUE(vxtest::RunUnprivileged([] {
        wxString error;
        return !InstallShellMenu(&error) && !error.empty() && !IsShellMenuInstalled();
    }));
    EXPECT_FALSE(vxtest::FileExists(home.Entry()));
}

}  // namespace
