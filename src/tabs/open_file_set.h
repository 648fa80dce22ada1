// The set of open documents kept across runs under /ReloadFiles: one File
// value per page group in visual order (the path, or for a group of several
// documents "active path|name|name|...|"), and ActiveFile for the selected
// group's active document.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class Vx_Config;
class Vx_eAuiNotebook;
class wxDialog;
class wxWindow;

// What restoring needs from the main window.
class Vx_DocumentOpener {
public:
    virtual ~Vx_DocumentOpener() = default;
    virtual void OpenFile(const wxString& path, bool validate) = 0;
    virtual bool FindOpenDocument(const wxString& path, bool currentGroupOnly) = 0;
    // Why the path cannot be opened (a message ending in ":"), or empty when
    // it can. Cheap: no window work, nothing logged.
    virtual wxString OpenPathProblem(const wxString& path) = 0;
    // Shows the problems of one restore ("message path" each) together.
    virtual void ReportRestoreProblems(const wxArrayString& problems) = 0;
};

// Writes the set into the config's current element (the /ReloadFiles node).
void SaveOpenFiles(Vx_eAuiNotebook* notebook, Vx_Config& node);
// Reads the set from the config's current element and reopens it. With
// validate, every path is checked before the opener is asked to open it;
// those that cannot be opened are reported together, once.
void RestoreOpenFiles(Vx_Config& node, Vx_DocumentOpener& opener, bool validate = true);

// The window name of the restore report.
extern const char kRestoreReportName[];
// Shows the restore report: a window that does not block, listing one
// problem a line, closed with its button or with its parent.
wxDialog* ShowRestoreReport(wxWindow* parent, const wxArrayString& problems);

// The File value of a group: its single path, or the active path, "|" and
// every document's name followed by "|". Empty when nothing is to be kept.
wxString MakeGroupValue(const wxArrayString& paths, int activeIndex);
// Splits a File value into the paths to open in order and the path to make
// active (empty for a value without "|"); false when the value is skipped.
bool ParseGroupValue(const wxString& value, wxArrayString& paths, wxString& activePath);
