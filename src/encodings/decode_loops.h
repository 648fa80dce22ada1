// Buffer decoders shared by the wide-string and the editor-byte paths (and
// the line iterator): one loop per encoding kind, writing code points to an
// output policy. Also the fast loop encoding editor bytes into a code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "config/text_primitives.h"
#include "encodings/encoding_converter.h"
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace decode_loops {

// Output policy writing wide characters (wchar_t holds a code point here).
struct WideOut {
    wchar_t* p;
    void Put(char32_t c) { *p++ = static_cast<wchar_t>(c); }
    void PutAscii(const uint8_t* bytes, size_t count) {
        wchar_t* to = p;
        size_t k = 0;
#ifdef __SSE2__
        static_assert(sizeof(wchar_t) == 4, "wide characters are code points");
        const __m128i zero = _mm_setzero_si128();
        for (; k + 16 <= count; k += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
            __m128i low = _mm_unpacklo_epi8(v, zero);
            __m128i high = _mm_unpackhi_epi8(v, zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_unpacklo_epi16(low, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k + 4), _mm_unpackhi_epi16(low, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k + 8), _mm_unpacklo_epi16(high, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k + 12), _mm_unpackhi_epi16(high, zero));
        }
#endif
        for (; k < count; ++k) to[k] = bytes[k];
        p = to + count;
    }
};

enum class Utf8Step { Char, Invalid, NeedMore };

// Reads one multi-byte UTF-8 character at p (lead already known to be >=
// 0x80). Lone surrogates are characters; rawEscapes also accepts the 4-byte
// forms of the raw byte escapes (editor bytes).
inline Utf8Step ReadUtf8(const uint8_t* p, size_t available, bool final, bool rawEscapes, char32_t& c,
                         int& length) {
    const uint8_t lead = p[0];
    const int trail = Utf8TrailCount(lead);
    if (trail == 0) return Utf8Step::Invalid;
    const size_t have = available - 1;
    for (size_t k = 1; k <= static_cast<size_t>(trail) && k <= have; ++k)
        if (!IsUtf8Continuation(p[k])) return Utf8Step::Invalid;
    if (have < static_cast<size_t>(trail)) return final ? Utf8Step::Invalid : Utf8Step::NeedMore;
    char32_t value;
    if (trail == 1) {
        value = Utf8Value2(lead, p[1]);
    } else if (trail == 2) {
        value = Utf8Value3(lead, p[1], p[2]);
        if (value < kUtf8ThreeByteMin) return Utf8Step::Invalid;
    } else {
        value = Utf8Value4(lead, p[1], p[2], p[3]);
        if (value < kUtf8FourByteMin) return Utf8Step::Invalid;
        if (value > kMaxCodePoint && !(rawEscapes && IsRawByteEscape(value))) return Utf8Step::Invalid;
    }
    c = value;
    length = trail + 1;
    return Utf8Step::Char;
}

// UTF-8 into wide characters, by the same rules as DecodeRange; returns the
// number of characters written (at most length). Unless final, a character
// cut at the end is left, and consumed (when given) tells how far it got.
inline size_t DecodeUtf8Wide(const uint8_t* data, size_t length, wchar_t* out, bool final = true,
                             size_t* consumed = nullptr) {
    wchar_t* to = out;
    size_t i = 0;
    while (i < length) {
        uint8_t byte = data[i];
        if (byte < 0x80) {
            // A lone space between words of another script goes by at once.
            if (i + 1 < length && data[i + 1] >= 0x80) {
                *to++ = byte;
                ++i;
                continue;
            }
            bool atNonAscii = false;
#ifdef __SSE2__
            // Sixteen bytes at a time: all of them are widened (the output
            // has room, at most one character per byte), the ASCII ones kept.
            const __m128i zero = _mm_setzero_si128();
            while (i + 16 <= length) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
                __m128i low = _mm_unpacklo_epi8(v, zero);
                __m128i high = _mm_unpackhi_epi8(v, zero);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi16(low, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), _mm_unpackhi_epi16(low, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpacklo_epi16(high, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 12), _mm_unpackhi_epi16(high, zero));
                const int mask = _mm_movemask_epi8(v);
                const int ascii = mask == 0 ? 16 : __builtin_ctz(static_cast<unsigned>(mask));
                i += static_cast<size_t>(ascii);
                to += ascii;
                if (ascii < 16) {
                    atNonAscii = true;
                    break;
                }
            }
#endif
            if (!atNonAscii) {
                while (i < length && data[i] < 0x80) *to++ = data[i++];
                continue;
            }
            byte = data[i];  // known to be 0x80 or above: no need to look again
        }
        // Runs of two-byte (Latin, Greek, Cyrillic...) and of three-byte
        // characters (most of the rest) stay in their own loops.
        if (IsUtf8TwoByteLead(byte) && i + 1 < length && IsUtf8Continuation(data[i + 1])) {
            do {
                *to++ = static_cast<wchar_t>(Utf8Value2(data[i], data[i + 1]));
                i += 2;
            } while (i + 1 < length && IsUtf8TwoByteLead(data[i]) && IsUtf8Continuation(data[i + 1]));
            continue;
        }
        if (IsUtf8ThreeByteLead(byte)) {
            bool any = false;
            while (i + 2 < length && IsUtf8ThreeByteLead(data[i]) && IsUtf8Continuation(data[i + 1]) &&
                   IsUtf8Continuation(data[i + 2])) {
                char32_t value = Utf8Value3(data[i], data[i + 1], data[i + 2]);
                if (value < kUtf8ThreeByteMin) break;
                *to++ = static_cast<wchar_t>(value);
                i += 3;
                any = true;
            }
            if (any) continue;
        }
        char32_t c = 0;
        int used = 0;
        Utf8Step step = ReadUtf8(data + i, length - i, final, false, c, used);
        if (step == Utf8Step::NeedMore) break;
        if (step == Utf8Step::Char) {
            *to++ = static_cast<wchar_t>(c);
            i += static_cast<size_t>(used);
        } else {
            *to++ = static_cast<wchar_t>(RawByteEscape(byte));
            ++i;
        }
    }
    if (consumed) *consumed = i;
    return static_cast<size_t>(to - out);
}

