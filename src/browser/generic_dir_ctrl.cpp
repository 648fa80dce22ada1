// The folder tree: sections, lazy listing, and path look-up.
#include "browser/generic_dir_ctrl.h"

#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/treectrl.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <vector>

#include "browser/folder_listing.h"
#include "browser/system_folders.h"
#include "config/file_name.h"

namespace {

// Folders of a listing probed for sub-folders at once; the rest in idle time.
constexpr size_t kProbedAtOnce = 1000;
// Time given to probing in one idle pass.
constexpr long kProbeSliceMs = 20;

// The path as a folder: one separator between names and one at the end, so
// that a prefix test compares whole names. File names are case-sensitive
// here, so the letters are kept.
wxString FolderKey(const wxString& path) {
    // An empty path stays empty. With a separator added it would become "/", the key of the root,
    // which is a prefix of every absolute path.
    if (path.empty()) return path;
    wxString key;
    key.reserve(path.length() + 1);
    // A separator is dropped when the key already ends in one, so "/home//ann" gives "/home/ann/".
    // Without the one added at the end, "/home/an" would pass as a prefix of "/home/ann".
    for (wxUniChar c : path)
        if (c != '/' || key.empty() || key.Last() != '/') key += c;
    if (key.Last() != '/') key += '/';
    return key;
}

// The root already ends in a separator, so "/" and "etc" join to "/etc" and not to "//etc".
wxString JoinPath(const wxString& folder, const wxString& name) {
    return folder.EndsWith("/") ? folder + name : folder + "/" + name;
}

// The folder's path as every item keeps it: without a separator at the end
// (but for the root), so that a section reads like any other folder.
wxString ItemPath(wxString folder) {
    while (folder.length() > 1 && folder.EndsWith("/")) folder.RemoveLast();
    return folder;
}

// The prefixes end in a separator, so only mounts below these folders count: "/media/usb" does,
// "/media" itself and "/mnt/disk" do not.
bool IsRemovableMount(const wxString& mountPoint) {
    return mountPoint.StartsWith("/media/") || mountPoint.StartsWith("/run/media/");
}

}  // namespace

Vx_GenericDirCtrl::Vx_GenericDirCtrl(wxWindow* parent, wxWindowID id) {
    // The toolkit's Create can already call the overrides of this class. While m_ready is false,
    // ExpandRoot and ExpandDir return at once, so no item is listed before the icons, the filter
    // and the handlers are in place.
    Create(parent, id, wxString(), wxDefaultPosition, wxDefaultSize,
           wxBORDER_SUNKEN | wxDIRCTRL_DIR_ONLY | wxDIRCTRL_3D_INTERNAL, wxString(), 0);
    m_ready = true;
    SetFilterIndex(0);
    // SetImageList, unlike AssignImageList, leaves the ownership of the list with this object.
    GetTreeCtrl()->SetImageList(GetImageList());
    GetTreeCtrl()->Bind(wxEVT_TREE_DELETE_ITEM, &Vx_GenericDirCtrl::OnItemDeleted, this);
    Bind(wxEVT_IDLE, &Vx_GenericDirCtrl::OnIdle, this);
    // This comes last because it fills the tree through ExpandRoot, which needs m_ready, the
    // pictures and the delete handler.
    ReCreateTree();
}

Vx_GenericDirCtrl::~Vx_GenericDirCtrl() {
    // The tree goes after this object and deletes its items then.
    GetTreeCtrl()->Unbind(wxEVT_TREE_DELETE_ITEM, &Vx_GenericDirCtrl::OnItemDeleted, this);
}

void Vx_GenericDirCtrl::OnItemDeleted(wxTreeEvent& event) {
    // Queued items are known by their raw id. Taking the id out of the set is enough: the entry
    // stays in the queue, and OnIdle drops it when its turn comes.
    if (!m_probePending.empty()) m_probePending.erase(event.GetItem().GetID());
    event.Skip();
}

