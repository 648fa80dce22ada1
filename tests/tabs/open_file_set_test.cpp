// Values of the open-file set and file identity.
#include "tabs/open_file_set.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/config.h"
#include "tabs/file_identity.h"

namespace {

// Records what restoring asks of the window; paths in bad are unusable.
class RecordingOpener : public Vx_DocumentOpener {
public:
    // Matched by the exact full path; a path not listed here counts as usable.
    std::set<wxString> bad;
    // One list for all three kinds of call, told apart by their first word, so a test can compare
    // the order in which checking, opening and activating alternate.
    std::vector<wxString> calls;
    // One element for each report call, so the size tells how often the window was asked to
    // report.
    std::vector<wxArrayString> reports;

    void OpenFile(const wxString& path, bool validate) override {
        calls.push_back("open " + path + (validate ? "" : " unchecked"));
    }
    // Claims that the document was found whatever was opened before, and leaves currentGroupOnly
    // out of the record.
    bool FindOpenDocument(const wxString& path, bool currentGroupOnly) override {
        calls.push_back("activate " + path);
        return true;
    }
    // An empty string means no problem. The text holds no path: the expected reports read "Gone:
    // /x/gone.txt", so the restoring code adds the blank and the path itself.
    wxString OpenPathProblem(const wxString& path) override {
        calls.push_back("check " + path);
        return bad.count(path) ? wxString("Gone:") : wxString();
    }
    void ReportRestoreProblems(const wxArrayString& problems) override { reports.push_back(problems); }
};

// The value starts with the active file's full path, followed by the bare name of each file with a
// bar after it. Index 1 makes b.cpp active, and it appears again among the names to keep its place
// in the order. Parsing puts the directory of the first piece, /src/, before each name.
TEST(OpenFileSetTest, GroupValueRoundTrip) {
    wxArrayString paths;
    paths.Add("/src/a.cpp");
    paths.Add("/src/b.cpp");
    paths.Add("/src/c.cpp");
    const wxString value = MakeGroupValue(paths, 1);
    EXPECT_EQ(value, "/src/b.cpp|a.cpp|b.cpp|c.cpp|");

    wxArrayString parsed;
    wxString active;
    ASSERT_TRUE(ParseGroupValue(value, parsed, active));
    EXPECT_EQ(active, "/src/b.cpp");
    EXPECT_EQ(parsed, paths);
}

// A value without bars is a single file and leaves the active path empty. An empty value or a
// leading bar is refused with both outputs empty. In "/x/a|a||b" the directory is /x/, so the
// empty piece becomes the path "/x/".
TEST(OpenFileSetTest, ParseGroupValueCases) {
    const struct {
        const char* value;
        bool accepted;
        const char* active;
        std::vector<const char*> paths;
    } cases[] = {
        {"/x/one.txt", true, "", {"/x/one.txt"}},
        {"", false, "", {}},
        {"|a|b|", false, "", {}},
        // Empty pieces between bars are kept; a trailing bar gives none.
        {"/x/a|a||b", true, "/x/a", {"/x/a", "/x/", "/x/b"}},
    };
    for (const auto& c : cases) {
        wxArrayString paths;
        wxString active;
        EXPECT_EQ(ParseGroupValue(c.value, paths, active), c.accepted) << c.value;
        EXPECT_EQ(active, c.active) << c.value;
        // Guards the loop below, which indexes both lists with the size of the first.
        ASSERT_EQ(paths.size(), c.paths.size()) << c.value;
        for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(paths[i], c.paths[i]) << c.value;
    }
}

TEST(OpenFileSetTest, RestoreChecksEachPathFirstAndReportsTheUnusableOnesOnce) {
    Vx_Config config("Vexmir");
    config.SetPath("/ReloadFiles");
    Vx_ConfigIterator iterator;
    // Three single files and one group. The group value names b.txt as active and holds b.txt and
    // lost.txt, both in /y.
    for (const char* value : {"/x/a.txt", "/x/gone.txt", "/y/b.txt|b.txt|lost.txt|", "/z/lost.txt"})
        config.AppendTextChild("File", value, iterator, true);

    RecordingOpener opener;
    opener.bad = {"/x/gone.txt", "/y/lost.txt", "/z/lost.txt"};
    // RestoreOpenFiles is handed no path, so the config is set to the list's path before each
    // restore.
    config.SetPath("/ReloadFiles");
    RestoreOpenFiles(config, opener);
    // Each path is checked right before it would be opened, and an unusable one is skipped without
    // stopping the rest. The group's active file is activated once the group's last name is dealt
    // with and before the next entry is checked; single files get no activation.
    EXPECT_EQ(opener.calls, (std::vector<wxString>{"check /x/a.txt", "open /x/a.txt", "check /x/gone.txt",
                                                   "check /y/b.txt", "open /y/b.txt", "check /y/lost.txt",
                                                   "activate /y/b.txt", "check /z/lost.txt"}));
    ASSERT_EQ(opener.reports.size(), 1u);
    const wxArrayString& problems = opener.reports[0];
    EXPECT_EQ(std::vector<wxString>(problems.begin(), problems.end()),
              (std::vector<wxString>{"Gone: /x/gone.txt", "Gone: /y/lost.txt", "Gone: /z/lost.txt"}));

    // Nothing unusable: no report. Without validation nothing is checked.
    RecordingOpener clean;
    config.SetPath("/ReloadFiles");
    RestoreOpenFiles(config, clean);
    EXPECT_TRUE(clean.reports.empty());
    RecordingOpener unchecked;
    // The same paths are unusable as before, yet no report may come: with validation off the
    // opener is not asked about them.
    unchecked.bad = opener.bad;
    config.SetPath("/ReloadFiles");
    RestoreOpenFiles(config, unchecked, false);
    EXPECT_TRUE(unchecked.reports.empty());
    EXPECT_EQ(unchecked.calls.front(), "open /x/a.txt unchecked");
}

// Comparison respects case in names and directories alike. FileDirectory drops the trailing slash
// except for the root, where "/" is all there is, and gives an empty string for a name without a
// directory.
TEST(FileIdentityTest, PathsAndDirectoriesCompareExactly) {
    EXPECT_TRUE(IsSameFilePath("/d/a.txt", "/d/a.txt"));
    EXPECT_FALSE(IsSameFilePath("/d/a.txt", "/d/A.txt"));
    EXPECT_TRUE(IsSameFileDirectory("/d/a.txt", "/d/b.txt"));
    EXPECT_FALSE(IsSameFileDirectory("/d/a.txt", "/D/a.txt"));
    EXPECT_EQ(FileDirectory("/a.txt"), "/");
    EXPECT_EQ(FileDirectory("/d/e/a.txt"), "/d/e");
    EXPECT_EQ(FileDirectoryWithSeparator("/d/e/a.txt"), "/d/e/");
    EXPECT_EQ(FileDirectory("a.txt"), "");
}

}  // namespace
