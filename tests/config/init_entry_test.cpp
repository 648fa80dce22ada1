// The initialiser ring: order of init and exit, failure stops the ring.
#include "config/init_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The entries take plain function pointers, so their lambdas cannot capture and must report
// through globals; a test that compares the trace clears it first.
std::string g_trace;
// Read when the second entry's init runs, so it must be set before RunInitEntries.
bool failSecond = false;

InitEntry MakeEntry(bool (*init)(), void (*exit)()) {
    InitEntry entry;
    entry.init = init;
    entry.exit = exit;
    return entry;
}
}  // namespace

TEST(InitEntryRing, RunsInOrderAndUndoesInReverse) {
    ResetInitEntries();
    g_trace.clear();
    failSecond = false;
    InitEntry a = MakeEntry(
        [] {
            g_trace += "a";
            return true;
        },
        [] { g_trace += "A"; });
    InitEntry b = MakeEntry(
        [] {
            g_trace += "b";
            return !failSecond;
        },
        [] { g_trace += "B"; });
    InitEntry c = MakeEntry(
        [] {
            g_trace += "c";
            return true;
        },
        [] { g_trace += "C"; });
    RegisterInitEntry(&a);
    RegisterInitEntry(&b);
    RegisterInitEntry(&c);
    EXPECT_TRUE(RunInitEntries());
    EXPECT_TRUE(RunInitEntries());  // a ring that ran already is left alone
    RunExitEntries();
    // Small letters are inits and capitals exits: "abc" appears once although the ring was run
    // twice, then the exits follow from last to first.
    EXPECT_EQ(g_trace, "abcCBA");
    // The ring was given the addresses of locals, so it is emptied before they go out of scope.
    ResetInitEntries();
}

TEST(InitEntryRing, FailureStopsTheRingAndOnlyFinishedEntriesAreUndone) {
    ResetInitEntries();
    g_trace.clear();
    failSecond = true;
    InitEntry a = MakeEntry(
        [] {
            g_trace += "a";
            return true;
        },
        [] { g_trace += "A"; });
    InitEntry b = MakeEntry(
        [] {
            g_trace += "b";
            return !failSecond;
        },
        [] { g_trace += "B"; });
    InitEntry c = MakeEntry(
        [] {
            g_trace += "c";
            return true;
        },
        [] { g_trace += "C"; });
    RegisterInitEntry(&a);
    RegisterInitEntry(&b);
    RegisterInitEntry(&c);
    EXPECT_FALSE(RunInitEntries());
    RunExitEntries();
    // The second init writes "b" before it returns false; "c" never starts, and only "a" has an
    // exit to run.
    EXPECT_EQ(g_trace, "abA");
    EXPECT_EQ(b.state, 0);
    EXPECT_EQ(c.state, 0);
    ResetInitEntries();
}

TEST(InitEntryRing, EmptyRingSucceeds) {
    ResetInitEntries();
    EXPECT_TRUE(RunInitEntries());
    RunExitEntries();
}
