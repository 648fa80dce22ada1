// The recent-items history mirrored into a real menu.
#include "mainframe/history_menu.h"

#include <wx/menu.h>

#include <memory>

#include "config/history_list.h"
#include "support/gui_util.h"

// Checks that a menu bound to a history list follows it: entries run newest first, numbered from
// 1, with consecutive command ids from the given first id. Changes are made to the list alone and
// read back from the menu, so the tests cover the notification between them as well as the label
// text.
class HistoryMenuTest : public vxtest::GuiTest {};

TEST_F(HistoryMenuTest, MenuItemsFollowTheEntries) {
    wxMenu menu;
    HistoryList list(4);
    HistoryMenu mirror(list, &menu, 5051);
    // Five entries into a list of four push out A, leaving E, D, C, B on ids 5051 to 5054.
    for (const char* text : {"A", "B", "C", "D", "E"}) list.AddEntry(text);
    ASSERT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_EQ(menu.FindItem(5051)->GetItemLabel(), "1 E");
    EXPECT_EQ(menu.FindItem(5054)->GetItemLabel(), "4 B");

    // Removing E renumbers the rest: D takes 5051 and the last id, 5054, disappears.
    list.RemoveAt(0);
    EXPECT_EQ(menu.GetMenuItemCount(), 3u);
    EXPECT_EQ(menu.FindItem(5054), nullptr);
    EXPECT_EQ(menu.FindItem(5051)->GetItemLabel(), "1 D");
    EXPECT_EQ(menu.FindItem(5053)->GetItemLabel(), "3 B");

    list.AddEntry("/home/u/50%d & more.txt");
    EXPECT_EQ(menu.FindItem(5051)->GetItemLabelText(), "1 /home/u/50%d & more.txt");

    // A tab would start an accelerator: a file named so must not take a
    // key of its own (Ctrl-S would open it instead of saving).
    list.AddEntry("/home/u/x\tCtrl-S");
    wxMenuItem* item = menu.FindItem(5051);
    // GetAccel returns a new object that the caller owns.
    std::unique_ptr<wxAcceleratorEntry> accelerator(item->GetAccel());
    EXPECT_EQ(accelerator, nullptr);
    EXPECT_EQ(item->GetItemLabel(), "1 /home/u/x Ctrl-S");

    wxMenu other;
    mirror.AddEntriesToMenu(&other);
    EXPECT_EQ(other.GetMenuItemCount(), list.GetCount());
    list.Clear();
    EXPECT_EQ(menu.GetMenuItemCount(), 0u);
}

TEST_F(HistoryMenuTest, EntriesAlreadyInTheListShowAtOnce) {
    HistoryList list(9);
    list.AddEntry("old");
    list.AddEntry("new");
    wxMenu menu;
    HistoryMenu mirror(list, &menu, 100);
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    EXPECT_EQ(menu.FindItem(100)->GetItemLabel(), "1 new");
    EXPECT_EQ(menu.FindItem(101)->GetItemLabel(), "2 old");
}

TEST_F(HistoryMenuTest, AMenuDestroyedFirstIsNotTouched) {
    HistoryList list(9);
    auto* menu = new wxMenu;
    HistoryMenu mirror(list, menu, 100);
    list.AddEntry("a");
    delete menu;
    EXPECT_EQ(mirror.GetMenu(), nullptr);
    // The list outlives the menu, so its later changes must not reach the deleted one.
    list.AddEntry("b");
    list.Clear();
}

TEST(HistoryMenuLabel, LabelsShowTextAsItStands) {
    EXPECT_EQ(HistoryMenu::MakeLabel(0, "/home/u/100%s.txt"), "1 /home/u/100%s.txt");
    // Index 8 is shown as 9, and the ampersand is doubled so that the menu draws it instead of
    // underlining a letter.
    EXPECT_EQ(HistoryMenu::MakeLabel(8, "/a & b"), "9 /a && b");
    EXPECT_EQ(HistoryMenu::MakeLabel(1, "/a\tCtrl-S"), "2 /a Ctrl-S");
}
