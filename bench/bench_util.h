// What the benchmark programs share: a clock and running code on the
// toolkit's event loop without an application window of the program's own.
#pragma once

#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/wx.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace vxbench {

// Seconds on a steady clock.
inline double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Brings the toolkit up on the display (arguments other than the program's
// name are not its business) and runs the function inside an active event
// loop. Returns its result, or -1 when the toolkit cannot start. The toolkit
// is left up: callers that measure a large document leave with _exit.
inline int RunInEventLoop(char** argv, const std::function<int()>& function) {
    class BenchApp : public wxApp {
    public:
        bool OnInit() override { return true; }
    };
    wxApp::SetInstance(new BenchApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "cannot bring up the toolkit: is there a display (xvfb-run -a)?\n");
        return -1;
    }
    wxLog::SetActiveTarget(new wxLogStderr);
    wxEventLoop loop;
    wxEventLoopActivator activator(&loop);
    return function();
}

}  // namespace vxbench
