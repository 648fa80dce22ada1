// The recent-items history as a list (its menu mirror is tested with windows).
#include "config/history_list.h"

#include <gtest/gtest.h>

#include "config/config.h"

namespace {
// Reads the list by index from 0, the newest entry, so that one comparison checks order, content
// and count.
std::vector<wxString> Entries(const HistoryList& list) {
    std::vector<wxString> entries;
    for (size_t i = 0; i < list.GetCount(); ++i) entries.push_back(list.GetEntry(i));
    return entries;
}
}  // namespace

TEST(HistoryList, NewestFirstBoundedAndCaseInsensitive) {
    HistoryList list(4);
    // Five entries go into room for four: adding "E" pushes out "A", the oldest.
    for (const char* text : {"A", "B", "C", "D", "E"}) list.AddEntry(text);
    EXPECT_EQ(Entries(list), (std::vector<wxString>{"E", "D", "C", "B"}));

    list.AddEntry("c");  // moves C to the top in its new letter case
    EXPECT_EQ(Entries(list), (std::vector<wxString>{"c", "E", "D", "B"}));
    list.RemoveEntry("e");
    EXPECT_EQ(Entries(list), (std::vector<wxString>{"c", "D", "B"}));
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(HistoryList, KeyedEntriesAreFoundByKey) {
    HistoryList list(9);
    list.AddEntry("UTF-8", 3);
    list.AddEntry("windows-1252", 10);
    // Key 3 is already listed, so the new text replaces "UTF-8" and moves to the front, ahead of
    // key 10; the count stays 2.
    list.AddEntry("utf-8 renamed", 3);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetEntry(0), "utf-8 renamed");
    EXPECT_EQ(list.GetKey(0), 3);
    list.RemoveByKey(10);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST(HistoryList, SavesOldestFirstAndLoadsBackInOrder) {
    Vx_Config config("Vexmir");
    HistoryList list(9);
    for (const char* text : {"C", "D", "E"}) list.AddEntry(text);
    // Save and Load are given no path: they work at the config's current one, as does the reading
    // loop below.
    config.SetPath("/RecentFiles");
    list.Save(config);

    Vx_ConfigIterator it;
    wxString text;
    std::vector<wxString> stored;
    while (config.NextChildText("File", text, it)) stored.push_back(text);
    EXPECT_EQ(stored, (std::vector<wxString>{"C", "D", "E"}));

    HistoryList loaded(9);
    loaded.Load(config);
    EXPECT_EQ(Entries(loaded), (std::vector<wxString>{"E", "D", "C"}));

    // With room for two, Load keeps the first two stored texts, C and D, and leaves out E, whereas
    // AddEntry drops the oldest.
    HistoryList small(2);
    small.Load(config);
    EXPECT_EQ(Entries(small), (std::vector<wxString>{"D", "C"}));
}

TEST(HistoryList, EveryChangeIsToldOnce) {
    HistoryList list(2);
    int changes = 0;
    list.SetOnChange([&] { ++changes; });
    list.AddEntry("A");
    list.AddEntry("B");
    list.AddEntry("C");  // drops A
    list.RemoveEntry("nothing");
    list.RemoveEntry("B");
    list.Clear();
    list.Clear();  // already empty
    // Three adds, the removal of "B" and the first Clear make five; the add that also drops "A"
    // counts once, and calls that change nothing count zero.
    EXPECT_EQ(changes, 5);
}
