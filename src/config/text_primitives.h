// The rules of Unicode text that every coder, detector and scanner of the
// encodings and documents layers shares: UTF-8 lead and continuation bytes
// and shortest forms, surrogate ranges, the raw byte escapes of editor bytes
// and the size of the detection sample. All inline constexpr, so the decode
// loops cost nothing for going through them.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of a document's start that encoding detection examines.
constexpr size_t kDetectionSampleSize = 2048;

// Code points.
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kFirstSupplementary = 0x10000;  // first code point beyond 16 bits
constexpr char32_t kByteOrderMarkChar = 0xFEFF;

// Surrogates: UTF-16 units that only stand for a character in pairs; alone
// they stay code points of their own (see encoding_converter.h).
constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kHighSurrogateLast = 0xDBFF;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kLowSurrogateLast = 0xDFFF;

constexpr bool IsSurrogate(char32_t c) { return c >= kHighSurrogateFirst && c <= kLowSurrogateLast; }
constexpr bool IsHighSurrogate(char32_t c) { return c >= kHighSurrogateFirst && c <= kHighSurrogateLast; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= kLowSurrogateFirst && c <= kLowSurrogateLast; }
// The character of a high and a following low surrogate.
constexpr char32_t CombineSurrogates(char32_t high, char32_t low) {
    return kFirstSupplementary + ((high - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst);
}
// The two units of a character from kFirstSupplementary on.
constexpr char32_t HighSurrogateOf(char32_t c) {
    return kHighSurrogateFirst + ((c - kFirstSupplementary) >> 10);
}
constexpr char32_t LowSurrogateOf(char32_t c) {
    return kLowSurrogateFirst + ((c - kFirstSupplementary) & 0x3FF);
}

// Raw byte escapes: a byte b that forms no character of its encoding travels
// as the code point kRawByteBase + b (4 bytes F4 90 80..83 xx as editor
// bytes), and every encoder writes it back as b.
constexpr char32_t kRawByteBase = 0x110000;
constexpr char32_t kRawByteLast = kRawByteBase + 0xFF;
constexpr bool IsRawByteEscape(char32_t c) { return c >= kRawByteBase && c <= kRawByteLast; }
constexpr char32_t RawByteEscape(uint8_t byte) { return kRawByteBase + byte; }
constexpr uint8_t RawByteOf(char32_t escape) { return static_cast<uint8_t>(escape - kRawByteBase); }

// UTF-8. Lead bytes C2..DF start two-byte, E0..EF three-byte and F0..F4
// four-byte characters; 80..BF only continue one, C0, C1 and F5..FF never
// appear. A three-byte form must give at least kUtf8ThreeByteMin and a
// four-byte form at least kUtf8FourByteMin (shortest forms only).
constexpr char32_t kUtf8TwoByteMin = 0x80;
constexpr char32_t kUtf8ThreeByteMin = 0x800;
constexpr char32_t kUtf8FourByteMin = kFirstSupplementary;

constexpr bool IsUtf8Continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }
constexpr bool IsUtf8TwoByteLead(uint8_t byte) { return byte >= 0xC2 && byte <= 0xDF; }
constexpr bool IsUtf8ThreeByteLead(uint8_t byte) { return (byte & 0xF0) == 0xE0; }
constexpr bool IsUtf8FourByteLead(uint8_t byte) { return byte >= 0xF0 && byte <= 0xF4; }
// Continuation bytes a lead byte asks for; 0 for a byte that cannot start a
// multi-byte character.
constexpr int Utf8TrailCount(uint8_t lead) {
    return IsUtf8TwoByteLead(lead) ? 1 : IsUtf8ThreeByteLead(lead) ? 2 : IsUtf8FourByteLead(lead) ? 3 : 0;
}

// The value of a two-, three- or four-byte form (continuation bytes checked
// by the caller; the shortest-form rule too for three and four bytes).
constexpr char32_t Utf8Value2(uint8_t lead, uint8_t b1) { return ((lead & 0x1Fu) << 6) | (b1 & 0x3Fu); }
constexpr char32_t Utf8Value3(uint8_t lead, uint8_t b1, uint8_t b2) {
    return ((lead & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
}
constexpr char32_t Utf8Value4(uint8_t lead, uint8_t b1, uint8_t b2, uint8_t b3) {
    return ((lead & 0x07u) << 18) | ((b1 & 0x3Fu) << 12) | ((b2 & 0x3Fu) << 6) | (b3 & 0x3Fu);
}

// The length of the well-formed UTF-8 character of two to four bytes at
// text (its value in value), or 0 when the bytes there, of which available
// may be read, form none: a stray byte, a form cut short, an overlong form,
// a surrogate or a value past kMaxCodePoint.
inline size_t DecodeWellFormedUtf8(const uint8_t* text, size_t available, char32_t& value) {
    const uint8_t lead = text[0];
    const int trail = Utf8TrailCount(lead);
    if (trail == 0 || static_cast<size_t>(trail) >= available) return 0;
    for (int i = 1; i <= trail; ++i)
        if (!IsUtf8Continuation(text[i])) return 0;
    switch (trail) {
        case 1:
            value = Utf8Value2(lead, text[1]);
            return 2;
        case 2:
            value = Utf8Value3(lead, text[1], text[2]);
            return value >= kUtf8ThreeByteMin && !IsSurrogate(value) ? 3 : 0;
        default:
            value = Utf8Value4(lead, text[1], text[2], text[3]);
            return value >= kUtf8FourByteMin && value <= kMaxCodePoint ? 4 : 0;
    }
}

// The character of editor bytes at text (length bytes readable) and its size:
// a well-formed UTF-8 character, or a byte that forms none alone, as its raw
// byte escape.
inline char32_t EditorCharacterAt(const uint8_t* text, size_t length, size_t& size) {
    char32_t value = text[0];
    size = 1;
    if (value < kUtf8TwoByteMin) return value;
    size = DecodeWellFormedUtf8(text, length, value);
    if (size != 0) return value;
    size = 1;
    return RawByteEscape(text[0]);
}

// Generalised UTF-8 of a code point (lone surrogates in 3 bytes, raw byte
// escapes in 4 bytes F4 90 80..83 xx): the form of editor bytes. Writes up
// to 4 bytes and returns their count.
inline int PutGeneralUtf8(char32_t c, uint8_t* out) {
    if (c < kUtf8TwoByteMin) {
        out[0] = static_cast<uint8_t>(c);
        return 1;
    }
    if (c < kUtf8ThreeByteMin) {
        out[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
        out[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < kUtf8FourByteMin) {
        out[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
        out[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<uint8_t>(0xF0 | ((c >> 18) & 0x07));
    out[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 4;
}
