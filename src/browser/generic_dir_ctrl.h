// The folder tree of the file browser: the toolkit's generic directory
// control with its sections, expansion, collapsing and path look-up of our
// own. The top section "Desktop" (the user's desktop folder) holds
// "My Documents", "My Computer" (the root and the mounted file systems a
// person browses) and the desktop's folders; every folder lists its
// sub-folders, sorted without regard to case. A folder's children are listed
// when it is expanded, one level at a time, and dropped when it collapses,
// so a link that leads back into its own folder never expands by itself.
// Whether a listed folder has sub-folders of its own (its button) is looked
// up at once for the first of them; in a very large folder the rest are
// looked up in idle time, so that expanding it does not wait for them.
#pragma once

#include <wx/treectrl.h>
// After the tree control, which the directory control needs declared.
#include <wx/dirctrl.h>

#include <deque>
#include <unordered_set>

#include "browser/file_system_icons.h"

class Vx_GenericDirCtrl : public wxGenericDirCtrl, public Vx_FileSystemIcons {
public:
    Vx_GenericDirCtrl(wxWindow* parent, wxWindowID id);
    ~Vx_GenericDirCtrl() override;

    // Lists the folders on the way to the path, selects the deepest one found
    // and scrolls it into view; false when none was found.
    bool ExpandPath(const wxString& path) override;
    // Collapses the first folder found on the way to the path and selects it.
    bool CollapsePath(const wxString& path) override;
    void SetFilter(const wxString& filter) override;
    void SetFilterIndex(int n) override;
    void SetupSections() override;
    // The child of parent whose folder holds the path (the deepest such when
    // several do); done is set when it is the path itself.
    wxTreeItemId FindChild(wxTreeItemId parentId, const wxString& path, bool& done) override;

    // Whether a folder can be looked into now; one that cannot stays
    // unexpanded and may be expanded again later.
    static bool IsDriveAvailable(const wxString& path);

    wxTreeItemId GetDesktopItem() const { return m_desktopItem; }
    wxTreeItemId GetComputerItem() const { return m_computerItem; }
    wxTreeItemId GetDocumentsItem() const { return m_documentsItem; }
    // The wildcards of the current filter, ";"-separated ("*" when it has
    // none).
    const wxString& GetFileFilter() const { return m_fileFilter; }

protected:
    void ExpandRoot() override;
    void ExpandDir(wxTreeItemId parentId) override;
    void CollapseDir(wxTreeItemId parentId) override;

private:
    wxDirItemData* ItemData(wxTreeItemId item) const;
    wxTreeItemId AppendFolder(wxTreeItemId parent, const wxString& label, const wxString& path,
                              const wxString& name, int icon, int openIcon, bool hasChildren);
    wxTreeItemId FindInMyDocuments(const wxString& path, bool& done);
    // Lists an expanded item's folder afresh.
    void RelistDir(wxTreeItemId item);
    // The child of an item listed earlier that holds the path, listing the
    // item afresh when the folder on the way was made since.
    wxTreeItemId FindChildOnDisk(wxTreeItemId parentId, bool wasListed, const wxString& path, bool& done);
    // Lists the folder's sub-folders under the item; false when none came.
    bool ListSubfolders(wxTreeItemId parentId, const wxString& path);
    // Probes queued folders for sub-folders of their own, a slice per pass.
    void OnIdle(wxIdleEvent& event);
    void OnItemDeleted(wxTreeEvent& event);

    // False while the toolkit's part is being made: it would expand its own
    // way before our state exists.
    bool m_ready = false;
    wxString m_fileFilter;
    wxTreeItemId m_desktopItem;
    wxTreeItemId m_computerItem;
    wxTreeItemId m_documentsItem;
    // Items of a large folder still to be probed for sub-folders, in order,
    // and the same items as a set that forgets an item when it is deleted.
    std::deque<wxTreeItemId> m_probeQueue;
    std::unordered_set<void*> m_probePending;
};
