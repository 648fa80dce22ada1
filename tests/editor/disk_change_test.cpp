// What the editor knows of its file on disk: any other modification time or
// size is a change, earlier times included; a file that went is gone.
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <functional>

#include "edit_fixture.h"
#include "support/test_util.h"

namespace vxtest {
namespace {

// Sets a file's modification time, in seconds and nanoseconds.
void SetModificationTime(const std::string& path, time_t seconds, long nanoseconds = 0) {
    // utimensat takes the access time first and the modification time second; both get the same
    // value. Nanoseconds must stay below 1000000000 or the call fails.
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Whole seconds only, the fraction is dropped; 0 if the file can't be examined.
time_t ModificationTime(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
}

using DiskChange = Vx_ScintillaCtrl::DiskChange;

// One row: a label for the trace, what happens to the file after loading, and the answer expected
// then.
struct ChangeCase {
    const char* what;
    std::function<void(const std::string& path)> act;
    DiskChange expected;
};

TEST_F(EditTest, ChangesOnDiskAreToldByTimeAndSize) {
    const ChangeCase cases[] = {
        {"untouched", [](const std::string&) {}, DiskChange::kNone},
        {"touched later",
         [](const std::string& path) { SetModificationTime(path, ModificationTime(path) + 60); },
         DiskChange::kChanged},
        {"replaced by a copy with an older time (cp -p, tar, backups)",
         [](const std::string& path) {
             // Read before the write, which sets the time to now. The file ends up at 1500000000 -
             // 3600 = 1499996400, older than when it was loaded.
             const time_t before = ModificationTime(path);
             ASSERT_TRUE(WriteFileBytes(path, "other\n"));
             SetModificationTime(path, before - 3600);
         },
         DiskChange::kChanged},
        {"same time, other size",
         [](const std::string& path) {
             // The time is taken before the write and put back to the nanosecond, so only the size
             // differs: 18 bytes instead of 11.
             struct stat info;
             ASSERT_EQ(stat(path.c_str(), &info), 0);
             ASSERT_TRUE(WriteFileBytes(path, "0123456789 longer\n"));
             SetModificationTime(path, info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
         },
         DiskChange::kChanged},
        {"same size, other time within the second",
         [](const std::string& path) {
             struct stat info;
             ASSERT_EQ(stat(path.c_str(), &info), 0);
             // 250000000 + 500000000 gives 750000000 in the same second, so comparing whole
             // seconds would miss it. The remainder keeps the value in the range utimensat
             // accepts.
             SetModificationTime(path, info.st_mtim.tv_sec, (info.st_mtim.tv_nsec + 500000000) % 1000000000);
         },
         DiskChange::kChanged},
        {"deleted", [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); }, DiskChange::kGone},
        {"replaced by a folder",
         [](const std::string& path) {
             // mkdir fails on a name that exists, so the file goes first. The path then exists
             // again, yet no longer as a file, and counts as gone.
             ASSERT_EQ(unlink(path.c_str()), 0);
             ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
         },
         DiskChange::kGone},
    };
    // Each case has its own folder, but the same editor loads all the files, so every load must
    // replace what was remembered of the previous one.
    for (const ChangeCase& change : cases) {
        SCOPED_TRACE(change.what);
        TempDir dir;
        const std::string path = dir.Write("a.txt", "0123456789\n");
        // Set before loading, so that the editor remembers this time; the quarter second gives the
        // case within the second a known fraction to start from.
        SetModificationTime(path, 1500000000, 250000000);
        ASSERT_TRUE(m_edit->LoadFile(wxString::FromUTF8(path), wxString()));
        EXPECT_EQ(m_edit->GetDiskChange(), DiskChange::kNone);
        change.act(path);
        EXPECT_EQ(m_edit->GetDiskChange(), change.expected);
    }
}

// Follows one file through a foreign change, a stamp, another change and a save; each step relies
// on the state the last one left.
TEST_F(EditTest, StampingAndSavingTakeTheFileAsItIsNow) {
    TempDir dir;
    const std::string path = dir.Write("a.txt", "one\n");
    ASSERT_TRUE(m_edit->LoadFile(wxString::FromUTF8(path), wxString()));
    // The size goes from 4 to 12 bytes, so the change shows even if both writes got the same time.
    ASSERT_TRUE(WriteFileBytes(path, "two, longer\n"));
    ASSERT_EQ(m_edit->GetDiskChange(), DiskChange::kChanged);
    // The user declined the reload: the same change is not reported again...
    m_edit->StampFileTime();
    EXPECT_EQ(m_edit->GetDiskChange(), DiskChange::kNone);
    // ...until the file changes once more.
    SetModificationTime(path, ModificationTime(path) - 100);
    // The stamp replaces the remembered state and doesn't switch the check off: a time 100 seconds
    // earlier is reported again.
    EXPECT_EQ(m_edit->GetDiskChange(), DiskChange::kChanged);

    // The editor's own save is no change.
    m_edit->AddText("edit");
    // The save changes the file's time and size itself, so kNone afterwards means that it also
    // renewed what the editor remembers.
    ASSERT_EQ(m_edit->SaveFile(wxString::FromUTF8(path), false), SaveTextResult::kOk);
    EXPECT_EQ(m_edit->GetDiskChange(), DiskChange::kNone);
}

// Without a file, stamping has nothing to read and leaves the time invalid; the answer is kGone,
// not kNone.
TEST_F(EditTest, AnEditorWithoutAFileHasNoneOnDisk) {
    EXPECT_FALSE(m_edit->GetFileTime().IsValid());
    m_edit->StampFileTime();
    EXPECT_FALSE(m_edit->GetFileTime().IsValid());
    EXPECT_EQ(m_edit->GetDiskChange(), DiskChange::kGone);
}

}  // namespace
}  // namespace vxtest
