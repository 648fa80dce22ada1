// Folder listing for the file browser on real folders: every kind of entry,
// names of any bytes, sorting, the sub-folder probe, unreadable folders as an
// unprivileged user, the mount table and row labels.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browser/folder_listing.h"
#include "browser/system_folders.h"
#include "config/file_name.h"
#include "support/test_util.h"

namespace vxtest {
namespace {

// Makes real files, folders, links and permissions in temporary folders and checks what the
// listing functions say about them; sorting, labels and the mount table are checked mainly on
// values given in the tests. ListFolder fills a vector with folders or with files, HasSubfolder
// and IsFolderAvailable answer without giving names, and the sorting tests set the text locale
// first. Bytes and Sorted turn a listing into something comparable, since the file system hands
// out entries in no fixed order and names need not be UTF-8.
std::vector<std::string> Bytes(const std::vector<wxString>& names) {
    std::vector<std::string> bytes;
    for (const wxString& name : names) bytes.push_back(FileNameToBytes(name));
    return bytes;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// A socket bound at path, left behind as a file-system entry.
bool MakeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    // bind creates the entry, and closing the socket leaves it there; only the removal of the file
    // takes it away.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

TEST(FolderListing, EveryEntryIsListedUnderItsOwnBytesAndByKind) {
    TempDir dir;
    const std::string latin1 = "caf\xe9.txt";  // not UTF-8
    const std::vector<std::string> files = {"plain.txt", "-leading-dash", "bar|in|name", "new\nline", latin1};
    for (const std::string& name : files) ASSERT_TRUE(WriteFileBytes(dir.Path(name), "x"));
    ASSERT_EQ(0, ::mkdir(dir.Path("sub").c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(dir.Path("\xff-folder").c_str(), 0755));
    ASSERT_EQ(0, ::symlink("sub", dir.Path("link-to-folder").c_str()));
    // Following this link or the one to itself fails, so neither is a folder and both have to turn
    // up among the files.
    ASSERT_EQ(0, ::symlink("missing", dir.Path("broken-link").c_str()));
    ASSERT_EQ(0, ::symlink("self-loop", dir.Path("self-loop").c_str()));
    ASSERT_EQ(0, ::mkfifo(dir.Path("fifo").c_str(), 0644));
    ASSERT_TRUE(MakeSocket(dir.Path("socket")));

    std::vector<wxString> folders;
    ASSERT_TRUE(ListFolder(dir.WxPath(), Vx_FolderEntries::kFolders, folders));
    EXPECT_EQ(Sorted(Bytes(folders)), Sorted({"sub", "\xff-folder", "link-to-folder"}));

    std::vector<wxString> others;
    ASSERT_TRUE(ListFolder(dir.WxPath(), Vx_FolderEntries::kFiles, others));
    std::vector<std::string> expected = files;
    for (const char* name : {"broken-link", "self-loop", "fifo", "socket"}) expected.push_back(name);
    EXPECT_EQ(Sorted(Bytes(others)), Sorted(expected));
}

TEST(FolderListing, AFolderThatCannotBeListedListsNothing) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.Path("file"), "x"));
    // An entry put in beforehand shows that a failed call leaves the caller's vector as it was;
    // the size is still 1 at the end.
    std::vector<wxString> names = {"kept"};
    for (const std::string& path : {dir.Path("missing"), dir.Path("file")}) {
        EXPECT_FALSE(ListFolder(wxString::FromUTF8(path), Vx_FolderEntries::kFiles, names)) << path;
        EXPECT_FALSE(HasSubfolder(wxString::FromUTF8(path))) << path;
        EXPECT_FALSE(IsFolderAvailable(wxString::FromUTF8(path))) << path;
    }
    EXPECT_FALSE(ListFolder(wxString(), Vx_FolderEntries::kFiles, names));
    EXPECT_EQ(names.size(), 1u);
}

TEST(FolderListing, UnreadableFoldersListNothingForAnOrdinaryUser) {
    TempDir dir;
    // The other user has to be able to pass through the temporary folder; otherwise the checks
    // would fail at its door and say nothing of the two folders inside.
    ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0755));
    dir.Write("closed/inner/file", "x");
    dir.Write("noread/inner/file", "x");
    ASSERT_EQ(0, ::chmod(dir.Path("closed").c_str(), 0));
    ASSERT_EQ(0, ::chmod(dir.Path("noread").c_str(), 0311));  // may be entered, not read
    const wxString closed = dir.WxPath("closed");
    const wxString noRead = dir.WxPath("noread");
    // Permission bits do not hold back root, so the checks run unprivileged. noread counts as
    // available although it lists nothing: entering it is enough.
    EXPECT_TRUE(RunUnprivileged([&] {
        std::vector<wxString> names;
        return !ListFolder(closed, Vx_FolderEntries::kFolders, names) && !HasSubfolder(closed) &&
               !IsFolderAvailable(closed) && !ListFolder(noRead, Vx_FolderEntries::kFolders, names) &&
               !HasSubfolder(noRead) && IsFolderAvailable(noRead) && names.empty();
    }));
    ::chmod(dir.Path("closed").c_str(), 0755);
    ::chmod(dir.Path("noread").c_str(), 0755);
}

