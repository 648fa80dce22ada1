// The main window's commands that act on the current editor: editing and
// view commands forwarded to it, visible characters, reloading, the date,
// going to a line or position, line ends, the encodings with their history
// and reload mode, and the About box. Without a current editor they do
// nothing.
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "config/history_list.h"
#include "editor/edit.h"
#include "encodings/encoding_catalog.h"
#include "mainframe/command_ids.h"
#include "mainframe/main_frame.h"
#include "tabs/page_group.h"

namespace {

// The whole answer as a decimal number; false for anything else (empty,
// letters, a number too large for 64 bits).
bool ParseNumber(wxString text, long long& value) {
    text.Trim(true).Trim(false);
    return !text.empty() && text.ToLongLong(&value, 10);
}

}  // namespace

void Vx_MainFrame::BindEditorCommands() {
    using namespace Vx_Cmd;
    for (int id : {kUndo,           kRedo,          kCut,
                   kCopy,           kPaste,         kSelectAll,
                   kDelete,         kDeleteLine,    kCutLine,
                   kInsertDateTime, kInsertTab,     kRemoveTab,
                   kJoinLines,      kSplitLines,    kUpperCase,
                   kLowerCase,      kTabsToSpaces,  kSpacesToTabs,
                   kDuplicateLine,  kMoveLineUp,    kMoveLineDown,
                   kTrimTrailing,   kGoToLeftBrace, kGoToRightBrace,
                   kToggleBookmark, kNextBookmark,  kPreviousBookmark,
                   kClearBookmarks, kZoomIn,        kZoomOut,
                   kZoomReset,      kFoldAll,       kUnfoldAll,
                   kFoldBlock,      kUnfoldBlock})
        Bind(wxEVT_MENU, &Vx_MainFrame::OnEditorCommand, this, id);
    Bind(wxEVT_MENU, &Vx_MainFrame::OnViewOptionCommand, this, kNoWrap, kMarkBracePair);
    for (int id : {kConvertDos, kConvertMac, kConvertUnix, kReload, kReloadMode, kByteOrderMark, kAbout})
        Bind(wxEVT_MENU, &Vx_MainFrame::OnFormatCommand, this, id);
    Bind(wxEVT_MENU, &Vx_MainFrame::OnEncodingCommand, this, kEncodingHistoryFirst, kEncodingHistoryLast);
    Bind(wxEVT_MENU, &Vx_MainFrame::OnEncodingCommand, this, kEncodingFirst, kEncodingLast);
    Bind(wxEVT_MENU, &Vx_MainFrame::OnGoToCommand, this, kGoToLine, kGoToPosition);
}

