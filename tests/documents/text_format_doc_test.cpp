// The read-side stack: Vx_Doc over a file, Vx_TextFormatDoc choosing the
// encoding, and its line iterators.
#include "documents/text_format_doc.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/fontmap.h>
#include <wx/intl.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "documents/doc.h"
#include "documents/line_iterator.h"
#include "encodings/editor_bytes.h"
#include "encodings/encoding_catalog.h"
#include "encodings/encoding_converter.h"
#include "support/test_util.h"

namespace {

// Writes files with chosen bytes and checks how they come back through the reading classes. Vx_Doc
// delivers the raw bytes and notifies its listeners, which Counter counts to tell a successful
// open from a failed one. Vx_TextFormatDoc opens a file with a named encoding, or detects one when
// the name is empty, and then creates iterators that return decoded lines with their endings until
// HasMore is false. Most expectations are written out by hand; the random test works them out with
// a second, simpler line splitter.
struct Counter : Vx_DocEvent {
    int calls = 0;
    void OnDocChanged(Vx_Doc*) override { ++calls; }
};

TEST(Doc, OpensReadsAndClears) {
    vxtest::TempDir dir;
    std::string path = dir.Write("a.txt", "hello world");
    Vx_Doc doc;
    Counter counter;
    doc.AddListener(&counter);
    ASSERT_TRUE(doc.Open(path));
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(doc.GetSize(), 11u);
    EXPECT_EQ(doc.GetFileName(), wxString(path));
    char bytes[32] = {};
    EXPECT_EQ(doc.ReadBytes(bytes, 5), 5u);
    EXPECT_STREQ(bytes, "hello");
    // Each ReadBytes starts at the beginning again: after the 5 bytes above this one returns all
    // 11, not the remaining 6, and stops at the end of the text although 32 were asked for.
    EXPECT_EQ(doc.ReadBytes(bytes, sizeof bytes), 11u);

    // A folder does not open: the document is emptied under the new name
    // and listeners hear nothing.
    EXPECT_FALSE(doc.Open(dir.Path()));
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(doc.GetSize(), 0u);
    EXPECT_FALSE(doc.HasBuffer());
    EXPECT_EQ(doc.GetFileName(), wxString(dir.Path()));
    ASSERT_TRUE(doc.Open(path));
    // With false as the second argument a failed open leaves the loaded document alone. Reopen
    // succeeding below shows that the old file name stayed too.
    EXPECT_FALSE(doc.Open(dir.Path("missing"), false));
    EXPECT_EQ(doc.GetSize(), 11u);  // kept
    EXPECT_TRUE(doc.Reopen());
    // The counter is declared after doc and so destroyed before it; removing it keeps doc from
    // holding a pointer to a dead listener.
    doc.RemoveListener(&counter);
}

// Lines as editor bytes (raw byte escapes included).
std::string Bytes(const wxString& text) {
    std::string bytes;
    AppendTextAsEditorBytes(text, bytes);
    return bytes;
}

using LineList = std::vector<std::pair<std::string, int>>;

TEST(TextFormatDoc, LineIterationByEncoding) {
    vxtest::TempDir dir;
    // The numbers in expected are LineEnding values: 0 none, 1 CR LF, 2 LF, 3 CR. In "a\r\r\nb"
    // the first CR ends "a" (3) and the second joins the LF to end an empty line (1). A final LF
    // opens no further line.
    struct Case {
        const char* encoding;
        // Rows with zero bytes pass an explicit length, as a plain literal would end at the first
        // zero. The UTF-16LE row begins with 0A 01, one character whose low byte looks like LF but
        // must not end the line.
        std::string bytes;
        // A byte that cannot be decoded appears as the code point 0x110000 plus its value, just
        // above the Unicode range: E9 becomes 0x1100E9, in editor bytes F4 90 83 A9. The UTF-32LE
        // row ends in an incomplete unit of three bytes, which gives three such escapes and no
        // line ending.
        LineList expected;
    } cases[] = {
        {"UTF-8", "a\r\nb\nc\rd", {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 0}}},
        {"UTF-8", "a\r\r\nb", {{"a", 3}, {"", 1}, {"b", 0}}},
        {"UTF-8", "a\nb\n", {{"a", 2}, {"b", 2}}},
        {"UTF-8", "x\r", {{"x", 0}}},
        {"UTF-8", "\xEF\xBB\xBFz\n", {{"\xEF\xBB\xBFz", 2}}},  // the mark belongs to the first line
        {"UTF-8", "caf\xC3\xA9 \xE9t\xE9\n", {{"caf\xC3\xA9 \xF4\x90\x83\xA9t\xF4\x90\x83\xA9", 2}}},
        {"UTF-16LE",
         std::string("\x0A\x01\n\x00"
                     "b\x00\r\x00\n\x00",
                     10),
         {{"\xC4\x8A", 2}, {"b", 1}}},
        {"UTF-16BE",
         std::string("\x00"
                     "a\x00\r\x00"
                     "b",
                     6),
         {{"a", 3}, {"b", 0}}},
        {"UTF-32LE",
         std::string("a\0\0\0\n\0\0\0b\0\0\0\x0D\0\0", 15),
         {{"a", 2}, {"b\xF4\x90\x80\x8D\xF4\x90\x80\x80\xF4\x90\x80\x80", 0}}},
        {"WINDOWS-1251",
         "\xCF\xF0\xE8\n\xE2\xE5\xF2",
         {{"\xD0\x9F\xD1\x80\xD0\xB8", 2}, {"\xD0\xB2\xD0\xB5\xD1\x82", 0}}},
        {"SHIFT-JIS", "\x82\xA0\r\n\x93\xfa", {{"\xE3\x81\x82", 1}, {"\xE6\x97\xA5", 0}}},
        {"UTF-7", "a+ZeU-\r\nb", {{"a\xE6\x97\xA5", 1}, {"b", 0}}},
    };
    for (const Case& item : cases) {
        std::string path = dir.Write("l.txt", item.bytes);
        Vx_TextFormatDoc format;
        ASSERT_TRUE(format.Open(path, item.encoding));
        EXPECT_EQ(format.GetEncoding(), item.encoding);
        LineList lines;
        Vx_LineFormatIterator iterator = format.CreateLineIterator();
        while (iterator.HasMore()) {
            wxString text;
            LineEnding ending = iterator.NextLine(text);
            lines.emplace_back(Bytes(text), static_cast<int>(ending));
            EXPECT_EQ(iterator.GetLineNumber(), static_cast<int>(lines.size()));
        }
        EXPECT_EQ(lines, item.expected) << item.encoding << " " << item.bytes;
        wxString text;
        // The last line can return kNone as well, so only HasMore tells the end; reading past it
        // is allowed and yields empty text.
        EXPECT_EQ(iterator.NextLine(text), LineEnding::kNone);
        EXPECT_TRUE(text.empty());
    }
}

