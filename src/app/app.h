// The application object: start-up order, single instance, shut-down.
#pragma once

#include <wx/app.h>

class Vx_App : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
};

wxDECLARE_APP(Vx_App);
