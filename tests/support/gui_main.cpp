// Test entry for programs that create windows: a bare application object is
// brought up on the display (Xvfb in the test command) and an event loop is
// made active for the whole run, so that tests can create frames and editors
// and pump their events.
#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/wx.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include "config/config.h"
#include "config/file_name.h"
#include "config/text_locale.h"

namespace {

class Vx_TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "toolkit assertion " << cond.utf8_str() << " in " << func.utf8_str() << ": " << msg.utf8_str();
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN);  // as the program: a file-size limit is a write error
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new Vx_TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "cannot bring up the toolkit: is there a display (xvfb-run -a)?\n");
        return 1;
    }
    // File names map their bytes as the program maps them.
    InstallFileNameConv();
    // XML text keeps its white space, as in the program.
    SetUpXmlReading();
    // Character classes and collation as the program sets them.
    SetUpTextLocale();
    wxSetAssertHandler(FailOnAssert);
    wxLog::SetActiveTarget(new wxLogStderr);
    int result = 0;
    {
        auto loop = std::make_unique<wxEventLoop>();
        wxEventLoopActivator activator(loop.get());
        result = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
