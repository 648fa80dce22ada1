// EncodingConverter: attaching to a catalogue entry, the per-character
// dispatch and the buffer conversions. The code page tables, the Unicode
// coders and UTF-7 have files of their own.
#include "encodings/encoding_converter.h"

#include <algorithm>
#include <vector>

#include "encodings/decode_loops.h"
#include "encodings/utf7_workaround.h"

// Binds a converter to one shared catalogue entry and sends each conversion to the coder for that
// entry's kind: tables for code pages, the Unicode coders for UTF-8, UTF-16 and UTF-32, and
// whole-buffer functions for UTF-7. The constructors all end in Attach, which sets the entry that
// the conversions read. State carries over between calls in two counters, m_rawPending for Decode
// and m_rawRun for EncodeText, so each has to be reset when its input changes.
EncodingConverter::EncodingConverter(int index) { Attach(index); }

EncodingConverter::EncodingConverter(wxFontEncoding value) { Attach(FindEncodingByValue(value)); }

EncodingConverter::EncodingConverter(const wxString& name) { Attach(FindEncoding(name)); }

void EncodingConverter::Attach(int index) {
    // ShareEncodingEntry would clamp the index too, but does not report the result; clamping here
    // keeps GetIndex in step with the entry held.
    if (index < 0 || index >= GetEncodingCount()) index = GetDefaultEncodingIndex();
    m_index = index;
    m_entry = ShareEncodingEntry(index);
    if (IsCodePageKind(m_entry->kind)) BuildTables();
}

int EncodingConverter::Encode(char32_t c, uint8_t* out) {
    // Tested before the kind, so an escape gives its one byte in every encoding, even in UTF-7,
    // where values from 0x80 up are refused below.
    if (IsRawByteEscape(c)) {
        out[0] = RawByteOf(c);
        return 1;
    }
    switch (m_entry->kind) {
        case EncodingKind::kSingleByte:
        case EncodingKind::kDoubleByte:
            return EncodeCodePage(c, out);
        case EncodingKind::kUtf7:
            if (c >= 0x80 || c == '+' || c == '-') return 0;
            out[0] = static_cast<uint8_t>(c);
            return 1;
        default:
            return EncodeUnicode(c, out);
    }
}

char32_t EncodingConverter::Decode(ByteSource& source) {
    // Bytes left from a UTF-32 unit that formed no character come first; otherwise they would be
    // read as the start of a new unit.
    if (m_rawPending > 0) {
        --m_rawPending;
        return RawByteEscape(source.ReadByte());
    }
    switch (m_entry->kind) {
        case EncodingKind::kSingleByte:
        case EncodingKind::kDoubleByte:
            return DecodeCodePage(source);
        case EncodingKind::kUtf7: {  // no per-character decoder
            uint8_t byte = source.ReadByte();
            return byte < 0x80 ? char32_t(byte) : RawByteEscape(byte);
        }
        default:
            return DecodeUnicode(source);
    }
}

void EncodingConverter::DecodeBytes(const void* data, size_t length, wxString& text) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (m_entry->kind == EncodingKind::kUtf7) {
        DecodeUtf7(bytes, length, text);
        return;
    }
    constexpr size_t kBlock = 1 << 16;
    // At most one character per byte: short texts (a line) need no block.
    std::vector<wchar_t> wide(std::min(kBlock, length) + 16);
    size_t done = 0;
    while (done < length) {
        size_t take = std::min(kBlock, length - done);
        // Only the last block is final. With 70000 bytes, the first block takes 65536; if it ends
        // two bytes into a three-byte character, used is 65534 and the next block starts there
        // with the remaining 4466.
        bool final = done + take == length;
        // A character cut at the block border stays for the next block.
        size_t used = 0;
        size_t count = 0;
        if (m_entry->kind == EncodingKind::kUtf8) {
            count = decode_loops::DecodeUtf8Wide(bytes + done, take, wide.data(), final, &used);
        } else {
            decode_loops::WideOut out{wide.data()};
            used = decode_loops::DecodeRange(*this, bytes + done, take, final, out);
            count = static_cast<size_t>(out.p - wide.data());
        }
        text.append(wide.data(), count);
        done += used;
    }
}

bool EncodingConverter::EncodeText(const wxString& text, size_t start, size_t count, std::string& out,
                                   bool strict, size_t* badIndex) {
    // Clamping start first keeps the subtraction below from wrapping, and comparing with the
    // remainder avoids overflow in start + count: length 10, start 8 and a huge count give 2.
    if (start > text.length()) start = text.length();
    if (count > text.length() - start) count = text.length() - start;
    if (m_entry->kind == EncodingKind::kUtf7) return EncodeUtf7(text, start, count, out, badIndex);
    uint8_t question[4];
    // The substitute is encoded once in the target's own form, so in UTF-16LE it is the two bytes
    // 3F 00.
    const int questionLength = Encode('?', question);
    uint8_t bytes[4];
    out.reserve(out.size() + count);
    const int unitWidth = CodeUnitWidth(m_entry->kind);
    const wchar_t* wide = text.wc_str() + start;
    for (size_t i = 0; i < count; ++i) {
        char32_t c = static_cast<char32_t>(wide[i]);
        // Raw bytes may leave a unit unfinished. In UTF-32, one raw byte followed by "A" sets the
        // run to 1, so three zero bytes go out before the four of "A"; four raw bytes bring the
        // run back to 0 and need none.
        if (unitWidth > 1) {
            if (IsRawByteEscape(c)) {
                m_rawRun = (m_rawRun + 1) % unitWidth;
            } else if (m_rawRun > 0) {
                out.append(static_cast<size_t>(unitWidth - m_rawRun), '\0');
                m_rawRun = 0;
            }
        }
        int n = Encode(c, bytes);
        if (n == 0) {
            if (strict) {
                // Counted from the beginning of text, not from start.
                if (badIndex) *badIndex = start + i;
                return false;
            }
            out.append(reinterpret_cast<const char*>(question), static_cast<size_t>(questionLength));
            continue;
        }
        out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
    }
    return true;
}

std::string EncodingConverter::ByteOrderMark() const {
    if (!HasByteOrderMark(m_entry->kind)) return std::string();
    uint8_t bytes[4];
    int n = EncodeUnicode(kByteOrderMarkChar, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
}
