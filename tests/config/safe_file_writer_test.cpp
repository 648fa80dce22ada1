// The safe writer: the target is replaced whole or not at all.
#include "config/safe_file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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

// The value of an extended attribute, or "<none>".
std::string AttributeOf(const std::string& path, const char* name) {
    char value[512];
    ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("<none>") : std::string(value, static_cast<size_t>(size));
}

// A POSIX ACL as the kernel stores it in system.posix_acl_access (and
// _default): version 2, then tag, permission and id of each entry, sorted by
// tag. This one is "user::rw-, user:<uid>:rw-, group::r--, mask::rw-,
// other::r--", as `setfacl -m u:<uid>:rw` makes it from mode 0644.
std::string AclGivingUserReadWrite(uint32_t uid) {
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    const uint32_t kUndefined = 0xFFFFFFFFu;
    const Entry entries[] = {{0x01, 6, kUndefined},
                             {0x02, 6, uid},
                             {0x04, 4, kUndefined},
                             {0x10, 6, kUndefined},
                             {0x20, 4, kUndefined}};
    std::string acl("\x02\0\0\0", 4);
    acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return acl;
}

// Why the folder's file system cannot hold user attributes and ACLs (empty
// when it can).
std::string WhyNoAttributes(const std::string& folder) {
    const std::string probe = folder + "/.probe";
    {
        FILE* file = fopen(probe.c_str(), "w");
        if (!file) return "cannot create a file in " + folder;
        fclose(file);
    }
    std::string why;
    if (::setxattr(probe.c_str(), "user.vexmir-probe", "1", 1, 0) != 0)
        why = folder + " takes no user.* attributes: " + strerror(errno);
    else if (::setxattr(probe.c_str(), "system.posix_acl_access", AclGivingUserReadWrite(65534).data(),
                        AclGivingUserReadWrite(65534).size(), 0) != 0)
        why = folder + " takes no POSIX ACLs: " + strerror(errno);
    ::unlink(probe.c_str());
    return why;
}

// Sets an environment variable while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        const char* old = ::getenv(name);
        m_had = old != nullptr;
        if (old) m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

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

// A folder the user may not write (root's 0755 folder, seen by "nobody")
// holding a file the user may write (0666): `echo >> file` works, so the
// save does too, in place; the copy of the old content goes to the user's
// cache folder and is gone afterwards. A new file cannot be made there, and a
// read-only file is not written.
TEST(SafeFileWriter, WritableFileInAFolderTheUserCannotWriteIsWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "a folder the user cannot write is made as root for \"nobody\"";
    WriterSwitches switches;
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        SafeFileWriter::SetUnnamedTemporaryAllowed(unnamed);
        TempDir dir;
        ::chmod(dir.Path().c_str(), 0755);
        std::string writable = dir.Write("ro/a.txt", "old \xC3\xA9\xC3\x9F\n");
        ::chmod(writable.c_str(), 0666);
        ::chmod(dir.Path("ro").c_str(), 0755);
        std::string readOnlyFile = dir.Write("ro/b.txt", "old");
        ::chmod(readOnlyFile.c_str(), 0444);
        std::string cache = dir.Path("cache");
        ASSERT_EQ(::mkdir(cache.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(cache.c_str(), 0777), 0);
        ino_t inode = InodeOf(writable);
        EXPECT_TRUE(vxtest::RunUnprivileged([&] {
            ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
            std::string copyPath, copyContent;
            SafeFileWriter::SetInPlaceHook([&](const std::string& path) {
                copyPath = path;
                copyContent = ReadFileBytes(path);
            });
            wxString message;
            bool ok = SafeFileWriter::WriteFile(wxString::FromUTF8(writable), "новое 新しい 🙂\n",
                                                &message);
            if (!ok) fprintf(stderr, "%s\n", static_cast<const char*>(message.utf8_str()));
            if (copyPath.rfind(cache + "/vexmir/.a.txt.vxbackup-", 0) != 0 ||
                copyContent != "old \xC3\xA9\xC3\x9F\n") {
                fprintf(stderr, "copy %s held \"%s\"\n", copyPath.c_str(), copyContent.c_str());
                ok = false;
            }
            return ok;
        }));
        EXPECT_EQ(ReadFileBytes(writable), "новое 新しい 🙂\n");
        EXPECT_EQ(InodeOf(writable), inode);
        EXPECT_EQ(FolderEntries(cache + "/vexmir"), std::vector<std::string>{});

        EXPECT_TRUE(vxtest::RunUnprivileged([&] {
            wxString message;
            bool ok = SafeFileWriter::WriteFile(wxString::FromUTF8(dir.Path("ro/new.txt")), "new", &message);
            return !ok && message.Contains("temporary");
        }));
        EXPECT_FALSE(vxtest::RunUnprivileged(
            [&] { return SafeFileWriter::WriteFile(wxString::FromUTF8(readOnlyFile), "new"); }));
        EXPECT_EQ(ReadFileBytes(readOnlyFile), "old");
        EXPECT_EQ(FolderEntries(dir.Path("ro")), (std::vector<std::string>{"a.txt", "b.txt"}));
    }
}

