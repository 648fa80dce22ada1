// The real program under a file-size limit: a save that reaches the limit
// fails like any other instead of killing the program.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "support/test_util.h"

using vxtest::TempDir;
using vxtest::VexmirProcess;

namespace {

// Names in the folder that start with the prefix.
std::vector<std::string> EntriesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name).rfind(prefix, 0) == 0) names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

}  // namespace

TEST(FileSizeLimitEndToEnd, SettingsSaveBeyondTheLimitFailsAndTheProgramExitsNormally) {
    TempDir home;
    const std::string old = "<?xml version=\"1.0\" ?><Vexmir version=\"1\"/>";
    std::string settings = home.Write("Vexmir.xml", old);
    VexmirProcess app(home.Path(), settings);
    // The limit is inherited by the program: lowered around the start only.
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = old.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    bool started = app.Start({});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_TRUE(started);
    ASSERT_TRUE(app.WaitForWindow());
    // The settings are written at exit; they are larger than the limit.
    EXPECT_EQ(app.Stop(), 0);
    EXPECT_EQ(vxtest::ReadFileBytes(settings), old);
    EXPECT_EQ(EntriesStartingWith(home.Path(), ".Vexmir.xml"), std::vector<std::string>{});
}
