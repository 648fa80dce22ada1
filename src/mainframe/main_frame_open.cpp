// Opening documents: every way of opening ends in OpenFile.
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/recguard.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "config/config.h"
#include "config/file_name.h"
#include "config/history_list.h"
#include "editor/edit.h"
#include "mainframe/command_ids.h"
#include "mainframe/main_frame.h"
#include "mainframe/open_dialog_filters.h"
#include "mainframe/open_position.h"
#include "tabs/e_aui_notebook.h"
#include "tabs/file_identity.h"
#include "tabs/mark_page_ctrl.h"
#include "tabs/page_group.h"

namespace {

// Up to this many entries of the command line open before the window shows;
// more are queued to open after it.
constexpr size_t kOpenBeforeWindow = 100;
// The smallest part of the queued files; a part is at least a quarter of the
// documents already open, as each part ends by laying out the tabs of all of
// them: the parts grow with the documents, and the time stays linear.
constexpr size_t kQueuedPartMin = 50;
constexpr size_t kQueuedPartShare = 4;

void ReportPathProblem(const wxString& message, const wxString& path) {
    wxLogError("%s", message + "\n\n" + FileNameForMessage(path));
}

}  // namespace

void Vx_MainFrame::OpenFile(const wxString& path, bool validate) {
    wxWindowUpdateLocker lock(m_notebook);
    if (path.empty()) {
        ++m_untitledCounter;
        const int group = NewDocument(wxString::Format(_("Untitled %d"), m_untitledCounter));
        IndexDocument(group, 0);
        return;
    }
    const Vx_DocumentMatch found = FindDocumentGroup(path);
    if (found.kind == Vx_DocumentMatch::Kind::kOpen) {
        ActivateDocument(found.group, found.document);
        return;
    }
    if (validate && !CheckOpenPath(path)) return;

    const wxString name = wxFileName(path).GetFullName();
    // A batch with page groups off: a file that would get a group of its
    // own is read when it is first shown.
    const bool untouched =
        m_currentEditor && !m_currentEditor->IsModified() && m_currentEditor->GetFilePath().empty();
    if (m_openBatch > 0 && validate && !m_pageGroups && !untouched) {
        AddPendingFile(path, name);
        return;
    }
    Vx_Edit* target = nullptr;
    int targetGroup = -1, targetDocument = -1;
    if (m_currentEditor && m_pageGroups && found.kind == Vx_DocumentMatch::Kind::kDirectoryGroup) {
        const int group = found.group;
        const int document = AddDocumentToGroup(group, name);
        targetGroup = group;
        targetDocument = document;
        Vx_PageGroup* pageGroup = GetGroup(group);
        target = pageGroup->GetDocument(document);
        ActivateDocument(group, document);
        if (m_openBatch == 0) {
            pageGroup->GetStrip()->MakeTabVisibleAfterLayout(document);
            pageGroup->GetStrip()->Refresh();
        }
    } else if (untouched) {
        // An untouched untitled document takes the file.
        target = m_currentEditor;
        targetGroup = m_currentGroup;
        if (Vx_PageGroup* group = GetGroup(targetGroup)) targetDocument = group->IndexOf(target);
    } else {
        targetGroup = NewDocument(name);
        targetDocument = 0;
        target = GetGroup(targetGroup)->GetDocument(0);
    }

    const bool loaded = target->LoadFile(path, wxString());
    IndexDocument(targetGroup, targetDocument);
    if (FinishLoading(target, path, loaded, validate)) ActivateEditor(target);
}

bool Vx_MainFrame::FinishLoading(Vx_Edit* editor, const wxString& path, bool loaded, bool validate) {
    if (!loaded && validate) {
        ReportPathProblem(_("Cannot load this file:"), path);
        return false;
    }
    editor->SetCaption(wxFileName(path).GetFullName());
    // The history lists closed files; an open file is not in it.
    m_recentFiles->RemoveEntry(path);
    const bool restore = !g_config || Vx_ConfigPath(*g_config, "/CaretPos")->ReadBool("Restore", true);
    int64_t position = 0;
    int topLine = 0;
    if (restore && m_caretPositions.Lookup(path, position, topLine)) {
        editor->GotoPosAndScrollLeft(static_cast<int>(position));
        editor->SetFirstVisibleLine(topLine);
    }
    return true;
}

