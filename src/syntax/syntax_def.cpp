// Syntax definitions and their list.
#include "syntax/syntax_def.h"

#include <cstdlib>

#include "config/file_mask.h"
#include "syntax/syntax_style.h"
#include "syntax/syntax_theme_package.h"

namespace {

// Reads a syntax definition from its XML document and answers questions about lexer, states, theme
// and options, with a list that looks definitions up by name or file. The document is the master
// copy: loading fills the states first, and selecting a theme then redirects their links to style
// names. The selected theme is a position inside that document, so both are dropped together.
// Edits only mark the definition as changed until it is saved.
const char* const kSyntaxRoot = "VexmirSyntax";

// Style numbers from "1,,3": empty pieces are skipped, each piece gives its
// leading decimal number (0 without one).
std::vector<int> ParseStyleNumbers(const wxString& text) {
    std::vector<int> numbers;
    const std::string bytes = text.ToStdString(wxConvUTF8);
    size_t start = 0;
    // With `<=` an empty text still makes one pass, which finds an empty piece and ends. For
    // "1,,3" the pieces start at 0, 2 and 3; the middle one is empty, giving 1 and 3.
    while (start <= bytes.size()) {
        size_t comma = bytes.find(',', start);
        if (comma == std::string::npos) comma = bytes.size();
        const std::string piece = bytes.substr(start, comma - start);
        if (!piece.empty()) {
            const long value = std::strtol(piece.c_str(), nullptr, 10);
            // A long may be wider than an int, so the value is clamped instead of wrapping into a
            // number that could pass for a valid style.
            numbers.push_back(value > INT32_MAX   ? INT32_MAX
                              : value < INT32_MIN ? INT32_MIN
                                                  : static_cast<int>(value));
        }
        start = comma + 1;
    }
    return numbers;
}

// Links of the Dict/Link children of the cursor element onto existing states.
void ReadLinks(Vx_Config& config, std::unordered_map<wxString, Vx_SyntaxState>& states) {
    if (!config.HasPath("Dict")) return;
    Vx_ConfigPath dict(config, "Dict");
    Vx_ConfigIterator it;
    while (config.NextChild("Link", it)) {
        Vx_ConfigPath link(config, it);
        const wxString value = config.ReadString("value", wxString());
        // Uses find, not operator[], so a link to a state the lexer section does not define is
        // ignored instead of creating a state without style numbers.
        auto state = states.find(config.ReadString("name", wxString()));
        if (state != states.end() && !value.empty()) state->second.m_link = value;
    }
}

}  // namespace

Vx_SyntaxDef::Vx_SyntaxDef(const wxString& path, const wxString& name, const wxString& description,
                           const wxString& fileMask)
    : m_path(path), m_name(name), m_description(description), m_fileMask(fileMask) {
    m_states.reserve(101);
}

Vx_SyntaxDef::~Vx_SyntaxDef() = default;

// The new document is opened before anything is cleared, so a failed load leaves the previous
// content in place.
bool Vx_SyntaxDef::Load() {
    std::unique_ptr<Vx_Config> config = Vx_Config::OpenExisting(m_path, kSyntaxRoot, 1);
    if (!config) return false;
    const wxString path = m_path;
    Clear();
    m_config = std::move(config);
    m_path = path;
    Vx_Config& document = *m_config;

    // The root's name is the description; the name used for lookups comes from the Lexer element
    // below.
    m_description = Vx_ConfigPath(document, "/")->ReadString("name", wxString());
    wxString fileMask;
    if (document.HasPath("/Lexer")) {
        Vx_ConfigPath lexer(document, "/Lexer");
        m_name = document.ReadString("name", wxString());
        fileMask = document.ReadString("filemask", wxString());
        Vx_ConfigIterator it;
        while (document.NextChild("State", it)) {
            Vx_ConfigPath stateElement(document, it);
            const wxString name = document.ReadString("name", wxString());
            if (name.empty()) continue;
            // When two State elements share a name, the later one's style numbers replace the
            // earlier one's.
            Vx_SyntaxState& state = m_states[name];
            state.m_name = name;
            state.m_link = name;
            state.m_styleNumbers = ParseStyleNumbers(document.ReadString("value", wxString()));
        }
    }
    if (m_description.empty()) m_description = m_name;

    wxString themeName;
    if (document.HasPath("/Themes"))
        themeName = Vx_ConfigPath(document, "/Themes")->ReadString("default", wxString());
    // Has to follow the state loop, because links are applied only to states that exist. Without a
    // matching theme m_theme stays empty and the mask below is the lexer's alone.
    SelectTheme(themeName);

    m_fileMask = fileMask;
    if (m_theme.element) {
        Vx_ConfigPath theme(document, m_theme);
        wxString text;
        if (document.ReadText("FileMask", text) && !text.empty()) {
            Vx_ConfigPath mask(document, "FileMask");
            // Appended text is joined as it stands, with no separator added. SelectTheme does not
            // touch the mask, so it reflects the theme chosen during loading.
            if (document.ReadBool("append", true))
                m_fileMask += text;
            else
                m_fileMask = text;
        }
    }
    return true;
}

