// The command table: menus, items, accelerators, kinds, popups, tool bars and
// the generated encoding list.
#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <memory>

#include "encodings/encoding_catalog.h"
#include "frame_fixture.h"
#include "mainframe/command_ids.h"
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

TEST_F(CommandTableTest, ItemsCarryTheirLabelsAcceleratorsHelpAndKinds) {
    CreateFrame();
    const struct {
        int id;
        const char* text;  // label and accelerator as the menu holds them
        const char* help;
        wxItemKind kind;
    } items[] = {
        {5002, "&New\tCtrl-N", "Create a new file", wxITEM_NORMAL},
        {5000, "&Open...\tCtrl-O", "Open an existing file", wxITEM_NORMAL},
        {6014, "&Reload from disk", "Reload the file", wxITEM_NORMAL},
        {6015, "Sav&e all files\tCtrl-Shift-S", "Save all files", wxITEM_NORMAL},
        {6012, "Close Pa&ge\tCtrl-Alt-W", "Close the Page", wxITEM_NORMAL},
        {5006, "E&xit\tAlt-F4", "Quit", wxITEM_NORMAL},
        {5038, "&Delete\tDEL", "Delete", wxITEM_NORMAL},
        {6028, "Move Up current line\tCtrl-Shift-Up", "Move Up current line", wxITEM_NORMAL},
        {6031, "Read only", "Read only", wxITEM_CHECK},
        {6036, "Find &previous\tShift-F3", "Find previous occurrence", wxITEM_NORMAL},
        {6043, "Go to l&eft brace\tCtrl-[", "Go to left brace", wxITEM_NORMAL},
        {6051, "Main Toolbar", "", wxITEM_CHECK},
        {6056, "Full screen\tF11", "Full screen", wxITEM_CHECK},
        {6057, "Stay on top", "Always on top", wxITEM_CHECK},
        {6064, "&Display line number\tCtrl-Alt-D", "Display the Line Numbers", wxITEM_CHECK},
        {6072, "Unfold all\tAlt-Shift-O", "Unfold all", wxITEM_NORMAL},
        // The line-end ids follow the modes, not the menu order.
        {6075, "Convert to Windows Format", "Convert the file format to DOS format", wxITEM_NORMAL},
        {6077, "Convert to UNIX Format", "Convert the file format to UNIX format", wxITEM_NORMAL},
        {6076, "Convert to Mac Format", "Convert the file format to MAC format", wxITEM_NORMAL},
        {6089, "Input (Reload File) <<", "", wxITEM_NORMAL},
        {6090, "byte-order-mark (BOM)", "byte-order-mark", wxITEM_CHECK},
        {6992, "Preferences...", "", wxITEM_NORMAL},
        {6997, "&Previous window", "Activate the previous window", wxITEM_NORMAL},
        {6998, "&Next window", "Activate the next window", wxITEM_NORMAL},
    };
    wxMenuBar* bar = m_frame->GetMenuBar();
    for (const auto& item : items) {
        wxMenuItem* menuItem = bar->FindItem(item.id);
        ASSERT_TRUE(menuItem) << item.id;
        EXPECT_EQ(menuItem->GetItemLabel(), item.text) << item.id;
        EXPECT_EQ(menuItem->GetHelp(), item.help) << item.id;
        EXPECT_EQ(menuItem->GetKind(), item.kind) << item.id;
        // The toolkit understands every accelerator written this way.
        std::unique_ptr<wxAcceleratorEntry> accelerator(menuItem->GetAccel());
        EXPECT_EQ(accelerator != nullptr, wxString(item.text).Contains("\t")) << item.id;
    }
    // The toolkit gives its standard "About" id a help text of its own.
    EXPECT_EQ(bar->FindItem(5014)->GetItemLabel(), "&About");
    for (int id : {6013, 6049, 6050, 6078, 6313, 6536, 6759})
        EXPECT_TRUE(bar->FindItem(id) && bar->FindItem(id)->IsSubMenu()) << id;
    // Convert menu order: Windows, UNIX, Mac.
    wxMenu* format = bar->GetMenu(4);
    EXPECT_EQ(format->FindItemByPosition(0)->GetId(), 6075);
    EXPECT_EQ(format->FindItemByPosition(1)->GetId(), 6077);
    EXPECT_EQ(format->FindItemByPosition(2)->GetId(), 6076);
    for (int id : {5002, 5000, 5003, 6015, 5001, 6012, 5021, 5006, 5007, 5031, 5035, 6035, 6039, 5039})
        EXPECT_TRUE(bar->FindItem(id)->GetBitmap().IsOk()) << id;
    EXPECT_FALSE(bar->FindItem(6014)->GetBitmap().IsOk());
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

TEST_F(CommandTableTest, LaterCommandsDoNothingWithOrWithoutAnEditor) {
    CreateFrame();
    const int ids[] = {5035, 5039, 6032, 6037, 6041, 6071, 6075, 6091, 6992, 5014, 5010, 6993, 5051};
    for (int id : ids) m_frame->RunCommand(id);
    m_frame->OpenFile(wxString(), false);
    Type(m_frame->GetCurrentEditor(), "abc");
    for (int id : ids) m_frame->RunCommand(id);
    EXPECT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(m_frame->GetCurrentEditor()->GetText(), "abc");
}

}  // namespace
}  // namespace vxtest
