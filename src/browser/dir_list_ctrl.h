// The file list of the file browser: the files of one folder (every entry
// that is not a folder), shown through a named filter chosen in the box
// below the list. Filters come from the settings ("/FileBrowser", children
// "filter" with "name" and "mask") and from the syntaxes of the current
// theme package. The rows are a virtual list: a folder of a hundred thousand
// files shows as fast as it is read and scrolls smoothly.
//
// The filters also serve the find dialog: its mask tools take the mask of the
// filter for a document's extension (GetFilterForExtension) and its
// "current filter" option the mask of the filter in use (GetCurrentFilterMask).
#pragma once

#include <wx/arrstr.h>
#include <wx/choice.h>
#include <wx/control.h>

#include <set>
#include <vector>

#include "browser/file_system_icons.h"

class Vx_Config;
class Vx_DirListCtrl;
class wxListCtrl;

// The filter choice below the list.
class Vx_DirListFilterCtrl : public wxChoice {
public:
    Vx_DirListFilterCtrl(Vx_DirListCtrl* owner, wxWindowID id, long style);

private:
    void OnChoice(wxCommandEvent& event);

    Vx_DirListCtrl* m_owner;
    wxDECLARE_EVENT_TABLE();
};

class Vx_DirListCtrl : public wxControl, public Vx_FileSystemIcons {
public:
    // Style bits besides the window styles.
    enum : long {
        kWithFilterBox = 0x40,  // a filter choice below the list
        kSunkenParts = 0x80,    // the list and the filter box get a sunken border
    };

    Vx_DirListCtrl() { Init(); }
    Vx_DirListCtrl(wxWindow* parent, const wxString& folder, wxWindowID listId, wxWindowID filterId,
                   const wxPoint& position, const wxSize& size, long style,
                   const wxString& name = "Vx_DirListCtrl") {
        Init();
        Create(parent, folder, listId, filterId, position, size, style, name);
    }
    ~Vx_DirListCtrl() override;

    bool Create(wxWindow* parent, const wxString& folder, wxWindowID listId, wxWindowID filterId,
                const wxPoint& position, const wxSize& size, long style,
                const wxString& name = "Vx_DirListCtrl");

    // Back to the state before Create's children: no filter, no list.
    virtual void Init();
    // Lays out the list and the filter box in the client area.
    virtual void DoResize();

    // --- filters ---
    // Replaces the filters by the "filter" children of the settings
    // document's current element (the caller puts the cursor there).
    void LoadFilters(Vx_Config& config);
    // Appends one filter per syntax of the current theme package that has
    // file masks, named by its description and masks.
    void AddSyntaxFilters();
    // After the theme package or the settings changed: the filters of the
    // settings at "/FileBrowser" and of the package again, the filter in use
    // kept when one of the same name is still there, the folder listed anew.
    void ReloadFilters(Vx_Config& config);
    void AddFilter(const wxString& mask, const wxString& name);
    void InsertFilter(int index, const wxString& mask, const wxString& name);
    void SetFilterMask(int index, const wxString& mask);
    void SetFilterName(int index, const wxString& name);
    void RemoveFilter(int index);
    void ClearFilters();
    int GetFilterCount() const { return static_cast<int>(m_filterMasks.size()); }
    wxString GetFilterMask(int index) const;
    wxString GetFilterName(int index) const;
    // The filter in use, -1 for none (every file).
    int GetCurrentFilter() const { return m_currentFilter; }
    // The mask of the filter in use; empty for none.
    wxString GetCurrentFilterMask() const { return GetFilterMask(m_currentFilter); }

    // The mask of the last filter whose masks match "." + extension (without
    // its dot, any case); empty when none does or the extension is empty.
    wxString GetFilterForExtension(const wxString& extension) const;
    // Makes that filter (or none) the one in use at the next ShowFolder.
    void SelectFilterForExtension(const wxString& extension);

    // --- the folder ---
    // True when ShowFolder(folder, ...) would change what is shown.
    bool NeedsRefresh(const wxString& folder) const;
    // Shows the folder's files through filter index (out of range: none).
    // Unless force is set, the names read for the folder shown now are used
    // again. A folder that cannot be listed shows no rows and says nothing.
    void ShowFolder(const wxString& folder, int index, bool force);
    // When the folder shown has gone or can no longer be read, shows it
    // again (with no rows); true when it did.
    bool RefreshIfFolderGone();
    // Selects and shows the row of the file when it is listed in the folder
    // shown.
    void SelectFile(const wxString& path);
    // The full path of the file of a row; empty for no such row.
    wxString GetItemPath(long row) const;

    // The folder shown, ending with a separator (empty for none).
    const wxString& GetFolder() const { return m_folder; }
    // Every file name of the folder, sorted, before the filter.
    const std::vector<wxString>& GetFileNames() const { return m_fileNames; }
    long GetRowCount() const { return static_cast<long>(m_rows.size()); }
    // The file name of a row.
    wxString GetRowName(long row) const;
    wxListCtrl* GetListCtrl() const { return m_list; }
    Vx_DirListFilterCtrl* GetFilterBox() const { return m_filterBox; }

    // Gives the rows their file-type icons. Reading the icon theme takes a
    // while, so this runs once the window is up.
    void ShowIcons();
    bool AreIconsShown() const { return m_iconsShown; }
    // The text and the icon of a row, for the list.
    wxString RowText(long row) const;
    int RowIcon(long row) const;

private:
    friend class Vx_DirListFilterCtrl;

    void OnSize(wxSizeEvent& event);
    void OnIdle(wxIdleEvent& event);
    // Whether a file name passes the filter in use.
    bool PassesFilter(const wxString& name) const;
    void FitColumn();

    wxListCtrl* m_list;
    Vx_DirListFilterCtrl* m_filterBox;
    wxArrayString m_filterMasks;
    wxArrayString m_filterNames;
    int m_currentFilter;
    wxArrayString m_currentExtensions;
    wxString m_folder;
    std::vector<wxString> m_fileNames;
    bool m_dirty;
    // Index into m_fileNames of each row.
    std::vector<int> m_rows;
    bool m_iconsShown = false;
    // Extensions met while painting whose icons are still to be looked up.
    mutable std::set<wxString> m_pendingIcons;

    wxDECLARE_EVENT_TABLE();
};
