// Page groups of the document notebook: activation, creation, lookup and the
// notebook's and group strips' events.
#include <wx/artprov.h>
#include <wx/wupdlock.h>

#include <algorithm>

#include "browser/file_system_icons.h"
#include "config/config.h"
#include "config/file_name.h"
#include "editor/edit.h"
#include "mainframe/command_ids.h"
#include "mainframe/file_drop_target.h"
#include "mainframe/main_frame.h"
#include "tabs/e_aui_notebook.h"
#include "tabs/file_identity.h"
#include "tabs/mark_page_ctrl.h"
#include "tabs/page_group.h"
#include "tabs/visual_order.h"

int Vx_MainFrame::GetGroupCount() const { return static_cast<int>(m_notebook->GetPageCount()); }

Vx_PageGroup* Vx_MainFrame::GetGroup(int index) const {
    if (index < 0 || index >= GetGroupCount()) return nullptr;
    return dynamic_cast<Vx_PageGroup*>(m_notebook->GetPage(index));
}

Vx_Edit* Vx_MainFrame::DocumentOrActive(int group, int& document) const {
    Vx_PageGroup* pageGroup = GetGroup(group);
    if (!pageGroup) return nullptr;
    if (document < 0 || document >= static_cast<int>(pageGroup->GetDocumentCount()))
        document = pageGroup->GetActiveIndex();
    return pageGroup->GetDocument(document);
}