void Vx_GenericDirCtrl::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (m_probeQueue.empty()) return;
    wxTreeCtrl* tree = GetTreeCtrl();
    wxStopWatch slice;
    // The clock is read between two folders, not during a probe, so one slow folder can make a
    // pass longer than the slice.
    while (!m_probeQueue.empty() && slice.Time() < kProbeSliceMs) {
        const wxTreeItemId item = m_probeQueue.front();
        m_probeQueue.pop_front();
        // This must come before the item is used in any way: an id no longer in the set belongs to
        // a deleted item, and asking the tree for its data would follow a dangling pointer.
        if (m_probePending.erase(item.GetID()) == 0) continue;  // deleted meanwhile
        const wxDirItemData* data = ItemData(item);
        // The item was appended with a button, so a probe can only take it away. An item expanded
        // in the meantime is passed over, since ExpandDir has already listed its real sub-folders.
        if (data && !data->m_isExpanded && !HasSubfolder(data->m_path)) tree->SetItemHasChildren(item, false);
    }
    // Without RequestMore the next pass would wait until some other event makes the program idle
    // again, and the remaining buttons would stay unprobed until then.
    if (m_probeQueue.empty())
        m_probePending.clear();
    else
        event.RequestMore();
}

bool Vx_GenericDirCtrl::IsDriveAvailable(const wxString& path) { return IsFolderAvailable(path); }

wxDirItemData* Vx_GenericDirCtrl::ItemData(wxTreeItemId item) const {
    if (!item.IsOk()) return nullptr;
    return static_cast<wxDirItemData*>(GetTreeCtrl()->GetItemData(item));
}

wxTreeItemId Vx_GenericDirCtrl::AppendFolder(wxTreeItemId parent, const wxString& label, const wxString& path,
                                             const wxString& name, int icon, int openIcon, bool hasChildren) {
    wxTreeCtrl* tree = GetTreeCtrl();
    // The tree owns the data object and deletes it together with the item, so a pointer got from
    // ItemData must not be kept beyond the item's life.
    const wxTreeItemId item = tree->AppendItem(parent, label, icon, -1, new wxDirItemData(path, name, true));
    // With -1 the item gets no expanded picture. ExpandDir looks for exactly that and supplies the
    // picture when the folder is first opened.
    if (openIcon >= 0) tree->SetItemImage(item, openIcon, wxTreeItemIcon_Expanded);
    // This shows a button on an item that has no children yet, which is what lets the user expand
    // it and so have it listed.
    if (hasChildren) tree->SetItemHasChildren(item, true);
    return item;
}

void Vx_GenericDirCtrl::SetupSections() {
    const wxString name = _("Desktop");
    const wxString path = ItemPath(GetDesktopFolder());
    m_desktopItem = AppendFolder(GetRootId(), name, path, name, GetIconIndex(path, kIconFolder, false),
                                 GetIconIndex(path, kIconOpenFolder, false), true);
    // Both sections are children of the desktop item and are made when that is expanded. Until
    // then the ids must be invalid, since other methods test them with IsOk before use.
    m_computerItem = wxTreeItemId();
    m_documentsItem = wxTreeItemId();
}

void Vx_GenericDirCtrl::ExpandRoot() {
    if (!m_ready) return;
    // This makes the desktop item through SetupSections, so it must run before the default path is
    // looked up or m_desktopItem is tested.
    ExpandDir(GetRootId());
    if (!GetDefaultPath().empty()) {
        ExpandPath(GetDefaultPath());
        return;
    }
    if (m_desktopItem.IsOk()) {
        // ExpandDir fills the item and Expand then shows its children. Expanding the desktop also
        // creates m_computerItem, so the two blocks cannot change places.
        ExpandDir(m_desktopItem);
        GetTreeCtrl()->Expand(m_desktopItem);
    }
    if (m_computerItem.IsOk()) {
        ExpandDir(m_computerItem);
        GetTreeCtrl()->Expand(m_computerItem);
    }
}

