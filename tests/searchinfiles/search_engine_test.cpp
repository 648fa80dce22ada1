// The search in files without a window: masks, the matching rules, the
// traversal (hidden entries, subfolders, loops, pipes and devices), files in
// other encodings, long lines, stopping, and what bad input leads to.
#include "searchinfiles/search_in_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "config/file_mask.h"
#include "config/file_name.h"
#include "searchinfiles/file_searcher.h"
#include "searchinfiles/line_matcher.h"
#include "searchinfiles/search_test_util.h"
#include "support/test_util.h"

namespace {

using vxtest::Found;
using vxtest::RecordingSearch;

// Folder and search object are shared by the searches of one test, so settings stay from one
// search to the next unless Search resets them. Tests call Search with the settings they need and
// compare the hits it returns.
class SearchEngine : public ::testing::Test {
protected:
    // Runs an unthreaded search of text below the test folder.
    std::vector<Found> Search(const wxString& text, const std::function<void(RecordingSearch&)>& setUp = {}) {
        m_search.shown.clear();
        // Puts back what an earlier search may have changed. kSubDir is not among these, so a test
        // that changes it has to set it for each search.
        for (const char* flag :
             {SearchProperty::kRegEx, SearchProperty::kMatchCase, SearchProperty::kMatchWord,
              SearchProperty::kMatchWordStart, SearchProperty::kSearchHidden})
            m_search.SetBool(flag, false);
        m_search.SetString(SearchProperty::kIncludeMask, "");
        m_search.SetString(SearchProperty::kExcludeMask, "");
        m_search.Configure(m_dir.Path(), text);
        if (setUp) setUp(m_search);
        m_search.StartSearch();
        // Passing the folder with its slash gives paths relative to it, such as "sub/d.cpp".
        return m_search.Collect(m_dir.Path() + "/");
    }
    // One path for each run of hits in the same file, in the order found. Only neighbours are
    // compared, so the hits of a file have to come together.
    std::vector<std::string> Paths(const std::vector<Found>& found) {
        std::vector<std::string> paths;
        for (const Found& hit : found)
            if (paths.empty() || paths.back() != hit.path) paths.push_back(hit.path);
        return paths;
    }

