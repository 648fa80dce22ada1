// The process-wide list of syntax theme packages: reading it from the
// settings, registering the shipped packages on a first start, switching the
// current package and saving at the end.
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <filesystem>

#include "config/app_paths.h"
#include "config/config.h"
#include "config/file_name.h"
#include "config/history_list.h"
#include "syntax/syntax_theme_package.h"

namespace {

const char* const kPackagesPath = "/Options/Global/SyntaxThemePackage";
// The shipped package that is current after a first start.
const char* const kFirstPackageName = "Light";

// Copies every file below `from` into the same place below `to`, leaving
// files that are already there alone (they may be the user's own edits).
// False, with the first failure in `reason`, when a file could not be
// copied. Each folder is made once and each file copied by the kernel.
bool CopyMissingFiles(const wxString& from, const wxString& to, wxString& reason) {
    namespace fs = std::filesystem;
    const fs::path source(static_cast<const char*>(from.fn_str()));
    const fs::path target(static_cast<const char*>(to.fn_str()));
    const auto failed = [&](const fs::path& path, const std::error_code& error) {
        if (reason.empty())
            reason = wxString::Format("\"%s\": %s", FileNameForDisplay(FileNameFromBytes(path.string())),
                                      wxString::FromUTF8(error.message()));
        return false;
    };
    std::error_code error;
    fs::create_directories(target, error);
    if (error) return failed(target, error);
    bool ok = true;
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        const fs::path destination = target / it->path().lexically_relative(source);
        std::error_code step;
        if (it->is_directory(step)) {
            fs::create_directories(destination, step);
        } else if (it->is_regular_file(step)) {
            fs::copy_file(it->path(), destination, fs::copy_options::skip_existing, step);
        }
        if (step) ok = failed(destination, step);
    }
    if (error) return failed(source, error);
    return ok;
}

// The packages shipped in `shipped` (the XML files at its top), read from
// their place in `folder`: name and path, the first package first.
std::vector<std::pair<wxString, wxString>> PackagesIn(const wxString& shipped, const wxString& folder) {
    wxArrayString files;
    wxDir::GetAllFiles(shipped, &files, "*.xml", wxDIR_FILES);
    files.Sort();
    std::vector<std::pair<wxString, wxString>> packages;
    for (const wxString& file : files) {
        const wxString path = folder + "/" + wxFileName(file).GetFullName();
        std::unique_ptr<Vx_Config> document = Vx_Config::OpenExisting(path, "SyntaxThemePackage", 1);
        if (!document) continue;
        const wxString name = Vx_ConfigPath(*document, "/")->ReadString("name", wxString());
        if (!name.empty()) packages.emplace_back(name, path);
    }
    auto first = std::find_if(packages.begin(), packages.end(),
                              [](const auto& package) { return package.first == kFirstPackageName; });
    if (first != packages.end()) std::rotate(packages.begin(), first, first + 1);
    return packages;
}

wxString ShippedThemes(const wxString& dataDir) {
    if (dataDir.empty()) return wxString();
    const wxString shipped = dataDir + "/themes";
    return wxDir::Exists(shipped) ? shipped : wxString();
}

}  // namespace

bool RegisterBundledPackages(Vx_Config& config, const wxString& dataDir, const wxString& userDir,
                             wxString* problem) {
    const wxString shipped = ShippedThemes(dataDir);
    if (shipped.empty()) return false;
    wxLogNull quiet;  // the caller tells the user, once
    wxString reason;
    if (!CopyMissingFiles(shipped, userDir, reason)) {
        if (problem)
            *problem = wxString::Format(_("The syntax theme packages cannot be copied to \"%s\": %s"),
                                        FileNameForDisplay(userDir), reason);
        return false;
    }
    const std::vector<std::pair<wxString, wxString>> packages = PackagesIn(shipped, userDir);
    if (packages.empty()) return false;

    Vx_ConfigPath list(config, kPackagesPath);
    config.WriteString("name", packages.front().first);
    Vx_ConfigIterator it;
    for (const auto& package : packages) {
        config.AppendChild("SyntaxPackage", it);
        Vx_ConfigPath entry(config, it);
        config.WriteString("name", package.first);
        config.WriteString("path", package.second);
    }
    return true;
}

