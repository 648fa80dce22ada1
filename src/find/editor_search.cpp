// The search, mark and replace loops over a range of one editor.
#include "find/editor_search.h"

#include <wx/intl.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <map>
#include <optional>
#include <vector>

#include "editor/scintilla_ctrl.h"
#include "find/plain_text_finder.h"
#include "find/regex_check.h"

namespace {

// The component's "search in target" message. The toolkit's wrapper takes a
// wxString and converts it for every call; a replace-all calls it once per
// match, so the text goes in as the UTF-8 bytes made once.
constexpr int kSciSearchInTarget = 2197;
// The component's "text of a group of the last regular-expression match".
constexpr int kSciGetTag = 2616;
// Bytes around a match that the word rules look at: one character.
constexpr int kContextBytes = 4;

}  // namespace

namespace {

// The text as the component's bytes; false when the toolkit gives none for a
// non-empty text (text that is not valid Unicode).
bool ToEditorBytes(const wxString& text, std::string& bytes) {
    const wxScopedCharBuffer buffer = text.utf8_str();
    bytes.assign(buffer.data(), buffer.length());
    return text.empty() || !bytes.empty();
}

wxString CheckBytes(const std::string& bytes, int flags) {
    if (flags & wxSTC_FIND_REGEXP) return CheckEditorRegex(bytes, (flags & wxSTC_FIND_MATCHCASE) != 0);
    return wxString();
}

// Keeps line layouts only around the caret while the text changes many times
// over. With a layout cache for the whole document every change walks the
// cache of every line, which makes a replace-all quadratic.
class LayoutCacheScope {
public:
    explicit LayoutCacheScope(Vx_ScintillaCtrl& editor) : m_editor(editor), m_level(editor.GetLayoutCache()) {
        if (m_level != wxSTC_CACHE_CARET && m_level != wxSTC_CACHE_NONE)
            m_editor.SetLayoutCache(wxSTC_CACHE_CARET);
    }
    ~LayoutCacheScope() {
        if (m_editor.GetLayoutCache() != m_level) m_editor.SetLayoutCache(m_level);
    }
    LayoutCacheScope(const LayoutCacheScope&) = delete;
    LayoutCacheScope& operator=(const LayoutCacheScope&) = delete;

private:
    Vx_ScintillaCtrl& m_editor;
    int m_level;
};

}  // namespace

wxString Vx_EditorSearch::CheckText(const wxString& text, int flags) {
    std::string bytes;
    if (!ToEditorBytes(text, bytes)) return _("the text cannot be searched for");
    return CheckBytes(bytes, flags);
}

Vx_EditorSearch::Vx_EditorSearch(Vx_ScintillaCtrl& editor, const wxString& text, int flags)
    : m_editor(editor), m_flags((flags & wxSTC_FIND_WHOLEWORD) ? flags & ~wxSTC_FIND_WORDSTART : flags) {
    if (!ToEditorBytes(text, m_text)) {
        m_error = _("the text cannot be searched for");
        return;
    }
    if (!m_text.empty()) m_error = CheckBytes(m_text, flags);
    // The component takes a regular expression's match for a word whatever
    // stands around it: the word rules are checked here.
    if (m_flags & wxSTC_FIND_REGEXP) {
        m_regexWholeWord = (m_flags & wxSTC_FIND_WHOLEWORD) != 0;
        m_regexWordStart = (m_flags & wxSTC_FIND_WORDSTART) != 0;
        m_flags &= ~(wxSTC_FIND_WHOLEWORD | wxSTC_FIND_WORDSTART);
    }
    // Plain text is matched here unless the component's byte comparison is
    // all it takes: it folds ASCII only and ends words at accented letters.
    if (!m_text.empty() && !(m_flags & wxSTC_FIND_REGEXP) &&
        (m_flags & (wxSTC_FIND_WHOLEWORD | wxSTC_FIND_WORDSTART | wxSTC_FIND_MATCHCASE)) !=
            wxSTC_FIND_MATCHCASE)
        m_finder = std::make_unique<PlainTextFinder>(m_text, (m_flags & wxSTC_FIND_MATCHCASE) != 0,
                                                     (m_flags & wxSTC_FIND_WHOLEWORD) != 0,
                                                     (m_flags & wxSTC_FIND_WORDSTART) != 0);
}

Vx_EditorSearch::~Vx_EditorSearch() = default;

Vx_SearchMatch Vx_EditorSearch::FindPastEmpty(int from, int to) {
    Vx_SearchMatch match = Find(from, to);
    if (match.Found() && match.length == 0 && match.position == from) {
        if (from >= to) return Vx_SearchMatch();
        match = Find(m_editor.PositionAfter(from), to);
    }
    return match;
}