void Vx_MainFrame::OnEditorCommand(wxCommandEvent& event) {
    using namespace Vx_Cmd;
    Vx_Edit* editor = m_currentEditor;
    if (!editor) return;
    switch (event.GetId()) {
        case kUndo:
            editor->UndoIfPossible();
            break;
        case kRedo:
            editor->RedoIfPossible();
            break;
        case kCut:
            editor->CutOrCopy();
            break;
        case kCopy:
            editor->CopySelection();
            break;
        case kPaste:
            editor->PasteIfPossible();
            break;
        case kSelectAll:
            editor->SelectAll();
            break;
        case kDelete:
            // The key also deletes in the folder tree, the file list and the
            // search boxes: only an editor with the focus is meant.
            if (wxWindow::FindFocus() == editor) editor->DeleteSelection();
            break;
        case kDeleteLine:
            editor->DeleteLine();
            break;
        case kCutLine:
            editor->CutLine();
            break;
        case kInsertDateTime:
            editor->InsertDateTime();
            break;
        case kInsertTab:
            editor->InsertTab();
            break;
        case kRemoveTab:
            editor->RemoveTab();
            break;
        case kJoinLines:
            editor->JoinLines();
            break;
        case kSplitLines:
            editor->SplitLines();
            break;
        case kUpperCase:
            editor->MakeUpperCase();
            break;
        case kLowerCase:
            editor->MakeLowerCase();
            break;
        case kTabsToSpaces:
            editor->TabsToSpaces();
            break;
        case kSpacesToTabs:
            editor->SpacesToTabs();
            break;
        case kDuplicateLine:
            editor->DuplicateLine();
            break;
        case kMoveLineUp:
            editor->MoveLineUp();
            break;
        case kMoveLineDown:
            editor->MoveLineDown();
            break;
        case kTrimTrailing:
            editor->TrimTrailingBlanks();
            break;
        case kGoToLeftBrace:
            editor->GotoBraceBackward();
            break;
        case kGoToRightBrace:
            editor->GotoBraceForward();
            break;
        case kToggleBookmark:
            editor->ToggleBookmarkAtCaret();
            break;
        case kNextBookmark:
            editor->NextBookmark();
            break;
        case kPreviousBookmark:
            editor->PreviousBookmark();
            break;
        case kClearBookmarks:
            editor->MarkerDeleteAll(Vx_EditIds::kMarkerBookmark);
            break;
        // The component keeps the zoom within its limits.
        case kZoomIn:
            editor->ZoomIn();
            break;
        case kZoomOut:
            editor->ZoomOut();
            break;
        case kZoomReset:
            editor->SetZoom(0);
            break;
        case kFoldAll:
            editor->FoldAll();
            break;
        case kUnfoldAll:
            editor->UnfoldAll();
            break;
        case kFoldBlock:
            editor->FoldCurrentBlock();
            break;
        case kUnfoldBlock:
            editor->UnfoldCurrentBlock();
            break;
        default:
            break;
    }
    const int id = event.GetId();
    if (id == kCut || id == kCopy || id == kCutLine) RefreshClipboardState();
}

void Vx_MainFrame::OnViewOptionCommand(wxCommandEvent& event) {
    // A switch goes to the opposite of what the editor shows now, not to
    // the menu item's own state: after another document became current, or
    // by its key, the item may not have been brought up to date.
    using namespace Vx_Cmd;
    Vx_Edit* editor = m_currentEditor;
    if (!editor) return;
    const bool whiteSpace = editor->IsShowWhiteSpace();
    const bool lineEnds = editor->IsShowEndOfLine();
    switch (event.GetId()) {
        case kNoWrap:
            editor->SetWrap(false);
            break;
        case kWrapByWindow:
            editor->SetWrap(true);
            break;
        case kShowWrapSymbol:
            editor->ShowWrapSymbol(!editor->IsShowWrapSymbol());
            break;
        case kShowWhiteSpace: {
            const bool on = !(whiteSpace && !lineEnds);
            editor->ShowWhiteSpace(on);
            if (on) editor->ShowEndOfLine(false);
            break;
        }
        case kShowEndOfLine: {
            const bool on = !(lineEnds && !whiteSpace);
            editor->ShowEndOfLine(on);
            if (on) editor->ShowWhiteSpace(false);
            break;
        }
        case kShowAllChars: {
            const bool on = !(whiteSpace && lineEnds);
            editor->ShowWhiteSpace(on);
            editor->ShowEndOfLine(on);
            break;
        }
        case kLineNumbers:
            editor->ShowLineNumbers(!editor->IsShowLineNumbers());
            break;
        case kIndentGuide:
            editor->SetIndentationGuides(editor->GetIndentationGuides() == wxSTC_IV_NONE ? wxSTC_IV_REAL
                                                                                         : wxSTC_IV_NONE);
            break;
        case kMarkActiveLine:
            editor->ShowCaretLine(!editor->IsShowCaretLine());
            break;
        case kMarkBracePair:
            editor->SetMarkBracePair(!editor->IsMarkBracePair());
            break;
        default:
            break;
    }
}