Vx_Config* Vx_SyntaxThemePackage::s_deferredList = nullptr;

void Vx_SyntaxThemePackage::DeferPackageList(Vx_Config& config) { s_deferredList = &config; }

void Vx_SyntaxThemePackage::EnsurePackageList() {
    if (Vx_Config* config = s_deferredList) LoadPackageList(*config);
}

void Vx_SyntaxThemePackage::LoadPackageList(Vx_Config& config) { LoadPackageList(config, GetDataDir()); }

void Vx_SyntaxThemePackage::LoadPackageList(Vx_Config& config, const wxString& dataDir) {
    s_deferredList = nullptr;
    s_packages.clear();
    bool named = false;
    {
        Vx_ConfigPath packages(config, kPackagesPath);
        Vx_ConfigIterator it;
        named = config.NextChild("SyntaxPackage", it);
    }
    wxString problem;
    if (!named) {
        // A first start copies the shipped packages beside the settings
        // (or into the user's data folder), but only where the settings
        // themselves can be saved: a device, a FIFO or a folder that
        // cannot be written gets no folder of packages beside it.
        const wxString settings = config.GetFileName();
        problem = SettingsStorageProblem(settings);
        if (problem.empty()) RegisterBundledPackages(config, dataDir, GetUserThemesDir(settings), &problem);
    }

    Vx_ConfigPath packages(config, kPackagesPath);
    const wxString selected = config.ReadString("name", wxString());
    int selectedIndex = -1;
    if (!problem.empty()) {
        // The shipped packages in place, for this run: colours, line
        // numbers and fonts as the packages give them, changes in memory.
        ReportSettingsProblem(problem);
        const wxString shipped = ShippedThemes(dataDir);
        if (!shipped.empty()) {
            wxLogNull quiet;
            for (const auto& [name, path] : PackagesIn(shipped, shipped)) {
                s_packages.push_back(std::make_unique<Vx_SyntaxThemePackage>(path, name));
                s_packages.back()->SetReadOnly(true);
                if (name == selected) selectedIndex = static_cast<int>(s_packages.size()) - 1;
            }
        }
    } else {
        Vx_ConfigIterator it;
        while (config.NextChild("SyntaxPackage", it)) {
            Vx_ConfigPath entry(config, it);
            const wxString name = config.ReadString("name", wxString());
            s_packages.push_back(
                std::make_unique<Vx_SyntaxThemePackage>(config.ReadString("path", wxString()), name));
            if (name == selected) selectedIndex = static_cast<int>(s_packages.size()) - 1;
        }
    }
    if (s_packages.empty()) s_packages.push_back(std::make_unique<Vx_SyntaxThemePackage>(wxString(), "None"));
    s_currentPackageIndex = selectedIndex >= 0 ? selectedIndex : 0;
    s_currentPackage = s_packages[static_cast<size_t>(s_currentPackageIndex)].get();
    s_currentPackage->Load(false);
}

bool Vx_SyntaxThemePackage::SwitchPackage(int n, Vx_Config& config, const HistoryList* outgoingHistory) {
    if (n < 0 || n >= static_cast<int>(s_packages.size())) return false;
    if (Vx_SyntaxThemePackage* outgoing = s_currentPackage) {
        if (outgoingHistory) outgoing->SaveSyntaxHistory(*outgoingHistory);
        if (outgoing->m_syntaxes) outgoing->m_syntaxes->SaveAllChanged(true);
        outgoing->Save();
    }
    s_currentPackageIndex = n;
    s_currentPackage = s_packages[static_cast<size_t>(n)].get();
    Vx_ConfigPath(config, kPackagesPath)->WriteString("name", s_currentPackage->GetName());
    if (!s_currentPackage->IsLoaded()) s_currentPackage->Load(false);
    return true;
}

void Vx_SyntaxThemePackage::SavePackagesAndDestroy() {
    s_deferredList = nullptr;  // never read: nothing to save
    if (Vx_SyntaxThemePackage* current = s_currentPackage) {
        if (current->m_syntaxes) current->m_syntaxes->SaveAllChanged(true);
        current->Save();
    }
    while (!s_packages.empty()) s_packages.pop_back();
    s_currentPackage = nullptr;
    s_currentPackageIndex = -1;
}
