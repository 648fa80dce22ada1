// The search, mark and replace loops over a range of one editor.
#include "find/editor_search.h"

#include <wx/intl.h>

#include <algorithm>

#include "editor/scintilla_ctrl.h"
#include "find/plain_text_finder.h"
#include "find/regex_check.h"

namespace {

// The component's "search in target" message. The toolkit's wrapper takes a
// wxString and converts it for every call; a replace-all calls it once per
// match, so the text goes in as the UTF-8 bytes made once.
constexpr int kSciSearchInTarget = 2197;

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
        // The range with the characters around it, for the word rules.
        constexpr int kAround = 4;
        const int low = std::min(from, to);
        const int high = std::max(from, to);
        const int before = std::min(low, kAround);
        const int after = std::min(m_editor.GetLength() - high, kAround);
        const int first = low - before;
        const int length = high - low + before + after;
        const char* text = m_editor.GetRangePointer(first, length);
        size_t start = 0;
        size_t size = 0;
        if (!text || !m_finder->Find(text, static_cast<size_t>(length), static_cast<size_t>(before),
                                     static_cast<size_t>(before + high - low), from <= to, start, size))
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

bool Vx_EditorSearch::KeepsWordRulesAt(const Vx_SearchMatch& match) {
    constexpr int kAround = 4;
    const int before = std::min(match.position, kAround);
    const int end = match.position + match.length;
    const int after = std::min(m_editor.GetLength() - end, kAround);
    const int length = before + match.length + after;
    const char* text = m_editor.GetRangePointer(match.position - before, length);
    const bool keeps = text && KeepsWordRules(text, static_cast<size_t>(length), static_cast<size_t>(before),
                                              static_cast<size_t>(before + match.length), m_regexWholeWord,
                                              m_regexWordStart);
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
                             bool regexSubstitution) {
    if (!IsUsable() || m_editor.GetReadOnly()) return 0;
    const wxScopedCharBuffer replacementBytes = replacement.utf8_str();
    if (!replacement.empty() && replacementBytes.length() == 0) return 0;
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

Vx_UndoAction::Vx_UndoAction(Vx_ScintillaCtrl& editor) : m_editor(editor) { m_editor.BeginUndoAction(); }

Vx_UndoAction::~Vx_UndoAction() { m_editor.EndUndoAction(); }
