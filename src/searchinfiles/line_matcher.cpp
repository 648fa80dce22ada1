// Matching one line of a search in files.
#include "searchinfiles/line_matcher.h"

#include <wx/wxcrt.h>

#include "config/text_primitives.h"
#include "config/unicode_text.h"

namespace {

constexpr wchar_t kReplacementChar = 0xFFFD;

bool IsWordCharacter(wxUniChar c) { return unicode::IsWordCharacter(static_cast<char32_t>(c.GetValue())); }

bool IsUnicodeScalar(wxUniChar c) {
    const auto value = static_cast<char32_t>(c.GetValue());
    return value <= kMaxCodePoint && !IsSurrogate(value);
}

}  // namespace

LineMatcher::Problem LineMatcher::Prepare(const SearchSpec& wanted) {
    m_wanted = wanted;
    m_regex.reset();
    m_required.clear();
    m_neverMatches = false;
    m_findText = wanted.findText;
    if (m_findText.empty()) return Problem::kEmptyText;
    if (wanted.regex) {
        // The word rules are checked on each match (the engine's classes
        // know letters beyond ASCII only in some locales), so the pattern
        // and its back references stay as the user wrote them.
        m_regex = std::make_unique<wxRegEx>();
        if (!m_regex->Compile(m_findText, wxRE_EXTENDED | (wanted.matchCase ? 0 : wxRE_ICASE))) {
            m_regex.reset();
            return Problem::kBadRegex;
        }
        m_required = RequiredLiterals(m_findText);
        return Problem::kNone;
    }
    if (!wanted.matchCase) m_findText = unicode::FoldCase(m_findText);
    // A line never holds its line ending.
    m_neverMatches = m_findText.find_first_of("\r\n") != wxString::npos;
    m_required.push_back(m_findText);
    return Problem::kNone;
}

bool LineMatcher::KeepsWordRules(const wxString& line, size_t start, size_t length) const {
    if ((m_wanted.wordStart || m_wanted.wholeWord) && start > 0 && IsWordCharacter(line[start - 1]))
        return false;
    return !m_wanted.wholeWord || start + length >= line.length() || !IsWordCharacter(line[start + length]);
}

bool LineMatcher::Match(const wxString& line, size_t& hitStart, size_t& hitLength) {
    if (m_regex) {
        const wxString* subject = &line;
        for (size_t i = 0; i < line.length(); ++i) {
            if (IsUnicodeScalar(line[i])) continue;
            m_work = line;
            for (size_t k = i; k < m_work.length(); ++k)
                if (!IsUnicodeScalar(m_work[k])) m_work[k] = kReplacementChar;
            subject = &m_work;
            break;
        }
        const bool wordRules = m_wanted.wholeWord || m_wanted.wordStart;
        for (size_t offset = 0; offset <= subject->length();) {
            // Past the line's start "^" no longer matches.
            if (!m_regex->Matches(subject->wc_str() + offset, offset > 0 ? wxRE_NOTBOL : 0,
                                  subject->length() - offset))
                return false;
            size_t start = 0;
            size_t length = 0;
            if (!m_regex->GetMatch(&start, &length, 0)) {
                start = 0;
                length = 0;
            }
            start += offset;
            if (!wordRules || KeepsWordRules(*subject, start, length)) {
                hitStart = start;
                hitLength = length;
                return true;
            }
            offset = start + 1;
        }
        return false;
    }
    if (m_neverMatches || m_findText.empty()) return false;
    const wxString* work = &line;
    if (!m_wanted.matchCase) {
        m_work = line;
        unicode::FoldCaseInPlace(m_work);
        work = &m_work;
    }
    const size_t length = m_findText.length();
    for (size_t from = 0;;) {
        const size_t at = work->find(m_findText, from);
        if (at == wxString::npos) return false;
        if (KeepsWordRules(*work, at, length)) {
            hitStart = at;
            hitLength = length;
            return true;
        }
        from = at + 1;
    }
}

namespace {

bool IsAsciiAlnum(wxUniChar c) { return c.IsAscii() && isalnum(static_cast<int>(c.GetValue())); }

// The index after the group that opens at `open`, or npos when it is not
// closed. Escapes and bracket expressions inside are skipped.
size_t SkipBracket(const wxString& pattern, size_t open);

size_t SkipGroup(const wxString& pattern, size_t open) {
    int depth = 0;
    for (size_t i = open; i < pattern.length();) {
        const wxUniChar c = pattern[i];
        if (c == '\\') {
            i += 2;
        } else if (c == '[') {
            i = SkipBracket(pattern, i);
            if (i == wxString::npos) return i;
        } else {
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) return i + 1;
            ++i;
        }
    }
    return wxString::npos;
}

