// The character rules of Unicode text that hold the same whatever the
// user's locale: case folding for matching without regard to case, case
// mapping for the case commands, word characters, and the comparison of
// names without regard to case. The C library's rules (towlower, iswalnum)
// follow the process's locale, which knows only ASCII in the "C" locale and
// dotted and dotless i in a Turkish one; these do not.
//
// Values above U+10FFFF (the editor's raw byte escapes) and surrogates are
// no characters: they fold and map to themselves and are no word characters.
#pragma once

#include <wx/string.h>

#include <cstddef>

namespace unicode {

// Simple case folding (one character to one): two texts match without
// regard to case when their folded characters are equal. Not Turkish: "I"
// folds to "i" and "İ" (U+0130) to itself.
char32_t FoldCase(char32_t c);

// Letters, marks, decimal digits and "_": the characters of a word.
bool IsWordCharacter(char32_t c);

// True when every character whose folded form is `folded` is an ASCII
// character: the text matches such a character only through its ASCII
// forms. (U+212A KELVIN SIGN folds to "k" and U+017F LONG S to "s".)
bool FoldsOnlyFromAscii(char32_t folded);

// The full case mapping of c (up to three characters, written to out);
// returns how many were written. A capital sigma lower-cases to the final
// form when finalSigma says it ends a word: a cased character comes before
// it and none after it, case-ignorable characters skipped on both sides.
size_t MapCase(char32_t c, bool upper, bool finalSigma, char32_t out[3]);
bool IsCased(char32_t c);
bool IsCaseIgnorable(char32_t c);
constexpr char32_t kCapitalSigma = 0x03A3;

// Maps a text of `length` units to upper (lower) case, character by
// character, with the final sigma's context: characterAt(i, size) gives the
// character starting at unit i and its size in units; emit(i, size, c,
// mapped, count) takes that character c and the count characters it maps to.
template <typename CharacterAt, typename Emit>
void MapCaseOfText(size_t length, bool upper, CharacterAt characterAt, Emit emit) {
    bool casedBefore = false;  // the last character that is not case-ignorable is cased
    char32_t mapped[3];
    for (size_t i = 0; i < length;) {
        size_t size = 0;
        const char32_t c = characterAt(i, size);
        bool finalSigma = false;
        if (!upper && c == kCapitalSigma && casedBefore) {
            finalSigma = true;
            size_t nextSize = 0;
            for (size_t next = i + size; next < length; next += nextSize) {
                const char32_t after = characterAt(next, nextSize);
                if (!IsCaseIgnorable(after)) {
                    finalSigma = !IsCased(after);
                    break;
                }
            }
        }
        if (!IsCaseIgnorable(c)) casedBefore = IsCased(c);
        emit(i, size, c, mapped, MapCase(c, upper, finalSigma, mapped));
        i += size;
    }
}

// The text folded character by character; it keeps its length.
wxString FoldCase(const wxString& text);
void FoldCaseInPlace(wxString& text);
// The text in upper (lower) case by the full mappings; "ß" becomes "SS".
wxString ToUpperCase(const wxString& text);
wxString ToLowerCase(const wxString& text);

// Compares by folded characters, then by the characters themselves, so that
// the order is total: "a" < "B" < "b".
int CompareNoCase(const wxString& a, const wxString& b);

}  // namespace unicode
