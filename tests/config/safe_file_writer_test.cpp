// The safe writer: the target is replaced whole or not at all.
#include "config/safe_file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "support/test_util.h"

using vxtest::FolderEntries;
using vxtest::ReadFileBytes;
using vxtest::TempDir;

namespace {

// How a child process ended.
struct ChildEnd {
    bool exited = false;  // by itself, not by a signal
    int code = -1;        // exit code, or the signal that ended it
};

// Runs the function in a child process whose file-size limit is small, as on
// a full disk. The child keeps the signal disposition of the test program, so
// a writer that lets SIGXFSZ through dies here.
ChildEnd RunWithSizeLimit(rlim_t limit, const std::function<bool()>& function) {
    fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        // Nothing may unwind into the test framework of the child.
        bool ok = false;
        try {
            ok = function();
        } catch (...) {
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildEnd end;
    end.exited = WIFEXITED(status);
    end.code = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return end;
}

bool WriteWithSizeLimit(const std::string& path, const std::string& bytes, rlim_t limit) {
    ChildEnd end =
        RunWithSizeLimit(limit, [&] { return SafeFileWriter::WriteFile(wxString::FromUTF8(path), bytes); });
    return end.exited && end.code == 0;
}

// Whether the folder's file system makes unnamed temporary files.
bool SupportsUnnamedFiles(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Restores the writer's test switches when a test ends.
struct WriterSwitches {
    ~WriterSwitches() {
        SafeFileWriter::SetInPlaceHook(nullptr);
        SafeFileWriter::SetUnnamedTemporaryAllowed(true);
    }
};

ino_t InodeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST(SafeFileWriter, ReplacesContentAndKeepsMode) {
    TempDir dir;
    std::string path = dir.Write("a.txt", "old content");
    ::chmod(path.c_str(), 0640);
    wxString message;
    ASSERT_TRUE(SafeFileWriter::WriteFile(wxString::FromUTF8(path), "new", &message)) << message;
    EXPECT_EQ(ReadFileBytes(path), "new");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"a.txt"});

    std::string created = dir.Path("new.txt");
    ASSERT_TRUE(SafeFileWriter::WriteFile(wxString::FromUTF8(created), std::string("\0x\xff", 3)));
    EXPECT_EQ(ReadFileBytes(created), std::string("\0x\xff", 3));
}

TEST(SafeFileWriter, FullDiskLeavesTheTargetWhole) {
    TempDir dir;
    std::string old(1000, 'o');
    std::string path = dir.Write("a.txt", old);
    EXPECT_FALSE(WriteWithSizeLimit(path, std::string(100000, 'n'), 4096));
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(WriteWithSizeLimit(path, "small", 4096));
    EXPECT_EQ(ReadFileBytes(path), "small");
}

// A file-size limit is an error like a full disk: the process lives, the
// writer names the reason, and neither the target nor a temporary file is
// left changed.
TEST(SafeFileWriter, FileSizeLimitFailsTheSaveWithItsReason) {
    WriterSwitches switches;
    struct Case {
        const char* name;
        bool hardLinked;
        bool unnamed;
    } cases[] = {
        {"replaced file", false, true},
        {"replaced file, named temporary", false, false},
        {"hard-linked file", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SafeFileWriter::SetUnnamedTemporaryAllowed(c.unnamed);
        TempDir dir;
        std::string old(1000, 'o');
        std::string path = dir.Write("a.txt", old);
        std::vector<std::string> names{"a.txt"};
        if (c.hardLinked) {
            ASSERT_EQ(::link(path.c_str(), dir.Path("b.txt").c_str()), 0);
            names.push_back("b.txt");
        }
        ChildEnd end = RunWithSizeLimit(4096, [&] {
            SafeFileWriter writer(wxString::FromUTF8(path));
            bool ok = writer.Open() && writer.Write(std::string(100000, 'n')) && writer.Commit();
            return !ok && writer.Error() == EFBIG &&
                   writer.ErrorMessage().Contains(wxString::FromUTF8(strerror(EFBIG)));
        });
        EXPECT_TRUE(end.exited) << "ended by signal " << end.code;
        EXPECT_EQ(end.code, 0);
        EXPECT_EQ(ReadFileBytes(path), old);
        EXPECT_EQ(FolderEntries(dir.Path()), names);
    }
}

TEST(SafeFileWriter, SymbolicLinkStaysALink) {
    TempDir dir;
    std::string real = dir.Write("real/file.txt", "old");
    std::string link = dir.Path("link.txt");
    ASSERT_EQ(::symlink("real/file.txt", link.c_str()), 0);
    SafeFileWriter writer(wxString::FromUTF8(link));
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("new through link"));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(writer.RealPath(), real);
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFileBytes(real), "new through link");
    EXPECT_EQ(FolderEntries(dir.Path("real")), std::vector<std::string>{"file.txt"});
}

