// The caret-position store: capacity, order, exact path identity, settings.
#include "tabs/caret_pos_store.h"

#include <gtest/gtest.h>

#include "config/config.h"

namespace {

// The loop stores 26 paths in a store that keeps 25, so f0, the oldest, is dropped and f1 is the
// oldest left, with position 1 * 10 = 10. Remembering f1 again must replace its values and move it
// to index 0 without adding an entry.
TEST(CaretPosStoreTest, DropsLeastRecentAndMovesKnownPathToFront) {
    CaretPosStore store;
    for (int i = 0; i < 26; ++i) store.Remember(wxString::Format("/d/f%d.txt", i), i * 10, i);
    EXPECT_EQ(store.GetCount(), 25);
    int64_t position = 0;
    int topLine = 0;
    EXPECT_FALSE(store.Lookup("/d/f0.txt", position, topLine));
    ASSERT_TRUE(store.Lookup("/d/f1.txt", position, topLine));
    EXPECT_EQ(position, 10);

    store.Remember("/d/f1.txt", 99, 7);
    EXPECT_EQ(store.GetCount(), 25);
    EXPECT_EQ(store.GetPaths()[0], "/d/f1.txt");
    ASSERT_TRUE(store.Lookup("/d/f1.txt", position, topLine));
    EXPECT_EQ(position, 99);
    EXPECT_EQ(topLine, 7);
}

TEST(CaretPosStoreTest, PathsDifferingInCaseAreDifferentFiles) {
    CaretPosStore store;
    store.Remember("/d/A.txt", 1, 0);
    store.Remember("/d/a.txt", 2, 0);
    EXPECT_EQ(store.GetCount(), 2);
    int64_t position = 0;
    int topLine = 0;
    ASSERT_TRUE(store.Lookup("/d/A.txt", position, topLine));
    EXPECT_EQ(position, 1);
}

TEST(CaretPosStoreTest, SaveAndLoadReverseTheOrderAndHonourMaxCount) {
    Vx_Config config("Vexmir");
    // Save, ReadInt and Load below all work relative to this path.
    config.SetPath("/CaretPos");
    CaretPosStore store;
    store.Remember("/d/old.txt", 5, 1);
    store.Remember("/d/new.txt", 6, 2);
    store.Save(config);
    EXPECT_EQ(config.ReadInt("MaxCount", 0), 25);

    CaretPosStore loaded;
    loaded.Load(config);
    ASSERT_EQ(loaded.GetCount(), 2);
    // The entry stored last (the oldest) is remembered last: it comes first.
    EXPECT_EQ(loaded.GetPaths()[0], "/d/old.txt");
    int64_t position = 0;
    int topLine = 0;
    ASSERT_TRUE(loaded.Lookup("/d/new.txt", position, topLine));
    EXPECT_EQ(position, 6);
    EXPECT_EQ(topLine, 2);

    // Five more paths make seven entries. MaxCount is lowered only after Save, because Save writes
    // the store's own capacity of 25 and would overwrite the 3. Load must then take 3 as its
    // capacity and keep three of the seven entries.
    for (int i = 0; i < 5; ++i) store.Remember(wxString::Format("/d/more%d.txt", i), i, i);
    store.Save(config);
    config.WriteInt("MaxCount", 3);
    CaretPosStore capped;
    capped.Load(config);
    EXPECT_EQ(capped.GetCapacity(), 3);
    EXPECT_EQ(capped.GetCount(), 3);
}

}  // namespace
