// The file list: filters, listing a folder into a virtual list, selection.
#include "browser/dir_list_ctrl.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/settings.h>

#include <algorithm>

#include "browser/folder_listing.h"
#include "config/config.h"
#include "config/file_mask.h"
#include "config/file_name.h"
#include "syntax/syntax_theme_package.h"

namespace {

// Rows measured to size the column: the longest names by length.
constexpr size_t kMeasuredNames = 64;
// Room for the icon and the margins beside a row's text.
constexpr int kRowDecoration = 40;
// Blank pixels between the list's lower edge and the filter box, taken from the list's height in
// DoResize.
constexpr int kFilterBoxGap = 3;

// The rows of a Vx_DirListCtrl, asked of it as they are painted.
class Vx_DirListView : public wxListCtrl {
public:
    Vx_DirListView(Vx_DirListCtrl* owner, wxWindowID id, const wxSize& size, long style)
        : wxListCtrl(owner, id, wxPoint(0, 0), size, style), m_owner(owner) {}

protected:
    // The column number is ignored because Create inserts a single column. The view keeps no text
    // of its own, so after the owner's rows change the item count must be set again, as ShowFolder
    // does.
    wxString OnGetItemText(long item, long column) const override { return m_owner->RowText(item); }
    int OnGetItemImage(long item) const override { return m_owner->RowIcon(item); }

private:
    Vx_DirListCtrl* m_owner;
};

// An empty folder stays empty, so "no folder" doesn't turn into the root "/". Otherwise "/home/a"
// and "/home/a/" both end up as "/home/a/", which lets folders be compared as plain strings and
// file names be appended directly.
wxString WithSeparator(const wxString& folder) {
    if (folder.empty() || folder.EndsWith("/")) return folder;
    return folder + "/";
}

}  // namespace

// ---------------------------------------------------------------------------
// The filter box

wxBEGIN_EVENT_TABLE(Vx_DirListFilterCtrl, wxChoice) EVT_CHOICE(wxID_ANY, Vx_DirListFilterCtrl::OnChoice)
    wxEND_EVENT_TABLE()

        Vx_DirListFilterCtrl::Vx_DirListFilterCtrl(Vx_DirListCtrl* owner, wxWindowID id, long style)
    : wxChoice(owner, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, style), m_owner(owner) {}

// Choosing the entry already in use does nothing. A different one goes through ShowFolder with
// force set, so the folder is read from disk again as well as filtered.
void Vx_DirListFilterCtrl::OnChoice(wxCommandEvent& event) {
    const int selection = GetSelection();
    if (selection != m_owner->GetCurrentFilter()) m_owner->ShowFolder(m_owner->GetFolder(), selection, true);
}

// ---------------------------------------------------------------------------
// The control

wxBEGIN_EVENT_TABLE(Vx_DirListCtrl, wxControl) EVT_SIZE(Vx_DirListCtrl::OnSize)
    EVT_IDLE(Vx_DirListCtrl::OnIdle) wxEND_EVENT_TABLE()

        Vx_DirListCtrl::~Vx_DirListCtrl() = default;

// The constructors call this before anything else because these members have no initial values of
// their own. It only resets the pointers and destroys no windows. m_folder is left alone, which
// Create relies on.
void Vx_DirListCtrl::Init() {
    m_list = nullptr;
    m_filterBox = nullptr;
    m_currentFilter = -1;
    m_dirty = true;
}

bool Vx_DirListCtrl::Create(wxWindow* parent, const wxString& folder, wxWindowID listId, wxWindowID filterId,
                            const wxPoint& position, const wxSize& size, long style, const wxString& name) {
    // Only remembered here, not read: m_dirty stays true, so NeedsRefresh asks for a ShowFolder,
    // which does the first listing.
    m_folder = WithSeparator(folder);
    if (!wxControl::Create(parent, wxID_ANY, position, size, style, wxDefaultValidator, name)) return false;
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    Init();

    // The sunken look goes to the two children, each of which gets this border, and not to the
    // control around them.
    const long border = (style & kSunkenParts) ? wxBORDER_SUNKEN : wxBORDER_NONE;
    // With wxLC_VIRTUAL the list stores no rows but asks OnGetItemText and OnGetItemImage for
    // those it paints. The missing header leaves the one column looking like a plain list.
    m_list = new Vx_DirListView(
        this, listId, GetClientSize(),
        wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxLC_ALIGN_LEFT | border);
    m_list->InsertColumn(0, wxString());
    if (style & kWithFilterBox) m_filterBox = new Vx_DirListFilterCtrl(this, filterId, border);

    SetInitialSize(size);
    DoResize();
    // The icon theme is read once the window is up, not while it is made.
    CallAfter(&Vx_DirListCtrl::ShowIcons);
    return true;
}

