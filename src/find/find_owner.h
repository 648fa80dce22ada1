// What the find/replace dialog needs from the window that owns it: the
// active editor and the order of all editors, the main window's search box,
// and the file browser's tools and filters. The main window implements it;
// the dialog never sees the main window itself.
#pragma once

#include <wx/string.h>

class Vx_Edit;
class wxComboBox;

// The file browser's check tools that the dialog's switches mirror.
enum class Vx_BrowserTool { kCurrentFilter, kExcludeFilter, kSubfolders };

class Vx_FindReplaceOwner {
public:
    virtual ~Vx_FindReplaceOwner() = default;

    // The editor the commands act on, or null.
    virtual Vx_Edit* GetActiveEditor() = 0;
    // The editor after (before) this one in tab order, or null at either end.
    virtual Vx_Edit* GetNextEditor(Vx_Edit* editor) = 0;
    virtual Vx_Edit* GetPrevEditor(Vx_Edit* editor) = 0;
    // The first editor in tab order, or null.
    virtual Vx_Edit* GetFirstEditor() = 0;
    // Makes the tab holding the editor current; false when no tab holds it.
    virtual bool ActivateEditor(Vx_Edit* editor) = 0;

    // The main window's own search box, which follows the dialog's; may be null.
    virtual wxComboBox* GetSearchCombo() = 0;

    // The state of a file browser check tool; setting it sends no command.
    virtual bool IsBrowserToolOn(Vx_BrowserTool tool) { return false; }
    virtual void SetBrowserToolOn(Vx_BrowserTool tool, bool on) {}
    // The file list's filter mask for a file extension given as ".ext" (the
    // last filter that matches), and the mask of its current filter; empty
    // when there is none.
    virtual wxString GetFilterMaskForExtension(const wxString& dotExtension) { return wxString(); }
    virtual wxString GetCurrentFilterMask() { return wxString(); }
};
