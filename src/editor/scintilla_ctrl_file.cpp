// Loading and saving the editor's text and the state saved with it.
#include "editor/scintilla_ctrl.h"

int Vx_ScintillaCtrl::DefaultEncodingIndex() {
    return 0;
}

bool Vx_ScintillaCtrl::LoadFile(const wxString& path, const wxString& encodingName) {
    return false;
}

bool Vx_ScintillaCtrl::SaveFile(const wxString& path, bool chooseSyntax) {
    return false;
}

void Vx_ScintillaCtrl::ReloadFile(const wxString& encodingName) {
    const int firstVisible = GetFirstVisibleLine();
    const int caret = GetCurrentPos();
    if (LoadFile(m_filePath, encodingName)) {
        GotoPosAndScrollLeft(caret);
        ScrollToLine(firstVisible);
    }
}

void Vx_ScintillaCtrl::SetEncodingByName(const wxString& name) {
}

void Vx_ScintillaCtrl::SetWriteBom(bool on) {
    m_writeBom = on;
    SetPropertyModified(true);
}

void Vx_ScintillaCtrl::SetPropertyModified(bool on) {
    if (m_propertyModified == on)
        return;
    m_propertyModified = on;
    if (!on)
        SetSavePoint();
}

bool Vx_ScintillaCtrl::IsUnicodeEncoding() const {
    return false;
}

void Vx_ScintillaCtrl::TrimTrailingBlanks() {
}
