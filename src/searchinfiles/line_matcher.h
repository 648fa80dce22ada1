// LineMatcher: whether one decoded line is a hit of a search in files, by
// the rules of the find text (plain text or a regular expression, case,
// whole word, word start), and which texts every hit line must contain, so
// that the file scanner can skip the lines that cannot be hits without
// decoding them.
#pragma once

#include <wx/regex.h>
#include <wx/string.h>

#include <memory>
#include <vector>

// What a search looks for.
struct SearchSpec {
    wxString findText;
    bool regex = false;
    bool matchCase = false;
    bool wholeWord = false;
    bool wordStart = false;
};

class LineMatcher {
public:
    enum class Problem { kNone, kEmptyText, kBadRegex };

    // Takes the search and compiles its pattern. The toolkit logs why a
    // pattern does not compile: callers that report the problem themselves
    // silence the log first.
    Problem Prepare(const SearchSpec& wanted);

    // Whether the line (as decoded, without its ending) is a hit; the first
    // hit that counts, in characters. Plain text: the find text (both
    // case-folded unless case matters) is looked for from the line's start;
    // with word start or whole word an occurrence counts only when the
    // character before it (a space at the start) is no letter, digit or
    // underscore, with whole word also the one after it (a space at the
    // end); occurrences are tried one character apart, so they may overlap.
    // A regular expression matches anywhere in the line, under the same
    // word rules (its matches are tried from left to right); characters that are
    // not Unicode (bytes that formed no character, lone surrogates) are seen
    // by it as U+FFFD.
    bool Match(const wxString& line, size_t& hitStart, size_t& hitLength);

    // Texts that every hit line contains as they stand (plain text: the find
    // text, case-folded when case is ignored; a regular expression: the
    // literal runs it cannot match without). Empty when nothing is known.
    const std::vector<wxString>& GetRequiredTexts() const { return m_required; }
    bool IgnoresCase() const { return !m_wanted.matchCase; }
    bool IsRegex() const { return m_wanted.regex; }
    // True when no line can be a hit (plain text holding a line break).
    bool NeverMatches() const { return m_neverMatches; }

private:
    // With word start or whole word: no word character before the match,
    // with whole word none after it either.
    bool KeepsWordRules(const wxString& line, size_t start, size_t length) const;

    SearchSpec m_wanted;
    wxString m_findText;
    std::unique_ptr<wxRegEx> m_regex;
    std::vector<wxString> m_required;
    bool m_neverMatches = false;
    wxString m_work;  // the lower-cased or cleaned line, reused
};

// The literal runs that a regular expression (extended syntax, as the
// toolkit compiles it) cannot match without, in pattern order; empty when
// the pattern is beyond this reading (alternatives at the top, inline
// options, quoting, escapes with arguments). Groups, classes, escapes and
// optional atoms end a run; an atom repeated from zero times is left out.
std::vector<wxString> RequiredLiterals(const wxString& pattern);
