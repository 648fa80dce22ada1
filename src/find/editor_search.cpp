// The search, mark and replace loops over a range of one editor.
#include "find/editor_search.h"

#include <wx/intl.h>

#include "editor/scintilla_ctrl.h"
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
}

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
    m_editor.SetTargetRange(from, to);
    m_editor.SetSearchFlags(m_flags);
    const int position = static_cast<int>(
        m_editor.SendMsg(kSciSearchInTarget, m_text.size(), reinterpret_cast<wxIntPtr>(m_text.data())));
    if (position < 0) return match;
    match.position = position;
    match.length = m_editor.GetTargetEnd() - m_editor.GetTargetStart();
    return match;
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
