// The menu bar's keys as the window's accelerator table: there from the
// start, before the menus' items are made, the same keys as the items show,
// and reaching their commands through the X server from every part of the
// window that takes the keyboard.
#include <unistd.h>
#include <wx/accel.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "browser/dir_list_ctrl.h"
#include "browser/generic_dir_ctrl.h"
#include "find/find_replace_dlg.h"
#include "frame_fixture.h"
#include "mainframe/command_ids.h"
#include "mainframe/command_table.h"
#include "searchinfiles/search_in_files_output.h"

namespace vxtest {
namespace {

using CommandKeysTest = FrameTest;

// A key-down event of the key, as the toolkit makes it.
wxKeyEvent KeyDown(int flags, int keyCode) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = keyCode;
    event.m_controlDown = (flags & wxACCEL_CTRL) != 0;
    event.m_altDown = (flags & wxACCEL_ALT) != 0;
    event.m_shiftDown = (flags & wxACCEL_SHIFT) != 0;
    return event;
}

// Every item of every menu, submenus included.
void CollectItems(wxMenu* menu, std::vector<wxMenuItem*>& items) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        items.push_back(item);
        if (item->IsSubMenu()) CollectItems(item->GetSubMenu(), items);
    }
}

TEST_F(CommandKeysTest, TheWindowHoldsEveryMenuKeyBeforeTheItemsAreMade) {
    // No event has run yet: the menus are empty.
    m_frame =
        new Vx_MainFrame(nullptr, 1, "Vexmir", wxDefaultPosition, wxSize(1000, 700), wxDEFAULT_FRAME_STYLE);
    ASSERT_FALSE(m_frame->GetMenuBar()->FindItem(Vx_Cmd::kSave));
    const std::vector<Vx_CommandKey> keys = GetCommandKeys();
    const wxAcceleratorTable* table = m_frame->GetAcceleratorTable();
    ASSERT_TRUE(table->IsOk());
    // The command a key runs through the table.
    auto commandOf = [&](int flags, int keyCode) {
        wxKeyEvent event = KeyDown(flags, keyCode);
        const int id = table->GetCommand(event);
        if (id < Vx_Cmd::kCommandKeyFirst || id - Vx_Cmd::kCommandKeyFirst >= static_cast<int>(keys.size()))
            return -1;
        return keys[static_cast<size_t>(id - Vx_Cmd::kCommandKeyFirst)].id;
    };
    EXPECT_EQ(commandOf(wxACCEL_CTRL, 'S'), Vx_Cmd::kSave);
    EXPECT_EQ(commandOf(wxACCEL_CTRL | wxACCEL_ALT, 'D'), Vx_Cmd::kLineNumbers);
    EXPECT_EQ(commandOf(wxACCEL_CTRL | wxACCEL_ALT, 'M'), Vx_Cmd::kUnmark);
    EXPECT_EQ(commandOf(wxACCEL_CTRL | wxACCEL_ALT, 'W'), Vx_Cmd::kClosePage);
    EXPECT_EQ(commandOf(wxACCEL_CTRL | wxACCEL_SHIFT, 'U'), Vx_Cmd::kUpperCase);
    EXPECT_EQ(commandOf(wxACCEL_SHIFT, WXK_F3), Vx_Cmd::kFindPrevious);
    // Keys that belong to the focused window are not in it.
    EXPECT_EQ(commandOf(wxACCEL_NORMAL, WXK_TAB), -1);
    EXPECT_EQ(commandOf(wxACCEL_SHIFT, WXK_TAB), -1);
    EXPECT_EQ(commandOf(wxACCEL_NORMAL, WXK_DELETE), -1);

    // Once made, every item with a key runs the same command through the
    // table.
    m_frame->Show();
    PumpUntil([this] { return m_frame->GetMenuBar()->FindItem(Vx_Cmd::kSave) != nullptr; });
    wxMenuBar* bar = m_frame->GetMenuBar();
    std::vector<wxMenuItem*> items;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) CollectItems(bar->GetMenu(i), items);
    size_t withKeys = 0;
    for (wxMenuItem* item : items) {
        std::unique_ptr<wxAcceleratorEntry> accelerator(item->GetAccel());
        if (!accelerator || item->GetId() == Vx_Cmd::kDelete) continue;
        ++withKeys;
        EXPECT_EQ(commandOf(accelerator->GetFlags(), accelerator->GetKeyCode()), item->GetId())
            << item->GetItemLabel();
    }
    EXPECT_EQ(withKeys, keys.size());
}

// The X server's keyboard to the frame: the test display has no window
// manager to give it.
void FocusFrameWindow() {
    ASSERT_EQ(0, std::system(("xdotool search --onlyvisible --pid " + std::to_string(getpid()) +
                              " --name 'Vexmir$' windowfocus --sync")
                                 .c_str()));
}

