// Finds plain text in editor bytes (UTF-8, with bytes that form no character
// standing for themselves) by the Unicode rules: without regard to case by
// simple case folding, whole words and word starts by Unicode letters, marks,
// digits and "_". The component's own search folds ASCII only and takes
// accented letters for word ends.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// Whether a match at [start, end) of text[0, length) keeps the word rules:
// no word character before it (wordStart or wholeWord) and, with
// wholeWord, none after it.
bool KeepsWordRules(const char* text, size_t length, size_t start, size_t end, bool wholeWord,
                    bool wordStart);

class PlainTextFinder {
public:
    // needle: the text looked for, as UTF-8 (not empty).
    PlainTextFinder(const std::string& needle, bool matchCase, bool wholeWord, bool wordStart);

    // Looks in text[0, length) for a match lying wholly in [low, high): the
    // first one (forward) or the last one (backward). The text may reach
    // before low and past high, so that the characters around a match are
    // seen. The match's start and length in bytes go to start and size.
    bool Find(const char* text, size_t length, size_t low, size_t high, bool forward, size_t& start,
              size_t& size) const;

private:
    // The match at p (a character start) ending by high: its end, or 0.
    size_t MatchAt(const char* text, size_t p, size_t high) const;

    std::vector<char32_t> m_needle;  // folded unless case matters
    std::string m_bytes;             // the needle as given
    bool m_matchCase;
    bool m_wholeWord;
    bool m_wordStart;
    std::array<bool, 256> m_firstBytes{};  // bytes a match can start with
};
