// Style sheets and their list.
#include "syntax/syntax_style.h"

#include "config/config.h"

namespace {

// Reads a style file into two lookups, the styles below /Default and one group of styles per
// syntax, and answers style queries from them. Load has to succeed first, then SelectGroup picks
// the syntax's group, and Resolve lays the default style and then the group's over the caller's
// record. A new Load drops the selection, so the group must be selected again.
const char* const kStyleRoot = "VexmirSyntaxStyle";

// Reads the named Dict children of the cursor element into the map.
void ReadDicts(Vx_Config& config, std::unordered_map<wxString, Vx_StyleAttr>& styles) {
    Vx_ConfigIterator it;
    while (config.NextChild("Dict", it)) {
        config.SetCurrent(it, false);
        const wxString name = config.ReadString("name", wxString());
        if (!name.empty()) {
            Vx_StyleAttr record(name);
            record.ReadAttributes(config);
            styles[name] = record;
        }
        // Back to the parent, so that the next NextChild goes on among the siblings.
        config.SetCurrent(it, true);
    }
}

}  // namespace

Vx_SyntaxStyle::Vx_SyntaxStyle(const wxString& path, const wxString& name) : m_path(path), m_name(name) {
    m_defaults.reserve(101);
    m_groups.reserve(101);
}

Vx_SyntaxStyle::~Vx_SyntaxStyle() = default;

bool Vx_SyntaxStyle::Load() {
    std::unique_ptr<Vx_Config> config = Vx_Config::OpenExisting(m_path, kStyleRoot, 1);
    if (!config) return false;
    m_defaults.clear();
    m_groups.clear();
    // The selection points into m_groups, which was just emptied.
    m_group = nullptr;
    m_config = std::move(config);
    Vx_Config& document = *m_config;
    m_name = Vx_ConfigPath(document, "/")->ReadString("name", wxString());

    if (document.HasPath("/Default")) {
        Vx_ConfigPath defaults(document, "/Default");
        ReadDicts(document, m_defaults);
    }
    Vx_ConfigPath root(document, "/");
    Vx_ConfigIterator it;
    while (document.NextChild("Style", it)) {
        document.SetCurrent(it, false);
        const wxString syntaxName = document.ReadString("name", wxString());
        if (!syntaxName.empty()) {
            Group& group = m_groups[syntaxName];
            // When two Style elements name the same syntax, the later one replaces the earlier.
            group.styles.clear();
            group.element = it;
            ReadDicts(document, group.styles);
        }
        document.SetCurrent(it, true);
    }
    return true;
}

bool Vx_SyntaxStyle::SelectGroup(const wxString& syntaxName) {
    auto found = m_groups.find(syntaxName);
    m_group = found == m_groups.end() ? nullptr : &found->second;
    return m_group != nullptr;
}

void Vx_SyntaxStyle::Resolve(const wxString& name, Vx_StyleAttr& record) const {
    auto found = m_defaults.find(name);
    if (found != m_defaults.end()) record.Overlay(found->second);
    if (m_group) {
        auto inGroup = m_group->styles.find(name);
        if (inGroup != m_group->styles.end()) record.Overlay(inGroup->second);
    }
}

Vx_SyntaxStyle* Vx_SyntaxStyleList::At(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_entries[static_cast<size_t>(index)].get();
}

int Vx_SyntaxStyleList::FindByName(const wxString& name) const {
    // Searching from the end makes the last duplicate win: for the names A, B, A, looking up A
    // gives 2.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (m_entries[static_cast<size_t>(i)]->GetName() == name) return i;
    return -1;
}
