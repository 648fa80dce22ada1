// Syntax and style-sheet selection of the editor component and the lazy
// refresh of its styling.
#include "editor/scintilla_ctrl.h"
#include "syntax/syntax_theme_package.h"

namespace {

// Revisions of an editor that shows unstyled text because its syntax or style
// sheet is missing. Real revisions are never below 1.
constexpr int kClearedRevision = -1;

Vx_SyntaxThemePackage* CurrentPackage() {
    Vx_SyntaxThemePackage* package = Vx_SyntaxThemePackage::s_currentPackage;
    if (package && !package->IsLoaded()) package->Load(false);
    return package;
}

}  // namespace

void Vx_ScintillaCtrl::SetSyntax(int syntaxIndex, int styleIndex, bool persist) {
    m_syntaxIndex = syntaxIndex;
    m_styleIndex = styleIndex;
    if (Vx_SyntaxThemePackage* package = CurrentPackage()) {
        // An index outside the list means the package's default syntax; the
        // style sheet falls back to the package's default likewise.
        if (!package->GetSyntax(m_syntaxIndex)) m_syntaxIndex = package->GetDefaultSyntaxIndex();
        if (!package->GetStyle(m_styleIndex)) m_styleIndex = package->GetDefaultStyleIndex();
    }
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
    // Packages hold no syntax definitions yet, so there is nothing to describe.
    return wxString();
}

void Vx_ScintillaCtrl::RefreshSyntaxStyling() {
    Vx_SyntaxDef* syntax = GetSyntaxDef();
    Vx_SyntaxStyle* style = GetStyleSheet();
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
    // Applying a syntax and style sheet arrives with syntax definitions;
    // the packages of this build hold none.
}

bool Vx_ScintillaCtrl::RefreshOnIdle() {
    RefreshSyntaxStyling();
    return false;
}

void Vx_ScintillaCtrl::StoreViewOption(const wxString& group, const wxString& key, int value) {
    // Options are written into the selected syntax's file; without one there
    // is nowhere to store them.
    if (!m_active || !GetSyntaxDef()) return;
}

void Vx_ScintillaCtrl::StoreViewOption(const wxString& group, const wxString& key, bool value) {
    StoreViewOption(group, key, value ? 1 : 0);
}
