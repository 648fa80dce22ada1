// The command table: menus, items, accelerators, kinds, popups, tool bars and
// the generated encoding list.
#include <wx/accel.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>
#include <wx/toolbar.h>

#include <map>
#include <memory>
#include <vector>

#include "encodings/encoding_catalog.h"
#include "frame_fixture.h"
#include "mainframe/command_ids.h"
#include "preferences/options_dialog.h"
#include "syntax/syntax_theme_package.h"

namespace vxtest {
namespace {

using CommandTableTest = FrameTest;

TEST_F(CommandTableTest, MenuBarHoldsTheMenusInOrder) {
    CreateFrame();
    wxMenuBar* bar = m_frame->GetMenuBar();
    const char* titles[] = {"&File",   "&Edit",  "&Search", "&View", "For&mat",
                            "Synt&ax", "&Tools", "&Window", "&Help"};
    ASSERT_EQ(bar->GetMenuCount(), 9u);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
}

// Every item of every menu, submenus included.
void CollectItems(wxMenu* menu, std::vector<wxMenuItem*>& items) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        items.push_back(item);
        if (item->IsSubMenu()) CollectItems(item->GetSubMenu(), items);
    }
}

// What a user sees of some commands: label with its mnemonic and key, the
// help text in the status bar, and whether the item is a check item.
TEST_F(CommandTableTest, ItemsCarryTheirLabelsAcceleratorsHelpAndKinds) {
    CreateFrame();
    using namespace Vx_Cmd;
    const struct {
        int id;
        const char* text;  // label and accelerator as the menu holds them
        const char* help;
        wxItemKind kind;
    } items[] = {
        {kNew, "&New\tCtrl-N", "Create a new file", wxITEM_NORMAL},
        {kOpen, "&Open...\tCtrl-O", "Open an existing file", wxITEM_NORMAL},
        {kReload, "&Reload from disk", "Reload the file", wxITEM_NORMAL},
        {kSaveAll, "Sav&e all files\tCtrl-Shift-S", "Save all files", wxITEM_NORMAL},
        {kClosePage, "Close Pa&ge\tCtrl-Alt-W", "Close the Page", wxITEM_NORMAL},
        {kExit, "E&xit\tAlt-F4", "Quit", wxITEM_NORMAL},
        {kDelete, "&Delete\tDEL", "Delete", wxITEM_NORMAL},
        {kMoveLineUp, "Move Up current line\tCtrl-Shift-Up", "Move Up current line", wxITEM_NORMAL},
        {kReadOnly, "Read only", "Read only", wxITEM_CHECK},
        {kFindPrevious, "Find &previous\tShift-F3", "Find previous occurrence", wxITEM_NORMAL},
        {kGoToLeftBrace, "Go to l&eft brace\tCtrl-[", "Go to left brace", wxITEM_NORMAL},
        {kViewMainToolbar, "Main Toolbar", "", wxITEM_CHECK},
        {kFullScreen, "Full screen\tF11", "Full screen", wxITEM_CHECK},
        {kStayOnTop, "Stay on top", "Always on top", wxITEM_CHECK},
        {kLineNumbers, "&Display line number\tCtrl-Alt-D", "Display the Line Numbers", wxITEM_CHECK},
        {kUnfoldAll, "Unfold all\tAlt-Shift-O", "Unfold all", wxITEM_NORMAL},
        {kConvertDos, "Convert to Windows Format", "Convert the file format to DOS format", wxITEM_NORMAL},
        {kConvertUnix, "Convert to UNIX Format", "Convert the file format to UNIX format", wxITEM_NORMAL},
        {kConvertMac, "Convert to Mac Format", "Convert the file format to MAC format", wxITEM_NORMAL},
        {kReloadMode, "Input (Reload File) <<", "", wxITEM_NORMAL},
        {kByteOrderMark, "byte-order-mark (BOM)", "byte-order-mark", wxITEM_CHECK},
        {kPreferences, "Preferences...", "", wxITEM_NORMAL},
        {kPreviousWindow, "&Previous window", "Activate the previous window", wxITEM_NORMAL},
        {kNextWindow, "&Next window", "Activate the next window", wxITEM_NORMAL},
    };
    wxMenuBar* bar = m_frame->GetMenuBar();
    for (const auto& item : items) {
        wxMenuItem* menuItem = bar->FindItem(item.id);
        ASSERT_TRUE(menuItem) << item.text;
        EXPECT_EQ(menuItem->GetItemLabel(), item.text);
        EXPECT_EQ(menuItem->GetHelp(), item.help) << item.text;
        EXPECT_EQ(menuItem->GetKind(), item.kind) << item.text;
    }
    // The toolkit gives its standard "About" id a help text of its own.
    EXPECT_EQ(bar->FindItem(kAbout)->GetItemLabel(), "&About");
    for (int id :
         {kRecentMenu, kShowsHidesMenu, kToolbarsMenu, kEncodingMenu, kThemeMenu, kStyleMenu, kSyntaxMenu})
        EXPECT_TRUE(bar->FindItem(id) && bar->FindItem(id)->IsSubMenu()) << bar->GetLabel(id);
    // The line-end commands stand in the order Windows, UNIX, Mac.
    wxMenu* format = bar->GetMenu(4);
    EXPECT_EQ(format->FindItemByPosition(0)->GetId(), kConvertDos);
    EXPECT_EQ(format->FindItemByPosition(1)->GetId(), kConvertUnix);
    EXPECT_EQ(format->FindItemByPosition(2)->GetId(), kConvertMac);
    for (int id : {kNew, kOpen, kSave, kSaveAll, kClose, kClosePage, kCloseAll, kExit, kUndo, kCut, kFind,
                   kFindNext, kUnmark, kReplace})
        EXPECT_TRUE(bar->FindItem(id)->GetBitmap().IsOk()) << bar->GetLabel(id);
    EXPECT_FALSE(bar->FindItem(kReload)->GetBitmap().IsOk());
}

