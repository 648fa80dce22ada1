// The open-file set kept across runs.
#include "tabs/open_file_set.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "config/config.h"
#include "editor/edit.h"
#include "tabs/e_aui_notebook.h"
#include "tabs/file_identity.h"
#include "tabs/page_group.h"
#include "tabs/visual_order.h"

// Turns the notebook's page groups into config values and back, and shows which files could not be
// reopened. SaveOpenFiles walks the groups in visual order and packs each with MakeGroupValue;
// RestoreOpenFiles unpacks them with ParseGroupValue and hands the paths to the opener, which does
// the window work. A value for several documents holds one directory, that of the active path,
// plus bare names, so the documents of a group must share a directory.
wxString MakeGroupValue(const wxArrayString& paths, int activeIndex) {
    if (paths.empty()) return wxString();
    if (paths.size() == 1) return paths[0];
    if (activeIndex < 0 || activeIndex >= static_cast<int>(paths.size())) activeIndex = 0;
    // For "/a/x.c" and "/a/y.c" with index 1 the value becomes "/a/y.c|x.c|y.c|". The active
    // document appears twice: first as the full path, then by name at its place in the order.
    wxString value = paths[activeIndex] + "|";
    for (const wxString& path : paths) value += wxFileName(path).GetFullName() + "|";
    return value;
}

bool ParseGroupValue(const wxString& value, wxArrayString& paths, wxString& activePath) {
    paths.clear();
    activePath.clear();
    if (value.empty()) return false;
    if (value.Find('|') == wxNOT_FOUND) {
        paths.Add(value);
        return true;
    }
    wxArrayString pieces;
    size_t start = 0;
    // The closing "|" ends the loop without adding an empty piece: "/a/y.c|x.c|y.c|" gives exactly
    // three.
    while (start < value.length()) {
        const size_t bar = value.find('|', start);
        if (bar == wxString::npos) {
            pieces.Add(value.substr(start));
            break;
        }
        pieces.Add(value.substr(start, bar - start));
        start = bar + 1;
    }
    if (pieces.empty() || pieces[0].empty()) return false;
    activePath = pieces[0];
    const wxString directory = FileDirectoryWithSeparator(activePath);
    // Piece 0 only supplies the directory and the active path. The documents start at piece 1, so
    // the active one is not opened twice.
    for (size_t i = 1; i < pieces.size(); ++i) paths.Add(directory + pieces[i]);
    return true;
}

void SaveOpenFiles(Vx_eAuiNotebook* notebook, Vx_Config& node) {
    // New values are appended, so those of the previous save have to go first.
    node.RemoveChildren("File");
    node.RemoveChildren("ActiveFile");
    Vx_ConfigIterator iterator;
    int written = 0;
    for (int page : ComputeVisualOrder(notebook)) {
        auto* group = dynamic_cast<Vx_PageGroup*>(notebook->GetPage(page));
        if (!group || group->GetDocumentCount() == 0) continue;
        // Untitled documents have nothing to reopen: they are left out, so
        // that the next start does not try to open their folder. So are
        // paths holding "|", the separator of the value, which would come
        // back as other files.
        wxArrayString paths;
        int activeIndex = 0;
        for (size_t i = 0; i < group->GetDocumentCount(); ++i) {
            const wxString path = group->GetDocumentPath(i);
            if (path.empty() || path.find('|') != wxString::npos) continue;
            // The index must count kept paths, not documents: if document 0 is untitled and
            // document 2 is active, the active index becomes 1. If the active document itself is
            // left out, it stays 0.
            if (static_cast<int>(i) == group->GetActiveIndex()) activeIndex = static_cast<int>(paths.size());
            paths.Add(path);
        }
        const wxString value = MakeGroupValue(paths, activeIndex);
        // A group whose documents were all left out writes nothing and does not count as written.
        if (value.empty()) continue;
        node.AppendTextChild("File", value, iterator, true);
        ++written;
    }
    const int selected = notebook->GetSelection();
    // With a single group written, its own value already names the active document.
    if (written > 1 && selected >= 0) {
        auto* group = dynamic_cast<Vx_PageGroup*>(notebook->GetPage(selected));
        const wxString active =
            group ? group->GetDocumentPath(static_cast<size_t>(group->GetActiveIndex())) : wxString();
        if (!active.empty()) node.AppendTextChild("ActiveFile", active, iterator, true);
    }
}