Vx_SearchMatch Vx_EditorSearch::Find(int from, int to) {
    Vx_SearchMatch match;
    if (!IsUsable()) return match;
    if (m_finder) {
        const int low = std::min(from, to);
        const int high = std::max(from, to);
        int first = 0;
        int length = 0;
        const char* text = TextAround(low, high, first, length);
        size_t start = 0;
        size_t size = 0;
        if (!text || !m_finder->Find(text, static_cast<size_t>(length), static_cast<size_t>(low - first),
                                     static_cast<size_t>(high - first), from <= to, start, size))
            return match;
        match.position = first + static_cast<int>(start);
        match.length = static_cast<int>(size);
        m_editor.SetTargetRange(match.position, match.position + match.length);
        return match;
    }
    const bool forward = from <= to;
    int rejected = -1;  // the last match that was no word
    for (;;) {
        match = FindWithComponent(from, to);
        if (!match.Found() || (!m_regexWholeWord && !m_regexWordStart)) return match;
        const bool repeated =
            rejected >= 0 && (forward ? match.position <= rejected : match.position >= rejected);
        if (!repeated && KeepsWordRulesAt(match)) return match;
        if (!repeated) rejected = match.position;
        // The search goes on one character past the start of the match that
        // was no word (backwards: before it).
        int next;
        if (forward)
            next = m_editor.PositionAfter(rejected);
        else
            next = repeated || rejected >= from ? m_editor.PositionBefore(from) : rejected;
        if (next == from || (forward ? next > to : next <= to)) return Vx_SearchMatch();
        from = next;
    }
}

Vx_SearchMatch Vx_EditorSearch::FindWithComponent(int from, int to) {
    Vx_SearchMatch match;
    m_editor.SetTargetRange(from, to);
    m_editor.SetSearchFlags(m_flags);
    const int position = static_cast<int>(
        m_editor.SendMsg(kSciSearchInTarget, m_text.size(), reinterpret_cast<wxIntPtr>(m_text.data())));
    if (position < 0) return match;
    match.position = position;
    match.length = m_editor.GetTargetEnd() - m_editor.GetTargetStart();
    return match;
}

const char* Vx_EditorSearch::TextAround(int low, int high, int& first, int& length) {
    first = std::max(0, low - kContextBytes);
    length = std::min(m_editor.GetLength(), high + kContextBytes) - first;
    return m_editor.GetRangePointer(first, length);
}

bool Vx_EditorSearch::KeepsWordRulesAt(const Vx_SearchMatch& match) {
    const int end = match.position + match.length;
    int first = 0;
    int length = 0;
    const char* text = TextAround(match.position, end, first, length);
    const bool keeps =
        text && KeepsWordRules(text, static_cast<size_t>(length), static_cast<size_t>(match.position - first),
                               static_cast<size_t>(end - first), m_regexWholeWord, m_regexWordStart);
    // The caller reads the match from the target.
    m_editor.SetTargetRange(match.position, end);
    return keeps;
}

int Vx_EditorSearch::MarkAll(int start, int end, bool bookmark, bool highlight) {
    if (!IsUsable() || start >= end) return 0;
    int count = 0;
    int markedLine = -1;
    Vx_SearchMatch match = Find(start, end);
    while (match.Found()) {
        if (bookmark) {
            // Several matches on one line give it one marker.
            const int line = m_editor.LineFromPosition(match.position);
            if (line != markedLine && !(m_editor.MarkerGet(line) & (1 << Vx_EditIds::kMarkerSearch)))
                m_editor.AddSearchMark(line);
            markedLine = line;
        }
        if (highlight && match.length > 0) m_editor.HighlightRange(match.position, match.length);
        ++count;
        const int next = match.position + match.length;
        if (next > end) break;
        match = match.length > 0 ? Find(next, end) : FindPastEmpty(next, end);
    }
    return count;
}

