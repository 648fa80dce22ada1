// Helpers for tests that create real windows on the Xvfb display: a fixture
// that cleans up the windows a test leaves behind, event pumping, and the
// toolkit's modal-dialog answering (wxTEST_DIALOG).
#pragma once

#include <gtest/gtest.h>
#include <wx/testing.h>
#include <wx/wx.h>

#include <chrono>
#include <functional>

#include "support/test_util.h"

namespace vxtest {

// Runs the event loop for a while so that pending, idle and timer events are
// handled (layout, CallAfter, idle handlers).
void PumpEvents(std::chrono::milliseconds duration = std::chrono::milliseconds(50));
// Pumps events until the predicate holds or the time runs out.
bool PumpUntil(const std::function<bool()>& predicate,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Base fixture of GUI tests: destroys every top-level window left at the end
// of a test, so that tests do not see each other's frames.
class GuiTest : public ::testing::Test {
protected:
    void TearDown() override;
};

}  // namespace vxtest
