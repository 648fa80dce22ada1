// "Open With" integration through a desktop entry of the user's own.
#include "preferences/shell_menu.h"

#include <wx/arrstr.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/textfile.h>
#include <wx/utils.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "config/file_name.h"
#include "config/safe_file_writer.h"

namespace {

const char* const kEntryName = "vexmir-open-with.desktop";
// Marks the entry as ours: a file of that name without it is the user's.
const char* const kOwnerKey = "X-Vexmir-OpenWith";
const char* const kMimeTypes =
    "text/plain;text/x-csrc;text/x-chdr;text/x-c++src;text/x-c++hdr;text/x-csharp;text/x-java;"
    "text/javascript;application/javascript;text/x-python;text/x-python3;text/rust;text/x-go;"
    "text/x-shellscript;application/x-shellscript;text/x-makefile;text/x-cmake;text/html;text/xml;"
    "application/xml;text/css;application/json;application/x-yaml;text/markdown;text/x-sql;text/x-lua;"
    "text/x-perl;application/x-php;text/x-ruby;text/x-patch;text/x-diff;text/x-log;";

// The value of a key of the [Desktop Entry] group, escapes undone; empty
// when missing.
wxString ReadEntryValue(const wxString& path, const wxString& key) {
    wxTextFile file;
    wxLogNull quiet;
    if (!wxFileName::FileExists(path) || !file.Open(path, wxConvUTF8)) return wxString();
    bool inGroup = false;
    for (wxString line = file.GetFirstLine(); !file.Eof(); line = file.GetNextLine()) {
        line.Trim(false);
        if (line.StartsWith("[")) {
            inGroup = line.Trim() == "[Desktop Entry]";
            continue;
        }
        if (!inGroup || !line.StartsWith(key)) continue;
        wxString rest = line.Mid(key.length());
        rest.Trim(false);
        if (!rest.StartsWith("=")) continue;
        rest = rest.Mid(1);
        rest.Trim(false);
        // String-value escapes: \s \n \t \r \\ .
        wxString value;
        for (size_t i = 0; i < rest.length(); ++i) {
            if (rest[i] == '\\' && i + 1 < rest.length()) {
                const wxUniChar next = rest[++i];
                value += next == 's'   ? wxUniChar(' ')
                         : next == 'n' ? wxUniChar('\n')
                         : next == 't' ? wxUniChar('\t')
                         : next == 'r' ? wxUniChar('\r')
                                       : next;
            } else {
                value += rest[i];
            }
        }
        return value;
    }
    return wxString();
}

bool IsOurEntry(const wxString& path) { return ReadEntryValue(path, kOwnerKey) == "true"; }

}  // namespace

const wxString& GetExecutablePath() {
    static const wxString path = wxStandardPaths::Get().GetExecutablePath();
    return path;
}

wxString GetShellMenuEntryPath() {
    wxString home;
    if (!wxGetEnv("XDG_DATA_HOME", &home) || home.empty() || !wxIsAbsolutePath(home))
        home = wxGetHomeDir() + "/.local/share";
    return home + "/applications/" + kEntryName;
}

