// Where the program finds itself, its data and its settings file.
#include "config/app_paths.h"

#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstring>

#include "config/config.h"
#include "config/file_name.h"

wxString GetAppDir() {
    static wxString appDir;
    // The empty string marks the path as not yet computed, so later calls return the stored one.
    if (appDir.empty()) {
        wxFileName executable(wxStandardPaths::Get().GetExecutablePath());
        // DirName takes the last part of the path as a folder, not as a file name. The result ends
        // in a separator, and callers such as GetDataDir append names to it directly.
        wxFileName folder = wxFileName::DirName(executable.GetPath());
        folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
        appDir = folder.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    }
    return appDir;
}

namespace {

// $XDG_<kind>_HOME, or the fallback below the home folder when unset or not
// absolute.
wxString XdgHome(const char* variable, const char* fallback) {
    wxString home;
    if (!wxGetEnv(variable, &home) || home.empty() || !wxIsAbsolutePath(home))
        home = wxGetHomeDir() + fallback;
    return home;
}

}  // namespace

wxString GetSettingsFileName() {
    wxString fromEnvironment;
    if (wxGetEnv("VEXMIR_SETTINGS", &fromEnvironment) && !fromEnvironment.empty()) {
        wxFileName name(fromEnvironment);
        // A relative value is resolved against the working folder at the time of the call.
        name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
        return name.GetFullPath();
    }
    const wxString portable = PortableSettingsFile(GetAppDir());
    if (!portable.empty()) return portable;
    wxString folder = XdgHome("XDG_CONFIG_HOME", "/.config") + "/vexmir";
    // wxPATH_MKDIR_FULL creates missing parents too and accepts a folder that already exists. Mode
    // 0700 gives new folders to the user alone.
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    return folder + "/" + g_appName + ".xml";
}

wxString PortableSettingsFile(const wxString& appDir) {
    const wxString file = appDir + g_appName + ".xml";
    // The folder must be writable even when a settings file is already in it; otherwise the caller
    // goes on to the user's configuration folder.
    if (::access(appDir.fn_str(), W_OK) != 0) return wxString();
    if (wxFileName::DirExists(appDir + "data") || wxFileName::FileExists(file)) return file;
    return wxString();
}

#ifndef VX_INSTALL_DATADIR
#define VX_INSTALL_DATADIR "/usr/share/vexmir"
#endif

wxString GetDataDir() {
    wxString besideExecutable = GetAppDir() + "data";
    if (wxFileName::DirExists(besideExecutable)) return besideExecutable;
    wxString installed = wxString::FromUTF8(VX_INSTALL_DATADIR);
    if (wxFileName::DirExists(installed)) return installed;
    return wxString();
}

wxString GetUserThemesDir(const wxString& settingsFile) {
    const wxString settingsFolder = wxFileName(settingsFile).GetPath();
    const wxString configFolder = XdgHome("XDG_CONFIG_HOME", "/.config") + "/vexmir";
    // The folders are compared as wxFileName objects, not as text, so a different spelling of the
    // same folder does not count as another place. Settings in "/opt/vexmir" give
    // "/opt/vexmir/themes".
    if (!settingsFolder.empty() && wxFileName::DirName(settingsFolder) != wxFileName::DirName(configFolder))
        return settingsFolder + "/themes";
    return XdgHome("XDG_DATA_HOME", "/.local/share") + "/vexmir/themes";
}

wxString SettingsStorageProblem(const wxString& settingsFile) {
    if (settingsFile.empty()) return wxString();
    const wxString shown = FileNameForDisplay(settingsFile);
    const auto failed = [&](const wxString& path, int error) {
        return wxString::Format("\"%s\": %s", FileNameForDisplay(path),
                                wxString::FromUTF8(std::strerror(error)));
    };
    const std::string bytes = FileNameToBytes(settingsFile);
    struct stat st;
    // A missing file (ENOENT) is no problem in itself, since it can still be created; then only
    // the folder check below decides.
    if (::stat(bytes.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return wxString::Format(_("\"%s\" is not a regular file."), shown);
        // errno is passed on directly after the failing call, before the formatting in the lambda
        // can change it.
        if (::access(bytes.c_str(), W_OK) != 0) return failed(settingsFile, errno);
    } else if (errno != ENOENT) {
        return failed(settingsFile, errno);
    }
    // The file is replaced by a new one written beside it.
    const wxString folder = wxFileName(settingsFile).GetPath();
    const std::string folderBytes = FileNameToBytes(folder.empty() ? wxString("/") : folder);
    // Creating and replacing a file in a folder needs both rights: W to change its entries and X
    // to reach them.
    if (::access(folderBytes.c_str(), W_OK | X_OK) != 0) return failed(folder, errno);
    return wxString();
}

namespace {

struct SettingsProblem {
    wxString reason;
    std::function<void(const wxString&)> listener;
    bool told = false;
};

SettingsProblem& TheSettingsProblem() {
    static SettingsProblem problem;
    return problem;
}

void TellSettingsProblem() {
    SettingsProblem& problem = TheSettingsProblem();
    // Both ReportSettingsProblem and SetSettingsProblemListener end here, so the message goes out
    // as soon as a reason and a listener are both present, whichever came first.
    if (problem.told || problem.reason.empty() || !problem.listener) return;
    // The flag is set before the call, so a listener that leads back here is not called a second
    // time.
    problem.told = true;
    problem.listener(problem.reason);
}

}  // namespace

void ReportSettingsProblem(const wxString& reason) {
    SettingsProblem& problem = TheSettingsProblem();
    // Later reasons are dropped until ClearSettingsProblem empties the kept one.
    if (reason.empty() || !problem.reason.empty()) return;
    problem.reason = reason;
    TellSettingsProblem();
}

wxString GetSettingsProblem() { return TheSettingsProblem().reason; }

void SetSettingsProblemListener(std::function<void(const wxString&)> listener) {
    // A listener set after the reason was told does not hear it again, because told stays true.
    TheSettingsProblem().listener = std::move(listener);
    TellSettingsProblem();
}

void ClearSettingsProblem() {
    SettingsProblem& problem = TheSettingsProblem();
    // The listener stays in place, so a reason reported for the next document is told again.
    problem.reason.clear();
    problem.told = false;
}
