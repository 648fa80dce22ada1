// A page group of the document notebook.
#include "tabs/page_group.h"

#include <dlfcn.h>

#include <wx/aui/tabart.h>
#include <wx/sizer.h>

#include "config/file_name.h"
#include "editor/edit.h"
#include "tabs/file_identity.h"
#include "tabs/mark_page_ctrl.h"
#include "tabs/tab_art.h"

// Holds the documents of one notebook page behind a tab strip and swaps their editors through one
// slot of a vertical sizer. A group starts either with strip and sizer built, or pending, with
// only a file record and a loader. Calls that need an editor or the strip go through LoadPending,
// which builds the contents and then runs the loader; path, caption, count and modified queries
// answer from the record. While m_pending is set m_strip is null, so code here tests or clears
// m_pending before it touches the strip.
Vx_PageGroup::Vx_PageGroup(wxWindow* notebook, wxWindowID stripId, bool showStrip, bool madeHidden)
    : m_stripId(stripId), m_showStrip(showStrip) {
    MakeWindow(notebook, madeHidden);
    MakeContents();
}

// A null file gives an ordinary group: its contents are built at once, and the loader is kept but
// not called, because LoadPending returns early without a pending file.
Vx_PageGroup::Vx_PageGroup(wxWindow* notebook, wxWindowID stripId, bool showStrip,
                           std::unique_ptr<Vx_PendingFile> file, Loader loader)
    : m_stripId(stripId), m_showStrip(showStrip), m_pending(std::move(file)), m_loader(std::move(loader)) {
    MakeWindow(notebook, true);
    if (!m_pending) MakeContents();
}