    vxtest::TempDir m_dir;
    RecordingSearch m_search;
};

TEST_F(SearchEngine, IncludeAndExcludeMasks) {
    for (const char* name :
         {"a.cpp", "b.CPP", "c.h", "Makefile", "sub/Makefile", "sub/d.cpp", "e.txt", " f.h"})
        m_dir.Write(name, "needle\n");
    // The lists also fix the order: files of subfolders come first, then names by byte value, so "
    // f.h" is before "Makefile" and that before "a.cpp". In "*.txt; *.h" the second mask is "
    // *.h", which fits " f.h" but not "c.h". A mask of ";;" amounts to none, and exclusion wins
    // where both masks match.
    struct Case {
        const char* include;
        const char* exclude;
        std::vector<std::string> paths;
    } cases[] = {
        {"", "", {"sub/Makefile", "sub/d.cpp", " f.h", "Makefile", "a.cpp", "b.CPP", "c.h", "e.txt"}},
        {"*.cpp", "", {"sub/d.cpp", "a.cpp", "b.CPP"}},
        // A name without a wildcard matches the file's name too.
        {"Makefile", "", {"sub/Makefile", "Makefile"}},
        {"*.cpp;*.h", "*/sub/*", {" f.h", "a.cpp", "b.CPP", "c.h"}},
        // A blank after ";" belongs to the next mask.
        {"*.txt; *.h", "", {" f.h", "e.txt"}},
        {";;", "", {"sub/Makefile", "sub/d.cpp", " f.h", "Makefile", "a.cpp", "b.CPP", "c.h", "e.txt"}},
        {"*", "*", {}},
        {"*.cpp", "*/a.*", {"sub/d.cpp", "b.CPP"}},
    };
    for (const Case& test : cases) {
        const auto found = Search("needle", [&](RecordingSearch& search) {
            search.SetString(SearchProperty::kIncludeMask, test.include);
            search.SetString(SearchProperty::kExcludeMask, test.exclude);
        });
        EXPECT_EQ(Paths(found), test.paths)
            << "include \"" << test.include << "\" exclude \"" << test.exclude << "\"";
    }
}

// Masks are matched without backtracking: a pattern of many stars against a
// long name that almost matches ends at once rather than in exponential time.
TEST(SearchMasks, ManyStarsOnALongNameEnd) {
    const wxString name = wxString('a', 100000);
    // A name made only of a's cannot end in b, so the matcher has to give up; the same mask ending
    // in a star shows that the stars themselves match.
    EXPECT_FALSE(MatchWildcard("*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(MatchWildcard("*a*a*a*a*a*a*a*a*a*a*a*a*", name));
    // A mask without a wildcard has to equal the whole last part of the path: "Makefile" fits
    // /src/sub/Makefile but not /src/Makefile.am.
    EXPECT_TRUE(MatchFileMask("*.txt;Makefile", "/src/sub/Makefile"));
    EXPECT_FALSE(MatchFileMask("Makefile", "/src/Makefile.am"));
}

TEST_F(SearchEngine, PlainMatchingRules) {
    m_dir.Write("t.txt",
                "word at start\n"       // 1
                "at the end word\n"     // 2
                "words and sword\n"     // 3: no whole word
                "two word word here\n"  // 4: one hit for the line
                "Word in capitals\n"    // 5
                "wordword word\n"       // 6: the third try counts
                "xword_word word_x\n"   // 7: underscores are word characters
                "(word)\n");            // 8
    struct Case {
        const char* text;
        bool matchCase, wholeWord, wordStart;
        std::vector<long long> lines;
    } cases[] = {
        {"word", true, false, false, {1, 2, 3, 4, 6, 7, 8}},
        {"word", false, false, false, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"WORD", false, false, false, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"word", true, true, false, {1, 2, 4, 6, 8}},
        {"word", false, true, false, {1, 2, 4, 5, 6, 8}},
        {"word", true, false, true, {1, 2, 3, 4, 6, 7, 8}},
        {"ord", true, false, true, {}},
        {"wordw", true, false, false, {6}},
    };
    for (const Case& test : cases) {
        const auto found = Search(test.text, [&](RecordingSearch& search) {
            search.SetBool(SearchProperty::kMatchCase, test.matchCase);
            search.SetBool(SearchProperty::kMatchWord, test.wholeWord);
            search.SetBool(SearchProperty::kMatchWordStart, test.wordStart);
        });
        std::vector<long long> lines;
        for (const Found& hit : found) lines.push_back(hit.line);
        EXPECT_EQ(lines, test.lines) << test.text << " case " << test.matchCase << " word " << test.wholeWord
                                     << " start " << test.wordStart;
    }
    // The text shown is the line as read, not lower-cased.
    const auto found = Search("CAPITALS");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, "Word in capitals");
}

TEST_F(SearchEngine, RegularExpressionsWithWordRules) {
    m_dir.Write("t.txt",
                "foo at start\n"  // 1
                "end foo\n"       // 2
                "foobar\n"        // 3
                "barfoo\n"        // 4
                "FOO\n"           // 5
                "a foo_b\n");     // 6
    struct Case {
        const char* pattern;
        bool matchCase, wholeWord, wordStart;
        std::vector<long long> lines;
    } cases[] = {
        {"foo", true, false, false, {1, 2, 3, 4, 6}}, {"fo+", false, false, false, {1, 2, 3, 4, 5, 6}},
        {"foo", true, true, false, {1, 2}},           {"foo", true, false, true, {1, 2, 3, 6}},
        {"^foo|bar$", true, false, false, {1, 3}},    {"f[aeiou]{2}$", true, false, false, {2, 4}},
    };
    for (const Case& test : cases) {
        const auto found = Search(test.pattern, [&](RecordingSearch& search) {
            search.SetBool(SearchProperty::kRegEx, true);
            search.SetBool(SearchProperty::kMatchCase, test.matchCase);
            search.SetBool(SearchProperty::kMatchWord, test.wholeWord);
            search.SetBool(SearchProperty::kMatchWordStart, test.wordStart);
        });
        std::vector<long long> lines;
        for (const Found& hit : found) lines.push_back(hit.line);
        EXPECT_EQ(lines, test.lines) << test.pattern;
    }
}

TEST_F(SearchEngine, HiddenEntriesAndSubfolders) {
    m_dir.Write("top.txt", "needle\n");
    m_dir.Write(".hidden.txt", "needle\n");
    m_dir.Write("sub/deeper/low.txt", "needle\n");
    m_dir.Write(".git/config", "needle\n");
    // A name that begins with a dot is hidden, for folders as for files. The name "config" has no
    // dot of its own, yet it shows up only when both options let the search into .git.
    struct Case {
        bool subfolders, hidden;
        std::vector<std::string> paths;
    } cases[] = {
        {false, false, {"top.txt"}},
        {false, true, {".hidden.txt", "top.txt"}},
        {true, false, {"sub/deeper/low.txt", "top.txt"}},
        {true, true, {".git/config", "sub/deeper/low.txt", ".hidden.txt", "top.txt"}},
    };
    for (const Case& test : cases) {
        const auto found = Search("needle", [&](RecordingSearch& search) {
            search.SetBool(SearchProperty::kSubDir, test.subfolders);
            search.SetBool(SearchProperty::kSearchHidden, test.hidden);
        });
        EXPECT_EQ(Paths(found), test.paths) << "subfolders " << test.subfolders << " hidden " << test.hidden;
    }
}

TEST_F(SearchEngine, FilesInOtherEncodingsAreFound) {
    // The many accented letters matter: cp1252.txt carries no mark of its encoding, which has to
    // be made out from its bytes.
    const std::string text =
        "première ligne\r\nle café Needle\r\nà la fenêtre, élève étonné, déjà très âgé\r\n"
        "où est le garçon? voilà: l'été, la crème brûlée et les pâtés\r\n";
    m_dir.Write("utf8.txt", text);
    m_dir.Write("cp1252.txt", vxtest::Iconv(text, "WINDOWS-1252"));
    m_dir.Write("utf16le.txt", std::string("\xFF\xFE", 2) + vxtest::Iconv(text, "UTF-16LE"));
    m_dir.Write("utf16be.txt", std::string("\xFE\xFF", 2) + vxtest::Iconv(text, "UTF-16BE"));
    for (const wxString& needle : {wxString::FromUTF8("café needle"), wxString::FromUTF8("CAFé NEEDLE")}) {
        const auto found = Search(needle);
        ASSERT_EQ(found.size(), 4u) << needle;
        for (const Found& hit : found) {
            EXPECT_EQ(hit.line, 2) << hit.path;
            // The hit is UTF-8 whichever encoding the file has, and the carriage return of the
            // line end is not part of it.
            EXPECT_EQ(hit.text, "le café Needle") << hit.path;
        }
    }
    // A character the code page cannot hold: that file cannot have the hit.
    m_dir.Write("utf8.txt", "le café Needle €\n");
    const auto found = Search(wxString::FromUTF8("€"));
    EXPECT_EQ(Paths(found), std::vector<std::string>{"utf8.txt"});
}

// Case and words beyond ASCII, in UTF-8, UTF-16 and single-byte files, give
// the same hits whatever the locale the program was started under.
TEST_F(SearchEngine, CaseAndWordsBeyondAsciiInEveryLocale) {
    const std::string russian =
        "\u041F\u0420\u0418\u0412\u0415\u0422, \u041C\u0418\u0420! \u0421\u044A\u0435\u0448\u044C "
        "\u0436\u0435 \u0435\u0449\u0451 \u044D\u0442\u0438\u0445 \u043C\u044F\u0433\u043A\u0438\u0445 "
        "\u0444\u0440\u0430\u043D\u0446\u0443\u0437\u0441\u043A\u0438\u0445 \u0431\u0443\u043B\u043E\u043A, "
        "\u0434\u0430 \u0432\u044B\u043F\u0435\u0439 \u0447\u0430\u044E\n";
    const std::string latin =
        "Le CAF\u00C9 noir et le caf\u00E9 au lait\n"  // 1
        "un caf\u00E9\n"                               // 2
        "-\n-\n"                                       // 3, 4
        "the file is here\n"                           // 5
        "caf et caf, voil\u00E0 l'\u00E9t\u00E9 \u00E0 la fen\u00EAtre, \u00E9l\u00E8ve \u00E9tonn\u00E9\n";
    // Filler lines give shared text the same number in each file that has it: the Russian line is
    // 3, "the file is here" 5 and the line with "caf et caf" 6.
    const std::string cyrillic = "-\n-\n" + russian + "-\nthe file is here\ncaf et caf\n";
    const std::string all = "Le CAF\u00C9 noir et le caf\u00E9 au lait\nun caf\u00E9\n" + russian +
                            "\u039F\u0394\u039F\u03A3 \u212Aelvin\nthe file is here\ncaf et caf\n";
    m_dir.Write("utf8.txt", all);
    m_dir.Write("utf16le.txt", std::string("\xFF\xFE", 2) + vxtest::Iconv(all, "UTF-16LE"));
    m_dir.Write("cp1252.txt", vxtest::Iconv(latin, "WINDOWS-1252"));
    m_dir.Write("cp1251.txt", vxtest::Iconv(cyrillic, "WINDOWS-1251"));
    m_dir.Write("koi8r.txt", vxtest::Iconv(cyrillic, "KOI8-R"));
    struct Case {
        const char* text;
        bool regex, wholeWord, wordStart;
        std::vector<std::string> hits;  // file:line
    } cases[] = {
        {"caf\u00E9 noir", false, false, false, {"cp1252.txt:1", "utf16le.txt:1", "utf8.txt:1"}},
        {"caf",
         false,
         true,
         false,
         {"cp1252.txt:6", "koi8r.txt:6", "cp1251.txt:6", "utf16le.txt:6", "utf8.txt:6"}},
        {"\u043C\u0438\u0440",
         false,
         false,
         false,
         {"koi8r.txt:3", "cp1251.txt:3", "utf16le.txt:3", "utf8.txt:3"}},
        {"\u03BF\u03B4\u03BF\u03C2", false, false, false, {"utf16le.txt:4", "utf8.txt:4"}},
        {"kelvin", false, true, false, {"utf16le.txt:4", "utf8.txt:4"}},
        {"FILE",
         false,
         true,
         false,
         {"cp1252.txt:5", "koi8r.txt:5", "cp1251.txt:5", "utf16le.txt:5", "utf8.txt:5"}},
        {"caf[\u00E9e] ", true, false, false, {"cp1252.txt:1", "utf16le.txt:1", "utf8.txt:1"}},
        {"caf",
         true,
         true,
         false,
         {"cp1252.txt:6", "koi8r.txt:6", "cp1251.txt:6", "utf16le.txt:6", "utf8.txt:6"}},
        {"FILE",
         true,
         false,
         false,
         {"cp1252.txt:5", "koi8r.txt:5", "cp1251.txt:5", "utf16le.txt:5", "utf8.txt:5"}},
        {"\u043F\u0440\u0438\u0432\u0435\u0442",
         true,
         false,
         true,
         {"koi8r.txt:3", "cp1251.txt:3", "utf16le.txt:3", "utf8.txt:3"}},
    };
    for (const char* locale : vxtest::kTestLocales) {
        vxtest::StartTextLocaleUnder(locale);
        for (const Case& test : cases) {
            const auto found = Search(wxString::FromUTF8(test.text), [&](RecordingSearch& search) {
                search.SetBool(SearchProperty::kRegEx, test.regex);
                search.SetBool(SearchProperty::kMatchWord, test.wholeWord);
                search.SetBool(SearchProperty::kMatchWordStart, test.wordStart);
            });
            std::vector<std::string> hits;
            for (const Found& hit : found) hits.push_back(hit.path + ":" + std::to_string(hit.line));
            std::sort(hits.begin(), hits.end());
            std::vector<std::string> expected = test.hits;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(hits, expected) << test.text << " regex " << test.regex << " under " << locale;
        }
    }
    // The locale belongs to the whole process, so tests that run after this one would otherwise
    // start under the last one tried.
    vxtest::StartTextLocaleUnder("C");
}

TEST_F(SearchEngine, FileNamesThatAreNotUtf8) {
    // A lone 0xE9 is a Latin-1 letter but not valid UTF-8. The mask's "?" must still match it as
    // one character.
    const std::string name = std::string("caf\xE9") + ".txt";
    m_dir.Write(name, "needle\n");
    const auto found = Search("needle", [](RecordingSearch& search) {
        search.SetString(SearchProperty::kIncludeMask, "caf?.txt");
    });
    ASSERT_EQ(found.size(), 1u);
    size_t record = 0, position = 0;
    wxString path;
    std::vector<SearchHit> batch;
    // Search has already collected the hits, so the same search runs again to fill the queue for
    // TakeHits.
    m_search.StartSearch();
    ASSERT_TRUE(m_search.TakeHits(record, position, 10, path, batch));
    EXPECT_EQ(FileNameToBytes(path), m_dir.Path(name));
}

// Symbolic links are followed, but no folder is entered twice: a link to a
// parent and two links to one folder end the walk with each file once.
TEST_F(SearchEngine, FolderLoopsEndWithEachFileOnce) {
    m_dir.Write("a/one.txt", "needle\n");
    m_dir.Write("b/two.txt", "needle\n");
    // a/up leads back to the searched folder while it is being walked; b/to-a and c lead to
    // folders that have a name of their own. one.txt and two.txt can therefore be reached by
    // several paths, and the expected list has one for each.
    ASSERT_EQ(symlink("..", m_dir.Path("a/up").c_str()), 0);
    ASSERT_EQ(symlink("../a", m_dir.Path("b/to-a").c_str()), 0);
    ASSERT_EQ(symlink(m_dir.Path("b").c_str(), m_dir.Path("c").c_str()), 0);
    ASSERT_EQ(symlink("self", m_dir.Path("self").c_str()), 0);  // a link to itself: dangling
    std::vector<Found> found;
    std::thread worker([&] { found = Search("needle"); });
    worker.join();
    std::vector<std::string> paths = Paths(found);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"a/one.txt", "b/two.txt"}));
}

