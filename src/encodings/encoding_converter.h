// EncodingConverter: turns the bytes of one catalogue encoding into code
// points and code points back into bytes, one character at a time or over
// whole buffers.
//
// Nothing a file holds may be lost between opening and saving it, so the
// decoders never replace bytes and the encoders write back what they decoded:
//
//  * Text in a wxString is UTF-32 (one code point per character).
//  * A lone surrogate (IsSurrogate, text_primitives.h) met in UTF-16, UTF-32
//    or UTF-8 input (ED A0..BF xx) stays its own code point. Encoders write it as its 16-bit
//    unit in UTF-16, its 32-bit value in UTF-32 and its 3-byte form
//    (ED A0..BF 80..BF) in UTF-8; code pages cannot hold it.
//  * A byte b that forms no character of the source encoding (a stray or
//    truncated UTF-8 sequence, the odd last byte of UTF-16, the trailing 1 to
//    3 bytes of UTF-32 or a unit above 0x10FFFF, a byte a code page leaves
//    undefined or an encoding the system cannot convert) becomes the "raw
//    byte escape" code point kRawByteBase + b. Every encoder writes a raw
//    byte escape back as the byte b itself, whatever the target encoding.
//    In UTF-16 and UTF-32, raw bytes that end short of a whole code unit
//    (the odd last byte of a file, with text typed after it) are followed
//    by zero bytes up to the unit's width before the next character, so
//    that the character starts on a unit of its own and reads back as
//    itself; at the end of the text they stay as they are.
//  * In every code page whose byte 0 is NUL, byte 0 and U+0000 map to each
//    other, so files with NUL bytes save back.
//
// The editor keeps its text as UTF-8 bytes; editor_bytes.h converts between
// file bytes and that form with the same rules.
//
// Valid sequences are the usual ones: UTF-8 accepts the shortest forms with
// lead bytes C2..F4 (lone surrogates included), UTF-16 combines a high and a
// following low surrogate, UTF-32 accepts values up to 0x10FFFF, code pages
// accept what the system's converter maps to exactly one character.
#pragma once

#include <wx/font.h>
#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "config/text_primitives.h"
#include "encodings/encoding_catalog.h"

// Where a decoder reads its bytes: the editable document's cursor offers it.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next byte, advancing; 0 at the end.
    virtual uint8_t ReadByte() = 0;
    // The byte k places ahead of the cursor (k = 0 is the next one), without
    // moving; false when there is none.
    virtual bool PeekByte(int k, uint8_t& byte) = 0;
    // Moves past n bytes that were peeked.
    virtual void Skip(int n) = 0;
};

// A ByteSource over bytes in memory.
class MemoryByteSource : public ByteSource {
public:
    MemoryByteSource(const void* data, size_t length)
        : m_data(static_cast<const uint8_t*>(data)), m_length(length) {}
    uint8_t ReadByte() override { return m_position < m_length ? m_data[m_position++] : 0; }
    bool PeekByte(int k, uint8_t& byte) override {
        if (m_position + static_cast<size_t>(k) >= m_length) return false;
        byte = m_data[m_position + static_cast<size_t>(k)];
        return true;
    }
    void Skip(int n) override { m_position += static_cast<size_t>(n); }
    bool AtEnd() const { return m_position >= m_length; }
    size_t Position() const { return m_position; }

private:
    const uint8_t* m_data;
    size_t m_length;
    size_t m_position = 0;
};

// A converter holds a share of its catalogue entry (the entry and its tables
// stay alive as long as the converter, even past FreeEncodingCatalog); its
// own decoding state makes it one thread's and one reader's at a time: every
// document and coder creates its own.
class EncodingConverter {
public:
    // Unknown indexes, values and names give the catalogue's default entry.
    explicit EncodingConverter(int index);
    explicit EncodingConverter(wxFontEncoding value);
    explicit EncodingConverter(const wxString& name);

    int GetIndex() const { return m_index; }
    EncodingKind GetKind() const { return m_entry->kind; }
    wxString GetName() const { return m_entry->name; }
    wxFontEncoding GetValue() const { return m_entry->value; }
    EncodingEntry& GetEntry() const { return *m_entry; }

