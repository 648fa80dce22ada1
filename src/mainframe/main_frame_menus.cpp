// Command routing of the main window's menus, popups and tool bars.
#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <algorithm>

#include "config/history_list.h"
#include "editor/edit.h"
#include "mainframe/command_ids.h"
#include "mainframe/command_table.h"
#include "mainframe/main_frame.h"
#include "tabs/e_aui_notebook.h"

// Connects command ids and notebook events to the window's methods, and gives command keys the
// same route as menu items. InstallCommandKeys gives each key an id of its own, and OnCommandKey
// uses that id to find the command in m_commandKeys. It then asks IsCommandEnabled and lets
// RunCommand send the menu event a click would send, so the handlers bound here serve both.
// m_commandKeys and the accelerator table must stay in the same order, because a key is known only
// by its position.
void Vx_MainFrame::BindCommands() {
    using namespace Vx_Cmd;
    // Commands of the table without a handler here do nothing yet, with or
    // without an editor.
    for (int id : {kNew, kOpen, kSave, kSaveAs, kSaveAll, kClose, kClosePage, kCloseAll, kExit,
                   kPreviousWindow, kNextWindow, kGoToCurrentDir, kReadOnly, kPreferences})
        Bind(wxEVT_MENU, &Vx_MainFrame::OnMenuCommand, this, id);
    Bind(wxEVT_MENU, &Vx_MainFrame::OnRecentFile, this, kRecentFirst, kRecentLast);
    BindEditorCommands();
    BindCommandState();
    Bind(wxEVT_MENU, &Vx_MainFrame::OnViewCommand, this, kViewMainToolbar, kStayOnTop);
    // This range ends at another id than the one above: a view command outside it gets no state
    // from OnUpdateViewCommand.
    Bind(wxEVT_UPDATE_UI, &Vx_MainFrame::OnUpdateViewCommand, this, kViewMainToolbar, kViewFiles);
    BindSyntaxCommands();
    BindFindCommands();
    BindBrowserCommands();

    // Notebook and strip events.
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &Vx_MainFrame::OnNotebookPageChanged, this, kDocumentNotebook);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &Vx_MainFrame::OnNotebookPageClose, this, kDocumentNotebook);
    // Dragging a tab to another place renumbers the pages.
    Bind(
        wxEVT_AUINOTEBOOK_DRAG_DONE,
        [this](wxAuiNotebookEvent&) { ActivateDocument(m_notebook->GetSelection(), -1); }, kDocumentNotebook);
    Bind(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP, &Vx_MainFrame::OnNotebookTabRightUp, this, kDocumentNotebook);
    Bind(VX_EVT_NOTEBOOK_TAB_DCLICK, &Vx_MainFrame::OnNotebookTabDClick, this, kDocumentNotebook);
    // The page groups create their strips with this one id, so a single binding serves the strips
    // of all groups, also those added later.
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &Vx_MainFrame::OnStripPageChanging, this, kGroupStrip);
    Bind(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP, &Vx_MainFrame::OnStripTabRightUp, this, kGroupStrip);
    Bind(VX_EVT_NOTEBOOK_TAB_DCLICK, &Vx_MainFrame::OnStripTabDClick, this, kGroupStrip);
    // The loop variable keeps the tag type because Bind deduces the event class from it; a plain
    // wxEventType would not do.
    for (const wxEventTypeTag<wxAuiNotebookEvent>& type :
         {wxEVT_AUINOTEBOOK_BEGIN_DRAG, wxEVT_AUINOTEBOOK_DRAG_MOTION, wxEVT_AUINOTEBOOK_END_DRAG,
          wxEVT_AUINOTEBOOK_BUTTON, wxEVT_AUINOTEBOOK_TAB_MIDDLE_DOWN, wxEVT_AUINOTEBOOK_TAB_MIDDLE_UP,
          wxEVT_AUINOTEBOOK_TAB_RIGHT_DOWN, wxEVT_AUINOTEBOOK_BG_DCLICK})
        Bind(type, &Vx_MainFrame::OnStripConsumed, this, kGroupStrip);
}

void Vx_MainFrame::InstallCommandKeys() {
    m_commandKeys = GetCommandKeys();
    // Both ends of the id range count, hence the + 1: ids 100 to 149 would leave room for 50 keys,
    // and of 60 keys the last 10 would be dropped.
    const int count = std::min(static_cast<int>(m_commandKeys.size()),
                               Vx_Cmd::kCommandKeyLast - Vx_Cmd::kCommandKeyFirst + 1);
    m_commandKeys.resize(static_cast<size_t>(count));
    std::vector<wxAcceleratorEntry> entries;
    entries.reserve(m_commandKeys.size());
    for (int i = 0; i < count; ++i) {
        const Vx_CommandKey& key = m_commandKeys[static_cast<size_t>(i)];
        // The id carries the position, not the command, so several keys can lead to one command.
        // Entry 3 gets kCommandKeyFirst + 3, and OnCommandKey subtracts the first id to get 3
        // back.
        entries.emplace_back(key.flags, key.keyCode, Vx_Cmd::kCommandKeyFirst + i);
    }
    // The toolkit looks in the table of every window from the focused one
    // up to this one before the focused window sees the key.
    SetAcceleratorTable(wxAcceleratorTable(count, entries.data()));
    Bind(wxEVT_MENU, &Vx_MainFrame::OnCommandKey, this, Vx_Cmd::kCommandKeyFirst, Vx_Cmd::kCommandKeyLast);
}

