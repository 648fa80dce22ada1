// Helpers for tests on real windows.
#include "support/gui_util.h"

#include <wx/evtloop.h>

#include <thread>

namespace vxtest {

// The loop body runs before the clock is checked, so even a zero duration gives one full pass.
void PumpEvents(std::chrono::milliseconds duration) {
    auto deadline = std::chrono::steady_clock::now() + duration;
    do {
        wxTheApp->ProcessPendingEvents();
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop) {
            while (loop->Pending()) loop->Dispatch();
            wxTheApp->ProcessIdle();
        } else {
            // Without an active loop there is nothing to dispatch from, so the toolkit's own yield
            // handles what is waiting.
            wxYield();
        }
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
}

bool PumpUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    return WaitFor(predicate, timeout, [] { PumpEvents(std::chrono::milliseconds(5)); });
}

void GuiTest::TearDown() {
    // Destroy() may only schedule the deletion, so each round pumps events to carry it out; three
    // rounds bound the wait if windows remain.
    for (int round = 0; round < 3 && !wxTopLevelWindows.empty(); ++round) {
        // Iterates over a copy, because destroying windows changes the global list.
        wxWindowList windows = wxTopLevelWindows;
        for (wxWindow* window : windows) window->Destroy();
        PumpEvents(std::chrono::milliseconds(10));
    }
}

}  // namespace vxtest