TEST(FolderListing, SubfolderProbe) {
    TempDir dir;
    ASSERT_EQ(0, ::mkdir(dir.Path("empty").c_str(), 0755));
    dir.Write("files/a", "x");
    dir.Write("deep/inner/a", "x");
    ASSERT_EQ(0, ::mkdir(dir.Path("linked").c_str(), 0755));
    ASSERT_EQ(0, ::symlink("../empty", dir.Path("linked/to-folder").c_str()));
    ASSERT_EQ(0, ::mkdir(dir.Path("loop").c_str(), 0755));
    ASSERT_EQ(0, ::symlink(".", dir.Path("loop/again").c_str()));
    const struct {
        const char* folder;
        bool hasSubfolder;
    } cases[] = {{"empty", false}, {"files", false}, {"deep", true}, {"linked", true}, {"loop", true}};
    for (const auto& c : cases) EXPECT_EQ(HasSubfolder(dir.WxPath(c.folder)), c.hasSubfolder) << c.folder;

    // A folder of many files and no folder is not read to its end: it is
    // said to have some, and expanding it finds none.
    for (int i = 0; i < 300; ++i) dir.Write("many/f" + std::to_string(i), "");
    // One file gives a sure no, as "files" shows, but 300 are more than the probe reads, and it
    // then answers yes.
    EXPECT_TRUE(HasSubfolder(dir.WxPath("many")));
    std::vector<wxString> folders;
    EXPECT_TRUE(ListFolder(dir.WxPath("many"), Vx_FolderEntries::kFolders, folders));
    EXPECT_TRUE(folders.empty());
}

// In the C locale names compare by folded characters: "10" comes before "9" because '1' is less
// than '9', and "_x" before "Alpha" because '_' is 0x5F and a folded 'a' 0x61. Names equal but for
// case, such as Alpha and alpha, still need an order, so every neighbour must compare as strictly
// less.
TEST(FolderListing, NamesSortWithoutRegardToCaseInAFixedOrder) {
    vxtest::StartTextLocaleUnder("C");
    std::vector<wxString> names = {
        "beta", "Alpha", "alpha", "Gamma", "BETA2", "_x", FileNameFromBytes(std::string("\xe9t\xe9")),
        "10",   "9"};
    SortNamesNoCase(names);
    const std::vector<wxString> expected = {"10",    "9",     "_x",
                                            "Alpha", "alpha", "beta",
                                            "BETA2", "Gamma", FileNameFromBytes(std::string("\xe9t\xe9"))};
    EXPECT_EQ(names, expected);
    for (size_t i = 1; i < names.size(); ++i) EXPECT_LT(CompareNamesNoCase(names[i - 1], names[i]), 0) << i;
}