// Shortcuts through real key presses, with the keyboard focus in each part
// of the window: the editor, the folder tree, the file list, the output
// pane's result list and the search box of the tool bar.
TEST_F(CommandKeysTest, RealKeysReachTheirCommandsFromEveryFocus) {
    CreateFrame();
    const wxString path = File("keys.txt", "start\n");
    m_frame->OpenFile(path, true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    ASSERT_TRUE(editor);
    struct Target {
        const char* name;
        wxWindow* window;
    };
    const Target targets[] = {
        {"editor", editor},
        {"folder tree", m_frame->GetDirectoryTree()->GetTreeCtrl()},
        {"file list", m_frame->GetFileList()->GetListCtrl()},
        {"output pane", m_frame->GetSearchPage(0)},
        {"search box", m_frame->GetSearchCombo()},
    };
    m_frame->Raise();
    PumpEvents();
    ASSERT_NO_FATAL_FAILURE(FocusFrameWindow());
    wxUIActionSimulator keys;
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        ASSERT_TRUE(target.window);
        // Each part's own words, so that each save is told apart.
        const std::string text = std::string("text of the ") + target.name + "\n";
        editor->SetText(wxString::FromUTF8(text));
        editor->SelectAll();
        target.window->SetFocus();
        ASSERT_TRUE(PumpUntil([&] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == target.window || target.window->IsDescendant(focus));
        }));
        const bool lineNumbers = editor->IsShowLineNumbers();
        // Display line number, To UpperCase, Save.
        keys.Char('D', wxMOD_CONTROL | wxMOD_ALT);
        keys.Char('U', wxMOD_CONTROL | wxMOD_SHIFT);
        keys.Char('S', wxMOD_CONTROL);
        std::string upper = text;
        for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(PumpUntil([&] { return ReadFileBytes(path.utf8_string()) == upper; }))
            << ReadFileBytes(path.utf8_string());
        EXPECT_NE(lineNumbers, editor->IsShowLineNumbers());
        EXPECT_EQ(upper, editor->GetText().utf8_string());
    }
}

// The keys the editor used to type as control characters: Unmark and Close
// Page run, and the text stays as it was.
TEST_F(CommandKeysTest, CtrlAltKeysRunUnmarkAndClosePageFromTheEditor) {
    CreateFrame();
    m_frame->OpenFile(File("marks.txt", "cat dog cat\n"), true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    ASSERT_TRUE(editor);
    // Unmark clears the highlight with the find options' highlight on.
    Vx_FindReplaceDlg* dialog = m_frame->GetFindDialog();
    wxStaticCast(dialog->FindWindow(Vx_FindIds::kBookmark), wxCheckBox)->SetValue(false);
    wxStaticCast(dialog->FindWindow(Vx_FindIds::kHighlight), wxCheckBox)->SetValue(true);
    editor->HighlightRange(8, 3);
    ASSERT_NE(editor->IndicatorValueAt(Vx_EditIds::kIndicatorSearch, 8), 0);
    m_frame->Raise();
    PumpEvents();
    ASSERT_NO_FATAL_FAILURE(FocusFrameWindow());
    editor->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == editor; }));
    wxUIActionSimulator keys;
    keys.Char('M', wxMOD_CONTROL | wxMOD_ALT);
    EXPECT_TRUE(PumpUntil([&] { return editor->IndicatorValueAt(Vx_EditIds::kIndicatorSearch, 8) == 0; }));
    EXPECT_EQ(editor->GetText(), "cat dog cat\n");
    EXPECT_FALSE(editor->IsModified());
    keys.Char('W', wxMOD_CONTROL | wxMOD_ALT);
    EXPECT_TRUE(PumpUntil([&] { return m_frame->GetGroupCount() == 0; }));
}

// A text box keeps its own clipboard and selection keys.
TEST_F(CommandKeysTest, TheSearchBoxKeepsItsClipboardKeys) {
    CreateFrame();
    m_frame->OpenFile(File("keys.txt", "editor text\n"), true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    editor->SetSelection(0, 6);
    wxComboBox* box = m_frame->GetSearchCombo();
    box->ChangeValue("needle é");
    m_frame->Raise();
    PumpEvents();
    ASSERT_NO_FATAL_FAILURE(FocusFrameWindow());
    box->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == box; }));
    // Characters typed there first (over the text, which the box may have
    // selected as it took the focus): the box has the keyboard and no
    // selection.
    wxUIActionSimulator keys;
    keys.Char('z');
    keys.Char('y');
    ASSERT_TRUE(PumpUntil([&] { return box->GetValue().EndsWith("zy"); })) << box->GetValue();
    keys.Char('A', wxMOD_CONTROL);
    keys.Char('C', wxMOD_CONTROL);
    auto clipboardText = [] {
        wxString text;
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data)) text = data.GetText();
            wxTheClipboard->Close();
        }
        return text;
    };
    EXPECT_TRUE(PumpUntil([&] { return clipboardText() == box->GetValue(); })) << clipboardText();
    EXPECT_EQ(editor->GetSelectedText(), "editor");
}

}  // namespace
}  // namespace vxtest
