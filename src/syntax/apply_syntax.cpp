// Applying a syntax and a style sheet to an editor control.
#include "syntax/apply_syntax.h"

#include <wx/stc/stc.h>

#include <optional>

#include "config/config.h"
#include "syntax/editor_option_keys.h"
#include "syntax/style_attr.h"
#include "syntax/syntax_def.h"
#include "syntax/syntax_style.h"

const char* const kSpecialStyleElements[9] = {"LineNumber",    "Selection",       "CaretLine",
                                              "Caret",         "SearchHighlight", "BraceHighlight",
                                              "BraceBadLight", "FoldMargin",      "EdgeColor"};

namespace {

constexpr int kKeywordSets = 9;
// Style numbers the component reserves for its own elements (default, line
// numbers, braces, control characters, indentation guides, call tips).
constexpr int kFirstPredefinedStyle = 32;
constexpr int kLastPredefinedStyle = 39;
constexpr int kLastStyle = 255;

// The attributes each special-style element takes from its sources.
struct SpecialStyleAttributes {
    const char* element;
    std::initializer_list<const char*> attributes;
};
const SpecialStyleAttributes kSpecialStyles[] = {
    {"LineNumber", {"fg", "bg", "fontname", "fontfamily", "fontstyle", "fontsize"}},
    {"Selection", {"fg", "bg"}},
    {"CaretLine", {"bg"}},
    {"Caret", {"color", "width"}},
    {"SearchHighlight", {"color", "style"}},
    {"BraceHighlight", {"fg", "bg", "fontname", "fontfamily", "fontstyle", "fontsize"}},
    {"BraceBadLight", {"fg", "bg", "fontname", "fontfamily", "fontstyle", "fontsize"}},
    {"FoldMargin", {"color", "HiColor"}},
    {"EdgeColor", {"color"}},
};

// The cursor of a document on an element for the life of this object, when
// the element exists; `ok` tells whether it does.
class ElementAt {
public:
    ElementAt(Vx_Config* config, const wxString& path) {
        if (config && config->HasPath(path)) m_path.emplace(*config, path);
    }
    ElementAt(Vx_Config* config, const Vx_ConfigIterator* element) {
        if (config && element) m_path.emplace(*config, *element);
    }
    bool ok() const { return m_path.has_value(); }

private:
    std::optional<Vx_ConfigPath> m_path;
};

// Copies the editor options of the cursor element of `source` into the
// working /Options, attribute by attribute.
void CopyOptions(Vx_Config& source, Vx_Config& working) {
    for (const Vx_EditorOptionGroup& group : kEditorOptionGroups) {
        if (!source.HasPath(group.name)) continue;
        Vx_ConfigPath from(source, group.name);
        Vx_ConfigPath to(working, wxString("/Options/") + group.name);
        for (const char* key : group.keys) working.CopyAttribute(source, key);
    }
}

// Merges the special styles below the cursor element of `source`.
void MergeSpecialStyles(Vx_Config& source, Vx_Config& working) {
    for (const SpecialStyleAttributes& special : kSpecialStyles) {
        if (!source.HasPath(special.element)) continue;
        Vx_ConfigPath from(source, special.element);
        Vx_ConfigPath to(working, wxString("/Styles/") + special.element);
        for (const char* attribute : special.attributes) working.CopyAttribute(source, attribute);
    }
}

// ReadAttributes of the cursor element, then its Link resolved in the sheet.
void ReadLayer(Vx_Config& config, const Vx_SyntaxStyle& styleSheet, Vx_StyleAttr& record) {
    record.ReadAttributes(config);
    const wxString link = config.ReadString("Link", wxString());
    if (!link.empty()) styleSheet.Resolve(link, record);
}

wxString KeywordText(Vx_Config& config) {
    wxString text;
    config.ReadText(wxString(), text);
    return text;
}

}  // namespace

