// Conversions between file bytes and the editor's UTF-8 bytes.
#include "encodings/editor_bytes.h"

#include <cstring>

#include "encodings/decode_loops.h"

namespace {

// Output policy for DecodeRange that writes editor bytes at p and moves p past them. It checks no
// bounds, so the caller must have reserved room for the worst case beforehand.
struct Utf8Out {
    uint8_t* p;
    void PutAscii(const uint8_t* bytes, size_t count) {
        // ASCII has the same bytes in UTF-8, so a run is copied without looking at each character.
        std::memcpy(p, bytes, count);
        p += count;
    }
    void Put(char32_t c) {
        if (c < 0x80)
            *p++ = static_cast<uint8_t>(c);
        else
            p += PutGeneralUtf8(c, p);
    }
};

// Grows out by room bytes and returns where they start; Shrink gives back
// what was not used.
uint8_t* Grow(std::string& out, size_t room) {
    size_t old = out.size();
    // Resizing may move the buffer, so pointers from an earlier Grow are dead after this call, and
    // each block must be shrunk before the next one grows.
    out.resize(old + room);
    return reinterpret_cast<uint8_t*>(&out[old]);
}

void Shrink(std::string& out, const uint8_t* end) {
    out.resize(static_cast<size_t>(reinterpret_cast<const char*>(end) - out.data()));
}

// Work goes in blocks of 65536 input bytes or characters, so that the worst-case room reserved in
// out stays bounded however long the input is.
constexpr size_t kBlock = 1 << 16;

}  // namespace

// Reads one character and returns the editor bytes it takes. Needs available >= 1, as data[0] is
// read at once. It returns 0 only when final is false and the character is cut: a lone C3 gives 0
// then, but with final it gives 1 and the raw byte escape of C3. With final every call therefore
// advances.
size_t NextEditorChar(const uint8_t* data, size_t available, bool final, char32_t& c) {
    const uint8_t lead = data[0];
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    int used = 0;
    switch (decode_loops::ReadUtf8(data, available, final, true, c, used)) {
        case decode_loops::Utf8Step::Char:
            return static_cast<size_t>(used);
        case decode_loops::Utf8Step::NeedMore:
            return 0;
        default:
            // Only the lead is taken as a raw byte; the bytes after it are looked at afresh by the
            // next call.
            c = RawByteEscape(lead);
            return 1;
    }
}

void AppendTextAsEditorBytes(const wxString& text, std::string& out) {
    const wchar_t* wide = text.wc_str();
    const size_t length = text.length();
    for (size_t done = 0; done < length;) {
        size_t take = std::min(kBlock, length - done);
        // No character takes more than 4 editor bytes, which is the length of the raw byte
        // escapes.
        Utf8Out sink{Grow(out, take * 4)};
        for (size_t i = 0; i < take; ++i) {
            char32_t c = static_cast<char32_t>(wide[done + i]);
            // Values past the last raw byte escape have no editor form and become a question mark.
            sink.Put(c > kRawByteLast ? char32_t('?') : c);
        }
        Shrink(out, sink.p);
        done += take;
    }
}

wxString EditorBytesToText(const void* data, size_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::wstring wide;
    // Each step consumes at least one byte and yields one character, so length is an upper bound.
    wide.reserve(length);
    for (size_t i = 0; i < length;) {
        char32_t c = 0;
        i += NextEditorChar(bytes + i, length - i, true, c);
        wide.push_back(static_cast<wchar_t>(c));
    }
    return wxString(wide.data(), wide.size());
}

// ---------------------------------------------------------------------------

EditorBytesDecoder::EditorBytesDecoder(int encodingIndex) : m_converter(encodingIndex) {}

EditorBytesDecoder::EditorBytesDecoder(const wxString& encodingName) : m_converter(encodingName) {}

