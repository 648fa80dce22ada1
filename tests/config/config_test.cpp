// The settings document: path grammar, typed values, lists, file life cycle.
#include "config/config.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "config/app_paths.h"
#include "support/test_util.h"

using vxtest::LogCapture;
using vxtest::TempDir;

namespace {
// Hands back the document even when Load reports failure, since the tests go on to use the
// defaults it then holds. Callers that care about the outcome pass loaded; the others may leave it
// null.
std::unique_ptr<Vx_Config> LoadFrom(const std::string& path, bool* loaded = nullptr) {
    std::unique_ptr<Vx_Config> config;
    bool ok = Vx_Config::Load(config, wxString::FromUTF8(path), "Vexmir", 1);
    if (loaded) *loaded = ok;
    return config;
}
}  // namespace

TEST(ConfigPaths, GrammarCreatesFindsAndReports) {
    Vx_Config config("Vexmir");
    // The doubled slash and the "." add no level, so three elements are created: A, B and C.
    config.SetPath("/A//B/./C");
    EXPECT_EQ(config.GetPath(), "/A/B/C");
    EXPECT_TRUE(config.HasPath("/A/B/C"));

    config.SetPath("/A");
    // No leading slash, so the path starts at the cursor: from /A it leads to /A/X/Y.
    config.SetPath("X/Y");
    EXPECT_EQ(config.GetPath(), "/A/X/Y");
    config.SetPath("..");
    EXPECT_EQ(config.GetPath(), "/A/X");

    EXPECT_FALSE(config.HasPath("/Missing"));
    // Asked twice because a lookup that created the element would answer true the second time.
    EXPECT_FALSE(config.HasPath("/Missing"));  // HasPath created nothing
    // GoTo moves only to what exists, whereas SetPath creates the elements that are missing.
    EXPECT_FALSE(config.GoTo("/Missing/Deeper"));
    EXPECT_EQ(config.GetPath(), "/A/X");  // cursor unmoved
    config.SetPath("/Missing");
    EXPECT_TRUE(config.HasPath("/Missing"));

    EXPECT_FALSE(config.HasPath("/.."));  // nothing above the root
    config.SetPath("/");
    EXPECT_EQ(config.GetPath(), "/");
    EXPECT_TRUE(config.GoTo("A/B"));
    EXPECT_EQ(config.GetPath(), "/A/B");
}

// A reader reaches its path through a scope and leaves the cursor where it
// found it, however deep the nesting.
TEST(ConfigPaths, ScopedPathsPutTheCursorBack) {
    Vx_Config config("Vexmir");
    config.SetPath("/Outer/Place");
    // The unnamed scope lives until the end of the full expression, so ReadBool still runs at
    // /Application and the cursor is back before the next line. Nothing was stored there, so the
    // default true is returned.
    EXPECT_TRUE(Vx_ConfigPath(config, "/Application")->ReadBool("SingleInstance", true));
    EXPECT_EQ(config.GetPath(), "/Outer/Place");
    {
        // Named, so it holds the cursor at /MainFrame until the closing brace. An unnamed one
        // would be gone before WriteInt ran.
        Vx_ConfigPath frame(config, "/MainFrame");
        config.WriteInt("WindowLeft", 5);
        {
            Vx_ConfigPath list(config, "/RecentFiles");
            Vx_ConfigIterator it;
            config.AppendTextChild("File", "a", it, true);
            EXPECT_EQ(config.GetPath(), "/RecentFiles");
        }
        EXPECT_EQ(config.GetPath(), "/MainFrame");
        // Reads the 5 written before the inner scope. With the cursor still at /RecentFiles, the
        // default 0 would come back.
        EXPECT_EQ(config.ReadInt("WindowLeft", 0), 5);
    }
    EXPECT_EQ(config.GetPath(), "/Outer/Place");
    // Relative paths start at the cursor, as SetPath's do.
    {
        Vx_ConfigPath inner(config, "Deeper");
        EXPECT_EQ(config.GetPath(), "/Outer/Place/Deeper");
    }
    EXPECT_EQ(config.GetPath(), "/Outer/Place");
}