// Named pipes, sockets and devices are passed over without being opened:
// opening a pipe for reading would wait for a writer.
TEST_F(SearchEngine, PipesAndDevicesAreSkipped) {
    m_dir.Write("file.txt", "needle\n");
    ASSERT_EQ(mkfifo(m_dir.Path("pipe.txt").c_str(), 0600), 0);
    // Links are followed, so the kind of a file has to be judged at the target: a pipe, an endless
    // device and a terminal wait behind ordinary names here.
    ASSERT_EQ(symlink("pipe.txt", m_dir.Path("link-to-pipe.txt").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", m_dir.Path("zero.txt").c_str()), 0);
    ASSERT_EQ(symlink("/dev/tty", m_dir.Path("tty.txt").c_str()), 0);
    std::atomic<bool> done{false};
    std::vector<Found> found;
    std::thread worker([&] {
        found = Search("needle");
        done = true;
    });
    // A search that opened the pipe would hang here: write to it so that
    // the test ends either way, then fail.
    const bool finished = vxtest::WaitFor([&] { return done.load(); }, std::chrono::seconds(20));
    if (!finished) {
        // Opening the write end lets a reader stuck in open go on, and closing it gives that
        // reader the end of the file. O_NONBLOCK makes the open fail instead of wait when no one
        // reads.
        int fd = open(m_dir.Path("pipe.txt").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    }
    worker.join();
    EXPECT_TRUE(finished) << "the search waited on a pipe or device";
    EXPECT_EQ(Paths(found), std::vector<std::string>{"file.txt"});
}

// The problems of the input are said once each; nothing is queued.
TEST_F(SearchEngine, BadInputIsReportedOnce) {
    m_dir.Write("t.txt", "needle (\n");
    // A path that leads to a file is refused with the same message as one that does not exist.
    // "needle (" fails only as a regular expression, because its bracket is not closed.
    struct Case {
        const char* text;
        std::string folder;
        bool regex;
        const char* message;
    } cases[] = {
        {"", m_dir.Path(), false, "Can't find anything with empty string"},
        {"needle", m_dir.Path("missing"), false, "The selected directory does not exist."},
        {"needle", m_dir.Path("t.txt"), false, "The selected directory does not exist."},
        {"needle (", m_dir.Path(), true, "Bad regular expression."},
    };
    for (const Case& test : cases) {
        m_search.shown.clear();
        m_search.Configure(test.folder, test.text);
        m_search.SetBool(SearchProperty::kRegEx, test.regex);
        m_search.StartSearch();
        EXPECT_EQ(m_search.shown, std::vector<wxString>{test.message}) << test.text;
        EXPECT_TRUE(m_search.Collect("").empty());
    }
    // Without "ShowInformation" the search ends silently.
    m_search.SetBool(SearchProperty::kShowInformation, false);
    // The object still has the bad pattern of the last case, so this start meets the same problem
    // again.
    m_search.shown.clear();
    m_search.StartSearch();
    EXPECT_TRUE(m_search.shown.empty());
}

TEST_F(SearchEngine, UnreadableFoldersAsANormalUser) {
    // The other user must be able to enter the test folder and read open/a.txt, so these modes are
    // set whatever the umask gave. The locked folders lose their rights only after their files are
    // written.
    ASSERT_EQ(chmod(m_dir.Path().c_str(), 0755), 0);
    m_dir.Write("open/a.txt", "needle\n");
    m_dir.Write("locked/b.txt", "needle\n");
    m_dir.Write("locked-top/c.txt", "needle\n");
    ASSERT_EQ(chmod(m_dir.Path("open").c_str(), 0755), 0);
    ASSERT_EQ(chmod(m_dir.Path("open/a.txt").c_str(), 0644), 0);
    ASSERT_EQ(chmod(m_dir.Path("locked").c_str(), 0), 0);
    ASSERT_EQ(chmod(m_dir.Path("locked-top").c_str(), 0), 0);
    const std::string root = m_dir.Path();
    // Root reads folders whatever their mode, so the checks have to run without its rights.
    EXPECT_TRUE(vxtest::RunUnprivileged([&] {
        // A folder below that cannot be opened is passed over.
        RecordingSearch below;
        below.Configure(root, "needle");
        below.StartSearch();
        const auto found = below.Collect(root + "/");
        if (found.size() != 1 || found[0].path != "open/a.txt" || !below.shown.empty()) return false;
        // The searched folder itself: said once.
        RecordingSearch top;
        top.Configure(root + "/locked-top", "needle");
        top.StartSearch();
        return top.Collect("").empty() &&
               top.shown == std::vector<wxString>{"The selected directory cannot be read."};
    }));
}

// A matching line of megabytes shows a bounded excerpt around the hit; the
// line number is the line's own, and the lines after it count on.
TEST_F(SearchEngine, HugeLinesShowAnExcerpt) {
    const std::string before(1500000, 'a');
    const std::string after(1500000, 'b');
    const std::string giant(FileSearcher::kMaxLineBytes + 123457, 'c');
    m_dir.Write("t.txt", "first\n" + before + " needle " + after + "\nsecond needle\n" + giant + "needle" +
                             giant + "\r\nthird needle\n");
    const auto found = Search("needle");
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[1], (Found{"t.txt", 3, "second needle"}));
    EXPECT_EQ(found[2].line, 4);
    EXPECT_EQ(found[3], (Found{"t.txt", 5, "third needle"}));
    // Entries 0 and 2 are the two huge lines; the short ones are compared in full above, which
    // also shows that line numbers stay right after a huge line.
    for (int i : {0, 2}) {
        const wxString shown = wxString::FromUTF8(found[i].text);
        // Text is missing on either side, so an ellipsis stands at each end and adds one character
        // to kExcerptChars. The length has to count characters, which is why the UTF-8 text is
        // converted first.
        EXPECT_EQ(shown.length(), kExcerptChars + 2) << i;  // both ends cut
        EXPECT_TRUE(shown.StartsWith(wxString::FromUTF8("…"))) << i;
        EXPECT_TRUE(shown.EndsWith(wxString::FromUTF8("…"))) << i;
        EXPECT_NE(shown.find("needle"), wxString::npos) << i;
    }
}

// A catastrophic pattern on a long line, a sparse file of gigabytes and a
// file shorter than its reported size all end.
TEST_F(SearchEngine, CatastrophicPatternOnALongLineEnds) {
    m_dir.Write("aaa.txt", std::string(200000, 'a') + "c\nx\n");
    std::atomic<bool> done{false};
    std::vector<Found> found;
    std::thread worker([&] {
        found =
            Search("(a+)+b|x", [](RecordingSearch& search) { search.SetBool(SearchProperty::kRegEx, true); });
        done = true;
    });
    // EXPECT and not ASSERT: returning here with the thread unjoined would end the program.
    EXPECT_TRUE(vxtest::WaitFor([&] { return done.load(); }, std::chrono::seconds(60)));
    worker.join();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (Found{"aaa.txt", 2, "x"}));
}

TEST_F(SearchEngine, SparseFileOfGigabytesEnds) {
    std::atomic<bool> done{false};
    std::vector<Found> found;
    std::thread worker;
    const int fd = open(m_dir.Path("sparse.bin").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 5ll << 30), 0);
    ASSERT_EQ(pwrite(fd, "\nneedle\n", 8, 3ll << 30), 8);
    close(fd);
    done = false;
    worker = std::thread([&] {
        found = Search("needle");
        done = true;
    });
    EXPECT_TRUE(vxtest::WaitFor([&] { return done.load(); }, std::chrono::seconds(120)));
    worker.join();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, "sparse.bin");
    EXPECT_EQ(found[0].line, 2);
}