void Vx_MainFrame::OnFormatCommand(wxCommandEvent& event) {
    using namespace Vx_Cmd;
    const int id = event.GetId();
    if (id == kAbout) {
        // The version is the build's own, the one --version prints.
        wxMessageBox(wxString::Format(_("Vexmir Version %s"), VX_VERSION), _("About Vexmir"), wxOK | wxCENTRE,
                     this);
        return;
    }
    if (id == kReloadMode) {
        // The menu cannot put a check mark on an item that opens a submenu:
        // the reload mode shows in this item's label.
        m_reloadMode = !m_reloadMode;
        return;
    }
    Vx_Edit* editor = m_currentEditor;
    if (!editor) return;
    switch (id) {
        case kConvertDos:
            editor->ConvertLineEnds(LineEnding::kCrLf);
            break;
        case kConvertUnix:
            editor->ConvertLineEnds(LineEnding::kLf);
            break;
        case kConvertMac:
            editor->ConvertLineEnds(LineEnding::kCr);
            break;
        case kReload:
            // Unsaved changes are given up without a question.
            if (!editor->GetFilePath().empty()) editor->ReloadFile(wxString());
            break;
        case kByteOrderMark:
            if (HasByteOrderMark(GetEncodingKind(editor->GetEncoding())) && !m_reloadMode)
                editor->SetWriteBom(!editor->GetWriteBom());
            break;
        default:
            break;
    }
}

void Vx_MainFrame::OnEncodingCommand(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id >= Vx_Cmd::kEncodingFirst) {
        ChooseEncoding(id - Vx_Cmd::kEncodingFirst);
        return;
    }
    const size_t entry = static_cast<size_t>(id - Vx_Cmd::kEncodingHistoryFirst);
    if (entry < m_encodingHistory->GetCount()) ChooseEncoding(m_encodingHistory->GetKey(entry));
}

void Vx_MainFrame::ChooseEncoding(int index) {
    Vx_Edit* editor = m_currentEditor;
    if (!editor || index < 0 || index >= GetEncodingCount()) return;
    const wxString name = GetEncodingName(index);
    if (name.empty()) return;
    // A document without a file has nothing to read again: the encoding
    // is the one it will be saved in.
    if (!m_reloadMode || editor->GetFilePath().empty()) {
        editor->SetEncodingByName(name);
    } else if (!editor->IsModified() ||
               wxMessageBox(
                   _("Do you want to reload the file with the new encoding (you will lose any unsaved "
                     "work)?"),
                   _("Reload file?"), wxYES_NO | wxICON_QUESTION, this) == wxYES) {
        editor->ReloadFile(name);
    }
    m_encodingHistory->AddEntry(GetEncodingDescription(index), index);
}

void Vx_MainFrame::OnGoToCommand(wxCommandEvent& event) {
    Vx_Edit* editor = m_currentEditor;
    if (!editor) return;
    const bool toLine = event.GetId() == Vx_Cmd::kGoToLine;
    const int limit = toLine ? editor->GetLineTotal() : editor->GetLength();
    const wxString prompt = wxString::Format(toLine ? _("Line (1 - %d): ") : _("Position (1 - %d): "), limit);
    const wxString answer = wxGetTextFromUser(prompt, toLine ? _("Goto line") : _("Goto Position"),
                                              wxString(), this, wxDefaultCoord, wxDefaultCoord, true);
    long long value = 0;
    if (!ParseNumber(answer, value) || value < 1 || value > limit) return;
    if (toLine) {
        editor->GotoLine(static_cast<int>(value - 1));
        return;
    }
    // A position inside a character (or between CR and LF) would let the
    // next keystroke split it: the caret goes to the character's start.
    int position = static_cast<int>(value - 1);
    if (position > 0 && editor->PositionAfter(editor->PositionBefore(position)) != position)
        position = editor->PositionBefore(position);
    editor->GotoPos(position);
}
