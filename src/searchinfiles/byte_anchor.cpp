// Anchors of a search in files as bytes of an encoding.
#include "searchinfiles/byte_anchor.h"

#include <wx/wxcrt.h>

#include <cctype>
#include <cstring>

#include "config/text_primitives.h"
#include "config/unicode_text.h"
#include "encodings/encoding_converter.h"

namespace {

// How often a byte turns up in text and source code, roughly: the anchor
// position with the rarest bytes is the one looked for first.
int ByteCost(unsigned char b) {
    // Every letter a to z is in this list, so strchr finds each one. The cost falls by 14 a place:
    // 'e' costs 400 and 'z' 400 - 14 * 25 = 50. A capital takes an eighth of that plus 20, so 'E'
    // costs 70.
    static const char kLetters[] = "etaoinshrdlcumwfgypbvkjxqz";  // most frequent first
    // NUL costs as much as a space because ASCII text in UTF-16 or UTF-32 is full of zero bytes,
    // which would make a poor pivot.
    if (b == ' ' || b == 0) return 2000;
    if (b == '\n' || b == '\r' || b == '\t') return 600;
    if (b >= 'a' && b <= 'z') return 400 - 14 * static_cast<int>(strchr(kLetters, b) - kLetters);
    if (b >= 'A' && b <= 'Z')
        return 20 + (400 - 14 * static_cast<int>(strchr(kLetters, b - 'A' + 'a') - kLetters)) / 8;
    if (b >= '0' && b <= '9') return 60;
    if (b < 0x80) return strchr("()[]{};,._=\"'/*-+:<>&|!#", b) && b ? 120 : 40;
    return 30;
}

// Case partners that the regular-expression engine folds into ASCII
// letters from outside ASCII (KELVIN SIGN, LONG S, dotted and dotless I).
bool RegexFoldsFromOutsideAscii(wchar_t c) {
    // The callers test c < 128 first, which keeps the argument in the range tolower accepts.
    const int lower = tolower(static_cast<int>(c));
    return lower == 'k' || lower == 's' || lower == 'i';
}

}  // namespace

bool HasOnlyAsciiCasePartners(wchar_t c) {
    return c >= 0 && c < 128 && unicode::FoldsOnlyFromAscii(unicode::FoldCase(static_cast<char32_t>(c)));
}

// Starts with all 128 characters safe and strikes out those that another byte or a pair also
// decodes to. A safe character's byte may still be the second half of some pair; that only gives a
// needless candidate, whereas a second spelling of the character would make the byte search miss a
// line.
std::bitset<128> ByteAnchor::SafeAsciiOfDoubleByte(EncodingConverter& converter) {
    // A character c < 128 is safe when byte c alone decodes to it and
    // nothing else does: no other lone byte and no pair.
    std::bitset<128> safe;
    safe.set();
    for (int lead = 0; lead < 256; ++lead) {
        const auto b = static_cast<uint8_t>(lead);
        const char32_t single = converter.SingleOfLead(b);
        if (single < 128 && single != static_cast<char32_t>(lead)) safe.reset(single);
        if (lead < 128 && single != static_cast<char32_t>(lead)) safe.reset(static_cast<size_t>(lead));
        if (converter.IsSingleOnlyLead(b)) continue;
        for (int trail = 1; trail < 256; ++trail) {
            const uint16_t pair = converter.PairValue(b, static_cast<uint8_t>(trail));
            if (pair != 0 && pair < 128) safe.reset(pair);
        }
    }
    return safe;
}

