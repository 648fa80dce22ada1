// "Open With" integration: a desktop entry of the user's own,
// $XDG_DATA_HOME/applications/vexmir-open-with.desktop, that runs this
// executable on the chosen files, so that file managers offer Vexmir for
// text files.
#pragma once

#include <wx/string.h>

// The running executable's full path, computed once.
const wxString& GetExecutablePath();
// The desktop entry's path.
wxString GetShellMenuEntryPath();
// True when our entry exists and its command runs this executable (the
// path compared ignoring case).
bool IsShellMenuInstalled();
// Writes our entry for this executable (replacing one of ours written by
// another copy). False, with the reason in `error`, when the file cannot be
// written, when a file of that name that is not ours is in the way, or when
// the executable's path cannot be written in a desktop entry.
bool InstallShellMenu(wxString* error = nullptr);
// Deletes our entry, whichever copy wrote it; a file of that name that is
// not ours is left alone. False, with the reason, when deleting failed.
bool RemoveShellMenu(wxString* error = nullptr);

// The Exec value running `executable` on the chosen files: the path quoted
// and escaped by the desktop-entry rules, so that blanks, quotes, "$", "`",
// "\\" and "%" in it are taken literally. A path with "%" is run by
// /bin/sh, since launchers look for the program under its name with "%%"
// still in it. False when the path holds something a desktop entry cannot
// carry (bytes that are not UTF-8, control characters).
bool MakeShellMenuExec(const wxString& executable, wxString& exec);
// The whole desktop entry with that Exec value.
wxString MakeShellMenuEntry(const wxString& exec);
// The program path of an Exec value written by MakeShellMenuExec (the first
// argument, unquoted and unescaped); empty when it cannot be read.
wxString ProgramOfShellMenuExec(const wxString& exec);
