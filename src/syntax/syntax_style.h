// Style sheets: named sets of text styles kept in a style file, with default
// styles for every syntax and groups of styles made for one syntax.
#pragma once

#include <wx/string.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "config/config.h"
#include "syntax/style_attr.h"

class Vx_SyntaxStyle {
public:
    Vx_SyntaxStyle(const wxString& path, const wxString& name);
    ~Vx_SyntaxStyle();

    // Reads the style file; false, with nothing changed, when it cannot be
    // used (missing, not XML, another root or version).
    bool Load();
    bool IsLoaded() const { return m_config != nullptr; }
    // Selects the group of styles made for the syntax of that name; false
    // (no group) when the sheet has none.
    bool SelectGroup(const wxString& syntaxName);
    // Overlays the default style of that name, then the selected group's.
    void Resolve(const wxString& name, Vx_StyleAttr& record) const;

    const wxString& GetName() const { return m_name; }
    const wxString& GetPath() const { return m_path; }
    // Style files are never changed by the program.
    int GetRevision() const { return m_revision; }
    // The open style document (null before a successful Load), for the
    // special styles of its /Default and group elements.
    Vx_Config* GetConfig() const { return m_config.get(); }
    // The selected group's element in the document; null without a group.
    const Vx_ConfigIterator* GetGroupElement() const { return m_group ? &m_group->element : nullptr; }

private:
    using StyleMap = std::unordered_map<wxString, Vx_StyleAttr>;
    struct Group {
        StyleMap styles;
        // The group's element in the document, for its special styles.
        Vx_ConfigIterator element;
    };

    int m_revision = 1;
    wxString m_path;
    wxString m_name;
    StyleMap m_defaults;
    std::unordered_map<wxString, Group> m_groups;
    const Group* m_group = nullptr;
    std::unique_ptr<Vx_Config> m_config;
};

// Style sheets in the order the package lists them.
class Vx_SyntaxStyleList {
public:
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    void Add(std::unique_ptr<Vx_SyntaxStyle> entry) { m_entries.push_back(std::move(entry)); }
    // The entry, or null outside 0 .. count - 1.
    Vx_SyntaxStyle* At(int index) const;
    // Position of the last entry with exactly that name, or -1.
    int FindByName(const wxString& name) const;
    void Clear() { m_entries.clear(); }

private:
    std::vector<std::unique_ptr<Vx_SyntaxStyle>> m_entries;
};
