// Test entry for programs that need no display: the toolkit's base library is
// initialised around the test run.
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

#include <csignal>
#include <cstdio>

#include "config/config.h"
#include "config/file_name.h"
#include "config/text_locale.h"

namespace {
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "toolkit assertion " << cond.utf8_str() << " in " << func.utf8_str() << ": " << msg.utf8_str();
}
}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN);  // as the program: a file-size limit is a write error
    testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        fprintf(stderr, "cannot initialise the toolkit\n");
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
    return RUN_ALL_TESTS();
}