// Loads on demand. A failed load, a missing Lexer element and a negative value all give the plain
// text lexer.
int Vx_SyntaxDef::GetLexer() {
    if (!m_config) Load();
    if (!m_config || !m_config->HasPath("/Lexer")) return kPlainTextLexer;
    const int value = Vx_ConfigPath(*m_config, "/Lexer")->ReadInt("value", kPlainTextLexer);
    return value < 0 ? kPlainTextLexer : value;
}

wxString Vx_SyntaxDef::GetThemeName() const {
    if (!m_config || !m_theme.element) return wxString();
    return Vx_ConfigPath(*m_config, m_theme)->ReadString("name", wxString());
}

// Links are layered: each state first links to its own name, then the Default links apply, then
// those of the matching theme. False means no theme matched, but the first two layers are in force
// all the same.
bool Vx_SyntaxDef::SelectTheme(const wxString& styleSheetName) {
    m_theme = Vx_ConfigIterator();
    if (!m_config) return false;
    Vx_Config& document = *m_config;
    // Without this reset, links from the previously selected theme would survive wherever the new
    // one has none.
    for (auto& entry : m_states) entry.second.m_link = entry.second.m_name;
    if (!document.HasPath("/Themes")) return false;
    Vx_ConfigPath themes(document, "/Themes");
    if (document.HasPath("Default")) {
        Vx_ConfigPath defaults(document, "Default");
        ReadLinks(document, m_states);
    }
    if (styleSheetName.empty()) return false;
    Vx_ConfigIterator it;
    while (document.NextChild("Theme", it)) {
        Vx_ConfigPath theme(document, it);
        if (document.ReadString("name", wxString()) != styleSheetName) continue;
        m_theme = it;
        ReadLinks(document, m_states);
        return true;
    }
    return false;
}

// `styleIndex` goes in as the wish and comes out as the style found, or -1 if the package has none
// to offer. The result is a separate matter: it tells whether the syntax has a theme for that
// style's name, so false can come with a usable index.
bool Vx_SyntaxDef::SelectStyleSheet(const Vx_SyntaxThemePackage& package, int& styleIndex, bool persist) {
    wxString wanted;
    if (Vx_SyntaxStyle* style = package.GetStyle(styleIndex))
        wanted = style->GetName();
    else
        styleIndex = -1;
    if (!m_config && !Load()) return false;
    Vx_Config& document = *m_config;
    wxString current;
    if (document.HasPath("/Themes"))
        current = Vx_ConfigPath(document, "/Themes")->ReadString("default", wxString());
    // With `persist` and an index that names no style, `wanted` is empty here, so a stored default
    // is overwritten with an empty one.
    if (persist && wanted != current) {
        Vx_ConfigPath(document, "/Themes")->WriteString("default", wanted);
        m_changed = true;
        RaiseRevision();
    }
    if (styleIndex == -1) {
        // The search goes from the stored default (only without `persist`) to the syntax's own
        // name and then to the package's default style.
        if (!persist) wanted = current;
        if (wanted.empty()) wanted = m_name;
        styleIndex = package.FindStyleByName(wanted);
        if (styleIndex == -1) {
            wanted = package.GetDefaultStyleName();
            styleIndex = package.GetDefaultStyleIndex();
        }
    }
    return SelectTheme(wanted);
}

