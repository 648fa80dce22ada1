// A page group: one page of the document notebook, a panel holding the group
// strip and the editor of the group's active document. All editors of the
// group are children of the panel; only the shown one is in the sizer.
#pragma once

#include <wx/panel.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>

class Vx_Edit;
class Vx_MarkPageCtrl;
class wxBoxSizer;

// A file opened in a batch behind the shown page, not read yet: its group
// holds this instead of an editor until the group is first shown or its
// editor is asked for.
struct Vx_PendingFile {
    wxString path;
    wxString caption;
    // The file's identity when it was opened (no link to an open document).
    uint64_t device = 0;
    uint64_t inode = 0;
    bool identified = false;
};

class Vx_PageGroup : public wxPanel {
public:
    // Reads a pending file into an editor made for the group (AddDocument
    // and ShowDocument): the frame knows how.
    using Loader = std::function<void(Vx_PageGroup& group, const Vx_PendingFile& file)>;

    // stripId: the window id of the group strip; the strip is hidden when
    // page groups are off. A group made hidden (a batch of files adds pages
    // behind the shown one) gives back its drawing resources before its
    // strip and editors are made in it: those are then made without any,
    // and get them when the group is first shown.
    Vx_PageGroup(wxWindow* notebook, wxWindowID stripId, bool showStrip, bool madeHidden = false);
    // A group made hidden that stands for a file read later, by the loader:
    // it has one document and no editor or strip until then.
    Vx_PageGroup(wxWindow* notebook, wxWindowID stripId, bool showStrip, std::unique_ptr<Vx_PendingFile> file,
                 Loader loader);

    bool IsPending() const { return m_pending != nullptr; }
    const Vx_PendingFile* GetPendingFile() const { return m_pending.get(); }
    // Reads a pending file now; nothing when the group is not pending.
    void LoadPending() const;

    // Everything below reads a pending file first, except where said.
    Vx_MarkPageCtrl* GetStrip() const;
    // A pending group counts one document (it is not read for this).
    size_t GetDocumentCount() const;
    // The editor of the document (tab order); null outside the range.
    Vx_Edit* GetDocument(size_t index) const;
    // The document's path and whether it is modified, without reading a
    // pending file.
    wxString GetDocumentPath(size_t index) const;
    bool IsDocumentModified(size_t index) const;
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
    // Without reading a pending file.
    wxString GetDocumentCaption(size_t index) const;

    // FilePathKey of the folder of the first document, kept until that
    // document's path changes: looking a folder up among many groups does
    // not build every group's folder name again. Without reading a pending
    // file.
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
    void MakeWindow(wxWindow* notebook, bool madeHidden);
    // The strip and the sizer; a pending group makes them when it is read.
    void MakeContents();

    wxWindowID m_stripId;
    bool m_showStrip;
    std::unique_ptr<Vx_PendingFile> m_pending;
    Loader m_loader;
    Vx_MarkPageCtrl* m_strip = nullptr;
    wxBoxSizer* m_sizer = nullptr;
    Vx_Edit* m_shown = nullptr;
    mutable wxString m_directoryKeyOf;
    mutable wxString m_directoryKey;
};
