// The editor control of one document page.
#include "editor/edit.h"

// Tracks the one active editor in a static pointer, which SetActive moves and the destructor
// clears if it still points to the dying editor.
Vx_Edit* Vx_Edit::s_activeEdit = nullptr;

Vx_Edit::Vx_Edit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : Vx_ScintillaCtrl(parent, id, pos, size, style) {
    SetWindowStyleFlag(GetWindowStyleFlag() & ~wxTAB_TRAVERSAL);
}

Vx_Edit::~Vx_Edit() {
    if (s_activeEdit == this) s_activeEdit = nullptr;
}

void Vx_Edit::SetActive() {
    // Cleared before it is set, so activating the active editor again leaves its flag on.
    if (s_activeEdit) s_activeEdit->SetActiveFlag(false);
    s_activeEdit = this;
    SetActiveFlag(true);
}