// A file's ACL and extended attributes stay with it: the other user named in
// the ACL may still write it after the save. An ACL the folder would give a
// new file (its default ACL) is not added to a file that had none.
TEST(SafeFileWriter, AclsAndExtendedAttributesAreKept) {
    WriterSwitches switches;
    TempDir probe;
    const std::string why = WhyNoAttributes(probe.Path());
    if (!why.empty()) GTEST_SKIP() << why;
    const std::string acl = AclGivingUserReadWrite(65534);
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        SafeFileWriter::SetUnnamedTemporaryAllowed(unnamed);
        TempDir dir;
        ::chmod(dir.Path().c_str(), 0755);
        std::string path = dir.Write("a.txt", "old");
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
        ASSERT_EQ(::setxattr(path.c_str(), "user.origin", "Zürich ✓", strlen("Zürich ✓"), 0), 0);
        std::string plain = dir.Write("plain.txt", "old");
        ASSERT_EQ(::setxattr(dir.Path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0);

        wxString message;
        ASSERT_TRUE(SafeFileWriter::WriteFile(wxString::FromUTF8(path), "new é", &message)) << message;
        ASSERT_TRUE(SafeFileWriter::WriteFile(wxString::FromUTF8(plain), "new ß", &message)) << message;
        EXPECT_EQ(ReadFileBytes(path), "new é");
        EXPECT_EQ(AttributeOf(path, "system.posix_acl_access"), acl);
        EXPECT_EQ(AttributeOf(path, "user.origin"), "Zürich ✓");
        EXPECT_EQ(AttributeOf(plain, "system.posix_acl_access"), "<none>");
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0664u);  // the group bits show the ACL's mask
        EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"a.txt", "plain.txt"}));
        if (::geteuid() == 0) {
            EXPECT_TRUE(vxtest::RunUnprivileged([&] {
                int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
                bool ok = fd >= 0 && ::write(fd, "+", 1) == 1;
                if (fd >= 0) ::close(fd);
                return ok;
            })) << "the user named in the ACL can no longer write the file";
            EXPECT_EQ(ReadFileBytes(path), "new é+");
        }
    }
}

// What a new file cannot be given - another user's ownership, an attribute
// of the trusted namespace the user cannot even see - stays because the file
// is written in place.
TEST(SafeFileWriter, FileWhoseOwnerOrAttributesCannotBeCopiedIsWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
    TempDir probe;
    const std::string why = WhyNoAttributes(probe.Path());
    if (!why.empty()) GTEST_SKIP() << why;
    WriterSwitches switches;
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        SafeFileWriter::SetUnnamedTemporaryAllowed(unnamed);
        TempDir dir;
        ::chmod(dir.Path().c_str(), 0777);  // not sticky: the rename would be allowed
        std::string path = dir.Write("shared.txt", "old");
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        ASSERT_EQ(::setxattr(path.c_str(), "user.tag", "v", 1, 0), 0);
        const bool trusted = ::setxattr(path.c_str(), "trusted.tag", "t", 1, 0) == 0;
        ino_t inode = InodeOf(path);
        EXPECT_TRUE(vxtest::RunUnprivileged([&] {
            ::setenv("XDG_CACHE_HOME", dir.Path().c_str(), 1);
            wxString message;
            bool ok = SafeFileWriter::WriteFile(wxString::FromUTF8(path), "written by nobody", &message);
            if (!ok) fprintf(stderr, "%s\n", static_cast<const char*>(message.utf8_str()));
            return ok;
        }));
        EXPECT_EQ(ReadFileBytes(path), "written by nobody");
        EXPECT_EQ(InodeOf(path), inode);
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0666u);
        EXPECT_EQ(AttributeOf(path, "user.tag"), "v");
        if (trusted) {
            EXPECT_EQ(AttributeOf(path, "trusted.tag"), "t");
        }
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"shared.txt"});
    }
}

// Paths near PATH_MAX (4096 bytes with the terminating zero): the temporary
// name is shortened to fit, and where the folder leaves no room for any
// helper name the file is written in place (or, new, created directly).
TEST(SafeFileWriter, PathsNearPathMaxCanBeSaved) {
    WriterSwitches switches;
    TempDir dir;
    ScopedEnv cache("XDG_CACHE_HOME", dir.Path("cache"));
    // Folders of 200-byte names up to the wanted length of the folder path.
    auto makeFolder = [&](const std::string& tag, size_t length) {
        std::string folder = dir.Path(tag);
        EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
        while (folder.size() < length) {
            const size_t step = std::min<size_t>(200, length - folder.size() - 1);
            folder += "/" + std::string(step, 'd');
            EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0) << strerror(errno);
        }
        return folder;
    };
    struct Case {
        const char* name;
        size_t folderLength;
        std::string fileName;
        bool exists;
        bool sameInode;  // written in place
    } cases[] = {
        {"4,090 bytes, 100-byte name", 3989, std::string(100, 'n'), true, false},
        {"4,090 bytes, new file", 3989, std::string(100, 'm'), false, false},
        {"4,095 bytes, no room for a helper name", 4088, "a.txt", true, true},
        {"4,095 bytes, new file", 4088, "b.txt", false, false},
    };
    int index = 0;
    for (bool unnamed : {true, false}) {
        SafeFileWriter::SetUnnamedTemporaryAllowed(unnamed);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (unnamed ? ", unnamed temporary" : ", named temporary"));
            const std::string folder = makeFolder("f" + std::to_string(index++), c.folderLength);
            ASSERT_EQ(folder.size(), c.folderLength);
            const std::string path = folder + "/" + c.fileName;
            ASSERT_LE(path.size(), 4095u);
            if (c.exists) {
                FILE* file = fopen(path.c_str(), "w");
                ASSERT_TRUE(file) << strerror(errno);
                fputs("old", file);
                fclose(file);
            }
            ino_t inode = InodeOf(path);
            wxString message;
            EXPECT_TRUE(SafeFileWriter::WriteFile(wxString::FromUTF8(path), "new ü", &message)) << message;
            EXPECT_EQ(ReadFileBytes(path), "new ü");
            if (c.sameInode) {
                EXPECT_EQ(InodeOf(path), inode);
            }
            EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{c.fileName});
        }
    }
    // The copies of the old content made in the cache folder are gone.
    EXPECT_EQ(FolderEntries(dir.Path("cache/vexmir")), std::vector<std::string>{});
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