TEST(SafeFileWriter, HardLinkedFileKeepsItsInode) {
    WriterSwitches switches;
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        SafeFileWriter::SetUnnamedTemporaryAllowed(unnamed);
        TempDir dir;
        std::string first = dir.Write("first.txt", "old old old old");
        std::string second = dir.Path("second.txt");
        ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
        ino_t inode = InodeOf(first);
        // When the target is about to be rewritten, a complete copy of the old
        // content stands beside it.
        std::string copyPath, copyContent, targetContent;
        SafeFileWriter::SetInPlaceHook([&](const std::string& path) {
            copyPath = path;
            copyContent = ReadFileBytes(path);
            targetContent = ReadFileBytes(first);
        });
        ASSERT_TRUE(SafeFileWriter::WriteFile(wxString::FromUTF8(second), "new"));
        EXPECT_EQ(copyPath.substr(0, dir.Path().size() + 1), dir.Path() + "/");
        EXPECT_EQ(copyContent, "old old old old");
        EXPECT_EQ(targetContent, "old old old old");
        EXPECT_EQ(ReadFileBytes(first), "new");
        EXPECT_EQ(ReadFileBytes(second), "new");
        EXPECT_EQ(InodeOf(second), inode);
        EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"first.txt", "second.txt"}));
    }
}

// A save that dies while the target is rewritten in place leaves the old
// content in the copy, never a torn file alone.
TEST(SafeFileWriter, InPlaceWriteThatStopsHalfwayLeavesTheOldContentInTheCopy) {
    WriterSwitches switches;
    const std::string old(10000, 'o');
    struct Case {
        const char* name;
        bool crash;  // the process dies; otherwise the write fails at a size limit
    } cases[] = {{"killed", true}, {"write fails at the file-size limit", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string first = dir.Write("first.txt", old);
        std::string second = dir.Path("second.txt");
        ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
        bool crash = c.crash;
        SafeFileWriter::SetInPlaceHook([crash](const std::string&) {
            if (crash) ::kill(::getpid(), SIGKILL);
            // Below the old size: the in-place write stops after 4096 bytes.
            rlimit rl{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &rl);
        });
        ChildEnd end = RunWithSizeLimit(RLIM_INFINITY, [&] {
            SafeFileWriter writer(wxString::FromUTF8(second));
            bool ok = writer.Open() && writer.Write(std::string(8000, 'n')) && writer.Commit();
            return !ok && writer.Error() == EFBIG && writer.ErrorMessage().Contains(".second.txt.vxbackup-");
        });
        if (c.crash) {
            EXPECT_FALSE(end.exited);
            EXPECT_EQ(ReadFileBytes(first), old);
        } else {
            EXPECT_TRUE(end.exited) << "ended by signal " << end.code;
            EXPECT_EQ(end.code, 0);
        }
        std::vector<std::string> entries = FolderEntries(dir.Path());
        ASSERT_EQ(entries.size(), 3u) << ::testing::PrintToString(entries);
        EXPECT_EQ(entries[0].rfind(".second.txt.vxbackup-", 0), 0u) << entries[0];
        EXPECT_EQ(ReadFileBytes(dir.Path(entries[0])), old);
    }
}

// In a sticky folder such as /tmp the rename over another user's file is
// refused even though the file is writable: it is written in place, and keeps
// its owner, mode and inode.
TEST(SafeFileWriter, StickyFolderFileOfAnotherUserIsWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
    WriterSwitches switches;
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        SafeFileWriter::SetUnnamedTemporaryAllowed(unnamed);
        TempDir dir;
        ::chmod(dir.Path().c_str(), 0755);
        std::string folder = dir.Path("sticky");
        ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
        std::string path = dir.Write("sticky/shared.txt", "old content");
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        ino_t inode = InodeOf(path);
        EXPECT_TRUE(vxtest::RunUnprivileged([&] {
            wxString message;
            bool ok =
                SafeFileWriter::WriteFile(wxString::FromUTF8(path), "written by another user", &message);
            if (!ok) fprintf(stderr, "%s\n", static_cast<const char*>(message.utf8_str()));
            return ok;
        }));
        EXPECT_EQ(ReadFileBytes(path), "written by another user");
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_ino, inode);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0666u);
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"shared.txt"});
    }
}