void Vx_PageGroup::MakeWindow(wxWindow* notebook, bool madeHidden) {
    // Made hidden: the notebook shows the selected page. A page shown as it
    // is made (and hidden again by the notebook) makes the toolkit match its
    // style rules against every other page once more.
    Hide();
    Create(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    if (madeHidden) ReleaseHiddenWindow(this);
}

void Vx_PageGroup::LoadPending() const {
    if (!m_pending) return;
    auto* self = const_cast<Vx_PageGroup*>(this);
    // Both members are emptied before the loader runs. The loader calls back into AddDocument and
    // ShowDocument, which call LoadPending again; with m_pending already null those calls return
    // at once instead of recursing. The locals keep the record and the loader alive until the load
    // ends.
    const std::unique_ptr<Vx_PendingFile> file = std::move(self->m_pending);
    const Loader loader = std::move(self->m_loader);
    self->MakeContents();
    if (loader) loader(*self, *file);
}

void Vx_PageGroup::MakeContents() {
    if (m_strip) return;
    m_strip = new Vx_MarkPageCtrl(this, m_stripId, wxDefaultPosition, wxDefaultSize, 0);
    m_strip->SetArtProvider(new Vx_EditsTabArt);
    m_sizer = new wxBoxSizer(wxVERTICAL);
    m_sizer->Add(m_strip, 0, wxEXPAND);
    // Item 1 holds the shown editor; a spacer stands in until there is one.
    m_sizer->Add(0, 0, 1, wxEXPAND);
    SetSizer(m_sizer);
    // The cast picks the overload that takes an index; a plain 0 would match the pointer overloads
    // as well.
    if (!m_showStrip) m_sizer->Hide(static_cast<size_t>(0));
}

Vx_MarkPageCtrl* Vx_PageGroup::GetStrip() const {
    LoadPending();
    return m_strip;
}

size_t Vx_PageGroup::GetDocumentCount() const { return m_pending ? 1 : m_strip->GetPageCount(); }

Vx_Edit* Vx_PageGroup::GetDocument(size_t index) const {
    // The range is tested twice. Here, index 1 of a pending group returns null without reading the
    // file; after the load, the strip's real page count decides, since the loader may have added
    // no page.
    if (index >= GetDocumentCount()) return nullptr;
    LoadPending();
    if (index >= m_strip->GetPageCount()) return nullptr;
    return static_cast<Vx_Edit*>(m_strip->GetWindowFromIdx(index));
}

wxString Vx_PageGroup::GetDocumentPath(size_t index) const {
    if (m_pending) return index == 0 ? m_pending->path : wxString();
    const Vx_Edit* editor = GetDocument(index);
    return editor ? editor->GetFilePath() : wxString();
}

bool Vx_PageGroup::IsDocumentModified(size_t index) const {
    if (m_pending) return false;
    const Vx_Edit* editor = GetDocument(index);
    return editor && editor->IsModified();
}

int Vx_PageGroup::IndexOf(const Vx_Edit* editor) const {
    // No editor is in a pending group.
    if (m_pending) return -1;
    return m_strip->GetIdxFromWindow(editor);
}

int Vx_PageGroup::GetActiveIndex() const {
    if (m_pending) return 0;
    return m_strip->GetActivePage();
}

Vx_Edit* Vx_PageGroup::GetActiveDocument() const {
    const int active = GetActiveIndex();
    return active < 0 ? nullptr : GetDocument(active);
}

size_t Vx_PageGroup::AddDocument(Vx_Edit* editor, const wxString& caption, bool active) {
    LoadPending();
    wxAuiNotebookPage page;
    page.window = editor;
    page.caption = caption;
    page.active = false;
    m_strip->AddPage(editor, page);
    const size_t index = m_strip->GetPageCount() - 1;
    if (active) m_strip->SetActivePage(index);
    return index;
}

void Vx_PageGroup::RemoveDocument(size_t index) {
    Vx_Edit* editor = GetDocument(index);
    if (!editor) return;
    m_strip->RemovePage(editor);
    if (editor == m_shown) {
        // Slot 1 must not stay empty: ShowDocument detaches item 1 whatever it is, so the spacer
        // goes back in. Detach leaves the editor window itself alive.
        m_sizer->Detach(1);
        m_sizer->Insert(1, 0, 0, 1, wxEXPAND);
        m_shown = nullptr;
    }
    editor->Hide();
}

void Vx_PageGroup::ShowDocument(size_t index, bool applySyntax) {
    Vx_Edit* editor = GetDocument(index);
    if (!editor) return;
    m_strip->SetActivePage(index);
    if (editor != m_shown) {
        m_sizer->Hide(1);
        if (m_shown) m_shown->Hide();
        // The old item leaves before the new one enters, so the sizer keeps exactly two items,
        // strip and slot. The replaced editor stays a hidden child of the panel.
        m_sizer->Detach(1);
        m_sizer->Insert(1, editor, 1, wxEXPAND);
        m_shown = editor;
    }
    if (applySyntax) editor->RefreshSyntaxStyling();
    m_sizer->Show(static_cast<size_t>(1));
    editor->Show();
    Layout();
}

bool Vx_PageGroup::SetDocumentCaption(size_t index, const wxString& caption) {
    if (m_pending) {
        if (index != 0 || m_pending->caption == caption) return false;
        m_pending->caption = caption;
        return true;
    }
    if (index >= m_strip->GetPageCount()) return false;
    wxAuiNotebookPage& page = m_strip->GetPage(index);
    if (page.caption == caption) return false;
    page.caption = caption;
    return true;
}

wxString Vx_PageGroup::GetDocumentCaption(size_t index) const {
    if (m_pending) return index == 0 ? m_pending->caption : wxString();
    if (index >= m_strip->GetPageCount()) return wxString();
    return m_strip->GetPage(index).caption;
}

const wxString& Vx_PageGroup::GetDirectoryKey() const {
    const wxString path = GetDocumentPath(0);
    // An empty key counts as not computed. At the start both strings are empty, so an empty path
    // would otherwise match m_directoryKeyOf before any key was built.
    if (path != m_directoryKeyOf || m_directoryKey.empty()) {
        m_directoryKeyOf = path;
        m_directoryKey = FilePathKey(FileDirectory(path));
    }
    return m_directoryKey;
}

wxString Vx_PageGroup::MakeCaption(const Vx_Edit* editor) {
    const wxString shown = FileNameLabel(editor->GetCaption());
    return editor->IsModified() ? "*" + shown : shown;
}

void Vx_PageGroup::ReleaseHiddenWindow(wxWindow* window) {
    if (!window || window->IsShown()) return;
    // The toolkit's own function, looked up in the process: the toolkit's
    // headers are not part of the build.
    using Unrealize = void (*)(GtkWidget*);
    // Looked up one time and kept. If the process has no such symbol the pointer is null and the
    // window simply keeps its resources.
    static const auto unrealize = reinterpret_cast<Unrealize>(::dlsym(RTLD_DEFAULT, "gtk_widget_unrealize"));
    if (unrealize && window->GetHandle()) unrealize(window->GetHandle());
}
