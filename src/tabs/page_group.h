// A page group: one page of the document notebook, a panel holding the group
// strip and the editor of the group's active document. All editors of the
// group are children of the panel; only the shown one is in the sizer.
#pragma once

#include <wx/panel.h>
#include <wx/string.h>

class Vx_Edit;
class Vx_MarkPageCtrl;
class wxBoxSizer;

class Vx_PageGroup : public wxPanel {
public:
    // stripId: the window id of the group strip; the strip is hidden when
    // page groups are off.
    Vx_PageGroup(wxWindow* notebook, wxWindowID stripId, bool showStrip);

    Vx_MarkPageCtrl* GetStrip() const { return m_strip; }
    size_t GetDocumentCount() const;
    // The editor of the document (tab order); null outside the range.
    Vx_Edit* GetDocument(size_t index) const;
    int IndexOf(const Vx_Edit* editor) const;
    // The strip's active document, or -1.
    int GetActiveIndex() const;
    Vx_Edit* GetActiveDocument() const;
    // The editor in the sizer (shown), or null.
    Vx_Edit* GetShownEditor() const { return m_shown; }

    // Adds an editor that is already a child of this panel as the last tab.
    size_t AddDocument(Vx_Edit* editor, const wxString& caption, bool active);
    // Takes the document's tab out of the strip (the editor stays alive and
    // leaves the sizer when it was shown).
    void RemoveDocument(size_t index);
    // Makes the document the strip's active page and shows its editor,
    // applying its syntax unless told not to (a batch of files replaces the
    // shown editor at once: the one shown at the end gets its syntax then).
    void ShowDocument(size_t index, bool applySyntax = true);
    // Sets the strip tab's caption when it differs; true when it changed.
    bool SetDocumentCaption(size_t index, const wxString& caption);
    wxString GetDocumentCaption(size_t index) const;

    // FilePathKey of the folder of the first document, kept until that
    // document's path changes: looking a folder up among many groups does
    // not build every group's folder name again.
    const wxString& GetDirectoryKey() const;

    // The caption of a document: its display name, with "*" in front while
    // it is modified.
    static wxString MakeCaption(const Vx_Edit* editor);

    // Gives back the toolkit's resources of a hidden window made inside a
    // window on screen (its drawing surfaces and their signal handlers);
    // they are made again when it is shown. Each such window otherwise adds
    // a handler to one list that every one of them searches when destroyed,
    // which made quitting with thousands of documents take time growing
    // with their square.
    static void ReleaseHiddenWindow(wxWindow* window);

private:
    Vx_MarkPageCtrl* m_strip = nullptr;
    wxBoxSizer* m_sizer = nullptr;
    Vx_Edit* m_shown = nullptr;
    mutable wxString m_directoryKeyOf;
    mutable wxString m_directoryKey;
};
