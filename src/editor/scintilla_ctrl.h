// The editor component of one document page: a styled-text control that also
// carries the state saved with its text (path, encoding, byte-order mark, file
// time, syntax and style sheet) and the view switches.
#pragma once

#include <wx/datetime.h>
#include <wx/stc/stc.h>
#include <wx/string.h>

#include <cstdint>
#include <map>
#include <string>

#include "documents/etext_format_doc.h"
#include "documents/line_iterator.h"

class wxMenu;
class Vx_Config;
class Vx_SyntaxDef;
class Vx_SyntaxStyle;

// Margin, marker and indicator numbers shared with the find/replace dialog
// and the main window.
namespace Vx_EditIds {
constexpr int kMarginLineNumbers = 0;
constexpr int kMarginBookmarks = 1;
constexpr int kMarginFolding = 2;
constexpr int kMarkerBookmark = 1;
constexpr int kMarkerSearch = 2;
constexpr int kMarkerMaskMarks = (1 << kMarkerBookmark) | (1 << kMarkerSearch);
constexpr int kIndicatorSearch = 1;
// Modifications the editor listens to outside loading.
constexpr int kModEventMask = wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT | wxSTC_PERFORMED_UNDO |
                              wxSTC_PERFORMED_REDO | wxSTC_MOD_CONTAINER;
// Markers a line carries, below the folding symbols (25 to 31).
constexpr int kLineMarkerMask = (1 << 25) - 1;
}  // namespace Vx_EditIds

// How a file stood on disk when an editor last looked: modification time in
// nanoseconds since the epoch, size, and identity (device and inode).
struct Vx_DiskState {
    int64_t modified = 0;
    int64_t size = -1;
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const Vx_DiskState& other) const;
};

// The device and inode of the regular file at the path (links followed);
// false when there is none.
bool ReadFileIdentity(const wxString& path, uint64_t& device, uint64_t& inode);

class Vx_ScintillaCtrl;
// Sent by an editor (and passed on to its parents) when the state saved with
// its text changed outside its modification events: a load, a save, the
// encoding, byte-order mark or line-end choice, line ends converted in one
// step. The event object is the editor.
wxDECLARE_EVENT(VX_EVT_EDITOR_SAVED_STATE, wxCommandEvent);

