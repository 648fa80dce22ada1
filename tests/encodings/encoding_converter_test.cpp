// EncodingConverter: the decoding and encoding rules, the raw byte escapes
// that keep undecodable bytes, and round trips through every catalogue entry.
#include "encodings/encoding_converter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "encodings/decode_loops.h"
#include "encodings/encoding_catalog.h"
#include "support/test_util.h"

namespace {

// Runs the whole-text decoder and copies the result to 32-bit characters, so that a failed
// comparison shows code points, lone surrogates and raw byte escapes included.
std::u32string DecodeAll(EncodingConverter& converter, const std::string& bytes) {
    wxString text;
    converter.DecodeBytes(bytes.data(), bytes.size(), text);
    std::u32string out;
    for (wxUniChar c : text) out.push_back(static_cast<char32_t>(c.GetValue()));
    return out;
}

// The same bytes through the one-character decoder.
std::u32string DecodeEach(EncodingConverter& converter, const std::string& bytes) {
    // The loop ends only because Decode takes at least one byte each time, even when that byte
    // makes no character.
    MemoryByteSource source(bytes.data(), bytes.size());
    std::u32string out;
    while (!source.AtEnd()) out.push_back(converter.Decode(source));
    return out;
}

// Characters are appended one by one as plain values, so lone surrogates and raw byte escapes
// enter the string unchanged. This relies on a wchar_t that can hold values above 10FFFF.
wxString Text(const std::u32string& codePoints) {
    wxString text;
    for (char32_t c : codePoints) text.append(1, static_cast<wchar_t>(c));
    return text;
}

// Strict by default, so a character without bytes fails the test instead of turning into a
// question mark.
std::string EncodeAll(EncodingConverter& converter, const std::u32string& codePoints, bool strict = true) {
    std::string out;
    EXPECT_TRUE(converter.EncodeText(Text(codePoints), out, strict));
    return out;
}

// The escape for one byte, 0 to 255. It lies above U+10FFFF and so cannot be mistaken for a
// Unicode character.
constexpr char32_t Raw(unsigned byte) { return kRawByteBase + byte; }

TEST(EncodingConverter, DecodesByTheRulesOfEachKind) {
    // A sequence that fails gives up its bytes one by one, and reading goes on right after the
    // first: in SHIFT-JIS, 82 before A turns raw and A is still read as A. ED A0 BD is accepted
    // and gives D83D. The UTF-32LE unit 00 00 11 00 has the value 0x110000, which would look like
    // the escape of byte 0, so it is kept as four raw bytes.
    struct Case {
        const char* encoding;
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"UTF-8", "\xC3\xA9", U"\u00E9"},
        {"UTF-8", "\xC3\x41", {Raw(0xC3), U'A'}},
        {"UTF-8", std::string("\xE0\x80\x80"), {Raw(0xE0), Raw(0x80), Raw(0x80)}},  // overlong
        {"UTF-8", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"UTF-8", "\xED\xA0\xBD", {0xD83D}},                                          // lone surrogate
        {"UTF-8", "a\xE9z", {U'a', Raw(0xE9), U'z'}},                                 // stray Latin-1 byte
        {"UTF-8", "\xF4\x90\x80\x80", {Raw(0xF4), Raw(0x90), Raw(0x80), Raw(0x80)}},  // above U+10FFFF
        {"UTF-8", "\x82\x80", {Raw(0x82), Raw(0x80)}},                                // continuation as lead
        {"UTF-8", "\xE2\x82", {Raw(0xE2), Raw(0x82)}},                                // cut at the end
        {"UTF-16LE", std::string("\x3D\xD8\x00\xDE", 4), U"\U0001F600"},
        {"UTF-16LE", std::string("\x3D\xD8\x41\x00", 4), {0xD83D, U'A'}},
        {"UTF-16LE", std::string("\x00\xDE\x41", 3), {0xDE00, Raw(0x41)}},  // lone low, odd byte
        {"UTF-16BE", std::string("\xD8\x3D\xDE\x00", 4), U"\U0001F600"},
        {"UTF-32LE", std::string("\x41\x00\x00\x00\x42\x00", 6), {U'A', Raw(0x42), Raw(0x00)}},
        {"UTF-32LE", std::string("\x00\x00\x11\x00", 4), {Raw(0), Raw(0), Raw(0x11), Raw(0)}},
        {"UTF-32BE", std::string("\x00\x00\xD8\x00", 4), {0xD800}},
        {"WINDOWS-1252", "\x80\xE9\x81", {0x20AC, 0xE9, Raw(0x81)}},  // 81 is undefined
        {"SHIFT-JIS",
         "\x82\xA0"
         "A\xB1",
         {0x3042, U'A', 0xFF71}},
        {"SHIFT-JIS",
         "\x82"
         "A",
         {Raw(0x82), U'A'}},  // lead without trail
        {"SHIFT-JIS", "x\x82", {U'x', Raw(0x82)}},
        {"GBK", "\xD6\xD0", {0x4E2D}},
        {"BIG5", "\xA4\xA4", {0x4E2D}},
        {"EUC-KR", "\xC7\xD1", {0xD55C}},
        {"EUC-JP", "\xA4\xA2", {0x3042}},
    };
    for (const Case& item : cases) {
        EncodingConverter converter{wxString(item.encoding)};
        // An unknown name silently gives the default entry, and the row would then test the wrong
        // encoding.
        ASSERT_EQ(converter.GetName(), item.encoding);
        EXPECT_EQ(DecodeAll(converter, item.bytes), item.expected) << item.encoding << " " << item.bytes;
        EXPECT_EQ(DecodeEach(converter, item.bytes), item.expected) << item.encoding << " " << item.bytes;
        // Whatever was decoded saves back as the same bytes.
        EXPECT_EQ(EncodeAll(converter, item.expected), item.bytes) << item.encoding;
    }
}