// Every key written in any menu label is one the toolkit understands, and no
// two items claim the same key.
TEST_F(CommandTableTest, EveryAcceleratorParsesAndIsUnique) {
    CreateFrame();
    wxMenuBar* bar = m_frame->GetMenuBar();
    std::vector<wxMenuItem*> items;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) CollectItems(bar->GetMenu(i), items);
    std::map<std::pair<int, int>, wxString> taken;
    size_t withKeys = 0;
    for (wxMenuItem* item : items) {
        const wxString label = item->GetItemLabel();
        if (!label.Contains("\t")) continue;
        ++withKeys;
        std::unique_ptr<wxAcceleratorEntry> accelerator(item->GetAccel());
        // GTK refuses a few keys as accelerators (Tab): those are handled
        // by the editor itself, the label only names them.
        const wxString key = label.AfterFirst('\t');
        if (!accelerator) {
            EXPECT_TRUE(key == "Tab" || key == "Shift-Tab") << label;
            continue;
        }
        const auto code = std::make_pair(accelerator->GetFlags(), accelerator->GetKeyCode());
        EXPECT_TRUE(taken.emplace(code, label).second) << label << " and " << taken[code];
    }
    EXPECT_GT(withKeys, 40u);
}

TEST_F(CommandTableTest, EncodingAndThemeListsFollowTheirCatalogues) {
    auto& packages = Vx_SyntaxThemePackage::s_packages;
    packages.push_back(std::make_unique<Vx_SyntaxThemePackage>("first.xml", "First"));
    packages.push_back(std::make_unique<Vx_SyntaxThemePackage>("second.xml", "Second"));
    Vx_SyntaxThemePackage::s_currentPackageIndex = 1;
    CreateFrame();
    packages.clear();
    Vx_SyntaxThemePackage::s_currentPackageIndex = -1;
    wxMenuBar* bar = m_frame->GetMenuBar();
    const int count = std::min(GetEncodingCount(), 222);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        wxMenuItem* item = bar->FindItem(Vx_Cmd::kEncodingFirst + i);
        ASSERT_TRUE(item) << i;
        EXPECT_EQ(item->GetKind(), wxITEM_RADIO);
        EXPECT_EQ(item->GetItemLabelText(), wxMenuItem::GetLabelText(GetEncodingDescription(i)));
    }
    EXPECT_FALSE(bar->FindItem(Vx_Cmd::kEncodingFirst + count));
    // One radio item per installed theme package, the current one checked.
    ASSERT_TRUE(bar->FindItem(Vx_Cmd::kThemeFirst + 1));
    EXPECT_EQ(bar->FindItem(Vx_Cmd::kThemeFirst)->GetItemLabel(), "First");
    EXPECT_TRUE(bar->IsChecked(Vx_Cmd::kThemeFirst + 1));
    EXPECT_FALSE(bar->FindItem(Vx_Cmd::kThemeFirst + 2));
}

