// The main window's command state and status bar: every command's enabled
// state, check mark and label follow the current document through the
// toolkit's update-interface queries, and the status fields are filled when
// the status bar is queried. Nothing is written that has not changed, so
// that the idle passes repaint nothing while nothing changes.
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>

#include "config/history_list.h"
#include "editor/edit.h"
#include "encodings/encoding_catalog.h"
#include "mainframe/command_ids.h"
#include "mainframe/main_frame.h"
#include "tabs/e_aui_notebook.h"
#include "tabs/page_group.h"

namespace {

constexpr int kStatusFields = 7;

// A menu label shows "&" only doubled.
wxString EscapeMenuLabel(const wxString& text) {
    wxString label = text;
    label.Replace("&", "&&");
    return label;
}

}  // namespace

void Vx_MainFrame::BindCommandState() {
    using namespace Vx_Cmd;
    auto bind = [this](int first, int last) {
        Bind(wxEVT_UPDATE_UI, &Vx_MainFrame::OnUpdateCommand, this, first, last);
    };
    for (int id :
         {kClose, kSaveAs,    kPrint,      kCloseAll, kClosePage,      kSearchCombo, kFind,  kReplace,
          kSave,  kSaveAll,   kRecentMenu, kReload,   kUndo,           kRedo,        kPaste, kCut,
          kCopy,  kSelectAll, kDelete,     kReadOnly, kPreviousWindow, kNextWindow})
        bind(id, id);
    bind(kDeleteLine, kSpacesToTabs);
    bind(kDuplicateLine, kTrimTrailing);
    bind(kFindNext, kFindPrevious);
    bind(kMarkAll, kUnmark);
    bind(kGoToCurrentDir, kClearBookmarks);
    bind(kNoWrap, kUnfoldBlock);
    bind(kConvertDos, kEncodingMenu);
    bind(kReloadMode, kByteOrderMark);
    Bind(wxEVT_UPDATE_UI, &Vx_MainFrame::OnUpdateEncodingCommand, this, kEncodingHistoryFirst,
         kEncodingHistoryLast);
    Bind(wxEVT_UPDATE_UI, &Vx_MainFrame::OnUpdateEncodingCommand, this, kEncodingFirst, kEncodingLast);
    Bind(wxEVT_UPDATE_UI, &Vx_MainFrame::OnUpdateStatusBar, this, kStatusBar);
    // Text copied in an editor (by a command or the component's own keys),
    // and a menu about to show Paste.
    Bind(wxEVT_STC_CLIPBOARD_COPY, [this](wxStyledTextEvent& event) {
        event.Skip();
        CallAfter([this] { RefreshClipboardState(); });
    });
    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        event.Skip();
        RefreshClipboardState();
    });
    // The first idle pass of the active window asks the first time.
}

void Vx_MainFrame::RefreshClipboardState() {
    // Asking runs the toolkit's event loop until the answer comes.
    if (m_checkingClipboard) return;
    m_checkingClipboard = true;
    bool hasText = false;
    wxTheClipboard->UsePrimarySelection(false);
    if (wxTheClipboard->Open()) {
        hasText = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
        wxTheClipboard->Close();
    }
    m_clipboardHasText = hasText;
    m_checkingClipboard = false;
}

bool Vx_MainFrame::IsAnyDocumentModified() const {
    if (m_currentEditor && m_currentEditor->IsModified()) return true;
    for (int group = 0; group < GetGroupCount(); ++group) {
        const Vx_PageGroup* pageGroup = GetGroup(group);
        for (size_t i = 0; i < pageGroup->GetDocumentCount(); ++i)
            if (pageGroup->IsDocumentModified(i)) return true;
    }
    return false;
}

