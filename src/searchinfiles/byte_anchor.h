// ByteAnchor: a text that every hit line must contain, turned into the bytes
// it takes in one encoding, so that a file is searched as bytes and only the
// lines that hold those bytes are decoded and matched. Each position of the
// anchor is a set of bytes (several where case is ignored); a found anchor
// only makes a line a candidate, so the sets may be wider than needed but
// never narrower.
#pragma once

#include <wx/string.h>

#include <array>
#include <bitset>
#include <cstddef>
#include <vector>

class EncodingConverter;

class ByteAnchor {
public:
    enum class Kind {
        kAnchor,      // Find gives the candidates
        kNone,        // no usable anchor: every line is a candidate
        kImpossible,  // a required text cannot occur in this encoding: no line is
    };

    // Builds the anchor for texts that hit lines contain (characters as a
    // line decodes them). With ignoreCase the texts are case-folded and a
    // line's characters count when they fold to the same character;
    // only characters whose case partners are all ASCII anchor then.
    // regexCase: case as the regular-expression engine folds it (Unicode
    // folding) rather than lower-casing. In double-byte code pages only
    // ASCII characters that no pair decodes to anchor; UTF-7 gives kNone.
    Kind Build(const std::vector<wxString>& texts, bool ignoreCase, bool regexCase,
               EncodingConverter& converter);
    Kind GetKind() const { return m_kind; }
    size_t Length() const { return m_sets.size(); }

    // The first offset in [from, end) where the anchor lies wholly before
    // end, at a multiple of the unit width (offsets count from a unit
    // boundary); end when there is none. Remembers where the bytes it looks
    // for lie beyond the result, for the next call on the same data.
    size_t Find(const unsigned char* data, size_t from, size_t end);
    // Forgets what Find remembered (the data moved).
    void Reset() { m_cacheData = nullptr; }
    // Whether both look for the same bytes.
    bool SameBytes(const ByteAnchor& other) const;

private:
    using ByteSet = std::bitset<256>;
    // The byte sets of one text, or false when a character has no bytes
    // (kImpossible) ; anchorable tells which characters may anchor.
    bool Encode(const wxString& text, bool ignoreCase, bool regexCase, EncodingConverter& converter,
                std::vector<std::vector<ByteSet>>& perChar, std::vector<bool>& anchorable);
    void ChoosePivot();
    static std::bitset<128> SafeAsciiOfDoubleByte(EncodingConverter& converter);
    bool MatchesAt(const unsigned char* data, size_t at) const;

    Kind m_kind = Kind::kNone;
    size_t m_unitWidth = 1;
    std::vector<ByteSet> m_sets;
    size_t m_pivot = 0;                       // the position looked for first
    std::vector<unsigned char> m_pivotBytes;  // its bytes
    std::array<bool, 256> m_pivotTable{};

    const unsigned char* m_cacheData = nullptr;  // where the remembered places are valid
    size_t m_cacheEnd = 0;
    size_t m_nextA = 0;  // next place of m_pivotBytes[0] / [1], from the last search
    size_t m_nextB = 0;
};

// True when every character that folds to the same character as c is c
// itself or its other ASCII case: such a character can be looked for as
// bytes ignoring only ASCII case.
bool HasOnlyAsciiCasePartners(wchar_t c);