TEST(ConfigPaths, FindAndSetWithAttributeChooseAmongLikeSiblings) {
    Vx_Config config("Vexmir");
    config.SetPathWithAttribute("/Lists/Item", "name", "one");
    config.WriteInt("v", 1);
    // The Item that exists has the name "one", so this adds a second Item beside it and moves
    // there. Its v is therefore separate from the first one's.
    config.SetPathWithAttribute("/Lists/Item", "name", "two");
    config.WriteInt("v", 2);
    config.SetPathWithAttribute("/Lists/Item", "name", "one");  // found, not created
    EXPECT_EQ(config.ReadInt("v", 0), 1);

    // Success also moves the cursor, which is why the next read gives the second Item's v.
    EXPECT_TRUE(config.FindPath("/Lists/Item", "name", "two"));
    EXPECT_EQ(config.ReadInt("v", 0), 2);
    EXPECT_FALSE(config.FindPath("/Lists/Item", "name", "Two"));  // case-sensitive
    EXPECT_EQ(config.ReadInt("v", 0), 2);                         // cursor unchanged
    EXPECT_FALSE(config.FindPath("/Nowhere", "name", "two"));

    int count = 0;
    config.SetPath("/Lists");
    Vx_ConfigIterator it;
    while (config.NextChild("Item", it)) ++count;
    // Three SetPathWithAttribute calls but two elements: the last call reused the first Item.
    EXPECT_EQ(count, 2);
}

TEST(ConfigValues, TypedReadsFallBackToDefaults) {
    Vx_Config config("Vexmir");
    config.SetPath("/V");
    struct IntCase {
        const char* stored;
        // A leading number counts and the rest is ignored, so "12abc" gives 12, and a blank before
        // the digits is skipped. Text without a number, empty text included, gives the default 7.
        int expected;
    } intCases[] = {{"12abc", 12}, {"abc", 7}, {"-3", -3}, {"", 7}, {" 5", 5}};
    for (const IntCase& c : intCases) {
        config.WriteString("i", c.stored);
        EXPECT_EQ(config.ReadInt("i", 7), c.expected) << c.stored;
    }
    EXPECT_EQ(config.ReadInt("missing", 7), 7);

    config.WriteBool("b", true);
    EXPECT_EQ(config.ReadString("b", ""), "1");
    config.WriteString("b", "2");
    // A number other than 0 is true, not just the 1 that WriteBool stores. The default is false
    // here, so the true must come from the text.
    EXPECT_TRUE(config.ReadBool("b", false));
    config.WriteString("b", "no");
    // "no" is not a number, so it does not mean false: the default comes back. Asking with both
    // defaults shows this, as one call alone could not.
    EXPECT_TRUE(config.ReadBool("b", true));
    EXPECT_FALSE(config.ReadBool("b", false));

    config.WriteDouble("d", 2.5);
    // Doubles are stored with six decimals.
    EXPECT_EQ(config.ReadString("d", ""), "2.500000");
    EXPECT_DOUBLE_EQ(config.ReadDouble("d", 0), 2.5);
    config.WriteString("d", "x");
    EXPECT_DOUBLE_EQ(config.ReadDouble("d", 9.0), 9.0);

    config.WriteColour("c", wxColour(18, 52, 86));
    EXPECT_EQ(config.ReadString("c", ""), "#123456");
    EXPECT_EQ(config.ReadColour("c", wxColour(0, 0, 0)), wxColour(18, 52, 86));
    config.WriteString("c", "not a colour");
    // The default differs from black, so a failed parse that returned a zeroed colour would be
    // noticed.
    EXPECT_EQ(config.ReadColour("c", wxColour(1, 2, 3)), wxColour(1, 2, 3));

    config.WriteString("s", wxString::FromUTF8("Grüße ✓"));
    EXPECT_EQ(config.ReadString("s", ""), wxString::FromUTF8("Grüße ✓"));
    EXPECT_TRUE(config.HasAttribute("s"));
    config.RemoveAttribute("s");
    EXPECT_FALSE(config.HasAttribute("s"));
    EXPECT_EQ(config.ReadString("s", "default"), "default");
}