// Decodes block by block and returns the bytes consumed. Without final, a character cut at the end
// of data stays unconsumed and the caller must keep it; with final everything is consumed.
size_t EditorBytesDecoder::DecodePiece(const uint8_t* data, size_t length, bool final, std::string& out) {
    size_t done = 0;
    while (done < length) {
        size_t take = std::min(kBlock, length - done);
        // Only the block that ends the data may be final. A character cut at an inner block end
        // would otherwise turn into raw bytes although the rest of it follows.
        bool last = final && done + take == length;
        // The worst case is 4 editor bytes for one input byte, when that byte becomes a raw byte
        // escape.
        Utf8Out sink{Grow(out, take * 4 + 8)};
        size_t used = decode_loops::DecodeRange(m_converter, data + done, take, last, sink);
        Shrink(out, sink.p);
        done += used;
        // done already includes used, so the sum is the end of this block. If that is the end of
        // the data, the tail waits; otherwise the next block starts at the cut character.
        if (used < take && done + (take - used) == length) break;  // waits for more
    }
    return done;
}

void EditorBytesDecoder::Append(const void* data, size_t length, std::string& out) {
    if (length == 0) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const EncodingKind kind = m_converter.GetKind();
    if (kind == EncodingKind::kUtf8) {
        // Editor bytes are UTF-8 themselves, so the file's bytes pass unchanged. Invalid ones stay
        // as they are, and NextEditorChar reads them as raw bytes later.
        out.append(static_cast<const char*>(data), length);
        return;
    }
    if (kind == EncodingKind::kUtf7) {
        // UTF-7 is decoded as a whole, so nothing reaches out before Finish.
        m_carry.append(static_cast<const char*>(data), length);
        return;
    }
    if (!m_carry.empty()) {
        // Finish the character that was cut, with a few bytes of the new piece.
        size_t borrow = std::min<size_t>(length, 16);
        std::string joined = m_carry + std::string(static_cast<const char*>(data), borrow);
        size_t used = DecodePiece(reinterpret_cast<const uint8_t*>(joined.data()), joined.size(), false, out);
        // Not even the carried bytes were used up, so the new piece was too short to complete the
        // character. The carry takes in the borrowed bytes and the rest, if any, goes through
        // Append again.
        if (used < m_carry.size()) {
            m_carry = joined.substr(used);
            Append(bytes + borrow, length - borrow, out);
            return;
        }
        // Part of the borrowed bytes is already decoded and must be skipped. In UTF-16, a carry of
        // 1 byte and a piece of 20 join to 17; if 16 are used, 15 came from the piece and 5
        // remain.
        size_t fromNew = used - m_carry.size();
        m_carry.clear();
        bytes += fromNew;
        length -= fromNew;
    }
    size_t used = DecodePiece(bytes, length, false, out);
    m_carry.assign(reinterpret_cast<const char*>(bytes) + used, length - used);
}

// Must be called after the last Append, or a cut character and all UTF-7 text are lost. With final
// set, leftover bytes are decoded as they stand, as raw bytes where they form no character.
void EditorBytesDecoder::Finish(std::string& out) {
    if (m_carry.empty()) return;
    if (m_converter.GetKind() == EncodingKind::kUtf7) {
        wxString text;
        m_converter.DecodeBytes(m_carry.data(), m_carry.size(), text);
        AppendTextAsEditorBytes(text, out);
    } else {
        DecodePiece(reinterpret_cast<const uint8_t*>(m_carry.data()), m_carry.size(), true, out);
    }
    m_carry.clear();
}

// ---------------------------------------------------------------------------

EditorBytesEncoder::EditorBytesEncoder(int encodingIndex, bool strict)
    : m_converter(encodingIndex), m_strict(strict) {
    Setup();
}

EditorBytesEncoder::EditorBytesEncoder(const wxString& encodingName, bool strict)
    : m_converter(encodingName), m_strict(strict) {
    Setup();
}

// Prepares what the fast loop needs: the replacement bytes, whether ASCII maps to itself, and the
// narrow table.
void EditorBytesEncoder::Setup() {
    uint8_t bytes[4];
    int n = m_converter.Encode('?', bytes);
    m_question.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
    const EncodingKind kind = m_converter.GetKind();
    if (IsCodePageKind(kind)) {
        m_asciiSame = true;
        for (char32_t c = 1; c < 0x80 && m_asciiSame; ++c)
            m_asciiSame = m_converter.Encode(c, bytes) == 1 && bytes[0] == c;
    }
    if (kind == EncodingKind::kSingleByte) {
        // kSingleByte tables are complete: every value is one byte or 0.
        const std::atomic<uint16_t>* table = m_converter.EncodeTable();
        // The table holds a single byte in its high half: a unit saved as byte E9 has the value
        // E900, and the shift gives E9.
        for (size_t unit = 1; unit < sizeof m_narrow; ++unit)
            m_narrow[unit] = static_cast<uint8_t>(table[unit].load(std::memory_order_relaxed) >> 8);
    }
}