// Runs its body once: a later call returns at the flag. Until then RowIcon answers -1 and OnIdle
// looks nothing up, so no icon work happens before the list has its images.
void Vx_DirListCtrl::ShowIcons() {
    if (m_iconsShown || !m_list) return;
    m_iconsShown = true;
    // SetImageList, unlike AssignImageList, leaves ownership where it is. That matters because the
    // image list is shared and must survive this control.
    m_list->SetImageList(GetImageList(), wxIMAGE_LIST_SMALL);
    FitColumn();
    m_list->Refresh();
}

void Vx_DirListCtrl::OnSize(wxSizeEvent& event) {
    DoResize();
    event.Skip();
}

// The null check covers size events that arrive before Create has made the list. With a client
// height of 300 and a box 30 high, the list gets 267 and the box starts at 270. At a height of 20
// both differences are negative, so the list shrinks to 0 and the box sits at the top.
void Vx_DirListCtrl::DoResize() {
    if (!m_list) return;
    const wxSize client = GetClientSize();
    if (m_filterBox) {
        const int filterHeight = m_filterBox->GetBestSize().y;
        m_list->SetSize(0, 0, client.x, std::max(0, client.y - filterHeight - kFilterBoxGap));
        m_filterBox->SetSize(0, std::max(0, client.y - filterHeight), client.x, filterHeight);
        m_filterBox->Refresh();
    } else {
        m_list->SetSize(0, 0, client.x, client.y);
    }
}

// Second half of the icon lookup: RowIcon notes unknown extensions while painting, and this
// resolves them when the program has nothing else to do, keeping scrolling responsive.
void Vx_DirListCtrl::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (m_pendingIcons.empty() || !m_iconsShown) return;
    // One file type per pass: each costs a visit to the icon theme.
    const wxString extension = *m_pendingIcons.begin();
    // The extension was copied above, since erasing its node would leave a reference dangling.
    m_pendingIcons.erase(m_pendingIcons.begin());
    // Called for its side effect: the index is remembered, so RowIcon finds it at the next paint.
    FileIconIndex(extension);
    if (m_list->GetItemCount() > 0) {
        const long top = m_list->GetTopItem();
        // Just the visible rows are repainted, including one that may be partly shown at the
        // bottom. With top 100 and 30 rows a page that is 100 to 130, or 100 to 109 when the list
        // has 110 rows.
        m_list->RefreshItems(top,
                             std::min<long>(m_list->GetItemCount() - 1, top + m_list->GetCountPerPage()));
    }
    // Without this the remaining extensions would wait until some other event brought the next
    // idle pass.
    if (!m_pendingIcons.empty()) event.RequestMore();
}

// ---------------------------------------------------------------------------
// Filters

void Vx_DirListCtrl::LoadFilters(Vx_Config& config) {
    ClearFilters();
    Vx_ConfigIterator iterator;
    while (config.NextChild("filter", iterator)) {
        Vx_ConfigPath filter(config, iterator);
        // Name and mask are added as a pair even when one is missing, because a filter is
        // identified by the same index in both arrays and in the filter box.
        m_filterNames.Add(config.ReadString("name", wxString()));
        m_filterMasks.Add(config.ReadString("mask", wxString()));
    }
    if (m_filterBox) m_filterBox->Append(m_filterNames);
    m_dirty = true;
}