TEST(TextFormatDoc, LinesWithTheirEndingsAndSharedHandles) {
    vxtest::TempDir dir;
    Vx_TextFormatDoc format;
    ASSERT_TRUE(format.Open(dir.Write("a.txt", "a\r\nb"), "UTF-8"));
    Vx_LineFormatIterator first = format.CreateLineIterator();
    Vx_LineFormatIterator copy = first;  // shares the position
    wxString text;
    // Passing false keeps the ending in the text; true, as in the second call, strips it.
    EXPECT_EQ(first.NextLine(text, false), LineEnding::kCrLf);
    EXPECT_EQ(text, "a\r\n");
    EXPECT_EQ(copy.NextLine(text, true), LineEnding::kNone);
    EXPECT_EQ(text, "b");
    EXPECT_EQ(first.GetLineNumber(), 2);
    // Replacing one handle detaches only that handle: the copy keeps the shared position.
    first = Vx_LineFormatIterator();
    EXPECT_FALSE(first.HasMore());
    EXPECT_EQ(copy.GetLineNumber(), 2);
}

// Lines longer than the buffer's blocks and many lines across block borders.
TEST(TextFormatDoc, LinesAcrossBlockBorders) {
    vxtest::TempDir dir;
    std::string bytes;
    std::vector<std::string> expected;
    // The growing lengths shift the two-byte character to ever different offsets, and the number
    // makes lines distinct, so a lost or repeated one shows. Odd lines end in CR LF, even ones in
    // LF, and the last of 600000 bytes has no ending.
    for (int i = 0; i < 3000; ++i) {
        std::string line = std::string(static_cast<size_t>(i % 700), 'x') + "\xC3\xA9" + std::to_string(i);
        expected.push_back(line);
        bytes += line + (i % 2 ? "\r\n" : "\n");
    }
    expected.push_back(std::string(600000, 'y'));
    bytes += expected.back();
    Vx_TextFormatDoc format;
    ASSERT_TRUE(format.Open(dir.Write("big.txt", bytes), ""));
    EXPECT_EQ(format.GetEncoding(), "UTF-8");
    Vx_LineFormatIterator iterator = format.CreateLineIterator();
    size_t index = 0;
    while (iterator.HasMore()) {
        wxString text;
        LineEnding ending = iterator.NextLine(text);
        // Stops the test before expected is read out of range if the iterator returns too many
        // lines.
        ASSERT_LT(index, expected.size());
        EXPECT_EQ(std::string(text.utf8_str()), expected[index]) << index;
        EXPECT_EQ(static_cast<int>(ending), index == 3000 ? 0 : index % 2 ? 1 : 2);
        ++index;
    }
    EXPECT_EQ(index, expected.size());
}

