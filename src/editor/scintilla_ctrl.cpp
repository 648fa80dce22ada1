// Construction of the editor component and its notification handlers:
// auto-indent, brace highlighting, margin clicks, line-number width, zoom.
#include "editor/scintilla_ctrl.h"

#include <wx/menu.h>

#include <algorithm>

#include "editor/bookmark_pin.h"

using namespace Vx_EditIds;

wxDEFINE_EVENT(VX_EVT_EDITOR_SAVED_STATE, wxCommandEvent);

namespace {

// Keys left to the main window's menu accelerators. The toolkit gives a key
// to the focused editor before it tries the accelerators, so the component
// must not take these keys at all: they are removed from its key map rather
// than bound to its null command, which would swallow them. Tab and
// Shift+Tab, which the toolkit cannot make accelerators, run the Insert and
// Remove TAB commands in the editor itself (OnKeyDown); Ctrl+[ and Ctrl+]
// are the keys of the brace commands.
struct ClearedKey {
    int key;
    int modifiers;
};
const ClearedKey kClearedKeys[] = {
    {WXK_TAB, wxSTC_KEYMOD_NORM},
    {WXK_TAB, wxSTC_KEYMOD_SHIFT},
    {'A', wxSTC_KEYMOD_CTRL},
    {'C', wxSTC_KEYMOD_CTRL},
    {'D', wxSTC_KEYMOD_CTRL},
    {'D', wxSTC_KEYMOD_CTRL | wxSTC_KEYMOD_SHIFT},
    {'F', wxSTC_KEYMOD_CTRL | wxSTC_KEYMOD_ALT},
    {'L', wxSTC_KEYMOD_CTRL},
    {'L', wxSTC_KEYMOD_CTRL | wxSTC_KEYMOD_SHIFT},
    {'T', wxSTC_KEYMOD_CTRL},
    {'T', wxSTC_KEYMOD_CTRL | wxSTC_KEYMOD_SHIFT},
    {'U', wxSTC_KEYMOD_CTRL},
    {'U', wxSTC_KEYMOD_CTRL | wxSTC_KEYMOD_SHIFT},
    {'V', wxSTC_KEYMOD_CTRL},
    {'X', wxSTC_KEYMOD_CTRL},
    {'Y', wxSTC_KEYMOD_CTRL},
    {'Z', wxSTC_KEYMOD_CTRL},
    {'[', wxSTC_KEYMOD_CTRL},
    {']', wxSTC_KEYMOD_CTRL},
};

bool IsBrace(int ch) { return ch == '{' || ch == '[' || ch == '(' || ch == '}' || ch == ']' || ch == ')'; }

// At most this much text is styled ahead of a paint between two paints.
constexpr int kStyleAheadLimit = 256 * 1024;

int DecimalDigits(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

Vx_ScintillaCtrl::Vx_ScintillaCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style)
    : wxStyledTextCtrl(parent, id, pos, size, style, wxSTCNameStr), m_styleAheadBudget(kStyleAheadLimit) {
    m_encoding = DefaultEncodingIndex();
    m_lineNumberWidth = 6 * LineNumberDigitWidth();

    Bind(wxEVT_STC_MARGINCLICK, &Vx_ScintillaCtrl::OnMarginClick, this);
    Bind(wxEVT_STC_UPDATEUI, &Vx_ScintillaCtrl::OnUpdateUI, this);
    Bind(wxEVT_STC_MODIFIED, &Vx_ScintillaCtrl::OnModified, this);
    Bind(wxEVT_STC_ZOOM, &Vx_ScintillaCtrl::OnZoom, this);
    Bind(wxEVT_STC_CHARADDED, &Vx_ScintillaCtrl::OnCharAdded, this);
    Bind(wxEVT_SIZE, &Vx_ScintillaCtrl::OnSize, this);
    Bind(wxEVT_CONTEXT_MENU, &Vx_ScintillaCtrl::OnContextMenu, this);
    Bind(wxEVT_KEY_DOWN, &Vx_ScintillaCtrl::OnKeyDown, this);
    Bind(wxEVT_CHAR, &Vx_ScintillaCtrl::OnChar, this);
    Bind(wxEVT_PAINT, &Vx_ScintillaCtrl::OnPaint, this);

    m_filePath.clear();
    m_markBracePair = true;

    for (const ClearedKey& cleared : kClearedKeys) CmdKeyAssign(cleared.key, cleared.modifiers, 0);

    SetMarginType(kMarginLineNumbers, wxSTC_MARGIN_NUMBER);
    SetMarginType(kMarginBookmarks, wxSTC_MARGIN_SYMBOL);
    SetMarginType(kMarginFolding, wxSTC_MARGIN_SYMBOL);
    SetMarginMask(kMarginFolding, wxSTC_MASK_FOLDERS);
    SetMarginMask(kMarginBookmarks, ~wxSTC_MASK_FOLDERS);
    SetMarginSensitive(kMarginFolding, true);
    SetMarginSensitive(kMarginBookmarks, true);

    const wxBitmap pin = Vx_BookmarkPinBitmap();
    for (int marker : {kMarkerBookmark, kMarkerSearch}) {
        MarkerDefineBitmap(marker, pin);
        MarkerSetBackground(marker, wxColour(160, 160, 255));
    }
    IndicatorSetUnder(kIndicatorSearch, false);

    SetModEventMask(kModEventMask);
    SetTwoPhaseDraw(true);
    // GTK already draws every paint off screen: a buffer of the component's
    // own would only draw each line twice.
    SetBufferedDraw(false);
    // The layouts of the shown page are kept. Keeping every line's (the
    // document level) costs a walk over all the lines at every change of
    // the text: converting the line ends of a 5 MB text took 13 s instead
    // of 0.5 s, a 100 MB text hours; and with wrapping on it lays out and
    // keeps the whole text.
    SetLayoutCache(wxSTC_CACHE_PAGE);
    UsePopUp(wxSTC_POPUP_NEVER);

    ClearSyntax();
}

Vx_ScintillaCtrl::~Vx_ScintillaCtrl() = default;

int Vx_ScintillaCtrl::LineNumberDigitWidth() { return TextWidth(wxSTC_STYLE_LINENUMBER, "9"); }

bool Vx_ScintillaCtrl::IsModified() const { return m_propertyModified || GetModify(); }

// ---------------------------------------------------------------------------
// Notification handlers

void Vx_ScintillaCtrl::OnCharAdded(wxStyledTextEvent& event) {
    event.Skip();
    if (event.GetKey() != '\n') return;
    const int caret = GetCurrentPos();
    BeginUndoAction();
    const int line = LineFromPosition(caret);
    if (line > 0) {
        const wxString indent = GetLineIndent(line - 1);
        if (!indent.empty()) {
            InsertText(caret, indent);
            // Blanks are one byte each in the component.
            GotoPos(caret + static_cast<int>(indent.length()));
            ChooseCaretX();
        }
    }
    EndUndoAction();
}

void Vx_ScintillaCtrl::OnMarginClick(wxStyledTextEvent& event) {
    const int line = LineFromPosition(event.GetPosition());
    switch (event.GetMargin()) {
        case kMarginBookmarks:
            ToggleBookmark(line);
            break;
        case kMarginFolding:
            if (GetFoldLevel(line) & wxSTC_FOLDLEVELHEADERFLAG) ToggleFold(line);
            break;
        default:
            break;
    }
}

void Vx_ScintillaCtrl::OnUpdateUI(wxStyledTextEvent& event) {
    event.Skip();
    RefreshSyntaxStyling();
    UpdateBraceHighlight();
}

void Vx_ScintillaCtrl::OnModified(wxStyledTextEvent& event) {
    event.Skip();
    const int type = event.GetModificationType();
    if (type & wxSTC_MOD_CONTAINER) {
        const auto step = m_lineMarkerSteps.find(event.GetToken());
        if (step != m_lineMarkerSteps.end() && ((type & wxSTC_PERFORMED_UNDO) != 0) == step->second.second)
            SetLineMarkers(step->second.first);
        return;
    }
    if (!(type & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))) return;
    ++m_textChanges;
    m_saveDeclined = false;
    if (event.GetLinesAdded() != 0) UpdateLineNumberDigits();
    StyleEndAheadOfPaint(type);
}

