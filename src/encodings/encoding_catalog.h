// The catalogue of text encodings: one ordered list built from the toolkit's
// font mapper, named, described and grouped into conversion kinds. Menus,
// detection, loading and saving all identify encodings through it.
#pragma once

#include <wx/font.h>
#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class wxCSConv;
struct InitEntry;

// Conversion families of the catalogue entries.
enum class EncodingKind {
    kSingleByte = 0,  // single-byte code page, eager tables
    kDoubleByte = 1,  // SHIFT-JIS, GBK, EUC-KR, BIG5, EUC-JP: rows filled lazily
    kUtf7 = 2,
    kUtf8 = 3,
    kUtf16LE = 4,
    kUtf16BE = 5,
    kUtf32LE = 6,
    kUtf32BE = 7,
};

// UTF-7, UTF-8, UTF-16 and UTF-32 in either byte order.
inline bool IsUnicodeKind(EncodingKind kind) {
    return kind >= EncodingKind::kUtf7 && kind <= EncodingKind::kUtf32BE;
}
// The code pages: kSingleByte and kDoubleByte, converted through tables.
inline bool IsCodePageKind(EncodingKind kind) {
    return kind == EncodingKind::kSingleByte || kind == EncodingKind::kDoubleByte;
}
// The kinds that have a byte-order mark: kUtf8 to kUtf32BE (not kUtf7).
inline bool HasByteOrderMark(EncodingKind kind) {
    return kind >= EncodingKind::kUtf8 && kind <= EncodingKind::kUtf32BE;
}
// Bytes of one code unit: 2 for kUtf16LE/kUtf16BE, 4 for kUtf32LE/kUtf32BE,
// 1 for the rest.
inline int CodeUnitWidth(EncodingKind kind) {
    if (kind == EncodingKind::kUtf16LE || kind == EncodingKind::kUtf16BE) return 2;
    if (kind == EncodingKind::kUtf32LE || kind == EncodingKind::kUtf32BE) return 4;
    return 1;
}
inline bool IsLittleEndianKind(EncodingKind kind) {
    return kind == EncodingKind::kUtf16LE || kind == EncodingKind::kUtf32LE;
}

// One catalogue entry. Its tables are created on first use
// (EncodingConverter) and shared by every converter of the entry; they grow
// during the run. The catalogue and each converter of the entry hold it
// through a shared pointer, so an entry lives until the catalogue is freed
// and its last converter is gone, whichever comes later.
struct EncodingEntry {
    // leadBytes states.
    static constexpr uint8_t kLeadNotExamined = 0;
    static constexpr uint8_t kLeadStartsPairs = 1;
    static constexpr uint8_t kLeadSingleOnly = 255;

    wxFontEncoding value = wxFONTENCODING_DEFAULT;
    wxString name;         // upper case
    wxString description;  // menu text
    EncodingKind kind = EncodingKind::kSingleByte;

    // Code page state (IsCodePageKind), guarded by fillLock while written.
    std::mutex fillLock;
    std::atomic<bool> tablesBuilt{false};
    std::unique_ptr<wxCSConv> codePage;  // null when the system cannot convert
    bool nulIsZero = false;              // byte 0 and U+0000 map to each other
    // kSingleByte: 256 code points (raw byte escapes for bytes that form nothing).
    std::unique_ptr<char32_t[]> singleDecode;
    // kDoubleByte: 65536 UTF-16 units by lead * 256 + trail; 0 = no character.
    std::unique_ptr<uint16_t[]> doubleDecode;
    // 65536 values by UTF-16 unit: bytes high first (second byte 0 = one
    // byte); 0 = not encodable; EncodingConverter::kNotAsked (kDoubleByte) =
    // not asked yet.
    std::unique_ptr<std::atomic<uint16_t>[]> encode;
    // kDoubleByte, per lead byte: kLeadNotExamined, kLeadStartsPairs or
    // kLeadSingleOnly.
    std::unique_ptr<std::atomic<uint8_t>[]> leadBytes;
};

// Lookups build the catalogue on first use. Names compare ignoring case.
int GetEncodingCount();
wxString GetEncodingName(int index);
wxString GetEncodingDescription(int index);
EncodingKind GetEncodingKind(int index);
wxFontEncoding GetEncodingValue(int index);
bool IsUnicodeEncoding(int index);
// Index of the entry with that name, else the default index.
int FindEncoding(const wxString& name);
// Index of the entry with that name, else -1.
int FindEncodingExact(const wxString& name);
// Index of the first entry with that toolkit value, else the default index.
int FindEncodingByValue(wxFontEncoding value);
wxString GetEncodingNameByValue(wxFontEncoding value);
wxFontEncoding GetEncodingValueByName(const wxString& name);
// The entry of the system's encoding (0 when it is not listed).
int GetDefaultEncodingIndex();
// The entry itself (index clamped to the default when out of range); valid
// until the catalogue is freed.
EncodingEntry& GetEncodingEntry(int index);
// A share of the entry (index clamped as above) that keeps it alive after
// the catalogue is freed: what a converter holds. Thread-safe.
std::shared_ptr<EncodingEntry> ShareEncodingEntry(int index);

// Builds the catalogue now (nothing happens when it is built already); the
// initialiser calls it. The default entry is the one of systemEncoding
// (wxFONTENCODING_SYSTEM: the system's encoding as the locale reports it).
void BuildEncodingCatalog(wxFontEncoding systemEncoding = wxFONTENCODING_SYSTEM);
// Lets go of every entry; the entries that converters still hold (a document
// still held by a worker thread) stay alive with their tables until the last
// of those converters is gone.
void FreeEncodingCatalog();
// The initialiser of the catalogue: init builds it, exit frees it.
InitEntry* EncodingCatalogInitEntry();