class Vx_ScintillaCtrl : public wxStyledTextCtrl {
public:
    Vx_ScintillaCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = 0);
    ~Vx_ScintillaCtrl() override;

    // --- state asked for by the rest of the program ---
    const wxString& GetFilePath() const { return m_filePath; }
    // A text change since the save point, or a changed encoding/BOM choice.
    bool IsModified() const override;
    bool IsReadOnly() const { return GetReadOnly(); }
    // The loaded text has a line too long for the component to edit at a
    // usable speed: it stays read-only.
    bool HasLineTooLongToEdit() const { return m_lineTooLongToEdit; }
    bool HasSelection() const { return GetSelectionLength() > 0; }
    int GetSelectionLength() const { return GetSelectionEnd() - GetSelectionStart(); }
    int GetLineTotal() const { return LineFromPosition(GetLastPosition()) + 1; }

    // View state for the main window's check marks.
    bool IsShowWhiteSpace() const { return GetViewWhiteSpace() == wxSTC_WS_VISIBLEALWAYS; }
    bool IsShowEndOfLine() const { return GetViewEOL(); }
    bool IsShowLineNumbers() const { return GetMarginWidth(Vx_EditIds::kMarginLineNumbers) > 0; }
    bool IsShowCaretLine() const { return GetCaretLineVisible(); }
    bool IsMarkBracePair() const { return m_markBracePair; }
    bool IsWrap() const { return GetWrapMode() == wxSTC_WRAP_WORD; }
    bool IsShowWrapSymbol() const { return GetWrapVisualFlags() != wxSTC_WRAPVISUALFLAG_NONE; }

    // --- helpers of the notification handlers ---
    // The spaces and tabs that start the line (-1: the caret's line).
    wxString GetLineIndent(int line = -1) const;
    void UpdateBraceHighlight();
    void UpdateLineNumberMargin();
    void UpdateLineNumberDigits();
    // Writes an editor option into the options of the selected syntax; only
    // the active editor with a selected syntax stores anything.
    void StoreViewOption(const wxString& group, const wxString& key, int value);
    void StoreViewOption(const wxString& group, const wxString& key, bool value);
    // Applies the selected syntax and style sheet again when either changed.
    void RefreshSyntaxStyling();
    // Idle refresh; returns whether more idle processing is wanted (never).
    bool RefreshOnIdle();

    // --- bookmarks (marker 1), search marks (marker 2), search highlight ---
    void ToggleBookmark(int line);
    void ToggleBookmarkAtCaret();
    void AddBookmark(int line);
    void AddSearchMark(int line);
    // Moves the caret to the next (previous) marked line, wrapping around;
    // false, with the caret unmoved, when no line is marked.
    bool NextBookmark();
    bool PreviousBookmark();
    void ClearAllMarks();
    void ClearSearchMarks();
    void ClearSearchMarks(int firstLine, int lastLine);
    void ClearMarks(int firstLine, int lastLine);
    void HighlightRange(int position, int length);

    // The markers of a stretch of lines. A change that replaces lines moves
    // the markers of all of them onto one line: a large change puts them
    // back from such a record, and so do its undo and redo.
    struct LineMarkers {
        int firstLine = 0;
        int lastLine = -1;
        std::map<int, int> markers;  // line -> marker bits (0 to 24)
    };
    // Gives every line of the stretch exactly the markers the record has for
    // it; the folding symbols are left alone.
    void SetLineMarkers(const LineMarkers& record);
    // Adds a step to the undo history that sets the record when it is
    // undone (whenUndone) or redone.
    void AddLineMarkersUndoStep(LineMarkers record, bool whenUndone);
    void ClearHighlight(int position, int length);
    void GotoPosAndScrollLeft(int position);

    // --- editing commands ---
    // Every command that changes text does nothing on a read-only text; the
    // ones made of several changes are one undo step.
    void UndoIfPossible();
    void RedoIfPossible();
    // Cuts the selection, or copies it when the text is read-only; nothing
    // without a selection. A selection with bytes that form no character
    // cannot travel through the clipboard unchanged: it is copied as shown
    // (U+FFFD for such bytes) and never cut, here and in CutLine.
    void CutOrCopy();
    void CopySelection();
    void PasteIfPossible();
    void DeleteSelection();
    void DeleteLine();
    void CutLine();
    void InsertTab();
    void RemoveTab();
    void JoinLines();
    // Splits the selected lines at the window's width.
    void SplitLines();
    void MakeUpperCase();
    void MakeLowerCase();
    void DuplicateLine();
    // Swaps the caret's line with its neighbour, the caret going with it;
    // nothing on the first (last) line.
    void MoveLineUp();
    void MoveLineDown();
    // Turns each tab of the selection into tab-width spaces (each run of
    // tab-width spaces into a tab) and returns how many were replaced; the
    // selection grows or shrinks with the text. Nothing without a selection.
    int TabsToSpaces();
    int SpacesToTabs();
    // Replaces the selection with the local date and time ("%c").
    void InsertDateTime();
    // Collapses (expands) every fold of the text.
    void FoldAll();
    using wxStyledTextCtrl::FoldAll;
    void UnfoldAll();
    // Collapses (expands) the fold the caret is in.
    void FoldCurrentBlock();
    void UnfoldCurrentBlock();
    enum class FoldMode { kCollapse, kExpand, kToggle };
    // Brings a fold header to the mode; false when the line is no header.
    bool SetFoldState(int line, FoldMode mode);
    // Moves the caret to the brace matching the one at (or before) the
    // caret, when that brace lies before (after) the caret.
    void GotoBraceBackward();
    void GotoBraceForward();
    // Converts every line end and the mode of new ones; kNone keeps the mode.
    void ConvertLineEnds(LineEnding kind);
    // The number of characters selected, counted in the component (a large
    // selection is counted again only after it or the text changed).
    int CountSelectedCharacters();

    // --- syntax selection ---
    void SetSyntax(int syntaxIndex, int styleIndex, bool persist);
    void SetStyleSheet(int styleIndex, bool persist);
    void ClearSyntax();
    void ChooseSyntaxForFile(const wxString& path);
    Vx_SyntaxDef* GetSyntaxDef() const;
    Vx_SyntaxStyle* GetStyleSheet() const;
    wxString GetSyntaxDescription() const;

    // --- loading and saving ---
    // Loads the file, decoding with the named encoding (empty: detect).
    // False, with the editor unchanged, when the file cannot be loaded.
    bool LoadFile(const wxString& path, const wxString& encodingName);
    // Saves into the editor's encoding. Anything but kOk leaves the file,
    // the text and the modified state as they were: kWriteFailed with the
    // reason in GetSaveErrorMessage, kNotEncodable when a character cannot
    // be written in the encoding (the caller may offer SaveFileAsUtf8).
    SaveTextResult SaveFile(const wxString& path, bool chooseSyntax);
    // Switches to UTF-8 with a byte-order mark and saves; when the save
    // fails the previous encoding choice comes back.
    SaveTextResult SaveFileAsUtf8(const wxString& path, bool chooseSyntax);
    void ReloadFile(const wxString& encodingName);
    // Why the last save could not write the file; empty when it could.
    const wxString& GetSaveErrorMessage() const { return m_saveError; }
    void SetEncodingByName(const wxString& name);
    void SetWriteBom(bool on);
    void SetPropertyModified(bool on);
    bool IsUnicodeEncoding() const;
    // Takes the file's present modification time, size and identity as
    // known, so that a change the user chose to ignore is not reported again.
    void StampFileTime();
    // How the file on disk compares with what the editor last saw of it:
    // another modification time or another size (earlier times too: a copy
    // that keeps times, a restored backup), or another file under the path
    // (replaced by a rename) is a change; a file that cannot be examined,
    // or is no longer a regular file, is gone.
    enum class DiskChange { kNone, kChanged, kGone };
    DiskChange GetDiskChange() const;
    // Remembers the change on disk the user was just told about (and chose
    // to leave for now), so that the check at the next activation of the
    // window does not ask about it again. A save still asks.
    void MarkDiskChangeSeen();
    // The file stands as it did when MarkDiskChangeSeen was last called.
    bool IsDiskChangeSeen() const;
    // The device and inode of the file as last seen; false when unknown.
    bool GetFileIdentity(uint64_t& device, uint64_t& inode) const;
    // The file as last seen (time, size, identity); false when unknown.
    bool GetDiskState(Vx_DiskState& state) const;
    // The user answered "No" to saving the document's changes; cleared by
    // the next change of the text, a load or a save.
    void SetSaveDeclined();
    bool IsSaveDeclined() const { return m_saveDeclined; }
    // Removes spaces and tabs before every line end (one undo step).
    void TrimTrailingBlanks();

    // --- state saved with the text ---
    // Catalogue index of the encoding used for saving.
    int GetEncoding() const { return m_encoding; }
    bool GetWriteBom() const { return m_writeBom; }
    // The encoding or byte-order-mark choice changed since the last load or save.
    bool IsPropertyModified() const { return m_propertyModified; }
    // The file's modification time as last seen; invalid when unknown.
    const wxDateTime& GetFileTime() const { return m_fileTime; }
    int GetSyntaxIndex() const { return m_syntaxIndex; }
    int GetStyleIndex() const { return m_styleIndex; }

    // --- options ---
    bool IsTrimOnSave() const { return m_trimOnSave; }
    void SetTrimOnSave(bool on) { m_trimOnSave = on; }
    bool IsFoldAllOnOpen() const { return m_foldAllOnOpen; }
    // The line-number margin is wanted; its width follows the line count
    // when the width is dynamic.
    bool IsShowLineNumbersOption() const { return m_showLineNumbers; }
    bool IsDynamicLineNumberWidth() const { return m_dynamicLineNumberWidth; }
    // Fixed line-number margin width in pixels.
    int GetLineNumberWidth() const { return m_lineNumberWidth; }
    void SetLineNumberWidth(int pixels);
    // Only the active editor stores view changes.
    bool IsActive() const { return m_active; }

    // View setters: each applies the change, then stores it into the option
    // set of the editor's syntax (only in the active editor), so that every
    // editor of that syntax follows.
    void ShowWrapSymbol(bool on);
    void ShowWhiteSpace(bool on);
    void ShowEndOfLine(bool on);
    void ShowLineNumbers(bool on);
    void SetDynamicLineNumberWidth(bool on);
    void ShowCaretLine(bool on);
    void SetMarkBracePair(bool on);
    void SetWrap(bool on);

    // Applies the working options document of a syntax: the special styles
    // and then the editor options, storing nothing.
    void ApplyWorkingOptions(Vx_Config& working);

    // Menu popped up on right click, owned by the main window.
    wxMenu* GetContextMenu() const { return m_contextMenu; }
    void SetContextMenu(wxMenu* menu) { m_contextMenu = menu; }

