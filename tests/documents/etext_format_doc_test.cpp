// Vx_eTextFormatDoc: files of every listed encoding load and save back byte
// for byte; marks and line endings are recognised; saving never damages the
// target.
#include "documents/etext_format_doc.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "config/init_entry.h"
#include "documents/edocument.h"
#include "encodings/encoding_catalog.h"
#include "support/file_watch.h"
#include "support/test_util.h"

namespace {

// iconv(3) from UTF-8; characters the target cannot hold are left out.
std::string Iconv(const std::string& utf8, const char* to, const char* from = "UTF-8") {
    // A failed conversion is recorded against the running test but does not end it, so the caller
    // goes on with whatever `out` holds. Tests that need real content check the size themselves.
    std::string out;
    EXPECT_TRUE(vxtest::IconvConvert(utf8, to, from, out)) << to;
    return out;
}

std::string Sample(const char* name) {
    return vxtest::ReadFileBytes(std::string(VX_SOURCE_DIR) + "/tests/encodings/data/" + name);
}

// Every LF of the sample becomes one line end. With `mixed` set, `ending` is ignored and the line
// number picks CR LF, LF, CR in turn: "a\nb\nc\nd\n" gives a CR LF NUL, b LF, c CR, d CR LF. In
// this order a lone CR is followed by a CR LF at the earliest, so an empty line can never fuse it
// with a bare LF into one CR LF.
std::string WithEndings(const std::string& text, const std::string& ending, bool mixed) {
    std::string out;
    int line = 0;
    for (char c : text) {
        if (c != '\n') {
            out.push_back(c);
            continue;
        }
        const char* endings[] = {"\r\n", "\n", "\r"};
        out += mixed ? endings[line % 3] : ending;
        // The NUL goes in once, after the first line end, so that code treating the content as a C
        // string would lose nearly the whole sample and fail the comparison.
        if (line == 0) out.push_back('\0');  // a NUL byte inside
        ++line;
    }
    return out;
}

// A copy of what one loader reported, which stays usable after the loader is gone. `markLength`
// counts bytes, and 0 means that the file had no mark.
struct Loaded {
    wxString encoding;
    int markLength = 0;
    LineEnding lineEnding = LineEnding::kNone;
    wxString text;
    std::string editorBytes;
};

// An empty `encoding` asks the loader to detect it. The content is read twice from one open file,
// first as text and then as editor bytes, and each pass needs its own Rewind because the first one
// leaves the reader at the end.
Loaded Load(const std::string& path, const wxString& encoding = wxString()) {
    Loaded loaded;
    Vx_eTextFormatDoc loader;
    EXPECT_TRUE(loader.Open(path, encoding)) << path;
    loaded.encoding = loader.GetEncoding();
    loaded.markLength = loader.GetMarkLength();
    loaded.lineEnding = loader.GetLineEnding();
    loader.Rewind();
    // The two readers signal their end differently: ReadText hands back an empty piece, while
    // ReadEditorBytes returns false. Both replace the piece on each call, so the pieces are joined
    // here.
    for (wxString piece; loader.ReadText(piece), !piece.empty();) loaded.text += piece;
    loader.Rewind();
    for (std::string piece; loader.ReadEditorBytes(piece);) loaded.editorBytes += piece;
    return loaded;
}

// Opens with detection, saves in the detected encoding and mark state both
// from text and from editor bytes, and expects the same bytes back.
void ExpectRoundTrip(const vxtest::TempDir& dir, const std::string& bytes, const std::string& label) {
    // The encoding is left to detection, and a guess that differs from the one the bytes were made
    // in is no failure as long as the bytes come back. That is why the detected name is only
    // printed in the messages.
    std::string path = dir.Write("in.txt", bytes);
    Loaded loaded = Load(path);
    // The last argument asks for a strict save, which refuses a character the encoding cannot hold
    // instead of writing a question mark. A decoded character that has no way back therefore shows
    // up as a failed save as well as a difference in bytes.
    EXPECT_EQ(Vx_eTextFormatDoc::SaveTextToFile(dir.WxPath("out1.txt"), loaded.text, loaded.text.length(),
                                                loaded.encoding, loaded.markLength != 0, true),
              SaveTextResult::kOk)
        << label;
    EXPECT_TRUE(vxtest::SameBytes(bytes, dir.Read("out1.txt")))
        << label << " detected as " << loaded.encoding;
    EXPECT_EQ(Vx_eTextFormatDoc::SaveEditorBytesToFile(dir.WxPath("out2.txt"), loaded.editorBytes.data(),
                                                       loaded.editorBytes.size(), loaded.encoding,
                                                       loaded.markLength != 0, true),
              SaveTextResult::kOk)
        << label;
    EXPECT_TRUE(vxtest::SameBytes(bytes, dir.Read("out2.txt")))
        << label << " (editor bytes) detected as " << loaded.encoding;
}

// One encoding under two names: the one iconv knows and the one the loader must report. They
// differ for CP866, CP932 and CP949, which come back as WINDOWS-866, SHIFT-JIS and EUC-KR.
struct FixtureCase {
    const char* iconvName;
    const char* catalogueName;
    const char* sample;
    const char* mark;  // written before the text, may be empty
    // The length is stored because a mark may contain NUL bytes. The UTF-32BE mark starts with two
    // of them, so strlen would give 0 for it.
    int markLength;
};

// UTF-8 and UTF-16 appear both with and without a mark, UTF-32 only with one, and the code pages
// have none. A new row needs a sample whose characters the encoding can mostly hold, since Iconv
// drops the others.
const FixtureCase kFixtures[] = {
    {"UTF-8", "UTF-8", "ru.txt", "", 0},
    {"UTF-8", "UTF-8", "ja.txt", "\xEF\xBB\xBF", 3},
    {"UTF-16LE", "UTF-16LE", "fr.txt", "", 0},
    {"UTF-16LE", "UTF-16LE", "ko.txt", "\xFF\xFE", 2},
    {"UTF-16BE", "UTF-16BE", "de.txt", "", 0},
    {"UTF-16BE", "UTF-16BE", "zh.txt", "\xFE\xFF", 2},
    {"UTF-32LE", "UTF-32LE", "el.txt", "\xFF\xFE\x00\x00", 4},
    {"UTF-32BE", "UTF-32BE", "he.txt", "\x00\x00\xFE\xFF", 4},
    {"WINDOWS-1250", "WINDOWS-1250", "cs.txt", "", 0},
    {"WINDOWS-1251", "WINDOWS-1251", "ru.txt", "", 0},
    {"WINDOWS-1252", "WINDOWS-1252", "fr.txt", "", 0},
    {"WINDOWS-1253", "WINDOWS-1253", "el.txt", "", 0},
    {"WINDOWS-1254", "WINDOWS-1254", "tr.txt", "", 0},
    {"WINDOWS-1255", "WINDOWS-1255", "he.txt", "", 0},
    {"WINDOWS-1256", "WINDOWS-1256", "ar.txt", "", 0},
    {"WINDOWS-1257", "WINDOWS-1257", "lt.txt", "", 0},
    {"WINDOWS-1258", "WINDOWS-1258", "vi.txt", "", 0},
    {"ISO-8859-1", "ISO-8859-1", "de.txt", "", 0},
    {"ISO-8859-2", "ISO-8859-2", "cs.txt", "", 0},
    {"ISO-8859-5", "ISO-8859-5", "ru.txt", "", 0},
    {"ISO-8859-7", "ISO-8859-7", "el.txt", "", 0},
    {"ISO-8859-15", "ISO-8859-15", "fr.txt", "", 0},
    {"KOI8-R", "KOI8-R", "ru.txt", "", 0},
    {"CP437", "CP437", "box.txt", "", 0},
    {"CP866", "WINDOWS-866", "ru.txt", "", 0},
    {"CP932", "SHIFT-JIS", "ja.txt", "", 0},
    {"GBK", "GBK", "zh.txt", "", 0},
    {"BIG5", "BIG5", "tw.txt", "", 0},
    {"CP949", "EUC-KR", "ko.txt", "", 0},
    {"EUC-JP", "EUC-JP", "ja.txt", "", 0},
};

TEST(ETextFormatDoc, EveryListedEncodingSavesBackByteForByte) {
    vxtest::TempDir dir;
    const char* endingNames[] = {"CR LF", "LF", "CR", "mixed"};
    // The last entry stays empty because WithEndings does not look at it for the mixed case. The
    // order matters further down, where the index is turned into a LineEnding value.
    const std::string endings[] = {"\r\n", "\n", "\r", ""};
    for (const FixtureCase& item : kFixtures) {
        for (int e = 0; e < 4; ++e) {
            std::string text = WithEndings(Sample(item.sample), endings[e], e == 3);
            std::string bytes =
                std::string(item.mark, static_cast<size_t>(item.markLength)) + Iconv(text, item.iconvName);
            // Iconv leaves out what the target cannot hold, so a sample in the wrong script could
            // shrink to almost nothing and still round-trip. The lower bound stops the test before
            // such a row passes without proving anything.
            ASSERT_GT(bytes.size(), 100u) << item.iconvName;
            std::string label = std::string(item.iconvName) + " " + item.sample + " " + endingNames[e];
            ExpectRoundTrip(dir, bytes, label);

            // Opened in its own encoding, the text is what iconv reads (whose
            // windows-1255 and -1258 decoders compose combining marks).
            std::string path = dir.Write("named.txt", bytes);
            // The second load names the encoding, so from here on the reported name, the mark and
            // the text can be checked exactly, which the detected load above could not promise.
            Loaded loaded = Load(path, item.catalogueName);
            EXPECT_EQ(loaded.encoding, item.catalogueName);
            EXPECT_EQ(loaded.markLength, item.markLength) << label;
            std::string expected =
                Iconv(bytes.substr(static_cast<size_t>(item.markLength)), "UTF-8", item.iconvName);
            // Building a std::string makes this compare the characters of the names; two const
            // char pointers would only compare addresses. For these two encodings the text
            // comparison is left out, but the byte round trip above still covers them.
            const bool composes = item.catalogueName == std::string("WINDOWS-1255") ||
                                  item.catalogueName == std::string("WINDOWS-1258");
            if (!composes) {
                EXPECT_TRUE(loaded.text == wxString::FromUTF8(expected.data(), expected.size())) << label;
            }
            // Only the first line end counts, so the mixed text, which starts with CR LF, reports
            // kCrLf. For the others the cast relies on CR LF, LF and CR having the values 1, 2 and
            // 3, in the order of `endings`; changing either order breaks this line.
            EXPECT_EQ(loaded.lineEnding, e == 3 ? LineEnding::kCrLf : static_cast<LineEnding>(e + 1))
                << label;
        }
    }
}

TEST(ETextFormatDoc, BytesThatFormNoCharacterSurvive) {
    vxtest::TempDir dir;
    // UTF-8 with a stray E9 after the detection sample.
    std::string utf8 =
        std::string(2500, 'a') + "caf\xC3\xA9\n" + std::string(300, 'b') + " \xE9t\xE9 \xED\xA0\x80\n";
    // In the tail, E9 announces a three-byte sequence but is followed by a plain "t", and ED A0 80
    // is the three-byte form of the surrogate U+D800, which UTF-8 does not allow. The valid C3 A9
    // before them shows that good and bad sequences can share a file.
    ExpectRoundTrip(dir, utf8, "UTF-8 stray E9");
    ExpectRoundTrip(dir, "\xEF\xBB\xBF" + utf8, "UTF-8 mark stray E9");
    // UTF-16 with lone surrogates.
    ExpectRoundTrip(dir,
                    std::string("\xFF\xFE"
                                "A\x00\x3D\xD8"
                                "B\x00\x00\xDC\n\x00",
                                12),
                    "UTF-16LE lone surrogates");
    // After the mark come A, the high surrogate D83D with no partner, LF, B and a single DE, which
    // is half a unit: 11 bytes. The length is passed because of the NUL bytes, and the literal is
    // split so that "A" and "B" are not taken as further hex digits of the escape before them.
    ExpectRoundTrip(dir,
                    std::string("\xFE\xFF\x00"
                                "A\xD8\x3D\x00\n\x00"
                                "B\xDE",
                                11),
                    "UTF-16BE lone, odd length");
    // UTF-32 whose length is not a multiple of 4, and a unit above U+10FFFF.
    ExpectRoundTrip(dir,
                    std::string("\xFF\xFE\x00\x00"
                                "A\x00\x00\x00\xFF\xFF\xFF\x7F\n\x00\x00\x00\x42\x00",
                                18),
                    "UTF-32LE cut");
    // Code pages: an undefined byte and a lead byte without its trail.
    std::string windows = Iconv(Sample("fr.txt"), "WINDOWS-1252") + "\x81\x8D\n";
    ExpectRoundTrip(dir, windows, "windows-1252 undefined bytes");
    // 0x82 is a lead byte in this encoding and the file ends right after it, so no trail byte can
    // ever complete it.
    std::string path = dir.Write("sjis.txt", Iconv(Sample("ja.txt"), "CP932") + "\x82");
    Loaded sjis = Load(path, "SHIFT-JIS");
    // A byte that forms no character travels through the text as the character kRawByteBase plus
    // the byte's value. Saving turns it back into that one byte, and even a strict save accepts
    // it.
    EXPECT_EQ(sjis.text.Last().GetValue(), kRawByteBase + 0x82);
    EXPECT_EQ(Vx_eTextFormatDoc::SaveTextToFile(dir.WxPath("sjis2.txt"), sjis.text, sjis.text.length(),
                                                "SHIFT-JIS", false, true),
              SaveTextResult::kOk);
    EXPECT_TRUE(dir.Read("sjis2.txt") == dir.Read("sjis.txt"));
}

TEST(ETextFormatDoc, Utf7RoundTripsAsText) {
    vxtest::TempDir dir;
    wxString text = wxString::FromUTF8(Sample("ja.txt").c_str()) + "\r\nA+B \xF0\x9F\x98\x80";
    // The added tail holds the hard cases for UTF-7: "+" starts an encoded run there and so must
    // itself be escaped, and U+1F600 lies above U+FFFF and needs a surrogate pair inside such a
    // run.
    text = wxString::FromUTF8((Sample("ja.txt") + "\r\nA+B \xF0\x9F\x98\x80").c_str());
    // A mark is asked for here, yet the load below expects a mark length of 0 and the unchanged
    // text, so the request must have no effect for UTF-7.
    ASSERT_EQ(
        Vx_eTextFormatDoc::SaveTextToFile(dir.WxPath("a.txt"), text, text.length(), "UTF-7", true, true),
        SaveTextResult::kOk);
    std::string bytes = dir.Read("a.txt");
    EXPECT_EQ(bytes.find_first_of("\x80\xFF"), std::string::npos);
    // The name is given in lower case and the catalogue's own spelling is expected back, so the
    // lookup must ignore case.
    Loaded loaded = Load(dir.Path("a.txt"), "utf-7");
    EXPECT_EQ(loaded.encoding, "UTF-7");
    EXPECT_EQ(loaded.markLength, 0);
    EXPECT_EQ(loaded.lineEnding, LineEnding::kLf);  // the sample's own first line end
    EXPECT_TRUE(loaded.text == text);
}

TEST(ETextFormatDoc, MarksAndFirstLineEndings) {
    vxtest::TempDir dir;
    // Each row is written to a file, loaded and compared. Rows with NUL bytes pass an explicit
    // length, since the string would otherwise end at the first one.
    struct Case {
        std::string bytes;
        const char* encoding;  // requested; "" detects
        const char* expectedEncoding;
        int markLength;
        LineEnding lineEnding;
        const char* firstText;  // UTF-8 of the decoded text's start
    } cases[] = {
        {"\xEF\xBB\xBF"
         "A\r\n",
         "", "UTF-8", 3, LineEnding::kCrLf, "A\r\n"},
        {std::string("\xFF\xFE"
                     "A\x00\n\x00",
                     6),
         "", "UTF-16LE", 2, LineEnding::kLf, "A\n"},
        {"one line only", "windows-1252", "WINDOWS-1252", 0, LineEnding::kNone, "one"},
        {"", "UTF-8", "UTF-8", 0, LineEnding::kCrLf, ""},
        {"a\nb\r\n", "UTF-8", "UTF-8", 0, LineEnding::kLf, "a\nb"},
        {"a\rb", "UTF-8", "UTF-8", 0, LineEnding::kCr, "a\rb"},
        {"x\r", "UTF-8", "UTF-8", 0, LineEnding::kCr, "x\r"},
        {std::string("\0a\0\r\0\n", 6), "utf-16be", "UTF-16BE", 0, LineEnding::kCrLf, "a\r\n"},
        {std::string("\x0A\x01", 2), "utf-16le", "UTF-16LE", 0, LineEnding::kNone,
         "\xC4\x8A"},  // U+010A, no LF
        {"\xEF\xBB\xBF", "", "UTF-8", 3, LineEnding::kNone, ""},
    };
    for (const Case& item : cases) {
        std::string path = dir.Write("m.txt", item.bytes);
        Loaded loaded = Load(path, item.encoding);
        EXPECT_EQ(loaded.encoding, item.expectedEncoding) << item.bytes;
        EXPECT_EQ(loaded.markLength, item.markLength) << item.bytes;
        // The first line end decides: "a\nb\r\n" is kLf in spite of the later CR LF. A file of no
        // bytes at all expects kCrLf, while a file with only a mark, or with text but no line end,
        // expects kNone.
        EXPECT_EQ(loaded.lineEnding, item.lineEnding) << item.bytes;
        // An empty `firstText` is a prefix of any text, so for those rows the checks above carry
        // the test.
        EXPECT_TRUE(loaded.text.StartsWith(wxString::FromUTF8(item.firstText))) << item.bytes;
    }
}

// Files larger than the buffer's blocks, with characters cut by the block
// borders, come through the editor-byte reader and back whole.
TEST(ETextFormatDoc, LargeFilesAcrossBlockBorders) {
    vxtest::TempDir dir;
    struct Case {
        const char* iconvName;
        const char* catalogueName;
        const char* sample;
        const char* prefix;  // shifts the characters against the borders
    } cases[] = {
        {"CP932", "SHIFT-JIS", "ja.txt", "x"},
        {"UTF-16LE", "UTF-16LE", "ja.txt", "\xFF\xFE"},
        {"UTF-8", "UTF-8", "zh.txt", "ab"},
        {"WINDOWS-1251", "WINDOWS-1251", "ru.txt", ""},
    };
    for (const Case& item : cases) {
        // For UTF-16LE the extra byte makes the length of the unit odd, so every second copy is
        // read one byte out of step. Characters, lone surrogates and block borders thus meet in
        // many different alignments.
        std::string unit = Iconv(Sample(item.sample), item.iconvName) + "\x81";  // and a byte of no character
        std::string bytes = item.prefix;
        while (bytes.size() < 700000) bytes += unit;
        std::string path = dir.Write("big.txt", bytes);
        Loaded loaded = Load(path, item.catalogueName);
        // This decoder gets the whole content in a single Append, so no border can cut a
        // character. Its output is the reference that the loader's piece-by-piece reading has to
        // match.
        EditorBytesDecoder whole{wxString(item.catalogueName)};
        std::string expected;
        // The loader leaves the mark out of the editor bytes, so the reference must skip it too.
        // That is 2 bytes for the UTF-16LE row, whose prefix is a mark, and 0 for the others.
        const size_t skip = static_cast<size_t>(loaded.markLength);
        whole.Append(bytes.data() + skip, bytes.size() - skip, expected);
        // Finish has to follow the last Append. The CP932 file ends in 0x81, a lead byte for which
        // the decoder may still expect a trail, and only the end of input settles that it stands
        // alone.
        whole.Finish(expected);
        EXPECT_TRUE(loaded.editorBytes == expected) << item.catalogueName;
        EXPECT_EQ(Vx_eTextFormatDoc::SaveEditorBytesToFile(dir.WxPath("back.txt"), loaded.editorBytes.data(),
                                                           loaded.editorBytes.size(), loaded.encoding,
                                                           loaded.markLength != 0, true),
                  SaveTextResult::kOk);
        EXPECT_TRUE(vxtest::SameBytes(bytes, dir.Read("back.txt"))) << item.catalogueName;
    }
}

TEST(ETextFormatDoc, TextComesInChunksOf5120Characters) {
    vxtest::TempDir dir;
    std::string bytes;
    // At four bytes each this makes 24000 bytes of UTF-8. Chunks are measured in characters, so
    // the expected split is 5120 and then 880, not a number of bytes or UTF-16 units.
    for (int i = 0; i < 6000; ++i) bytes += "\xF0\x9F\x98\x80";  // 6000 characters above U+FFFF
    std::string path = dir.Write("big.txt", bytes);
    Vx_eTextFormatDoc loader;
    ASSERT_TRUE(loader.Open(path, "UTF-8"));
    loader.Rewind();
    wxString chunk;
    loader.ReadText(chunk);
    EXPECT_EQ(chunk.length(), 5120u);
    EXPECT_EQ(chunk[0].GetValue(), 0x1F600u);
    loader.ReadText(chunk);
    EXPECT_EQ(chunk.length(), 880u);
    // Reading past the end must empty the string and not leave the last chunk in it, because the
    // reading loop in Load stops on an empty piece.
    loader.ReadText(chunk);
    EXPECT_TRUE(chunk.empty());
}

TEST(ETextFormatDoc, OpenFailuresChangeNothingAndUnknownNamesUseTheDefault) {
    vxtest::TempDir dir;
    std::string path = dir.Write("a.txt", "caf\xC3\xA9\n");
    Vx_eTextFormatDoc loader;
    ASSERT_TRUE(loader.Open(path, ""));
    EXPECT_EQ(loader.GetEncoding(), "UTF-8");
    // The failing calls ask for windows-1252 on purpose: had they changed any state before
    // failing, the encoding checked below would no longer be UTF-8.
    EXPECT_FALSE(loader.Open(dir.Path("missing.txt"), "windows-1252"));
    EXPECT_FALSE(loader.Open(dir.Path(""), "windows-1252"));  // a folder
    EXPECT_EQ(loader.GetEncoding(), "UTF-8");
    // The document of the successful Open must still be attached after both failures, not just its
    // encoding name.
    EXPECT_EQ(loader.GetDoc()->GetFileName(), wxString(path));

    Vx_eTextFormatDoc unknown;
    // An unknown name is no reason to fail. Loading falls back to the default encoding and reports
    // that one's name, and saving accepts the same unknown name.
    ASSERT_TRUE(unknown.Open(path, "no-such-encoding"));
    EXPECT_EQ(unknown.GetEncoding(), GetEncodingName(GetDefaultEncodingIndex()));
    EXPECT_EQ(Vx_eTextFormatDoc::SaveTextToFile(dir.WxPath("b.txt"), "x", 1, "no-such-encoding", false, true),
              SaveTextResult::kOk);
    EXPECT_EQ(dir.Read("b.txt"), "x");
}

TEST(ETextFormatDoc, ViewingNeverOpensTheFileForWriting) {
    vxtest::TempDir dir;
    std::string path = dir.Write("watched.txt", "text\n");
    // The watch starts after the file has been written, so the events of the test's own write are
    // not among those it sees.
    vxtest::FileWatch watch(path);
    ASSERT_TRUE(watch.Ok());
    // The loader is a local of Load, so the file has been closed again when the events are fetched
    // on the next line.
    EXPECT_EQ(Load(path).editorBytes, "text\n");
    // Programs that watch files take IN_CLOSE_WRITE for a change.
    const uint32_t events = watch.Events();
    // Seeing the read-only close proves that the watch noticed the load at all. Without it, the
    // missing write events below would mean nothing.
    EXPECT_TRUE(events & IN_CLOSE_NOWRITE);
    EXPECT_FALSE(events & (IN_CLOSE_WRITE | IN_MODIFY));

    // Whether the user may write the file is still known: as the
    // unprivileged user a file without write permission opens read-only.
    ::chmod(dir.Path().c_str(), 0755);
    struct Case {
        const char* name;
        mode_t mode;
        bool readOnly;
    } cases[] = {{"ro.txt", 0444, true}, {"rw.txt", 0666, false}};
    for (const Case& c : cases) {
        std::string file = dir.Write(c.name, "some text");
        ::chmod(file.c_str(), c.mode);
        // Root may write a 0444 file, so the mode only matters to an unprivileged user. The lambda
        // answers with one bool: a failed open, wrong content and a wrong read-only state all come
        // out as false.
        EXPECT_TRUE(vxtest::RunUnprivileged([&] {
            Vx_eTextFormatDoc loader;
            if (!loader.Open(file, "")) return false;
            std::string bytes, piece;
            loader.Rewind();
            while (loader.ReadEditorBytes(piece)) bytes += piece;
            return bytes == "some text" && loader.GetDoc()->IsReadOnly() == c.readOnly;
        })) << c.name;
    }
}

TEST(ETextFormatDoc, FilesThatReportNoSizeLoadTheirText) {
    // /proc files say they are empty but are read like any other.
    Loaded status = Load("/proc/self/status");
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(status.editorBytes.rfind("Name:", 0), 0u) << status.editorBytes;
    EXPECT_EQ(status.lineEnding, LineEnding::kLf);
    EXPECT_FALSE(Load("/proc/cpuinfo").editorBytes.empty());

    vxtest::TempDir dir;
    // An ordinary empty file reports the same size as a /proc file, so the load must cope with
    // finding nothing when it reads anyway.
    Loaded empty = Load(dir.Write("empty.txt", ""));
    EXPECT_TRUE(empty.editorBytes.empty());
    EXPECT_TRUE(empty.text.empty());
}

TEST(ETextFormatDoc, SavingEncodesAsTheCallerAsks) {
    vxtest::TempDir dir;
    // With `strict` off, U+4E2D becomes "?" in windows-1252. The lone surrogate D83D is written to
    // UTF-8 in its three-byte form ED A0 BD, even under strict. Line ends are written as they
    // stand in the text.
    struct Case {
        wxString text;
        const char* encoding;
        bool mark;
        bool strict;
        SaveTextResult result;
        std::string bytes;
    } cases[] = {
        {wxString(L"\u00E9"), "windows-1252", false, true, SaveTextResult::kOk, "\xE9"},
        {wxString(L"a\u4E2Db"), "windows-1252", false, false, SaveTextResult::kOk, "a?b"},
        {wxString(L"\U0001F600"), "UTF-8", false, true, SaveTextResult::kOk, "\xF0\x9F\x98\x80"},
        {wxString(L"\xD83D"), "UTF-8", false, true, SaveTextResult::kOk, "\xED\xA0\xBD"},
        {wxString(L"A"), "UTF-16BE", true, true, SaveTextResult::kOk,
         std::string("\xFE\xFF\x00"
                     "A",
                     4)},
        {wxString(L"A"), "UTF-8", true, true, SaveTextResult::kOk,
         "\xEF\xBB\xBF"
         "A"},
        {wxString(L"A"), "windows-1252", true, true, SaveTextResult::kOk, "A"},  // no mark for code pages
        {wxString(L"a\r\nb"), "UTF-16LE", false, true, SaveTextResult::kOk, std::string("a\0\r\0\n\0b\0", 8)},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(Vx_eTextFormatDoc::SaveTextToFile(dir.WxPath("s.txt"), item.text, item.text.length(),
                                                    item.encoding, item.mark, item.strict),
                  item.result);
        EXPECT_EQ(dir.Read("s.txt"), item.bytes) << item.encoding;
        // The same text goes through the editor-byte save as well. Both ways of saving must agree
        // on the result code and on every byte, including the lone surrogate and the replaced
        // character.
        std::string editor;
        AppendTextAsEditorBytes(item.text, editor);
        EXPECT_EQ(Vx_eTextFormatDoc::SaveEditorBytesToFile(dir.WxPath("e.txt"), editor.data(), editor.size(),
                                                           item.encoding, item.mark, item.strict),
                  item.result);
        EXPECT_EQ(dir.Read("e.txt"), item.bytes) << item.encoding;
    }
}

// Saving never damages the target.
TEST(ETextFormatDoc, StrictRefusalLeavesTheOldFile) {
    vxtest::TempDir dir;
    std::string path = dir.Write("old.txt", "old content");
    SaveTextDetails details;
    // The details name the first character that cannot be written: in "ab" plus U+4E2D that is
    // index 2, after two characters that windows-1252 can hold.
    EXPECT_EQ(Vx_eTextFormatDoc::SaveTextToFile(path, wxString(L"ab\u4E2D"), 3, "windows-1252", false, true,
                                                &details),
              SaveTextResult::kNotEncodable);
    EXPECT_EQ(details.badOffset, 2u);
    EXPECT_EQ(details.badChar, 0x4E2Du);
    // E4 B8 AD is U+4E2D in UTF-8. The expected offset is again 2, since the two characters before
    // it take one byte each.
    std::string editor = "ab\xE4\xB8\xAD";
    EXPECT_EQ(Vx_eTextFormatDoc::SaveEditorBytesToFile(path, editor.data(), editor.size(), "ISO-8859-1",
                                                       false, true, &details),
              SaveTextResult::kNotEncodable);
    EXPECT_EQ(details.badOffset, 2u);
    EXPECT_EQ(dir.Read("old.txt"), "old content");
    // The option -A also lists names that begin with a dot, so a hidden temporary file would raise
    // the count above the one file expected.
    EXPECT_EQ(std::system(("test $(ls -A " + dir.Path() + " | wc -l) -eq 1").c_str()),
              0);  // no temporary left
}

// Runs the save in a child process so that limits and identities stay there;
// returns the save's result code.
int SaveInChild(const std::function<void()>& setup, const std::string& path, const wxString& text) {
    pid_t pid = fork();
    if (pid == 0) {
        setup();
        SaveTextResult result =
            Vx_eTextFormatDoc::SaveTextToFile(path, text, text.length(), "UTF-8", false, true);
        // _exit leaves at once, without running the exit handlers and static destructors inherited
        // from the test program. The result travels as the exit status, which carries only 8 bits.
        _exit(static_cast<int>(result));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that was killed by a signal gives -1, which cannot be mistaken for a result code
    // because exit statuses run from 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ETextFormatDoc, FullDiskLeavesTheOldFile) {
    vxtest::TempDir dir;
    std::string path = dir.Write("old.txt", "old content");
    wxString big(L'x', 200000);
    int result = SaveInChild(
        [] {
            // By default this signal ends the process when a write passes the size limit. Ignored,
            // it lets the write fail with an error, which is what the save has to handle.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = {65536, 65536};
            // The limit stands in for a full disk. 200000 characters of one byte each exceed
            // 65536, so the save can fail after part of the data has already been written.
            setrlimit(RLIMIT_FSIZE, &limit);
        },
        path, big);
    EXPECT_EQ(result, static_cast<int>(SaveTextResult::kWriteFailed));
    EXPECT_EQ(dir.Read("old.txt"), "old content");
}

// In a folder the user cannot write, a file the user may write is saved (in
// place, as `echo >> file` would change it); a read-only one is left as it was.
TEST(ETextFormatDoc, ReadOnlyFolderKeepsReadOnlyFilesAndWritesWritableOnes) {
    vxtest::TempDir dir;
    std::string folder = dir.Path("ro");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::string path = dir.Write("ro/old.txt", "old content");
    chmod(path.c_str(), 0666);
    std::string readOnly = dir.Write("ro/read-only.txt", "old content");
    chmod(readOnly.c_str(), 0444);
    chmod(dir.Path().c_str(), 0755);
    // Without write permission on the folder no file can be created or renamed in it, so a new
    // file cannot take the old one's place. The outer folder was opened to 0755 just before so
    // that the other user can reach this one.
    chmod(folder.c_str(), 0555);
    // root passes every permission check: save as nobody instead.
    auto asNobody = [] {
        // The group has to change first, since after setuid the process no longer has the right to
        // do it. If either call fails, the status 99 reaches the test as a wrong result instead of
        // a save done as root.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    };
    EXPECT_EQ(SaveInChild(asNobody, readOnly, "new"), static_cast<int>(SaveTextResult::kWriteFailed));
    EXPECT_EQ(SaveInChild(asNobody, path, "new"), static_cast<int>(SaveTextResult::kOk));
    // Deleting a file needs write permission on its folder, so it is given back before the
    // temporary folder goes away.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(dir.Read("ro/read-only.txt"), "old content");
    EXPECT_EQ(dir.Read("ro/old.txt"), "new");
}

TEST(ETextFormatDoc, SavingThroughALinkKeepsTheLinkAndTheMode) {
    vxtest::TempDir dir;
    std::string real = dir.Write("real.txt", "old");
    chmod(real.c_str(), 0640);
    std::string link = dir.Path("link.txt");
    // The link's target is relative and is resolved from the folder of the link, not from the
    // current directory.
    ASSERT_EQ(symlink("real.txt", link.c_str()), 0);
    Loaded loaded = Load(link, "");
    EXPECT_EQ(Vx_eTextFormatDoc::SaveTextToFile(link, "new text", 8, loaded.encoding, false, true),
              SaveTextResult::kOk);
    struct stat st;
    // lstat describes the link itself, where stat would follow it. A save that simply renamed a
    // new file onto this name would leave a regular file here and the old text in real.txt.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.Read("real.txt"), "new text");
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so the
    // comparison covers the whole mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A document still held when the catalogue's exit runs (by a worker thread,
// or released only later) keeps reading through its own converter, whose
// entry outlives the catalogue, and is deleted cleanly afterwards.
TEST(ETextFormatDoc, DocumentsOutliveTheCatalogueExitEntry) {
    vxtest::TempDir dir;
    const std::string path = dir.Write("sjis.txt", "\x82\xA0\x93\xFA\r\n");  // U+3042 U+65E5 CR LF
    // Clearing the list first leaves the catalogue's entry as the only one registered, so the run
    // and the exit below concern nothing else.
    ResetInitEntries();
    RegisterInitEntry(EncodingCatalogInitEntry());
    ASSERT_TRUE(RunInitEntries());

    auto* held = new Vx_eTextFormatDoc;
    // The test holds its own reference, and the Release at the end gives it back. The document
    // must therefore live on the heap and not on the stack.
    held->AddRef();
    ASSERT_TRUE(held->Open(path, "SHIFT-JIS"));

    RunExitEntries();  // the catalogue's
    ResetInitEntries();

    // The text has not been read before the exit ran, so the decoding of 82 A0 and 93 FA happens
    // only now and needs a converter that still works.
    held->Rewind();
    wxString text;
    held->ReadText(text);
    EXPECT_TRUE(text == wxString(L"\u3042\u65E5\r\n"));
    EXPECT_EQ(held->GetEncoding(), "SHIFT-JIS");
    held->Release();
    // The exit entry has run, so the catalogue is built again for the tests that follow in the
    // same process.
    BuildEncodingCatalog();
}

}  // namespace