void Vx_GenericDirCtrl::ExpandDir(wxTreeItemId parentId) {
    if (!m_ready) return;
    wxDirItemData* data = ItemData(parentId);
    // An item that is already listed is left alone. Without this guard a second call, such as one
    // caused by the tree's own expand event, would append the same children again.
    if (!data || data->m_isExpanded) return;
    data->m_isExpanded = true;
    wxTreeCtrl* tree = GetTreeCtrl();

    if (parentId == GetRootId()) {
        SetupSections();
        return;
    }
    // The desktop gets its two sections first and then goes on to the common code below, so its
    // own folders follow them.
    if (parentId == m_desktopItem) {
        const wxString documentsName = _("My Documents");
        const wxString documents = ItemPath(GetDocumentsFolder());
        m_documentsItem = AppendFolder(
            parentId, documentsName, documents, documentsName, GetIconIndex(documents, kIconFolder, false),
            GetIconIndex(documents, kIconOpenFolder, false), HasSubfolder(documents));
        const wxString computerName = _("My Computer");
        m_computerItem =
            AppendFolder(parentId, computerName, wxString(), computerName, kComputerIcon, -1, true);
    } else if (parentId == m_computerItem) {
        // Mounts get a button without being probed, so their folders are not read until they are
        // expanded.
        for (const wxString& mountPoint : GetBrowsableMounts()) {
            const int icon = IsRemovableMount(mountPoint) ? kRemovableIcon : kDriveIcon;
            AppendFolder(parentId, FileNameLabel(mountPoint), mountPoint, mountPoint, icon, -1, true);
        }
        // Its own path is empty: nothing more to list.
        return;
    }

    const wxString path = data->m_path;
    // A folder's open picture is given when it is first opened, not to each
    // of the many listed and never opened.
    const int folderIcon = GetIconIndex(path, kIconFolder, true);
    // The open picture is added only to an item that shows its ordinary folder picture and has no
    // open one yet. A mount shown with a different drive picture keeps it in both states.
    if (tree->GetItemImage(parentId) == folderIcon &&
        tree->GetItemImage(parentId, wxTreeItemIcon_Expanded) < 0)
        tree->SetItemImage(parentId, GetIconIndex(path, kIconOpenFolder, true), wxTreeItemIcon_Expanded);
    if (!IsDriveAvailable(path)) {
        // It may be there later (a folder made again, a medium put in).
        data->m_isExpanded = false;
        return;
    }
    // A folder without sub-folders loses its button here. The desktop keeps its button in any
    // case, as it still holds the two sections.
    if (!ListSubfolders(parentId, path) && parentId != m_desktopItem)
        tree->SetItemHasChildren(parentId, false);
}

bool Vx_GenericDirCtrl::ListSubfolders(wxTreeItemId parentId, const wxString& path) {
    if (path.empty()) return false;
    wxBusyCursor busy;
    wxLogNull quiet;
    std::vector<wxString> names;
    ListFolder(path, Vx_FolderEntries::kFolders, names);
    if (names.empty()) return false;
    SortNamesNoCase(names);
    wxTreeCtrl* tree = GetTreeCtrl();
    // Repainting is held back until the function returns, so the tree is not drawn anew for each
    // appended item.
    wxWindowUpdateLocker frozen(tree);
    for (size_t i = 0; i < names.size(); ++i) {
        const wxString fullPath = JoinPath(path, names[i]);
        // The index follows the sorted order. Of 1500 sub-folders, 0 to 999 are probed here, and
        // the last 500 get a button at once and wait in the queue.
        const bool probeNow = i < kProbedAtOnce;
        // Until it is probed, a folder is taken to have sub-folders.
        const wxTreeItemId item =
            AppendFolder(parentId, FileNameLabel(names[i]), fullPath, names[i],
                         GetIconIndex(fullPath, kIconFolder, true), -1, !probeNow || HasSubfolder(fullPath));
        if (!probeNow) {
            // The queue and the set must be filled together: the queue gives the order, and OnIdle
            // skips an item that is missing from the set.
            m_probeQueue.push_back(item);
            m_probePending.insert(item.GetID());
        }
    }
    return true;
}