protected:
    void OnMarginClick(wxStyledTextEvent& event);
    void OnUpdateUI(wxStyledTextEvent& event);
    void OnModified(wxStyledTextEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnZoom(wxStyledTextEvent& event);
    void OnCharAdded(wxStyledTextEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void SetActiveFlag(bool on) { m_active = on; }

private:
    static int DefaultEncodingIndex();
    void ApplyOptions(Vx_Config& working);
    void DefineFoldMarkers(int symbolStyle);
    int LineNumberDigitWidth();
    // Moves the caret to a line found by a marker search; false for -1.
    bool GotoMarkedLine(int line);
    // TrimTrailingBlanks, telling whether anything was removed.
    bool TrimBlanks();
    int ConvertTabsAndSpaces(bool tabsToSpaces);
    // Whether the bytes go to the clipboard and come back unchanged.
    bool IsRangeClipboardSafe(int start, int end);
    bool IsSelectionClipboardSafe();
    std::string RangeBytes(int start, int end);
    // The bytes of every range of the selection, joined.
    std::string SelectedBytes();
    // Puts the bytes on the clipboard as characters, stray bytes as U+FFFD.
    void CopyAsShown(const std::string& bytes);
    // Tab and Shift+Tab run InsertTab and RemoveTab; Shift+Delete and
    // Ctrl+Insert the guarded cut and copy.
    void OnKeyDown(wxKeyEvent& event);
    // Keeps the component from typing control characters: it types what a
    // key with Ctrl and Alt both down gives (AltGr on some systems), and
    // the toolkit gives Ctrl+letter as the codes 1 to 26.
    void OnChar(wxKeyEvent& event);
    // Replaces the selection's text by its upper (lower) case form.
    void ChangeSelectionCase(bool upper);
    // Replaces from..to, which lies inside the selection, by text in one
    // undo step; the selection keeps its start and grows or shrinks with
    // the text, the caret staying at the end of it where it was.
    void ReplaceInSelection(int from, int to, const std::string& text);
    // Lets the lexer set the fold levels up to the position.
    void EnsureFoldLevels(int position);
    // After a change near the end of a text shown to its end, styles the
    // rest of it before the component paints. A folding lexer that reaches
    // the end of the text sets a fold level past the last line, which the
    // component reports as a change at every pass; reported during a paint
    // it throws the paint away and repaints the whole window, outside one
    // it repaints only the margin of the last line.
    void StyleEndAheadOfPaint(int modificationType);
    // SaveTextToFile of the whole text (strict: refuse what the encoding
    // cannot hold).
    SaveTextResult WriteTextFile(const wxString& path, const wxString& encodingName, bool writeBom,
                                 bool strict);
    // What a successful save changes: the path, the file state, the save point.
    void SavedAs(const wxString& path, bool chooseSyntax);
    // Sends VX_EVT_EDITOR_SAVED_STATE.
    void NotifySavedState();

    wxMenu* m_contextMenu = nullptr;
    // Undo steps that put line markers back: token -> record, and whether
    // undoing (rather than redoing) the step sets it.
    std::map<int, std::pair<LineMarkers, bool>> m_lineMarkerSteps;
    int m_nextLineMarkerToken = 1;
    bool m_markBracePair = true;
    wxString m_filePath;
    int m_syntaxIndex = -1;
    int m_styleIndex = -1;
    // Revisions last applied; 0 means never applied.
    int m_syntaxRevision = 0;
    int m_styleRevision = 0;
    // Catalogue index of the encoding used for saving.
    int m_encoding;
    bool m_writeBom = false;
    bool m_trimOnSave = false;
    bool m_foldAllOnOpen = false;
    // A file was loaded: fold all once its syntax's options are applied.
    bool m_foldAllPending = false;
    // The encoding or byte-order-mark choice changed since the last load or save.
    bool m_propertyModified = false;
    // The file as last seen (load, save or a declined reload), when known;
    // its modification time to the millisecond, invalid when unknown.
    Vx_DiskState m_fileState;
    bool m_fileKnown = false;
    // The file as it stood when the user was told of a change (MarkDiskChangeSeen).
    Vx_DiskState m_seenState;
    bool m_seenKnown = false;
    wxDateTime m_fileTime;
    bool m_showLineNumbers = false;
    bool m_dynamicLineNumberWidth = false;
    // Fixed line-number margin width in pixels.
    int m_lineNumberWidth;
    // Digits the dynamic width was last set for; -1 forces a recomputation.
    int m_lineNumberDigits = -1;
    bool m_active = false;

    // Text changes seen (insertions and deletions, loads): the selection's
    // character count is kept for one state of the text.
    unsigned m_textChanges = 0;
    struct SelectionCount {
        int start = -1, end = -1, length = -1;
        unsigned textChanges = 0;
        int characters = 0;
    } m_selectionCount;

    wxString m_saveError;
    bool m_lineTooLongToEdit = false;
    bool m_saveDeclined = false;
    // Bytes that may still be styled ahead before the next paint: many
    // changes between two paints (a replace-all) style ahead once.
    int m_styleAheadBudget;
};