void Vx_ScintillaCtrl::OnPaint(wxPaintEvent& event) {
    m_styleAheadBudget = kStyleAheadLimit;
    event.Skip();
}

void Vx_ScintillaCtrl::StyleEndAheadOfPaint(int modificationType) {
    // Between the steps of an undo or redo the text is not yet what will
    // be painted.
    if ((modificationType & wxSTC_MULTISTEPUNDOREDO) && !(modificationType & wxSTC_LASTSTEPINUNDOREDO))
        return;
    const int lexer = GetLexer();
    if (lexer == wxSTC_LEX_NULL || lexer == wxSTC_LEX_CONTAINER) return;
    // The component styles from the start of the first unstyled line.
    const int length = GetLength();
    const int lines = GetLineCount();
    const int endStyled = GetEndStyled();
    const int firstLine = LineFromPosition(endStyled);
    const int unstyled = length - PositionFromLine(firstLine);
    if (endStyled >= length || lines < 2 || unstyled > m_styleAheadBudget) return;
    // Only what the next paint would style anyway: the end of the text is
    // on screen, and so is the first unstyled line.
    const int topLine = GetFirstVisibleLine();
    if (DocLineFromVisible(topLine + LinesOnScreen()) < lines - 1) return;
    if (firstLine < DocLineFromVisible(topLine)) return;
    m_styleAheadBudget -= unstyled;
    // Looking for the last child of the last but one line styles the text
    // to its end, as a paint would; Colourise would repaint the window.
    GetLastChild(lines - 2, -1);
}

