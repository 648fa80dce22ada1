// The encoding catalogue: built once from the toolkit's font mapper.
#include "encodings/encoding_catalog.h"

#include <wx/fontmap.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <vector>

#include "config/init_entry.h"

namespace {

// Keeps one process-wide list of encodings, filled from wxFontMapperBase on first use, and answers
// lookups by index, name or toolkit value. BuildEncodingCatalog fills it under the lock and then
// stores the built flag with release order; Built() loads the flag with acquire order, so a reader
// that sees true also sees the finished entries. The plain lookups then read without the lock and
// must not run alongside FreeEncodingCatalog, while ShareEncodingEntry takes the lock and returns
// an owning pointer. Unknown names, values and indexes lead to defaultIndex, except in
// FindEncodingExact, which returns -1.
struct Override {
    wxFontEncoding value;
    const char* name;         // null: the toolkit's
    const char* description;  // null: the toolkit's
    EncodingKind kind;
    bool once;
};

// A toolkit value without a row here keeps the mapper's name and description and counts as
// kSingleByte, so a multi-byte encoding needs a row to be converted properly.
const Override kOverrides[] = {
    {wxFONTENCODING_CP437, "CP437", nullptr, EncodingKind::kSingleByte, false},
    {wxFONTENCODING_CP932, "SHIFT-JIS", nullptr, EncodingKind::kDoubleByte, true},
    {wxFONTENCODING_CP936, "GBK", nullptr, EncodingKind::kDoubleByte, true},
    {wxFONTENCODING_CP949, "EUC-KR", nullptr, EncodingKind::kDoubleByte, true},
    {wxFONTENCODING_CP950, "BIG5", nullptr, EncodingKind::kDoubleByte, true},
    {wxFONTENCODING_EUC_JP, "EUC-JP", nullptr, EncodingKind::kDoubleByte, true},
    {wxFONTENCODING_UTF7, nullptr, "UTF-7", EncodingKind::kUtf7, false},
    {wxFONTENCODING_UTF8, nullptr, "UTF-8", EncodingKind::kUtf8, false},
    {wxFONTENCODING_UTF16LE, "utf-16le", "Unicode 16-bit little-endian", EncodingKind::kUtf16LE, true},
    {wxFONTENCODING_UTF16BE, "utf-16be", "Unicode 16-bit big-endian", EncodingKind::kUtf16BE, true},
    {wxFONTENCODING_UTF32LE, "utf-32le", "Unicode 32-bit little-endian", EncodingKind::kUtf32LE, true},
    {wxFONTENCODING_UTF32BE, "utf-32be", "Unicode 32-bit big-endian", EncodingKind::kUtf32BE, true},
};

struct Catalog {
    std::mutex lock;
    std::atomic<bool> built{false};
    std::vector<std::shared_ptr<EncodingEntry>> entries;
    int defaultIndex = 0;
};

Catalog& TheCatalog() {
    static Catalog* catalog = new Catalog;  // outlives every static user
    return *catalog;
}

// Two threads may both find the flag false; BuildEncodingCatalog tests it again under the lock, so
// only one of them fills the list.
Catalog& Built() {
    Catalog& catalog = TheCatalog();
    if (!catalog.built.load(std::memory_order_acquire)) BuildEncodingCatalog();
    return catalog;
}

const Override* FindOverride(wxFontEncoding value) {
    for (const Override& item : kOverrides)
        if (item.value == value) return &item;
    return nullptr;
}

// Entry names are stored in upper case, so raising only the argument makes the comparison ignore
// case: "utf-8" finds "UTF-8".
int IndexOfName(const Catalog& catalog, const wxString& name) {
    wxString upper = name.Upper();
    for (size_t i = 0; i < catalog.entries.size(); ++i)
        if (catalog.entries[i]->name == upper) return static_cast<int>(i);
    return -1;
}

int IndexOfValue(const Catalog& catalog, wxFontEncoding value) {
    for (size_t i = 0; i < catalog.entries.size(); ++i)
        if (catalog.entries[i]->value == value) return static_cast<int>(i);
    return -1;
}

bool InitCatalog() {
    BuildEncodingCatalog();
    return true;
}

void ExitCatalog() { FreeEncodingCatalog(); }

}  // namespace