int Vx_EditorSearch::Replace(int& start, int& end, bool forward, bool all, const wxString& replacement,
                             bool regexSubstitution, const Vx_ReplaceProgress& progress) {
    if (!IsUsable() || m_editor.GetReadOnly()) return 0;
    const wxScopedCharBuffer replacementBytes = replacement.utf8_str();
    if (!replacement.empty() && replacementBytes.length() == 0) return 0;
    if (all && forward && start < end)
        return ReplaceAllForward(start, end, std::string(replacementBytes.data(), replacementBytes.length()),
                                 regexSubstitution, progress);
    Vx_UndoAction undo(m_editor);
    if (start == end) return 0;
    LayoutCacheScope layoutCache(m_editor);
    int count = 0;
    int insertedStart = 0;
    int insertedEnd = 0;
    Vx_SearchMatch match = forward ? Find(start, end) : Find(end, start);
    while (match.Found()) {
        m_editor.SetTargetRange(match.position, match.position + match.length);
        const int length = static_cast<int>(replacementBytes.length());
        const int inserted = regexSubstitution ? m_editor.ReplaceTargetRERaw(replacementBytes.data(), length)
                                               : m_editor.ReplaceTargetRaw(replacementBytes.data(), length);
        insertedStart = match.position;
        insertedEnd = match.position + inserted;
        end += inserted - match.length;
        ++count;
        if (!all) break;
        if (forward) {
            // After a match of no length the search goes on after the inserted
            // text; finding nothing there again is the same place.
            const int next = match.position + inserted;
            if (next > end) break;
            match = match.length > 0 ? Find(next, end) : FindPastEmpty(next, end);
        } else {
            int next = match.position;
            if (match.length == 0) {
                if (next <= start) break;
                next = m_editor.PositionBefore(next);
            }
            match = Find(next, start);
        }
    }
    if (count > 0) m_editor.SetTargetRange(insertedStart, insertedEnd);
    return count;
}

void Vx_EditorSearch::AppendSubstitution(const std::string& replacement, const Vx_SearchMatch& match,
                                         std::string& out) {
    // The component's rules: "\\" and a digit give that group of the match
    // (nothing for a group that took no part), "\\" and a, b, f, n, r, t, v
    // or "\\" a control character or the backslash; any other "\\" stays.
    const size_t n = replacement.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = replacement[i];
        if (c != '\\' || i + 1 >= n) {
            out += c;
            continue;
        }
        const char next = replacement[i + 1];
        if (next == '0') {
            // The whole match.
            if (match.length > 0)
                out.append(m_editor.GetRangePointer(match.position, match.length), match.length);
            ++i;
            continue;
        }
        if (next >= '1' && next <= '9') {
            const int tag = next - '0';
            const int length = static_cast<int>(m_editor.SendMsg(kSciGetTag, tag, 0));
            if (length > 0) {
                const size_t at = out.size();
                out.resize(at + static_cast<size_t>(length) + 1);
                m_editor.SendMsg(kSciGetTag, tag, reinterpret_cast<wxIntPtr>(&out[at]));
                out.resize(at + static_cast<size_t>(length));
            }
            ++i;
            continue;
        }
        static const char kEscapes[] = "a\ab\bf\fn\nr\rt\tv\v\\\\";
        const char* escape = nullptr;
        for (const char* e = kEscapes; *e; e += 2)
            if (*e == next) escape = e;
        if (escape) {
            out += escape[1];
            ++i;
        } else {
            out += c;
        }
    }
}

