// Matching one line of a search in files.
#include "searchinfiles/line_matcher.h"

#include <wx/wxcrt.h>

#include "encodings/text_primitives.h"

namespace {

constexpr wchar_t kReplacementChar = 0xFFFD;

bool IsUnicodeScalar(wxUniChar c) {
    const auto value = static_cast<char32_t>(c.GetValue());
    return value <= kMaxCodePoint && !IsSurrogate(value);
}

}  // namespace

bool IsWordCharacter(wxUniChar c) {
    const auto value = static_cast<char32_t>(c.GetValue());
    if (value > kMaxCodePoint) return false;
    return c == '_' || wxIsalnum(static_cast<wxChar>(value));
}

LineMatcher::Problem LineMatcher::Prepare(const SearchSpec& wanted) {
    m_wanted = wanted;
    m_regex.reset();
    m_required.clear();
    m_neverMatches = false;
    m_findText = wanted.findText;
    if (m_findText.empty()) return Problem::kEmptyText;
    if (wanted.regex) {
        wxString pattern = m_findText;
        if (wanted.wholeWord)
            pattern = "([^[:alnum:]_]|^)" + m_findText + "([^[:alnum:]_]|$)";
        else if (wanted.wordStart)
            pattern = "([^[:alnum:]_]|^)" + m_findText;
        m_regex = std::make_unique<wxRegEx>();
        if (!m_regex->Compile(pattern, wxRE_EXTENDED | (wanted.matchCase ? 0 : wxRE_ICASE))) {
            m_regex.reset();
            return Problem::kBadRegex;
        }
        m_required = RequiredLiterals(pattern);
        return Problem::kNone;
    }
    if (!wanted.matchCase) m_findText.MakeLower();
    // A line never holds its line ending.
    m_neverMatches = m_findText.find_first_of("\r\n") != wxString::npos;
    m_required.push_back(m_findText);
    return Problem::kNone;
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
        if (!m_regex->Matches(*subject)) return false;
        if (!m_regex->GetMatch(&hitStart, &hitLength, 0)) {
            hitStart = 0;
            hitLength = 0;
        }
        return true;
    }
    if (m_neverMatches || m_findText.empty()) return false;
    const wxString* work = &line;
    if (!m_wanted.matchCase) {
        m_work = line;
        m_work.MakeLower();
        work = &m_work;
    }
    const bool checkBefore = m_wanted.wordStart || m_wanted.wholeWord;
    const size_t length = m_findText.length();
    for (size_t from = 0;;) {
        const size_t at = work->find(m_findText, from);
        if (at == wxString::npos) return false;
        const bool before = checkBefore && at > 0 && IsWordCharacter((*work)[at - 1]);
        const bool after =
            m_wanted.wholeWord && at + length < work->length() && IsWordCharacter((*work)[at + length]);
        if (!before && !after) {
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
