// Directory listing: kinds, masks, sizes beyond 4 GiB, times and attributes.
#include "documents/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>

#include "documents_test_util.h"

namespace {

// Checks directory listings against small trees of known entries made in a temporary folder.
// Vx_FileSystem gets its folder from SetDirectory and is then searched with FindFirst and FindNext
// by mode and mask; Vx_LocalFileSystem opens a listing and hands out entries with kind, size, time
// and attributes until NextEntry returns false. Collect drains one search into a set, so the order
// of names does not matter; it uses the overload without a mask when the mask is empty and fails
// the test if a name comes twice.
std::set<wxString> Collect(Vx_FileSystem& fs, const wxString& mask, int mode) {
    std::set<wxString> names;
    wxString name;
    bool more = mask.empty() ? fs.FindFirst(name, mode) : fs.FindFirst(name, mask, mode);
    for (; more; more = fs.FindNext(name)) EXPECT_TRUE(names.insert(name).second) << name;
    return names;
}

// SetUp leaves eight entries at the top level; inner.txt lies one level down and must not turn up
// in a listing of dir.
struct FileSystemTest : testing::Test {
    vxtest::TempDir dir;
    void SetUp() override {
        dir.Write("a.txt", "12345");
        dir.Write("b.TXT", "");
        dir.Write(".hidden.txt", "x");
        dir.Write("notes", "abc");
        dir.Write("sub/inner.txt", "deep");
        mkdir(dir.Path(".git").c_str(), 0700);
        // A relative target is resolved from the link's own folder, so link.txt reaches a.txt
        // whatever the working directory is, while dangling leads nowhere.
        symlink("a.txt", dir.Path("link.txt").c_str());
        symlink("missing", dir.Path("dangling").c_str());
    }
};

TEST_F(FileSystemTest, DirectoriesAndFilesByMode) {
    Vx_FileSystem fs;
    ASSERT_TRUE(fs.SetDirectory(dir.WxPath()));
    using Names = std::set<wxString>;
    // The cases share one fs, so each FindFirst has to start afresh. A dangling link counts as a
    // file, and "*.txt" also takes .hidden.txt, which a shell pattern would normally pass over.
    struct Case {
        const char* mask;
        int mode;
        Names expected;
    } cases[] = {
        {"", Vx_FileSystem::kModeDirectories, Names{"sub", ".git"}},
        {"", Vx_FileSystem::kModeFiles,
         Names{"a.txt", "b.TXT", ".hidden.txt", "notes", "link.txt", "dangling"}},
        {"*.txt", Vx_FileSystem::kModeFiles, Names{"a.txt", ".hidden.txt", "link.txt"}},
        {"*.TXT", Vx_FileSystem::kModeFiles, Names{"b.TXT"}},  // masks follow the file system's case
        {"s*", Vx_FileSystem::kModeDirectories, Names{"sub"}},
        {"*.none", Vx_FileSystem::kModeFiles, Names{}},
    };
    for (const Case& c : cases) EXPECT_EQ(Collect(fs, c.mask, c.mode), c.expected) << c.mask << " " << c.mode;
}

TEST_F(FileSystemTest, EntriesCarrySizeTimeAndAttributes) {
    Vx_LocalFileSystem fs;
    ASSERT_TRUE(fs.OpenListing(dir.WxPath() + "/", false));
    // The slash at the end of the path must not be doubled in the pattern.
    EXPECT_EQ(fs.GetPattern(), dir.WxPath() + "/*");
    wxString name;
    bool isDirectory = false;
    int64_t size = 0;
    wxDateTime time;
    uint32_t attributes = 0;
    int seen = 0;
    while (fs.NextEntry(name, isDirectory, size, &time, &attributes)) {
        ++seen;
        SCOPED_TRACE(name);
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
        EXPECT_EQ(isDirectory, (attributes & Vx_LocalFileSystem::kAttrDirectory) != 0);
        EXPECT_EQ(name.StartsWith("."), (attributes & Vx_LocalFileSystem::kAttrHidden) != 0);
        if (isDirectory) {
            EXPECT_EQ(size, -1);
        }
        if (name == "a.txt") {
            EXPECT_EQ(size, 5);
            // Compared as a whole value, not by bit: a plain file carries no other attribute.
            EXPECT_EQ(attributes, Vx_LocalFileSystem::kAttrNormal);
            ASSERT_TRUE(time.IsValid());
            EXPECT_LT((wxDateTime::Now() - time).GetSeconds().GetValue(), 600);
        }
        if (name == "link.txt") {
            EXPECT_EQ(size, 5);  // the target's size
            EXPECT_TRUE(attributes & Vx_LocalFileSystem::kAttrSymlink);
        }
        if (name == "dangling") {
            EXPECT_FALSE(isDirectory);
        }
    }
    EXPECT_EQ(seen, 8);
    // Asking again after the end still gives false.
    EXPECT_FALSE(fs.NextEntry(name, isDirectory, size));
}

TEST_F(FileSystemTest, ListingOfDirectoriesOnly) {
    Vx_LocalFileSystem fs;
    ASSERT_TRUE(fs.OpenListing(dir.WxPath(), true));
    EXPECT_EQ(fs.GetPattern(), dir.WxPath() + "/*");
    std::set<wxString> names;
    wxString name;
    bool isDirectory = false;
    int64_t size = 0;
    while (fs.NextEntry(name, isDirectory, size)) {
        EXPECT_TRUE(isDirectory);
        names.insert(name);
    }
    EXPECT_EQ(names, (std::set<wxString>{"sub", ".git"}));
}

TEST(FileSystem, EmptyAndMissingDirectoriesAndFiles) {
    vxtest::TempDir dir;
    mkdir(dir.Path("empty").c_str(), 0700);
    Vx_FileSystem fs;
    ASSERT_TRUE(fs.SetDirectory(dir.WxPath("empty")));
    wxString name;
    EXPECT_FALSE(fs.FindFirst(name, Vx_FileSystem::kModeDirectories));
    EXPECT_FALSE(fs.FindFirst(name, Vx_FileSystem::kModeFiles));

    EXPECT_FALSE(fs.SetDirectory(dir.WxPath("missing")));
    EXPECT_FALSE(fs.FindFirst(name, Vx_FileSystem::kModeFiles));
    dir.Write("file", "x");
    EXPECT_FALSE(fs.SetDirectory(dir.WxPath("file")));
}

TEST(FileSystem, FileTimeConversion) {
    wxDateTime time;
    // A zero timespec counts as no time and is refused.
    EXPECT_FALSE(FileTimeToDateTime(timespec{0, 0}, time));
    timespec when{1700000000, 250000000};  // 2023-11-14 22:13:20.25 UTC
    ASSERT_TRUE(FileTimeToDateTime(when, time));
    EXPECT_EQ(time.GetTicks(), 1700000000);
    EXPECT_EQ(time.GetMillisecond(), 250);
}

TEST(FileSystem, FiveGiBFileListedWithItsFullSize) {
    vxtest::TempDir dir;
    // The single byte at offset 5 GiB makes the size 5 GiB + 1; cut to 32 bits it would read 1 GiB
    // + 1.
    if (!doctest::MakeSparseFile(dir.Path("big"), doctest::kFiveGiB + 1, {{doctest::kFiveGiB, "!"}}))
        GTEST_SKIP() << "no sparse files here";
    Vx_LocalFileSystem fs;
    ASSERT_TRUE(fs.OpenListing(dir.WxPath(), false));
    wxString name;
    // Starts as true so that the check below proves NextEntry sets it.
    bool isDirectory = true;
    int64_t size = 0;
    ASSERT_TRUE(fs.NextEntry(name, isDirectory, size));
    EXPECT_EQ(name, "big");
    EXPECT_FALSE(isDirectory);
    EXPECT_EQ(size, static_cast<int64_t>(doctest::kFiveGiB + 1));
}

}  // namespace
