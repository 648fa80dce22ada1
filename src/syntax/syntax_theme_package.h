// Syntax theme packages (a "Theme" to the user): one XML file that lists the
// syntax definitions and style sheets, names the default syntax and style
// sheet, holds the package's layer of default and special styles and its
// editor option sets, and keeps the syntax menu history. The program knows
// a list of packages from its settings, of which one is current.
#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

#include "syntax/syntax_def.h"
#include "syntax/syntax_style.h"

class HistoryList;
class Vx_Config;
class wxMenu;

// Room for menu entries in each of the package, style sheet and syntax
// lists; entries past it are left out of the menus.
constexpr int kSyntaxMenuCapacity = 222;

class Vx_SyntaxThemePackage {
public:
    // The path is made absolute against the application folder; nothing is read.
    Vx_SyntaxThemePackage(const wxString& path, const wxString& name);
    ~Vx_SyntaxThemePackage();

    // Reads the package file and builds the lists (the syntax and style
    // files are read when first needed). A file that cannot be used gives an
    // empty package unless openOnly is set, in which case false is returned
    // and nothing changes.
    bool Load(bool openOnly);
    bool IsLoaded() const { return m_config != nullptr; }
    // Writes the lists back into the package document and the document to
    // its file (only when its text changed or the file is new).
    bool Save();
    void Clear();
    // A read-only package (the shipped files used in place, when they cannot
    // be copied where the user can write) and its syntaxes keep their
    // changes in memory: Save writes nothing and succeeds.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }

    // Syntax definitions and style sheets by index; null outside the lists.
    Vx_SyntaxDef* GetSyntax(int index) const;
    Vx_SyntaxStyle* GetStyle(int index) const;
    int GetSyntaxCount() const;
    int GetStyleCount() const;
    int FindSyntaxByName(const wxString& name) const;
    int FindStyleByName(const wxString& name) const;
    int GetDefaultSyntaxIndex() const { return m_defaultSyntaxIndex; }
    int GetDefaultStyleIndex() const { return m_defaultStyleIndex; }
    Vx_SyntaxDef* GetDefaultSyntax() const { return m_defaultSyntax; }
    Vx_SyntaxStyle* GetDefaultStyle() const { return m_defaultStyle; }
    wxString GetDefaultStyleName() const;
    // The package document (null before Load).
    Vx_Config* GetConfig() const { return m_config.get(); }

    // The option set in force of a syntax: the package names it, else the
    // syntax file does, else the syntax's default set.
    Vx_ConfigNode GetSyntaxOptions(Vx_SyntaxDef& syntax);
    // After options were written below GetSyntaxOptions: marks the syntax
    // file changed and raises its revision.
    bool CommitSyntaxOptions(const Vx_Config* document, Vx_SyntaxDef& syntax);
    // An invalid syntax index becomes the default syntax's; then the style
    // sheet is chosen for that syntax.
    void ResolveSyntax(int& syntaxIndex, int& styleIndex, bool persist);
    // The first syntax whose masks match, else the default syntax.
    int FindSyntaxForFile(const wxString& fileName) const;
    int ListSyntaxesForFile(std::vector<std::pair<wxString, wxString>>& pairs, const wxString& fileName,
                            bool skipEmptyMasks) const;

    // Appends one radio item per style sheet (or syntax) with id baseId +
    // position, at most kSyntaxMenuCapacity of them.
    void FillSyntaxMenu(int baseId, wxMenu* menu, bool styleSheets) const;
    void LoadSyntaxHistory(HistoryList& history);
    void SaveSyntaxHistory(const HistoryList& history);

    const wxString& GetPath() const { return m_path; }
    const wxString& GetName() const { return m_name; }

    // The process-wide list, in the order of the settings, and the current package.
    static std::vector<std::unique_ptr<Vx_SyntaxThemePackage>> s_packages;
    static int s_currentPackageIndex;
    static Vx_SyntaxThemePackage* s_currentPackage;

    // Fills the list from the settings under /Options/Global/SyntaxThemePackage
    // and loads the current package. When the settings name no package, the
    // shipped packages (dataDir/themes, GetDataDir() by default) are copied
    // where the user can write and registered (a lone "None" package when
    // there are none). When the settings cannot be saved, or the copy
    // fails, the shipped packages are used in place, read-only and not
    // registered, and the reason goes to ReportSettingsProblem.
    static void LoadPackageList(Vx_Config& config);
    static void LoadPackageList(Vx_Config& config, const wxString& dataDir);
    // Leaves LoadPackageList(config) to the first EnsurePackageList: the
    // first window shows nothing of the packages, and a first start copies
    // the shipped ones. The config must outlive that call.
    static void DeferPackageList(Vx_Config& config);
    // Runs a deferred LoadPackageList, once; nothing when none is pending.
    // Everything that reads the list or the current package calls it first.
    static void EnsurePackageList();
    // Makes package n current: the outgoing one saves its syntax history,
    // its changed syntax files and itself; the settings name the new one,
    // which is loaded. False when n is not a package.
    static bool SwitchPackage(int n, Vx_Config& config, const HistoryList* outgoingHistory);
    // The current package writes its changed syntax files and itself; then
    // every package is destroyed.
    static void SavePackagesAndDestroy();

private:
    static Vx_Config* s_deferredList;

    std::unique_ptr<Vx_SyntaxDefList> m_syntaxes;
    std::unique_ptr<Vx_SyntaxStyleList> m_styles;
    std::unique_ptr<Vx_Config> m_config;
    int m_defaultSyntaxIndex = -1;
    int m_defaultStyleIndex = -1;
    Vx_SyntaxDef* m_defaultSyntax = nullptr;
    Vx_SyntaxStyle* m_defaultStyle = nullptr;
    // Empty stand-ins when the named defaults do not exist.
    std::unique_ptr<Vx_SyntaxDef> m_placeholderSyntax;
    std::unique_ptr<Vx_SyntaxStyle> m_placeholderStyle;
    wxString m_path;
    wxString m_name;
    // The document's text as read, to skip writing it back unchanged.
    std::string m_loadedXml;
    bool m_fileWasRead = false;
    bool m_readOnly = false;
};

// Copies the shipped packages (dataDir/themes) into userDir, keeping any
// file already there, and registers them in the settings with the first
// one current. False, with the settings unchanged, when nothing is shipped
// or nothing could be copied; then, when the copy failed, `problem` says why.
bool RegisterBundledPackages(Vx_Config& config, const wxString& dataDir, const wxString& userDir,
                             wxString* problem = nullptr);