Vx_Edit* Vx_MainFrame::CreateEditor(wxWindow* parent, const wxString& name) {
    auto* editor = new Vx_Edit(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    editor->SetContextMenu(m_editorPopup.get());
    editor->SetCaption(name);
    editor->SetDropTarget(new Vx_eEditorDropTarget(editor, [this](const wxArrayString& files) {
        // Opening may close or move this editor: open once the drop is over.
        CallAfter([this, files] { OpenFiles(files); });
    }));
    return editor;
}

void Vx_MainFrame::ActivateDocument(int group, int document) {
    m_currentEditor = nullptr;
    const int before = m_currentGroup;
    m_currentGroup = -1;
    if (m_openBatch > 0) {
        // A batch of files leaves the notebook's selection where it is until
        // it ends: showing a page and hiding another makes the toolkit match
        // its style rules against every other page again, which for each of
        // thousands of files added up to a time growing with their square.
        m_currentGroup = group >= 0 && group < GetGroupCount() ? group : before;
        if (!GetGroup(m_currentGroup)) m_currentGroup = m_notebook->GetSelection();
    } else {
        if (group >= 0 && group < GetGroupCount()) {
            if (m_notebook->GetSelection() == group)
                m_notebook->MakePageTabVisible(group);
            else
                m_notebook->SetSelection(group);  // its page-changed event activates the group too
        }
        m_currentGroup = m_notebook->GetSelection();
    }
    Vx_PageGroup* pageGroup = GetGroup(m_currentGroup);
    if (!pageGroup) {
        m_currentGroup = -1;
        SetTitle(g_appName);
        return;
    }
    wxWindowUpdateLocker lock(m_notebook);
    const int count = static_cast<int>(pageGroup->GetDocumentCount());
    if (document < 0 || document >= count) document = std::max(pageGroup->GetActiveIndex(), 0);
    if (document >= count) return;
    pageGroup->ShowDocument(document, m_openBatch == 0);
    m_currentEditor = pageGroup->GetDocument(document);

    const wxString caption = Vx_PageGroup::MakeCaption(m_currentEditor);
    const wxString& path = m_currentEditor->GetFilePath();
    // The picture of the file's type; looking a type up the first time costs
    // tens of milliseconds, so a batch of files shows the plain picture until
    // a tab is activated.
    const bool plain = path.empty() || m_openBatch > 0;
    // Setting a tab's picture or text repaints the tab control at once,
    // which in a batch of thousands of files was a good part of its time:
    // a batch sets them only when the caption changed (an untitled document
    // took a file) or the tab has no picture yet.
    if (m_openBatch == 0 || m_notebook->GetPageText(m_currentGroup) != caption ||
        !m_notebook->GetPageBitmap(m_currentGroup).IsOk()) {
        m_notebook->SetPageBitmap(
            m_currentGroup,
            plain ? wxArtProvider::GetBitmapBundle(path.empty() ? wxART_NEW : wxART_NORMAL_FILE, wxART_MENU)
                  : wxBitmapBundle(GetFileIconBitmap(path)));
        m_notebook->SetPageText(m_currentGroup, caption);
    }
    pageGroup->SetDocumentCaption(document, caption);
    // Opening a batch of files: the tabs, the title and the focus follow
    // once, for the document current at the end.
    if (m_openBatch > 0) return;
    SetTitle(FileNameLabel(path) + " - " + g_appName);

    Vx_MarkPageCtrl* strip = pageGroup->GetStrip();
    strip->MakeTabVisible(document);
    strip->Refresh();
    strip->Update();

    m_currentEditor->SetFocus();
    m_currentEditor->SetActive();
}

int Vx_MainFrame::NewDocument(const wxString& name) {
    wxWindowUpdateLocker lock(m_notebook);
    // Made in its group's panel: moving a window out of the notebook's many
    // children costs a walk over them.
    // A batch shows its last group when it ends: the others stay hidden.
    auto* group = new Vx_PageGroup(m_notebook, Vx_Cmd::kGroupStrip, m_pageGroups, m_openBatch > 0);
    return AddGroup(group, CreateEditor(group, name));
}

int Vx_MainFrame::NewGroup(Vx_Edit* editor) {
    wxWindowUpdateLocker lock(m_notebook);
    return AddGroup(new Vx_PageGroup(m_notebook, Vx_Cmd::kGroupStrip, m_pageGroups), editor);
}

int Vx_MainFrame::AddGroup(Vx_PageGroup* group, Vx_Edit* editor) {
    if (editor->GetParent() != group) editor->Reparent(group);
    editor->Show();
    group->AddDocument(editor, Vx_PageGroup::MakeCaption(editor), true);
    group->ShowDocument(0, m_openBatch == 0);
    // A batch opens files: their tabs get the plain picture with the page.
    m_notebook->AddPage(
        group, Vx_PageGroup::MakeCaption(editor), false,
        m_openBatch > 0 ? wxArtProvider::GetBitmapBundle(wxART_NORMAL_FILE, wxART_MENU) : wxBitmapBundle());
    group->GetStrip()->Refresh();
    const int last = static_cast<int>(m_notebook->GetPageCount()) - 1;
    if (m_openBatch > 0) {
        // The notebook selects the group when the batch ends (a batch's
        // groups gave back their drawing resources when made).
        ActivateDocument(last, 0);
        return last;
    }
    group->GetStrip()->Update();
    m_notebook->SetSelection(last);
    // The notebook selects its first page by itself, without a page-changed
    // event: activate it here then.
    if (m_currentGroup != last || m_currentEditor != editor) ActivateDocument(last, 0);
    return m_notebook->GetSelection();
}

int Vx_MainFrame::AddDocumentToGroup(int group, const wxString& name) {
    Vx_PageGroup* pageGroup = GetGroup(group);
    if (!pageGroup) return -1;
    wxWindowUpdateLocker lock(m_notebook);
    Vx_Edit* editor = CreateEditor(pageGroup, name);
    editor->Hide();
    if (m_openBatch > 0) Vx_PageGroup::ReleaseHiddenWindow(editor);
    return static_cast<int>(pageGroup->AddDocument(editor, name, false));
}

bool Vx_MainFrame::FindOpenDocument(const wxString& path, bool currentGroupOnly) {
    // The current group may be a file of a batch not read yet (no current
    // editor).
    if (GetGroupCount() == 0) return false;
    auto findIn = [&](int groupIndex) {
        Vx_PageGroup* group = GetGroup(groupIndex);
        if (!group) return false;
        for (size_t i = 0; i < group->GetDocumentCount(); ++i) {
            if (IsSameFilePath(group->GetDocumentPath(i), path)) {
                ActivateDocument(groupIndex, static_cast<int>(i));
                return true;
            }
        }
        return false;
    };
    const int current = m_currentGroup;
    if (findIn(current)) return true;
    if (currentGroupOnly) return false;
    for (int i = 0; i < GetGroupCount(); ++i)
        if (i != current && findIn(i)) return true;
    return false;
}

bool Vx_MainFrame::ActivateEditor(Vx_Edit* editor) {
    // Mostly in the current group (a file just opened): look there first.
    const int current = m_currentGroup;
    if (Vx_PageGroup* group = GetGroup(current)) {
        const int index = group->IndexOf(editor);
        if (index >= 0) {
            ActivateDocument(current, index);
            return true;
        }
    }
    for (int i = 0; i < GetGroupCount(); ++i) {
        if (i == current) continue;
        const int index = GetGroup(i)->IndexOf(editor);
        if (index >= 0) {
            ActivateDocument(i, index);
            return true;
        }
    }
    return false;
}

Vx_Edit* Vx_MainFrame::GetPrevEditor(Vx_Edit* editor) {
    for (int i = 0; i < GetGroupCount(); ++i) {
        Vx_PageGroup* group = GetGroup(i);
        const int index = group->IndexOf(editor);
        if (index < 0) continue;
        if (index > 0) return group->GetDocument(index - 1);
        if (GetGroupCount() < 2) return nullptr;
        const std::vector<int> order = ComputeVisualOrder(m_notebook);
        auto at = std::find(order.begin(), order.end(), i);
        if (at == order.begin() || at == order.end()) return nullptr;
        Vx_PageGroup* previous = GetGroup(*(at - 1));
        return previous->GetDocument(previous->GetDocumentCount() - 1);
    }
    return nullptr;
}

Vx_Edit* Vx_MainFrame::GetNextEditor(Vx_Edit* editor) {
    for (int i = 0; i < GetGroupCount(); ++i) {
        Vx_PageGroup* group = GetGroup(i);
        const int index = group->IndexOf(editor);
        if (index < 0) continue;
        if (index + 1 < static_cast<int>(group->GetDocumentCount())) return group->GetDocument(index + 1);
        if (GetGroupCount() < 2) return nullptr;
        const std::vector<int> order = ComputeVisualOrder(m_notebook);
        auto at = std::find(order.begin(), order.end(), i);
        if (at == order.end() || at + 1 == order.end()) return nullptr;
        return GetGroup(*(at + 1))->GetDocument(0);
    }
    return nullptr;
}

void Vx_MainFrame::MoveDocumentToNewGroup(int group, int document) {
    Vx_PageGroup* pageGroup = GetGroup(group);
    if (!pageGroup || pageGroup->GetDocumentCount() <= 1) return;
    Vx_Edit* editor = pageGroup->GetDocument(document);
    if (!editor) return;
    pageGroup->RemoveDocument(document);
    ActivateDocument(group, document);
    const int newGroup = NewGroup(editor);
    ActivateDocument(newGroup, 0);
}

void Vx_MainFrame::ActivateNeighbourGroup(bool next) {
    if (GetGroupCount() <= 1) return;
    const std::vector<int> order = ComputeVisualOrder(m_notebook);
    auto at = std::find(order.begin(), order.end(), m_notebook->GetSelection());
    if (at == order.end()) return;
    if (next) {
        if (at + 1 != order.end()) m_notebook->SetSelection(*(at + 1));
    } else if (at != order.begin()) {
        m_notebook->SetSelection(*(at - 1));
    }
}

// ---------------------------------------------------------------------------
// Notebook events

void Vx_MainFrame::OnNotebookPageChanged(wxAuiNotebookEvent& event) {
    // A page being closed: the closing code activates what follows, once.
    if (m_closing) return;
    ActivateDocument(event.GetSelection(), -1);
}

void Vx_MainFrame::OnNotebookTabRightUp(wxAuiNotebookEvent& event) {
    const int page = event.GetSelection();
    if (page >= 0 && page < GetGroupCount()) m_notebook->SetSelection(page);
    ShowPopup(m_notebookTabPopup.get());
}

void Vx_MainFrame::OnNotebookTabDClick(wxAuiNotebookEvent& event) {
    Vx_PageGroup* group = GetGroup(event.GetSelection());
    Vx_Edit* editor = group ? group->GetActiveDocument() : nullptr;
    if (editor) GoToDirectory(editor->GetFilePath());
}

int Vx_MainFrame::GroupOfStrip(wxObject* strip) const {
    auto* window = wxDynamicCast(strip, wxWindow);
    if (!window) return wxNOT_FOUND;
    return m_notebook->GetPageIndex(window->GetParent());
}

void Vx_MainFrame::OnStripPageChanging(wxAuiNotebookEvent& event) {
    const int group = GroupOfStrip(event.GetEventObject());
    if (group != wxNOT_FOUND) ActivateDocument(group, event.GetSelection());
}

void Vx_MainFrame::OnStripTabRightUp(wxAuiNotebookEvent& event) {
    const int group = GroupOfStrip(event.GetEventObject());
    if (group == wxNOT_FOUND) return;
    ActivateDocument(group, event.GetSelection());
    ShowPopup(m_stripTabPopup.get());
}

void Vx_MainFrame::OnStripTabDClick(wxAuiNotebookEvent& event) {
    Vx_PageGroup* group = GetGroup(GroupOfStrip(event.GetEventObject()));
    Vx_Edit* editor = group ? group->GetActiveDocument() : nullptr;
    if (editor) GoToDirectory(editor->GetFilePath());
}