// Fills perChar and anchorable in step, one entry per character, so Build can walk both with one
// index. A character that cannot anchor still gets an entry, with no sets, and breaks the run
// there. On false the two vectors are incomplete, and Build drops them.
bool ByteAnchor::Encode(const wxString& text, bool ignoreCase, bool regexCase, EncodingConverter& converter,
                        std::vector<std::vector<ByteSet>>& perChar, std::vector<bool>& anchorable) {
    const EncodingKind kind = converter.GetKind();
    perChar.clear();
    anchorable.clear();
    std::bitset<128> safeAscii;
    if (kind == EncodingKind::kDoubleByte) safeAscii = SafeAsciiOfDoubleByte(converter);
    for (size_t i = 0; i < text.length(); ++i) {
        const auto c = static_cast<char32_t>(text[i].GetValue());
        std::vector<ByteSet> sets;
        // CR and LF end lines in the searcher, so a line's bytes never include them and an anchor
        // across them would find nothing.
        bool usable = c <= kMaxCodePoint && c != '\r' && c != '\n';
        // Ignoring case, an ASCII character stands for its two cases; other
        // characters have partners this reading does not know.
        bool bothCases = false;
        // Single-byte encodings are left out here because their table is read byte by byte below,
        // which finds case partners outside ASCII too.
        if (usable && ignoreCase && kind != EncodingKind::kSingleByte) {
            if (c >= 128)
                usable = false;
            else if (regexCase)
                usable = !RegexFoldsFromOutsideAscii(static_cast<wchar_t>(c));
            else
                usable = HasOnlyAsciiCasePartners(static_cast<wchar_t>(c));
            bothCases = usable && isalpha(static_cast<int>(c));
        }
        // The table test for regexCase knows only the two ASCII cases. A code page may also hold a
        // dotless i or a long s, whose byte would be missing from the set, so k, s and i do not
        // anchor, nor does anything outside ASCII.
        if (usable && ignoreCase && regexCase && kind == EncodingKind::kSingleByte)
            usable = c < 128 && !RegexFoldsFromOutsideAscii(static_cast<wchar_t>(c));
        // In a double-byte code page only ASCII characters that no pair
        // forms can anchor: they are their own bytes.
        if (usable && kind == EncodingKind::kDoubleByte)
            usable = c < 128 && safeAscii.test(c) &&
                     (!bothCases || safeAscii.test(toupper(static_cast<int>(c)))) &&
                     (!bothCases || safeAscii.test(tolower(static_cast<int>(c))));
        if (usable) {
            switch (kind) {
                // Double-byte pages can share the UTF-8 branch because only characters below 128
                // get this far for them, and UTF-8 writes those as the single byte of the same
                // value.
                case EncodingKind::kDoubleByte:
                case EncodingKind::kUtf8: {
                    uint8_t bytes[4];
                    const int count = PutGeneralUtf8(c, bytes);
                    for (int k = 0; k < count; ++k) {
                        ByteSet set;
                        set.set(bytes[k]);
                        if (bothCases)
                            set.set(static_cast<unsigned char>(toupper(bytes[k]))).set(tolower(bytes[k]));
                        sets.push_back(set);
                    }
                    break;
                }
                case EncodingKind::kUtf16LE:
                case EncodingKind::kUtf16BE:
                case EncodingKind::kUtf32LE:
                case EncodingKind::kUtf32BE: {
                    std::vector<uint32_t> units;
                    const bool wide = kind == EncodingKind::kUtf32LE || kind == EncodingKind::kUtf32BE;
                    // A character above the 16-bit range becomes two units: U+1F600 gives D83D
                    // DE00, which little-endian order turns into the four sets 3D, D8, 00, DE.
                    if (!wide && c >= kFirstSupplementary) {
                        units = {HighSurrogateOf(c), LowSurrogateOf(c)};
                    } else {
                        units = {c};
                    }
                    const bool little = kind == EncodingKind::kUtf16LE || kind == EncodingKind::kUtf32LE;
                    const int width = wide ? 4 : 2;
                    for (uint32_t unit : units) {
                        for (int k = 0; k < width; ++k) {
                            const int shift = 8 * (little ? k : width - 1 - k);
                            const auto byte = static_cast<unsigned char>((unit >> shift) & 0xFF);
                            ByteSet set;
                            set.set(byte);
                            // Only the lowest byte of an ASCII unit differs between cases.
                            // Ignoring case, 'a' in UTF-16LE becomes {41, 61} followed by {00}.
                            if (bothCases && unit < 128 && shift == 0)
                                set.set(static_cast<unsigned char>(toupper(byte))).set(tolower(byte));
                            sets.push_back(set);
                        }
                    }
                    break;
                }
                case EncodingKind::kSingleByte: {
                    // One byte is one character: the set is exact.
                    const char32_t* table = converter.SingleByteTable();
                    ByteSet set;
                    for (int b = 0; b < 256; ++b) {
                        const char32_t decoded = table[b];
                        bool fits;
                        if (!ignoreCase)
                            fits = decoded == c;
                        else if (regexCase)
                            fits = decoded == static_cast<char32_t>(tolower(static_cast<int>(c))) ||
                                   decoded == static_cast<char32_t>(toupper(static_cast<int>(c)));
                        else
                            fits = decoded <= kMaxCodePoint && unicode::FoldCase(decoded) == c;
                        if (fits) set.set(static_cast<size_t>(b));
                    }
                    // No byte of this code page decodes to a required character, so no line can
                    // contain the text. This ends in kImpossible, unlike an unusable character,
                    // which merely cannot anchor.
                    if (set.none()) return false;
                    sets.push_back(set);
                    break;
                }
                default:
                    usable = false;
                    break;
            }
        }
        anchorable.push_back(usable);
        perChar.push_back(std::move(sets));
    }
    return true;
}