TEST_F(SearchEngine, FileShorterThanReportedEnds) {
    // Shorter than reported: it shrank after it was looked at.
    const std::string path = m_dir.Write("short.txt", "needle\nneedle");
    LineMatcher matcher;
    SearchSpec wanted;
    wanted.findText = "needle";
    ASSERT_EQ(matcher.Prepare(wanted), LineMatcher::Problem::kNone);
    std::atomic<bool> stop{false};
    FileSearcher searcher(matcher, stop);
    const int file = open(path.c_str(), O_RDONLY);
    std::vector<SearchHit> hits;
    // The size passed is 1 GiB, while the file has 13 bytes. The search has to end at the real
    // end, and the last line counts although no newline closes it, which gives two hits.
    EXPECT_EQ(searcher.SearchDescriptor(file, 1 << 30, hits), FileSearcher::Outcome::kDone);
    close(file);
    EXPECT_EQ(hits.size(), 2u);
}

// The search looks at its stop flag between lines and between blocks, not
// only between files.
TEST_F(SearchEngine, StopsInsideAFile) {
    LineMatcher matcher;
    SearchSpec wanted;
    wanted.findText = "x";
    ASSERT_EQ(matcher.Prepare(wanted), LineMatcher::Problem::kNone);
    std::atomic<bool> stop{false};
    FileSearcher searcher(matcher, stop);
    // Between lines: the flush of the first hits asks to stop.
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "x\n";
    size_t flushed = 0;
    // The callback takes the hits by clearing the vector. The flag is set from inside the search,
    // so the stop comes at a known point and does not depend on timing.
    searcher.SetFlush([&](std::vector<SearchHit>& hits) {
        flushed += hits.size();
        hits.clear();
        stop = true;
        return true;
    });
    std::vector<SearchHit> hits;
    EXPECT_EQ(searcher.SearchBytes(many.data(), many.size(), hits), FileSearcher::Outcome::kStopped);
    // One flush and no more: the search ended before it gathered a second batch, and hits found
    // after the flag was set would be left in the vector.
    EXPECT_EQ(flushed, FileSearcher::kFlushHits);
    EXPECT_TRUE(hits.empty());

    // Between blocks of a line without end: a sparse file of gigabytes.
    const std::string path = m_dir.Path("sparse.bin");
    const int fd = open(path.c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(fd, 0);
    // Holes read as zeros, so this is one line of 16 GiB with no hit; a flag looked at only
    // between lines would not be seen until its end.
    ASSERT_EQ(ftruncate(fd, 16ll << 30), 0);
    // The first half left the flag set, which would end this search at once.
    stop = false;
    std::atomic<bool> started{false};
    FileSearcher::Outcome outcome = FileSearcher::Outcome::kDone;
    std::thread worker([&] {
        started = true;
        outcome = searcher.SearchDescriptor(fd, 16ull << 30, hits);
    });
    vxtest::WaitFor([&] { return started.load(); }, std::chrono::seconds(5));
    // The worker sets started just before the call; the pause gives it time to get into the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    worker.join();
    close(fd);
    EXPECT_EQ(outcome, FileSearcher::Outcome::kStopped);
}

// A worker still inside a file when its page stops it and goes is let go;
// the end of the program waits for it before it frees what workers read.
TEST(SearchWorkers, AWorkerLetGoInsideAFileIsWaitedForAtTheEnd) {
    vxtest::TempDir dir;
    dir.Write("slow.txt", "needle\n");
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
    // The hook holds the worker inside a file until released is set. It refers to variables of
    // this test, so it is taken out only after the wait below has shown that the worker is done.
    SetSearchFileHookForTesting([&](const std::string&) {
        entered = true;
        while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    {
        RecordingSearch search;
        search.Configure(dir.Path(), "needle");
        search.SetBool(SearchProperty::kThreadSearch, true);
        search.StartSearch();
        ASSERT_TRUE(vxtest::WaitFor([&] { return entered.load(); }, std::chrono::seconds(10)));
        search.StopSearch();
        EXPECT_FALSE(search.IsSearching()) << "the page no longer waits for the worker";
    }
    // The search object is destroyed by now, yet the worker is still held by the hook, so this
    // short wait has to run out.
    EXPECT_FALSE(WaitForSearchWorkers(20)) << "the worker is still reading";
    released = true;
    EXPECT_TRUE(WaitForSearchWorkers(10000));
    SetSearchFileHookForTesting(nullptr);
}

// Hits taken by the list leave the queue: only what is not yet shown is kept.
TEST(SearchQueue, TakenRecordsGiveTheirHitsBack) {
    vxtest::TempDir dir;
    for (int i = 0; i < 3; ++i) dir.Write("f" + std::to_string(i) + ".txt", "needle\nneedle\n");
    RecordingSearch search;
    search.Configure(dir.Path(), "needle");
    search.StartSearch();
    // Three files with two matching lines each make six hits; once taken, none may stay behind in
    // the queue.
    EXPECT_EQ(search.Collect("").size(), 6u);
    EXPECT_EQ(search.QueuedHits(), 0u);
}

TEST(SearchStrings, SplitStringDropsEmptyTokens) {
    // The text splits into an empty piece, "a", "b", " c " and two more empty ones, and the empty
    // ones go. The last argument decides whether blanks around a piece are cut: " c " becomes "c"
    // in the second call.
    EXPECT_EQ(wxJoin(Vx_SearchInFiles::SplitString(";a;b; c ;;", ";", false), '|'), "a|b| c ");
    EXPECT_EQ(wxJoin(Vx_SearchInFiles::SplitString(";a;b; c ;;", ";", true), '|'), "a|b|c");
    EXPECT_TRUE(Vx_SearchInFiles::SplitString("", ";", false).empty());
}

}  // namespace