// Random line structures, across block borders, against a plain reading of
// the rules: LF ends a line (CR LF when a CR came before), a CR followed by
// anything else ends it with CR, a CR at the very end is dropped.
TEST(TextFormatDoc, RandomLineStructuresFollowTheRules) {
    vxtest::TempDir dir;
    std::mt19937 random(3);
    // Neighbouring picks combine, so "\r" followed by "\n" also forms a CR LF. The lone E9 is
    // invalid UTF-8 and tests the escapes.
    const char* pieces[] = {"a", "bc", "\r", "\n", "\r\n", "\xC3\xA9", "\xE9", "                "};
    for (int round = 0; round < 4; ++round) {
        std::string bytes;
        while (bytes.size() < (round < 2 ? 3000u : 600000u)) bytes += pieces[random() % 8];
        LineList expected;
        EncodingConverter utf8(wxString("UTF-8"));
        size_t i = 0;
        while (i < bytes.size()) {
            size_t j = i;
            while (j < bytes.size() && bytes[j] != '\r' && bytes[j] != '\n') ++j;
            wxString text;
            // Splitting before decoding is sound here because CR and LF bytes never occur inside a
            // UTF-8 sequence.
            utf8.DecodeBytes(bytes.data() + i, j - i, text);
            LineEnding ending = LineEnding::kNone;
            size_t next = j;
            if (j < bytes.size() && bytes[j] == '\n') {
                ending = LineEnding::kLf;
                next = j + 1;
            } else if (j + 1 < bytes.size() && bytes[j + 1] == '\n') {
                // Reached only when bytes[j] is a CR, since at the end of the data j + 1 is out of
                // range. For "a\r\nb" j is 1 and the next line starts at 3.
                ending = LineEnding::kCrLf;
                next = j + 2;
            } else if (j + 1 < bytes.size()) {
                ending = LineEnding::kCr;
                next = j + 1;
            } else {
                next = bytes.size();  // a CR at the very end, or the end itself
            }
            expected.emplace_back(Bytes(text), static_cast<int>(ending));
            // Always moves forward: an empty line still has its CR or LF to consume.
            i = next;
        }
        Vx_TextFormatDoc format;
        ASSERT_TRUE(format.Open(dir.Write("r.txt", bytes), "UTF-8"));
        LineList lines;
        Vx_LineFormatIterator iterator = format.CreateLineIterator();
        while (iterator.HasMore()) {
            wxString text;
            LineEnding ending = iterator.NextLine(text);
            lines.emplace_back(Bytes(text), static_cast<int>(ending));
        }
        ASSERT_EQ(lines.size(), expected.size()) << round;
        // Compared as a bool, so a mismatch prints the round rather than two huge lists.
        EXPECT_TRUE(lines == expected) << round;
    }
}

TEST(TextFormatDoc, EncodingIsGivenOrDetectedPerOpen) {
    vxtest::TempDir dir;
    std::string latin = dir.Write("latin.txt",
                                  "d\xE9j\xE0 vu, tr\xE8s na\xEFve, caf\xE9 cr\xE8me br\xFBl\xE9"
                                  "e\n");
    std::string utf16 = dir.Write("u16.txt", std::string("\xFF\xFE"
                                                         "a\x00",
                                                         4));
    std::string empty = dir.Write("empty.txt", "");
    Vx_TextFormatDoc format;
    ASSERT_TRUE(format.Open(latin, "UTF-8"));  // asked for: no detection
    EXPECT_EQ(format.GetEncoding(), "UTF-8");
    ASSERT_TRUE(format.Open(utf16, ""));  // the same document, detected anew
    EXPECT_EQ(format.GetEncoding(), "UTF-16LE");
    ASSERT_TRUE(format.Open(empty, ""));
    // An empty file offers nothing to detect, so the system's encoding is used.
    EXPECT_EQ(format.GetEncoding(), wxFontMapperBase::GetEncodingName(wxLocale::GetSystemEncoding()));
    EXPECT_FALSE(format.Open(dir.Path(), ""));
    EXPECT_EQ(format.GetDoc()->GetSize(), 0u);
    EXPECT_FALSE(format.CreateLineIterator().HasMore());
    // A failed open after a file with text: the old file's buffer is gone,
    // so an iterator must not read from it.
    ASSERT_TRUE(format.Open(latin, ""));
    EXPECT_TRUE(format.CreateLineIterator().HasMore());
    EXPECT_FALSE(format.Open(dir.Path("missing.txt"), "UTF-8"));
    EXPECT_FALSE(format.CreateLineIterator().HasMore());
    // The same when the document itself fails to reopen its vanished file.
    std::string gone = dir.Write("gone.txt", "first\nsecond\n");
    ASSERT_TRUE(format.Open(gone, ""));
    ASSERT_TRUE(wxRemoveFile(gone));
    // This goes to the inner document directly, past Vx_TextFormatDoc::Open, yet iterators created
    // afterwards must still find nothing.
    EXPECT_FALSE(format.GetDoc()->Reopen());
    EXPECT_FALSE(format.CreateLineIterator().HasMore());
}

}  // namespace
