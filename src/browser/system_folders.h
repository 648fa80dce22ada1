// The places the directory tree starts from: the user's desktop and documents
// folders (the XDG user folders) and the mounted file systems a person
// browses ("/", a separate "/home", removable media and manual mounts).
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>

// The XDG desktop folder; the home folder where none is set up.
wxString GetDesktopFolder();
// The XDG documents folder; the home folder where none is set up.
wxString GetDocumentsFolder();

// The mount points of the mount table text (the format of /proc/self/mounts,
// with its octal escapes) that a person browses: "/" first, then "/home" and
// the mounts under /home, /media, /mnt and /run/media, in the table's order,
// each once.
wxArrayString BrowsableMounts(const std::string& mountTable);
// The same for the running system; "/" alone when the table cannot be read.
wxArrayString GetBrowsableMounts();