// With a locale the user's collation decides; without one the folded code
// points do, in every script.
TEST(FolderListing, NamesSortByTheUsersCollationOrByFoldedCodePoints) {
    const std::vector<wxString> names = {
        "Fish",  wxString::FromUTF8("\u00C9clair"),        "dog",
        "apple", wxString::FromUTF8("\u0436\u0443\u043A"), wxString::FromUTF8("\u0416\u0430\u0431\u0430")};
    // Without a locale the accented capital folds to U+00E9, past all ASCII letters, so its word
    // follows "Fish". The two language locales sort it with the letter e, between "dog" and
    // "Fish".
    struct Case {
        const char* locale;
        std::vector<const char*> order;
    } cases[] = {
        {"C", {"apple", "dog", "Fish", "\u00C9clair", "\u0416\u0430\u0431\u0430", "\u0436\u0443\u043A"}},
        {"en_US.UTF-8",
         {"apple", "dog", "\u00C9clair", "Fish", "\u0416\u0430\u0431\u0430", "\u0436\u0443\u043A"}},
        {"de_DE.UTF-8",
         {"apple", "dog", "\u00C9clair", "Fish", "\u0416\u0430\u0431\u0430", "\u0436\u0443\u043A"}},
    };
    for (const Case& c : cases) {
        // The locale outlasts the case, so each one sets its own and the last line puts C back for
        // the tests that follow.
        vxtest::StartTextLocaleUnder(c.locale);
        std::vector<wxString> sorted = names;
        SortNamesNoCase(sorted);
        std::vector<wxString> expected;
        for (const char* name : c.order) expected.push_back(wxString::FromUTF8(name));
        EXPECT_EQ(sorted, expected) << c.locale;
        for (size_t i = 1; i < sorted.size(); ++i)
            EXPECT_LT(CompareNamesNoCase(sorted[i - 1], sorted[i]), 0) << c.locale << " " << i;
    }
    vxtest::StartTextLocaleUnder("C");
}

TEST(FolderListing, LabelsKeepOneLineAndShowStrayBytes) {
    EXPECT_EQ(FileNameLabel("plain.txt"), "plain.txt");
    // The line break and the tab become the visible signs U+240A and U+2409. The literal is cut
    // into pieces because b and c are hexadecimal digits and would be taken into the escape before
    // them.
    EXPECT_EQ(FileNameLabel("a\nb\tc"), wxString::FromUTF8("a\xe2\x90\x8a"
                                                           "b\xe2\x90\x89"
                                                           "c"));
    EXPECT_EQ(FileNameLabel(FileNameFromBytes(std::string("caf\xe9"))),
              wxString::FromUTF8("caf\xef\xbf\xbd"));
}

TEST(SystemFolders, BrowsableMountsFromTheMountTable) {
    // The system's own mounts, the repeated stick and the line without a mount point drop out, and
    // \040 is read as a space. /run goes while /run/media/user/disk stays, and /homework is no
    // part of /home although its name starts the same way.
    const std::string table =
        "proc /proc proc rw 0 0\n"
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sdb1 /media/user/USB\\040Stick vfat rw 0 0\n"
        "/dev/sdb1 /media/user/USB\\040Stick vfat rw 0 0\n"
        "server:/x /mnt/share nfs rw 0 0\n"
        "/dev/sdc1 /run/media/user/disk ext4 rw 0 0\n"
        "/dev/sdd1 /homework ext4 rw 0 0\n"
        "sysfs /sys sysfs rw 0 0\n"
        "broken-line\n";
    const wxArrayString mounts = BrowsableMounts(table);
    const wxArrayString expected =
        wxSplit("/|/home|/media/user/USB Stick|/mnt/share|/run/media/user/disk", '|');
    EXPECT_EQ(mounts, expected);
    // The root is offered even when the table is empty.
    EXPECT_EQ(BrowsableMounts(std::string()), wxSplit("/", '|'));
    EXPECT_EQ(GetBrowsableMounts()[0], "/");
}

}  // namespace
}  // namespace vxtest
