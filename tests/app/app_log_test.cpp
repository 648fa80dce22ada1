// The program's log target: boxes over the main window, standard error once
// the window has closed.
#include "app/app_log.h"

#include <fcntl.h>
#include <unistd.h>
#include <wx/modalhook.h>

#include "mainframe/frame_fixture.h"

namespace vxtest {
namespace {

// Answers every modal dialog at once and counts them.
class DialogCounter : public wxModalDialogHook {
public:
    int count = 0;

protected:
    int Enter(wxDialog*) override {
        ++count;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// Sends standard error into a file while it lives.
class StderrToFile {
public:
    explicit StderrToFile(const std::string& path) {
        fflush(stderr);
        m_saved = ::dup(2);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrToFile() {
        fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
    }

private:
    int m_saved = -1;
};

class AppLogTest : public FrameTest {};

TEST_F(AppLogTest, MessagesWaitingWhenTheWindowClosesGoToStandardErrorNotIntoABox) {
    CreateFrame();
    auto* log = new Vx_AppLog(MainWindowIsUp);
    wxLog* previous = wxLog::SetActiveTarget(log);
    DialogCounter dialogs;
    dialogs.Register();

    // While the window is up an error is shown over it at the next idle.
    wxLogError("shown over the window");
    EXPECT_TRUE(PumpUntil([&] { return dialogs.count == 1; }));

    // Logged just before the window closes, it would be shown after it.
    const std::string errors = m_dir.Path("stderr.txt");
    {
        StderrToFile redirect(errors);
        wxLogError("waiting at close");
        EXPECT_TRUE(CloseFrame());
        PumpEvents();
    }
    EXPECT_EQ(dialogs.count, 1);
    EXPECT_NE(ReadFileBytes(errors).find("waiting at close"), std::string::npos) << ReadFileBytes(errors);

    dialogs.Unregister();
    wxLog::SetActiveTarget(previous);
    delete log;
}

}  // namespace
}  // namespace vxtest