void Vx_GenericDirCtrl::CollapseDir(wxTreeItemId parentId) {
    wxDirItemData* data = ItemData(parentId);
    if (!data || !data->m_isExpanded) return;
    // The ids are cleared before DeleteChildren destroys the items, so that nothing can use an id
    // of a deleted section.
    if (parentId == m_desktopItem) {
        m_computerItem = wxTreeItemId();
        m_documentsItem = wxTreeItemId();
    }
    // The flag goes down before the tree is collapsed. If the collapse event leads back here, the
    // guard at the top ends that call, and the next ExpandDir lists the folder afresh.
    data->m_isExpanded = false;
    wxTreeCtrl* tree = GetTreeCtrl();
    tree->DeleteChildren(parentId);
    if (parentId != GetRootId()) tree->Collapse(parentId);
    if (parentId == GetRootId()) m_desktopItem = wxTreeItemId();
}

wxTreeItemId Vx_GenericDirCtrl::FindChild(wxTreeItemId parentId, const wxString& path, bool& done) {
    const wxString target = FolderKey(path);
    wxTreeCtrl* tree = GetTreeCtrl();
    wxTreeItemId found;
    size_t foundLength = 0;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parentId, cookie); child.IsOk();
         child = tree->GetNextChild(parentId, cookie)) {
        // The desktop's shell sections are looked into separately.
        if (parentId == m_desktopItem && (child == m_documentsItem || child == m_computerItem)) continue;
        const wxDirItemData* data = ItemData(child);
        if (!data || data->m_path.empty()) continue;
        const wxString childKey = FolderKey(data->m_path);
        // The longest matching key wins, since mounts can lie inside each other. For "/home/ann"
        // under "My Computer", both "/" (length 1) and "/home/" (length 6) match, and "/home/" is
        // taken.
        if (childKey.length() > foundLength && target.StartsWith(childKey)) {
            found = child;
            foundLength = childKey.length();
        }
    }
    // The child's key is a prefix of the target, so equal lengths mean equal paths.
    done = found.IsOk() && foundLength == target.length();
    return found;
}

wxTreeItemId Vx_GenericDirCtrl::FindChildOnDisk(wxTreeItemId parentId, bool wasListed, const wxString& path,
                                                bool& done) {
    const wxTreeItemId found = FindChild(parentId, path, done);
    // An item listed only a moment ago would show the same folders again, so a second listing is
    // worth trying only for one listed earlier.
    if (found.IsOk() || !wasListed) return found;
    const wxDirItemData* data = ItemData(parentId);
    if (!data || data->m_path.empty()) return found;
    // The next folder on the way may have been made after the item was
    // listed; then the item is listed again, else it is left as it is.
    const wxString parentKey = FolderKey(data->m_path);
    const wxString target = FolderKey(path);
    if (!target.StartsWith(parentKey)) return found;
    // This is the name one level below the parent: with parent "/home/ann/" and target
    // "/home/ann/new/sub/" it is "new".
    const wxString next = target.substr(parentKey.length()).BeforeFirst('/');
    if (next.empty() || !IsFolderAvailable(parentKey + next)) return found;
    // Listing again closes everything opened below this item, hence the check on disk first. Item
    // ids below it are invalid afterwards, but the item itself stays.
    RelistDir(parentId);
    return FindChild(parentId, path, done);
}

void Vx_GenericDirCtrl::RelistDir(wxTreeItemId item) {
    wxDirItemData* data = ItemData(item);
    if (!data || !data->m_isExpanded) return;
    if (item == m_desktopItem) {
        m_computerItem = wxTreeItemId();
        m_documentsItem = wxTreeItemId();
    }
    // ExpandDir ignores an item marked as expanded, so the flag must be reset before it is called.
    data->m_isExpanded = false;
    GetTreeCtrl()->DeleteChildren(item);
    ExpandDir(item);
}