// Decodes data[0, length) with the converter's kind (not UTF-7) and returns
// the number of bytes consumed. Unless final, bytes at the end that may
// begin a character continued in the next buffer are left unconsumed.
// Out offers Put(char32_t) and PutAscii(bytes, count).
template <class Out>
size_t DecodeRange(EncodingConverter& converter, const uint8_t* data, size_t length, bool final, Out& out) {
    size_t i = 0;
    switch (converter.GetKind()) {
        case EncodingKind::kSingleByte: {
            // The table is read once: writes through out may alias anything.
            const char32_t* table = converter.SingleByteTable();
            for (; i < length; ++i) out.Put(table[data[i]]);
            return length;
        }

        case EncodingKind::kDoubleByte:
            while (i < length) {
                const uint8_t lead = data[i];
                if (converter.IsSingleOnlyLead(lead)) {
                    out.Put(converter.SingleOfLead(lead));
                    ++i;
                } else if (i + 1 < length) {
                    uint16_t pair = converter.PairValue(lead, data[i + 1]);
                    if (pair != 0) {
                        out.Put(pair);
                        i += 2;
                    } else {
                        out.Put(converter.SingleOfLead(lead));
                        ++i;
                    }
                } else {
                    char32_t single = converter.SingleOfLead(lead);
                    if (!final && !converter.IsSingleOnlyLead(lead)) break;
                    out.Put(single);
                    ++i;
                }
            }
            return i;

        case EncodingKind::kUtf8:
            while (i < length) {
                const uint8_t byte = data[i];
                if (byte < 0x80) {
                    // A run of ASCII, eight bytes at a time.
                    size_t end = i + 1;
                    for (uint64_t word; end + 8 <= length; end += 8) {
                        std::memcpy(&word, data + end, 8);
                        if (word & 0x8080808080808080ull) break;
                    }
                    while (end < length && data[end] < 0x80) ++end;
                    out.PutAscii(data + i, end - i);
                    i = end;
                    continue;
                }
                // The common two- and three-byte characters first.
                if (IsUtf8TwoByteLead(byte) && i + 1 < length && IsUtf8Continuation(data[i + 1])) {
                    out.Put(Utf8Value2(byte, data[i + 1]));
                    i += 2;
                    continue;
                }
                if (IsUtf8ThreeByteLead(byte) && i + 2 < length && IsUtf8Continuation(data[i + 1]) &&
                    IsUtf8Continuation(data[i + 2])) {
                    char32_t value = Utf8Value3(byte, data[i + 1], data[i + 2]);
                    if (value >= kUtf8ThreeByteMin) {
                        out.Put(value);
                        i += 3;
                        continue;
                    }
                }
                char32_t c = 0;
                int used = 0;
                Utf8Step step = ReadUtf8(data + i, length - i, final, false, c, used);
                if (step == Utf8Step::NeedMore) break;
                if (step == Utf8Step::Char) {
                    out.Put(c);
                    i += static_cast<size_t>(used);
                } else {
                    out.Put(RawByteEscape(byte));
                    ++i;
                }
            }
            return i;

        case EncodingKind::kUtf16LE:
        case EncodingKind::kUtf16BE: {
            const bool little = converter.GetKind() == EncodingKind::kUtf16LE;
            auto unit = [&](size_t at) -> char32_t {
                return little ? data[at] | (data[at + 1] << 8) : (data[at] << 8) | data[at + 1];
            };
            while (i + 1 < length) {
                char32_t u = unit(i);
                if (IsHighSurrogate(u)) {
                    if (i + 3 < length) {
                        char32_t low = unit(i + 2);
                        if (IsLowSurrogate(low)) {
                            out.Put(CombineSurrogates(u, low));
                            i += 4;
                            continue;
                        }
                    } else if (!final) {
                        return i;
                    }
                }
                out.Put(u);
                i += 2;
            }
            if (i < length && final) out.Put(RawByteEscape(data[i++]));
            return i;
        }

        case EncodingKind::kUtf32LE:
        case EncodingKind::kUtf32BE: {
            const bool little = converter.GetKind() == EncodingKind::kUtf32LE;
            for (; i + 3 < length; i += 4) {
                const uint8_t* p = data + i;
                char32_t v = little
                                 ? (p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<char32_t>(p[3]) << 24))
                                 : ((static_cast<char32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
                if (v <= kMaxCodePoint) {
                    out.Put(v);
                } else {
                    for (int k = 0; k < 4; ++k) out.Put(RawByteEscape(p[k]));
                }
            }
            if (final)
                for (; i < length; ++i) out.Put(RawByteEscape(data[i]));
            return i;
        }

        default:  // UTF-7 is decoded as a whole elsewhere
            for (; i < length; ++i) out.Put(data[i] < 0x80 ? char32_t(data[i]) : RawByteEscape(data[i]));
            return length;
    }
}

// What EncodeCodePageRun needs to know of its encoder.
struct CodePageTarget {
    const std::atomic<uint16_t>* table;  // EncodingConverter::EncodeTable()
    // kSingleByte: the byte of each unit below kUtf8ThreeByteMin (the one-
    // and two-byte forms), 0 = none (U+0000 too).
    const uint8_t* narrow;
    bool asciiSame;           // bytes 1..127 encode to themselves
    const uint8_t* question;  // lenient: written for a character without bytes
    size_t questionLength;    // (at most 2); strict: question is null
};

#ifdef __SSE2__
// Editor bytes at data (17 readable) into a single-byte code page (kSingleByte),
// up to 16 at a time: a run of ASCII other than NUL is copied (asciiSame);
// otherwise ASCII and two-byte characters go through the narrow table, when
// they are all the chunk holds and all have a byte. Returns the bytes
// consumed; 0 (out unchanged) when the chunk begins with anything else.
inline size_t EncodeChunkSingleByte(const CodePageTarget& target, const uint8_t* data, uint8_t*& out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const unsigned nonAscii = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (target.asciiSame) {
        const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
        if ((nonAscii | zeros) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
            out += 16;
            return 16;
        }
    }
    // Signed bytes: continuation bytes 80..BF are below -64, two-byte lead
    // bytes C2..DF lie between -63 and -32.
    const unsigned trails = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))));
    unsigned leads = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32)))));
    // The bytes taken: all but a last lead, whose trail lies beyond.
    const unsigned cut = leads >> 15;
    const unsigned mask = 0xFFFFu >> cut;
    leads &= mask;
    // Every byte above 0x7F a lead or a trail, every lead followed by its
    // trail and every trail preceded by its lead.
    if ((nonAscii & mask) != (leads | trails) || trails != leads << 1) return 0;
    // The unit of a character starting at each byte, without a branch on
    // the kind of byte: the byte, or where it is above 0x7F the two-byte
    // value with the next byte (always below 0x800).
    alignas(16) uint16_t units[16];
    {
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 1));
        const __m128i low5 = _mm_set1_epi16(0x1F), low6 = _mm_set1_epi16(0x3F), ascii = _mm_set1_epi16(0x7F);
        auto half = [&](__m128i lead, __m128i trail) {
            const __m128i two =
                _mm_or_si128(_mm_slli_epi16(_mm_and_si128(lead, low5), 6), _mm_and_si128(trail, low6));
            const __m128i high = _mm_cmpgt_epi16(lead, ascii);
            return _mm_or_si128(_mm_and_si128(high, two), _mm_andnot_si128(high, lead));
        };
        _mm_store_si128(reinterpret_cast<__m128i*>(units),
                        half(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(next, zero)));
        _mm_store_si128(reinterpret_cast<__m128i*>(units + 8),
                        half(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(next, zero)));
    }
    // Each position writes its byte and moves on by 1 where a character
    // starts (a trail's byte is written over): no branch on the text.
    const uint8_t* narrow = target.narrow;
    const unsigned starts = mask & ~trails;
    uint8_t* to = out;
