// The program's log target: messages are shown in the toolkit's boxes while
// the main window is up. Once it has closed (or before it exists), what is
// still waiting to be shown goes to standard error instead: a box with no
// window behind it would appear after the program seemed to have ended and
// keep it from exiting.
#pragma once

#include <wx/log.h>

#include <functional>

class Vx_AppLog : public wxLogGui {
public:
    // windowUp tells whether the main window is there to show boxes over.
    explicit Vx_AppLog(std::function<bool()> windowUp);

    void Flush() override;

private:
    std::function<bool()> m_windowUp;
};

// True while the program's main window exists and has not begun to close.
bool MainWindowIsUp();