std::unique_ptr<Vx_Config> ApplySyntax(Vx_SyntaxDef& syntax, wxStyledTextCtrl& editor,
                                       Vx_Config* packageDocument, Vx_SyntaxStyle& styleSheet) {
    // 1. Unstyled text; both files read when first needed. Clearing marks
    // the whole text as styled (with the plain style), and setting the same
    // lexer, keywords and properties again would not undo that: mark it as
    // not styled, so that the component styles what it shows as it paints.
    editor.ClearDocumentStyle();
    editor.StartStyling(0);
    if (!syntax.IsLoaded()) syntax.Load();
    if (!styleSheet.IsLoaded()) styleSheet.Load();
    Vx_Config* syntaxDocument = syntax.GetConfig();
    Vx_Config* styleDocument = styleSheet.GetConfig();

    // 2. The syntax's style theme and the sheet's group follow this pair.
    if (syntax.GetThemeName() != styleSheet.GetName()) syntax.SelectTheme(styleSheet.GetName());
    styleSheet.SelectGroup(syntax.GetName());
    const Vx_ConfigIterator* theme = syntax.GetThemeElement();

    // 3. The default style, in layers.
    Vx_StyleAttr defaults("Default");
    defaults.m_fg = *wxBLACK;
    defaults.m_bg = *wxWHITE;
    defaults.m_fontFamily = 5;
    defaults.m_fontStyle = 0;
    defaults.m_fontSize = 10;
    defaults.m_letterCase = 0;
    if (ElementAt layer(packageDocument, "/Options/Global/Default"); layer.ok())
        defaults.ReadAttributes(*packageDocument);
    if (ElementAt layer(syntaxDocument, "/Options/Global/Default"); layer.ok())
        ReadLayer(*syntaxDocument, styleSheet, defaults);
    if (ElementAt themeElement(syntaxDocument, theme); themeElement.ok()) {
        if (ElementAt layer(syntaxDocument, "Default"); layer.ok())
            ReadLayer(*syntaxDocument, styleSheet, defaults);
    }

    // 4. Default style on every style (clearing copies the default style to
    // all of them, the component's own included), then the lexer.
    defaults.ApplyToStyle(editor, wxSTC_STYLE_DEFAULT);
    editor.StyleClearAll();
    editor.SetLexer(syntax.GetLexer());
    // Lexer properties the syntax file sets (template strings, escape
    // sequences, comments in JSON and the like).
    if (ElementAt lexer(syntaxDocument, "/Lexer"); lexer.ok()) {
        Vx_ConfigIterator it;
        while (syntaxDocument->NextChild("Property", it)) {
            Vx_ConfigPath property(*syntaxDocument, it);
            const wxString name = syntaxDocument->ReadString("name", wxString());
            if (!name.empty()) editor.SetProperty(name, syntaxDocument->ReadString("value", wxString()));
        }
    }

    // 5. The working options document: default style and option set.
    auto working = std::make_unique<Vx_Config>("Root");
    {
        Vx_ConfigPath to(*working, "/Default");
        defaults.WriteAttributes(*working);
    }
    Vx_ConfigPath(*working, "/Options");
    wxString optionSet;
    if (ElementAt options(packageDocument, "/Options"); options.ok()) {
        optionSet = packageDocument->ReadString("theme", wxString());
        if (!optionSet.empty() && packageDocument->FindPath("Theme", "name", optionSet))
            CopyOptions(*packageDocument, *working);
    }
    if (ElementAt options(syntaxDocument, "/Options"); options.ok()) {
        if (optionSet.empty()) optionSet = syntaxDocument->ReadString("theme", wxString());
        if (optionSet.empty()) {
            if (syntaxDocument->HasPath("Default")) {
                Vx_ConfigPath set(*syntaxDocument, "Default");
                CopyOptions(*syntaxDocument, *working);
            }
        } else if (syntaxDocument->FindPath("Theme", "name", optionSet)) {
            CopyOptions(*syntaxDocument, *working);
        }
    }

    // 6. State styles over unset records.
    for (const auto& entry : syntax.GetStates()) {
        const Vx_SyntaxState& state = entry.second;
        Vx_StyleAttr record;
        styleSheet.Resolve(state.m_link, record);
        for (int n : state.m_styleNumbers) {
            if (n < 0 || n > kLastStyle || (n >= kFirstPredefinedStyle && n <= kLastPredefinedStyle))
                continue;
            record.ApplyToStyle(editor, n);
        }
    }

    // 7. Keyword sets: the syntax's, extended or replaced by the style theme's.
    wxString keywords[kKeywordSets];
    if (ElementAt sets(syntaxDocument, "/KeyWords"); sets.ok()) {
        Vx_ConfigIterator it;
        while (syntaxDocument->NextChild("keyword", it)) {
            Vx_ConfigPath keyword(*syntaxDocument, it);
            const int set = syntaxDocument->ReadInt("value", -1);
            const wxString text = KeywordText(*syntaxDocument);
            if (set >= 0 && set < kKeywordSets && !text.empty()) keywords[set] = text;
        }
    }
    if (ElementAt themeElement(syntaxDocument, theme); themeElement.ok()) {
        if (ElementAt sets(syntaxDocument, "KeyWords"); sets.ok()) {
            Vx_ConfigIterator it;
            while (syntaxDocument->NextChild("keyword", it)) {
                Vx_ConfigPath keyword(*syntaxDocument, it);
                const int set = syntaxDocument->ReadInt("value", -1);
                const wxString text = KeywordText(*syntaxDocument);
                if (set < 0 || set >= kKeywordSets || text.empty()) continue;
                if (syntaxDocument->ReadBool("append", true)) {
                    const bool blankFirst = text[0] == ' ' || text[0] == '\n' || text[0] == '\r';
                    keywords[set] += blankFirst ? text : " " + text;
                } else {
                    keywords[set] = text;
                }
            }
        }
    }
    for (int set = 0; set < kKeywordSets; ++set) {
        keywords[set].Replace("\n", " ");
        keywords[set].Replace("\r", " ");
        editor.SetKeyWords(set, keywords[set]);
    }

    // 8. Special styles, later sources overriding earlier ones. /Styles is
    // there even when no source has any, so that the editor puts its own
    // defaults in place of whatever the component had.
    Vx_ConfigPath(*working, "/Styles");
    if (ElementAt layer(packageDocument, "/Options/Global/Default"); layer.ok())
        MergeSpecialStyles(*packageDocument, *working);
    if (syntaxDocument) {
        if (ElementAt layer(syntaxDocument, "/Options/Global/Default"); layer.ok())
            MergeSpecialStyles(*syntaxDocument, *working);
        if (ElementAt themeElement(syntaxDocument, theme); themeElement.ok()) {
            if (ElementAt layer(syntaxDocument, "Default"); layer.ok())
                MergeSpecialStyles(*syntaxDocument, *working);
        }
        if (ElementAt layer(styleDocument, "/Default"); layer.ok())
            MergeSpecialStyles(*styleDocument, *working);
        if (ElementAt layer(styleDocument, styleSheet.GetGroupElement()); layer.ok())
            MergeSpecialStyles(*styleDocument, *working);
    }
    return working;
}
