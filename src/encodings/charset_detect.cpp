// Charset detection.
#include "encodings/charset_detect.h"

#include <wx/strconv.h>

#include "config/text_primitives.h"
#include "encodings/chardet.h"
#include "encodings/encoding_catalog.h"

namespace {

// The unit rules shared by both UTF-16 tests.
bool Utf16Units(const unsigned char* sample, size_t length, bool little) {
    // Set by a high surrogate and cleared by a low one. A second high, or a low with none pending,
    // rejects the sample; a high still pending at the end is accepted, since the sample may stop
    // inside a pair.
    bool pendingHigh = false;
    int hits = 0;
    // An odd last byte is left out.
    for (size_t i = 0; i + 1 < length; i += 2) {
        unsigned char high = little ? sample[i + 1] : sample[i];
        unsigned char low = little ? sample[i] : sample[i + 1];
        const char32_t unit = (static_cast<char32_t>(high) << 8) | low;
        // A zero unit also keeps UTF-32 text out: little-endian 41 00 00 00 gives 0x0041 and then
        // 0, so the sample is left for the later tests.
        if (unit == 0) return false;
        // Counts units below 0x100, such as spaces, line breaks and Latin letters. Without at
        // least one of them the sample is not taken for UTF-16, because nearly any byte pairs
        // would otherwise pass.
        if (high == 0) {
            ++hits;
        } else if (IsHighSurrogate(unit)) {
            if (pendingHigh) return false;
            pendingHigh = true;
        } else if (IsLowSurrogate(unit)) {
            if (!pendingHigh) return false;
            pendingHigh = false;
        }
    }
    return hits > 0;
}

bool Utf32Units(const unsigned char* sample, size_t length, bool little) {
    // Fewer than four whole units are too little evidence without a byte order mark.
    if (length < 16) return false;
    for (size_t i = 0; i + 3 < length; i += 4) {
        const unsigned char* p = sample + i;
        // The top byte is widened before the shift, because a byte of 0x80 or more shifted by 24
        // does not fit a signed 32-bit int.
        unsigned long value =
            little ? (p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned long>(p[3]) << 24))
                   : ((static_cast<unsigned long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
        // This also rules out the wrong byte order: the letter 41 00 00 00 read as big-endian is
        // 0x41000000, far above the last code point.
        if (value < 1 || value > kMaxCodePoint) return false;
    }
    return true;
}

bool IsOneOf(unsigned char byte, std::initializer_list<unsigned char> values) {
    for (unsigned char value : values)
        if (byte == value) return true;
    return false;
}

}  // namespace

bool LooksLikeUtf16LE(const unsigned char* sample, size_t length) {
    if (length < 2) return false;
    // FF FE is also how the UTF-32 little-endian mark FF FE 00 00 begins. This test runs first, so
    // it has to turn that longer mark down for LooksLikeUtf32LE to see the sample.
    if (sample[0] == 0xFF && sample[1] == 0xFE) return !(length >= 4 && sample[2] == 0 && sample[3] == 0);
    if (sample[0] == 0xFE && sample[1] == 0xFF) return false;
    return Utf16Units(sample, length, true);
}

bool LooksLikeUtf16BE(const unsigned char* sample, size_t length) {
    // No check for a longer mark is needed here, as the UTF-32 big-endian mark begins with two
    // zero bytes.
    if (length >= 2 && sample[0] == 0xFE && sample[1] == 0xFF) return true;
    return Utf16Units(sample, length, false);
}

bool LooksLikeUtf8(const unsigned char* sample, size_t length) {
    if (length >= 3 && sample[0] == 0xEF && sample[1] == 0xBB && sample[2] == 0xBF) return true;
    int characters = 0;
    size_t i = 0;
    while (i < length) {
        unsigned char lead = sample[i];
        if (lead == 0) return false;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Continuation bytes and C0, C1 never start a character.
        const size_t trail = static_cast<size_t>(Utf8TrailCount(lead));
        if (trail == 0) return false;
        // Counts the bytes present, lead included. E4 BD at the very end stops with k = 2 and i +
        // k == length, a cut character; E4 41 stops with k = 1 before the end and rejects the
        // sample.
        size_t k = 1;
        while (k <= trail && i + k < length && IsUtf8Continuation(sample[i + k])) ++k;
        if (k <= trail) {
            // A character cut by the sample's end is fine; anything else is not.
            if (i + k == length) break;
            return false;
        }
        ++characters;
        i += trail + 1;
    }
    // Plain ASCII has no multi-byte character and gives false, so such a sample goes on to the
    // later tests. A character cut at the end is not counted either.
    return characters > 0;
}

bool LooksLikeUtf32LE(const unsigned char* sample, size_t length) {
    if (length >= 4 && sample[0] == 0xFF && sample[1] == 0xFE && sample[2] == 0 && sample[3] == 0)
        return true;
    return Utf32Units(sample, length, true);
}

bool LooksLikeUtf32BE(const unsigned char* sample, size_t length) {
    if (length >= 4 && sample[0] == 0 && sample[1] == 0 && sample[2] == 0xFE && sample[3] == 0xFF)
        return true;
    return Utf32Units(sample, length, false);
}

// Slides a window of three bytes over the sample and lets the pair before a byte below 0x40, such
// as a line break, vote for one of the encodings. For example, A1 43 0D adds a Big5 vote and A1 A3
// 0A a GBK vote.
wxFontEncoding GuessChineseEncoding(const unsigned char* sample, size_t length) {
    int big5 = 0;
    int gbk = 0;
    unsigned char a = 0;  // two bytes back
    unsigned char b = 0;  // one byte back
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = sample[i];
        if (byte < 0x40) {
            if (a == 0xA1) {
                if (IsOneOf(b, {0x43, 0x48, 0x49, 0x4B, 0x58, 0x5E, 0x60, 0x62, 0x64, 0x6A, 0x6C,
                                0x6E, 0x70, 0x72, 0x76, 0x7A, 0xA2, 0xA4, 0xA6, 0xA8, 0xAA, 0xAC}))
                    ++big5;
                else if (IsOneOf(b, {0xA3, 0xAD, 0xAF, 0xB1, 0xB5, 0xB7, 0xB9, 0xBB, 0xBF, 0xE4}))
                    ++gbk;
            } else if (a == 0xA3) {
                if ((b >= 0x74 && b <= 0x7E) || IsOneOf(b, {0xA8, 0xAA, 0xAB, 0xAD, 0xAF, 0xBD, 0xBE}))
                    ++big5;
                else if (IsOneOf(b, {0xA1, 0xA9, 0xAC, 0xFD}))
                    ++gbk;
            } else if (b >= 0x80 && b <= 0xA0) {
                // A Big5 trail byte is never in 80..A0.
                if (a >= 0x81 && a <= 0xFE) return wxFONTENCODING_CP936;
            } else {
                const unsigned pair = (a << 8) | b;
                if (pair == 0xA27B || pair == 0xA27D)
                    ++big5;
                else if (pair == 0xA6E1 || pair == 0xA6E7 || pair == 0xA6EF || pair == 0xA6F1 ||
                         pair == 0xA895 || pair == 0xA979 || pair == 0xA97B || pair == 0xA9B4 ||
                         pair == 0xA9BC)
                    ++gbk;
            }
        }
        // The window moves on for every byte, including those that led to no vote.
        a = b;
        b = byte;
    }
    // A tie, including no votes at all, stays undecided, and MapDetectorName then keeps its
    // windows-1252 result.
    if (big5 > gbk) return wxFONTENCODING_CP950;
    if (gbk > big5) return wxFONTENCODING_CP936;
    return wxFONTENCODING_DEFAULT;
}

