// Log messages shown over the main window, or written out once it is gone.
#include "app/app_log.h"

#include <wx/app.h>
#include <wx/msgout.h>

#include "mainframe/main_frame.h"

Vx_AppLog::Vx_AppLog(std::function<bool()> windowUp) : m_windowUp(std::move(windowUp)) {}

void Vx_AppLog::Flush() {
    if (!m_bHasMessages) return;
    if (m_windowUp && m_windowUp()) {
        wxLogGui::Flush();
        return;
    }
    wxMessageOutputStderr out;
    for (const wxString& message : m_aMessages) out.Output(message);
    Clear();
}

bool MainWindowIsUp() {
    Vx_MainFrame* frame = Vx_MainFrame::Get();
    return frame && wxTheApp && !wxTheApp->IsScheduledForDestruction(frame) && !frame->IsBeingDeleted();
}
