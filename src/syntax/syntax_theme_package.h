// Syntax theme packages: the process-wide list of packages named in the
// settings and the current one. For now a package holds no syntaxes and no
// style sheets; editors show unstyled text.
#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

class Vx_Config;
class Vx_SyntaxDef;
class Vx_SyntaxStyle;

class Vx_SyntaxThemePackage {
public:
    // The path is made absolute against the application folder; nothing is read.
    Vx_SyntaxThemePackage(const wxString& path, const wxString& name);
    virtual ~Vx_SyntaxThemePackage();

    bool Load(bool openOnly = false);
    bool IsLoaded() const { return m_loaded; }
    bool Save();
    void Clear();

    // Syntax definitions and style sheets by index; null outside the lists.
    Vx_SyntaxDef* GetSyntax(int index) const;
    Vx_SyntaxStyle* GetStyle(int index) const;
    int GetSyntaxCount() const { return 0; }
    int GetStyleCount() const { return 0; }
    int FindSyntaxForFile(const wxString& fileName) const { return m_defaultSyntaxIndex; }
    int GetDefaultSyntaxIndex() const { return m_defaultSyntaxIndex; }
    int GetDefaultStyleIndex() const { return m_defaultStyleIndex; }

    const wxString& GetPath() const { return m_path; }
    const wxString& GetName() const { return m_name; }

    // The process-wide list, in the order of the settings, and the current package.
    static std::vector<std::unique_ptr<Vx_SyntaxThemePackage>> s_packages;
    static int s_currentPackageIndex;
    static Vx_SyntaxThemePackage* s_currentPackage;

    // Fills the list from the settings under /Options/Global/SyntaxThemePackage
    // (a "None" package when none is named) and loads the current package.
    static void LoadPackageList(Vx_Config& config);
    // Saves the current package and destroys every package, last first.
    static void SavePackagesAndDestroy();

private:
    int m_defaultSyntaxIndex = -1;
    int m_defaultStyleIndex = -1;
    wxString m_path;
    wxString m_name;
    bool m_loaded = false;
};
