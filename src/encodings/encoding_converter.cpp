// EncodingConverter: code page tables built from the system's converter on
// first use, and the Unicode coders.
#include "encodings/encoding_converter.h"

#include "encodings/decode_loops.h"

#include <wx/log.h>
#include <wx/strconv.h>

#include <vector>

namespace {

constexpr uint16_t kUnknown = EncodingConverter::kNotAsked;

// Bytes -> exactly one BMP character that is not a surrogate, else 0 (and
// false). U+0000 counts as a character here.
bool OneUnit(wxCSConv* codePage, const char* bytes, size_t length, uint16_t& unit) {
    if (!codePage) return false;
    wchar_t out[4] = {0, 0, 0, 0};
    size_t count = codePage->ToWChar(out, 4, bytes, length);
    if (count != 1) return false;
    char32_t c = static_cast<char32_t>(out[0]);
    if (c > 0xFFFF || IsSurrogateValue(c)) return false;
    unit = static_cast<uint16_t>(c);
    return true;
}


}  // namespace

EncodingConverter::EncodingConverter(int index) { Attach(index); }

EncodingConverter::EncodingConverter(wxFontEncoding value) { Attach(FindEncodingByValue(value)); }

EncodingConverter::EncodingConverter(const wxString& name) { Attach(FindEncoding(name)); }

void EncodingConverter::Attach(int index) {
    if (index < 0 || index >= GetEncodingCount()) index = GetDefaultEncodingIndex();
    m_index = index;
    m_entry = &GetEncodingEntry(index);
    if (m_entry->kind == kEncodingSingleByte || m_entry->kind == kEncodingDoubleByte) BuildTables();
}

void EncodingConverter::BuildTables() {
    EncodingEntry& entry = *m_entry;
    if (entry.tablesBuilt.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(entry.fillLock);
    if (entry.tablesBuilt.load(std::memory_order_relaxed)) return;

    wxLogNull noLog;
    std::unique_ptr<wxCSConv> codePage(new wxCSConv(entry.value));
    if (!codePage->IsOk()) codePage.reset();
    uint16_t unit = 0;
    entry.nulIsZero = OneUnit(codePage.get(), "\0", 1, unit) && unit == 0;

    entry.encode.reset(new std::atomic<uint16_t>[65536]);
    if (entry.kind == kEncodingSingleByte) {
        for (size_t i = 0; i < 65536; ++i) entry.encode[i].store(0, std::memory_order_relaxed);
        entry.singleDecode.reset(new char32_t[256]);
        for (int byte = 0; byte < 256; ++byte) {
            char bytes[1] = {static_cast<char>(byte)};
            // The first byte producing a character is the one it saves as; a
            // later byte giving the same character keeps its own value as a
            // raw byte, so that a load and a save never change it.
            if (OneUnit(codePage.get(), bytes, 1, unit) && (byte == 0 || (unit != 0 && entry.encode[unit].load(std::memory_order_relaxed) == 0))) {
                entry.singleDecode[byte] = unit;
                if (unit != 0) entry.encode[unit].store(static_cast<uint16_t>(byte << 8), std::memory_order_relaxed);
            } else {
                entry.singleDecode[byte] = kRawByteBase + static_cast<char32_t>(byte);
            }
        }
    } else {
        for (size_t i = 0; i < 65536; ++i) entry.encode[i].store(kUnknown, std::memory_order_relaxed);
        entry.doubleDecode.reset(new uint16_t[65536]());
        entry.leadBytes.reset(new std::atomic<uint8_t>[256]);
        for (int lead = 0; lead < 256; ++lead) entry.leadBytes[lead].store(0, std::memory_order_relaxed);
        entry.leadBytes[0].store(255, std::memory_order_relaxed);
    }
    entry.codePage = std::move(codePage);
    entry.tablesBuilt.store(true, std::memory_order_release);
}

void EncodingConverter::FillRow(uint8_t lead) {
    EncodingEntry& entry = *m_entry;
    std::lock_guard<std::mutex> guard(entry.fillLock);
    if (entry.leadBytes[lead].load(std::memory_order_relaxed) != 0) return;

    wxLogNull noLog;
    wxCSConv* codePage = entry.codePage.get();
    uint16_t* row = &entry.doubleDecode[lead * 256u];
    uint16_t unit = 0;
    char bytes[2] = {static_cast<char>(lead), 0};
    // A character is taken only when it saves back as the same bytes, so
    // that codes the system maps onto a character it writes differently
    // keep their bytes (as raw bytes) through a load and a save.
    row[0] = 0;
    if (OneUnit(codePage, bytes, 1, unit) && unit != 0 && AskEncodeValue(unit) == (lead << 8)) row[0] = unit;
    bool startsPairs = false;
    for (int trail = 1; trail < 256; ++trail) {
        bytes[1] = static_cast<char>(trail);
        row[trail] = 0;
        if (OneUnit(codePage, bytes, 2, unit) && unit != 0 && AskEncodeValue(unit) == ((lead << 8) | trail)) {
            row[trail] = unit;
            startsPairs = true;
        }
    }
    entry.leadBytes[lead].store(startsPairs ? 1 : 255, std::memory_order_release);
}

uint16_t EncodingConverter::AskEncodeValue(char32_t c) {
    EncodingEntry& entry = *m_entry;
    uint16_t value = entry.encode[c].load(std::memory_order_relaxed);
    if (value != kUnknown) return value;
    value = 0;
    if (entry.codePage && !IsSurrogateValue(c)) {
        wxLogNull noLog;
        wchar_t wide[2] = {static_cast<wchar_t>(c), 0};
        char bytes[8];
        size_t count = entry.codePage->FromWChar(bytes, sizeof bytes, wide, 1);
        uint16_t back = 0;
        // Only a two-way mapping is taken: a best fit would load back as
        // another character.
        if (count == 1 && bytes[0] != 0 && OneUnit(entry.codePage.get(), bytes, 1, back) && back == c)
            value = static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) << 8);
        else if (count == 2 && bytes[1] != 0 && OneUnit(entry.codePage.get(), bytes, 2, back) && back == c)
            value = static_cast<uint16_t>((static_cast<uint8_t>(bytes[0]) << 8) | static_cast<uint8_t>(bytes[1]));
    }
    entry.encode[c].store(value, std::memory_order_relaxed);
    return value;
}

