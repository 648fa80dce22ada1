// Wildcard matching of file masks without backtracking.
#include "config/file_mask.h"

namespace {

// A run of the pattern without stars matches the text at `at`.
bool RunMatchesAt(const wxString& pattern, size_t runStart, size_t runLength, const wxString& text,
                  size_t at) {
    for (size_t i = 0; i < runLength; ++i) {
        const wxUniChar wanted = pattern[runStart + i];
        if (wanted != '?' && wanted != text[at + i]) return false;
    }
    return true;
}

}  // namespace

bool MatchWildcard(const wxString& pattern, const wxString& text) {
    // Split the pattern at its stars. Without a star the pattern must match
    // the whole text; with stars, the first run is anchored at the start, the
    // last at the end, and every run between is taken at its leftmost place
    // after the previous one: taking the leftmost place never loses a match,
    // so nothing has to be tried again.
    const size_t firstStar = pattern.find('*');
    if (firstStar == wxString::npos)
        return pattern.length() == text.length() && RunMatchesAt(pattern, 0, pattern.length(), text, 0);

    const size_t lastStar = pattern.rfind('*');
    const size_t headLength = firstStar;
    const size_t tailLength = pattern.length() - lastStar - 1;
    if (headLength + tailLength > text.length()) return false;
    if (!RunMatchesAt(pattern, 0, headLength, text, 0)) return false;
    if (!RunMatchesAt(pattern, lastStar + 1, tailLength, text, text.length() - tailLength)) return false;

    size_t at = headLength;
    const size_t limit = text.length() - tailLength;
    size_t runStart = firstStar + 1;
    while (runStart < lastStar) {
        size_t runEnd = pattern.find('*', runStart);
        const size_t runLength = runEnd - runStart;
        if (runLength > 0) {
            bool found = false;
            for (; at + runLength <= limit; ++at) {
                if (RunMatchesAt(pattern, runStart, runLength, text, at)) {
                    found = true;
                    break;
                }
            }
            if (!found) return false;
            at += runLength;
        }
        runStart = runEnd + 1;
    }
    return true;
}

bool MatchFileMask(const wxString& masks, const wxString& fileName) {
    const wxString path = fileName.Lower();
    const size_t slash = path.rfind('/');
    const wxString name = slash == wxString::npos ? path : path.substr(slash + 1);
    const wxString lowered = masks.Lower();
    size_t start = 0;
    for (;;) {
        const size_t end = lowered.find(';', start);
        const wxString mask = lowered.substr(start, end == wxString::npos ? wxString::npos : end - start);
        if (MatchWildcard(mask, path) || (name.length() != path.length() && MatchWildcard(mask, name)))
            return true;
        if (end == wxString::npos) return false;
        start = end + 1;
    }
}