// Each text is required in a hit line, so one run from any of them is enough to pick candidates,
// while a single impossible text rules out the whole encoding.
ByteAnchor::Kind ByteAnchor::Build(const std::vector<wxString>& texts, bool ignoreCase, bool regexCase,
                                   EncodingConverter& converter) {
    m_sets.clear();
    m_kind = Kind::kNone;
    // Find checks its remembered places only against the data pointer and the end, so places found
    // for the former pivot bytes must be dropped here.
    Reset();
    const EncodingKind kind = converter.GetKind();
    if (kind == EncodingKind::kUtf7) return m_kind;
    m_unitWidth = static_cast<size_t>(CodeUnitWidth(kind));
    std::vector<std::vector<ByteSet>> perChar;
    std::vector<bool> anchorable;
    for (const wxString& text : texts) {
        if (!Encode(text, ignoreCase, regexCase, converter, perChar, anchorable)) {
            m_kind = Kind::kImpossible;
            m_sets.clear();
            return m_kind;
        }
        // The longest run of characters that anchor.
        std::vector<ByteSet> run;
        // The index goes one past the last character so that a run reaching the end of the text is
        // compared too. For "naïveté" in UTF-8 ignoring case, ï and é break the runs, and "vet" (3
        // bytes) wins over "na" (2).
        for (size_t i = 0; i <= perChar.size(); ++i) {
            if (i < perChar.size() && anchorable[i]) {
                run.insert(run.end(), perChar[i].begin(), perChar[i].end());
                continue;
            }
            // Length is counted in bytes, and on a tie the earlier run stays.
            if (run.size() > m_sets.size()) m_sets = run;
            run.clear();
        }
    }
    if (m_sets.empty()) return m_kind;
    m_kind = Kind::kAnchor;
    ChoosePivot();
    return m_kind;
}

// Adds up the costs of the bytes each position accepts and takes the cheapest, the first on a tie.
// For "the" with case kept, t costs 386, h 302 and e 400, so the pivot is position 1. Needs m_sets
// not empty, which Build ensures.
void ByteAnchor::ChoosePivot() {
    long best = -1;
    for (size_t i = 0; i < m_sets.size(); ++i) {
        long cost = 0;
        for (int b = 0; b < 256; ++b)
            if (m_sets[i].test(static_cast<size_t>(b))) cost += ByteCost(static_cast<unsigned char>(b));
        if (best < 0 || cost < best) {
            best = cost;
            m_pivot = i;
        }
    }
    m_pivotBytes.clear();
    for (int b = 0; b < 256; ++b) {
        m_pivotTable[static_cast<size_t>(b)] = m_sets[m_pivot].test(static_cast<size_t>(b));
        if (m_pivotTable[static_cast<size_t>(b)]) m_pivotBytes.push_back(static_cast<unsigned char>(b));
    }
}