void MapDetectorName(const wxString& detected, const unsigned char* sample, size_t length,
                     wxFontEncoding& encoding) {
    const wxString name = detected.Upper();
    wxString rest;
    long number = 0;
    // Relies on the toolkit's ISO 8859 values being consecutive: "ISO-8859-7" gives ISO8859_1 + 6.
    // A suffix that is not purely a number fails ToLong and leaves encoding alone.
    if (name.StartsWith("ISO-8859-", &rest)) {
        if (rest.ToLong(&number) && number >= 1 && number <= 15)
            encoding = static_cast<wxFontEncoding>(wxFONTENCODING_ISO8859_1 + number - 1);
    } else if (name.StartsWith("WINDOWS-125", &rest)) {
        // The prefix already takes the 125, so only the last digit is left: "windows-1251" gives
        // CP1250 + 1.
        if (rest.ToLong(&number) && number >= 0 && number <= 8) {
            // A windows-1252 answer is checked against the Chinese punctuation first, and a clear
            // vote there replaces it.
            if (number == 2) {
                wxFontEncoding chinese = GuessChineseEncoding(sample, length);
                if (chinese != wxFONTENCODING_DEFAULT) {
                    encoding = chinese;
                    return;
                }
            }
            encoding = static_cast<wxFontEncoding>(wxFONTENCODING_CP1250 + number);
        }
    } else if (name.StartsWith("UTF-", &rest)) {
        // The byte order letter is at index 2, as in "16BE" or "32LE". The length check covers
        // "8", which has no such position, and a name without a suffix counts as little-endian.
        const bool big = rest.length() >= 3 && rest[2] == 'B';
        if (rest.StartsWith("8"))
            encoding = wxFONTENCODING_UTF8;
        else if (rest.StartsWith("1"))
            encoding = big ? wxFONTENCODING_UTF16BE : wxFONTENCODING_UTF16LE;
        else
            encoding = big ? wxFONTENCODING_UTF32BE : wxFONTENCODING_UTF32LE;
    } else if (name == "BIG5") {
        encoding = wxFONTENCODING_CP950;
    } else if (name == "GB2312" || name == "GB18030" || name == "HZ-GB-2312") {
        encoding = wxFONTENCODING_CP936;
    } else if (name == "SHIFT_JIS") {
        encoding = wxFONTENCODING_CP932;
    } else if (name == "EUC-JP") {
        encoding = wxFONTENCODING_EUC_JP;
    } else if (name == "EUC-KR") {
        // CP949 extends EUC-KR, so it also covers the code page names that chardet_get_charset
        // reports as EUC-KR.
        encoding = wxFONTENCODING_CP949;
    } else if (name == "KOI8-R") {
        encoding = wxFONTENCODING_KOI8;
    }
}

