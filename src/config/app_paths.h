// Where the program finds itself, its data and its settings file.
#pragma once

#include <wx/string.h>

// The executable's folder with a trailing separator; computed once.
wxString GetAppDir();
// The settings file: $VEXMIR_SETTINGS when set; else <appdir>/Vexmir.xml when
// that folder is writable; else $XDG_CONFIG_HOME/vexmir/Vexmir.xml (the folder
// is created).
wxString GetSettingsFileName();
// The folder of the shipped data: <appdir>/data when present (the build
// tree), else the installation's share/vexmir, else empty.
wxString GetDataDir();
// Where the user's copy of the shipped theme packages lives: beside the
// settings file when the settings live where $VEXMIR_SETTINGS or a writable
// program folder put them, else $XDG_DATA_HOME/vexmir/themes.
wxString GetUserThemesDir(const wxString& settingsFile);
