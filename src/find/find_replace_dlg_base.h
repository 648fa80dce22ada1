// The find/replace dialog's controls and its page switch. Three notebook
// pages ("Find", "Replace", "Find in file") share one panel of controls,
// which moves onto the selected page; switching shows the rows and options
// that page needs, hides the others and fits the dialog to them.
#pragma once

#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxNotebook;
class wxBookCtrlEvent;
class wxPanel;
class wxRadioBox;
class wxSizer;
class wxStaticBoxSizer;
class wxStaticText;
class wxToolBar;

// Window ids of the dialog's controls.
namespace Vx_FindIds {
enum : int {
    kShowThisDialog = 10000,
    kNotebook = 10001,
    kFindPage = 10002,
    kReplaceCombo = 10004,
    kWholeWord = 10005,
    kMatchCase = 10006,
    kRegularExpression = 10007,
    kClose = 10008,
    kWrapAround = 10009,
    kMarkInSelection = 10010,
    kPickFolder = 10011,
    kStartWord = 10012,
    kBookmark = 10013,
    kHighlight = 10014,
    kReplacePage = 10015,
    kUnmarkEachSearch = 10016,
    kFilesPage = 10017,
    kView = 10018,
    kShowInformation = 10019,
    kViewEnabled = 10020,
    kSharedPanel = 10021,
    kExMaskToolBar = 10022,
    kSearchCombo = 10023,
    kMaskToolBar = 10024,
    kPickExMask = 10025,
    kAllDocuments = 10026,
    kPickMask = 10027,
    kMark = 10028,
    kUnmark = 10029,
    kSubfolders = 10030,
    kHiddenFolders = 10031,
    kThreadSearch = 10032,
    kCurrentFilter = 10033,
    kSearchToolBar = 10034,
    kPickWord = 10035,
    kFindPrevious = 10036,
    kFilesViewEnabled = 10037,
    kMaskCombo = 10038,
    kExMaskCombo = 10039,
    kFolderCombo = 10040,
    kFolderToolBar = 10041,
    kFolderUp = 10042,
    kBrowseFolder = 10043,
    kSearchButton = 10044,
    kSelectedText = 10045,
    kFilesView = 10046,
    kDirection = 10047,
    kTextArea = 10048,
    kButtonPanel = 10049,
    kExMaskSwitch = 20025,
    kMaskSwitch = 20027,
};
}  // namespace Vx_FindIds

// The notebook pages, in order.
enum class Vx_FindPage : int { kFind = 0, kReplace = 1, kFiles = 2 };

// The choices of the "View" boxes: where a found line is placed.
enum class Vx_FoundLineView : int { kTop = 0, kCentre = 1, kBottom = 2 };

class Vx_FindReplaceDlgBase : public wxDialog {
public:
    Vx_FindReplaceDlgBase() = default;
    // Creates the hidden dialog titled "Search" with all its controls, on
    // the "Find" page, the search box focused.
    bool Create(wxWindow* parent, wxWindowID id);

    // Selects a page and arranges the shared panel for it at once.
    void SelectPage(Vx_FindPage page);
    Vx_FindPage GetPage() const { return m_page; }

    // --- controls, for the behaviour and for tests ---
    wxNotebook* GetNotebook() const { return m_notebook; }
    wxComboBox* GetSearchBox() const { return m_searchCombo; }
    wxComboBox* GetReplaceBox() const { return m_replaceCombo; }
    wxComboBox* GetMaskBox() const { return m_maskCombo; }
    wxComboBox* GetExMaskBox() const { return m_exMaskCombo; }
    wxComboBox* GetFolderBox() const { return m_folderCombo; }
    wxPanel* GetSharedPanel() const { return m_sharedPanel; }

protected:
    void CreateControls();
    // Handler of the notebook's page change; also the arrangement itself.
    void OnPageChanged(wxBookCtrlEvent& event);
    void ArrangeForPage(Vx_FindPage page);

