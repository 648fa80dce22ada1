// Loading and saving through a real editor: round trips in many encodings,
// bytes that are not characters, the UTF-8 question, trimming on save, the
// line-end mode, read-only files, refused and failed operations.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include "config/config.h"
#include "edit_fixture.h"
#include "encodings/encoding_catalog.h"
#include "support/file_watch.h"

using namespace vxtest;

namespace {

// Each test gets its own instance, so m_dir is a new folder per test and file names may repeat
// between tests. The editor under test, m_edit, comes from the base fixture.
class EditFileTest : public EditTest {
protected:
    TempDir m_dir;
    // Returns the path to hand to LoadFile. Loops call it again with the same name to replace the
    // content for the next case.
    std::string Write(const std::string& name, const std::string& bytes) { return m_dir.Write(name, bytes); }
};

// ---------------------------------------------------------------------------
// Round trips: load, save without edits, same bytes.

struct RoundTrip {
    // Shown in failure messages and turned into the test name, so two rows must still differ once
    // every character that is no letter or digit has become an underscore.
    const char* name;
    const char* encoding;  // catalogue name; empty lets the editor detect it
    // A std::string rather than a C string, because several rows contain NUL bytes.
    std::string bytes;
    // Whether the file starts with a byte-order mark, which is also what GetWriteBom must report
    // after loading. The mark itself has to be part of bytes.
    bool bom;
};

// Works on code units, not characters, so both halves of a surrogate pair and lone surrogates pass
// through unchanged. Low byte first: U+041F becomes 1F 04. No byte-order mark is added; callers
// put it in front.
std::string Utf16LE(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}
std::string Utf16BE(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) {
        out += static_cast<char>(unit >> 8);
        out += static_cast<char>(unit & 0xFF);
    }
    return out;
}
// Writes four bytes per code point. Little-endian shifts by 0, 8, 16, 24 and big-endian by 24, 16,
// 8, 0, so U+FEFF gives FF FE 00 00 or 00 00 FE FF. A caller that wants a mark puts U+FEFF first
// in the text.
std::string Utf32(const std::u32string& text, bool littleEndian) {
    std::string out;
    for (char32_t c : text)
        for (int k = 0; k < 4; ++k) out += static_cast<char>(c >> (8 * (littleEndian ? k : 3 - k)));
    return out;
}

std::vector<RoundTrip> RoundTrips() {
    using namespace std::string_literals;
    // Holds all three kinds of line end and a character outside the basic plane, so a save that
    // unified line ends or split surrogate pairs would change the bytes.
    const std::u16string mixed = u"line one\r\nПривет, 世界 😀\nx\ry";
    // Rows with an embedded NUL need the s suffix, or the string would end there. Some literals
    // are split because a hex escape takes every hex digit that follows: \xBF directly before A
    // would be read as \xBFA. The bytes F4 90 80 81 in the stray-bytes row have the form the
    // editor uses to carry a code page byte, yet in a UTF-8 file they must come back as those same
    // four bytes.
    return {
        {"utf8", "UTF-8", "plain\nПривет 世界 😀\r\nend", false},
        {"utf8 detected with BOM", "",
         "\xEF\xBB\xBF"
         "A\r\nПривет\r\n",
         true},
        {"utf8 stray bytes, surrogate, NUL", "UTF-8",
         "a\xE9z \xED\xA0\xBD \xC3 nul\0x \xF4\x90\x80\x81 \xFF"s, false},
        {"utf16le", "UTF-16LE", Utf16LE(mixed), false},
        {"utf16le detected with BOM", "", "\xFF\xFE"s + Utf16LE(mixed), true},
        {"utf16be with BOM", "UTF-16BE", "\xFE\xFF"s + Utf16BE(mixed), true},
        {"utf16le lone surrogates and odd end", "UTF-16LE",
         Utf16LE(u"a\xD83D"
                 u"b\xDE00") +
             "\x41"s,
         false},
        {"utf32le with BOM", "UTF-32LE", Utf32(U"\xFEFFПривет 😀\n", true), true},
        {"utf32be odd length", "UTF-32BE", Utf32(U"abc", false) + "\x00\x01"s, false},
        {"windows-1251", "WINDOWS-1251", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xEC\xE8\xF0\0!"s, false},
        {"windows-1252 undefined byte", "WINDOWS-1252", "caf\xE9 \x81 \x80\n", false},
        {"iso-8859-5", "ISO-8859-5", "\xBF\xE0\xD8\xD2\xD5\xE2\n", false},
        {"koi8-r", "KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4\r", false},
        {"cp866", "CP866", "\x8F\xE0\xA8\xA2\xA5\xE2\n", false},
        {"shift-jis", "SHIFT-JIS", "\x82\xA0\x82\xA2 abc \x93\xFA\x96\x7B\n", false},
        {"gbk", "GBK", "\xC4\xE3\xBA\xC3 gbk\r\n", false},
        {"euc-kr", "EUC-KR", "\xBE\xC8\xB3\xE7\n", false},
        {"big5", "BIG5", "\xA7\x41\xA6\x6E\n", false},
        {"euc-jp", "EUC-JP", "\xA4\xA2\xA4\xA4\n", false},
    };
}

// Joins the temporary folder and editor of the fixture with one RoundTrip row per test, so a
// failing encoding does not stop the others.
class RoundTripTest : public EditFileTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RoundTripTest, SavesBackTheSameBytes) {
    const RoundTrip& c = GetParam();
    const std::string in = Write("in.txt", c.bytes);
    ASSERT_TRUE(m_edit->LoadFile(in, c.encoding)) << c.name;
    // With an empty name the choice is left to detection, and no particular encoding is asserted;
    // the mark and the saved bytes still are.
    if (*c.encoding) {
        EXPECT_EQ(FindEncoding(c.encoding), m_edit->GetEncoding()) << c.name;
    }
    EXPECT_EQ(c.bom, m_edit->GetWriteBom()) << c.name;
    EXPECT_FALSE(m_edit->IsModified()) << c.name;
    EXPECT_EQ(in, m_edit->GetFilePath()) << c.name;
    EXPECT_TRUE(m_edit->GetFileTime().IsValid());
    EXPECT_FALSE(m_edit->CanUndo()) << "loading is not an edit";