void RestoreOpenFiles(Vx_Config& node, Vx_DocumentOpener& opener, bool validate) {
    // Read everything first: opening a file moves the config's cursor.
    wxArrayString values;
    Vx_ConfigIterator iterator;
    wxString text;
    for (;;) {
        text.clear();
        if (!node.NextChildText("File", text, iterator)) break;
        values.Add(text);
    }
    wxString activeFile;
    Vx_ConfigIterator activeIterator;
    node.NextChildText("ActiveFile", activeFile, activeIterator);

    // A file gone since the last run costs a check of its path and a line in
    // the report: it reaches neither the window nor the log.
    wxArrayString problems;
    for (const wxString& value : values) {
        wxArrayString paths;
        wxString activePath;
        if (!ParseGroupValue(value, paths, activePath)) continue;
        for (const wxString& path : paths) {
            if (validate) {
                const wxString problem = opener.OpenPathProblem(path);
                if (!problem.empty()) {
                    problems.Add(problem + " " + path);
                    // Only this file is dropped; the rest of its group is still opened.
                    continue;
                }
            }
            opener.OpenFile(path, validate);
        }
        // Done once the whole group is open, since each file opened may have changed which
        // document is active. The search stays within the current group.
        if (!activePath.empty()) opener.FindOpenDocument(activePath, true);
    }
    // Comes after all groups and searches beyond the current one, so it has the last word on the
    // selection.
    if (!activeFile.empty()) opener.FindOpenDocument(activeFile, false);
    if (!problems.empty()) opener.ReportRestoreProblems(problems);
}

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to its source file.
const char kRestoreReportName[] = "restoreReport";

wxDialog* ShowRestoreReport(wxWindow* parent, const wxArrayString& problems) {
    auto* dialog = new wxDialog(parent, wxID_ANY, _("Files not reopened"), wxDefaultPosition, wxDefaultSize,
                                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, kRestoreReportName);
    wxString list;
    for (const wxString& problem : problems) list << problem << '\n';
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The count is passed twice: once to choose the singular or plural text, once to fill in the
    // number.
    const wxString heading = wxString::Format(
        wxPLURAL(
            "%d file of the last session could not be opened again:",
            "%d files of the last session could not be opened again:", static_cast<int>(problems.size())),
        static_cast<int>(problems.size()));
    sizer->Add(new wxStaticText(dialog, wxID_ANY, heading), 0, wxALL, 10);
    // However long, the list scrolls inside a window of a fixed size.
    sizer->Add(new wxTextCtrl(dialog, wxID_ANY, list, wxDefaultPosition, dialog->FromDIP(wxSize(600, 220)),
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP),
               1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(dialog->CreateButtonSizer(wxOK), 0, wxEXPAND | wxALL, 10);
    dialog->SetSizerAndFit(sizer);
    // Escape now acts as the OK button and so ends in the same handler.
    dialog->SetEscapeId(wxID_OK);
    // The dialog is shown without blocking, so no caller waits to delete it. Closing a wxDialog
    // only hides it by default, so both the button and the window's close box destroy it
    // explicitly.
    dialog->Bind(
        wxEVT_BUTTON, [dialog](wxCommandEvent&) { dialog->Destroy(); }, wxID_OK);
    dialog->Bind(wxEVT_CLOSE_WINDOW, [dialog](wxCloseEvent&) { dialog->Destroy(); });
    if (parent) dialog->CentreOnParent();
    dialog->Show();
    // The pointer is valid only until the user closes the window or the parent is destroyed.
    return dialog;
}
