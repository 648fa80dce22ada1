// Syntax and style-sheet selection of the editor component, the lazy
// refresh of its styling and the storing of view options.
#include "config/config.h"
#include "editor/scintilla_ctrl.h"
#include "syntax/apply_syntax.h"
#include "syntax/syntax_theme_package.h"

namespace {

// Revisions of an editor that shows unstyled text because its syntax or style
// sheet is missing. Real revisions are never below 1.
constexpr int kClearedRevision = -1;

Vx_SyntaxThemePackage* CurrentPackage() {
    Vx_SyntaxThemePackage::EnsurePackageList();
    Vx_SyntaxThemePackage* package = Vx_SyntaxThemePackage::s_currentPackage;
    if (package && !package->IsLoaded()) package->Load(false);
    return package;
}

}  // namespace

void Vx_ScintillaCtrl::SetSyntax(int syntaxIndex, int styleIndex, bool persist) {
    m_syntaxIndex = syntaxIndex;
    m_styleIndex = styleIndex;
    if (Vx_SyntaxThemePackage* package = CurrentPackage())
        package->ResolveSyntax(m_syntaxIndex, m_styleIndex, persist);
    m_syntaxRevision = 0;
    m_styleRevision = 0;
}

void Vx_ScintillaCtrl::SetStyleSheet(int styleIndex, bool persist) {
    SetSyntax(m_syntaxIndex, styleIndex, persist);
}

void Vx_ScintillaCtrl::ClearSyntax() { SetSyntax(-1, -1, false); }

void Vx_ScintillaCtrl::ChooseSyntaxForFile(const wxString& path) {
    Vx_SyntaxThemePackage* package = CurrentPackage();
    SetSyntax(package ? package->FindSyntaxForFile(path) : -1, -1, false);
}

Vx_SyntaxDef* Vx_ScintillaCtrl::GetSyntaxDef() const {
    Vx_SyntaxThemePackage* package = CurrentPackage();
    return package ? package->GetSyntax(m_syntaxIndex) : nullptr;
}

Vx_SyntaxStyle* Vx_ScintillaCtrl::GetStyleSheet() const {
    Vx_SyntaxThemePackage* package = CurrentPackage();
    return package ? package->GetStyle(m_styleIndex) : nullptr;
}

wxString Vx_ScintillaCtrl::GetSyntaxDescription() const {
    const Vx_SyntaxDef* syntax = GetSyntaxDef();
    return syntax ? syntax->GetDescription() : wxString();
}

void Vx_ScintillaCtrl::RefreshSyntaxStyling() {
    Vx_SyntaxThemePackage* package = CurrentPackage();
    Vx_SyntaxDef* syntax = package ? package->GetSyntax(m_syntaxIndex) : nullptr;
    Vx_SyntaxStyle* style = nullptr;
    if (package) {
        style = package->GetStyle(m_styleIndex);
        if (!style && package->GetDefaultStyleIndex() >= 0) style = package->GetDefaultStyle();
    }
    if (!syntax || !style) {
        // Clear once, not on every caret move: clearing restyles the whole
        // text and drops fold levels.
        if (m_syntaxRevision != kClearedRevision || m_styleRevision != kClearedRevision) {
            ClearDocumentStyle();
            m_syntaxRevision = kClearedRevision;
            m_styleRevision = kClearedRevision;
        }
        return;
    }
    if (syntax->GetRevision() == m_syntaxRevision && style->GetRevision() == m_styleRevision) return;
    std::unique_ptr<Vx_Config> working = ApplySyntax(*syntax, *this, package->GetConfig(), *style);
    ApplyWorkingOptions(*working);
    // No styling pass over the text here: the component styles what it
    // shows as it paints, so a large file costs no more than a small one.
    m_syntaxRevision = syntax->GetRevision();
    m_styleRevision = style->GetRevision();
    if (m_foldAllPending) {
        m_foldAllPending = false;
        if (m_foldAllOnOpen) FoldAll();
    }
}

bool Vx_ScintillaCtrl::RefreshOnIdle() {
    RefreshSyntaxStyling();
    return false;
}

void Vx_ScintillaCtrl::StoreViewOption(const wxString& group, const wxString& key, int value) {
    if (!m_active) return;
    Vx_SyntaxThemePackage* package = CurrentPackage();
    Vx_SyntaxDef* syntax = package ? package->GetSyntax(m_syntaxIndex) : nullptr;
    if (!syntax) return;
    Vx_ConfigNode node = package->GetSyntaxOptions(*syntax);
    if (!node) return;
    {
        Vx_ConfigPath options(*node.config, node.element);
        Vx_ConfigPath(*node.config, group)->WriteInt(key, value);
    }
    package->CommitSyntaxOptions(node.config, *syntax);
}

void Vx_ScintillaCtrl::StoreViewOption(const wxString& group, const wxString& key, bool value) {
    StoreViewOption(group, key, value ? 1 : 0);
}