    // Saving goes to a second file, so the comparison cannot pass merely because the input was
    // left untouched.
    const std::string out = m_dir.Path("out.txt");
    ASSERT_EQ(m_edit->SaveFile(out, false), SaveTextResult::kOk) << c.name;
    EXPECT_TRUE(SameBytes(c.bytes, ReadFileBytes(out))) << c.name;
    // A successful save under another name makes that name the editor's file.
    EXPECT_EQ(out, m_edit->GetFilePath());
    EXPECT_FALSE(m_edit->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Encodings, RoundTripTest, ::testing::ValuesIn(RoundTrips()),
                         [](const ::testing::TestParamInfo<RoundTrip>& param) {
                             // Test names may hold only letters, digits and underscores, so "utf8
                             // detected with BOM" becomes utf8_detected_with_BOM. The cast to
                             // unsigned char matters because isalnum is undefined for negative
                             // values.
                             std::string name;
                             for (char ch : std::string(param.param.name))
                                 name += isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// The sample texts of the encodings tests, converted by iconv, with each
// kind of line end, opened with detection as the program
// opens files, saved without edits.
std::string Iconv(const std::string& utf8, const char* to) { return vxtest::Iconv(utf8, to); }

TEST_F(EditFileTest, SampleFilesOfEveryFamilyComeBackByteForByte) {
    struct Sample {
        const char* iconvName;
        const char* file;
        // Raw bytes put in front of the converted text. The UTF-16 names state their byte order,
        // so the converter is not expected to write a mark itself.
        const char* mark;
    };
    const Sample samples[] = {
        {"UTF-8", "ru.txt", ""},
        {"UTF-8", "ja.txt", "\xEF\xBB\xBF"},
        {"UTF-16LE", "ko.txt", "\xFF\xFE"},
        {"UTF-16BE", "zh.txt", "\xFE\xFF"},
        {"WINDOWS-1250", "cs.txt", ""},
        {"WINDOWS-1251", "ru.txt", ""},
        {"WINDOWS-1252", "fr.txt", ""},
        {"WINDOWS-1253", "el.txt", ""},
        {"WINDOWS-1255", "he.txt", ""},
        {"WINDOWS-1256", "ar.txt", ""},
        {"WINDOWS-1257", "lt.txt", ""},
        {"ISO-8859-2", "cs.txt", ""},
        {"ISO-8859-5", "ru.txt", ""},
        {"ISO-8859-7", "el.txt", ""},
        {"KOI8-R", "ru.txt", ""},
        {"CP437", "box.txt", ""},
        {"CP866", "ru.txt", ""},
        {"CP932", "ja.txt", ""},
        {"GBK", "zh.txt", ""},
        {"BIG5", "tw.txt", ""},
        {"CP949", "ko.txt", ""},
        {"EUC-JP", "ja.txt", ""},
    };
    // Runs parallel to modes: index e picks both the main line end and the mode the editor must
    // report for it.
    const char* endings[] = {"\r\n", "\n", "\r"};
    const int modes[] = {wxSTC_EOL_CRLF, wxSTC_EOL_LF, wxSTC_EOL_CR};
    for (const Sample& sample : samples) {
        const std::string text =
            ReadFileBytes(std::string(VX_SOURCE_DIR) + "/tests/encodings/data/" + sample.file);
        // An unreadable or empty sample would make the later comparisons pass without testing
        // anything.
        ASSERT_FALSE(text.empty()) << sample.file;
        for (int e = 0; e < 3; ++e) {
            std::string withEnds;
            int line = 0;
            for (char ch : text) {
                if (ch != '\n') {
                    withEnds += ch;
                    continue;
                }
                withEnds += line++ % 4 == 3 ? endings[(e + 1) % 3] : endings[e];  // some mixed in
            }
            const std::string bytes = std::string(sample.mark) + Iconv(withEnds, sample.iconvName);
            const std::string label =
                std::string(sample.iconvName) + " " + sample.file + " ending " + std::to_string(e);
            ASSERT_TRUE(m_edit->LoadFile(Write("sample.txt", bytes), "")) << label;
            EXPECT_EQ(modes[e], m_edit->GetEOLMode()) << label;
            EXPECT_EQ(*sample.mark != 0, m_edit->GetWriteBom()) << label;
            ASSERT_EQ(m_edit->SaveFile(m_dir.Path("saved.txt"), false), SaveTextResult::kOk) << label;
            // Only the bytes have to match. The detected encoding is not asserted, just printed on
            // failure, since more than one encoding can carry the same bytes there and back.
            EXPECT_TRUE(bytes == m_dir.Read("saved.txt"))
                << label << " detected as " << GetEncodingName(m_edit->GetEncoding());
        }
    }
}

// What the component holds for bytes that are not characters.
TEST_F(EditFileTest, BytesThatAreNotCharactersReachTheComponent) {
    using namespace std::string_literals;
    // UTF-8: byte for byte, stray bytes, a lone surrogate and a NUL included.
    const std::string utf8 = "a\xE9z\xED\xA0\xBD\0b"s;
    ASSERT_TRUE(m_edit->LoadFile(Write("u8.txt", utf8), "UTF-8"));
    EXPECT_EQ(utf8, Bytes());
    // The length counts bytes, 8 here. Text passed on as a NUL-terminated string would have
    // stopped after 6.
    EXPECT_EQ(static_cast<int>(utf8.size()), m_edit->GetLength());

    // UTF-16: the lone surrogate in its 3-byte form.
    ASSERT_TRUE(m_edit->LoadFile(Write("u16.txt", Utf16LE(u"x\xD83Dy")), "UTF-16LE"));
    // The code unit D83D, written by the ordinary three-byte UTF-8 pattern, gives ED A0 BD,
    // although strict UTF-8 does not allow surrogates.
    EXPECT_EQ("x\xED\xA0\xBDy", Bytes());

    // A code page byte that is no character: carried as its escape.
    ASSERT_TRUE(m_edit->LoadFile(Write("cp.txt", "\x81\x00"s), "WINDOWS-1252"));
    // F4 90 82 81 decodes to 0x110081, that is 0x110000 plus the byte 0x81. This lies above
    // U+10FFFF, the last Unicode code point, so it cannot be confused with a real character. The
    // NUL after it is a valid character and stays as it is.
    EXPECT_EQ("\xF4\x90\x82\x81\0"s, Bytes());

    // The component shows such bytes as dark blobs (the byte's hex on a
    // dark box) where a letter would leave the cell's corner white.
    SetBytes("a\xE9zz");
    // The colours go into the default style first, because StyleClearAll copies that style to all
    // the others. Black on white gives the pixel test below a clear contrast.
    m_edit->StyleSetBackground(wxSTC_STYLE_DEFAULT, *wxWHITE);
    m_edit->StyleSetForeground(wxSTC_STYLE_DEFAULT, *wxBLACK);
    m_edit->StyleClearAll();
    // Samples every second pixel along the middle of the cell between pos and pos + 1 and counts
    // the dark ones, where red, green and blue add up to less than 150 of 765.
    auto darkAcross = [this](int pos) {
        const wxPoint cell = m_edit->PointFromPosition(pos);
        const int y = cell.y + m_edit->TextHeight(0) / 2;
        int dark = 0;
        for (int x = cell.x; x < m_edit->PointFromPosition(pos + 1).x; x += 2) {
            const wxColour colour = PixelAt(wxPoint(x, y));
            dark += colour.Red() + colour.Green() + colour.Blue() < 150;
        }
        return dark;
    };
    // In this text position 1 is the stray byte and position 2 a z. A filled box is dark over most
    // of its width, while the thin strokes of a letter cross the middle row only briefly.
    EXPECT_GE(darkAcross(1), 4) << "the stray byte is drawn as a blob";
    EXPECT_LT(darkAcross(2), 4) << "a letter is not";
}

// ---------------------------------------------------------------------------
// Loading

TEST_F(EditFileTest, LineEndModeComesFromTheFile) {
    // The first two cases hold one line end of each kind, so with a tie the first one in the file
    // decides. The order of the cases matters: the last leaves the mode at CR, which the check
    // after the loop relies on.
    struct {
        const char* bytes;
        int mode;
    } cases[] = {{"a\nb\r\n", wxSTC_EOL_LF}, {"a\r\nb\n", wxSTC_EOL_CRLF}, {"a\rb", wxSTC_EOL_CR}};
    for (const auto& c : cases) {
        ASSERT_TRUE(m_edit->LoadFile(Write("eol.txt", c.bytes), "UTF-8"));
        EXPECT_EQ(c.mode, m_edit->GetEOLMode()) << c.bytes;
    }
    // A file without a line end keeps the mode.
    ASSERT_TRUE(m_edit->LoadFile(Write("one.txt", "one line"), "UTF-8"));
    EXPECT_EQ(wxSTC_EOL_CR, m_edit->GetEOLMode());

    // New lines typed after loading an LF file end in LF.
    ASSERT_TRUE(m_edit->LoadFile(Write("lf.txt", "x\ny"), "UTF-8"));
    m_edit->DocumentEnd();
    m_edit->NewLine();
    EXPECT_EQ("x\ny\n", Bytes());
}

TEST_F(EditFileTest, WriteProtectedFileLoadsReadOnly) {
    // The trailing blanks give the trimming something to remove, so unchanged text proves that
    // read-only was respected.
    const std::string path = Write("ro.txt", "text  ");
    ASSERT_EQ(0, chmod(path.c_str(), 0444));
    ASSERT_TRUE(m_edit->LoadFile(path, ""));
    EXPECT_TRUE(m_edit->IsReadOnly());
    m_edit->TrimTrailingBlanks();  // changes nothing on a read-only text
    EXPECT_EQ("text  ", Bytes());

    ASSERT_EQ(0, chmod(path.c_str(), 0644));
    // Loading the same path again must also clear the read-only state left by the previous load.
    ASSERT_TRUE(m_edit->LoadFile(path, ""));
    EXPECT_FALSE(m_edit->IsReadOnly());
}

TEST_F(EditFileTest, LoadingLeavesNoTraceOfAWrite) {
    const std::string path = Write("watched.txt", "viewed, not changed\n");
    // The watch has to start after the file is written and before it is loaded, so that only the
    // editor's own accesses are recorded.
    FileWatch watch(path);
    ASSERT_TRUE(watch.Ok());
    ASSERT_TRUE(m_edit->LoadFile(path, ""));
    EXPECT_EQ("viewed, not changed\n", Bytes());
    EXPECT_FALSE(m_edit->IsReadOnly());
    const uint32_t events = watch.Events();
    EXPECT_TRUE(events & IN_CLOSE_NOWRITE);
    // IN_CLOSE_WRITE is reported for a descriptor opened for writing even if nothing was written.
    // Finding out whether the file is writable must therefore not open it for writing.
    EXPECT_FALSE(events & (IN_CLOSE_WRITE | IN_MODIFY));
}

TEST_F(EditFileTest, FilesThatReportNoSizeLoadTheirText) {
    // Files under /proc report a size of 0 but deliver text when read, so the loader has to read
    // to the end instead of relying on the size.
    ASSERT_TRUE(m_edit->LoadFile("/proc/self/status", ""));
    EXPECT_EQ(0u, Bytes().rfind("Name:", 0)) << Bytes();
    EXPECT_EQ(wxSTC_EOL_LF, m_edit->GetEOLMode());

    // A file that really is empty also loads, and it replaces the text of the one before.
    ASSERT_TRUE(m_edit->LoadFile(Write("empty.txt", ""), ""));
    EXPECT_EQ("", Bytes());
}

// Ends the test program with a message when the scope is not left in time:
// a hung window fails the test instead of stopping the run.
class HangGuard {
public:
    // The text in what is kept as a pointer and read by the other thread, so it must outlive the
    // guard.
    HangGuard(std::chrono::seconds limit, const char* what)
        : m_thread([this, limit, what] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // Returns false only when the limit has passed with m_left still unset. The
              // condition also covers a scope left before this thread began to wait, and wake-ups
              // without a cause.
              if (!m_done.wait_for(lock, limit, [this] { return m_left; })) {
                  fprintf(stderr, "hung for %lld s: %s\n", static_cast<long long>(limit.count()), what);
                  // _exit skips destructors and exit handlers, which could themselves block while
                  // the main thread hangs.
                  _exit(2);
              }
          }) {}
    ~HangGuard() {
        {
            // The flag changes under the mutex, so the change cannot fall between the waiting
            // thread's check and its sleep, where the notification would be lost.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_left = true;
        }
        m_done.notify_one();
        // The thread uses the other members, so it must have ended before they are destroyed.
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_left = false;
    // Must stay the last member: the thread starts during construction and at once uses the mutex,
    // the condition and the flag, which have to exist by then.
    std::thread m_thread;
};

// A character typed as the keyboard types it.
void TypeChar(wxStyledTextCtrl* edit, char c) {
    // Sends the event straight to the editor's handlers and returns when they are done. It is
    // meant for ASCII: a negative char would turn into a wrong character code.
    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = c;
    key.m_uniChar = static_cast<wxChar>(c);
    key.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(key);
}

TEST_F(EditFileTest, LinesTooLongToEditOpenReadOnlyWithTheReason) {
    // Minified data: one line of 1.5 MiB, more than a keystroke can afford
    // to lay out again.
    std::string longLine;
    while (longLine.size() < 3 * (1u << 19)) longLine += "{\"id\":42,\"tags\":[\"a\",\"b\"]},";
    // At 2 MiB this is larger than the single long line, which shows that the length of a line
    // decides here and not the size of the file.
    std::string shortLines;
    while (shortLines.size() < 2u << 20) shortLines += "a line of ordinary length, one of many\n";
    // A scan that looked only for LF would take this text for one line of 2 MiB and refuse to edit
    // it.
    std::string crLines = shortLines;
    std::replace(crLines.begin(), crLines.end(), '\n', '\r');
    struct Case {
        const char* name;
        std::string bytes;
        bool readOnly;
        // Where the caret goes before typing. In the second case that is 7 bytes for "first" and
        // its CRLF, plus the long line.
        size_t typeAt;  // the end of the longest line
    } cases[] = {
        {"one long line", longLine, true, longLine.size()},
        {"a long line among short ones", "first\r\n" + longLine + "\r\nlast\r\n", true, 7 + longLine.size()},
        {"many short lines", shortLines, false, shortLines.size()},
        {"many short lines ended by CR", crLines, false, crLines.size()},
    };
    for (const Case& c : cases) {
        const std::string path = Write("data.json", c.bytes);
        // A new capture for each case, so a warning from an earlier file cannot satisfy or spoil
        // the checks of this one.
        LogCapture log;
        ASSERT_TRUE(m_edit->LoadFile(path, "UTF-8")) << c.name;
        EXPECT_EQ(c.readOnly, m_edit->IsReadOnly()) << c.name;
        EXPECT_EQ(c.readOnly, log.Contains("read-only", wxLOG_Warning)) << c.name;
        EXPECT_EQ(c.readOnly, log.Contains("has a line of 1.5 MB", wxLOG_Warning)) << c.name;

        // Typing at the end of the longest line and painting finish.
        HangGuard guard(std::chrono::seconds(120), c.name);
        m_edit->GotoPos(static_cast<int>(c.typeAt));
        TypeChar(m_edit, 'x');
        m_edit->Update();
        PumpEvents();
        // The typed x must be dropped in a read-only text, leaving the length equal to the file
        // size, and must arrive in an editable one.
        EXPECT_EQ(c.readOnly, m_edit->GetLength() == static_cast<int>(c.bytes.size())) << c.name;
    }
}

TEST_F(EditFileTest, RefusedLoadsLeaveTheEditorAsItWas) {
    const std::string earlier = Write("earlier.txt", "keep me");
    ASSERT_TRUE(m_edit->LoadFile(earlier, wxString()));
    const int encoding = m_edit->GetEncoding();

    // 2 GiB of nothing: a sparse file, no disk space needed.
    const std::string huge = m_dir.Path("huge.txt");
    {
        FILE* file = fopen(huge.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        // 2 shifted by 30 is 2147483648, one more than a signed 32-bit int can hold. The off_t
        // keeps the shift itself from overflowing.
        ASSERT_EQ(0, ftruncate(fileno(file), off_t(2) << 30));
        fclose(file);
    }
    LogCapture log;
    EXPECT_FALSE(m_edit->LoadFile(huge, ""));
    EXPECT_TRUE(log.Contains("too large", wxLOG_Error));

    EXPECT_FALSE(m_edit->LoadFile(m_dir.Path("missing.txt"), ""));
    EXPECT_FALSE(m_edit->LoadFile(m_dir.Path(""), ""));  // a folder

    // After three refusals in a row, text, path, encoding and editability must all still belong to
    // the earlier file.
    EXPECT_EQ("keep me", Bytes());
    EXPECT_EQ(earlier, m_edit->GetFilePath());
    EXPECT_EQ(encoding, m_edit->GetEncoding());
    EXPECT_FALSE(m_edit->IsReadOnly());
}

TEST_F(EditFileTest, ReloadKeepsTheCaretAndTakesTheNewEncoding) {
    const std::string path = Write("r.txt", "caf\xC3\xA9\nline two\nline three\n");
    ASSERT_TRUE(m_edit->LoadFile(path, "UTF-8"));
    // The first line takes 6 bytes in UTF-8, so position 12 lies inside "two".
    m_edit->GotoPos(12);
    m_edit->ReloadFile("WINDOWS-1252");
    // The caret is kept as a byte position, not by character. Read as Windows-1252, C3 and A9
    // become two characters of two bytes each, the second line starts at 8 instead of 6, and
    // position 12 now falls right after "line".
    EXPECT_EQ(12, m_edit->GetCurrentPos());
    EXPECT_EQ(FindEncoding("WINDOWS-1252"), m_edit->GetEncoding());
    EXPECT_EQ("caf\xC3\x83\xC2\xA9\nline two\nline three\n", Bytes());
    EXPECT_FALSE(m_edit->IsModified());
}

// ---------------------------------------------------------------------------
// Saving

// A UTF-16 or UTF-32 file 1 to 3 bytes short of a whole unit, with and
// without a byte-order mark: text typed after the stray bytes is saved on
// units of its own and opens again as typed; the bytes before it are kept.
TEST_F(EditFileTest, TextTypedAfterStrayTrailingBytesOpensAgainAsTyped) {
    using namespace std::string_literals;
    const wxString typed = wxString::FromUTF8("é ß Привет 中文 😀");
    struct Family {
        const char* encoding;
        std::string mark;
        std::string text;  // "Aé" in the encoding
    } families[] = {
        {"UTF-16LE", "\xFF\xFE"s, Utf16LE(u"Aé")},
        {"UTF-16BE", "\xFE\xFF"s, Utf16BE(u"Aé")},
        {"UTF-32LE", "\xFF\xFE\x00\x00"s, Utf32(U"Aé", true)},
        {"UTF-32BE", "\x00\x00\xFE\xFF"s, Utf32(U"Aé", false)},
    };
    for (const Family& family : families) {
        // The mark is exactly one unit long, so its size gives the unit width: 2 for UTF-16 and 4
        // for UTF-32. The stray count thus runs over 1, or over 1 to 3.
        const size_t width = family.mark.size();
        for (bool mark : {false, true}) {
            for (size_t stray = 1; stray < width; ++stray) {
                const std::string label =
                    std::string(family.encoding) + (mark ? " with mark + " : " + ") + std::to_string(stray);
                const std::string file =
                    (mark ? family.mark : ""s) + family.text + "\x7E\xD8\x01"s.substr(0, stray);
                const std::string path = Write("stray.txt", file);
                ASSERT_TRUE(m_edit->LoadFile(path, family.encoding)) << label;
                EXPECT_EQ(mark, m_edit->GetWriteBom()) << label;
                m_edit->DocumentEnd();
                // Written directly after the stray bytes, the text would be read out of step. In
                // UTF-16LE, a stray 7E followed by E9 00 for é would open as the unit E97E, and
                // every later unit would be shifted by one byte.
                m_edit->AddText(typed);
                ASSERT_EQ(m_edit->SaveFile(path, false), SaveTextResult::kOk) << label;
                const std::string saved = ReadFileBytes(path);
                EXPECT_EQ(saved.compare(0, file.size(), file), 0) << label << ": the bytes before stay";

                ASSERT_TRUE(m_edit->LoadFile(path, family.encoding)) << label;
                // Only the start and the end are compared; what the stray bytes look like between
                // them is left open.
                const wxString back = m_edit->GetText();
                EXPECT_TRUE(back.StartsWith(wxString::FromUTF8("Aé"))) << label;
                EXPECT_TRUE(back.EndsWith(typed)) << label << ": " << back.utf8_string();
            }
        }
    }
}

TEST_F(EditFileTest, EmptyTextWithAndWithoutMark) {
    m_edit->SetEncodingByName("utf-8");
    m_edit->SetWriteBom(true);
    ASSERT_EQ(m_edit->SaveFile(m_dir.Path("bom.txt"), false), SaveTextResult::kOk);
    EXPECT_EQ("\xEF\xBB\xBF", m_dir.Read("bom.txt"));
    m_edit->SetWriteBom(false);
    ASSERT_EQ(m_edit->SaveFile(m_dir.Path("none.txt"), false), SaveTextResult::kOk);
    // Even without content a save has to create the file, so its existence is checked apart from
    // its zero bytes.
    EXPECT_TRUE(FileExists(m_dir.Path("none.txt")));
    EXPECT_EQ("", m_dir.Read("none.txt"));
}

TEST_F(EditFileTest, TrimmingOnSaveIsOneUndoStep) {
    m_edit->SetEncodingByName("utf-8");
    m_edit->SetText("a \t\r\nb\t");
    // Makes the untrimmed text the unmodified state, so the later check shows that the save point
    // moved on to the trimmed text.
    m_edit->SetSavePoint();
    m_edit->SetTrimOnSave(true);
    ASSERT_EQ(m_edit->SaveFile(m_dir.Path("t.txt"), false), SaveTextResult::kOk);
    EXPECT_EQ("a\r\nb", m_dir.Read("t.txt"));
    EXPECT_EQ("a\r\nb", Bytes());
    EXPECT_FALSE(m_edit->IsModified());
    // A single undo brings back the blanks of both lines, including the last one, which has no
    // line end.
    m_edit->Undo();
    EXPECT_EQ("a \t\r\nb\t", Bytes());
}

TEST_F(EditFileTest, TrimTrailingBlanksLeavesLineEndsAndInnerBlanks) {
    m_edit->SetText("  keep  inner \n\t\n \r\nlast  ");
    m_edit->TrimTrailingBlanks();
    EXPECT_EQ("  keep  inner\n\n\r\nlast", Bytes());
    // Blanks are removed at four places, yet one undo restores them all and does not take back the
    // SetText before it.
    m_edit->Undo();
    EXPECT_EQ("  keep  inner \n\t\n \r\nlast  ", Bytes());
}

// A character the encoding cannot hold: the save refuses and changes
// nothing; the caller may then save as UTF-8 with a byte-order mark.
TEST_F(EditFileTest, CharacterTheEncodingCannotHoldIsRefusedThenSavedAsUtf8) {
    const std::string path = Write("latin.txt", "caf\xE9\n");
    ASSERT_TRUE(m_edit->LoadFile(path, "WINDOWS-1252"));
    m_edit->DocumentEnd();
    m_edit->AddText(wxString::FromUTF8("Ж"));  // what typing the letter inserts
    // The refusal has to come before anything is touched: file, encoding, mark, modified state and
    // text are each checked below.
    EXPECT_EQ(m_edit->SaveFile(path, false), SaveTextResult::kNotEncodable);
    EXPECT_EQ("caf\xE9\n", ReadFileBytes(path));
    EXPECT_EQ(FindEncoding("WINDOWS-1252"), m_edit->GetEncoding());
    EXPECT_FALSE(m_edit->GetWriteBom());
    EXPECT_TRUE(m_edit->IsModified());
    EXPECT_EQ("caf\xC3\xA9\n\xD0\x96", Bytes());

    EXPECT_EQ(m_edit->SaveFileAsUtf8(path, false), SaveTextResult::kOk);
    // The literal is split because c, a and f are hex digits and would be read as part of the
    // escape \xBF.
    EXPECT_EQ(
        "\xEF\xBB\xBF"
        "caf\xC3\xA9\n\xD0\x96",
        ReadFileBytes(path));
    // A successful save as UTF-8 switches the editor over as well, so later saves use the same
    // encoding and mark.
    EXPECT_EQ(FindEncoding("UTF-8"), m_edit->GetEncoding());
    EXPECT_TRUE(m_edit->GetWriteBom());
    EXPECT_FALSE(m_edit->IsModified());
}

TEST_F(EditFileTest, Utf8SavesWithoutAsking) {
    // Everything the component holds can be written as UTF-8: no question.
    using namespace std::string_literals;
    const std::string bytes = "\xED\xA0\xBD|\xE9|\0"s;
    const std::string path = Write("u.txt", bytes);
    ASSERT_TRUE(m_edit->LoadFile(path, "UTF-8"));
    // Loading leaves the caret at the start, so the x lands in front of the original bytes.
    m_edit->AddText("x");
    ASSERT_EQ(m_edit->SaveFile(path, false), SaveTextResult::kOk);
    EXPECT_EQ("x" + bytes, ReadFileBytes(path));
}

// A file-size limit makes the writer fail part way, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write fails with an error the editor can report.
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges. The limit holds for the whole process, so keep the
        // scope to the saves under test.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the signal handler returns, so no write in between can end
        // the process.
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old;
    void (*m_oldHandler)(int);
};

TEST_F(EditFileTest, FailedSaveLeavesFileTextAndStateAlone) {
    const std::string path = Write("keep.txt", "old content\n");
    ASSERT_TRUE(m_edit->LoadFile(path, "UTF-8"));
    m_edit->DocumentEnd();
    // 65536 letters are far over the limit of 4096 bytes set below. The two blanks at the end make
    // the trimming change the text, so that taking it back can be observed.
    m_edit->AddText(wxString(std::string(64 * 1024, 'x')) + "  ");
    m_edit->SetTrimOnSave(true);
    const std::string before = Bytes();
    {
        FileSizeLimit limit(4096);
        EXPECT_EQ(m_edit->SaveFile(path, false), SaveTextResult::kWriteFailed);
    }
    // A save that emptied the file and then filled it in place would leave a cut-off text here.
    EXPECT_EQ("old content\n", ReadFileBytes(path));
    EXPECT_EQ(before, Bytes()) << "the trimming is taken back";
    EXPECT_TRUE(m_edit->IsModified());
    EXPECT_EQ(path, m_edit->GetFilePath());

    // Into a folder that does not exist.
    EXPECT_EQ(m_edit->SaveFile(m_dir.Path("no/such/folder/x.txt"), false), SaveTextResult::kWriteFailed);
    EXPECT_EQ(path, m_edit->GetFilePath());
    EXPECT_EQ(before, Bytes());
}

TEST_F(EditFileTest, FailedSaveAfterSwitchingToUtf8KeepsTheOldChoice) {
    const std::string path = Write("latin.txt", "caf\xE9\n");
    ASSERT_TRUE(m_edit->LoadFile(path, "WINDOWS-1252"));
    m_edit->DocumentStart();
    // The letter Ж forces the refusal in Windows-1252, and the long run of x makes the UTF-8
    // attempt exceed the limit.
    m_edit->AddText(wxString::FromUTF8("Ж") + wxString(std::string(64 * 1024, 'x')));
    {
        FileSizeLimit limit(4096);  // the UTF-8 attempt fails part way
        EXPECT_EQ(m_edit->SaveFile(path, false), SaveTextResult::kNotEncodable);
        EXPECT_EQ(m_edit->SaveFileAsUtf8(path, false), SaveTextResult::kWriteFailed);
    }
    EXPECT_FALSE(m_edit->GetSaveErrorMessage().empty());
    // The switch to UTF-8 with a mark must last only if the write succeeds; otherwise the next
    // plain save would use a choice that never reached the disk.
    EXPECT_EQ(FindEncoding("WINDOWS-1252"), m_edit->GetEncoding());
    EXPECT_FALSE(m_edit->GetWriteBom());
    EXPECT_TRUE(m_edit->IsModified());
    EXPECT_EQ("caf\xE9\n", ReadFileBytes(path));
}

// ---------------------------------------------------------------------------
// State saved with the text

TEST_F(EditFileTest, EncodingAndMarkChoicesMarkTheEditorModified) {
    m_edit->SetEncodingByName("utf-8");
    // Gives a clean starting point, since setting the encoding may itself have marked the editor
    // as modified.
    m_edit->SetPropertyModified(false);
    EXPECT_FALSE(m_edit->IsModified());

    m_edit->SetEncodingByName("UTF-8");  // same entry, other case
    EXPECT_FALSE(m_edit->IsModified());
    m_edit->SetEncodingByName("Utf-16le");
    EXPECT_TRUE(m_edit->IsModified());
    EXPECT_TRUE(m_edit->IsUnicodeEncoding());
    m_edit->SetPropertyModified(false);

    m_edit->SetWriteBom(m_edit->GetWriteBom());  // even the same value
    EXPECT_TRUE(m_edit->IsModified());
    m_edit->SetPropertyModified(false);

    m_edit->SetEncodingByName("no such encoding");
    // An unknown name falls back to the default encoding instead of keeping UTF-16LE from before.
    EXPECT_EQ(GetDefaultEncodingIndex(), m_edit->GetEncoding());

    m_edit->SetEncodingByName("windows-1252");
    EXPECT_FALSE(m_edit->IsUnicodeEncoding());

    // Clearing the flag also sets the save point of the text.
    m_edit->SetPropertyModified(true);
    // The editor now counts as modified for two reasons, the flag and the edited text, and the
    // single call below has to clear both.
    m_edit->AddText("edit");
    EXPECT_TRUE(m_edit->IsModified());
    m_edit->SetPropertyModified(false);
    EXPECT_FALSE(m_edit->IsModified());
}

}  // namespace
