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
class EncodingConverter;
struct InitEntry;

// Conversion families of the catalogue entries.
enum EncodingKind {
    kEncodingSingleByte = 0,  // single-byte code page, eager tables
    kEncodingDoubleByte = 1,  // SHIFT-JIS, GBK, EUC-KR, BIG5, EUC-JP: rows filled lazily
    kEncodingUtf7 = 2,
    kEncodingUtf8 = 3,
    kEncodingUtf16LE = 4,
    kEncodingUtf16BE = 5,
    kEncodingUtf32LE = 6,
    kEncodingUtf32BE = 7,
};

inline bool IsUnicodeKind(int kind) { return kind >= kEncodingUtf7 && kind <= kEncodingUtf32BE; }

// One catalogue entry. The converter and the tables are created on first use
// (EncodingConverter) and shared by every converter of the entry; they grow
// during the run and are freed with the catalogue.
struct EncodingEntry {
    wxFontEncoding value = wxFONTENCODING_DEFAULT;
    wxString name;         // upper case
    wxString description;  // menu text
    int kind = kEncodingSingleByte;

    // Code page state (kinds 0 and 1), guarded by fillLock while written.
    std::mutex fillLock;
    std::atomic<bool> tablesBuilt{false};
    std::unique_ptr<wxCSConv> codePage;  // null when the system cannot convert
    bool nulIsZero = false;              // byte 0 and U+0000 map to each other
    // Kind 0: 256 code points (raw byte escapes for bytes that form nothing).
    std::unique_ptr<char32_t[]> singleDecode;
    // Kind 1: 65536 UTF-16 units by lead * 256 + trail; 0 = no character.
    std::unique_ptr<uint16_t[]> doubleDecode;
    // 65536 values by UTF-16 unit: bytes high first (second byte 0 = one
    // byte); 0 = not encodable; 0xFFFF (kind 1) = not asked yet.
    std::unique_ptr<std::atomic<uint16_t>[]> encode;
    // Kind 1, per lead byte: 0 not examined, 1 starts pairs, 255 single only.
    std::unique_ptr<std::atomic<uint8_t>[]> leadBytes;
};

// Lookups build the catalogue on first use. Names compare ignoring case.
int GetEncodingCount();
wxString GetEncodingName(int index);
wxString GetEncodingDescription(int index);
int GetEncodingKind(int index);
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
// A converter for the default entry, shared and alive until the catalogue
// is torn down; never delete it.
EncodingConverter* GetDefaultConverter();
// The entry itself (index clamped to the default when out of range).
EncodingEntry& GetEncodingEntry(int index);

// Builds the catalogue now (nothing happens when it is built already); the
// initialiser calls it. The default entry is the one of systemEncoding
// (wxFONTENCODING_SYSTEM: the system's encoding as the locale reports it).
void BuildEncodingCatalog(wxFontEncoding systemEncoding = wxFONTENCODING_SYSTEM);
// Frees the default converter, every entry's converter and tables.
void FreeEncodingCatalog();
// The initialiser of the catalogue: init builds it, exit frees it. The
// application registers it at start-up.
InitEntry* EncodingCatalogInitEntry();