TEST(ConfigValues, CopyAttributeTakesOnlyWhatTheOtherHas) {
    Vx_Config from("Vexmir"), to("Vexmir");
    from.SetPath("/P").WriteString("a", "x");
    to.SetPath("/Q");
    to.CopyAttribute(from, "a");
    // The source has no "b", so nothing may be written. ReadString could not tell a missing
    // attribute from an empty one here, hence the HasAttribute check below.
    to.CopyAttribute(from, "b");
    EXPECT_EQ(to.ReadString("a", ""), "x");
    EXPECT_FALSE(to.HasAttribute("b"));
}

// Runs of blanks in plain element text survive, whether a file is read before
// or after a fresh document is built in the process (the parser's mode is
// process-wide and set once at start-up).
TEST(ConfigTexts, BlanksInPlainTextSurviveInEitherOrder) {
    TempDir dir;
    const std::string written = dir.Write("Vexmir.xml",
                                          "<?xml version=\"1.0\" ?>\n<Vexmir version=\"1\">"
                                          "<Note>a  b   c</Note></Vexmir>\n");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "file read first" : "after a fresh document");
        auto config = LoadFrom(written);
        config->SetPath("/");
        EXPECT_EQ(config->ReadText("Note", ""), "a  b   c");
        // The last argument false asks for plain text instead of CDATA, the case in which a parser
        // might collapse the blanks.
        config->WriteText("Plain", "x  y", false);
        ASSERT_TRUE(config->SaveAs(wxString::FromUTF8(dir.Path("copy.xml"))));
        auto copy = LoadFrom(dir.Path("copy.xml"));
        copy->SetPath("/");
        EXPECT_EQ(copy->ReadText("Plain", ""), "x  y");
        Vx_Config fresh("Vexmir");  // the second round comes after this
    }
}

