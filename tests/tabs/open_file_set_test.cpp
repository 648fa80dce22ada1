// Values of the open-file set and file identity.
#include "tabs/open_file_set.h"

#include <gtest/gtest.h>

#include "tabs/file_identity.h"

namespace {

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
        ASSERT_EQ(paths.size(), c.paths.size()) << c.value;
        for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(paths[i], c.paths[i]) << c.value;
    }
}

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