void Vx_MainFrame::AddPendingFile(const wxString& path, const wxString& name) {
    auto file = std::make_unique<Vx_PendingFile>();
    file->path = path;
    file->caption = FileNameLabel(name);
    file->identified = ReadFileIdentity(path, file->device, file->inode);
    const wxString caption = file->caption;
    auto* group = new Vx_PageGroup(
        m_notebook, Vx_Cmd::kGroupStrip, m_pageGroups, std::move(file),
        [this](Vx_PageGroup& pending, const Vx_PendingFile& read) { LoadPendingFile(pending, read.path); });
    m_notebook->AddPage(group, caption, false, wxArtProvider::GetBitmapBundle(wxART_NORMAL_FILE, wxART_MENU));
    const int index = GetGroupCount() - 1;
    IndexDocument(index, 0);
    // The history lists open files neither.
    m_recentFiles->RemoveEntry(path);
    // The batch's current document: its end shows it, which reads it.
    m_currentGroup = index;
    m_currentEditor = nullptr;
}

void Vx_MainFrame::LoadPendingFile(Vx_PageGroup& group, const wxString& path) {
    const wxString name = wxFileName(path).GetFullName();
    Vx_Edit* editor = CreateEditor(&group, name);
    // Shown by ShowDocument, when the group is.
    editor->Hide();
    group.AddDocument(editor, FileNameLabel(name), true);
    FinishLoading(editor, path, editor->LoadFile(path, wxString()), true);
}

Vx_DocumentMatch Vx_MainFrame::FindDocumentGroup(const wxString& path) const {
    const Vx_DocumentMatch match = FindDocumentGroupByPath(path);
    if (match.kind == Vx_DocumentMatch::Kind::kOpen) return match;
    // The same file under another name (a symbolic or a hard link) is the
    // document already open: two documents of one file would each save over
    // the other's changes.
    uint64_t device = 0, inode = 0;
    if (!ReadFileIdentity(path, device, inode)) return match;
    // The identity a document recorded, as long as its path still names
    // that file.
    auto showsFile = [&](const Vx_PageGroup* group, size_t document) {
        uint64_t knownDevice = 0, knownInode = 0, nowDevice = 0, nowInode = 0;
        return group && ReadDocumentIdentity(*group, document, knownDevice, knownInode) &&
               knownDevice == device && knownInode == inode &&
               ReadFileIdentity(group->GetDocumentPath(document), nowDevice, nowInode) &&
               nowDevice == device && nowInode == inode;
    };
    if (m_openIndex) {
        const Vx_DocumentMatch same = m_openIndex->FindFile(device, inode);
        const Vx_PageGroup* group =
            same.kind == Vx_DocumentMatch::Kind::kOpen ? GetGroup(same.group) : nullptr;
        if (showsFile(group, static_cast<size_t>(same.document))) return same;
        return match;
    }
    for (int i = 0; i < GetGroupCount(); ++i) {
        const Vx_PageGroup* group = GetGroup(i);
        for (size_t j = 0; group && j < group->GetDocumentCount(); ++j)
            if (showsFile(group, j)) return {Vx_DocumentMatch::Kind::kOpen, i, static_cast<int>(j)};
    }
    return match;
}

bool Vx_MainFrame::ReadDocumentIdentity(const Vx_PageGroup& group, size_t document, uint64_t& device,
                                        uint64_t& inode) {
    if (const Vx_PendingFile* file = group.GetPendingFile()) {
        device = file->device;
        inode = file->inode;
        return document == 0 && file->identified;
    }
    const Vx_Edit* editor = group.GetDocument(document);
    return editor && !editor->GetFilePath().empty() && editor->GetFileIdentity(device, inode);
}

void Vx_MainFrame::IndexDocument(int group, int document) {
    const Vx_PageGroup* pageGroup = GetGroup(group);
    if (!m_openIndex || !pageGroup || document < 0) return;
    const auto index = static_cast<size_t>(document);
    m_openIndex->Add(group, document, pageGroup->GetDocumentPath(index));
    uint64_t device = 0, inode = 0;
    if (ReadDocumentIdentity(*pageGroup, index, device, inode))
        m_openIndex->AddFile(group, document, device, inode);
}