void Vx_MainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
    using namespace Vx_Cmd;
    Vx_Edit* editor = m_currentEditor;
    const int id = event.GetId();
    switch (id) {
        case kSave:
            event.Enable(editor && editor->IsModified());
            return;
        case kSaveAll:
            event.Enable(IsAnyDocumentModified());
            return;
        case kRecentMenu:
            event.Enable(m_recentFiles->GetCount() > 0);
            return;
        case kReload:
            event.Enable(editor && !editor->GetFilePath().empty());
            return;
        case kUndo:
            event.Enable(editor && editor->CanUndo());
            return;
        case kRedo:
            event.Enable(editor && editor->CanRedo());
            return;
        case kPaste:
            // As the component's CanPaste, with the clipboard's answer kept.
            event.Enable(editor && !editor->IsReadOnly() && m_clipboardHasText);
            return;
        case kCut:
        case kCopy:
        case kUpperCase:
        case kLowerCase:
        case kTabsToSpaces:
        case kSpacesToTabs:
            event.Enable(editor && editor->HasSelection());
            return;
        case kSelectAll:
        case kDelete:
            event.Enable(editor && editor->GetLength() > 0);
            return;
        case kReadOnly:
            event.Enable(editor != nullptr);
            event.Check(editor && editor->IsReadOnly());
            return;
        case kPreviousWindow:
        case kNextWindow:
            event.Enable(m_notebook->GetPageCount() > 1);
            return;
        case kConvertDos:
        case kConvertMac:
        case kConvertUnix:
            event.Enable(editor && !editor->IsReadOnly());
            return;
        case kEncodingMenu: {
            event.Enable(editor != nullptr);
            wxString label = _("File encoding");
            if (editor) {
                label += ": ";
                if (editor->GetWriteBom()) label += "[BOM] ";
                label += EscapeMenuLabel(GetEncodingDescription(editor->GetEncoding()));
            }
            event.SetText(label);
            return;
        }
        case kReloadMode:
            event.Enable(editor != nullptr);
            event.SetText(m_reloadMode ? _("Input (Reload File) <<") : _("Output >>"));
            return;
        case kByteOrderMark: {
            const bool bom = editor && HasByteOrderMark(GetEncodingKind(editor->GetEncoding()));
            event.Enable(bom && !m_reloadMode);
            event.Check(bom && editor->GetWriteBom());
            return;
        }
        default:
            break;
    }

    // The view switches show the editor's state; the rest needs an editor.
    event.Enable(editor != nullptr);
    if (!editor) {
        if (id >= kNoWrap && id <= kMarkBracePair) event.Check(false);
        return;
    }
    switch (id) {
        case kNoWrap:
            event.Check(!editor->IsWrap());
            break;
        case kWrapByWindow:
            event.Check(editor->IsWrap());
            break;
        case kShowWrapSymbol:
            event.Check(editor->IsShowWrapSymbol());
            break;
        case kShowWhiteSpace:
            event.Check(editor->IsShowWhiteSpace() && !editor->IsShowEndOfLine());
            break;
        case kShowEndOfLine:
            event.Check(editor->IsShowEndOfLine() && !editor->IsShowWhiteSpace());
            break;
        case kShowAllChars:
            event.Check(editor->IsShowWhiteSpace() && editor->IsShowEndOfLine());
            break;
        case kLineNumbers:
            event.Check(editor->IsShowLineNumbers());
            break;
        case kIndentGuide:
            event.Check(editor->GetIndentationGuides() != wxSTC_IV_NONE);
            break;
        case kMarkActiveLine:
            event.Check(editor->IsShowCaretLine());
            break;
        case kMarkBracePair:
            event.Check(editor->IsMarkBracePair());
            break;
        default:
            break;
    }
}

void Vx_MainFrame::OnUpdateEncodingCommand(wxUpdateUIEvent& event) {
    using namespace Vx_Cmd;
    Vx_Edit* editor = m_currentEditor;
    const int id = event.GetId();
    // In reload mode a modified document would lose its changes.
    event.Enable(editor && !(m_reloadMode && editor->IsModified()));
    // A radio item is checked, never unchecked: checking one clears the rest.
    if (id >= kEncodingFirst && editor && id - kEncodingFirst == editor->GetEncoding()) event.Check(true);
}

// ---------------------------------------------------------------------------
// Status bar

void Vx_MainFrame::OnUpdateStatusBar(wxUpdateUIEvent&) { UpdateStatusBar(); }

void Vx_MainFrame::UpdateStatusBar() {
    // Another program may have put something on the clipboard meanwhile.
    const bool active = IsActive();
    if (active && !m_wasActive) RefreshClipboardState();
    m_wasActive = active;

    wxString texts[kStatusFields];
    int first = 1;
    if (m_currentEditor) {
        Vx_Edit* editor = m_currentEditor;
        const int caret = editor->GetCurrentPos();
        texts[1] = wxString::Format(_("Ln: %d Col: %d"), editor->LineFromPosition(caret) + 1,
                                    editor->GetColumn(caret) + 1);
        texts[2] = wxString::Format(_("Sel %d"), editor->CountSelectedCharacters());
        switch (editor->GetEOLMode()) {
            case wxSTC_EOL_CRLF:
                texts[3] = "Dos/Windows";
                break;
            case wxSTC_EOL_LF:
                texts[3] = "UNIX";
                break;
            default:
                texts[3] = "MAC";
                break;
        }
        texts[4] = editor->IsReadOnly() ? _("ReadOnly") : _("Read/Write");
        texts[5] = editor->GetOvertype() ? "Overwrite" : "Insert";
        m_statusShowsEditor = true;
    } else if (m_statusShowsEditor) {
        // Field 0 is emptied once, when the last document went: otherwise it
        // holds the help of the menu item under the pointer.
        first = 0;
        m_statusShowsEditor = false;
    }
    const int last = m_currentEditor ? 5 : kStatusFields - 1;
    for (int field = first; field <= last; ++field)
        if (m_statusBar->GetStatusText(field) != texts[field])
            m_statusBar->SetStatusText(texts[field], field);
}
