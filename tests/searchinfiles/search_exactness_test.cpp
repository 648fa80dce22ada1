// The file scanner searches bytes and decodes only the lines that hold the
// anchor; its hits must be exactly those that decoding every line with the
// document line iterator and matching it gives. Random files in several
// encodings (stray bytes, NULs, every kind of line ending, long lines) are
// searched both ways for a table of searches.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "documents/line_iterator.h"
#include "documents/text_format_doc.h"
#include "searchinfiles/file_searcher.h"
#include "searchinfiles/line_matcher.h"
#include "support/test_util.h"

namespace {

// Both searches are reduced to this pair so that their results can be compared as plain vectors;
// order, line numbers and excerpts all have to agree.
struct Hit {
    long long line;
    std::string text;
    bool operator==(const Hit& other) const { return line == other.line && text == other.text; }
};

// Lets the test framework print a differing hit readably, as in "12: one needle", when two vectors
// are unequal.
std::ostream& operator<<(std::ostream& out, const Hit& hit) { return out << hit.line << ": " << hit.text; }

// The plain reading: every line decoded by the document's line iterator.
std::vector<Hit> ReferenceHits(const std::string& path, LineMatcher& matcher, wxString& encoding) {
    std::vector<Hit> hits;
    Vx_TextFormatDoc reader;
    // A file the reader cannot open gives no hits and leaves the caller's encoding as it was,
    // empty in this test.
    if (!reader.Open(wxString::FromUTF8(path), wxString())) return hits;
    encoding = reader.GetEncoding();
    Vx_LineFormatIterator lines = reader.CreateLineIterator();
    wxString line;
    while (lines.HasMore()) {
        // The line number is asked for only after this call, so it belongs to the line just
        // decoded. A line adds at most one hit, however many matches it holds.
        lines.NextLine(line);
        size_t start = 0, length = 0;
        if (matcher.Match(line, start, length))
            hits.push_back(Hit{lines.GetLineNumber(), HitExcerpt(line, start, length)});
    }
    return hits;
}

// Runs the scanner over the file's bytes in memory and converts its hits for comparison. The stop
// flag stays false, so the search is not cut short. The encoding is read afterwards because it is
// a result of SearchBytes.
std::vector<Hit> ScannerHits(const std::string& path, LineMatcher& matcher, wxString& encoding) {
    std::atomic<bool> stop{false};
    FileSearcher searcher(matcher, stop);
    std::vector<SearchHit> found;
    const std::string bytes = vxtest::ReadFileBytes(path);
    searcher.SearchBytes(bytes.data(), bytes.size(), found);
    encoding = searcher.GetEncodingName();
    std::vector<Hit> hits;
    for (const SearchHit& hit : found) hits.push_back(Hit{hit.line, hit.text});
    return hits;
}

// Text made of words that the searches look for in several cases and
// forms, other words, characters beyond ASCII, and every kind of line end.
std::string RandomText(std::mt19937& random, bool strayBytes) {
    // Where an escape is followed by "ey", the literal is split in two: e is a hex digit, and
    // without the split the compiler would read it as part of the escape.
    static const char* kWords[] = {
        "needle",
        "NEEDLE",
        "Needle",
        "needles",
        "_needle",
        "xneedle",
        "needle_",
        "nee",
        "dle",
        "café",
        "CAFÉ",
        "Café",
        "naïve",
        "straße",
        "key",
        "KEY",
        "\xE2\x84\xAA"
        "ey",
        "\xC5\xBF"
        "s",
        "İstanbul",
        "foo",
        "bar",
        "foobar",
        "42",
        "(",
        ")",
        "[x]",
        ".",
        "-",
        "\t",
        "über",
        "日本語",
        "😀",
        "a",
        "the",
        "code",
    };
    // The last entry is a space, so a roll for a line end does not always end the line. The
    // doubled ends also produce empty lines.
    static const char* kEnds[] = {"\n", "\r\n", "\r", "\r\r\n", "\n\n", " "};
    std::string text;
    const int count = 200 + static_cast<int>(random() % 400);
    for (int i = 0; i < count; ++i) {
        text += kWords[random() % (sizeof kWords / sizeof *kWords)];
        // One roll picks what follows the word: below 25 a line end, 25 to 29 a stray byte, 30 a
        // NUL, 31 a long run, otherwise a space. Without strayBytes the two middle branches fail,
        // so 25 to 31 all give a long run.
        const unsigned roll = random() % 100;
        if (roll < 25) {
            text += kEnds[random() % (sizeof kEnds / sizeof *kEnds)];
        } else if (roll < 30 && strayBytes) {
            // A byte from 0x80 to 0xFF, put straight after the word with no space, so it touches
            // both that word and the next one.
            text += static_cast<char>(0x80 + random() % 0x80);
        } else if (roll < 31 && strayBytes) {
            text += '\0';
        } else if (roll < 32) {
            // 300 to 699 letters come before the word, so a match on it lies far into the line and
            // the excerpt has to be cut the same way on both sides.
            text += std::string(300 + random() % 400, 'z') + " needle ";  // a line beyond the excerpt
        } else {
            text += ' ';
        }
    }
    return text;
}

// Four rounds of nine variants give 36 files, and each is searched in 20 ways, with the scanner
// held against the reference each time.
TEST(SearchExactness, ScannerAgreesWithDecodingEveryLine) {
    struct Search {
        const char* text;
        // The four flags in the table follow this order, so {"needle", false, true, false, true}
        // is a plain search that matches case and must begin at a word start.
        bool regex, matchCase, wholeWord, wordStart;
    } searches[] = {
        {"needle", false, true, false, false},    {"needle", false, false, false, false},
        {"needle", false, false, true, false},    {"needle", false, true, false, true},
        {"café", false, false, false, false},     {"CAFé", false, false, true, false},
        {"key", false, false, false, false},      {"ss", false, false, false, false},
        {"日本", false, true, false, false},      {"(", false, true, false, false},
        {"need(le)?s", true, true, false, false}, {"[Nn]eedle_?", true, false, false, false},
        {"^needle", true, false, false, false},   {"needle", true, false, true, false},
        {"e+d", true, false, false, true},        {"KEY|foo", true, false, false, false},
        {"\\(", true, true, false, false},        {"[[:digit:]]+", true, false, false, false},
        {"ca.é", true, false, false, false},      {"$", true, false, false, false},
    };
    vxtest::TempDir dir;
    // The fixed seed gives the same files on each run, so a failure can be repeated. Any added or
    // moved draw changes all the files after it.
    std::mt19937 random(20240611);
    int files = 0;
    for (int round = 0; round < 4; ++round) {
        const std::string utf8 = RandomText(random, false);
        const std::string stray = RandomText(random, true);
        // The byte order marks are built with explicit lengths because the zero bytes in the
        // longest would otherwise end the string. The big-endian UTF-16 file gets one extra byte
        // and so ends in half a unit. "ascii-start" has 3001 plain bytes before anything else.
        struct Variant {
            const char* name;
            std::string bytes;
        } variants[] = {
            {"utf8", utf8},
            {"stray", stray},
            {"ascii-start", std::string(3000, 'x') + "\n" + stray},
            {"cp1252", vxtest::Iconv(utf8, "WINDOWS-1252")},
            {"utf16le", std::string("\xFF\xFE", 2) + vxtest::Iconv(utf8, "UTF-16LE")},
            {"utf16be", std::string("\xFE\xFF", 2) + vxtest::Iconv(utf8, "UTF-16BE") + "\x01"},
            {"utf32le", std::string("\xFF\xFE\0\0", 4) + vxtest::Iconv(utf8, "UTF-32LE")},
            {"shift-jis", vxtest::Iconv(utf8, "SHIFT_JIS")},
            {"random",
             [&] {
                 // Bytes with no structure at all, so line ends, NULs and invalid sequences fall
                 // anywhere. They come from the shared generator, after both texts of the round.
                 std::string bytes(5000, '\0');
                 for (char& b : bytes) b = static_cast<char>(random());
                 return bytes;
             }()},
        };
        for (const Variant& variant : variants) {
            const std::string path =
                dir.Write(std::string(variant.name) + std::to_string(round), variant.bytes);
            ++files;
            for (const Search& search : searches) {
                SearchSpec wanted;
                wanted.findText = wxString::FromUTF8(search.text);
                wanted.regex = search.regex;
                wanted.matchCase = search.matchCase;
                wanted.wholeWord = search.wholeWord;
                wanted.wordStart = search.wordStart;
                // Each side gets its own matcher, prepared from the same wishes, so nothing one
                // search leaves behind can influence the other.
                LineMatcher reference, scanner;
                ASSERT_EQ(reference.Prepare(wanted), LineMatcher::Problem::kNone) << search.text;
                ASSERT_EQ(scanner.Prepare(wanted), LineMatcher::Problem::kNone);
                wxString referenceEncoding, scannerEncoding;
                const std::vector<Hit> expected = ReferenceHits(path, reference, referenceEncoding);
                EXPECT_EQ(ScannerHits(path, scanner, scannerEncoding), expected)
                    << variant.name << round << " \"" << search.text << "\" regex " << search.regex
                    << " case " << search.matchCase << " word " << search.wholeWord << " start "
                    << search.wordStart;
                // A file passed over undetected has no hit in any encoding.
                if (!scannerEncoding.empty() || !expected.empty()) {
                    // The comparison is skipped only if the scanner names no encoding and the
                    // reference found nothing. An unnamed encoding alongside expected hits still
                    // fails.
                    EXPECT_EQ(scannerEncoding, referenceEncoding) << variant.name << round << search.text;
                }
            }
        }
    }
    // Guards against the loops silently covering fewer files; it has to change along with the
    // rounds or the variants.
    EXPECT_EQ(files, 36);
}

// The literals are pieces of text that any match must contain, in pattern order. Too few only
// makes them less useful, but one that a match could lack would lose hits, so doubtful patterns
// yield an empty list.
TEST(SearchExactness, RequiredLiteralsOfPatterns) {
    struct Case {
        const char* pattern;
        // In "needles?" the s may be absent and is dropped, while in "ne+dle" the e occurs at
        // least once and stays but ends its piece, giving "ne" and "dle". A group contributes
        // nothing, so "nee(d)le" gives "nee" and "le". In "[^]x]g" the first ] belongs to the set,
        // leaving "g".
        std::vector<wxString> literals;
    } cases[] = {
        {"needle", {"needle"}},
        {"nee(d)le", {"nee", "le"}},
        {"needles?", {"needle"}},
        {"ne+dle", {"ne", "dle"}},
        {"ab*c", {"a", "c"}},
        {"ab{0,2}c", {"a", "c"}},
        {"ab{2}c", {"ab", "c"}},
        {"a{b", {"a", "b"}},
        {"x\\.y", {"x.y"}},
        {"\\bword\\b", {"word"}},
        {"[abc]def[^]x]g", {"def", "g"}},
        {"[[:alpha:]]+key", {"key"}},
        {"a|b", {}},
        {"(a|b)c", {"c"}},
        {"(?i)abc", {}},
        {"\\x41bc", {}},
        {"\\Qa.b\\E", {}},
        {"([^[:alnum:]_]|^)word([^[:alnum:]_]|$)", {"word"}},
    };
    for (const Case& test : cases) {
        std::vector<wxString> literals = RequiredLiterals(test.pattern);
        EXPECT_EQ(literals, test.literals) << test.pattern;
    }
}

}  // namespace