wxTreeItemId Vx_GenericDirCtrl::FindInMyDocuments(const wxString& path, bool& done) {
    done = false;
    const wxDirItemData* data = ItemData(m_documentsItem);
    if (!data || data->m_path.empty()) return wxTreeItemId();
    const wxString target = FolderKey(path);
    const wxString documents = FolderKey(data->m_path);
    if (!target.StartsWith(documents)) return wxTreeItemId();
    done = documents.length() == target.length();
    return m_documentsItem;
}

bool Vx_GenericDirCtrl::ExpandPath(const wxString& path) {
    if (!m_ready) return false;
    bool done = false;
    // The places are tried in a fixed order: the desktop folder, the documents folder, then the
    // mounts. A path such as "/etc" usually ends at the "/" mount, while one inside the documents
    // folder is shown under "My Documents".
    wxTreeItemId item = FindChild(GetRootId(), path, done);
    if (!item.IsOk()) {
        // The documents and computer items exist only once the desktop is listed.
        if (m_desktopItem.IsOk()) ExpandDir(m_desktopItem);
        if (m_documentsItem.IsOk()) item = FindInMyDocuments(path, done);
        if (!item.IsOk() && m_computerItem.IsOk()) {
            ExpandDir(m_computerItem);
            item = FindChild(m_computerItem, path, done);
        }
    }
    wxTreeItemId last = item;
    while (item.IsOk() && !done) {
        const wxDirItemData* data = ItemData(item);
        // This must be read before ExpandDir, which sets the flag itself; afterwards a fresh
        // listing could not be told from an old one.
        const bool wasListed = data && data->m_isExpanded;
        ExpandDir(item);
        item = FindChildOnDisk(item, wasListed, path, done);
        // Each pass goes one level down. When a name on the way is not found, last still holds the
        // deepest folder reached, and that one is selected.
        if (item.IsOk()) last = item;
    }
    if (!last.IsOk()) return false;
    wxTreeCtrl* tree = GetTreeCtrl();
    const wxDirItemData* data = ItemData(last);
    if (data && data->m_isDir) tree->Expand(last);
    tree->SelectItem(last);
    tree->EnsureVisible(last);
    return true;
}

bool Vx_GenericDirCtrl::CollapsePath(const wxString& path) {
    if (!m_ready) return false;
    bool done = false;
    wxTreeItemId item = FindChild(GetRootId(), path, done);
    if (!item.IsOk()) {
        if (m_documentsItem.IsOk()) item = FindInMyDocuments(path, done);
        if (!item.IsOk() && m_computerItem.IsOk()) item = FindChild(m_computerItem, path, done);
    }
    wxTreeItemId last = item;
    // CollapseDir removes the children, so the look-up after it finds none and last stays at the
    // first item.
    while (item.IsOk() && !done) {
        CollapseDir(item);
        item = FindChild(item, path, done);
        if (item.IsOk()) last = item;
    }
    if (!last.IsOk()) return false;
    GetTreeCtrl()->SelectItem(last);
    GetTreeCtrl()->EnsureVisible(last);
    return true;
}

void Vx_GenericDirCtrl::SetFilterIndex(int n) {
    wxString wildcard, description;
    // The index passed in is used because the base class learns of it only at the end. For
    // "Images|*.png;*.jpg|All|*", index 0 gives "*.png;*.jpg".
    if (ExtractWildcard(GetFilter(), n, wildcard, description) && !wildcard.empty())
        m_fileFilter = wildcard;
    else
        m_fileFilter = "*";
    wxGenericDirCtrl::SetFilterIndex(n);
}

void Vx_GenericDirCtrl::SetFilter(const wxString& filter) {
    wxString wildcard, description;
    // The new filter text is read with the index in force.
    if (ExtractWildcard(filter, GetFilterIndex(), wildcard, description) && !wildcard.empty())
        m_fileFilter = wildcard;
    else
        m_fileFilter = "*";
    wxGenericDirCtrl::SetFilter(filter);
}