// Encodes editor bytes and returns how many were consumed. It stops early at a character cut at
// the end of data (unless final) or, when strict, at one without bytes, which sets m_failed.
size_t EditorBytesEncoder::EncodePiece(const uint8_t* data, size_t length, bool final, std::string& out) {
    const EncodingKind kind = m_converter.GetKind();
    const bool little = IsLittleEndianKind(kind);
    const bool wide32 = CodeUnitWidth(kind) == 4;
    const int unitWidth = CodeUnitWidth(kind);
    const bool unicode = unitWidth > 1;  // UTF-16 and UTF-32
    const bool singleByte = kind == EncodingKind::kSingleByte;
    decode_loops::CodePageTarget target{m_converter.EncodeTable(), m_narrow, m_asciiSame, nullptr, 0};
    // The fast loop copies two bytes whatever the question's length, so a one-byte question needs
    // this padded array.
    uint8_t question[2] = {0, 0};
    if (!m_strict && m_question.size() <= 2) {
        std::memcpy(question, m_question.data(), m_question.size());
        target.question = question;
        target.questionLength = m_question.size();
    }
    size_t i = 0;
    while (i < length) {
        const size_t take = std::min(kBlock, length - i);
        const size_t blockEnd = i + take;
        // Code pages write at most 2 bytes per character of at least one
        // byte (a character cut at the block end may run 3 bytes past it);
        // the fast loop wants 16 bytes more.
        uint8_t* p = Grow(out, unicode ? take * 4 + 8 : take * 2 + 16);
        // Four bytes per editor byte cover ASCII in UTF-32; the 8 extra cover padding still owed
        // from an earlier block or piece.
        if (unicode) {
            while (i < blockEnd) {
                char32_t c = data[i];
                if (c < 0x80) {
                    ++i;
                } else {
                    // The limit is the end of the data, not of the block, so i may pass blockEnd
                    // and the next block starts there.
                    size_t used = NextEditorChar(data + i, length - i, final, c);
                    if (used == 0) break;
                    i += used;
                    if (IsRawByteEscape(c)) {
                        *p++ = RawByteOf(c);
                        // Raw bytes written since the last whole unit; as a member it survives
                        // from piece to piece. In UTF-16, one raw byte followed by A is padded
                        // with one 0 before A. A run at the end of the text gets no padding, so an
                        // odd last byte saves back as one byte.
                        m_rawRun = (m_rawRun + 1) % unitWidth;
                        continue;
                    }
                }
                if (m_rawRun > 0) {
                    // A character after raw bytes short of a whole unit
                    // starts on a unit of its own.
                    for (; m_rawRun < unitWidth; ++m_rawRun) *p++ = 0;
                    m_rawRun = 0;
                }
                if (wide32) {
                    if (little) {
                        p[0] = static_cast<uint8_t>(c);
                        p[1] = static_cast<uint8_t>(c >> 8);
                        p[2] = static_cast<uint8_t>(c >> 16);
                        p[3] = 0;
                    } else {
                        p[0] = 0;
                        p[1] = static_cast<uint8_t>(c >> 16);
                        p[2] = static_cast<uint8_t>(c >> 8);
                        p[3] = static_cast<uint8_t>(c);
                    }
                    p += 4;
                } else if (c < kFirstSupplementary) {
                    p[little ? 0 : 1] = static_cast<uint8_t>(c);
                    p[little ? 1 : 0] = static_cast<uint8_t>(c >> 8);
                    p += 2;
                } else {
                    p += m_converter.Encode(c, p);
                }
            }
        } else {
            while (i < blockEnd) {
                // Whole runs of characters through the encode table; the
                // character that stops them goes the general way.
                i += singleByte ? decode_loops::EncodeCodePageRun<true>(target, data + i, blockEnd - i, p)
                                : decode_loops::EncodeCodePageRun<false>(target, data + i, blockEnd - i, p);
                // Without this test NextEditorChar could read past the end of the data.
                if (i >= blockEnd) break;
                char32_t c = 0;
                size_t used = NextEditorChar(data + i, length - i, final, c);
                if (used == 0) break;
                int n = m_converter.Encode(c, p);
                if (n == 0) {
                    if (m_strict) {
                        m_failed = true;
                        // m_base is the offset of data[0] in the whole input, so the caller must
                        // set it before each call.
                        m_badOffset = m_base + i;
                        m_badChar = c;
                        Shrink(out, p);
                        return i;
                    }
                    // If the code page has no question mark, m_question is empty and the character
                    // is left out.
                    std::memcpy(p, m_question.data(), m_question.size());
                    n = static_cast<int>(m_question.size());
                }
                p += n;
                i += used;
            }
        }
        Shrink(out, p);
        if (i < blockEnd) break;  // a character continues in the next piece
    }
    return i;
}

