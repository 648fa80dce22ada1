// Unicode character rules from tables generated out of the Unicode
// Character Database (scripts/gen_unicode_tables.py).
#include "config/unicode_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace unicode {

namespace {

// Answers case and word questions about a code point from a two-stage table: the first stage picks
// a block, the second a record of signed offsets and flag bits. Folding and simple case mapping
// add an offset to the code point, while mappings of up to three characters come from a side list
// that MapCase tries first. The wxString functions apply these rules character by character and
// share no changing state.
struct UnicodeRecord {
    int32_t foldDelta;
    int32_t upperDelta;
    int32_t lowerDelta;
    uint8_t flags;
};

// Unused places in lower and upper are zero, and MapCase stops copying at the first zero.
struct SpecialCase {
    char32_t c;
    char32_t lower[3];
    char32_t upper[3];
};

constexpr uint8_t kWord = 1;
constexpr uint8_t kCased = 2;
constexpr uint8_t kCaseIgnorable = 4;
constexpr uint8_t kSpecial = 8;

#include "config/unicode_tables.inc"

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFinalSigma = 0x03C2;

const UnicodeRecord& RecordOf(char32_t c) {
    // Larger values, such as raw byte escapes, share record 0, which must hold zero offsets and no
    // flags for them to map to themselves.
    if (c > kLastCodePoint) return kUnicodeRecords[0];
    const auto block = kUnicodeStage1[c >> kUnicodeBlockShift];
    return kUnicodeRecords[kUnicodeStage2[(static_cast<size_t>(block) << kUnicodeBlockShift) |
                                          (c & kUnicodeBlockMask)]];
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool Has(char32_t c, uint8_t flag) { return (RecordOf(c).flags & flag) != 0; }

wxString MapText(const wxString& text, bool upper) {
    wxString out;
    // Only a starting size: the result can grow, as when "ß" becomes "SS".
    out.reserve(text.length());
    MapCaseOfText(
        text.length(), upper,
        [&](size_t i, size_t& size) {
            size = 1;
            return static_cast<char32_t>(text[i].GetValue());
        },
        [&](size_t, size_t, char32_t, const char32_t* mapped, size_t count) {
            for (size_t k = 0; k < count; ++k) out += wxUniChar(static_cast<wxUint32>(mapped[k]));
        });
    return out;
}

}  // namespace

char32_t FoldCase(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    // The offset can be negative, hence the signed sum: U+212A folds to "k" (U+006B) by -8383.
    return static_cast<char32_t>(static_cast<int32_t>(c) + RecordOf(c).foldDelta);
}

bool IsWordCharacter(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return !IsSurrogate(c) && Has(c, kWord);
}

bool FoldsOnlyFromAscii(char32_t folded) {
    // The two characters outside ASCII whose folding lands in it.
    return folded < 0x80 && folded != 'k' && folded != 's';
}

bool IsCased(char32_t c) { return Has(c, kCased); }

bool IsCaseIgnorable(char32_t c) { return Has(c, kCaseIgnorable); }

size_t MapCase(char32_t c, bool upper, bool finalSigma, char32_t out[3]) {
    const UnicodeRecord& record = RecordOf(c);
    if (record.flags & kSpecial) {
        const SpecialCase* end = kSpecialCases + sizeof(kSpecialCases) / sizeof(kSpecialCases[0]);
        // The binary search relies on kSpecialCases being sorted by c, without duplicates.
        const SpecialCase* found =
            std::lower_bound(kSpecialCases, end, c, [](const SpecialCase& s, char32_t x) { return s.c < x; });
        if (found != end && found->c == c) {
            const char32_t* mapped = upper ? found->upper : found->lower;
            size_t count = 0;
            while (count < 3 && mapped[count] != 0) {
                out[count] = mapped[count];
                ++count;
            }
            return count;
        }
    }
    // Reached when the special list gave no mapping; a capital sigma elsewhere in a word takes the
    // plain offset below.
    if (!upper && c == kCapitalSigma && finalSigma) {
        out[0] = kFinalSigma;
        return 1;
    }
    out[0] = static_cast<char32_t>(static_cast<int32_t>(c) + (upper ? record.upperDelta : record.lowerDelta));
    return 1;
}

void FoldCaseInPlace(wxString& text) {
    for (wxString::iterator it = text.begin(); it != text.end(); ++it) {
        const auto c = static_cast<char32_t>((*it).GetValue());
        const char32_t folded = FoldCase(c);
        // Folding is one to one, so characters are replaced where they stand.
        if (folded != c) *it = wxUniChar(static_cast<wxUint32>(folded));
    }
}

wxString FoldCase(const wxString& text) {
    wxString out(text);
    FoldCaseInPlace(out);
    return out;
}

wxString ToUpperCase(const wxString& text) { return MapText(text, true); }

wxString ToLowerCase(const wxString& text) { return MapText(text, false); }

int CompareNoCase(const wxString& a, const wxString& b) {
    wxString::const_iterator i = a.begin();
    wxString::const_iterator k = b.begin();
    for (; i != a.end() && k != b.end(); ++i, ++k) {
        const char32_t x = FoldCase(static_cast<char32_t>((*i).GetValue()));
        const char32_t y = FoldCase(static_cast<char32_t>((*k).GetValue()));
        if (x != y) return x < y ? -1 : 1;
    }
    // One text is a folded prefix of the other, and the longer sorts last: "a" comes before "AB".
    if (i != a.end()) return 1;
    if (k != b.end()) return -1;
    // The folded texts are equal, so the exact characters decide: "B" (0x42) against "b" (0x62)
    // gives -1, and 0 is left for identical texts.
    const int exact = a.compare(b);
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

}  // namespace unicode