    // Writes the bytes of one code point to out (room for 4) and returns
    // their count, 0 when the encoding cannot hold it. UTF-7 has no
    // per-character coder: only ASCII other than '+' is written here.
    int Encode(char32_t c, uint8_t* out);
    // Consumes one character's bytes and returns its code point. Never fails
    // (see the header comment); at the end of the source it returns 0.
    char32_t Decode(ByteSource& source);
    // Forgets decoding state (a UTF-32 unit being handed out byte by byte);
    // call it when the source is moved.
    void ResetState() { m_rawPending = 0; }

    // Decodes a whole byte buffer, appending to text (UTF-7 included).
    void DecodeBytes(const void* data, size_t length, wxString& text);
    // Encodes count characters of text from start, appending to out. A
    // character the encoding cannot hold: strict returns false at once (its
    // index in badIndex, out holding what came before), otherwise "?" is
    // written in its place. UTF-7 goes through the toolkit's converter.
    bool EncodeText(const wxString& text, size_t start, size_t count, std::string& out, bool strict,
                    size_t* badIndex = nullptr);
    bool EncodeText(const wxString& text, std::string& out, bool strict, size_t* badIndex = nullptr) {
        return EncodeText(text, 0, text.length(), out, strict, badIndex);
    }
    // EncodeText keeps the count of raw bytes it wrote since the last whole
    // code unit across calls; call this before encoding another text.
    void ResetEncodeState() { m_rawRun = 0; }
    // The byte-order mark (kByteOrderMarkChar encoded) of the kinds that
    // have one (HasByteOrderMark: UTF-8, UTF-16, UTF-32); empty for the others.
    std::string ByteOrderMark() const;

    // Table access for the buffer coders (code pages: kSingleByte and
    // kDoubleByte).
    char32_t SingleByte(uint8_t byte) const { return m_entry->singleDecode[byte]; }
    // kSingleByte: the 256 code points SingleByte reads, for loops that
    // keep the table at hand.
    const char32_t* SingleByteTable() const { return m_entry->singleDecode.get(); }
    // kDoubleByte: the character of the pair lead trail, 0 when there is none.
    uint16_t PairValue(uint8_t lead, uint8_t trail) {
        if (trail == 0) return 0;  // the slot of the lead byte alone
        if (LeadState(lead) == EncodingEntry::kLeadNotExamined) FillRow(lead);
        return m_entry->doubleDecode[lead * 256u + trail];
    }
    // kDoubleByte: true when the lead byte is known to start no pair.
    bool IsSingleOnlyLead(uint8_t lead) { return LeadState(lead) == EncodingEntry::kLeadSingleOnly; }
    // kDoubleByte: the code point of a byte taken alone.
    char32_t SingleOfLead(uint8_t lead);
    // Code pages: the shared encode table, 65536 values by UTF-16 unit: the
    // bytes high first (second byte 0 = one byte), 0 = not encodable (U+0000
    // aside: see Encode), kNotAsked = ask Encode, which fills it in
    // (kDoubleByte; kSingleByte tables are complete). Read with relaxed loads.
    static constexpr uint16_t kNotAsked = 0xFFFF;
    const std::atomic<uint16_t>* EncodeTable() const { return m_entry->encode.get(); }

private:
    void Attach(int index);

    // Code pages (code_page_tables.cpp).
    void BuildTables();
    void FillRow(uint8_t lead);
    uint8_t LeadState(uint8_t lead) const { return m_entry->leadBytes[lead].load(std::memory_order_acquire); }
    int EncodeCodePage(char32_t c, uint8_t* out);
    char32_t DecodeCodePage(ByteSource& source);
    // The encode table value of c, asking the system once; fillLock held.
    uint16_t AskEncodeValue(char32_t c);

    // UTF-8, UTF-16 and UTF-32 (unicode_coders.cpp).
    int EncodeUnicode(char32_t c, uint8_t* out) const;
    char32_t DecodeUnicode(ByteSource& source);

    std::shared_ptr<EncodingEntry> m_entry;
    int m_index = 0;
    // UTF-32 units that are no character are handed out byte by byte.
    int m_rawPending = 0;
    // UTF-16 and UTF-32: raw bytes EncodeText wrote since the last whole
    // code unit (less than the unit's width).
    int m_rawRun = 0;
};
