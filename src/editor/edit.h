// The editor control of one document page, as the main window and the tab
// strip use it: the component plus its tab caption and the active-editor link.
#pragma once

#include "editor/scintilla_ctrl.h"

class Vx_Edit : public Vx_ScintillaCtrl {
public:
    Vx_Edit(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = 0);
    ~Vx_Edit() override;

    // Makes this editor the active one (the selected page); the previously
    // active editor stops storing view changes.
    void SetActive();

    // Text of the page's tab: the file name, or "Untitled %d".
    const wxString& GetCaption() const { return m_caption; }
    void SetCaption(const wxString& caption) { m_caption = caption; }

    // The read-only state the page's tabs were last drawn for: they show it
    // (tabs/tab_art.h) and are drawn again when it changes.
    bool IsTabReadOnly() const { return m_tabReadOnly; }
    void SetTabReadOnly(bool on) { m_tabReadOnly = on; }

    // The active editor, or null.
    static Vx_Edit* GetActiveEdit() { return s_activeEdit; }

private:
    wxString m_caption;
    bool m_tabReadOnly = false;
    static Vx_Edit* s_activeEdit;
};