    wxNotebook* m_notebook = nullptr;
    wxPanel* m_pages[3] = {nullptr, nullptr, nullptr};
    wxPanel* m_sharedPanel = nullptr;
    wxPanel* m_textArea = nullptr;
    wxPanel* m_buttonPanel = nullptr;

    wxComboBox* m_searchCombo = nullptr;
    wxComboBox* m_replaceCombo = nullptr;
    wxComboBox* m_maskCombo = nullptr;
    wxComboBox* m_exMaskCombo = nullptr;
    wxComboBox* m_folderCombo = nullptr;
    wxToolBar* m_searchToolBar = nullptr;
    wxToolBar* m_maskToolBar = nullptr;
    wxToolBar* m_exMaskToolBar = nullptr;
    wxToolBar* m_folderToolBar = nullptr;
    wxStaticText* m_searchLabel = nullptr;
    wxStaticText* m_replaceLabel = nullptr;
    wxStaticText* m_maskLabel = nullptr;
    wxStaticText* m_exMaskLabel = nullptr;
    wxStaticText* m_folderLabel = nullptr;

    wxRadioBox* m_direction = nullptr;
    wxCheckBox* m_wholeWord = nullptr;
    wxCheckBox* m_startWord = nullptr;
    wxCheckBox* m_matchCase = nullptr;
    wxCheckBox* m_regularExpression = nullptr;
    wxCheckBox* m_wrapAround = nullptr;
    wxCheckBox* m_showInformation = nullptr;
    wxCheckBox* m_threadSearch = nullptr;
    wxCheckBox* m_showThisDialog = nullptr;
    wxCheckBox* m_allDocuments = nullptr;
    wxCheckBox* m_selectedText = nullptr;
    wxCheckBox* m_subfolders = nullptr;
    wxCheckBox* m_hiddenFolders = nullptr;
    wxCheckBox* m_currentFilter = nullptr;
    wxCheckBox* m_bookmark = nullptr;
    wxCheckBox* m_highlight = nullptr;
    wxCheckBox* m_markInSelection = nullptr;
    wxCheckBox* m_unmarkEachSearch = nullptr;
    wxButton* m_markButton = nullptr;
    wxButton* m_unmarkButton = nullptr;

    wxButton* m_findNextButton = nullptr;
    wxButton* m_findPreviousButton = nullptr;
    wxButton* m_searchButton = nullptr;
    wxButton* m_replaceButton = nullptr;
    wxButton* m_replaceAllButton = nullptr;
    wxButton* m_closeButton = nullptr;
    wxCheckBox* m_viewEnabled = nullptr;
    wxRadioBox* m_view = nullptr;
    wxCheckBox* m_filesViewEnabled = nullptr;
    wxRadioBox* m_filesView = nullptr;

private:
    // Rows and groups shown or hidden per page.
    wxBoxSizer* m_pageSizers[3] = {nullptr, nullptr, nullptr};
    wxSizer* m_textAreaSizer = nullptr;
    wxSizer* m_replaceRow = nullptr;
    wxSizer* m_maskRow = nullptr;
    wxSizer* m_exMaskRow = nullptr;
    wxSizer* m_folderRow = nullptr;
    wxSizer* m_optionsColumn = nullptr;
    wxSizer* m_scopeColumn = nullptr;
    wxStaticBoxSizer* m_optionsBox = nullptr;
    wxStaticBoxSizer* m_scopeBox = nullptr;
    wxStaticBoxSizer* m_marksBox = nullptr;
    wxSizer* m_buttonSizer = nullptr;
    wxSizer* m_findViewSet = nullptr;
    wxSizer* m_filesViewSet = nullptr;
    Vx_FindPage m_page = Vx_FindPage::kFind;
    // The page whose arrangement the shared panel has; -1 before the first.
    int m_arrangedPage = -1;
};

// The dialog's small tool images by name ("find_xpm", "filter_xpm",
// "exfilter_xpm", "FolderOpen", "UpDIR"); any other name gives an empty image.
class wxBitmap;
wxBitmap Vx_FindDialogImage(const wxString& name);