int Vx_EditorSearch::ReplaceAllForward(int& start, int& end, const std::string& replacement,
                                       bool regexSubstitution, const Vx_ReplaceProgress& progress) {
    // The lines with markers (bookmarks, search marks), by where they start
    // in the text as it was and where that start goes.
    struct MarkedLine {
        int from;
        int to;
        int markers;
    };
    constexpr int kLineMarkers = Vx_EditIds::kLineMarkerMask;
    std::vector<MarkedLine> marked;
    const int lastLine = m_editor.LineFromPosition(end);
    for (int line = m_editor.MarkerNext(m_editor.LineFromPosition(start) + 1, kLineMarkers);
         line >= 0 && line <= lastLine; line = m_editor.MarkerNext(line + 1, kLineMarkers))
        marked.push_back({m_editor.PositionFromLine(line), 0, m_editor.MarkerGet(line) & kLineMarkers});
    size_t nextMarked = 0;

    // The new text goes in stretch by stretch, each replacing the old text
    // from its first match to its last: one change per megabyte, not per
    // match, and no stretch so large that the component's notifications of
    // it (which carry the text) cost more than the text itself. A stretch
    // goes in only where its last match lies some way before the next one, so
    // that every match is found in the text as it was, with the characters
    // around it as they were.
    constexpr size_t kStretch = 1 << 20;
    const int endBefore = end;
    std::optional<Vx_UndoAction> undo;
    undo.emplace(m_editor);
    LayoutCacheScope layoutCache(m_editor);
    std::string built;
    int first = -1;            // the first match
    int firstLineMarkers = 0;  // what the line of the first match had
    int stretchStart = -1;     // where the pending new text goes
    int copied = -1;           // the old text is in built up to here
    long long applied = 0;     // new length minus old of what went in
    long long pending = 0;     // the same of what is in built
    int lastInserted = -1;     // where the last replacement went
    int lastInsertedLength = 0;
    bool changed = false;
    auto putStretch = [&] {
        if (!changed) {
            // Undoing the whole puts every line's markers back as they were.
            Vx_ScintillaCtrl::LineMarkers before;
            before.firstLine = m_editor.LineFromPosition(first);
            before.lastLine = m_editor.LineFromPosition(endBefore);
            before.markers[before.firstLine] = firstLineMarkers;
            for (const MarkedLine& line : marked)
                if (line.from >= first) before.markers[m_editor.LineFromPosition(line.from)] |= line.markers;
            m_editor.AddLineMarkersUndoStep(std::move(before), true);
        }
        m_editor.SetTargetRange(stretchStart, copied);
        m_editor.ReplaceTargetRaw(built.data(), static_cast<int>(built.size()));
        changed = true;
        const int shift = static_cast<int>(pending);
        applied += pending;
        pending = 0;
        copied += shift;
        end += shift;
        stretchStart = copied;
        built.clear();
        return shift;
    };

    const auto started = std::chrono::steady_clock::now();
    bool reporting = false;
    int count = 0;
    Vx_SearchMatch match = Find(start, end);
    while (match.Found()) {
        if (built.size() >= kStretch && match.position >= copied + kContextBytes) {
            const int shift = putStretch();
            match = Find(match.position + shift, end);
            if (!match.Found()) break;
        }
        const int matchEnd = match.position + match.length;
        if (first < 0) {
            first = stretchStart = copied = match.position;
            firstLineMarkers = m_editor.MarkerGet(m_editor.LineFromPosition(first)) & kLineMarkers;
        }
        // A line that starts before the match keeps its place in the text
        // around it; one that starts inside it goes where the match went.
        const long long oldPosition = match.position - applied;
        for (; nextMarked < marked.size() && marked[nextMarked].from <= oldPosition; ++nextMarked)
            marked[nextMarked].to = static_cast<int>(marked[nextMarked].from + applied + pending);
        for (; nextMarked < marked.size() && marked[nextMarked].from < oldPosition + match.length;
             ++nextMarked)
            marked[nextMarked].to = static_cast<int>(match.position + pending);
        if (match.position > copied)
            built.append(m_editor.GetRangePointer(copied, match.position - copied),
                         static_cast<size_t>(match.position - copied));
        const size_t inserted = built.size();
        if (regexSubstitution)
            AppendSubstitution(replacement, match, built);
        else
            built += replacement;
        lastInserted = stretchStart + static_cast<int>(inserted);
        lastInsertedLength = static_cast<int>(built.size() - inserted);
        pending += lastInsertedLength - match.length;
        copied = matchEnd;
        ++count;
        if (static_cast<long long>(m_editor.GetLength()) + pending > INT_MAX - 1) {
            count = 0;  // more than the component can hold: nothing is replaced
            break;
        }
        if (progress.report && (count & 0xFFF) == 0) {
            reporting = reporting || std::chrono::steady_clock::now() - started >= progress.after;
            if (reporting && !progress.report(static_cast<double>(match.position - start) / (end - start))) {
                count = 0;
                break;
            }
        }
        if (matchEnd > end) break;
        match = match.length > 0 ? Find(matchEnd, end) : FindPastEmpty(matchEnd, end);
    }
    if (count == 0) {
        // Cancelled or too large: what went in already comes out again (with
        // the markers, by the undo step that holds them).
        undo.reset();
        if (changed) m_editor.Undo();
        end = endBefore;
        return 0;
    }
    if (copied > stretchStart || !built.empty()) putStretch();
    std::string().swap(built);
    for (; nextMarked < marked.size(); ++nextMarked)
        marked[nextMarked].to = static_cast<int>(marked[nextMarked].from + applied);

    // The component moves the markers of every line a change removed onto
    // one line of it: each line of the new text gets back what the line
    // whose start went there had, now and when the change is redone.
    Vx_ScintillaCtrl::LineMarkers after;
    after.firstLine = m_editor.LineFromPosition(first);
    after.lastLine = m_editor.LineFromPosition(copied);
    after.markers[after.firstLine] = firstLineMarkers;
    for (const MarkedLine& line : marked) after.markers[m_editor.LineFromPosition(line.to)] |= line.markers;
    m_editor.SetLineMarkers(after);
    m_editor.AddLineMarkersUndoStep(std::move(after), false);
    m_editor.SetTargetRange(lastInserted, lastInserted + lastInsertedLength);
    return count;
}

Vx_UndoAction::Vx_UndoAction(Vx_ScintillaCtrl& editor) : m_editor(editor) { m_editor.BeginUndoAction(); }

Vx_UndoAction::~Vx_UndoAction() { m_editor.EndUndoAction(); }