size_t SkipBracket(const wxString& pattern, size_t open) {
    size_t i = open + 1;
    if (i < pattern.length() && pattern[i] == '^') ++i;
    if (i < pattern.length() && pattern[i] == ']') ++i;  // a leading ] is a member
    while (i < pattern.length()) {
        const wxUniChar c = pattern[i];
        if (c == '\\') {
            i += 2;
        } else if (c == '[' && i + 1 < pattern.length() &&
                   (pattern[i + 1] == ':' || pattern[i + 1] == '=' || pattern[i + 1] == '.')) {
            const wxString close = wxString(pattern[i + 1]) + "]";
            const size_t end = pattern.find(close, i + 2);
            if (end == wxString::npos) return end;
            i = end + 2;
        } else if (c == ']') {
            return i + 1;
        } else {
            ++i;
        }
    }
    return wxString::npos;
}

// Reads a counted repetition at `open` ("{n}", "{n,}", "{n,m}", "{,m}");
// false when the brace starts no repetition.
bool ReadRepetition(const wxString& pattern, size_t open, size_t& end, long& minimum) {
    size_t i = open + 1;
    wxString first;
    while (i < pattern.length() && pattern[i].IsAscii() && isdigit(static_cast<int>(pattern[i].GetValue())))
        first += pattern[i++];
    bool comma = false;
    wxString second;
    if (i < pattern.length() && pattern[i] == ',') {
        comma = true;
        ++i;
        while (i < pattern.length() && pattern[i].IsAscii() &&
               isdigit(static_cast<int>(pattern[i].GetValue())))
            second += pattern[i++];
    }
    if (i >= pattern.length() || pattern[i] != '}' || (first.empty() && (!comma || second.empty())))
        return false;
    minimum = 0;
    if (!first.empty() && !first.ToLong(&minimum)) minimum = 0;
    end = i + 1;
    return true;
}

}  // namespace

std::vector<wxString> RequiredLiterals(const wxString& pattern) {
    // Inline options change what follows them; quoting makes metacharacters
    // literal: both are left to the full match.
    if (pattern.find("(?") != wxString::npos || pattern.find("(*") != wxString::npos ||
        pattern.find("\\Q") != wxString::npos)
        return {};
    std::vector<wxString> runs;
    wxString run;
    bool lastLiteral = false;  // the last atom is the last character of run
    auto endRun = [&] {
        if (!run.empty()) runs.push_back(run);
        run.clear();
        lastLiteral = false;
    };
    const size_t n = pattern.length();
    for (size_t i = 0; i < n;) {
        const wxUniChar c = pattern[i];
        if (c == '\\') {
            if (i + 1 >= n) return {};
            const wxUniChar next = pattern[i + 1];
            if (IsAsciiAlnum(next)) {
                // Classes, anchors and control escapes are one atom each;
                // escapes that take arguments are not read here.
                if (wxString("dDwWsSbBAzZGhHvVRXKntrfea").find(next) == wxString::npos) return {};
                endRun();
            } else if (next == '\r' || next == '\n') {
                endRun();
            } else {
                run += next;
                lastLiteral = true;
            }
            i += 2;
        } else if (c == '(') {
            const size_t end = SkipGroup(pattern, i);
            if (end == wxString::npos) return {};
            endRun();
            i = end;
        } else if (c == '[') {
            const size_t end = SkipBracket(pattern, i);
            if (end == wxString::npos) return {};
            endRun();
            i = end;
        } else if (c == '|' || c == ')') {
            return {};  // alternatives at the top: nothing is required
        } else if (c == '*' || c == '?' || c == '+') {
            if (lastLiteral && c != '+') run.RemoveLast();
            endRun();
            ++i;
            if (i < n && (pattern[i] == '?' || pattern[i] == '+')) ++i;  // lazy or possessive
        } else if (c == '{') {
            size_t end = 0;
            long minimum = 0;
            if (ReadRepetition(pattern, i, end, minimum)) {
                if (lastLiteral && minimum == 0) run.RemoveLast();
                i = end;
                if (i < n && (pattern[i] == '?' || pattern[i] == '+')) ++i;
            } else {
                ++i;  // a literal brace, left out of the runs
            }
            endRun();
        } else if (c == '.' || c == '^' || c == '$' || c == '\r' || c == '\n') {
            endRun();
            ++i;
        } else {
            run += c;
            lastLiteral = true;
            ++i;
        }
    }
    endRun();
    return runs;
}
