// EncodingConverter, code pages: the decode and encode tables of single- and
// double-byte code pages, built from the system's converter on first use
// and shared by every converter of the catalogue entry.
#include <wx/log.h>
#include <wx/strconv.h>

#include "encodings/encoding_converter.h"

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
    if (c >= kFirstSupplementary || IsSurrogate(c)) return false;
    unit = static_cast<uint16_t>(c);
    return true;
}

}  // namespace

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
    if (entry.kind == EncodingKind::kSingleByte) {
        for (size_t i = 0; i < 65536; ++i) entry.encode[i].store(0, std::memory_order_relaxed);
        entry.singleDecode.reset(new char32_t[256]);
        for (int byte = 0; byte < 256; ++byte) {
            char bytes[1] = {static_cast<char>(byte)};
            // The first byte producing a character is the one it saves as; a
            // later byte giving the same character keeps its own value as a
            // raw byte, so that a load and a save never change it.
            if (OneUnit(codePage.get(), bytes, 1, unit) &&
                (byte == 0 || (unit != 0 && entry.encode[unit].load(std::memory_order_relaxed) == 0))) {
                entry.singleDecode[byte] = unit;
                if (unit != 0)
                    entry.encode[unit].store(static_cast<uint16_t>(byte << 8), std::memory_order_relaxed);
            } else {
                entry.singleDecode[byte] = RawByteEscape(static_cast<uint8_t>(byte));
            }
        }
    } else {
        for (size_t i = 0; i < 65536; ++i) entry.encode[i].store(kUnknown, std::memory_order_relaxed);
        entry.doubleDecode.reset(new uint16_t[65536]());
        entry.leadBytes.reset(new std::atomic<uint8_t>[256]);
        for (int lead = 0; lead < 256; ++lead)
            entry.leadBytes[lead].store(EncodingEntry::kLeadNotExamined, std::memory_order_relaxed);
        entry.leadBytes[0].store(EncodingEntry::kLeadSingleOnly, std::memory_order_relaxed);
    }
    entry.codePage = std::move(codePage);
    entry.tablesBuilt.store(true, std::memory_order_release);
}

void EncodingConverter::FillRow(uint8_t lead) {
    EncodingEntry& entry = *m_entry;
    std::lock_guard<std::mutex> guard(entry.fillLock);
    if (entry.leadBytes[lead].load(std::memory_order_relaxed) != EncodingEntry::kLeadNotExamined) return;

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
    entry.leadBytes[lead].store(
        startsPairs ? EncodingEntry::kLeadStartsPairs : EncodingEntry::kLeadSingleOnly,
        std::memory_order_release);
}

uint16_t EncodingConverter::AskEncodeValue(char32_t c) {
    EncodingEntry& entry = *m_entry;
    uint16_t value = entry.encode[c].load(std::memory_order_relaxed);
    if (value != kUnknown) return value;
    value = 0;
    if (entry.codePage && !IsSurrogate(c)) {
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
            value =
                static_cast<uint16_t>((static_cast<uint8_t>(bytes[0]) << 8) | static_cast<uint8_t>(bytes[1]));
    }
    entry.encode[c].store(value, std::memory_order_relaxed);
    return value;
}

char32_t EncodingConverter::SingleOfLead(uint8_t lead) {
    if (LeadState(lead) == EncodingEntry::kLeadNotExamined) FillRow(lead);
    uint16_t unit = m_entry->doubleDecode[lead * 256u];
    if (unit != 0) return unit;
    if (lead == 0 && m_entry->nulIsZero) return 0;
    return RawByteEscape(lead);
}

int EncodingConverter::EncodeCodePage(char32_t c, uint8_t* out) {
    EncodingEntry& entry = *m_entry;
    if (c == 0) {
        if (!entry.nulIsZero) return 0;
        out[0] = 0;
        return 1;
    }
    if (c >= kFirstSupplementary) return 0;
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

char32_t EncodingConverter::DecodeCodePage(ByteSource& source) {
    if (m_entry->kind == EncodingKind::kSingleByte) return SingleByte(source.ReadByte());
    uint8_t lead = source.ReadByte();
    uint8_t next = 0;
    if (!IsSingleOnlyLead(lead) && source.PeekByte(0, next)) {
        uint16_t pair = PairValue(lead, next);
        if (pair != 0) {
            source.Skip(1);
            return pair;
        }
    }
    return SingleOfLead(lead);
}