Vx_DocumentMatch Vx_MainFrame::FindDocumentGroupByPath(const wxString& path) const {
    if (m_openIndex) return m_openIndex->Find(path, m_currentGroup);
    const wxString directory = FilePathKey(FileDirectory(path));
    const int selected = m_notebook->GetSelection();
    Vx_DocumentMatch match;
    for (int i = 0; i < GetGroupCount(); ++i) {
        auto* group = static_cast<Vx_PageGroup*>(m_notebook->GetPage(i));
        if (!group || group->GetDocumentCount() == 0) continue;
        if (group->GetDirectoryKey() != directory) continue;
        for (size_t j = 0; j < group->GetDocumentCount(); ++j) {
            if (IsSameFilePath(group->GetDocumentPath(j), path))
                return {Vx_DocumentMatch::Kind::kOpen, i, static_cast<int>(j)};
        }
        if (match.kind == Vx_DocumentMatch::Kind::kNone || i == selected)
            match = {Vx_DocumentMatch::Kind::kDirectoryGroup, i, -1};
    }
    return match;
}

wxString Vx_MainFrame::OpenPathProblem(const wxString& path) {
    if (wxDirExists(path)) return _("This is a Directory:");
    if (!wxFileExists(path)) {
        // Only a regular file passes wxFileExists: a FIFO, a device or a
        // socket is there (a link to one too), but it is nothing to edit.
        if (wxFileName::Exists(path, wxFILE_EXISTS_DEVICE | wxFILE_EXISTS_FIFO | wxFILE_EXISTS_SOCKET))
            return _("This is not a regular file:");
        return _("This file does not exist:");
    }
    if (!wxDirExists(FileDirectoryWithSeparator(path)))
        return _("The Parent Directory of this file does not exist:");
    if (!wxIsReadable(path)) return _("Cannot access this file:");
    return wxString();
}

bool Vx_MainFrame::CheckOpenPath(const wxString& path) {
    const wxString problem = OpenPathProblem(path);
    if (problem.empty()) return true;
    ReportPathProblem(problem, path);
    return false;
}

void Vx_MainFrame::ReportRestoreProblems(const wxArrayString& problems) {
    // Shown once the window is up; the report holds nothing up, and goes
    // with the window when it closes.
    CallAfter([this, problems] { ShowRestoreReport(this, problems); });
}

void Vx_MainFrame::OpenHandOffText(const wxString& text) {
    wxArrayString entries;
    wxString entry;
    for (wxUniChar c : text) {
        if (c == 0) break;
        if (c == '|') {
            entries.Add(entry);
            entry.clear();
        } else {
            entry += c;
        }
    }
    // Files of an earlier start still waiting: these follow them.
    if (HasQueuedFiles())
        QueueFiles(entries);
    else
        OpenFiles(entries);
}

void Vx_MainFrame::OpenCommandLineFiles(const wxArrayString& paths) {
    if (m_currentEditor) m_currentEditor->SetFocus();
    if (paths.size() <= kOpenBeforeWindow && !HasQueuedFiles())
        OpenFiles(paths);
    else
        QueueFiles(paths);
}

void Vx_MainFrame::QueueFiles(const wxArrayString& entries) {
    if (!HasQueuedFiles()) {
        m_queuedFiles.clear();
        m_queuedNext = 0;
    }
    for (const wxString& entry : entries) m_queuedFiles.Add(entry);
    // The parts open from idle events: the toolkit paints the window and
    // handles input before each.
    m_queuedStepPending = HasQueuedFiles();
    if (m_queuedStepPending) wxWakeUpIdle();
}

void Vx_MainFrame::OpenQueuedPart() {
    // No part starts while one is open (its questions run event loops).
    if (!m_queuedStepPending || m_windowClosed) return;
    m_queuedStepPending = false;
    if (!HasQueuedFiles()) return;
    // A part ends after a path, never between a position and its path.
    wxArrayString part;
    size_t open = 0;
    for (int group = 0; group < GetGroupCount(); ++group) open += GetGroup(group)->GetDocumentCount();
    const size_t size = std::max(kQueuedPartMin, open / kQueuedPartShare);
    size_t paths = 0;
    int line = 0, column = 0;
    while (m_queuedNext < m_queuedFiles.size() && paths < size) {
        const wxString& entry = m_queuedFiles[m_queuedNext++];
        part.Add(entry);
        if (!ParseOpenPositionEntry(entry, line, column)) ++paths;
    }
    OpenFiles(part);
    if (!HasQueuedFiles()) {
        m_queuedFiles.clear();
        m_queuedNext = 0;
        return;
    }
    m_queuedStepPending = true;
}

