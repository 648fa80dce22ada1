// Syntax theme packages and the process-wide package list.
#include "syntax/syntax_theme_package.h"

#include <wx/filename.h>

#include "config/app_paths.h"
#include "config/config.h"

std::vector<std::unique_ptr<Vx_SyntaxThemePackage>> Vx_SyntaxThemePackage::s_packages;
int Vx_SyntaxThemePackage::s_currentPackageIndex = -1;
Vx_SyntaxThemePackage* Vx_SyntaxThemePackage::s_currentPackage = nullptr;

namespace {
wxString MakeAbsolute(const wxString& path) {
    if (path.empty()) return path;
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, GetAppDir());
    return name.GetFullPath();
}
}  // namespace

Vx_SyntaxThemePackage::Vx_SyntaxThemePackage(const wxString& path, const wxString& name)
    : m_path(MakeAbsolute(path)), m_name(name) {}

Vx_SyntaxThemePackage::~Vx_SyntaxThemePackage() = default;

bool Vx_SyntaxThemePackage::Load(bool /*openOnly*/) {
    // Packages carry no syntaxes yet: loading only marks the package usable.
    m_loaded = true;
    return true;
}

bool Vx_SyntaxThemePackage::Save() { return m_loaded; }

void Vx_SyntaxThemePackage::Clear() {
    m_defaultSyntaxIndex = -1;
    m_defaultStyleIndex = -1;
}

Vx_SyntaxDef* Vx_SyntaxThemePackage::GetSyntax(int) const { return nullptr; }

Vx_SyntaxStyle* Vx_SyntaxThemePackage::GetStyle(int) const { return nullptr; }

void Vx_SyntaxThemePackage::LoadPackageList(Vx_Config& config) {
    s_packages.clear();
    Vx_ConfigPath packages(config, "/Options/Global/SyntaxThemePackage");
    wxString selected = config.ReadString("name", wxString());
    int selectedIndex = -1;
    Vx_ConfigIterator it;
    while (config.NextChild("SyntaxPackage", it)) {
        config.SetCurrent(it, false);
        wxString name = config.ReadString("name", wxString());
        wxString path = config.ReadString("path", wxString());
        config.SetCurrent(it, true);
        s_packages.push_back(std::make_unique<Vx_SyntaxThemePackage>(path, name));
        if (name == selected) selectedIndex = static_cast<int>(s_packages.size()) - 1;
    }
    if (s_packages.empty()) s_packages.push_back(std::make_unique<Vx_SyntaxThemePackage>(wxString(), "None"));
    s_currentPackageIndex = selectedIndex >= 0 ? selectedIndex : 0;
    s_currentPackage = s_packages[s_currentPackageIndex].get();
    s_currentPackage->Load(false);
}

void Vx_SyntaxThemePackage::SavePackagesAndDestroy() {
    if (s_currentPackage) s_currentPackage->Save();
    while (!s_packages.empty()) s_packages.pop_back();
    s_currentPackage = nullptr;
    s_currentPackageIndex = -1;
}
