// The safe writer: the target is replaced whole or not at all.
#include "config/safe_file_writer.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

using vxtest::ReadFileBytes;
using vxtest::TempDir;

namespace {

// Files in the folder, temporary ones included.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Writes in a child process whose file-size limit is small, as on a full disk.
bool WriteWithSizeLimit(const std::string& path, const std::string& bytes, rlim_t limit) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        _exit(SafeFileWriter::WriteFile(wxString::FromUTF8(path), bytes) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    TempDir dir;
    std::string first = dir.Write("first.txt", "old old old old");
    std::string second = dir.Path("second.txt");
    ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
    ASSERT_TRUE(SafeFileWriter::WriteFile(wxString::FromUTF8(second), "new"));
    EXPECT_EQ(ReadFileBytes(first), "new");
    EXPECT_EQ(ReadFileBytes(second), "new");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"first.txt", "second.txt"}));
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
}