char32_t EncodingConverter::SingleOfLead(uint8_t lead) {
    if (LeadState(lead) == 0) FillRow(lead);
    uint16_t unit = m_entry->doubleDecode[lead * 256u];
    if (unit != 0) return unit;
    if (lead == 0 && m_entry->nulIsZero) return 0;
    return kRawByteBase + lead;
}

int EncodingConverter::EncodeCodePage(char32_t c, uint8_t* out) {
    EncodingEntry& entry = *m_entry;
    if (c == 0) {
        if (!entry.nulIsZero) return 0;
        out[0] = 0;
        return 1;
    }
    if (c > 0xFFFF) return 0;
    uint16_t value = entry.encode[c].load(std::memory_order_relaxed);
    if (value == kUnknown) {
        std::lock_guard<std::mutex> guard(entry.fillLock);
        value = AskEncodeValue(c);
    }
    if (value == 0) return 0;
    out[0] = static_cast<uint8_t>(value >> 8);
    if ((value & 0xFF) == 0) return 1;
    out[1] = static_cast<uint8_t>(value & 0xFF);
    return 2;
}

int EncodingConverter::Encode(char32_t c, uint8_t* out) {
    if (IsRawByteEscape(c)) {
        out[0] = static_cast<uint8_t>(c - kRawByteBase);
        return 1;
    }
    switch (m_entry->kind) {
    case kEncodingSingleByte:
    case kEncodingDoubleByte:
        return EncodeCodePage(c, out);
    case kEncodingUtf7:
        if (c >= 0x80 || c == '+' || c == '-') return 0;
        out[0] = static_cast<uint8_t>(c);
        return 1;
    case kEncodingUtf8:
        if (c > 0x10FFFF) return 0;
        return PutGeneralUtf8(c, out);
    case kEncodingUtf16LE:
    case kEncodingUtf16BE: {
        if (c > 0x10FFFF) return 0;
        const bool little = m_entry->kind == kEncodingUtf16LE;
        auto put = [&](uint8_t* at, char32_t unit) {
            at[little ? 0 : 1] = static_cast<uint8_t>(unit & 0xFF);
            at[little ? 1 : 0] = static_cast<uint8_t>(unit >> 8);
        };
        if (c <= 0xFFFF) {
            put(out, c);
            return 2;
        }
        put(out, 0xD800 + ((c - 0x10000) >> 10));
        put(out + 2, 0xDC00 + ((c - 0x10000) & 0x3FF));
        return 4;
    }
    case kEncodingUtf32LE:
        out[0] = static_cast<uint8_t>(c);
        out[1] = static_cast<uint8_t>(c >> 8);
        out[2] = static_cast<uint8_t>(c >> 16);
        out[3] = static_cast<uint8_t>(c >> 24);
        return 4;
    case kEncodingUtf32BE:
        out[0] = static_cast<uint8_t>(c >> 24);
        out[1] = static_cast<uint8_t>(c >> 16);
        out[2] = static_cast<uint8_t>(c >> 8);
        out[3] = static_cast<uint8_t>(c);
        return 4;
    }
    return 0;
}