TEST(EncodingConverter, EncodesByTheRulesOfEachKind) {
    // For U+1F600 in UTF-16, taking off 0x10000 leaves F600; its upper ten bits 3D give D83D and
    // its lower ten bits 200 give DE00. A lone surrogate has bytes in the Unicode forms but none
    // in a code page, while a raw byte escape gives its single byte in both.
    struct Case {
        const char* encoding;
        char32_t c;
        std::string expected;  // empty: not encodable
    } cases[] = {
        {"WINDOWS-1252", 0x20AC, "\x80"},
        {"WINDOWS-1252", 0x4E2D, ""},
        {"WINDOWS-1252", 0xD800, ""},
        {"WINDOWS-1252", 0x1F600, ""},
        {"WINDOWS-1252", Raw(0x81), "\x81"},
        {"UTF-16BE", 0x1F600, std::string("\xD8\x3D\xDE\x00", 4)},
        {"UTF-16LE", 0xD83D, "\x3D\xD8"},
        {"UTF-8", 0xD83D, "\xED\xA0\xBD"},
        {"UTF-8", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {"UTF-8", Raw(0xE9), "\xE9"},
        {"UTF-32BE", 0x1F600, std::string("\x00\x01\xF6\x00", 4)},
        {"UTF-32LE", Raw(0xFF), "\xFF"},
        {"SHIFT-JIS", 0x3042, "\x82\xA0"},
        {"SHIFT-JIS", 0xE9, ""},
        {"GBK", 0x4E2D, "\xD6\xD0"},
    };
    for (const Case& item : cases) {
        EncodingConverter converter{wxString(item.encoding)};
        uint8_t out[4];
        // The result is the number of bytes written, at most 4. A result of 0 makes an empty
        // string here, which matches the rows marked as not encodable.
        int n = converter.Encode(item.c, out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), item.expected)
            << item.encoding << " U+" << std::hex << item.c;
    }
}

TEST(EncodingConverter, StrictAndLenientEncoding) {
    EncodingConverter converter{wxString("windows-1252")};
    std::string out;
    // Starts at a value the call cannot report for this text, so the 2 below shows that it was
    // set. It counts characters, not bytes.
    size_t bad = 99;
    EXPECT_FALSE(converter.EncodeText(Text(U"ab\u4E2Dc"), out, true, &bad));
    EXPECT_EQ(bad, 2u);
    EXPECT_EQ(out, "ab");
    // EncodeText appends to its output, so the bytes left by the strict run have to go first.
    out.clear();
    EXPECT_TRUE(converter.EncodeText(Text(U"ab\u4E2Dc\u00E9"), out, false));
    EXPECT_EQ(out, "ab?c\xE9");
}

TEST(EncodingConverter, ByteOrderMarks) {
    // Each mark is U+FEFF written in the encoding itself. The UTF-32LE mark begins with the two
    // bytes of the UTF-16LE mark, so whoever looks for marks has to try the longer one first.
    // Encodings without a mark give an empty string.
    struct Case {
        const char* encoding;
        std::string mark;
    } cases[] = {{"UTF-8", "\xEF\xBB\xBF"},
                 {"UTF-16LE", "\xFF\xFE"},
                 {"UTF-16BE", "\xFE\xFF"},
                 {"UTF-32LE", std::string("\xFF\xFE\x00\x00", 4)},
                 {"UTF-32BE", std::string("\x00\x00\xFE\xFF", 4)},
                 {"UTF-7", ""},
                 {"WINDOWS-1252", ""}};
    for (const Case& item : cases)
        EXPECT_EQ(EncodingConverter(wxString(item.encoding)).ByteOrderMark(), item.mark) << item.encoding;
}

