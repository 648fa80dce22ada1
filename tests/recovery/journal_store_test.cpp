// The journal folders: one private folder per running instance, journals
// written in order by the writer thread, and only the journals of instances
// that are gone offered back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "recovery/journal_format.h"
#include "recovery/journal_store.h"
#include "support/test_util.h"

namespace vxtest {
namespace {

// lstat looks at a link itself rather than its target. The mask keeps the permission and special
// bits and drops the file type; a path that does not exist gives 0, which matches none of the
// modes expected below.
mode_t ModeOf(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

Vx_JournalIdentity Identity(const std::string& path) {
    Vx_JournalIdentity identity;
    identity.path = path;
    identity.encoding = "windows-1251";
    return identity;
}

TEST(JournalStore, TheRootFollowsTheStateFolder) {
    const char* saved = std::getenv("XDG_STATE_HOME");
    // Copied at once, because setenv may invalidate what getenv returned. The pointer is used
    // later only to tell an unset variable from an empty one, so that the former is unset again.
    const std::string savedValue = saved ? saved : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_STATE_HOME", "/state/x", 1);
    EXPECT_EQ(RecoveryRoot(), "/state/x/vexmir/recovery");
    // A relative value is ignored, as the standard asks.
    setenv("XDG_STATE_HOME", "relative", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(RecoveryRoot(), "/home/someone/.local/state/vexmir/recovery");
    if (saved)
        setenv("XDG_STATE_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
    setenv("HOME", savedHome.c_str(), 1);
}

TEST(JournalStore, TheFolderMustBeAPrivateFolderOfThisUser) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.Path("wide").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.Path("elsewhere").c_str(), 0700), 0);
    // The target is a private folder of this user, so the refusal of "link" can only come from its
    // being a link.
    ASSERT_EQ(symlink(dir.Path("elsewhere").c_str(), dir.Path("link").c_str()), 0);
    dir.Write("file", "x");
    struct Case {
        const char* name;
        bool usable;
    };
    std::vector<Case> cases = {
        {"new/deeper", true}, {"wide", true}, {"link", false}, {"file", false}, {"file/below", false},
    };
    // Only root can give a folder to another user, so this case is added only when the test runs
    // as root.
    if (geteuid() == 0) {
        ASSERT_EQ(mkdir(dir.Path("foreign").c_str(), 0700), 0);
        ASSERT_EQ(chown(dir.Path("foreign").c_str(), 65534, 65534), 0);
        cases.push_back({"foreign", false});
    }
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(EnsurePrivateFolder(dir.Path(c.name), reason), c.usable) << c.name;
        if (c.usable) {
            // A usable folder ends up private even if it existed with a wider mode: "wide" goes
            // from 0755 to 0700.
            EXPECT_EQ(ModeOf(dir.Path(c.name)), 0700u) << c.name;
        } else {
            EXPECT_FALSE(reason.empty()) << c.name;
        }
    }
    EXPECT_EQ(ModeOf(dir.Path("elsewhere")), 0700u);
}

TEST(JournalStore, WriterBeginsAppendsAndRemovesPrivateFiles) {
    TempDir dir;
    const std::string root = dir.Path("state/vexmir/recovery");
    Vx_InstanceJournals instance;
    std::string reason;
    ASSERT_TRUE(instance.Create(root, reason)) << reason;
    EXPECT_EQ(ModeOf(root), 0700u);
    EXPECT_EQ(ModeOf(instance.Folder()), 0700u);
    EXPECT_EQ(ModeOf(instance.Folder() + "/lock"), 0600u);
    {
        Vx_JournalWriter writer(instance.Folder());
        writer.Begin(1, Identity("/a/\xC3\xA9.txt"), "\xD0\x9F\xD1\x80\xD0\xB8");
        std::string records;
        // Positions count bytes, not characters: the three Cyrillic letters take two bytes each,
        // so 6 is the end of the text.
        AppendEditRecord(records, 6, 0, "!", 1);
        writer.Append(1, records);
        writer.Begin(2, Identity(""), "second");
        writer.Sync();
        // The writer works on its own thread, so the files may be read only once Drain has seen
        // the queue through.
        writer.Drain();
        const std::string file = instance.Folder() + "/" + Vx_JournalWriter::FileName(1);
        EXPECT_EQ(ModeOf(file), 0600u);
        Vx_JournalContents contents;
        ASSERT_EQ(ReadJournal(AT_FDCWD, file, contents), Vx_JournalError::kNone);
        EXPECT_EQ(contents.text, "\xD0\x9F\xD1\x80\xD0\xB8!");
        EXPECT_EQ(contents.identity.path, "/a/\xC3\xA9.txt");
        // Beginning again replaces the journal with the new text.
        writer.Begin(1, Identity("/a/\xC3\xA9.txt"), "fresh");
        writer.Drain();
        ASSERT_EQ(ReadJournal(AT_FDCWD, file, contents), Vx_JournalError::kNone);
        EXPECT_EQ(contents.text, "fresh");
        writer.Remove(1);
        writer.Remove(2);
        writer.Drain();
        // With both journals removed only the lock is left, which lets Close take the whole folder
        // away while the root stays.
        EXPECT_EQ(FolderEntries(instance.Folder()), std::vector<std::string>{"lock"});
    }
    instance.Close();
    EXPECT_FALSE(FileExists(instance.Folder()));
    EXPECT_TRUE(FolderEntries(root).empty());
}

TEST(JournalStore, AFailedWriteDropsLaterRecordsUntilTheJournalBeginsAgain) {
    TempDir dir;
    Vx_JournalWriter writer(dir.Path());
    writer.Begin(7, Identity(""), "base");
    // The first journal has to be on disk before the limit drops, or Begin itself could fail.
    writer.Drain();
    // The file-size limit makes the next write fail (SIGXFSZ is ignored).
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again. It holds for the whole process,
    // hence the restore as soon as the failing write has drained.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string big;
    AppendEditRecord(big, 4, 0, std::string(500, 'x').data(), 500);
    writer.Append(7, big);
    writer.Drain();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::string later;
    // A record that would fit the base text: if it were written after the failure, the file would
    // read "lost base". It is dropped, and the same record is accepted once Begin has started the
    // journal anew.
    AppendEditRecord(later, 0, 0, "lost ", 5);
    writer.Append(7, later);
    writer.Drain();
    // Asking clears the failure, so the second call answers false.
    EXPECT_TRUE(writer.TakeFailed(7));
    EXPECT_FALSE(writer.TakeFailed(7));
    Vx_JournalContents contents;
    ASSERT_EQ(ReadJournal(AT_FDCWD, dir.Path(Vx_JournalWriter::FileName(7)), contents),
              Vx_JournalError::kNone);
    EXPECT_EQ(contents.text, "base");
    writer.Begin(7, Identity(""), "again");
    writer.Append(7, later);
    writer.Drain();
    ASSERT_EQ(ReadJournal(AT_FDCWD, dir.Path(Vx_JournalWriter::FileName(7)), contents),
              Vx_JournalError::kNone);
    EXPECT_EQ(contents.text, "lost again");
}

TEST(JournalStore, OnlyJournalsOfInstancesThatAreGoneAreOffered) {
    TempDir dir;
    const std::string root = dir.Path("recovery");
    std::string reason;
    auto live = std::make_unique<Vx_InstanceJournals>();
    ASSERT_TRUE(live->Create(root, reason)) << reason;
    auto gone = std::make_unique<Vx_InstanceJournals>();
    ASSERT_TRUE(gone->Create(root, reason)) << reason;
    Vx_InstanceJournals own;
    ASSERT_TRUE(own.Create(root, reason)) << reason;
    for (Vx_InstanceJournals* instance : {live.get(), gone.get(), &own}) {
        Vx_JournalWriter writer(instance->Folder());
        // No Drain follows: the writer leaves scope at the end of each round and must finish its
        // queue then, as the journals are read below.
        writer.Begin(1, Identity(instance->Folder()), "text of " + instance->Folder());
    }
    const std::string goneFolder = gone->Folder();
    // Killed: the lock goes with the process, the files stay.
    gone.reset();
    // Strange things among the journals are named, never followed or read.
    ASSERT_EQ(symlink("/etc/passwd", (goneFolder + "/link.vxj").c_str()), 0);
    ASSERT_EQ(mkfifo((goneFolder + "/fifo.vxj").c_str(), 0600), 0);
    // The magic and a version of 1 are in order and the rest is not, so this file counts as a
    // damaged journal. The length 10 is given because the literal holds NUL bytes.
    WriteFileBytes(goneFolder + "/bad.vxj",
                   std::string(vx_journal::kMagic, 8) + std::string("\x01\0\0\0broken", 10));
    WriteFileBytes(goneFolder + "/other.txt", "not a journal name");

    {
        Vx_OrphanedJournals orphans;
        orphans.Scan(root, own.Folder());
        // The two instances still alive hold their locks, which leaves the journal of the third.
        // The three skipped entries are the link, the FIFO and the damaged file; other.txt does
        // not have a journal's name and is not counted.
        ASSERT_EQ(orphans.Found().size(), 1u);
        EXPECT_EQ(orphans.Found()[0].contents.text, "text of " + goneFolder);
        EXPECT_GT(orphans.Found()[0].changed, 0);
        EXPECT_EQ(orphans.Skipped().size(), 3u);
        // While one start holds them, another finds nothing to offer.
        Vx_OrphanedJournals second;
        second.Scan(root, "");
        for (const Vx_FoundJournal& found : second.Found())
            EXPECT_EQ(found.file.find(goneFolder), std::string::npos);
        orphans.Remove(orphans.Found()[0]);
        orphans.Finish();
    }
    // Left for the user to see: the folder stays while unusable entries
    // remain. Removing the unusable ones takes only the damaged file of
    // ours, never the link, its target or the FIFO.
    EXPECT_TRUE(FileExists(goneFolder + "/bad.vxj"));
    {
        Vx_OrphanedJournals orphans;
        orphans.Scan(root, own.Folder());
        orphans.RemoveUnusable();
        orphans.Finish();
    }
    EXPECT_FALSE(FileExists(goneFolder + "/bad.vxj"));
    EXPECT_TRUE(FileExists("/etc/passwd"));
    EXPECT_EQ(FolderEntries(goneFolder),
              (std::vector<std::string>{"fifo.vxj", "link.vxj", "lock", "other.txt"}));
    // Once these two are gone, Finish also removes the lock, though other.txt is still there.
    unlink((goneFolder + "/link.vxj").c_str());
    unlink((goneFolder + "/fifo.vxj").c_str());
    {
        Vx_OrphanedJournals orphans;
        orphans.Scan(root, own.Folder());
        EXPECT_TRUE(orphans.Found().empty());
        orphans.Finish();
    }
    EXPECT_FALSE(FileExists(goneFolder + "/lock"));
    // The running instance's journal has come through each scan and removal untouched.
    EXPECT_TRUE(FileExists(live->Folder() + "/1.vxj"));
}

}  // namespace
}  // namespace vxtest
