// The files named on the command line.
#include "app/command_line.h"

#include <wx/filename.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "config/file_name.h"
#include "mainframe/open_position.h"

#ifndef VX_VERSION
#define VX_VERSION "unknown"
#endif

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

wxString Normalised(const wxString& argument) {
    wxFileName name(argument);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

// "FILE:LINE[:COLUMN]" when the argument is not a file but FILE is.
bool SplitFilePosition(const wxString& argument, wxString& file, int& line, int& column) {
    if (wxFileName::Exists(Normalised(argument))) return false;
    const size_t last = argument.rfind(':');
    if (last == wxString::npos || last == 0) return false;
    const size_t before = argument.rfind(':', last - 1);
    if (before != wxString::npos && before > 0 &&
        wxFileName::FileExists(Normalised(argument.substr(0, before)))) {
        file = argument.substr(0, before);
        line = ParsePositionNumber(argument.substr(before + 1, last - before - 1));
        column = ParsePositionNumber(argument.substr(last + 1));
        return true;
    }
    if (wxFileName::FileExists(Normalised(argument.substr(0, last)))) {
        file = argument.substr(0, last);
        line = ParsePositionNumber(argument.substr(last + 1));
        column = 0;
        return true;
    }
    return false;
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
        // The toolkit stops at "--" and may take that "--" out of its copy
        // too: it stays the end of the options here, and everything after
        // it is a name.
        std::map<wxString, int> remaining;
        for (int i = 1; i < argc && i < static_cast<int>(argv.GetCount()); ++i) ++remaining[argv[i]];
        bool separated = false;
        for (size_t i = 1; i < g_rawArguments.size(); ++i) {
            const std::string& raw = g_rawArguments[i];
            const wxString name = FileNameFromBytes(raw);
            if (separated) {
                arguments.Add(name);
                continue;
            }
            auto found = remaining.find(name);
            if (found != remaining.end() && found->second > 0) {
                --found->second;
            } else if (raw != "--" && IsAscii(raw)) {
                continue;
            }
            separated = raw == "--";
            arguments.Add(name);
        }
    }
    bool options = true;
    for (const wxString& argument : arguments) {
        if (options && argument == "--") {
            options = false;
            continue;
        }
        if (options && argument.length() > 1 && argument[0] == '+') {
            files.Add(MakeOpenPositionEntry(ParsePositionNumber(argument.substr(1)), 0));
            continue;
        }
        wxString file;
        int line = 0, column = 0;
        if (SplitFilePosition(argument, file, line, column)) {
            files.Add(MakeOpenPositionEntry(line, column));
            files.Add(Normalised(file));
            continue;
        }
        files.Add(Normalised(argument));
    }
}

bool HandleInformationOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") return false;
        if (argument == "--help" || argument == "-h") {
            std::printf(
                "Usage: vexmir [OPTION...] [+LINE] [FILE[:LINE[:COLUMN]]...]\n"
                "A tabbed text editor that saves files back in their own encoding.\n\n"
                "  +LINE               put the caret on LINE of the next file\n"
                "  FILE:LINE[:COLUMN]  open FILE with the caret on LINE (and COLUMN),\n"
                "                      unless FILE:LINE is itself the name of a file\n"
                "  --                  every later argument is a file name\n"
                "  -h, --help          show this help and exit\n"
                "  --version           show the version and exit\n\n"
                "A running Vexmir of the same user opens the files in its window.\n"
                "Settings: $VEXMIR_SETTINGS, else Vexmir.xml beside the program when that\n"
                "folder is writable, else $XDG_CONFIG_HOME/vexmir/Vexmir.xml.\n");
            return true;
        }
        if (argument == "--version") {
            std::printf("vexmir %s\n", VX_VERSION);
            return true;
        }
    }
    return false;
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