// Every code page whose byte 0 is NUL maps it to U+0000 and back.
TEST(EncodingConverter, NulByteSavesBackInCodePages) {
    for (const char* name : {"WINDOWS-1252", "ISO-8859-5", "KOI8-R", "CP437", "SHIFT-JIS", "GBK", "BIG5"}) {
        EncodingConverter converter{wxString(name)};
        // The length is passed because the string would otherwise end at the NUL.
        std::string bytes("a\0b", 3);
        EXPECT_EQ(DecodeAll(converter, bytes), std::u32string(U"a\0b", 3)) << name;
        EXPECT_EQ(EncodeAll(converter, std::u32string(U"a\0b", 3)), bytes) << name;
    }
}

// Any bytes, decoded and encoded again in the same encoding, come back
// unchanged; both decoders agree.
TEST(EncodingConverter, EveryEntryKeepsArbitraryBytes) {
    std::mt19937 random(7);
    std::string bytes;
    // Every byte value in order, then 4096 random ones and 16 chosen ones make 4368 bytes, a
    // multiple of 4.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
    // Structures that matter: surrogates, pairs cut in odd ways.
    bytes += std::string("\xED\xA0\x80\xF0\x9F\x98\x80\x3D\xD8\x00\xDC\xFF\xFE\x00\x00\x41", 16);
    // Cutting 0 to 3 bytes off the end leaves 0, 3, 2 or 1 bytes behind the last whole UTF-32
    // unit, and an odd byte in UTF-16 for cuts of 1 and 3.
    for (int cut = 0; cut < 4; ++cut) {
        std::string data = bytes.substr(0, bytes.size() - static_cast<size_t>(cut));
        for (int index = 0; index < GetEncodingCount(); ++index) {
            // UTF-7 may write the same text with other bytes, so it has a test of its own below.
            if (GetEncodingKind(index) == EncodingKind::kUtf7) continue;
            EncodingConverter converter(index);
            std::u32string whole = DecodeAll(converter, data);
            // The text of the whole decoder is the reference: the one-character decoder must give
            // the same, and encoding it must give back the data.
            EXPECT_EQ(DecodeEach(converter, data), whole) << GetEncodingName(index);
            EXPECT_TRUE(vxtest::SameBytes(data, EncodeAll(converter, whole)))
                << GetEncodingName(index) << " cut " << cut;
        }
    }
}

// Every entry with a working converter: the characters it can hold come
// back equal after encoding and decoding.
TEST(EncodingConverter, EveryEntryRoundTripsItsCharacters) {
    int working = 0;
    for (int index = 0; index < GetEncodingCount(); ++index) {
        EncodingConverter converter(index);
        if (converter.GetKind() == EncodingKind::kUtf7) continue;
        EncodingEntry& entry = converter.GetEntry();
        // A code page entry without a table has no system converter behind it and can hold no
        // characters. The count at the end makes sure that not too many entries are passed over
        // here.
        if (!IsUnicodeKind(entry.kind) && !entry.codePage) continue;
        ++working;
        std::u32string text;
        uint8_t out[4];
        // The code pages are tried only up to FFFF, the Unicode forms up to the last code point.
        const char32_t last = IsUnicodeKind(entry.kind) ? 0x10FFFF : 0xFFFF;
        // Every character up to FFFF is tried, then every 97th to keep the run short. Surrogates
        // are left out because neighbours would join in UTF-16: DBFF followed by DC00 would read
        // back as the one character U+10FC00.
        for (char32_t c = 1; c <= last; c += (c < 0x10000 ? 1 : 97))
            if (!IsSurrogate(c) && converter.Encode(c, out) > 0) text.push_back(c);
        // Guards against an entry that encodes next to nothing and would pass the round trip with
        // an almost empty text.
        EXPECT_GT(text.size(), 60u) << GetEncodingName(index);
        std::string bytes = EncodeAll(converter, text);
        EXPECT_EQ(DecodeAll(converter, bytes), text) << GetEncodingName(index);
    }
    EXPECT_GE(working, 40);
}