void Vx_DirListCtrl::AddSyntaxFilters() {
    Vx_SyntaxThemePackage::EnsurePackageList();
    const Vx_SyntaxThemePackage* package = Vx_SyntaxThemePackage::s_currentPackage;
    if (!package) return;
    std::vector<std::pair<wxString, wxString>> pairs;
    package->ListSyntaxesForFile(pairs, wxString(), true);
    wxArrayString added;
    for (const auto& [description, fileMask] : pairs) {
        wxString mask = fileMask;
        // ShowFolder splits masks at semicolons, so "*.c,*.h" has to become "*.c;*.h". This is
        // done before the name is built, so the name shows the mask in that form.
        mask.Replace(",", ";");
        const wxString name = description + "(" + mask + ")";
        m_filterMasks.Add(mask);
        m_filterNames.Add(name);
        added.Add(name);
    }
    if (m_filterBox) m_filterBox->Append(added);
    m_dirty = true;
}

void Vx_DirListCtrl::ReloadFilters(Vx_Config& config) {
    // Saved by name before loading, because the filter in use may have another index, or be gone,
    // once the lists are rebuilt.
    const wxString current = GetFilterName(m_currentFilter);
    {
        Vx_ConfigPath browser(config, "/FileBrowser");
        LoadFilters(config);
    }
    AddSyntaxFilters();
    // The first filter with exactly this name is taken. If there is none, wxNOT_FOUND (-1) makes
    // ShowFolder show every file.
    const int kept = current.empty() ? wxNOT_FOUND : m_filterNames.Index(current);
    ShowFolder(m_folder, kept, true);
}

// Like the other filter edits, this changes the arrays and the box together but not the rows. It
// sets m_dirty, and the rows follow at the next ShowFolder.
void Vx_DirListCtrl::AddFilter(const wxString& mask, const wxString& name) {
    m_filterMasks.Add(mask.Lower());
    m_filterNames.Add(name);
    if (m_filterBox) m_filterBox->Append(name);
    m_dirty = true;
}

void Vx_DirListCtrl::InsertFilter(int index, const wxString& mask, const wxString& name) {
    // An index out of range is moved to the nearest end: with 4 filters, 99 appends at 4 and -5
    // inserts at 0.
    index = std::clamp(index, 0, GetFilterCount());
    m_filterMasks.Insert(mask.Lower(), static_cast<size_t>(index));
    m_filterNames.Insert(name, static_cast<size_t>(index));
    if (m_filterBox) m_filterBox->Insert(name, static_cast<unsigned int>(index));
    // Keeps the same filter in use after the shift: with filter 2 in use, inserting at 1 makes it
    // 3. The value -1 for none is below any index and stays.
    if (m_currentFilter >= index) ++m_currentFilter;
    m_dirty = true;
}

void Vx_DirListCtrl::SetFilterMask(int index, const wxString& mask) {
    if (index < 0 || index >= GetFilterCount()) return;
    m_filterMasks[index] = mask.Lower();
    m_dirty = true;
}

void Vx_DirListCtrl::SetFilterName(int index, const wxString& name) {
    if (index < 0 || index >= GetFilterCount()) return;
    m_filterNames[index] = name;
    if (m_filterBox) m_filterBox->SetString(static_cast<unsigned int>(index), name);
    m_dirty = true;
}

void Vx_DirListCtrl::RemoveFilter(int index) {
    if (index < 0 || index >= GetFilterCount()) return;
    m_filterMasks.RemoveAt(static_cast<size_t>(index));
    m_filterNames.RemoveAt(static_cast<size_t>(index));
    if (m_filterBox) m_filterBox->Delete(static_cast<unsigned int>(index));
    // Filters behind the removed one move down: with 3 in use, removing 1 leaves it at 2. Removing
    // the filter in use itself leaves none.
    if (m_currentFilter > index)
        --m_currentFilter;
    else if (m_currentFilter == index)
        m_currentFilter = -1;
    m_dirty = true;
}

void Vx_DirListCtrl::ClearFilters() {
    m_filterMasks.Clear();
    m_filterNames.Clear();
    if (m_filterBox) m_filterBox->Clear();
    m_dirty = true;
}

// An index out of range, including -1 for no filter, gives an empty string. GetCurrentFilterMask
// passes m_currentFilter without checking and depends on this.
wxString Vx_DirListCtrl::GetFilterMask(int index) const {
    return index >= 0 && index < GetFilterCount() ? m_filterMasks[index] : wxString();
}

wxString Vx_DirListCtrl::GetFilterName(int index) const {
    return index >= 0 && index < GetFilterCount() ? m_filterNames[index] : wxString();
}

