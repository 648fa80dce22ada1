// EncodingConverter, Unicode: the per-character coders of UTF-8, UTF-16 and
// UTF-32 in either byte order (UTF-7 has its own file).
#include "encodings/decode_loops.h"
#include "encodings/encoding_converter.h"

// Converts single characters to and from the bytes of the encoding that m_entry->kind selects.
// EncodeUnicode writes to out, which needs room for four bytes, and returns the number written, or
// 0 when it refuses the character or the kind. DecodeUnicode peeks ahead and consumes further
// bytes only once they are known to belong to the character, so bytes that form none come back one
// by one as raw byte escapes.
int EncodingConverter::EncodeUnicode(char32_t c, uint8_t* out) const {
    switch (m_entry->kind) {
        case EncodingKind::kUtf8:
            if (c > kMaxCodePoint) return 0;
            return PutGeneralUtf8(c, out);
        case EncodingKind::kUtf16LE:
        case EncodingKind::kUtf16BE: {
            if (c > kMaxCodePoint) return 0;
            const bool little = m_entry->kind == EncodingKind::kUtf16LE;
            auto put = [&](uint8_t* at, char32_t unit) {
                // For 0x20AC, little-endian gives AC 20 and big-endian 20 AC.
                at[little ? 0 : 1] = static_cast<uint8_t>(unit & 0xFF);
                at[little ? 1 : 0] = static_cast<uint8_t>(unit >> 8);
            };
            if (c < kFirstSupplementary) {
                put(out, c);
                return 2;
            }
            // The high surrogate goes first in both byte orders; only the bytes within each unit
            // swap. U+1F600 becomes D83D DE00, in little-endian 3D D8 00 DE.
            put(out, HighSurrogateOf(c));
            put(out + 2, LowSurrogateOf(c));
            return 4;
        }
        case EncodingKind::kUtf32LE:
            out[0] = static_cast<uint8_t>(c);
            out[1] = static_cast<uint8_t>(c >> 8);
            out[2] = static_cast<uint8_t>(c >> 16);
            out[3] = static_cast<uint8_t>(c >> 24);
            return 4;
        case EncodingKind::kUtf32BE:
            out[0] = static_cast<uint8_t>(c >> 24);
            out[1] = static_cast<uint8_t>(c >> 16);
            out[2] = static_cast<uint8_t>(c >> 8);
            out[3] = static_cast<uint8_t>(c);
            return 4;
        default:
            return 0;
    }
}

char32_t EncodingConverter::DecodeUnicode(ByteSource& source) {
    uint8_t next = 0;
    switch (m_entry->kind) {
        case EncodingKind::kUtf8: {
            uint8_t bytes[4];
            bytes[0] = source.ReadByte();
            if (bytes[0] < 0x80) return bytes[0];
            int trail = Utf8TrailCount(bytes[0]);
            // Near the end of the source have stays below trail, and ReadUtf8 gets only the bytes
            // really there.
            int have = 0;
            while (have < trail && source.PeekByte(have, bytes[have + 1])) ++have;
            char32_t c = 0;
            int used = 0;
            if (decode_loops::ReadUtf8(bytes, static_cast<size_t>(have) + 1, true, false, c, used) ==
                decode_loops::Utf8Step::Char) {
                // used counts the lead byte, which ReadByte has already consumed.
                source.Skip(used - 1);
                return c;
            }
            // Only the lead byte is used up; the peeked bytes are decoded afresh by the next call.
            return RawByteEscape(bytes[0]);
        }

        case EncodingKind::kUtf16LE:
        case EncodingKind::kUtf16BE: {
            const bool little = m_entry->kind == EncodingKind::kUtf16LE;
            uint8_t first = source.ReadByte();
            // An odd byte at the end is half a unit.
            if (!source.PeekByte(0, next)) return RawByteEscape(first);
            source.Skip(1);
            char32_t unit = little ? (first | (next << 8)) : ((first << 8) | next);
            if (!IsHighSurrogate(unit)) return unit;
            uint8_t a = 0, b = 0;
            if (source.PeekByte(0, a) && source.PeekByte(1, b)) {
                char32_t low = little ? (a | (b << 8)) : ((a << 8) | b);
                if (IsLowSurrogate(low)) {
                    source.Skip(2);
                    return CombineSurrogates(unit, low);
                }
            }
            // A high surrogate without its partner is returned as it is, and the unit after it
            // stays unread.
            return unit;
        }

        default: {  // UTF-32
            uint8_t p[4];
            // If the fourth byte can be peeked, the three before it exist too, so the loop below
            // needs no check.
            if (!source.PeekByte(3, p[3])) return RawByteEscape(source.ReadByte());
            for (int k = 0; k < 3; ++k) source.PeekByte(k, p[k]);
            // The top byte is widened before the shift because 0x80 or more shifted by 24 does not
            // fit a signed int.
            char32_t v = m_entry->kind == EncodingKind::kUtf32LE
                             ? (p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<char32_t>(p[3]) << 24))
                             : ((static_cast<char32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
            if (v <= kMaxCodePoint) {
                source.Skip(4);
                return v;
            }
            // Three bytes of the rejected four are still unread after the one returned here.
            m_rawPending = 3;
            return RawByteEscape(source.ReadByte());
        }
    }
}
