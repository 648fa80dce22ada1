// The files named on the command line.
#include "app/command_line.h"

#include <wx/filename.h>

#include <map>
#include <string>
#include <vector>

#include "config/file_name.h"

namespace {

// The arguments as the system gave them, and the form handed to the toolkit.
std::vector<std::string> g_rawArguments;
std::vector<std::string> g_toolkitArguments;
std::vector<char*> g_toolkitArgv;

bool IsAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

char** KeepCommandLine(int argc, char** argv) {
    g_rawArguments.assign(argv, argv + argc);
    // The toolkit converts its arguments as text and drops, with a warning,
    // one that is not: it gets the UTF-8 form of the name's mapping instead.
    g_toolkitArguments.clear();
    for (const std::string& argument : g_rawArguments) {
        // The buffer may live inside the string: keep the string.
        const wxString name = FileNameFromBytes(argument);
        const wxScopedCharBuffer utf8 = name.utf8_str();
        g_toolkitArguments.emplace_back(utf8.data(), utf8.length());
    }
    g_toolkitArgv.clear();
    for (std::string& argument : g_toolkitArguments) g_toolkitArgv.push_back(&argument[0]);
    g_toolkitArgv.push_back(nullptr);
    return g_toolkitArgv.data();
}

void GetCommandLineFiles(int argc, const wxArrayString& argv, wxArrayString& files) {
    files.Clear();
    wxArrayString arguments;
    if (g_rawArguments.empty()) {
        for (int i = 1; i < argc && i < static_cast<int>(argv.GetCount()); ++i) arguments.Add(argv[i]);
    } else {
        // The kept arguments are the true names. The toolkit takes its own
        // options (--display and the like, all ASCII) out of its copy: an
        // ASCII argument it no longer has was one of those.
        std::map<wxString, int> remaining;
        for (int i = 1; i < argc && i < static_cast<int>(argv.GetCount()); ++i) ++remaining[argv[i]];
        for (size_t i = 1; i < g_rawArguments.size(); ++i) {
            const std::string& raw = g_rawArguments[i];
            const wxString name = FileNameFromBytes(raw);
            auto found = remaining.find(name);
            if (found != remaining.end() && found->second > 0) {
                --found->second;
            } else if (IsAscii(raw)) {
                continue;
            }
            arguments.Add(name);
        }
    }
    for (const wxString& argument : arguments) {
        wxFileName name(argument);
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
