// XDG user folders and the mount table.
#include "browser/system_folders.h"

#include <wx/filefn.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <fstream>
#include <sstream>

#include "config/file_name.h"

namespace {

// Bounds the read of the mount table: a few thousand mounts fit easily.
constexpr std::streamsize kMountTableLimit = 4 << 20;

wxString UserFolder(wxStandardPaths::Dir which) {
    const wxString folder = wxStandardPaths::Get().GetUserDir(which);
    // A folder that is configured but does not exist is treated like one that is not set up.
    if (!folder.empty() && wxDirExists(folder)) return folder;
    return wxGetHomeDir();
}

// The mount table writes a blank, tab, newline and backslash as "\ooo".
std::string UnescapeMountField(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // Three more characters must follow the backslash. If they are missing or not octal
        // digits, the backslash is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                // For example "\040" is 32, a blank. Skipping 3 here and 1 in the loop moves past
                // the whole escape.
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool IsUnder(const std::string& path, const std::string& folder) {
    // The size test also makes the index in the last test valid. "/media/usb" is under "/media",
    // but "/media" itself and "/mediaold" are not.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

bool IsBrowsable(const std::string& mountPoint) {
    if (mountPoint == "/home") return true;
    for (const char* folder : {"/home", "/media", "/mnt", "/run/media"})
        if (IsUnder(mountPoint, folder)) return true;
    return false;
}

}  // namespace

wxString GetDesktopFolder() { return UserFolder(wxStandardPaths::Dir_Desktop); }

wxString GetDocumentsFolder() { return UserFolder(wxStandardPaths::Dir_Documents); }

wxArrayString BrowsableMounts(const std::string& mountTable) {
    wxArrayString mounts;
    // The root is added without looking at the table. Its own line there is not browsable by the
    // test below, so it does not come twice.
    mounts.Add("/");
    std::istringstream lines(mountTable);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        if (!(fields >> device >> mountPoint)) continue;
        // Unescaping must follow the splitting, or a blank inside a mount point would end the
        // field early.
        mountPoint = UnescapeMountField(mountPoint);
        if (!IsBrowsable(mountPoint)) continue;
        const wxString name = FileNameFromBytes(mountPoint);
        if (mounts.Index(name) == wxNOT_FOUND) mounts.Add(name);
    }
    return mounts;
}

wxArrayString GetBrowsableMounts() {
    std::ifstream file("/proc/self/mounts");
    std::string text;
    if (file) {
        // Files under /proc report no useful size, so the buffer is made as large as the limit and
        // then cut to the count really read.
        text.resize(kMountTableLimit);
        file.read(&text[0], kMountTableLimit);
        text.resize(static_cast<size_t>(file.gcount()));
    }
    return BrowsableMounts(text);
}
