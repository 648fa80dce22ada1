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
//
// A caret position for the next file comes as "+LINE" before it, or as
// "FILE:LINE[:COLUMN]" when that whole argument is not itself a file but
// FILE is; it is passed on as an entry "+LINE:COLUMN" in front of the file's
// path (paths are absolute, so no path begins with "+"). Numbers that are
// not numbers give 0, the start; "--" makes every later argument a file.
void GetCommandLineFiles(int argc, const wxArrayString& argv, wxArrayString& files);
// Handles --help and --version: prints to standard output and returns true
// when the program should exit without a window. Stops looking at "--".
bool HandleInformationOptions(int argc, char** argv);
// The text a second start hands to the running one: each normalised path
// followed by "|"; empty without arguments.
wxString MakeHandOffText(const wxArrayString& files);
// False when a path cannot travel in that text: it holds "|", legal in file
// names here, which the receiver takes as the end of a path.
bool CanHandOff(const wxArrayString& files);
