// The files named on the command line.
#include "app/command_line.h"

#include <wx/filename.h>

void GetCommandLineFiles(int argc, const wxArrayString& argv, wxArrayString& files) {
    files.Clear();
    for (int i = 1; i < argc && i < static_cast<int>(argv.GetCount()); ++i) {
        wxFileName name(argv[i]);
        name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
        files.Add(name.GetFullPath());
    }
}

wxString MakeHandOffText(const wxArrayString& files) {
    wxString text;
    for (const wxString& file : files) text << file << '|';
    return text;
}

bool CanHandOff(const wxArrayString& files) {
    for (const wxString& file : files)
        if (file.find('|') != wxString::npos) return false;
    return true;
}