TEST(ConfigTexts, ListsOfTextChildrenKeepOrderAndSurviveAFile) {
    TempDir dir;
    std::string path = dir.Path("Vexmir.xml");
    {
        auto config = LoadFrom(path);
        config->SetPath("/RecentFiles");
        // The same iterator goes through the three appends, and the files must come out in the
        // order they were added.
        Vx_ConfigIterator it;
        EXPECT_TRUE(config->AppendTextChild("File", "t1", it, true));
        EXPECT_TRUE(config->AppendTextChild("File", "t2", it, true));
        config->AppendTextChild("File", "a]]>b", it, true);  // cannot be CDATA
        config->WriteText("Note", "  keeps  spaces\n", false);
        // Empty text leaves no element in the saved file, even with CDATA asked for.
        config->WriteText("Empty", "", true);
        ASSERT_TRUE(config->Save());
    }
    std::string xml = vxtest::ReadFileBytes(path);
    EXPECT_NE(xml.find("<![CDATA[t1]]>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("Empty"), std::string::npos);
    // rfind with position 0 can match only at the start, so this tests that the file begins with
    // the declaration.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>", 0), 0u) << xml;

    bool loaded = false;
    auto config = LoadFrom(path, &loaded);
    EXPECT_TRUE(loaded);
    config->SetPath("/RecentFiles");
    Vx_ConfigIterator it;
    wxString text;
    std::vector<wxString> texts;
    while (config->NextChildText("File", text, it)) texts.push_back(text);
    // The third text comes back whole although it holds "]]>", the mark that would end a CDATA
    // section early.
    EXPECT_EQ(texts, (std::vector<wxString>{"t1", "t2", "a]]>b"}));
    EXPECT_EQ(config->ReadText("Note", ""), "  keeps  spaces\n");
    wxString missing;
    // This overload reports whether the element exists, which the one with a default cannot.
    EXPECT_FALSE(config->ReadText("Nothing", missing));
}

TEST(ConfigTexts, RemoveChildrenAndClear) {
    Vx_Config config("Vexmir");
    config.SetPath("/").WriteString("x", "1");
    config.SetPath("/L");
    Vx_ConfigIterator it;
    config.AppendTextChild("File", "a", it, false);
    // Placed between the two File elements, so the removal has to step over it and still reach the
    // second File.
    config.AppendChild("Other", it);
    config.AppendTextChild("File", "b", it, false);
    config.RemoveChildren("File");
    // A fresh iterator, so the walk starts at the first child and does not depend on elements just
    // removed.
    Vx_ConfigIterator walk;
    EXPECT_FALSE(config.NextChild("File", walk));
    EXPECT_TRUE(config.NextChild("Other", walk));

    config.SetPath("/L").WriteString("attr", "v");
    // With false, the element at the cursor loses its attributes and children but stays, and the
    // cursor stays on it.
    config.Clear(false);
    EXPECT_EQ(config.GetPath(), "/L");
    EXPECT_FALSE(config.HasAttribute("attr"));
    EXPECT_FALSE(config.HasPath("Other"));

    // With true, the whole document starts afresh: the root's own attributes go, the cursor
    // returns to the root and the version is there again.
    config.Clear(true);
    EXPECT_EQ(config.GetPath(), "/");
    EXPECT_FALSE(config.HasAttribute("x"));
    EXPECT_EQ(config.ReadString("version", ""), "1");
    EXPECT_FALSE(config.HasPath("/L"));
}

namespace {
std::string Repeat(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
}
}  // namespace

TEST(ConfigFile, UnusableFilesStartFreshAndAreKeptAsBackup) {
    struct Case {
        const char* name;
        // A std::string, not a C string, because the binary case begins with a zero byte. Its
        // length of 13 is given for the same reason.
        std::string content;
        const char* logged;  // error expected in the log, or null
        // Whether the first save must put the old bytes in a .bak file. An empty file holds
        // nothing to keep, so that case expects none.
        bool backup;
    } cases[] = {
        {"other root", "<?xml version=\"1.0\"?><Other version=\"1\"/>", "load config file error", true},
        {"version 2", "<Vexmir version=\"2\"><MainFrame Maximize=\"1\"/></Vexmir>",
         "an unknown config file version.", true},
        {"no version", "<Vexmir/>", "an unknown config file version.", true},
        {"malformed", "<Vexmir version=\"1\"><a></b>", nullptr, true},
        {"binary", std::string("\x00\xff\xfe garbage \x01", 13), nullptr, true},
        {"empty", "", nullptr, false},
        {"deep nesting", std::string(200000, '<').replace(0, 0, "<Vexmir version=\"1\">"), nullptr, true},
        // The parser ends a processing instruction or a declaration at the
        // first ">": what follows up to a "?>" is elements to it.
        {"deep nesting after an instruction", "<Vexmir version=\"1\"><?x>" + Repeat("<a>", 200000) + "?>",
         nullptr, true},
        {"deep nesting after a declaration", "<?xml version=\"1.0\" >" + Repeat("<a>", 200000) + "?>",
         nullptr, true},
        // Markup that is no element ends at the first ">" too, quotes or not.
        {"deep nesting after unknown markup", "<Vexmir version=\"1\"><1 \">" + Repeat("<a>", 200000) + "\"",
         nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.Write("Vexmir.xml", c.content);
        LogCapture log;
        // Preset to true so that Load must set it to false.
        bool loaded = true;
        auto config = LoadFrom(path, &loaded);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(config->GetVersion(), 1);
        // The version 2 file does have a MainFrame: nothing from a rejected file may show up in
        // the fresh document.
        EXPECT_FALSE(config->HasPath("/MainFrame"));
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged, wxLOG_Error));
        else
            EXPECT_EQ(log.CountErrors(), 0u);
        EXPECT_EQ(vxtest::ReadFileBytes(path), c.content);  // loading writes nothing

        // The backup is made by the save, not by the load, so the document is changed and saved
        // before looking for it.
        config->SetPath("/MainFrame").WriteBool("Maximize", false);
        ASSERT_TRUE(config->Save());
        EXPECT_EQ(vxtest::FileExists(path + ".bak"), c.backup);
        if (c.backup) {
            // Compared byte for byte: the backup is the user's original file, not a rewritten form
            // of it.
            EXPECT_EQ(vxtest::ReadFileBytes(path + ".bak"), c.content);
        }
        auto reread = LoadFrom(path, &loaded);
        EXPECT_TRUE(loaded);
        EXPECT_TRUE(reread->HasPath("/MainFrame"));
    }
}

TEST(ConfigFile, MissingFileAndOpenExisting) {
    TempDir dir;
    std::string path = dir.Path("none.xml");
    bool loaded = true;
    auto config = LoadFrom(path, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(vxtest::FileExists(path));
    // Unlike Load, OpenExisting gives no document at all when the file is missing or does not fit.
    EXPECT_EQ(Vx_Config::OpenExisting(wxString::FromUTF8(path), "Vexmir", 1), nullptr);
    ASSERT_TRUE(config->Save());
    EXPECT_NE(Vx_Config::OpenExisting(wxString::FromUTF8(path), "Vexmir", 1), nullptr);
    EXPECT_EQ(Vx_Config::OpenExisting(wxString::FromUTF8(path), "Vexmir", 2), nullptr);
    EXPECT_EQ(Vx_Config::OpenExisting(wxString::FromUTF8(path), "Other", -1), nullptr);
    // With -1 a version 1 file opens without its number being asked for, but the root name must
    // still match, as the line above shows.
    EXPECT_NE(Vx_Config::OpenExisting(wxString::FromUTF8(path), "Vexmir", -1), nullptr);
    EXPECT_FALSE(vxtest::FileExists(path + ".bak"));
}

TEST(ConfigFile, ByteOrderMarkIsKeptOnlyWhenThereWasOne) {
    TempDir dir;
    std::string withMark = dir.Write("a.xml", "\xEF\xBB\xBF<Vexmir version=\"1\"/>");
    std::string without = dir.Write("b.xml", "<Vexmir version=\"1\"/>");
    // The temporary document lives until the end of the statement, so Save runs before it is
    // destroyed.
    LoadFrom(withMark)->Save();
    LoadFrom(without)->Save();
    // The root follows the mark directly: saving also adds no XML declaration to a file that had
    // none.
    EXPECT_EQ(vxtest::ReadFileBytes(withMark).rfind("\xEF\xBB\xBF<Vexmir", 0), 0u);
    EXPECT_EQ(vxtest::ReadFileBytes(without).rfind("<Vexmir", 0), 0u);
}

TEST(ConfigFile, VersionAccessors) {
    Vx_Config config("Root");
    EXPECT_EQ(config.GetVersion(), 1);
    // SetVersion returns the version that was in force before, here the initial 1.
    EXPECT_EQ(config.SetVersion(0), 1);
    EXPECT_EQ(config.GetVersion(), 0);
    EXPECT_EQ(config.SetVersion(7), 0);
    // 0 was taken over, but 7 is not: after it the version reads as 1.
    EXPECT_EQ(config.GetVersion(), 1);
}

TEST(ConfigFile, SaveFailureLeavesTheOldFile) {
    TempDir dir;
    std::string folder = dir.Path("ro");
    ::mkdir(folder.c_str(), 0700);
    // Written while the folder still allows it. Afterwards the file itself stays writable, but the
    // folder's mode 0555 forbids creating or renaming files in it.
    std::string path = dir.Write("ro/Vexmir.xml", "<Vexmir version=\"1\"><Old/></Vexmir>");
    ::chmod(dir.Path().c_str(), 0755);
    ::chmod(path.c_str(), 0644);
    ::chmod(folder.c_str(), 0555);
    // Folder modes bind only a user without special rights.
    bool saved = vxtest::RunUnprivileged([&] {
        auto config = LoadFrom(path);
        config->SetPath("/New");
        return config->Save();
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(vxtest::ReadFileBytes(path), "<Vexmir version=\"1\"><Old/></Vexmir>");
}

namespace {
// Runs the function in a child process bounded in time and memory, so that a
// hang or an endless read fails the test instead of stalling the machine.
bool RunBounded(const std::function<bool()>& function) {
    // The child gets a copy of the stdio buffers, so output still pending here could be printed
    // twice.
    fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::alarm(20);
#ifndef __SANITIZE_ADDRESS__
        // (AddressSanitizer reserves far more address space than this.)
        rlimit memory{1L << 30, 1L << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        // Nothing may unwind into the test framework of the child.
        bool ok = false;
        // An allocation beyond the memory limit can end in an exception. It is swallowed, ok stays
        // false and the parent sees exit code 1.
        try {
            ok = function();
        } catch (...) {
        }
        // Leaves without running exit handlers or static destructors, which belong to the parent's
        // test run.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by the alarm or by a crash did not exit normally, so it counts as a failure
    // like a nonzero code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

// Only a regular file is a settings document: a FIFO or a device at the
// settings path gives the defaults at once, no backup, and a save that fails
// without writing into the device or replacing the FIFO by a file.
TEST(ConfigFile, SettingsPathThatIsNoRegularFileIsLeftAlone) {
    TempDir dir;
    std::string fifo = dir.Path("fifo.xml");
    // A plain open for reading on a FIFO blocks until a writer comes, and none ever does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string zeroLink = dir.Path("zero.xml");
    // Reading this device never reaches an end, so a loader that reads to the end of the file
    // would not finish.
    ASSERT_EQ(::symlink("/dev/zero", zeroLink.c_str()), 0);
    struct Case {
        const char* name;
        std::string path;
        mode_t type;  // of the file the path names, after the save
    } cases[] = {
        {"FIFO", fifo, S_IFIFO},
        {"link to /dev/zero", zeroLink, S_IFCHR},
        {"/dev/zero", "/dev/zero", S_IFCHR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One path lies in /dev, outside the temporary folder. A .bak that was there before is
        // neither blamed on the save nor deleted.
        bool bakExisted = vxtest::FileExists(c.path + ".bak");
        // The checks are combined into the returned bool because expectations that fail in the
        // child would not be recorded in the parent.
        EXPECT_TRUE(RunBounded([&] {
            bool loaded = true;
            auto config = LoadFrom(c.path, &loaded);
            if (loaded || config->GetVersion() != 1 || config->HasPath("/MainFrame")) return false;
            config->SetPath("/MainFrame").WriteBool("Maximize", false);
            return !config->Save() && !Vx_Config::OpenExisting(wxString::FromUTF8(c.path), "Vexmir", 1);
        }));
        struct stat st;
        // stat follows links, so the link case reports the device's type. The lstat after the loop
        // checks that the link itself was not replaced.
        ASSERT_EQ(::stat(c.path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        if (!bakExisted) {
            EXPECT_FALSE(vxtest::FileExists(c.path + ".bak"));
            ::unlink((c.path + ".bak").c_str());
        }
    }
    struct stat st;
    ASSERT_EQ(::lstat(zeroLink.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

namespace vxtest {
namespace {

// Settings beside the program only where it is used in place: an installed
// program's folder (bin/, writable by root) never gets them.
TEST(AppPaths, SettingsBesideTheProgramOnlyWhereItIsUsedInPlace) {
    struct Case {
        const char* what;
        // The first three describe the folder: a data folder in it, a settings file in it, and
        // whether it can be written. The last is the expected answer. Being writable is not
        // enough, as the case run by root shows.
        bool data, settings, writable, beside;
    };
    const Case cases[] = {
        {"build tree or portable copy", true, false, true, true},
        {"a settings file already there", false, true, true, true},
        {"installed, run by root", false, false, true, false},
        {"portable copy on read-only media", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The blank and the non-ASCII letter check that the path survives the conversion to
        // wxString.
        const std::string folder = dir.Path("bin ü");
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        if (c.data) {
            ASSERT_EQ(::mkdir((folder + "/data").c_str(), 0755), 0);
        }
        if (c.settings) {
            ASSERT_TRUE(WriteFileBytes(folder + "/Vexmir.xml", "<Vexmir/>"));
        }
        if (!c.writable) {
            // Comes after the folder's contents are made, since nothing could be added to it
            // afterwards.
            ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        }
        const wxString appDir = wxString::FromUTF8(folder) + "/";
        // root writes whatever the folder's mode: no read-only case then.
        const bool writable = ::access(folder.c_str(), W_OK) == 0;
        ::chmod(folder.c_str(), 0755);
        if (writable != c.writable) continue;
        // An empty string is the answer for "not beside the program".
        EXPECT_EQ(PortableSettingsFile(appDir), c.beside ? appDir + "Vexmir.xml" : wxString());
    }
}

}  // namespace
}  // namespace vxtest