wxString Vx_DirListCtrl::GetFilterForExtension(const wxString& extension) const {
    if (extension.empty()) return wxString();
    const wxString name = "." + extension.Lower();
    // Counts from the last index down to 0, so where several filters match, the one added later
    // wins, such as a syntax filter over one from the settings.
    for (int i = GetFilterCount(); i-- > 0;)
        if (MatchFileMask(m_filterMasks[i], name)) return m_filterMasks[i];
    return wxString();
}

// Sets just the index; the box and the rows are untouched. ShowFolder replaces m_currentFilter by
// its own argument, so the caller has to hand it GetCurrentFilter() for this choice to take
// effect.
void Vx_DirListCtrl::SelectFilterForExtension(const wxString& extension) {
    m_dirty = true;
    m_currentFilter = -1;
    if (extension.empty()) return;
    const wxString name = "." + extension.Lower();
    for (int i = GetFilterCount(); i-- > 0;) {
        if (MatchFileMask(m_filterMasks[i], name)) {
            m_currentFilter = i;
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// The folder and its rows

bool Vx_DirListCtrl::NeedsRefresh(const wxString& folder) const {
    // m_dirty is set by every filter change and cleared at the end of ShowFolder, so a changed
    // filter counts even when the folder is the same.
    return m_dirty || WithSeparator(folder) != m_folder;
}

// Uses the extensions ShowFolder prepared from the mask, so it must run after them. An empty list
// there means no restriction. Just the part after the last dot counts: "a.tar.gz" is looked up as
// "gz".
bool Vx_DirListCtrl::PassesFilter(const wxString& name) const {
    if (m_currentFilter < 0 || m_currentExtensions.empty()) return true;
    const size_t dot = name.find_last_of('.');
    if (dot != wxString::npos && m_currentExtensions.Index(name.substr(dot + 1).Lower()) != wxNOT_FOUND)
        return true;
    // A mask that names files rather than an extension ("Makefile",
    // "CMakeLists.txt") lets those files through as well.
    return MatchFileMask(m_filterMasks[m_currentFilter], name);
}

// The steps build on each other: filter index, its extensions, the folder's names, the rows that
// pass, then the list and its column width. Changing the order would filter with stale extensions
// or measure stale rows.
void Vx_DirListCtrl::ShowFolder(const wxString& folder, int index, bool force) {
    if (!m_list) return;
    if (index < 0 || index >= GetFilterCount()) index = -1;
    wxLogNull quiet;

    if (m_filterBox) {
        m_filterBox->SetSelection(index);
        // Read back so that the member and the box agree. SetSelection sends no choice event, so
        // OnChoice isn't entered again from here.
        m_currentFilter = m_filterBox->GetSelection();
    } else {
        m_currentFilter = index;
    }

    m_currentExtensions.Clear();
    if (m_currentFilter >= 0) {
        // The null escape character turns off wxSplit's backslash handling, so a backslash in a
        // mask stays an ordinary character. "*.c;*.H" yields the extensions "c" and "h".
        const wxArrayString tokens = wxSplit(m_filterMasks[m_currentFilter], ';', '\0');
        for (wxString token : tokens) {
            if (token.Find('.') != wxNOT_FOUND) token = token.AfterLast('.');
            if (token == "*") {
                // "*.*" or "*": every file.
                m_currentExtensions.Clear();
                break;
            }
            if (token.empty()) continue;
            m_currentExtensions.Add(token.Lower());
        }
    }

    const wxString shown = WithSeparator(folder);
    if (force || shown != m_folder) {
        m_folder = shown;
        // ListFolder appends to the vector, so the old names must go first. This also leaves no
        // rows when the folder can't be opened.
        m_fileNames.clear();
        if (!m_folder.empty()) {
            ListFolder(m_folder, Vx_FolderEntries::kFiles, m_fileNames);
            // SelectFile searches the rows by halving and needs exactly this order, the one
            // CompareNamesNoCase defines.
            SortNamesNoCase(m_fileNames);
        }
    }

    m_rows.clear();
    m_rows.reserve(m_fileNames.size());
    // Indices are added in rising order, so the rows inherit the sorting of the names.
    for (size_t i = 0; i < m_fileNames.size(); ++i)
        if (PassesFilter(m_fileNames[i])) m_rows.push_back(static_cast<int>(i));
    m_list->DeleteAllItems();
    m_list->SetItemCount(static_cast<long>(m_rows.size()));
    // Scrolls back to the top; an empty list has no row 0 to show.
    if (!m_rows.empty()) m_list->EnsureVisible(0);
    m_list->Refresh();
    FitColumn();
    m_dirty = false;
}

bool Vx_DirListCtrl::RefreshIfFolderGone() {
    // Once the folder is gone the relisting leaves no rows, so later calls stop at the second test
    // instead of refreshing again and again.
    if (m_folder.empty() || m_rows.empty() || CanListFolder(m_folder)) return false;
    ShowFolder(m_folder, m_currentFilter, true);
    return true;
}

void Vx_DirListCtrl::FitColumn() {
    if (!m_list) return;
    // The widest texts are among the longest names; measuring those few
    // sizes the column without measuring every row.
    std::vector<int> candidates(m_rows);
    // Compares by character count, which needs no font measuring. Pixel widths are taken below for
    // the chosen names alone.
    auto longer = [this](int a, int b) { return m_fileNames[a].length() > m_fileNames[b].length(); };
    if (candidates.size() > kMeasuredNames) {
        // Moves the 64 longest names to the front, in no particular order, without the cost of a
        // full sort. The size check guarantees that the position passed is a real element.
        std::nth_element(candidates.begin(), candidates.begin() + kMeasuredNames, candidates.end(), longer);
        candidates.resize(kMeasuredNames);
    }
    int width = 0;
    for (int index : candidates)
        width = std::max(width, m_list->GetTextExtent(FileNameLabel(m_fileNames[index])).x);
    // A widest text of 200 pixels gives a column of 240. The lower bound keeps a usable width when
    // there are no rows.
    m_list->SetColumnWidth(0, std::max(width + kRowDecoration, m_list->FromDIP(60)));
}

wxString Vx_DirListCtrl::GetRowName(long row) const {
    if (row < 0 || row >= GetRowCount()) return wxString();
    return m_fileNames[m_rows[row]];
}

wxString Vx_DirListCtrl::RowText(long row) const { return FileNameLabel(GetRowName(row)); }

// Called during painting, so it never visits the icon theme. An unknown extension shows the plain
// file icon and is queued for OnIdle; the queue is a set, so a page of rows of one type asks once.
int Vx_DirListCtrl::RowIcon(long row) const {
    if (!m_iconsShown || row < 0 || row >= GetRowCount()) return -1;
    const wxString extension = FileExtension(m_fileNames[m_rows[row]]);
    int index;
    if (FindFileIconIndex(extension, index)) return index;
    m_pendingIcons.insert(extension);
    return kPlainFileIcon;
}

wxString Vx_DirListCtrl::GetItemPath(long row) const {
    if (row < 0 || row >= GetRowCount()) return wxString();
    // m_folder already ends with a separator whenever there are rows, so joining needs none.
    return m_folder + m_fileNames[m_rows[row]];
}

void Vx_DirListCtrl::SelectFile(const wxString& path) {
    if (!m_list) return;
    const wxString name = path.AfterLast('/');
    const size_t slash = path.find_last_of('/');
    // A path without a slash has no folder part and is looked for in the folder shown. With one,
    // the slash is kept so that the text compares equal to m_folder.
    const wxString folder = slash == wxString::npos ? wxString() : path.substr(0, slash + 1);
    if (!folder.empty() && !m_folder.empty() && folder != m_folder) return;
    // The rows keep the names' sorted order.
    const auto row = std::lower_bound(
        m_rows.begin(), m_rows.end(), name,
        [this](int index, const wxString& key) { return CompareNamesNoCase(m_fileNames[index], key) < 0; });
    // The search gives the first row not sorting before the name, which may be a different file. A
    // file that is missing or filtered out, or whose name differs in case, leaves the selection as
    // it was.
    if (row == m_rows.end() || m_fileNames[*row] != name) return;
    const long rowIndex = static_cast<long>(row - m_rows.begin());
    m_list->SetItemState(rowIndex, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(rowIndex);
}