void Vx_ScintillaCtrl::OnZoom(wxStyledTextEvent& event) {
    event.Skip();
    UpdateLineNumberMargin();
    StoreViewOption("View", "Zoom", GetZoom());
}

void Vx_ScintillaCtrl::OnSize(wxSizeEvent& event) { event.Skip(); }

void Vx_ScintillaCtrl::OnContextMenu(wxContextMenuEvent& event) {
    if (m_contextMenu)
        PopupMenu(m_contextMenu);
    else
        event.Skip();
}

// ---------------------------------------------------------------------------
// Helpers

wxString Vx_ScintillaCtrl::GetLineIndent(int line) const {
    if (line == -1) line = LineFromPosition(GetCurrentPos());
    wxString indent;
    if (line < 0 || line >= GetLineCount()) return indent;
    // Walk the bytes instead of fetching the line: a line can be huge.
    const int end = GetLineEndPosition(line);
    for (int pos = PositionFromLine(line); pos < end; ++pos) {
        const int ch = GetCharAt(pos);
        if (ch != ' ' && ch != '\t') break;
        indent += static_cast<wxChar>(ch);
    }
    return indent;
}

void Vx_ScintillaCtrl::UpdateBraceHighlight() {
    if (m_markBracePair) {
        int pos = GetCurrentPos();
        int match = BraceMatch(pos);
        if (match == wxSTC_INVALID_POSITION && pos > 0) {
            --pos;
            match = BraceMatch(pos);
        }
        if (IsBrace(GetCharAt(pos))) {
            if (match == wxSTC_INVALID_POSITION) {
                BraceBadLight(pos);
                SetHighlightGuide(0);
            } else {
                BraceHighlight(pos, match);
                if (GetIndentationGuides() != wxSTC_IV_NONE)
                    SetHighlightGuide(std::min(GetColumn(pos), GetColumn(match)));
            }
            return;
        }
    }
    BraceHighlight(wxSTC_INVALID_POSITION, wxSTC_INVALID_POSITION);
    SetHighlightGuide(0);
}

void Vx_ScintillaCtrl::UpdateLineNumberMargin() {
    if (m_showLineNumbers && m_dynamicLineNumberWidth) {
        m_lineNumberDigits = -1;
        UpdateLineNumberDigits();
    } else {
        SetMarginWidth(kMarginLineNumbers, m_showLineNumbers ? m_lineNumberWidth : 0);
    }
}

void Vx_ScintillaCtrl::UpdateLineNumberDigits() {
    if (!m_showLineNumbers || !m_dynamicLineNumberWidth) return;
    const int digits = DecimalDigits(GetLineCount());
    if (digits == m_lineNumberDigits) return;
    SetMarginWidth(kMarginLineNumbers, digits * LineNumberDigitWidth() + 6);
    m_lineNumberDigits = digits;
}

// ---------------------------------------------------------------------------
// Bookmarks, search marks and the search highlight

void Vx_ScintillaCtrl::ToggleBookmark(int line) {
    const int markers = MarkerGet(line);
    if (markers & (1 << kMarkerBookmark)) {
        MarkerDelete(line, kMarkerBookmark);
        MarkerDelete(line, kMarkerSearch);
    } else if (markers & (1 << kMarkerSearch)) {
        MarkerDelete(line, kMarkerSearch);
    } else {
        MarkerAdd(line, kMarkerBookmark);
    }
}

