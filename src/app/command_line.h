// The files named on the command line, made absolute.
#pragma once

#include <wx/arrstr.h>

// Keeps the arguments as the system gave them (file names are bytes) and
// returns the argument vector to hand to the toolkit, in which every
// argument is valid UTF-8, valid for the rest of the run.
char** KeepCommandLine(int argc, char** argv);
// Clears files, then appends each argument after the program name normalised
// as a file name (".", ".." and "~" resolved, absolute against the current
// folder), in order. The kept arguments, when there are any, give the names
// byte for byte; argv, the toolkit's copy, tells which it took as its own.
void GetCommandLineFiles(int argc, const wxArrayString& argv, wxArrayString& files);
// The text a second start hands to the running one: each normalised path
// followed by "|"; empty without arguments.
wxString MakeHandOffText(const wxArrayString& files);
// False when a path cannot travel in that text: it holds "|", legal in file
// names here, which the receiver takes as the end of a path.
bool CanHandOff(const wxArrayString& files);