// The fast UTF-8 loop (lines, whole texts) follows the rules of the
// one-character decoder; a text cut into blocks decodes the same.
TEST(EncodingConverter, FastUtf8LoopAgreesWithTheConverter) {
    std::mt19937 random(5);
    // Whole characters of one to four bytes stand beside a surrogate, overlong forms, a lead byte
    // alone, a continuation byte alone and a value above U+10FFFF. Strung together at random they
    // also form sequences across their borders, such as E9 followed by 80. The sixteen digits and
    // letters give the loop longer runs of ASCII.
    const char* pieces[] = {"a",
                            " ",
                            "\xC3\xA9",
                            "\xD0\x96",
                            "\xE6\x97\xA5",
                            "\xF0\x9F\x98\x80",
                            "\xED\xA0\x80",
                            "\xE0\x80\x80",
                            "\xC0\xAF",
                            "\xE9",
                            "\x80",
                            "\xF4\x90\x80\x80",
                            "0123456789abcdef"};
    EncodingConverter converter{wxString("UTF-8")};
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        for (int k = 0; k < 40; ++k) bytes += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        // Takes 0 to 2 bytes off, so that the text often ends inside a character.
        bytes.resize(bytes.size() - random() % 3);
        // No byte gives more than one character, the extreme being a text of raw bytes only, so
        // the size of the input is enough; 16 places are spare.
        std::vector<wchar_t> wide(bytes.size() + 16);
        size_t count = decode_loops::DecodeUtf8Wide(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                    bytes.size(), wide.data());
        std::u32string fast(wide.begin(), wide.begin() + static_cast<long>(count));
        EXPECT_EQ(fast, DecodeEach(converter, bytes)) << bytes;
        EXPECT_EQ(DecodeAll(converter, bytes), fast);
    }
    // Three-byte characters across the 64 KiB blocks of the whole-text decoder.
    std::string big = "a";
    while (big.size() < 200000) big += "\xE6\x97\xA5";
    // The single a in front shifts the characters against the multiples of 65536: that position
    // falls between two characters, 131072 one byte into a character and 196608 two bytes into
    // one. The text grows to 200002 bytes, which must give 66668 characters.
    std::u32string decoded = DecodeAll(converter, big);
    EXPECT_EQ(decoded.size(), 1 + (big.size() - 1) / 3);
    // A character torn at the edge of a block would show up as the raw byte E6.
    EXPECT_EQ(decoded.find(Raw(0xE6)), std::u32string::npos);
}

TEST(EncodingConverter, EncodingWithoutSystemConverterKeepsBytesQuietly) {
    int index = FindEncodingExact("MACROMAN");
    if (index < 0) GTEST_SKIP() << "no MacRoman entry";
    // Collects what is logged from here on, so that the last check can show that the absent
    // converter caused no message.
    vxtest::LogCapture log;
    EncodingConverter converter(index);
    std::string bytes = "Hi\x8E";
    std::u32string decoded = DecodeAll(converter, bytes);
    // Without a table even the ASCII letters are kept as raw bytes, so the text can still be saved
    // unchanged.
    EXPECT_EQ(decoded, (std::u32string{Raw('H'), Raw('i'), Raw(0x8E)}));
    EXPECT_EQ(EncodeAll(converter, decoded), bytes);
    uint8_t out[4];
    // The real letter H has no bytes in this encoding, although the escape of the byte 48 does.
    EXPECT_EQ(converter.Encode(U'H', out), 0);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(EncodingConverter, Utf7RoundTripsAsText) {
    EncodingConverter converter{wxString("utf-7")};
    // The plus and minus signs matter: plus opens an encoded run in UTF-7 and minus may close one,
    // so both must survive as ordinary text, also right beside a run.
    std::u32string text = U"Hi Mom -\u263A-! A+B \u65E5\u672C\u8A9E \U0001F600\r\n";
    std::string bytes = EncodeAll(converter, text);
    EXPECT_EQ(bytes.find('\xE2'), std::string::npos);  // seven-bit only
    EXPECT_EQ(DecodeAll(converter, bytes), text);
    // Raw bytes between runs stand alone.
    std::u32string mixed = {0x65E5, Raw(0x41), U'x', 0x65E5, Raw(0xE9)};
    // The raw byte 41 comes back as a plain A, because in the file it is nothing but the ASCII
    // letter. E9 is no seven-bit byte and therefore returns as a raw byte.
    EXPECT_EQ(DecodeAll(converter, EncodeAll(converter, mixed)),
              (std::u32string{0x65E5, U'A', U'x', 0x65E5, Raw(0xE9)}));
    // Bytes the toolkit rejects are kept.
    std::u32string kept = DecodeAll(converter, "a\xFF");
    // One rejected byte does not spoil the text before it: a is decoded as usual and only FF
    // becomes raw.
    EXPECT_EQ(kept, (std::u32string{U'a', Raw(0xFF)}));
}

}  // namespace
