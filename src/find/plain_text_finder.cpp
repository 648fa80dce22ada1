// Plain text search in editor bytes by the Unicode rules.
#include "find/plain_text_finder.h"

#include <cstring>

#include "config/text_primitives.h"
#include "config/unicode_text.h"

namespace {

// Searches bytes for a needle that the constructor decodes into characters, case-folded unless
// case matters. The constructor also marks in m_firstBytes which bytes can open a match, so Find
// can reject most positions with one table lookup. Where the byte passes, MatchAt compares from
// there and KeepsWordRules looks at the characters on either side. Matches are confined to [low,
// high), while the word rules read the whole text.
char32_t CharacterAt(const unsigned char* text, size_t p, size_t length, size_t& size) {
    return EditorCharacterAt(text + p, length - p, size);
}

// The character that ends right before p, or 0 (no word character) at the
// start of the text.
char32_t CharacterBefore(const unsigned char* text, size_t p, size_t length) {
    // At the very start there is nothing to decode, and 0 lets a word begin there.
    if (p == 0) return 0;
    // A character of up to four bytes ending at p; otherwise the byte alone.
    for (size_t back = 2; back <= 4 && back <= p; ++back) {
        // The decoded size must equal back, or the character does not end at p. With the bytes C3
        // A9 before p, back = 2 decodes both and returns é; with "ab" it decodes only "a", size 1,
        // and goes on.
        size_t size = 0;
        const char32_t value = CharacterAt(text, p - back, length, size);
        if (size == back) return value;
    }
    size_t size = 0;
    return CharacterAt(text, p - 1, length, size);
}

}  // namespace

PlainTextFinder::PlainTextFinder(const std::string& needle, bool matchCase, bool wholeWord, bool wordStart)
    : m_bytes(needle), m_matchCase(matchCase), m_wholeWord(wholeWord), m_wordStart(wordStart) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(needle.data());
    for (size_t p = 0, size = 0; p < needle.size(); p += size) {
        const char32_t c = CharacterAt(bytes, p, needle.size(), size);
        m_needle.push_back(matchCase ? c : unicode::FoldCase(c));
    }
    if (m_needle.empty()) return;
    // Matching case compares raw bytes, so the needle's first byte is the one possible start.
    if (matchCase) {
        m_firstBytes[bytes[0]] = true;
        return;
    }
    const char32_t first = m_needle.front();
    if (first < 0x80) {
        m_firstBytes[first] = true;
        if (first >= 'a' && first <= 'z') m_firstBytes[first - 'a' + 'A'] = true;
    }
    // Characters beyond ASCII that fold to the first one start with a lead
    // byte: every one of them is looked at.
    if (first >= 0x80 || !unicode::FoldsOnlyFromAscii(first))
        for (int b = 0xC2; b <= 0xF4; ++b) m_firstBytes[static_cast<size_t>(b)] = true;
}

size_t PlainTextFinder::MatchAt(const char* text, size_t p, size_t high) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (m_matchCase) {
        // The length test comes first so that memcmp never reads past high.
        if (p + m_bytes.size() > high || memcmp(text + p, m_bytes.data(), m_bytes.size()) != 0) return 0;
        return p + m_bytes.size();
    }
    size_t q = p;
    for (const char32_t wanted : m_needle) {
        if (q >= high) return 0;
        size_t size = 0;
        const char32_t c = CharacterAt(bytes, q, high, size);
        // Characters are compared, not bytes, so a match may differ from the needle in length: "k"
        // can match the three bytes of U+212A.
        if (unicode::FoldCase(c) != wanted) return 0;
        q += size;
    }
    return q;
}

bool KeepsWordRules(const char* text, size_t length, size_t start, size_t end, bool wholeWord,
                    bool wordStart) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if ((wholeWord || wordStart) && unicode::IsWordCharacter(CharacterBefore(bytes, start, length)))
        return false;
    if (wholeWord && end < length) {
        size_t size = 0;
        if (unicode::IsWordCharacter(CharacterAt(bytes, end, length, size))) return false;
    }
    return true;
}

bool PlainTextFinder::Find(const char* text, size_t length, size_t low, size_t high, bool forward,
                           size_t& start, size_t& size) const {
    if (m_needle.empty() || low >= high) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    auto tryAt = [&](size_t p) {
        if (!m_firstBytes[bytes[p]]) return false;
        const size_t end = MatchAt(text, p, high);
        // An end of 0 can only mean failure, because a match of a non-empty needle ends after p.
        if (end == 0 || !KeepsWordRules(text, length, p, end, m_wholeWord, m_wordStart)) return false;
        start = p;
        size = end - p;
        return true;
    };
    if (forward) {
        for (size_t p = low; p < high; ++p)
            if (tryAt(p)) return true;
    } else {
        // The test precedes the decrement, so p runs from high - 1 down to low, even when low is
        // 0.
        for (size_t p = high; p-- > low;)
            if (tryAt(p)) return true;
    }
    return false;
}