void Vx_MainFrame::OpenFiles(const wxArrayString& paths) {
    // Caret positions given for files ("+LINE:COLUMN" in front of a path)
    // are set once the window is laid out again.
    std::vector<std::tuple<wxString, int, int>> positions;
    int line = 0, column = 0;
    bool positioned = false;
    BeginOpenBatch();
    for (const wxString& path : paths) {
        if (ParseOpenPositionEntry(path, line, column)) {
            positioned = true;
            continue;
        }
        if (path.empty()) continue;
        OpenFile(path, true);
        if (positioned) positions.emplace_back(path, line, column);
        positioned = false;
    }
    EndOpenBatch();
    for (const auto& [path, atLine, atColumn] : positions) GoToFilePosition(path, atLine, atColumn);
}

void Vx_MainFrame::GoToFilePosition(const wxString& path, int line, int column) {
    const Vx_DocumentMatch match = FindDocumentGroup(path);
    if (match.kind != Vx_DocumentMatch::Kind::kOpen) return;
    Vx_Edit* editor = GetGroup(match.group)->GetDocument(static_cast<size_t>(match.document));
    if (!editor) return;
    // Folding on open comes with the syntax, which a file of a batch gets
    // when it is shown: it comes first here, and the line given is unfolded.
    editor->RefreshSyntaxStyling();
    // Lines and columns count from 1; beyond the end means the last line
    // and the end of the line.
    const int lastLine = std::max(editor->GetLineCount() - 1, 0);
    const int targetLine = line <= 0 ? 0 : std::min(line - 1, lastLine);
    const int start = editor->PositionFromLine(targetLine);
    const int end = editor->GetLineEndPosition(targetLine);
    int position = start;
    if (column > 1) {
        const int characters = editor->CountCharacters(start, end);
        position = editor->PositionRelative(start, std::min(column - 1, characters));
    }
    editor->EnsureVisible(targetLine);
    editor->GotoPos(position);
    editor->EnsureCaretVisible();
    editor->VerticalCentreCaret();
}

void Vx_MainFrame::BeginOpenBatch() {
    if (m_openBatch++ > 0) return;
    Freeze();
    m_notebook->HoldTabHeight(true);
    // Each file of the batch asks whether it is open and which group shows
    // its folder: one walk now instead of one for each file.
    m_openIndex = std::make_unique<Vx_OpenIndex>();
    for (int group = 0; group < GetGroupCount(); ++group) {
        const Vx_PageGroup* pageGroup = GetGroup(group);
        for (size_t document = 0; pageGroup && document < pageGroup->GetDocumentCount(); ++document)
            IndexDocument(group, static_cast<int>(document));
    }
}

void Vx_MainFrame::EndOpenBatch() {
    if (m_openBatch <= 0 || --m_openBatch > 0) return;
    m_openIndex.reset();
    // Measuring every tab once for each part of the queued files would
    // make their time grow with its square: once, after the last.
    if (!HasQueuedFiles()) m_notebook->HoldTabHeight(false);
    Thaw();
    m_notebook->Relayout();
    Vx_PageGroup* pageGroup = GetGroup(m_currentGroup);
    if (!pageGroup) return;
    if (pageGroup->IsPending() || !m_currentEditor) {
        // The last file of the batch had a group of its own: shown, and so
        // read, now.
        ActivateDocument(m_currentGroup, pageGroup->GetActiveIndex());
        return;
    }
    const int document = pageGroup->IndexOf(m_currentEditor);
    ActivateDocument(m_currentGroup, document);
    if (document >= 0) pageGroup->GetStrip()->MakeTabVisibleAfterLayout(document);
}

void Vx_MainFrame::ShowOpenDialog() {
    wxRecursionGuard asking(m_dialogDepth);
    wxString start = m_currentEditor ? m_currentEditor->GetFilePath() : wxString();
    if (start.empty() && m_recentFiles->GetCount() > 0) start = m_recentFiles->GetEntry(0);
    const DialogFilters filters = MakeDialogFilters(start);
    wxFileDialog dialog(this, _("Open File"), FileDirectoryWithSeparator(start), wxString(), filters.wildcard,
                        wxFD_OPEN | wxFD_MULTIPLE);
    if (filters.index >= 0) dialog.SetFilterIndex(filters.index);
    if (dialog.ShowModal() != wxID_OK) return;
    OpenFiles(GetChosenPaths(dialog));
}