// The result codes need no checks. If create fails, the handle stays null, the calls after it
// refuse it, charset ends up empty and MapDetectorName leaves encoding unchanged.
void RunCharsetDetector(const void* sample, size_t length, wxFontEncoding& encoding) {
    const unsigned char* bytes = static_cast<const unsigned char*>(sample);
    chardet_t handle = nullptr;
    chardet_create(&handle);
    chardet_handle_data(handle, static_cast<const char*>(sample), static_cast<unsigned int>(length));
    chardet_data_end(handle);
    char charset[64];
    chardet_get_charset(handle, charset, sizeof charset);
    chardet_destroy(handle);
    MapDetectorName(wxString(charset, wxConvLibc), bytes, length, encoding);
}

// The first test that accepts the sample decides. The UTF-16 tests can run before the UTF-32 ones
// because they reject zero units and the longer little-endian mark.
wxString DetectEncoding(const void* sample, size_t length, wxFontEncoding defaultEncoding) {
    const unsigned char* bytes = static_cast<const unsigned char*>(sample);
    if (LooksLikeUtf16LE(bytes, length)) return GetEncodingNameByValue(wxFONTENCODING_UTF16LE);
    if (LooksLikeUtf16BE(bytes, length)) return GetEncodingNameByValue(wxFONTENCODING_UTF16BE);
    if (LooksLikeUtf8(bytes, length)) return GetEncodingNameByValue(wxFONTENCODING_UTF8);
    if (LooksLikeUtf32LE(bytes, length)) return GetEncodingNameByValue(wxFONTENCODING_UTF32LE);
    if (LooksLikeUtf32BE(bytes, length)) return GetEncodingNameByValue(wxFONTENCODING_UTF32BE);
    // Starts as the default, so a detector answer that maps onto nothing returns the default's
    // name.
    wxFontEncoding encoding = defaultEncoding;
    RunCharsetDetector(sample, length, encoding);
    return GetEncodingNameByValue(encoding);
}
