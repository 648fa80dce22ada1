// The recent-items history mirrored into a real menu.
#include "config/history_list.h"

#include "support/gui_util.h"

#include <wx/menu.h>

#include <memory>

class HistoryMenuTest : public vxtest::GuiTest {};

TEST_F(HistoryMenuTest, MenuItemsFollowTheEntries) {
    wxMenu menu;
    HistoryList list(4, &menu, 5051);
    for (const char* text : {"A", "B", "C", "D", "E"}) list.AddEntry(text);
    ASSERT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_EQ(menu.FindItem(5051)->GetItemLabel(), "1 E");
    EXPECT_EQ(menu.FindItem(5054)->GetItemLabel(), "4 B");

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
    std::unique_ptr<wxAcceleratorEntry> accelerator(item->GetAccel());
    EXPECT_EQ(accelerator, nullptr);
    EXPECT_EQ(item->GetItemLabel(), "1 /home/u/x Ctrl-S");

    wxMenu other;
    list.AddEntriesToMenu(&other);
    EXPECT_EQ(other.GetMenuItemCount(), list.GetCount());
    list.Clear();
    EXPECT_EQ(menu.GetMenuItemCount(), 0u);
}