void BuildEncodingCatalog(wxFontEncoding systemEncoding) {
    Catalog& catalog = TheCatalog();
    std::lock_guard<std::mutex> guard(catalog.lock);
    // Once built, the list and its default stay as they are: another call with a different
    // systemEncoding has no effect until FreeEncodingCatalog has run.
    if (catalog.built.load(std::memory_order_acquire)) return;

    // Silences wxWidgets log messages until this function returns.
    wxLogNull noLog;
    std::vector<wxFontEncoding> taken;
    const wxString translatedDefault = wxGetTranslation("default");
    // Count of Unicode entries so far and also the position for the next one. They gather at the
    // front in mapper order, ahead of the code pages: code page A, UTF-8, code page B, UTF-7
    // becomes UTF-8, UTF-7, A, B.
    size_t unicodeEnd = 0;
    const size_t count = wxFontMapperBase::GetSupportedEncodingsCount();
    for (size_t i = 0; i < count; ++i) {
        wxFontEncoding value = wxFontMapperBase::GetEncoding(i);
        wxString name = wxFontMapperBase::GetEncodingName(value);
        wxString description = wxFontMapperBase::GetEncodingDescription(value);
        EncodingKind kind = EncodingKind::kSingleByte;
        if (const Override* item = FindOverride(value)) {
            // The mapper may report the same value more than once. Rows with once set keep the
            // first report only; other values are listed as often as they come.
            if (item->once) {
                bool seen = false;
                for (wxFontEncoding old : taken) seen = seen || old == value;
                if (seen) continue;
            }
            if (item->name) name = item->name;
            if (item->description) description = item->description;
            kind = item->kind;
        }
        // Drops the mapper's placeholder for the default encoding, recognised by value or by its
        // plain or translated name, since it names no conversion of its own.
        if (name == "default" || name == translatedDefault || value == wxFONTENCODING_DEFAULT) continue;
        taken.push_back(value);

        auto entry = std::make_shared<EncodingEntry>();
        entry->value = value;
        // IndexOfName relies on this upper case form: the override "utf-16le" is stored as
        // "UTF-16LE".
        entry->name = name.Upper();
        entry->description = description;
        entry->kind = kind;
        if (IsUnicodeKind(kind)) {
            catalog.entries.insert(catalog.entries.begin() + static_cast<long>(unicodeEnd), std::move(entry));
            ++unicodeEnd;
        } else {
            catalog.entries.push_back(std::move(entry));
        }
    }

    if (systemEncoding == wxFONTENCODING_SYSTEM) systemEncoding = wxLocale::GetSystemEncoding();
    // Looked up only after the loop, because each Unicode entry inserted at the front shifts the
    // positions of the code pages behind it.
    int index = IndexOfValue(catalog, systemEncoding);
    catalog.defaultIndex = index < 0 ? 0 : index;
    // Must stay the last step: readers that see true go on to use entries and defaultIndex without
    // the lock.
    catalog.built.store(true, std::memory_order_release);
}

// Clearing the flag lets the next lookup build the list again, then with the locale's encoding as
// default, even if an earlier build was given another one.
void FreeEncodingCatalog() {
    Catalog& catalog = TheCatalog();
    std::lock_guard<std::mutex> guard(catalog.lock);
    // Converters hold their entries: an entry in use stays alive with them.
    catalog.entries.clear();
    catalog.defaultIndex = 0;
    catalog.built.store(false, std::memory_order_release);
}

InitEntry* EncodingCatalogInitEntry() {
    static InitEntry entry;
    entry.init = InitCatalog;
    entry.exit = ExitCatalog;
    return &entry;
}

int GetEncodingCount() { return static_cast<int>(Built().entries.size()); }

EncodingEntry& GetEncodingEntry(int index) {
    Catalog& catalog = Built();
    if (index < 0 || index >= static_cast<int>(catalog.entries.size())) index = catalog.defaultIndex;
    return *catalog.entries[static_cast<size_t>(index)];
}

wxString GetEncodingName(int index) { return GetEncodingEntry(index).name; }
wxString GetEncodingDescription(int index) { return GetEncodingEntry(index).description; }
EncodingKind GetEncodingKind(int index) { return GetEncodingEntry(index).kind; }
wxFontEncoding GetEncodingValue(int index) { return GetEncodingEntry(index).value; }
bool IsUnicodeEncoding(int index) { return IsUnicodeKind(GetEncodingKind(index)); }

// The result does not tell a real match from the fallback; callers that must know use
// FindEncodingExact.
int FindEncoding(const wxString& name) {
    Catalog& catalog = Built();
    int index = IndexOfName(catalog, name);
    return index < 0 ? catalog.defaultIndex : index;
}

int FindEncodingExact(const wxString& name) { return IndexOfName(Built(), name); }

int FindEncodingByValue(wxFontEncoding value) {
    Catalog& catalog = Built();
    int index = IndexOfValue(catalog, value);
    return index < 0 ? catalog.defaultIndex : index;
}

wxString GetEncodingNameByValue(wxFontEncoding value) { return GetEncodingName(FindEncodingByValue(value)); }

wxFontEncoding GetEncodingValueByName(const wxString& name) { return GetEncodingValue(FindEncoding(name)); }

int GetDefaultEncodingIndex() { return Built().defaultIndex; }

// Uses TheCatalog rather than Built because the flag has to be tested again under the lock. The
// pointer is copied while the lock is held, so FreeEncodingCatalog cannot clear the list between
// the test and the copy.
std::shared_ptr<EncodingEntry> ShareEncodingEntry(int index) {
    Catalog& catalog = TheCatalog();
    for (;;) {
        if (!catalog.built.load(std::memory_order_acquire)) BuildEncodingCatalog();
        std::lock_guard<std::mutex> guard(catalog.lock);
        // Relaxed order is enough here, since the mutex already orders this load against the build
        // and the freeing.
        if (!catalog.built.load(std::memory_order_relaxed)) continue;  // freed in between
        if (index < 0 || index >= static_cast<int>(catalog.entries.size())) index = catalog.defaultIndex;
        return catalog.entries[static_cast<size_t>(index)];
    }
}