bool EditorBytesEncoder::Append(const void* data, size_t length, std::string& out) {
    // A failure is final: later calls write nothing and the reported position stays that of the
    // first bad character.
    if (m_failed) return false;
    if (length == 0) return true;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const EncodingKind kind = m_converter.GetKind();
    // Offset of this piece in the whole input, from which the bad offset is worked out.
    uint64_t start = m_total;
    m_total += length;
    if (kind == EncodingKind::kUtf8) {
        out.append(static_cast<const char*>(data), length);
        return true;
    }
    if (kind == EncodingKind::kUtf7) {
        m_carry.append(static_cast<const char*>(data), length);
        return true;
    }
    if (!m_carry.empty()) {
        // Finish the character that was cut, with a few bytes of the new piece.
        size_t borrow = std::min<size_t>(length, 16);
        std::string joined = m_carry + std::string(static_cast<const char*>(data), borrow);
        const size_t carried = m_carry.size();
        m_base = m_carryStart;
        size_t used = EncodePiece(reinterpret_cast<const uint8_t*>(joined.data()), joined.size(), false, out);
        if (m_failed) return false;
        if (used < carried) {
            m_carry = joined.substr(used);
            m_carryStart += used;
            // The nested Append counts the remainder again, so it is taken off here. With a piece
            // of 20 and 16 borrowed, 4 come off and are added back.
            m_total -= length - borrow;
            return Append(bytes + borrow, length - borrow, out);
        }
        size_t skip = used - carried;
        m_carry.clear();
        bytes += skip;
        length -= skip;
        // Keeps start at the offset of bytes[0]. With E2 82 carried from offset 98 and AC 41
        // arriving at 100, 4 bytes are used, 2 are skipped and start becomes 102.
        start += skip;
    }
    m_base = start;
    size_t used = EncodePiece(bytes, length, false, out);
    if (m_failed) return false;
    m_carry.assign(reinterpret_cast<const char*>(bytes) + used, length - used);
    m_carryStart = start + used;
    return true;
}

bool EditorBytesEncoder::Finish(std::string& out) {
    if (m_failed) return false;
    if (m_carry.empty()) return true;
    if (m_converter.GetKind() == EncodingKind::kUtf7) {
        wxString text = EditorBytesToText(m_carry.data(), m_carry.size());
        size_t badIndex = 0;
        if (!m_converter.EncodeText(text, out, m_strict, &badIndex)) {
            m_failed = true;
            m_badOffset = 0;
            // The index counts characters of the text, not editor bytes, so it serves only to
            // fetch the character; an index past the end gives 0.
            m_badChar = badIndex < text.length() ? static_cast<char32_t>(text[badIndex].GetValue()) : 0;
            return false;
        }
    } else {
        m_base = m_carryStart;
        // With final set, a sequence that never got its last bytes is taken byte by byte as raw
        // bytes.
        EncodePiece(reinterpret_cast<const uint8_t*>(m_carry.data()), m_carry.size(), true, out);
        if (m_failed) return false;
    }
    m_carry.clear();
    return true;
}
