// Caret positions travelling with the files to open: the command line and a
// second start's hand-off put an entry "+LINE:COLUMN" in front of a file's
// path (paths are absolute, so no path begins with "+").
#pragma once

#include <wx/string.h>

// The entry for a 1-based line and column (0: not given).
wxString MakeOpenPositionEntry(int line, int column);
// The position of an entry; false for an entry that is a path.
bool ParseOpenPositionEntry(const wxString& entry, int& line, int& column);
// A line or column number as the user wrote it: its decimal value, clamped
// to 0 .. INT_MAX; 0 for anything that is not a number.
int ParsePositionNumber(const wxString& text);
