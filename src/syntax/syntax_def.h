// Syntax definitions: one language each, kept in a syntax file that is read
// when first needed. A definition names the component's lexer, groups the
// lexer's style numbers into named states, holds the keyword sets, links
// each state to a style of the style sheets, and carries the editor option
// sets and a layer of default and special styles.
#pragma once

#include <wx/string.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "config/config.h"

class Vx_SyntaxThemePackage;

struct Vx_SyntaxState {
    wxString m_name;
    // Name of the style the state is drawn with.
    wxString m_link;
    // The component's style numbers of the state.
    std::vector<int> m_styleNumbers;
};

// An element of an open document: where options are read and written.
struct Vx_ConfigNode {
    Vx_Config* config = nullptr;
    Vx_ConfigIterator element;
    explicit operator bool() const { return config != nullptr; }
};

// The lexer of plain text: nothing is coloured.
constexpr int kPlainTextLexer = 1;

class Vx_SyntaxDef {
public:
    Vx_SyntaxDef(const wxString& path, const wxString& name, const wxString& description,
                 const wxString& fileMask);
    ~Vx_SyntaxDef();

    // Reads the syntax file; false, keeping what was there, when it cannot
    // be used. Nothing is reported.
    bool Load();
    bool IsLoaded() const { return m_config != nullptr; }
    // The component's lexer number; plain text when unknown.
    int GetLexer();
    // Name of the selected style theme, or empty.
    wxString GetThemeName() const;
    // Links the states for the style sheet of that name; true when the file
    // has a style theme of that name.
    bool SelectTheme(const wxString& styleSheetName);
    // Chooses the style sheet for this syntax (styleIndex in and out: -1
    // means the one the syntax file names, else the package's default) and
    // selects its style theme. With persist, the choice is written into the
    // syntax file.
    bool SelectStyleSheet(const Vx_SyntaxThemePackage& package, int& styleIndex, bool persist);
    // The option set of that name (empty: the one the file names, else the
    // default set), created when missing.
    Vx_ConfigNode GetOptionsNode(wxString optionSetName);
    // Marks the document changed and raises the revision when the document
    // is this syntax's own.
    bool Commit(const Vx_Config* document);
    // Writes the document when it was changed (or always without
    // onlyIfChanged). False when writing failed.
    bool SaveIfChanged(bool onlyIfChanged);
    // A read-only syntax (one of the shipped files, used in place) keeps its
    // changes in memory: SaveIfChanged writes nothing and succeeds.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void Clear();

    int GetRevision() const { return m_revision; }
    const wxString& GetPath() const { return m_path; }
    const wxString& GetName() const { return m_name; }
    const wxString& GetDescription() const { return m_description; }
    const wxString& GetFileMask() const { return m_fileMask; }
    bool IsChanged() const { return m_changed; }
    const std::unordered_map<wxString, Vx_SyntaxState>& GetStates() const { return m_states; }
    Vx_Config* GetConfig() const { return m_config.get(); }
    // The selected style theme's element, or null.
    const Vx_ConfigIterator* GetThemeElement() const { return m_theme.element ? &m_theme : nullptr; }

private:
    void RaiseRevision();

    int m_revision = 1;
    wxString m_path;
    wxString m_name;
    wxString m_description;
    wxString m_fileMask;
    std::unique_ptr<Vx_Config> m_config;
    std::unordered_map<wxString, Vx_SyntaxState> m_states;
    Vx_ConfigIterator m_theme;
    bool m_changed = false;
    bool m_readOnly = false;
};

// Syntax definitions in the order the package lists them.
class Vx_SyntaxDefList {
public:
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    void Add(std::unique_ptr<Vx_SyntaxDef> entry) { m_entries.push_back(std::move(entry)); }
    // The entry, or null outside 0 .. count - 1.
    Vx_SyntaxDef* At(int index) const;
    // Position of the last entry with exactly that name, or -1.
    int FindByName(const wxString& name) const;
    // Position of the first syntax whose masks match the file name, or -1.
    int FindByFile(const wxString& fileName) const;
    // (description, mask) pairs of the syntaxes for the file name (all when
    // it is empty), skipping those without masks when asked. Returns the
    // number of pairs.
    int ListForFile(std::vector<std::pair<wxString, wxString>>& pairs, const wxString& fileName,
                    bool skipEmptyMasks) const;
    // Writes every changed syntax file; false when one could not be written.
    bool SaveAllChanged(bool onlyIfChanged);
    void Clear() { m_entries.clear(); }

private:
    std::vector<std::unique_ptr<Vx_SyntaxDef>> m_entries;
};