// The pivot need not be compared, as it follows from the sets. The unit width must be, since it
// decides which offsets Find accepts.
bool ByteAnchor::SameBytes(const ByteAnchor& other) const {
    return m_kind == other.m_kind && m_unitWidth == other.m_unitWidth && m_sets == other.m_sets;
}

// Does not check bounds: the caller must make sure that the whole anchor fits from `at`. Find does
// so through its limit.
bool ByteAnchor::MatchesAt(const unsigned char* data, size_t at) const {
    for (size_t i = 0; i < m_sets.size(); ++i)
        if (!m_sets[i].test(data[at + i])) return false;
    return true;
}

size_t ByteAnchor::Find(const unsigned char* data, size_t from, size_t end) {
    constexpr size_t kNotFound = static_cast<size_t>(-1);
    constexpr size_t kUnknown = kNotFound - 1;
    const size_t length = m_sets.size();
    // end < length is tested before end - length is worked out, as the unsigned difference would
    // wrap round.
    if (m_kind != Kind::kAnchor || end < length || from > end - length) return end;
    // Data changed in place at the same address and with the same end looks unchanged here, so the
    // owner of the buffer must call Reset after refilling or shifting it. The remembered places
    // also suit only a `from` that moves forward.
    if (data != m_cacheData || end != m_cacheEnd) {
        m_cacheData = data;
        m_cacheEnd = end;
        m_nextA = m_nextB = kUnknown;
    }
    // The pivot byte may lie from `from + pivot` up to the last place where
    // the whole anchor still fits.
    const size_t limit = end - length + m_pivot + 1;
    // Searches up to end rather than limit, so the place remembered stays true for later calls; a
    // hit at or past limit is turned down below.
    auto look = [&](size_t at, unsigned char byte) {
        const void* found = memchr(data + at, byte, end - at);
        return found ? static_cast<size_t>(static_cast<const unsigned char*>(found) - data) : kNotFound;
    };
    // With end 10, length 3 and pivot 1, limit is 9: the last pivot place is 8, where the anchor
    // takes bytes 7 to 9.
    for (size_t at = from + m_pivot; at < limit;) {
        size_t hit = kNotFound;
        if (m_pivotBytes.size() == 1) {
            hit = look(at, m_pivotBytes[0]);
        } else if (m_pivotBytes.size() == 2) {
            // Both bytes are looked for; the place of the one not taken is
            // kept, so that neither is searched twice over the same bytes.
            if (m_nextA == kUnknown || (m_nextA != kNotFound && m_nextA < at))
                m_nextA = look(at, m_pivotBytes[0]);
            if (m_nextB == kUnknown || (m_nextB != kNotFound && m_nextB < at))
                m_nextB = look(at, m_pivotBytes[1]);
            // kNotFound is the largest size_t, so the minimum is kNotFound only when neither byte
            // is left.
            hit = std::min(m_nextA, m_nextB);
        } else {
            // With three or more pivot bytes, one pass through the table replaces a memchr for
            // each byte.
            for (size_t k = at; k < limit; ++k) {
                if (m_pivotTable[data[k]]) {
                    hit = k;
                    break;
                }
            }
        }
        if (hit == kNotFound || hit >= limit) return end;
        const size_t start = hit - m_pivot;
        // In UTF-16BE 'a' is 00 61, but the characters 4E00 610C also hold these bytes, at offset
        // 1. The remainder of 1 by the unit width 2 rejects them.
        if (start % m_unitWidth == 0 && MatchesAt(data, start)) return start;
        // Moves only one byte past the pivot hit, since the next anchor may overlap the place just
        // refused.
        at = hit + 1;
    }
    return end;
}
