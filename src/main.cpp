// Entry point: registers the modules' initialisers and hands control to the
// toolkit, which creates the Vx_App.
#include <csignal>

#include "app/app.h"
#include "app/command_line.h"
#include "app/toolkit_environment.h"

wxIMPLEMENT_APP_NO_MAIN(Vx_App);

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) must make a save fail with EFBIG, not kill
    // the program with every unsaved document.
    std::signal(SIGXFSZ, SIG_IGN);
    // --help and --version answer on the terminal, without a window.
    if (HandleInformationOptions(argc, argv)) return 0;
    RegisterProgramInitEntries();
    PrepareToolkitEnvironment();
    char** toolkitArgv = KeepCommandLine(argc, argv);
    int status = wxEntry(argc, toolkitArgv);
    return g_handedOff ? 0 : status;
}
