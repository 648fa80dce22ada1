// SIGTERM and SIGHUP, as the desktop sends them at log-out, are turned into a
// call on the GUI thread, so that the program can close its window the way a
// user would and ask about unsaved documents.
#pragma once

#include <functional>

// Installs the handlers; onTerminate runs on the GUI thread once per signal.
void InstallTerminateHandler(std::function<void()> onTerminate);
// Restores the default handling and ends the watcher thread.
void RemoveTerminateHandler();
