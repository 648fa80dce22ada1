// File masks: which syntax a file name chooses, and wildcard matching that
// stays linear whatever the pattern.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "config/file_mask.h"

namespace {

struct MaskCase {
    const char* masks;
    const char* fileName;
    bool matches;
};

class FileMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FileMaskTest, MatchesTheWholePathOrTheNameAfterTheLastSlash) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(c.matches, MatchFileMask(wxString::FromUTF8(c.masks), wxString::FromUTF8(c.fileName)))
        << "masks \"" << c.masks << "\" against \"" << c.fileName << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FileMaskTest,
    ::testing::Values(
        // extensions against full paths; case is ignored both ways
        MaskCase{"*.cpp", "/home/u/src/main.cpp", true}, MaskCase{"*.CPP", "main.cpp", true},
        MaskCase{"*.cpp", "/home/u/MAIN.CPP", true}, MaskCase{"*.cpp", "/home/u/main.cpp.orig", false},
        MaskCase{"*.c", "/src/dir.c/readme", false},
        // a blank after ";" belongs to the next mask
        MaskCase{"*.c; *.h", "a.c", true}, MaskCase{"*.c; *.h", "a.h", false},
        MaskCase{"*.c; *.h", "/x/a.h", false}, MaskCase{"*.c;*.h", "/x/a.h", true},
        // masks without a wildcard name a file wherever it lies
        MaskCase{"Makefile", "/x/Makefile", true}, MaskCase{"makefile", "/x/Makefile", true},
        MaskCase{"Makefile", "/x/Makefile.bak", false}, MaskCase{"Makefile", "/Makefile/x.c", false},
        MaskCase{"*.txt;CMakeLists.txt", "/src/proj/CMakeLists.txt", true},
        MaskCase{"CMakeLists.txt", "/src/proj/CMakeLists.txt", true},
        MaskCase{".bashrc", "/home/u/.bashrc", true}, MaskCase{".bashrc", "/home/u/x.bashrc", false},
        MaskCase{"Makefile.*", "/x/Makefile.am", true},
        // "?" is one character
        MaskCase{"?.c", "a.c", true}, MaskCase{"?.c", "ab.c", false}, MaskCase{"?.c", ".c", false},
        MaskCase{"/x/?", "/x/y", true},
        // empty names and masks
        MaskCase{"", "", true}, MaskCase{"*", "", true}, MaskCase{"", "a.c", false},
        MaskCase{"*.c;", "a.txt", false}, MaskCase{"*.c;", "", true}, MaskCase{"*", "/any/thing", true}));

struct WildcardCase {
    const char* pattern;
    const char* text;
    bool matches;
};

class WildcardTest : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTest, MatchesLikeTheUsualWildcards) {
    const WildcardCase& c = GetParam();
    EXPECT_EQ(c.matches, MatchWildcard(c.pattern, c.text)) << c.pattern << " against " << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, WildcardTest,
    ::testing::Values(WildcardCase{"a*b*c", "aXbYc", true}, WildcardCase{"a*b*c", "acb", false},
                      WildcardCase{"*ab", "aab", true}, WildcardCase{"a*ab", "aab", true},
                      WildcardCase{"ab*ba", "aba", false}, WildcardCase{"ab*ba", "abba", true},
                      WildcardCase{"*b*a*", "ab", false}, WildcardCase{"*a*a*a*b", "aaaaaaaaaaa", false},
                      WildcardCase{"*a*a*a*b", "xaxaxaxb", true}, WildcardCase{"**", "", true},
                      WildcardCase{"a**", "a", true}, WildcardCase{"*?*", "", false},
                      WildcardCase{"*?*", "q", true}, WildcardCase{"?", "", false},
                      WildcardCase{"*.tar.gz", "x.tar.gz", true}, WildcardCase{"*x*y", "yx", false},
                      WildcardCase{"a?c*", "abcdef", true}, WildcardCase{"*abc*abd", "abcabcabd", true}));

// A pattern that makes backtracking matchers take exponential time: hundreds
// of "*a" and a final "b" against a long run of "a". Run on a thread so that a
// hang fails the test instead of stopping the program.
TEST(FileMaskHostileTest, ManyStarsAgainstALongPathFinishAndFail) {
    wxString mask;
    for (int i = 0; i < 400; ++i) mask += "*a";
    mask += "b";
    const wxString path = "/" + wxString('a', 4000);
    // Shared, so that a worker left behind after a hang still has its promise.
    auto done = std::make_shared<std::promise<std::pair<bool, bool>>>();
    std::future<std::pair<bool, bool>> result = done->get_future();
    std::thread worker([done, mask, path] {
        done->set_value({MatchWildcard(mask, path), MatchFileMask(mask + ";*.c;" + mask, path)});
    });
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        worker.detach();
        FAIL() << "matching did not finish within 30 s";
    }
    worker.join();
    const auto [wildcard, fileMask] = result.get();
    EXPECT_FALSE(wildcard);
    EXPECT_FALSE(fileMask);
    EXPECT_TRUE(MatchFileMask(mask + ";*a", path)) << "the masks after the hostile one are still tried";
}

}  // namespace