#pragma GCC unroll 16
    for (unsigned at = 0; at < 16; ++at) {
        *to = narrow[units[at]];
        to += (starts >> at) & 1;
    }
    // A character without a byte wrote 0.
    const unsigned written = (1u << (to - out)) - 1;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    if (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero))) & written) return 0;
    out = to;
    return 16 - cut;
}
#endif

// Encodes editor bytes into a code page (kSingleByte, kDoubleByte) for as long as the
// encode table answers at once: ASCII other than NUL, and the complete two-
// and three-byte UTF-8 forms (lone surrogates included) whose table value is
// known. Returns the editor bytes consumed and moves out past the bytes
// written; out needs room for twice length plus 16 bytes. It stops before
// anything else, for the caller's per-character path: NUL, invalid bytes,
// four-byte forms (raw byte escapes among them), a sequence cut at the end,
// a value not asked for yet and, strict, a character without bytes. The
// bytes are those of EncodingConverter::Encode (and the question).
// singleByte (kSingleByte): every value is one byte, so that where the next byte
// goes never waits for the table, and SSE2 takes 16 bytes at a time.
template <bool singleByte>
size_t EncodeCodePageRun(const CodePageTarget& target, const uint8_t* data, size_t length, uint8_t*& out) {
    const std::atomic<uint16_t>* table = target.table;
    uint8_t* to = out;
    size_t i = 0;
    // Writes the table value of a character; false when the caller must
    // take the character.
    auto put = [&](char32_t c) -> bool {
        const uint16_t value = table[c].load(std::memory_order_relaxed);
        if (value == 0) {
            if (!target.question) return false;
            std::memcpy(to, target.question, 2);
            to += target.questionLength;
            return true;
        }
        if (value == EncodingConverter::kNotAsked) return false;
        if (singleByte) {
            *to++ = static_cast<uint8_t>(value >> 8);
        } else {
            to[0] = static_cast<uint8_t>(value >> 8);
            to[1] = static_cast<uint8_t>(value);
            to += (value & 0xFF) != 0 ? 2 : 1;
        }
        return true;
    };
    size_t scalarUntil = 0;  // where the last chunk that failed ends
    while (i < length) {
#ifdef __SSE2__
        if (singleByte && i >= scalarUntil && i + 17 <= length) {
            size_t used;
            do {
                used = EncodeChunkSingleByte(target, data + i, to);
                i += used;
            } while (used != 0 && i + 17 <= length);
            if (used != 0) continue;
            scalarUntil = i + 16;
        }
#endif
        const uint8_t byte = data[i];
        if (byte < 0x80) {
            if (byte == 0) break;
            if (!target.asciiSame) {
                if (!put(byte)) break;
                ++i;
                continue;
            }
            // A run of ASCII without NUL, eight bytes at a time.
            size_t end = i + 1;
            to[0] = byte;
            for (uint64_t word; end + 8 <= length; end += 8) {
                std::memcpy(&word, data + end, 8);
                const uint64_t zero = (word - 0x0101010101010101ull) & ~word;
                if ((word | zero) & 0x8080808080808080ull) break;
                std::memcpy(to + (end - i), &word, 8);
            }
            while (end < length && data[end] < 0x80 && data[end] != 0) {
                to[end - i] = data[end];
                ++end;
            }
            to += end - i;
            i = end;
            continue;
        }
        if (IsUtf8TwoByteLead(byte)) {
            if (i + 1 >= length || !IsUtf8Continuation(data[i + 1])) break;
            if (!put(Utf8Value2(byte, data[i + 1]))) break;
            i += 2;
            continue;
        }
        if (IsUtf8ThreeByteLead(byte)) {
            if (i + 2 >= length || !IsUtf8Continuation(data[i + 1]) || !IsUtf8Continuation(data[i + 2]))
                break;
            const char32_t value = Utf8Value3(byte, data[i + 1], data[i + 2]);
            if (value < kUtf8ThreeByteMin || !put(value)) break;
            i += 3;
            continue;
        }
        break;
    }
    out = to;
    return i;
}

}  // namespace decode_loops