void Vx_ScintillaCtrl::ToggleBookmarkAtCaret() { ToggleBookmark(LineFromPosition(GetCurrentPos())); }

void Vx_ScintillaCtrl::AddBookmark(int line) { MarkerAdd(line, kMarkerBookmark); }

void Vx_ScintillaCtrl::AddSearchMark(int line) { MarkerAdd(line, kMarkerSearch); }

void Vx_ScintillaCtrl::SetLineMarkers(const LineMarkers& record) {
    const int last = std::min(record.lastLine, GetLineCount() - 1);
    for (int line = MarkerNext(record.firstLine, kLineMarkerMask); line >= 0 && line <= last;
         line = MarkerNext(line + 1, kLineMarkerMask)) {
        const auto wanted = record.markers.find(line);
        const int extra =
            MarkerGet(line) & kLineMarkerMask & ~(wanted == record.markers.end() ? 0 : wanted->second);
        // A line can hold a marker several times over; each delete takes one.
        for (int marker = 0; marker < 25; ++marker)
            while ((extra & (1 << marker)) && (MarkerGet(line) & (1 << marker))) MarkerDelete(line, marker);
    }
    for (const auto& [line, markers] : record.markers) {
        if (line < record.firstLine || line > last) continue;
        const int now = MarkerGet(line);
        for (int marker = 0; marker < 25; ++marker)
            if ((markers & (1 << marker)) && !(now & (1 << marker))) MarkerAdd(line, marker);
    }
}

void Vx_ScintillaCtrl::AddLineMarkersUndoStep(LineMarkers record, bool whenUndone) {
    const int token = m_nextLineMarkerToken++;
    m_lineMarkerSteps[token] = {std::move(record), whenUndone};
    AddUndoAction(token, 0);
}

bool Vx_ScintillaCtrl::NextBookmark() {
    const int caretLine = LineFromPosition(GetCurrentPos());
    int line = MarkerNext(caretLine + 1, kMarkerMaskMarks);
    if (line == -1) line = MarkerNext(0, kMarkerMaskMarks);
    return GotoMarkedLine(line);
}

bool Vx_ScintillaCtrl::PreviousBookmark() {
    const int caretLine = LineFromPosition(GetCurrentPos());
    int line = caretLine > 0 ? MarkerPrevious(caretLine - 1, kMarkerMaskMarks) : -1;
    if (line == -1) line = MarkerPrevious(GetLineCount(), kMarkerMaskMarks);
    return GotoMarkedLine(line);
}

bool Vx_ScintillaCtrl::GotoMarkedLine(int line) {
    if (line == -1) return false;
    GotoLine(line);
    EnsureVisible(line);
    return true;
}

void Vx_ScintillaCtrl::ClearAllMarks() {
    MarkerDeleteAll(kMarkerBookmark);
    MarkerDeleteAll(kMarkerSearch);
}

void Vx_ScintillaCtrl::ClearSearchMarks() { MarkerDeleteAll(kMarkerSearch); }

void Vx_ScintillaCtrl::ClearSearchMarks(int firstLine, int lastLine) {
    lastLine = std::min(lastLine, GetLineCount() - 1);
    for (int line = std::max(firstLine, 0); line <= lastLine; ++line) MarkerDelete(line, kMarkerSearch);
}

void Vx_ScintillaCtrl::ClearMarks(int firstLine, int lastLine) {
    lastLine = std::min(lastLine, GetLineCount() - 1);
    for (int line = std::max(firstLine, 0); line <= lastLine; ++line) {
        MarkerDelete(line, kMarkerBookmark);
        MarkerDelete(line, kMarkerSearch);
    }
}

void Vx_ScintillaCtrl::HighlightRange(int position, int length) {
    SetIndicatorCurrent(kIndicatorSearch);
    IndicatorFillRange(position, length);
}

void Vx_ScintillaCtrl::ClearHighlight(int position, int length) {
    if (length <= 0) return;
    SetIndicatorCurrent(kIndicatorSearch);
    IndicatorClearRange(position, length);
}

void Vx_ScintillaCtrl::GotoPosAndScrollLeft(int position) {
    GotoPos(position);
    ScrollToColumn(0);
}