void Vx_MainFrame::OnCommandKey(wxCommandEvent& event) {
    const size_t index = static_cast<size_t>(event.GetId() - Vx_Cmd::kCommandKeyFirst);
    if (index >= m_commandKeys.size()) return;
    const int id = m_commandKeys[index].id;
    // A text box (the search boxes of the tool bars) keeps its clipboard
    // and selection keys: skipped, the key goes on to it.
    wxWindow* focus = wxWindow::FindFocus();
    // The second cast keeps editors out of this exception: their clipboard keys run as commands
    // below. Without a focused window both casts give null, and the command runs too.
    if ((id == Vx_Cmd::kCut || id == Vx_Cmd::kCopy || id == Vx_Cmd::kPaste || id == Vx_Cmd::kSelectAll) &&
        dynamic_cast<wxTextEntry*>(focus) && !dynamic_cast<wxStyledTextCtrl*>(focus)) {
        event.Skip();
        return;
    }
    // As the menu: the key of a disabled item does nothing.
    if (IsCommandEnabled(id)) RunCommand(id);
}

// Asks the update handlers at the moment of the key press, so the answer doesn't depend on when
// the menu was last refreshed. A command no handler answers for counts as enabled.
bool Vx_MainFrame::IsCommandEnabled(int id) {
    wxUpdateUIEvent event(id);
    event.SetEventObject(this);
    if (!ProcessWindowEvent(event)) return true;
    // A handler may set only a check mark or a text; without a call to Enable the command stays
    // enabled.
    return !event.GetSetEnabled() || event.GetEnabled();
}

// The event is processed before this returns, starting at the top of the window's handler chain.
void Vx_MainFrame::RunCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

void Vx_MainFrame::OnMenuCommand(wxCommandEvent& event) {
    using namespace Vx_Cmd;
    switch (event.GetId()) {
        case kNew:
            OpenFile(wxString(), false);
            break;
        case kOpen:
            ShowOpenDialog();
            break;
        case kSave:
            // m_currentEditor can be null while documents are open: AddPendingFile clears it until
            // the group is shown.
            if (m_currentEditor) SaveDocument(m_currentGroup, -1, false, false);
            break;
        case kSaveAs:
            if (m_currentEditor) SaveDocument(m_currentGroup, -1, false, true);
            break;
        case kSaveAll:
            SaveAllDocuments();
            break;
        case kClose:
            if (m_currentEditor) CloseDocument(m_currentGroup, -1, true);
            break;
        case kClosePage:
            if (m_currentEditor) CloseGroup(m_currentGroup, true);
            break;
        case kCloseAll:
            // The question comes before the first group closes, so a refusal leaves them all open.
            if (QueryCloseAll()) CloseAllGroups();
            break;
        case kExit:
            // Not forced: a close handler may still veto it.
            Close(false);
            break;
        case kPreviousWindow:
            ActivateNeighbourGroup(false);
            break;
        case kNextWindow:
            ActivateNeighbourGroup(true);
            break;
        case kPreferences:
            ShowPreferences();
            break;
        case kGoToCurrentDir:
            if (m_currentEditor) GoToDirectory(m_currentEditor->GetFilePath());
            break;
        case kReadOnly:
            // A line too long to edit would freeze the window at every key.
            if (m_currentEditor && m_currentEditor->HasLineTooLongToEdit())
                wxBell();
            else if (m_currentEditor)
                m_currentEditor->SetReadOnly(!m_currentEditor->GetReadOnly());
            break;
        default:
            break;
    }
}

void Vx_MainFrame::OnRecentFile(wxCommandEvent& event) {
    const size_t index = static_cast<size_t>(event.GetId() - Vx_Cmd::kRecentFirst);
    if (index >= m_recentFiles->GetCount()) return;
    // A copy, since loading the file removes its entry from this list. A file that fails the path
    // check keeps its entry.
    const wxString path = m_recentFiles->GetEntry(index);
    if (!path.empty()) OpenFile(path, true);
}

// The items must be there before either way of showing the menu. A hook replaces the display
// altogether; PopupMenu returns only once the menu is dismissed, and leaves the menu to its owner.
void Vx_MainFrame::ShowPopup(wxMenu* menu) {
    EnsureMenuItems();
    if (m_popupHook) {
        m_popupHook(menu);
        return;
    }
    PopupMenu(menu);
}
