// The editing commands of the Edit and View menus: clipboard, lines, case,
// tabs and spaces, folding, brace navigation, line ends and the date. Every
// command that changes text leaves a read-only text alone.
#include <wx/clipbrd.h>
#include <wx/datetime.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/editor_text.h"
#include "editor/scintilla_ctrl.h"

namespace {

// Selections up to this many bytes are counted at every request; larger ones
// once per state of the text and selection.
constexpr int kUncachedCountBytes = 4096;

// The undo step of a command made of several changes.
class UndoStep {
public:
    explicit UndoStep(wxStyledTextCtrl& editor) : m_editor(editor) { m_editor.BeginUndoAction(); }
    ~UndoStep() { m_editor.EndUndoAction(); }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

private:
    wxStyledTextCtrl& m_editor;
};

bool IsFoldHeader(int level) { return (level & wxSTC_FOLDLEVELHEADERFLAG) != 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Undo and the clipboard

void Vx_ScintillaCtrl::UndoIfPossible() {
    if (CanUndo()) Undo();
}

void Vx_ScintillaCtrl::RedoIfPossible() {
    if (CanRedo()) Redo();
}

// The component hands the clipboard the selection as the toolkit's string,
// which drops bytes that form no character: cutting such a selection would
// lose it. Such text goes to the clipboard as shown (U+FFFD for each stray
// byte) and is never cut.

bool Vx_ScintillaCtrl::IsRangeClipboardSafe(int start, int end) {
    if (end <= start) return true;
    return IsClipboardSafe(GetRangePointer(start, end - start), static_cast<size_t>(end - start));
}

bool Vx_ScintillaCtrl::IsSelectionClipboardSafe() {
    // Every range of a multiple or rectangular selection lies in the span.
    int start = GetSelectionStart();
    int end = GetSelectionEnd();
    for (int i = 0; i < GetSelections(); ++i) {
        start = std::min(start, GetSelectionNStart(i));
        end = std::max(end, GetSelectionNEnd(i));
    }
    return IsRangeClipboardSafe(start, end);
}

std::string Vx_ScintillaCtrl::RangeBytes(int start, int end) {
    if (end <= start) return std::string();
    return std::string(GetRangePointer(start, end - start), static_cast<size_t>(end - start));
}

std::string Vx_ScintillaCtrl::SelectedBytes() {
    // As the component joins them: the ranges in order, each line of a
    // rectangle ended by a line end.
    const bool rectangle = SelectionIsRectangle();
    const char* lineEnd = GetEOLMode() == wxSTC_EOL_CRLF ? "\r\n"
                          : GetEOLMode() == wxSTC_EOL_CR ? "\r"
                                                         : "\n";
    std::string bytes;
    for (int i = 0; i < GetSelections(); ++i) {
        bytes += RangeBytes(GetSelectionNStart(i), GetSelectionNEnd(i));
        if (rectangle) bytes += lineEnd;
    }
    return bytes;
}

void Vx_ScintillaCtrl::CopyAsShown(const std::string& bytes) {
    wxClipboardLocker locker;
    if (!locker) return;
    wxTheClipboard->UsePrimarySelection(false);
    wxTheClipboard->SetData(new wxTextDataObject(ClipboardTextOf(bytes.data(), bytes.size())));
}

void Vx_ScintillaCtrl::CutOrCopy() {
    if (!HasSelection()) return;
    if (!IsSelectionClipboardSafe()) {
        CopyAsShown(SelectedBytes());
        if (!GetReadOnly()) wxBell();
    } else if (GetReadOnly()) {
        Copy();
    } else {
        Cut();
    }
}

void Vx_ScintillaCtrl::CopySelection() {
    if (!HasSelection()) return;
    if (IsSelectionClipboardSafe())
        Copy();
    else
        CopyAsShown(SelectedBytes());
}

void Vx_ScintillaCtrl::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    const bool isDelete = key == WXK_DELETE || key == WXK_NUMPAD_DELETE;
    const bool isInsert = key == WXK_INSERT || key == WXK_NUMPAD_INSERT;
    const bool isTab = key == WXK_TAB || key == WXK_NUMPAD_TAB;
    // The menu's Tab keys: no accelerator can carry them here.
    if (isTab && modifiers == wxMOD_NONE)
        InsertTab();
    else if (isTab && modifiers == wxMOD_SHIFT)
        RemoveTab();
    // The component's own bindings of these keys would cut and copy without
    // the check above.
    else if (isDelete && modifiers == wxMOD_SHIFT)
        CutOrCopy();
    else if (isInsert && modifiers == wxMOD_CONTROL)
        CopySelection();
    else
        event.Skip();
}

void Vx_ScintillaCtrl::OnChar(wxKeyEvent& event) {
    const wxChar unicode = event.GetUnicodeKey();
    const int ch = unicode != WXK_NONE ? static_cast<int>(unicode) : event.GetKeyCode();
    const bool control = (ch >= 0 && ch < 0x20) || (ch >= 0x7F && ch <= 0x9F);
    // Enter and Tab never get here as characters: the component (Enter)
    // and OnKeyDown (Tab) take their key-down. A character with only one
    // of Ctrl and Alt the component leaves alone itself: Ctrl+Tab goes on
    // to the notebook.
    if (control && event.ControlDown() == event.AltDown()) return;
    event.Skip();
}

void Vx_ScintillaCtrl::PasteIfPossible() {
    if (CanPaste()) Paste();
}

void Vx_ScintillaCtrl::DeleteSelection() {
    if (!GetReadOnly()) Clear();
}

// ---------------------------------------------------------------------------
// Lines

void Vx_ScintillaCtrl::DeleteLine() {
    if (!GetReadOnly()) LineDelete();
}

void Vx_ScintillaCtrl::CutLine() {
    if (GetReadOnly()) return;
    // The lines the component cuts: from the selection's first line to the
    // start of the line after its last.
    const int start = PositionFromLine(LineFromPosition(GetSelectionStart()));
    const int lastLine = LineFromPosition(GetSelectionEnd());
    const int end = lastLine + 1 < GetLineCount() ? PositionFromLine(lastLine + 1) : GetLength();
    if (IsRangeClipboardSafe(start, end)) {
        LineCut();
        return;
    }
    CopyAsShown(RangeBytes(start, end));
    wxBell();
}

void Vx_ScintillaCtrl::InsertTab() {
    if (!GetReadOnly()) Tab();
}

void Vx_ScintillaCtrl::RemoveTab() {
    if (!GetReadOnly()) BackTab();
}

void Vx_ScintillaCtrl::JoinLines() {
    if (GetReadOnly()) return;
    TargetFromSelection();
    LinesJoin();
}

void Vx_ScintillaCtrl::SplitLines() {
    if (GetReadOnly()) return;
    TargetFromSelection();
    LinesSplit(0);
}

void Vx_ScintillaCtrl::DuplicateLine() {
    if (!GetReadOnly()) LineDuplicate();
}

void Vx_ScintillaCtrl::MoveLineUp() {
    if (GetReadOnly()) return;
    const int line = LineFromPosition(GetCurrentPos());
    if (line <= 0) return;
    UndoStep step(*this);
    LineTranspose();
    GotoLine(line - 1);
}

void Vx_ScintillaCtrl::MoveLineDown() {
    if (GetReadOnly()) return;
    const int line = LineFromPosition(GetCurrentPos());
    if (line >= GetLineCount() - 1) return;
    UndoStep step(*this);
    GotoLine(line + 1);
    LineTranspose();
}

// ---------------------------------------------------------------------------
// Replacing a part of the selection

void Vx_ScintillaCtrl::ReplaceInSelection(int from, int to, const std::string& text) {
    const int start = GetSelectionStart();
    const int end = GetSelectionEnd();
    const bool caretAtStart = GetCurrentPos() == start && GetAnchor() == end;
    {
        UndoStep step(*this);
        SetTargetRange(from, to);
        ReplaceTargetRaw(text.data(), static_cast<int>(text.size()));
    }
    const int newEnd = end + static_cast<int>(text.size()) - (to - from);
    SetAnchor(caretAtStart ? newEnd : start);
    SetCurrentPos(caretAtStart ? start : newEnd);
    ChooseCaretX();
    EnsureCaretVisible();
}

// ---------------------------------------------------------------------------
// Case

void Vx_ScintillaCtrl::MakeUpperCase() { ChangeSelectionCase(true); }

void Vx_ScintillaCtrl::MakeLowerCase() { ChangeSelectionCase(false); }

void Vx_ScintillaCtrl::ChangeSelectionCase(bool upper) {
    // The component maps case through the toolkit's strings, which drop
    // text with bytes that form no character: the bytes are mapped here.
    if (GetReadOnly()) return;
    const int start = GetSelectionStart();
    const int end = GetSelectionEnd();
    if (start >= end) return;
    const char* text = GetRangePointer(start, end - start);
    const size_t length = static_cast<size_t>(end - start);
    const std::string mapped = MapCaseOfEditorBytes(text, length, upper);
    // Only the part from the first to the last changed byte is replaced,
    // so that the undo history holds no more than changed.
    size_t head = 0;
    const size_t shorter = std::min(length, mapped.size());
    while (head < shorter && text[head] == mapped[head]) ++head;
    if (head == length && mapped.size() == length) return;
    size_t tail = 0;
    while (tail < shorter - head && text[length - 1 - tail] == mapped[mapped.size() - 1 - tail]) ++tail;
    ReplaceInSelection(start + static_cast<int>(head), end - static_cast<int>(tail),
                       mapped.substr(head, mapped.size() - head - tail));
}

// ---------------------------------------------------------------------------
// Tabs and spaces

int Vx_ScintillaCtrl::TabsToSpaces() { return ConvertTabsAndSpaces(true); }

int Vx_ScintillaCtrl::SpacesToTabs() { return ConvertTabsAndSpaces(false); }

int Vx_ScintillaCtrl::ConvertTabsAndSpaces(bool tabsToSpaces) {
    if (GetReadOnly()) return 0;
    const int start = GetSelectionStart();
    const int end = GetSelectionEnd();
    if (start >= end) return 0;
    const size_t width = static_cast<size_t>(std::max(1, GetTabWidth()));
    const std::string spaces(width, ' ');
    const std::string& search = tabsToSpaces ? std::string("\t") : spaces;
    const std::string& replacement = tabsToSpaces ? spaces : std::string("\t");

    // One pass over the bytes, from left to right, each match taken whole
    // and the search going on behind it; the changed span is then replaced
    // at once instead of match by match.
    const char* text = GetRangePointer(start, end - start);
    const size_t length = static_cast<size_t>(end - start);
    std::string converted;
    size_t first = std::string::npos;
    size_t copied = 0;
    int count = 0;
    for (size_t at = 0; at + search.size() <= length;) {
        const void* found = memchr(text + at, search[0], length - at);
        if (!found) break;
        at = static_cast<size_t>(static_cast<const char*>(found) - text);
        if (at + search.size() > length) break;
        if (memcmp(text + at, search.data(), search.size()) != 0) {
            ++at;
            continue;
        }
        if (first == std::string::npos) {
            first = at;
            copied = at;
        }
        converted.append(text + copied, at - copied);
        converted += replacement;
        at += search.size();
        copied = at;
        ++count;
    }
    if (count == 0) return 0;
    ReplaceInSelection(start + static_cast<int>(first), start + static_cast<int>(copied), converted);
    return count;
}

// ---------------------------------------------------------------------------
// Date and time

void Vx_ScintillaCtrl::InsertDateTime() {
    if (GetReadOnly()) return;
    ReplaceSelection(wxDateTime::Now().Format("%c"));
}

// ---------------------------------------------------------------------------
// Folding

void Vx_ScintillaCtrl::EnsureFoldLevels(int position) {
    // Only what the lexer has not seen yet: lexing again what is styled
    // would cost as much as the first time.
    const int styled = GetEndStyled();
    if (styled >= position) return;
    Colourise(PositionFromLine(LineFromPosition(styled)), position);
}

bool Vx_ScintillaCtrl::SetFoldState(int line, FoldMode mode) {
    if (!IsFoldHeader(GetFoldLevel(line))) return false;
    const bool expanded = GetFoldExpanded(line);
    if (mode == FoldMode::kToggle || (mode == FoldMode::kCollapse && expanded) ||
        (mode == FoldMode::kExpand && !expanded))
        ToggleFold(line);
    return true;
}

void Vx_ScintillaCtrl::FoldAll() {
    // The state of collapsing every header in turn, reached without hiding
    // the lines of nested folds again and again: the component collapses
    // the outermost folds in one pass, and every other header with children
    // is then marked collapsed (and its lines hidden, should the component
    // have left it open).
    EnsureFoldLevels(GetLength());
    FoldAll(wxSTC_FOLDACTION_CONTRACT);
    const int lines = GetLineCount();
    int level = lines > 0 ? GetFoldLevel(0) : 0;
    for (int line = 0; line < lines; ++line) {
        const int nextLevel = line + 1 < lines ? GetFoldLevel(line + 1) : 0;
        if (IsFoldHeader(level)) {
            // A deeper next line tells that the header has children without
            // walking them.
            const bool deeper = !(nextLevel & wxSTC_FOLDLEVELWHITEFLAG) &&
                                (nextLevel & wxSTC_FOLDLEVELNUMBERMASK) > (level & wxSTC_FOLDLEVELNUMBERMASK);
            if (deeper || GetLastChild(line, -1) > line) {
                if (GetFoldExpanded(line)) SetFoldExpanded(line, false);
                if (GetLineVisible(line + 1)) HideLines(line + 1, GetLastChild(line, -1));
            }
        }
        level = nextLevel;
    }
}

void Vx_ScintillaCtrl::UnfoldAll() {
    EnsureFoldLevels(GetLength());
    const int lines = GetLineCount();
    ShowLines(0, lines - 1);
    for (int line = 0; line < lines; ++line)
        if (IsFoldHeader(GetFoldLevel(line)) && !GetFoldExpanded(line)) SetFoldExpanded(line, true);
}

void Vx_ScintillaCtrl::FoldCurrentBlock() {
    int line = LineFromPosition(GetCurrentPos());
    EnsureFoldLevels(GetLineEndPosition(line));
    if (!IsFoldHeader(GetFoldLevel(line))) line = GetFoldParent(line);
    if (line >= 0 && GetFoldExpanded(line)) ToggleFold(line);
}

void Vx_ScintillaCtrl::UnfoldCurrentBlock() {
    int line = LineFromPosition(GetCurrentPos());
    EnsureFoldLevels(GetLineEndPosition(line));
    if (!IsFoldHeader(GetFoldLevel(line))) line = GetFoldParent(line);
    if (line >= 0 && !GetFoldExpanded(line)) ToggleFold(line);
}

// ---------------------------------------------------------------------------
// Braces

void Vx_ScintillaCtrl::GotoBraceBackward() {
    const int caret = GetCurrentPos();
    int match = BraceMatch(caret);
    if (match == wxSTC_INVALID_POSITION && caret > 0) match = BraceMatch(caret - 1);
    if (match != wxSTC_INVALID_POSITION && match < caret) GotoPos(match);
}

void Vx_ScintillaCtrl::GotoBraceForward() {
    const int caret = GetCurrentPos();
    int match = BraceMatch(caret);
    if (match == wxSTC_INVALID_POSITION && caret > 0) match = BraceMatch(caret - 1);
    if (match != wxSTC_INVALID_POSITION && match > caret) GotoPos(match);
}

// ---------------------------------------------------------------------------
// Line ends

void Vx_ScintillaCtrl::ConvertLineEnds(LineEnding kind) {
    if (GetReadOnly()) return;
    int mode = GetEOLMode();
    switch (kind) {
        case LineEnding::kCrLf:
            mode = wxSTC_EOL_CRLF;
            break;
        case LineEnding::kLf:
            mode = wxSTC_EOL_LF;
            break;
        case LineEnding::kCr:
            mode = wxSTC_EOL_CR;
            break;
        default:
            break;
    }
    // A change per line end: the editor's own bookkeeping is done once
    // instead of a notification each (the line count stays as it is).
    const int mask = GetModEventMask();
    SetModEventMask(0);
    ConvertEOLs(mode);
    SetModEventMask(mask);
    ++m_textChanges;
    SetEOLMode(mode);
    // The change made no modification events.
    NotifySavedState();
}

// ---------------------------------------------------------------------------
// The selection's size in characters

int Vx_ScintillaCtrl::CountSelectedCharacters() {
    const int start = GetSelectionStart();
    const int end = GetSelectionEnd();
    if (end <= start) return 0;
    if (end - start <= kUncachedCountBytes) return CountCharacters(start, end);
    SelectionCount& cached = m_selectionCount;
    const int length = GetLength();
    if (cached.start != start || cached.end != end || cached.length != length ||
        cached.textChanges != m_textChanges) {
        cached.start = start;
        cached.end = end;
        cached.length = length;
        cached.textChanges = m_textChanges;
        cached.characters = CountCharacters(start, end);
    }
    return cached.characters;
}