TEST_F(CommandTableTest, PopupMenusAndToolBars) {
    CreateFrame();
    auto ids = [](wxMenu* menu) {
        std::vector<int> result;
        for (wxMenuItem* item : menu->GetMenuItems())
            result.push_back(item->IsSeparator() ? -1 : item->GetId());
        return result;
    };
    EXPECT_EQ(ids(m_frame->GetNotebookTabPopup()), (std::vector<int>{6012, 5001, 5003, -1, 6040, 6031}));
    EXPECT_EQ(ids(m_frame->GetStripTabPopup()), (std::vector<int>{5001, 5003, -1, 6040, 6031}));
    EXPECT_EQ(ids(m_frame->GetEditorPopup()),
              (std::vector<int>{5031, 5032, 5033, 5038, -1, 6038, 6039, -1, 6023, 6024, -1, 5037}));
    EXPECT_EQ(m_frame->GetEditorPopup()->FindItem(5038)->GetHelp(), "Delete data");
    EXPECT_EQ(m_frame->GetEditorPopup()->FindItem(5037)->GetItemLabel(), "Select all");

    // Every new editor shows the editor context menu.
    m_frame->OpenFile(wxString(), false);
    EXPECT_EQ(m_frame->GetCurrentEditor()->GetContextMenu(), m_frame->GetEditorPopup());

    auto* main = wxDynamicCast(wxWindow::FindWindowById(Vx_Cmd::kMainToolBar, m_frame), wxToolBar);
    ASSERT_TRUE(main);
    const std::vector<int> tools = {5002, 5000, 5003, 6015, -1, 5007, 5008, -1, 5031, 5032, 5033};
    ASSERT_EQ(main->GetToolsCount(), tools.size());
    for (size_t i = 0; i < tools.size(); ++i) {
        const wxToolBarToolBase* tool = main->GetToolByPos(static_cast<int>(i));
        if (tools[i] < 0)
            EXPECT_TRUE(tool->IsSeparator());
        else
            EXPECT_EQ(tool->GetId(), tools[i]);
    }
    EXPECT_EQ(main->GetToolShortHelp(5000), "Open file");
    auto* search = wxDynamicCast(wxWindow::FindWindowById(Vx_Cmd::kSearchToolBar, m_frame), wxToolBar);
    ASSERT_TRUE(search);
    EXPECT_EQ(search->GetToolsCount(), 5u);
    EXPECT_EQ(search->GetToolByPos(0)->GetControl()->GetId(), Vx_Cmd::kSearchCombo);
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {

// A toolkit id with a standard meaning (those without a stock label too).
bool IsStandardId(int id) {
    return wxIsStockID(id) || id == wxID_CLOSE_ALL || id == wxID_REPLACE_ALL ||
           (id >= wxID_FILE1 && id <= wxID_FILE9);
}

// Every window under the top window, itself included.
void CollectWindows(wxWindow* window, std::vector<wxWindow*>& windows) {
    windows.push_back(window);
    for (wxWindow* child : window->GetChildren()) CollectWindows(child, windows);
}

// Ids of the toolkit's range are the toolkit's: a command takes one only
// for its standard meaning, and windows the program makes take none (the
// options dialog's shell-menu button once had the id of every static text,
// the output's timer the id of the tool bar). Windows the program makes
// never share an id with another window or with a command, except the group
// strips, which share theirs.
TEST_F(CommandTableTest, IdsOfCommandsAndWindowsNeverCollide) {
    g_config->SetPath("/GroupTAB").WriteBool("yes", true);
    CreateFrame();
    m_frame->OpenFile(File("one/a.txt"), true);
    m_frame->OpenFile(File("two/b.txt"), true);
    m_frame->GetFindDialog();
    PumpEvents();

    std::vector<wxMenuItem*> items;
    wxMenuBar* bar = m_frame->GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) CollectItems(bar->GetMenu(i), items);
    std::map<int, wxString> commands;
    for (wxMenuItem* item : items) {
        const int id = item->GetId();
        commands[id] = item->GetItemLabelText();
        if (id >= wxID_LOWEST && id <= wxID_HIGHEST) {
            EXPECT_TRUE(IsStandardId(id)) << item->GetItemLabelText() << " " << id;
        }
    }

    // Our windows: those with an id given, other than the toolkit's own
    // (the notebooks' tab controls number theirs from within its range) and
    // the labels, which all share the toolkit's id for labels.
    auto ownWindows = [](wxWindow* top) {
        std::vector<wxWindow*> all, own;
        CollectWindows(top, all);
        for (wxWindow* window : all) {
            const bool label = wxDynamicCast(window, wxStaticText) || wxDynamicCast(window, wxStaticBox) ||
                               wxDynamicCast(window, wxStaticLine) || wxDynamicCast(window, wxStaticBitmap);
            if (window->GetId() == wxID_STATIC && label) continue;
            // Stock buttons of dialogs (Find, Replace, OK) keep their meaning
            // in their dialog, whose events stay inside it.
            if (IsStandardId(window->GetId()) && wxDynamicCast(window, wxButton)) continue;
            if (window->GetId() >= 0 && !wxDynamicCast(window, wxAuiTabCtrl)) own.push_back(window);
        }
        return own;
    };
    std::map<int, wxString> windows;
    int strips = 0;
    for (wxWindow* window : ownWindows(m_frame)) {
        const int id = window->GetId();
        const wxString name = window->GetClassInfo()->GetClassName();
        if (id == Vx_Cmd::kGroupStrip) {
            ++strips;
            continue;
        }
        EXPECT_TRUE(id > wxID_HIGHEST || (id == m_frame->GetId() && window == m_frame)) << name << " " << id;
        EXPECT_TRUE(windows.emplace(id, name).second) << name << " shares " << id << " with " << windows[id];
        EXPECT_EQ(commands.count(id), 0u) << name << " has the id of " << commands[id];
    }
    EXPECT_EQ(strips, 2);

    Vx_OptionsDialog dialog(m_frame);
    std::map<int, wxString> dialogIds;
    for (wxWindow* window : ownWindows(&dialog)) {
        const int id = window->GetId();
        const wxString name = window->GetClassInfo()->GetClassName();
        if (window == &dialog) continue;
        EXPECT_FALSE(id >= wxID_LOWEST && id <= wxID_HIGHEST) << name << " " << id;
        EXPECT_TRUE(dialogIds.emplace(id, name).second)
            << name << " shares " << id << " with " << dialogIds[id];
    }
}

}  // namespace
}  // namespace vxtest
