// File masks: ";"-separated wildcard patterns ("*" any run, "?" one
// character) matched against file names, ignoring case.
#pragma once

#include <wx/string.h>

// True when the wildcard pattern matches the whole text. Each run of the
// pattern between stars is looked for once, leftmost first, so the time is
// bounded by the text length times the pattern length, whatever the stars.
bool MatchWildcard(const wxString& pattern, const wxString& text);

// True when one of the ";"-separated masks matches the file name: the whole
// path, or the name after its last "/" (so that "Makefile" works as well as
// "*.cpp"). Case is ignored; masks are not trimmed, so a blank after ";" is
// part of the next mask.
bool MatchFileMask(const wxString& masks, const wxString& fileName);
