// The application object.
#include "app/app.h"

#include <wx/frame.h>

bool Vx_App::OnInit() {
    SetAppName("Vexmir");
    wxFrame* frame = new wxFrame(nullptr, 1, "Vexmir");
    SetTopWindow(frame);
    frame->Show();
    return true;
}

int Vx_App::OnExit() { return 0; }
