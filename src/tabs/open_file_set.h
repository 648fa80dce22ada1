// The set of open documents kept across runs under /ReloadFiles: one File
// value per page group in visual order (the path, or for a group of several
// documents "active path|name|name|...|"), and ActiveFile for the selected
// group's active document.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class Vx_Config;
class Vx_eAuiNotebook;

// What restoring needs from the main window.
class Vx_DocumentOpener {
public:
    virtual ~Vx_DocumentOpener() = default;
    virtual void OpenFile(const wxString& path, bool validate) = 0;
    virtual bool FindOpenDocument(const wxString& path, bool currentGroupOnly) = 0;
};

// Writes the set into the config's current element (the /ReloadFiles node).
void SaveOpenFiles(Vx_eAuiNotebook* notebook, Vx_Config& node);
// Reads the set from the config's current element and reopens it.
void RestoreOpenFiles(Vx_Config& node, Vx_DocumentOpener& opener, bool validate = true);

// The File value of a group: its single path, or the active path, "|" and
// every document's name followed by "|". Empty when nothing is to be kept.
wxString MakeGroupValue(const wxArrayString& paths, int activeIndex);
// Splits a File value into the paths to open in order and the path to make
// active (empty for a value without "|"); false when the value is skipped.
bool ParseGroupValue(const wxString& value, wxArrayString& paths, wxString& activePath);
