// Termination signals turned into a call on the GUI thread.
#include "app/terminate_signal.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "support/gui_util.h"

namespace {

// Raises real signals in the test's own process and pumps events until the installed callback has
// counted them, then checks that removal puts back the default actions and that installing again
// works.
TEST(TerminateSignal, EachSignalCallsOnTheGuiThreadAndRemovalRestoresTheDefault) {
    const std::thread::id guiThread = std::this_thread::get_id();
    int calls = 0;
    bool allOnGuiThread = true;
    InstallTerminateHandler([&] {
        ++calls;
        allOnGuiThread = allOnGuiThread && std::this_thread::get_id() == guiThread;
    });
    ASSERT_EQ(::raise(SIGTERM), 0);
    // Raised before any pumping, so two pending signals must still give two calls.
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_TRUE(vxtest::PumpUntil([&] { return calls == 2; }));
    EXPECT_TRUE(allOnGuiThread);

    RemoveTerminateHandler();
    vxtest::PumpEvents();
    EXPECT_EQ(calls, 2);
    for (int signal : {SIGTERM, SIGHUP}) {
        // A null new action makes sigaction only read the current one.
        struct sigaction current {};
        ASSERT_EQ(::sigaction(signal, nullptr, &current), 0);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << signal;
    }
    // A second installation works again after the removal.
    InstallTerminateHandler([&] { ++calls; });
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(vxtest::PumpUntil([&] { return calls == 3; }));
    // The callback refers to the local calls, so it is removed before that goes out of scope.
    RemoveTerminateHandler();
}

}  // namespace