char32_t EncodingConverter::Decode(ByteSource& source) {
    uint8_t next = 0;
    if (m_rawPending > 0) {
        --m_rawPending;
        return kRawByteBase + source.ReadByte();
    }
    switch (m_entry->kind) {
    case kEncodingSingleByte:
        return SingleByte(source.ReadByte());

    case kEncodingDoubleByte: {
        uint8_t lead = source.ReadByte();
        if (!IsSingleOnlyLead(lead) && source.PeekByte(0, next)) {
            uint16_t pair = PairValue(lead, next);
            if (pair != 0) {
                source.Skip(1);
                return pair;
            }
        }
        return SingleOfLead(lead);
    }

    case kEncodingUtf8: {
        uint8_t bytes[4];
        bytes[0] = source.ReadByte();
        if (bytes[0] < 0x80) return bytes[0];
        int trail = decode_loops::Utf8Trail(bytes[0]);
        int have = 0;
        while (have < trail && source.PeekByte(have, bytes[have + 1])) ++have;
        char32_t c = 0;
        int used = 0;
        if (decode_loops::ReadUtf8(bytes, static_cast<size_t>(have) + 1, true, false, c, used) ==
            decode_loops::Utf8Step::Char) {
            source.Skip(used - 1);
            return c;
        }
        return kRawByteBase + bytes[0];
    }

    case kEncodingUtf16LE:
    case kEncodingUtf16BE: {
        const bool little = m_entry->kind == kEncodingUtf16LE;
        uint8_t first = source.ReadByte();
        if (!source.PeekByte(0, next)) return kRawByteBase + first;
        source.Skip(1);
        char32_t unit = little ? (first | (next << 8)) : ((first << 8) | next);
        if (unit < 0xD800 || unit > 0xDBFF) return unit;
        uint8_t a = 0, b = 0;
        if (source.PeekByte(0, a) && source.PeekByte(1, b)) {
            char32_t low = little ? (a | (b << 8)) : ((a << 8) | b);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                source.Skip(2);
                return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        return unit;
    }

    case kEncodingUtf32LE:
    case kEncodingUtf32BE: {
        uint8_t p[4];
        if (!source.PeekByte(3, p[3])) return kRawByteBase + source.ReadByte();
        for (int k = 0; k < 3; ++k) source.PeekByte(k, p[k]);
        char32_t v = m_entry->kind == kEncodingUtf32LE
                         ? (p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<char32_t>(p[3]) << 24))
                         : ((static_cast<char32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
        if (v < 0x110000) {
            source.Skip(4);
            return v;
        }
        m_rawPending = 3;
        return kRawByteBase + source.ReadByte();
    }

    default: {  // UTF-7 has no per-character decoder
        uint8_t byte = source.ReadByte();
        return byte < 0x80 ? char32_t(byte) : kRawByteBase + byte;
    }
    }
}

namespace {

// UTF-7 goes through the toolkit's coder. It keeps state between calls and
// works in 16-bit units, so each conversion gets a fresh coder and surrogate
// pairs are joined and split here.
bool DecodeUtf7Run(const char* bytes, size_t length, wxString& text) {
    size_t count = wxMBConvUTF7().ToWChar(nullptr, 0, bytes, length);
    if (count == wxCONV_FAILED) return false;
    std::vector<wchar_t> wide(count + 1);
    count = wxMBConvUTF7().ToWChar(wide.data(), wide.size(), bytes, length);
    if (count == wxCONV_FAILED) return false;
    std::wstring joined;
    joined.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t c = static_cast<char32_t>(wide[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
            ++i;
        }
        joined.push_back(static_cast<wchar_t>(c));
    }
    text.append(joined.data(), joined.size());
    return true;
}

void DecodeUtf7(const uint8_t* data, size_t length, wxString& text) {
    wxLogNull noLog;
    size_t runStart = 0;
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && data[i] < 0x80) continue;
        // Seven-bit runs go through the toolkit; a run it rejects, and every
        // byte with the high bit set, keep their bytes.
        const char* run = reinterpret_cast<const char*>(data + runStart);
        if (i > runStart && !DecodeUtf7Run(run, i - runStart, text))
            for (size_t k = runStart; k < i; ++k) text.append(1, static_cast<wchar_t>(data[k]));
        if (i < length) text.append(1, static_cast<wchar_t>(kRawByteBase + data[i]));
        runStart = i + 1;
    }
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// True when UTF-7 bytes end inside a base64 run.
bool EndsInBase64(const char* bytes, size_t length) {
    bool inBase64 = false;
    for (size_t i = 0; i < length; ++i) {
        if (!inBase64) {
            if (bytes[i] == '+') {
                if (i + 1 < length && bytes[i + 1] == '-')
                    ++i;
                else
                    inBase64 = true;
            }
        } else if (!IsBase64Char(bytes[i])) {
            inBase64 = false;
        }
    }
    return inBase64;
}

// Whole UTF-7 text out through the toolkit; raw byte escapes pass as their
// bytes between the converted runs. False when the toolkit refuses.
bool EncodeUtf7(const wxString& text, size_t start, size_t count, std::string& out, size_t* badIndex) {
    wxLogNull noLog;
    const wchar_t* wide = text.wc_str();
    size_t runStart = start;
    const size_t end = start + count;
    std::wstring units;
    for (size_t i = start; i <= end; ++i) {
        bool raw = i < end && IsRawByteEscape(static_cast<char32_t>(wide[i]));
        if (i < end && !raw) {
            char32_t c = static_cast<char32_t>(wide[i]);
            if (c > 0x10FFFF) {
                if (badIndex) *badIndex = i;
                return false;
            }
            if (c >= 0x10000) {
                units.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
                units.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                units.push_back(static_cast<wchar_t>(c));
            }
            continue;
        }
        if (!units.empty()) {
            // The toolkit leaves the last bits of a base64 run unwritten at
            // the end of its input: a direct character after the run makes
            // it flush, and is taken off again.
            units.push_back(L'A');
            size_t needed = wxMBConvUTF7().FromWChar(nullptr, 0, units.data(), units.size());
            std::vector<char> bytes(needed == wxCONV_FAILED ? 0 : needed + 4);
            size_t written = needed == wxCONV_FAILED
                                 ? wxCONV_FAILED
                                 : wxMBConvUTF7().FromWChar(bytes.data(), bytes.size(), units.data(), units.size());
            if (written == wxCONV_FAILED) {
                if (badIndex) *badIndex = runStart;
                return false;
            }
            while (written > 0 && bytes[written - 1] == 0) --written;  // a terminating NUL
            if (written > 0 && bytes[written - 1] == 'A') --written;
            out.append(bytes.data(), written);
            // Close a base64 run so that a raw byte after it stands alone.
            if (raw && EndsInBase64(bytes.data(), written)) out.push_back('-');
            units.clear();
        }
        if (raw) out.push_back(static_cast<char>(static_cast<char32_t>(wide[i]) - kRawByteBase));
        runStart = i + 1;
    }
    return true;
}

}  // namespace

void EncodingConverter::DecodeBytes(const void* data, size_t length, wxString& text) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (m_entry->kind == kEncodingUtf7) {
        DecodeUtf7(bytes, length, text);
        return;
    }
    constexpr size_t kBlock = 1 << 16;
    std::vector<wchar_t> wide(kBlock + 16);
    size_t done = 0;
    while (done < length) {
        size_t take = std::min(kBlock, length - done);
        bool final = done + take == length;
        // A character cut at the block border stays for the next block.
        size_t used = 0;
        size_t count = 0;
        if (m_entry->kind == kEncodingUtf8) {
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

bool EncodingConverter::EncodeText(const wxString& text, size_t start, size_t count, std::string& out, bool strict,
                                   size_t* badIndex) {
    if (start > text.length()) start = text.length();
    if (count > text.length() - start) count = text.length() - start;
    if (m_entry->kind == kEncodingUtf7) return EncodeUtf7(text, start, count, out, badIndex);
    uint8_t question[4];
    const int questionLength = Encode('?', question);
    uint8_t bytes[4];
    out.reserve(out.size() + count);
    const wchar_t* wide = text.wc_str() + start;
    for (size_t i = 0; i < count; ++i) {
        char32_t c = static_cast<char32_t>(wide[i]);
        int n = Encode(c, bytes);
        if (n == 0) {
            if (strict) {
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
    int kind = m_entry->kind;
    if (kind < kEncodingUtf8 || kind > kEncodingUtf32BE) return std::string();
    uint8_t bytes[4];
    int n = const_cast<EncodingConverter*>(this)->Encode(0xFEFF, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
}
