// Where the program finds itself, its data and its settings file.
#pragma once

#include <wx/string.h>

#include <functional>

// The executable's folder with a trailing separator; computed once.
wxString GetAppDir();
// The settings file: $VEXMIR_SETTINGS when set; else PortableSettingsFile of
// the program's folder; else $XDG_CONFIG_HOME/vexmir/Vexmir.xml (the folder
// is created).
wxString GetSettingsFileName();
// <appDir>/Vexmir.xml for a program used in place (a portable copy, the build
// tree): its folder is writable and holds the program's data or a settings
// file already. Empty for an installed program, whose folder (bin/) holds
// neither, also when root may write there.
wxString PortableSettingsFile(const wxString& appDir);
// The folder of the shipped data: <appdir>/data when present (the build
// tree), else the installation's share/vexmir, else empty.
wxString GetDataDir();
// Where the user's copy of the shipped theme packages lives: beside the
// settings file when the settings live where $VEXMIR_SETTINGS or a writable
// program folder put them, else $XDG_DATA_HOME/vexmir/themes.
wxString GetUserThemesDir(const wxString& settingsFile);

// Why the settings cannot be written to this file, as far as the file
// system tells without writing: it is not a regular file, or it or its
// folder cannot be written. The reason names the path; empty when nothing
// stands in the way, and for a document without a file.
wxString SettingsStorageProblem(const wxString& settingsFile);

// The user is told once, in the main window, that the settings cannot be
// saved and why. The first reason reported is kept, and handed to the
// listener when there is one (at once, or when it is set).
void ReportSettingsProblem(const wxString& reason);
// The kept reason; empty when none was reported.
wxString GetSettingsProblem();
// The main window's listener; an empty function removes it.
void SetSettingsProblemListener(std::function<void(const wxString&)> listener);
// Forgets the reason (a new settings document).
void ClearSettingsProblem();