// Names near the 255-byte limit: the temporary and the copy names embed a
// shortened name, so that every such file can be saved.
TEST(SafeFileWriter, LongNamesCanBeSaved) {
    WriterSwitches switches;
    std::string umlauts;
    for (int i = 0; i < 127; ++i) umlauts += "\xC3\xA4";  // 254 bytes of "ä"
    struct Case {
        const char* name;
        std::string fileName;
        bool exists;
        bool hardLinked;
    } cases[] = {
        {"250 bytes", std::string(250, 'a'), true, false},
        {"255 bytes, new file", std::string(255, 'b'), false, false},
        {"254 bytes of two-byte characters", umlauts, true, false},
        {"250 bytes, hard-linked", std::string(250, 'c'), true, true},
    };
    for (bool unnamed : {true, false}) {
        SafeFileWriter::SetUnnamedTemporaryAllowed(unnamed);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (unnamed ? ", unnamed temporary" : ", named temporary"));
            TempDir dir;
            std::string path = dir.Path(c.fileName);
            std::vector<std::string> names{c.fileName};
            if (c.exists) dir.Write(c.fileName, "old");
            if (c.hardLinked) {
                ASSERT_EQ(::link(path.c_str(), dir.Path("link").c_str()), 0);
                names.push_back("link");
                std::sort(names.begin(), names.end());
            }
            wxString message;
            EXPECT_TRUE(SafeFileWriter::WriteFile(wxString::FromUTF8(path), "new", &message)) << message;
            EXPECT_EQ(ReadFileBytes(path), "new");
            EXPECT_EQ(FolderEntries(dir.Path()), names);
        }
    }
}

// Where the file system allows, the new content lives in an unnamed file
// until it is complete: a save that dies leaves nothing in the folder.
TEST(SafeFileWriter, UnnamedTemporaryLeavesNothingBehind) {
    TempDir dir;
    if (!SupportsUnnamedFiles(dir.Path()))
        GTEST_SKIP() << dir.Path() << " has no unnamed temporary files (O_TMPFILE)";
    std::string path = dir.Write("a.txt", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 1234, 2345), 0);
    }
    {
        SafeFileWriter writer(wxString::FromUTF8(path));
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("new content"));
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"a.txt"});
        ASSERT_TRUE(writer.Commit());
    }
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(ReadFileBytes(path), "new content");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 2345u);
    }

    ChildEnd end = RunWithSizeLimit(RLIM_INFINITY, [&] {
        SafeFileWriter writer(wxString::FromUTF8(path));
        if (writer.Open() && writer.Write(std::string(100000, 'n'))) ::kill(::getpid(), SIGKILL);
        return false;
    });
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(end.code, SIGKILL);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(ReadFileBytes(path), "new content");
}

TEST(SafeFileWriter, ReadOnlyFolderAndFileFailWithAReason) {
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    std::string inReadOnly = dir.Write("ro/a.txt", "old");
    ::chmod(inReadOnly.c_str(), 0666);
    ::chmod(dir.Path("ro").c_str(), 0555);
    std::string readOnlyFile = dir.Write("b.txt", "old");
    ::chmod(readOnlyFile.c_str(), 0444);
    EXPECT_TRUE(vxtest::RunUnprivileged([&] {
        wxString message;
        bool ok = SafeFileWriter::WriteFile(wxString::FromUTF8(inReadOnly), "new", &message);
        return !ok && message.Contains("temporary");
    }));
    EXPECT_FALSE(vxtest::RunUnprivileged(
        [&] { return SafeFileWriter::WriteFile(wxString::FromUTF8(readOnlyFile), "new"); }));
    EXPECT_EQ(ReadFileBytes(inReadOnly), "old");
    EXPECT_EQ(ReadFileBytes(readOnlyFile), "old");
    EXPECT_EQ(FolderEntries(dir.Path("ro")), std::vector<std::string>{"a.txt"});
}

TEST(SafeFileWriter, DiscardAndFailedWriteKeepTheTarget) {
    TempDir dir;
    std::string path = dir.Write("a.txt", "old");
    {
        SafeFileWriter writer(wxString::FromUTF8(path));
        ASSERT_TRUE(writer.Write("partial"));
        // Going away without Commit: nothing changes.
    }
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_FALSE(SafeFileWriter::WriteFile(wxString::FromUTF8(dir.Path()), "x"));  // a folder
    EXPECT_FALSE(SafeFileWriter::WriteFile(wxString::FromUTF8(dir.Path("missing/x.txt")), "x"));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"a.txt"});

    // A FIFO is neither written into (which would block) nor replaced.
    std::string fifo = dir.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    wxString message;
    EXPECT_FALSE(SafeFileWriter::WriteFile(wxString::FromUTF8(fifo), "x", &message));
    EXPECT_TRUE(message.Contains("not a regular file")) << message;
    struct stat st;
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"a.txt", "pipe"}));
}