// An empty name falls back to the set named in the document's options, and then to the Default
// element. The node points into this object's document, so it must not be used after a reload.
Vx_ConfigNode Vx_SyntaxDef::GetOptionsNode(wxString optionSetName) {
    if (!m_config) Load();
    if (!m_config) return Vx_ConfigNode();
    Vx_Config& document = *m_config;
    Vx_ConfigPath options(document, "/Options");
    if (optionSetName.empty()) optionSetName = document.ReadString("theme", wxString());
    if (!optionSetName.empty())
        document.SetPathWithAttribute("Theme", "name", optionSetName);
    else
        document.SetPath("Default");
    // The element has to be taken while `options` is alive, as the cursor moves back when that
    // goes out of scope.
    Vx_ConfigNode node;
    node.config = &document;
    // The cursor stands on the element: remember it as a child position.
    node.element = document.CurrentElement();
    return node;
}

// Accepts only this definition's own document, compared by address. Nothing is written to disk
// here; SaveIfChanged does that.
bool Vx_SyntaxDef::Commit(const Vx_Config* document) {
    if (!document || document != m_config.get()) return false;
    m_changed = true;
    RaiseRevision();
    return true;
}

// True also when there was nothing to do: not loaded, unchanged, or read-only. False therefore
// means that a save was tried and failed.
bool Vx_SyntaxDef::SaveIfChanged(bool onlyIfChanged) {
    if (!m_config) return true;
    if (onlyIfChanged && !m_changed) return true;
    if (m_readOnly) return true;
    return m_config->Save();
}

// Leaves m_path alone, so the definition can be loaded again from the same place.
void Vx_SyntaxDef::Clear() {
    m_name.clear();
    m_description.clear();
    m_fileMask.clear();
    m_states.clear();
    m_theme = Vx_ConfigIterator();
    m_config.reset();
}

// Goes from INT32_MAX to 1, avoiding signed overflow and never landing on 0.
void Vx_SyntaxDef::RaiseRevision() { m_revision = m_revision == INT32_MAX ? 1 : m_revision + 1; }

Vx_SyntaxDef* Vx_SyntaxDefList::At(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_entries[static_cast<size_t>(index)].get();
}

// Searches from the end, so among equal names the last entry wins.
int Vx_SyntaxDefList::FindByName(const wxString& name) const {
    for (int i = GetCount() - 1; i >= 0; --i)
        if (m_entries[static_cast<size_t>(i)]->GetName() == name) return i;
    return -1;
}

// Unlike the search by name this one runs forwards: when several masks match, the first entry
// wins, so list order matters.
int Vx_SyntaxDefList::FindByFile(const wxString& fileName) const {
    for (int i = 0; i < GetCount(); ++i)
        if (MatchFileMask(m_entries[static_cast<size_t>(i)]->GetFileMask(), fileName)) return i;
    return -1;
}

// An empty file name matches each entry. Previous contents of `pairs` are discarded, and the
// result is the new number of pairs.
int Vx_SyntaxDefList::ListForFile(std::vector<std::pair<wxString, wxString>>& pairs, const wxString& fileName,
                                  bool skipEmptyMasks) const {
    pairs.clear();
    for (const auto& entry : m_entries) {
        const wxString& mask = entry->GetFileMask();
        if (skipEmptyMasks && mask.empty()) continue;
        if (fileName.empty() || MatchFileMask(mask, fileName))
            pairs.emplace_back(entry->GetDescription(), mask);
    }
    return static_cast<int>(pairs.size());
}

bool Vx_SyntaxDefList::SaveAllChanged(bool onlyIfChanged) {
    bool ok = true;
    // The save stands left of && so that it still runs after an earlier entry has failed.
    for (const auto& entry : m_entries) ok = entry->SaveIfChanged(onlyIfChanged) && ok;
    return ok;
}
