// Charset detection: the Unicode tests, the detector's answers and their
// mapping, and the GBK/Big5 decision.
#include "encodings/charset_detect.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "encodings/chardet.h"
#include "encodings/encoding_catalog.h"
#include "encodings/encoding_converter.h"
#include "support/test_util.h"

namespace {

// A thin wrapper, so that a test can pass a std::string whole, embedded NULs included, and compare
// the returned encoding name. The fallback is what comes back when no test settles the sample.
wxString Detect(const std::string& sample, wxFontEncoding fallback = wxFONTENCODING_CP1252) {
    return DetectEncoding(sample.data(), sample.size(), fallback);
}

// EXPECT_TRUE does not stop the test: a failed conversion is reported with the encoding's name,
// and whatever is in out is still returned.
std::string Encoded(const char* encoding, const wxString& text) {
    EncodingConverter converter{wxString(encoding)};
    std::string out;
    EXPECT_TRUE(converter.EncodeText(text, out, true)) << encoding;
    return out;
}

wxString Repeat(const wxString& text, int times) {
    wxString out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The order matters because marks overlap: FF FE 00 00 opens with the UTF-16LE mark FF FE, so
// trying UTF-16 first would claim the first row.
TEST(CharsetDetect, UnicodeTestsDecideInOrder) {
    struct Case {
        // Rows with embedded zero bytes pass an explicit length; built from a bare literal, the
        // string would end at the first NUL.
        std::string sample;
        const char* expected;
    } cases[] = {
        {std::string("\xFF\xFE\x00\x00\x41\x00\x00\x00", 8), "UTF-32LE"},  // not UTF-16: the UTF-32 mark
        {std::string("\xFF\xFE\x41\x00", 4), "UTF-16LE"},
        {std::string("\xFE\xFF\x00\x41", 4), "UTF-16BE"},
        {std::string("\x00\x00\xFE\xFF\x00\x00\x00\x41", 8), "UTF-32BE"},
        {std::string("H\0e\0l\0l\0o\0", 10), "UTF-16LE"},  // no mark, Latin text
        {std::string("\0H\0e\0l\0l\0o", 10), "UTF-16BE"},
        {"\xEF\xBB\xBFplain", "UTF-8"},
        {"caf\xC3\xA9 ol\xC3\xA9", "UTF-8"},
        {"na\xC3\xAFve \xE2\x82", "UTF-8"},  // cut by the sample's end
        {std::string("A\0\0\0B\0\0\0C\0\0\0D\0\0\0", 16), "UTF-32LE"},
        {std::string("\0\0\0A\0\0\0B\0\0\0C\0\0\0D", 16), "UTF-32BE"},
    };
    for (const Case& item : cases) EXPECT_EQ(Detect(item.sample), item.expected) << item.sample;
}

TEST(CharsetDetect, UnicodeTestsRejectWhatIsNotTheirs) {
    // The pointer borrows the string's buffer, so the samples below are named variables that
    // outlive each call.
    auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    std::string hello = "Hello";
    EXPECT_FALSE(LooksLikeUtf16LE(bytes(hello), hello.size()));
    EXPECT_FALSE(LooksLikeUtf16BE(bytes(hello), hello.size()));
    EXPECT_FALSE(LooksLikeUtf8(bytes(hello), hello.size()));  // ASCII is not taken as UTF-8
    EXPECT_FALSE(LooksLikeUtf32LE(bytes(hello), hello.size()));
    EXPECT_EQ(Detect(hello, wxFONTENCODING_CP1251), "WINDOWS-1251");  // the default decides

    // E9 would open a three-byte UTF-8 sequence, but 't' is no continuation byte. One valid pair
    // earlier in the sample does not outweigh that.
    std::string stray = "\xC3\xA9 and \xE9t\xE9 again";  // a lone E9 after a real character
    EXPECT_FALSE(LooksLikeUtf8(bytes(stray), stray.size()));
    // The length 3 keeps the NUL in the sample: the accent is valid UTF-8, so the zero byte alone
    // causes the rejection.
    std::string withNul("\xC3\xA9\0", 3);
    EXPECT_FALSE(LooksLikeUtf8(bytes(withNul), withNul.size()));
    // The accent starts at offset 2100, and the call passes kDetectionSampleSize instead of the
    // string's 2102 bytes. The padding must therefore be at least as long as that constant: the
    // window then holds only ASCII, and the read stays inside the string.
    std::string lateAccents = std::string(2100, 'a') + "\xC3\xA9";
    EXPECT_FALSE(LooksLikeUtf8(bytes(lateAccents), kDetectionSampleSize));
    // Read as little-endian units this is D83D 0041 D83D 0042: each high surrogate is followed by
    // a letter where a low one, DC00 to DFFF, is required.
    std::string unpaired("\x3D\xD8\x41\x00\x3D\xD8\x42\x00", 8);  // two highs, no low between
    EXPECT_FALSE(LooksLikeUtf16LE(bytes(unpaired), unpaired.size()));
    // The units are 0041 DC00, a low surrogate with no high one before it.
    std::string strayLow("\x41\x00\x00\xDC", 4);
    EXPECT_FALSE(LooksLikeUtf16LE(bytes(strayLow), strayLow.size()));
}

// The table mixes upper and lower case because either spelling must map. wxFONTENCODING_MAX marks
// names that yield no encoding, such as ASCII or the empty name.
TEST(CharsetDetect, DetectorNamesMapOntoToolkitEncodings) {
    struct Case {
        const char* name;
        wxFontEncoding expected;
    } cases[] = {
        {"ISO-8859-5", wxFONTENCODING_ISO8859_5},
        {"iso-8859-15", wxFONTENCODING_ISO8859_15},
        {"ISO-8859-X", wxFONTENCODING_MAX},
        {"WINDOWS-1251", wxFONTENCODING_CP1251},
        {"windows-1258", wxFONTENCODING_CP1258},
        {"UTF-8", wxFONTENCODING_UTF8},
        {"UTF-16BE", wxFONTENCODING_UTF16BE},
        {"UTF-16", wxFONTENCODING_UTF16LE},
        {"UTF-32BE", wxFONTENCODING_UTF32BE},
        {"UTF-32", wxFONTENCODING_UTF32LE},
        {"BIG5", wxFONTENCODING_CP950},
        {"GB18030", wxFONTENCODING_CP936},
        {"HZ-GB-2312", wxFONTENCODING_CP936},
        {"SHIFT_JIS", wxFONTENCODING_CP932},
        {"EUC-JP", wxFONTENCODING_EUC_JP},
        {"EUC-KR", wxFONTENCODING_CP949},
        {"KOI8-R", wxFONTENCODING_KOI8},
        {"ASCII", wxFONTENCODING_MAX},
        {"", wxFONTENCODING_MAX},
    };
    for (const Case& item : cases) {
        // Set anew for each row, so a name that maps to nothing cannot inherit the previous row's
        // result.
        wxFontEncoding encoding = wxFONTENCODING_MAX;
        // These rows pass no sample bytes, so the answer has to come from the name alone.
        MapDetectorName(item.name, nullptr, 0, encoding);
        EXPECT_EQ(encoding, item.expected) << item.name;
    }
}

TEST(CharsetDetect, ChineseTestTellsGbkFromBig5) {
    auto guess = [](const std::string& s) {
        return GuessChineseEncoding(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    };
    // The literals are split before each digit because a hex escape takes every hex digit that
    // follows: "\xAC1" would be read as one oversized escape.
    EXPECT_EQ(guess("\xD6\xD0\xA3\xAC"
                    "1\xCE\xC4\xA3\xAC"
                    "2"),
              wxFONTENCODING_CP936);  // GBK full-width commas
    // In Big5, A1 41 is the full-width comma and A1 43 the full stop. Their trail bytes lie in the
    // ASCII range, unlike the AC of the GBK comma above.
    EXPECT_EQ(guess("\xA4\xA4\xA1\x41"
                    "1\xA4\xE5\xA1\x43"
                    "2\xA1\x43"
                    "3"),
              wxFONTENCODING_CP950);
    EXPECT_EQ(guess("\xC4\x80"
                    "1"),
              wxFONTENCODING_CP936);  // trail 80..A0 is never Big5
    // Without any double-byte character there is no evidence for either side, and
    // wxFONTENCODING_DEFAULT reports that.
    EXPECT_EQ(guess("plain text"), wxFONTENCODING_DEFAULT);

    // The detector's windows-1252 answer for such text becomes GBK.
    std::string gbk =
        "\xD6\xD0\xA3\xAC"
        "1\xA3\xAC"
        "2\xA3\xAC"
        "3";
    wxFontEncoding encoding = wxFONTENCODING_MAX;
    // Here the bytes do matter: the same call with a null sample could not tell Chinese text from
    // Western.
    MapDetectorName("WINDOWS-1252", reinterpret_cast<const unsigned char*>(gbk.data()), gbk.size(), encoding);
    EXPECT_EQ(encoding, wxFONTENCODING_CP936);
}

// The data files are stored as UTF-8 whatever encoding a row tests. FromUTF8 gives an empty string
// for invalid input, so a file saved in another encoding would leave nothing to detect.
wxString Sample(const char* name) {
    std::string bytes = vxtest::ReadFileBytes(std::string(VX_SOURCE_DIR) + "/tests/encodings/data/" + name);
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

// Real samples, long enough for the detector to decide.
TEST(CharsetDetect, SamplesPerFamily) {
    struct Case {
        const char* encoding;
        const char* sample;
        const char* expected;
    } cases[] = {
        {"UTF-8", "ru.txt", "UTF-8"},
        {"UTF-16LE", "fr.txt", "UTF-16LE"},
        {"UTF-16BE", "ru.txt", "UTF-16BE"},
        {"UTF-32LE", "el.txt", "UTF-32LE"},
        {"WINDOWS-1251", "ru.txt", "WINDOWS-1251"},
        {"KOI8-R", "ru.txt", "KOI8-R"},
        {"WINDOWS-1252", "fr.txt", "WINDOWS-1252"},
        {"ISO-8859-7", "el.txt", "ISO-8859-7"},
        {"SHIFT-JIS", "ja.txt", "SHIFT-JIS"},
        {"EUC-JP", "ja.txt", "EUC-JP"},
        {"EUC-KR", "ko.txt", "EUC-KR"},
        {"GBK", "zh.txt", "GBK"},
        {"BIG5", "tw.txt", "BIG5"},
    };
    for (const Case& item : cases) {
        EncodingConverter converter{wxString(item.encoding)};
        std::string bytes;
        converter.EncodeText(Sample(item.sample), bytes, false);
        // The cap can cut a multi-byte character in half, so detection has to tolerate an
        // incomplete tail.
        size_t length = std::min(bytes.size(), kDetectionSampleSize);
        // The fallback is ISO-8859-2, which no row expects, so a row cannot pass merely because
        // detection gave up.
        EXPECT_EQ(DetectEncoding(bytes.data(), length, wxFONTENCODING_ISO8859_2), item.expected)
            << item.encoding;
    }
}

TEST(CharsetDetect, DetectorHandlesWorkSideBySide) {
    std::string sample =
        Encoded("KOI8-R", Repeat(L"\u0412 \u0447\u0430\u0449\u0430\u0445 \u044e\u0433\u0430 "
                                 L"\u0436\u0438\u043b \u0431\u044b \u0446\u0438\u0442\u0440\u0443\u0441? ",
                                 20));
    std::vector<std::thread> threads;
    // One slot per thread, allocated before any thread starts: the vector never reallocates and no
    // two threads write the same element, so no lock is needed.
    std::vector<int> agreed(4, 0);
    // The counter t is captured by value because the loop goes on changing it. The rest is
    // captured by reference, which holds because the threads are joined before those variables go
    // away.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                wxFontEncoding encoding = wxFONTENCODING_MAX;
                RunCharsetDetector(sample.data(), sample.size(), encoding);
                // The comparison adds 1 or 0, so a slot reaches 20 only if every run in that
                // thread answered KOI8-R.
                agreed[static_cast<size_t>(t)] += encoding == wxFONTENCODING_KOI8;
            }
        });
    // The counts may be read only after the joins, which also make the threads' writes visible
    // here.
    for (std::thread& thread : threads) thread.join();
    for (int count : agreed) EXPECT_EQ(count, 20);

    // The buffer starts as "x", so an empty result proves that chardet_get_charset wrote to it. It
    // belongs to the test and stays readable after the handle is destroyed.
    char name[64] = "x";
    chardet_t handle = nullptr;
    chardet_create(&handle);
    chardet_data_end(handle);
    chardet_get_charset(handle, name, sizeof name);
    chardet_destroy(handle);
    EXPECT_STREQ(name, "");  // nothing seen, nothing named
}

}  // namespace