namespace {

// Runs its first argument with the others: the program of an entry whose
// path holds "%" (see MakeShellMenuExec).
const char* const kPercentShell = "/bin/sh";
const char* const kPercentScript = "exec \"$0\" \"$@\"";

// One argument of an Exec line, double-quoted: '"', '`', '$' and '\\' take
// a backslash, a literal '%' is written twice.
wxString QuoteExecArgument(const wxString& argument) {
    wxString quoted = "\"";
    for (const wxUniChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

// The arguments of an Exec value whose string escapes are undone: blanks
// part them, double quotes group them with backslash escapes inside, "%%"
// is one '%'. Empty when the quoting does not close.
wxArrayString SplitExecArguments(const wxString& exec) {
    wxArrayString arguments;
    wxString current;
    bool inArgument = false, quoted = false;
    for (size_t i = 0; i < exec.length(); ++i) {
        const wxUniChar c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.length()) {
                current += exec[++i];
            } else if (c == '%' && i + 1 < exec.length() && exec[i + 1] == '%') {
                current += '%';
                ++i;
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inArgument) arguments.Add(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            quoted = inArgument = true;
        } else if (c == '%' && i + 1 < exec.length() && exec[i + 1] == '%') {
            current += '%';
            inArgument = true;
            ++i;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted) return wxArrayString();
    if (inArgument) arguments.Add(current);
    return arguments;
}

}  // namespace

bool MakeShellMenuExec(const wxString& executable, wxString& exec) {
    // A desktop entry is UTF-8 text: a name that is not cannot be written.
    const std::string bytes = FileNameToBytes(executable);
    if (!wxString::FromUTF8(bytes.data(), bytes.size()).IsSameAs(executable) || executable.empty())
        return false;
    for (const wxUniChar c : executable)
        if (c < 0x20 || c == 0x7f) return false;
    // A launcher checks that the program (the first argument, read before
    // "%%" becomes "%") exists, so a path with '%' cannot come first: the
    // shell runs it, taking it as its $0.
    wxString line;
    if (executable.Find('%') != wxNOT_FOUND)
        line << kPercentShell << " -c " << QuoteExecArgument(kPercentScript) << ' ';
    line << QuoteExecArgument(executable) << " %F";
    // The value is a string: each backslash is doubled once more.
    exec.clear();
    for (const wxUniChar c : line) {
        if (c == '\\') exec += '\\';
        exec += c;
    }
    return true;
}

wxString ProgramOfShellMenuExec(const wxString& exec) {
    // The string escapes are undone when the value is read; what remains is
    // the quoting of the command line.
    const wxArrayString arguments = SplitExecArguments(exec);
    if (arguments.size() >= 4 && arguments[0] == kPercentShell && arguments[1] == "-c" &&
        arguments[2] == kPercentScript)
        return arguments[3];
    return arguments.empty() ? wxString() : arguments[0];
}

wxString MakeShellMenuEntry(const wxString& exec) {
    return wxString() +
           "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vexmir\n"
           "GenericName=Text Editor\n"
           "Comment=Edit text files in any encoding\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=vexmir\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "Categories=Utility;TextEditor;\n"
           "MimeType=" +
           kMimeTypes + "\n" + kOwnerKey + "=true\n";
}

bool IsShellMenuInstalled() {
    const wxString path = GetShellMenuEntryPath();
    if (!IsOurEntry(path)) return false;
    const wxString program = ProgramOfShellMenuExec(ReadEntryValue(path, "Exec"));
    return !program.empty() && program.Upper().Contains(GetExecutablePath().Upper());
}

bool InstallShellMenu(wxString* error) {
    const wxString path = GetShellMenuEntryPath();
    wxString exec;
    if (!MakeShellMenuExec(GetExecutablePath(), exec)) {
        if (error) *error = _("The program's path cannot be written in a desktop entry.");
        return false;
    }
    if (wxFileName::Exists(path) && !IsOurEntry(path)) {
        if (error)
            *error = wxString::Format(_("\"%s\" exists and was not written by Vexmir; it is left as it is."),
                                      FileNameForMessage(path));
        return false;
    }
    const wxString folder = wxFileName(path).GetPath();
    if (!wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL) && !wxFileName::DirExists(folder)) {
        if (error)
            *error = wxString::Format(_("Cannot create the folder \"%s\"."), FileNameForMessage(folder));
        return false;
    }
    const wxString text = MakeShellMenuEntry(exec);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    wxString reason;
    if (!SafeFileWriter::WriteFile(path, std::string(utf8.data(), utf8.length()), &reason)) {
        if (error) *error = wxString::Format(_("Cannot write \"%s\": %s"), FileNameForMessage(path), reason);
        return false;
    }
    return true;
}

bool RemoveShellMenu(wxString* error) {
    const wxString path = GetShellMenuEntryPath();
    if (!wxFileName::Exists(path) || !IsOurEntry(path)) return true;
    if (::unlink(FileNameToBytes(path).c_str()) != 0) {
        if (error)
            *error = wxString::Format(_("Cannot delete \"%s\": %s"), FileNameForMessage(path),
                                      wxString::FromUTF8(std::strerror(errno)));
        return false;
    }
    return true;
}
