// Entry point: registers the modules' initialisers and hands control to the
// toolkit, which creates the Vx_App.
#include "app/app.h"

wxIMPLEMENT_APP_NO_MAIN(Vx_App);

int main(int argc, char** argv) {
    RegisterProgramInitEntries();
    int status = wxEntry(argc, argv);
    return g_handedOff ? 0 : status;
}
