// The find/replace dialog's controls, their arrangement and the page switch.
#include "find/find_replace_dlg_base.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/wupdlock.h>

#include <algorithm>

namespace {

// Margin in pixels for the sizer items below. Two neighbours in a box sizer each bring their own,
// so they stand 10 pixels apart.
constexpr int kBorder = 5;
// Shared by the mask, exclude-mask and folder tool bars. The search row's bar is made with its own
// style, which adds wxTB_DOCKABLE.
constexpr long kRowToolBarStyle = wxTB_HORIZONTAL | wxTB_NODIVIDER | wxTB_FLAT;

// An editable box with a drop-down list, made empty. The parent window owns it, as with the other
// controls here, so the pointers kept in the dialog's members must not be deleted.
wxComboBox* NewCombo(wxWindow* parent, int id) {
    return new wxComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                          wxCB_DROPDOWN);
}

// The right alignment shows once EqualiseWidths has given a short label more room than its text
// needs.
wxStaticText* NewLabel(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_STATIC, text, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
}

// Label, box that stretches, and an optional tool bar.
wxBoxSizer* NewRow(wxStaticText* label, wxComboBox* combo, wxToolBar* toolBar) {
    // The row is returned unattached. The caller has to add it to a sizer, which then owns it.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    // Proportion 1 hands the row's spare width to the box, while the label and the tool bar stay
    // at their minimum width.
    row->Add(combo, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    if (toolBar) row->Add(toolBar, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    return row;
}

// SetValue sends no check box event, so giving the initial state cannot trigger a handler.
wxCheckBox* NewCheck(wxWindow* parent, int id, const wxString& label, bool on) {
    auto* check = new wxCheckBox(parent, id, label);
    check->SetValue(on);
    return check;
}

// Each label of the group gets the width of the widest one.
void EqualiseWidths(std::initializer_list<wxStaticText*> labels) {
    // The widest label has to be known before a minimum can be set, hence two passes. Best widths
    // of 40 and 55 give both labels a minimum width of 55, and each keeps its own height.
    int widest = 0;
    for (wxStaticText* label : labels) widest = std::max(widest, label->GetBestSize().x);
    for (wxStaticText* label : labels) label->SetMinSize(wxSize(widest, label->GetBestSize().y));
}

}  // namespace

// Maps the names to stock art at 16 by 16 pixels. The comparison is case-sensitive, so
// "folderopen" falls through to the empty bitmap.
wxBitmap Vx_FindDialogImage(const wxString& name) {
    const wxArtClient client = wxART_TOOLBAR;
    const wxSize size(16, 16);
    if (name == "find_xpm") return wxArtProvider::GetBitmap(wxART_FIND, client, size);
    if (name == "filter_xpm") return wxArtProvider::GetBitmap(wxART_TICK_MARK, client, size);
    if (name == "exfilter_xpm") return wxArtProvider::GetBitmap(wxART_CROSS_MARK, client, size);
    if (name == "FolderOpen") return wxArtProvider::GetBitmap(wxART_FOLDER_OPEN, client, size);
    if (name == "UpDIR") return wxArtProvider::GetBitmap(wxART_GO_DIR_UP, client, size);
    return wxBitmap();
}

// Second step after the default constructor. It makes the window, builds the controls, measures
// the three pages to settle common widths, and leaves the dialog arranged for the "Find" page.
// When the window cannot be made it returns false before CreateControls, so the control pointers
// stay null and the other methods must not be used.
bool Vx_FindReplaceDlgBase::Create(wxWindow* parent, wxWindowID id) {
    // Keeps the command events of the controls from travelling past the dialog to its parent
    // window.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, _("Search"), wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL))
        return false;
    CreateControls();

    // This has to come before the measuring below, because the label widths are part of the text
    // area's minimum width.
    EqualiseWidths({m_searchLabel, m_replaceLabel});
    EqualiseWidths({m_maskLabel, m_exMaskLabel, m_folderLabel});

    // The text area and the button column keep one width on every page, wide
    // enough for the longer label of the search button.
    m_searchButton->SetLabel(_("Stop &Search"));
    wxSize textArea, buttons;
    // Sizers leave hidden items out of their minimum size, so each page is really arranged and
    // then measured. IncTo keeps the larger value per dimension: button columns of 90x200, 100x260
    // and 95x150 give 100x260.
    for (Vx_FindPage page : {Vx_FindPage::kFind, Vx_FindPage::kReplace, Vx_FindPage::kFiles}) {
        SelectPage(page);
        textArea.IncTo(m_textArea->GetSizer()->GetMinSize());
        buttons.IncTo(m_buttonPanel->GetSizer()->GetMinSize());
    }
    // The minimum fixes the width alone, as -1 leaves the height to the rows the page shows. With
    // the maximum at the same width, the area neither grows nor shrinks sideways when the page
    // changes.
    m_textArea->SetMinSize(wxSize(textArea.x, -1));
    m_textArea->SetMaxSize(textArea);
    m_buttonPanel->SetMinSize(wxSize(buttons.x, -1));
    m_buttonPanel->SetMaxSize(buttons);
    // The longer label was needed for measuring only. The column's minimum width is now set, so
    // the short label does not narrow it.
    m_searchButton->SetLabel(_("&Search"));
    // -1 matches no page, so the SelectPage call below runs a full arrangement with the new size
    // limits, whichever page the loop ended on.
    m_arrangedPage = -1;
    SelectPage(Vx_FindPage::kFind);
    // Must follow SelectPage, which fits the dialog to its contents. Centring an earlier size
    // would leave the final one off centre.
    Centre(wxBOTH);

    // The shared panel and its tool bars take the page's background.
    const wxColour background = m_notebook->GetThemeBackgroundColour();
    if (background.IsOk()) {
        for (wxWindow* window : std::initializer_list<wxWindow*>{
                 m_sharedPanel, m_searchToolBar, m_maskToolBar, m_exMaskToolBar, m_folderToolBar})
            window->SetBackgroundColour(background);
    }
    // ArrangeForPage sets the focus only while the dialog is shown, which it is not yet, so the
    // first focus is set here.
    m_searchCombo->SetFocus();
    return true;
}

// Builds the window tree: the dialog holds the notebook, the notebook three pages, and the first
// page the shared panel with a left column and a button column. Nothing is hidden here; the first
// ArrangeForPage does that. Controls with the same parent are reached by Tab in the order they are
// created, so moving a creation line also changes keyboard navigation.
void Vx_FindReplaceDlgBase::CreateControls() {
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(dialogSizer);
    m_notebook = new wxNotebook(this, Vx_FindIds::kNotebook);
    dialogSizer->Add(m_notebook, 1, wxEXPAND | wxALL, kBorder);
    // The index into these arrays, m_pages and m_pageSizers is the value of Vx_FindPage. Pages
    // must be added in the order of that enum, because SelectPage and OnPageChanged cast between
    // the two.
    const int pageIds[3] = {Vx_FindIds::kFindPage, Vx_FindIds::kReplacePage, Vx_FindIds::kFilesPage};
    const wxString pageTitles[3] = {_("Find"), _("Replace"), _("Find in file")};
    for (int i = 0; i < 3; ++i) {
        m_pages[i] = new wxPanel(m_notebook, pageIds[i], wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        m_pageSizers[i] = new wxBoxSizer(wxVERTICAL);
        m_pages[i]->SetSizer(m_pageSizers[i]);
        m_notebook->AddPage(m_pages[i], pageTitles[i], i == 0);
    }

    // The panel starts on page 0 and in that page's sizer, which is the state ArrangeForPage
    // expects when it first moves the panel elsewhere.
    m_sharedPanel =
        new wxPanel(m_pages[0], Vx_FindIds::kSharedPanel, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    m_pageSizers[0]->Add(m_sharedPanel, 1, wxEXPAND | wxALL, kBorder);
    auto* sharedSizer = new wxBoxSizer(wxHORIZONTAL);
    m_sharedPanel->SetSizer(sharedSizer);

    // Left column: the text boxes, then the option groups side by side.
    auto* leftColumn = new wxBoxSizer(wxVERTICAL);
    sharedSizer->Add(leftColumn, 1, wxEXPAND | wxALL, kBorder);

    // The text boxes get a panel of their own so that Create can fix their width apart from the
    // option groups below.
    m_textArea =
        new wxPanel(m_sharedPanel, Vx_FindIds::kTextArea, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    leftColumn->Add(m_textArea, 0, wxEXPAND | wxALL, kBorder);
    m_textAreaSizer = new wxBoxSizer(wxVERTICAL);
    m_textArea->SetSizer(m_textAreaSizer);

    m_searchLabel = NewLabel(m_textArea, _("Search:"));
    m_searchCombo = NewCombo(m_textArea, Vx_FindIds::kSearchCombo);
    m_searchToolBar = new wxToolBar(m_textArea, Vx_FindIds::kSearchToolBar, wxDefaultPosition, wxDefaultSize,
                                    wxTB_HORIZONTAL | wxTB_NODIVIDER | wxTB_DOCKABLE);
    m_searchToolBar->AddTool(Vx_FindIds::kPickWord, wxString(), Vx_FindDialogImage("find_xpm"));
    // Realize has to come after the tools are added, since it is what builds and sizes the bar.
    // The same holds for the three tool bars below.
    m_searchToolBar->Realize();
    m_textAreaSizer->Add(NewRow(m_searchLabel, m_searchCombo, m_searchToolBar), 0, wxEXPAND);

    m_replaceLabel = NewLabel(m_textArea, _("Replace:"));
    m_replaceCombo = NewCombo(m_textArea, Vx_FindIds::kReplaceCombo);
    // The row is kept in a member because ArrangeForPage shows or hides it as a whole. The mask,
    // exclude-mask and folder rows are kept for the same reason.
    m_replaceRow = NewRow(m_replaceLabel, m_replaceCombo, nullptr);
    m_textAreaSizer->Add(m_replaceRow, 0, wxEXPAND);

    m_maskLabel = NewLabel(m_textArea, _("Mask:"));
    m_maskCombo = NewCombo(m_textArea, Vx_FindIds::kMaskCombo);
    // The box and its pick tool start disabled to agree with the unchecked switch. SetMaskEnabled
    // later changes the three together, and FillSearchProperties reads the box's enabled state as
    // "mask in use".
    m_maskCombo->Disable();
    m_maskToolBar = new wxToolBar(m_textArea, Vx_FindIds::kMaskToolBar, wxDefaultPosition, wxDefaultSize,
                                  kRowToolBarStyle);
    m_maskToolBar->AddCheckTool(Vx_FindIds::kMaskSwitch, wxString(), Vx_FindDialogImage("filter_xpm"));
    m_maskToolBar->AddTool(Vx_FindIds::kPickMask, wxString(), Vx_FindDialogImage("find_xpm"));
    m_maskToolBar->EnableTool(Vx_FindIds::kPickMask, false);
    m_maskToolBar->Realize();
    m_maskRow = NewRow(m_maskLabel, m_maskCombo, m_maskToolBar);
    m_textAreaSizer->Add(m_maskRow, 0, wxEXPAND);

    m_exMaskLabel = NewLabel(m_textArea, _("ExMask:"));
    m_exMaskCombo = NewCombo(m_textArea, Vx_FindIds::kExMaskCombo);
    // Starts off like the mask row above; SetExMaskEnabled keeps the box, the pick tool and the
    // switch in step.
    m_exMaskCombo->Disable();
    m_exMaskToolBar = new wxToolBar(m_textArea, Vx_FindIds::kExMaskToolBar, wxDefaultPosition, wxDefaultSize,
                                    kRowToolBarStyle);
    m_exMaskToolBar->AddCheckTool(Vx_FindIds::kExMaskSwitch, wxString(), Vx_FindDialogImage("exfilter_xpm"));
    m_exMaskToolBar->AddTool(Vx_FindIds::kPickExMask, wxString(), Vx_FindDialogImage("find_xpm"));
    m_exMaskToolBar->EnableTool(Vx_FindIds::kPickExMask, false);
    m_exMaskToolBar->Realize();
    m_exMaskRow = NewRow(m_exMaskLabel, m_exMaskCombo, m_exMaskToolBar);
    m_textAreaSizer->Add(m_exMaskRow, 0, wxEXPAND);

    m_folderLabel = NewLabel(m_textArea, _("Folder:"));
    m_folderCombo = NewCombo(m_textArea, Vx_FindIds::kFolderCombo);
    m_folderToolBar = new wxToolBar(m_textArea, Vx_FindIds::kFolderToolBar, wxDefaultPosition, wxDefaultSize,
                                    kRowToolBarStyle);
    // This row has no switch, so its box and tools start enabled.
    m_folderToolBar->AddTool(Vx_FindIds::kBrowseFolder, wxString(), Vx_FindDialogImage("FolderOpen"));
    m_folderToolBar->AddTool(Vx_FindIds::kFolderUp, wxString(), Vx_FindDialogImage("UpDIR"));
    m_folderToolBar->AddTool(Vx_FindIds::kPickFolder, wxString(), Vx_FindDialogImage("find_xpm"));
    m_folderToolBar->Realize();
    m_folderRow = NewRow(m_folderLabel, m_folderCombo, m_folderToolBar);
    m_textAreaSizer->Add(m_folderRow, 0, wxEXPAND);

    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 gives the option groups the height the text area leaves over.
    leftColumn->Add(groups, 1, wxEXPAND);

    // Direction above the options and two more switches.
    m_optionsColumn = new wxBoxSizer(wxVERTICAL);
    groups->Add(m_optionsColumn, 1, wxEXPAND);
    const wxString directions[] = {_("&Up"), _("&Down")};
    // One column is asked for, so "Up" stands above "Down". Index 0 is up and index 1 is down,
    // which is how LoadSettings and SaveSettings translate the choice to a bool.
    m_direction = new wxRadioBox(m_sharedPanel, Vx_FindIds::kDirection, _("Direction"), wxDefaultPosition,
                                 wxDefaultSize, 2, directions, 1, wxRA_SPECIFY_COLS);
    m_direction->SetSelection(1);
    m_optionsColumn->Add(m_direction, 0, wxEXPAND | wxALL, kBorder);
    m_optionsBox = new wxStaticBoxSizer(wxVERTICAL, m_sharedPanel, _("Options"));
    // The check boxes are made children of the static box rather than of the panel around it. The
    // scope and marks groups below do the same.
    wxWindow* optionsParent = m_optionsBox->GetStaticBox();
    m_wholeWord = NewCheck(optionsParent, Vx_FindIds::kWholeWord, _("Whole &word"), false);
    m_startWord = NewCheck(optionsParent, Vx_FindIds::kStartWord, _("St&art word"), false);
    m_matchCase = NewCheck(optionsParent, Vx_FindIds::kMatchCase, _("Match &case"), false);
    m_regularExpression =
        NewCheck(optionsParent, Vx_FindIds::kRegularExpression, _("Regular e&xpression"), false);
    m_wrapAround = NewCheck(optionsParent, Vx_FindIds::kWrapAround, _("Wra&p around"), true);
    m_showInformation = NewCheck(optionsParent, Vx_FindIds::kShowInformation, _("Show &information"), false);
    for (wxCheckBox* check :
         {m_wholeWord, m_startWord, m_matchCase, m_regularExpression, m_wrapAround, m_showInformation})
        m_optionsBox->Add(check, 0, wxALL, kBorder);
    m_optionsColumn->Add(m_optionsBox, 0, wxEXPAND | wxALL, kBorder);
    // These two sit outside the "Options" box and are shown on one page each: the thread switch
    // for files, the other on "Find".
    m_threadSearch = NewCheck(m_sharedPanel, Vx_FindIds::kThreadSearch, _("Thread search"), false);
    m_showThisDialog = NewCheck(m_sharedPanel, Vx_FindIds::kShowThisDialog, _("Show this dialog"), false);
    m_optionsColumn->Add(m_threadSearch, 0, wxALL, kBorder);
    m_optionsColumn->Add(m_showThisDialog, 0, wxALL, kBorder);

    // Scope above the marks.
    m_scopeColumn = new wxBoxSizer(wxVERTICAL);
    // The same proportion as the options column, so the two share the spare width equally.
    groups->Add(m_scopeColumn, 1, wxEXPAND);
    m_scopeBox = new wxStaticBoxSizer(wxVERTICAL, m_sharedPanel, _("Scope"));
    wxWindow* scopeParent = m_scopeBox->GetStaticBox();
    // The box holds two sets of choices: the first two are for the "Replace" page and the other
    // three for "Find in file". ArrangeForPage shows one set at a time.
    m_allDocuments = NewCheck(scopeParent, Vx_FindIds::kAllDocuments, _("All d&ocuments"), false);
    m_selectedText = NewCheck(scopeParent, Vx_FindIds::kSelectedText, _("Selected &text"), false);
    m_subfolders = NewCheck(scopeParent, Vx_FindIds::kSubfolders, _("Include sub&folders"), false);
    m_hiddenFolders = NewCheck(scopeParent, Vx_FindIds::kHiddenFolders, _("Include &hidden folders"), false);
    m_currentFilter =
        NewCheck(scopeParent, Vx_FindIds::kCurrentFilter, _("Current Filter(then Mask &disables)"), false);
    for (wxCheckBox* check : {m_allDocuments, m_selectedText, m_subfolders, m_hiddenFolders, m_currentFilter})
        m_scopeBox->Add(check, 0, wxALL, kBorder);
    m_scopeColumn->Add(m_scopeBox, 0, wxEXPAND | wxALL, kBorder);

    m_marksBox = new wxStaticBoxSizer(wxVERTICAL, m_sharedPanel, _("Marks"));
    wxWindow* marksParent = m_marksBox->GetStaticBox();
    m_bookmark = NewCheck(marksParent, Vx_FindIds::kBookmark, _("Bookmar&k"), true);
    m_highlight = NewCheck(marksParent, Vx_FindIds::kHighlight, _("&Highlight"), false);
    m_markInSelection = NewCheck(marksParent, Vx_FindIds::kMarkInSelection, _("In &selection"), true);
    m_unmarkEachSearch =
        NewCheck(marksParent, Vx_FindIds::kUnmarkEachSearch, _("U&nmark for each search"), true);
    for (wxCheckBox* check : {m_bookmark, m_highlight, m_markInSelection, m_unmarkEachSearch})
        m_marksBox->Add(check, 0, wxALL, kBorder);
    auto* markButtons = new wxBoxSizer(wxHORIZONTAL);
    m_markButton = new wxButton(marksParent, Vx_FindIds::kMark, _("Mark"));
    m_unmarkButton = new wxButton(marksParent, Vx_FindIds::kUnmark, _("Unmark"));
    markButtons->Add(m_markButton, 0, wxALL, kBorder);
    markButtons->Add(m_unmarkButton, 0, wxALL, kBorder);
    // No border here, because the two buttons already bring their own margins.
    m_marksBox->Add(markButtons, 0, wxALL, 0);
    m_scopeColumn->Add(m_marksBox, 0, wxEXPAND | wxALL, kBorder);

    // Right column: the buttons and the two view sets.
    m_buttonPanel = new wxPanel(m_sharedPanel, Vx_FindIds::kButtonPanel, wxDefaultPosition, wxDefaultSize,
                                wxTAB_TRAVERSAL);
    // Proportion 0 keeps this column at its own width while the left column stretches.
    sharedSizer->Add(m_buttonPanel, 0, wxEXPAND | wxALL, kBorder);
    m_buttonSizer = new wxBoxSizer(wxVERTICAL);
    m_buttonPanel->SetSizer(m_buttonSizer);
    m_findNextButton = new wxButton(m_buttonPanel, wxID_FIND, _("&Find Next"));
    m_findPreviousButton = new wxButton(m_buttonPanel, Vx_FindIds::kFindPrevious, _("Find Pre&vious"));
    m_searchButton = new wxButton(m_buttonPanel, Vx_FindIds::kSearchButton, _("&Search"));
    m_replaceButton = new wxButton(m_buttonPanel, wxID_REPLACE, _("&Replace"));
    m_replaceAllButton = new wxButton(m_buttonPanel, wxID_REPLACE_ALL, _("Replace A&ll"));
    m_closeButton = new wxButton(m_buttonPanel, Vx_FindIds::kClose, _("Close"));
    // Enter presses this button at first. ArrangeForPage hands the role to the search button on
    // the files page and back again.
    m_findNextButton->SetDefault();
    m_buttonSizer->Add(m_findNextButton, 0, wxEXPAND | wxALL, kBorder);
    m_buttonSizer->Add(m_findPreviousButton, 0, wxEXPAND | wxALL, kBorder);
    m_buttonSizer->Add(m_searchButton, 0, wxEXPAND | wxALL, kBorder);
    // Takes up the spare height, so the buttons and view sets added after it are pushed to the
    // bottom of the column.
    m_buttonSizer->AddStretchSpacer(1);
    m_buttonSizer->Add(m_replaceButton, 0, wxEXPAND | wxALL, kBorder);
    m_buttonSizer->Add(m_replaceAllButton, 0, wxEXPAND | wxALL, kBorder);
    m_buttonSizer->AddSpacer(kBorder);
    m_buttonSizer->Add(m_closeButton, 0, wxEXPAND | wxALL, kBorder);
    m_buttonSizer->AddSpacer(kBorder);

    // The order must match Vx_FoundLineView, whose values are cast to selection indexes for both
    // radio boxes.
    const wxString views[] = {_("&Top"), _("&Centre"), _("&Bottom")};
    // There are two view sets so that "Find" and "Replace" share one choice and "Find in file"
    // keeps its own. This one starts off and at the bottom, the other on and centred.
    m_findViewSet = new wxBoxSizer(wxVERTICAL);
    m_viewEnabled = NewCheck(m_buttonPanel, Vx_FindIds::kViewEnabled, _("&Enabled"), false);
    m_view = new wxRadioBox(m_buttonPanel, Vx_FindIds::kView, _("View"), wxDefaultPosition, wxDefaultSize, 3,
                            views, 1, wxRA_SPECIFY_COLS);
    m_view->SetSelection(static_cast<int>(Vx_FoundLineView::kBottom));
    m_findViewSet->Add(m_viewEnabled, 0, wxALL, kBorder);
    m_findViewSet->Add(m_view, 0, wxEXPAND | wxALL, kBorder);
    m_buttonSizer->Add(m_findViewSet, 0, wxEXPAND);

    // ArrangeForPage takes this pointer being set as the sign that the controls exist. A new
    // control that it shows or hides has to be created above this line.
    m_filesViewSet = new wxBoxSizer(wxVERTICAL);
    m_filesViewEnabled = NewCheck(m_buttonPanel, Vx_FindIds::kFilesViewEnabled, _("&Enabled"), true);
    m_filesView = new wxRadioBox(m_buttonPanel, Vx_FindIds::kFilesView, _("View"), wxDefaultPosition,
                                 wxDefaultSize, 3, views, 1, wxRA_SPECIFY_COLS);
    m_filesView->SetSelection(static_cast<int>(Vx_FoundLineView::kCentre));
    m_filesViewSet->Add(m_filesViewEnabled, 0, wxALL, kBorder);
    m_filesViewSet->Add(m_filesView, 0, wxEXPAND | wxALL, kBorder);
    m_buttonSizer->Add(m_filesViewSet, 0, wxEXPAND);

    // Bound last, so pages added earlier in this method do not reach OnPageChanged through this
    // binding.
    m_notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &Vx_FindReplaceDlgBase::OnPageChanged, this,
                     Vx_FindIds::kNotebook);
    // Skipping without a veto lets the page change go ahead.
    m_notebook->Bind(
        wxEVT_NOTEBOOK_PAGE_CHANGING, [](wxBookCtrlEvent& event) { event.Skip(); }, Vx_FindIds::kNotebook);
}

// The route for a page change made by code. It needs a successful Create first, since it uses the
// notebook unchecked.
void Vx_FindReplaceDlgBase::SelectPage(Vx_FindPage page) {
    const int index = static_cast<int>(page);
    // ChangeSelection, unlike SetSelection, sends no page event. OnPageChanged therefore does not
    // run, and the arrangement has to be called directly below.
    if (m_notebook->GetSelection() != index) m_notebook->ChangeSelection(index);
    ArrangeForPage(page);
}

// The route for a page change made by the user on the notebook's tabs; it ends in the same
// ArrangeForPage as SelectPage.
void Vx_FindReplaceDlgBase::OnPageChanged(wxBookCtrlEvent& event) {
    const int index = event.GetSelection();
    // The selection can be wxNOT_FOUND, which is -1. The range check keeps it from being used as
    // an index into the page arrays.
    if (index >= 0 && index < 3) ArrangeForPage(static_cast<Vx_FindPage>(index));
    event.Skip();
}

// Moves the shared panel to the page, sets which rows, groups and buttons are visible, then fits
// the dialog. Since the same controls serve the three pages, what the user typed or ticked carries
// over from page to page.
void Vx_FindReplaceDlgBase::ArrangeForPage(Vx_FindPage page) {
    // The event can come while the controls are still being made.
    if (!m_sharedPanel || !m_filesViewSet) return;
    // Recorded before the early return below, so GetPage is right even when there is nothing to
    // rearrange.
    m_page = page;
    const int index = static_cast<int>(page);
    if (m_arrangedPage == index) return;
    m_arrangedPage = index;
    // Holds back repainting until the method returns, so the steps in between do not flicker.
    wxWindowUpdateLocker freeze(m_sharedPanel);

    wxWindow* oldPage = m_sharedPanel->GetParent();
    if (oldPage != m_pages[index]) {
        // The old page's sizer must let go of the panel before it gets a new parent, or it would
        // go on laying out a window of another page. Detach does not destroy the panel.
        if (oldPage->GetSizer()) oldPage->GetSizer()->Detach(m_sharedPanel);
        m_sharedPanel->Reparent(m_pages[index]);
        m_pageSizers[index]->Add(m_sharedPanel, 1, wxEXPAND | wxALL, kBorder);
    }

    const bool find = page == Vx_FindPage::kFind;
    const bool replace = page == Vx_FindPage::kReplace;
    const bool files = page == Vx_FindPage::kFiles;
    // The last argument makes the change recursive, so it reaches the label, box and tool bar
    // inside the row.
    m_textAreaSizer->Show(m_replaceRow, replace, true);
    m_textAreaSizer->Show(m_maskRow, files, true);
    m_textAreaSizer->Show(m_exMaskRow, files, true);
    m_textAreaSizer->Show(m_folderRow, files, true);
    m_direction->Show(replace);
    m_wrapAround->Show(!files);
    // The recursive show turns on all five check boxes in the box, so the choice between them has
    // to come after it. On "Find" the whole box is hidden and there is nothing to choose.
    m_scopeColumn->Show(m_scopeBox, !find, true);
    if (!find) {
        m_allDocuments->Show(replace);
        m_selectedText->Show(replace);
        m_subfolders->Show(files);
        m_hiddenFolders->Show(files);
        m_currentFilter->Show(files);
    }
    // Marks are offered on "Find" and "Replace" only; the files page gives their room to the scope
    // box, as set below.
    m_scopeColumn->Show(m_marksBox, !files, true);
    m_findNextButton->Show(!files);
    m_findPreviousButton->Show(!files);
    m_searchButton->Show(files);
    m_replaceButton->Show(replace);
    m_replaceAllButton->Show(replace);
    m_threadSearch->Show(files);
    m_showThisDialog->Show(find);
    m_buttonSizer->Show(m_findViewSet, !files, true);
    m_buttonSizer->Show(m_filesViewSet, files, true);
    // On the files page the scope box is alone in its column and stretches to fill it. On the
    // other pages it keeps its natural height.
    if (wxSizerItem* item = m_scopeColumn->GetItem(m_scopeBox)) item->SetProportion(files ? 1 : 0);
    (files ? m_searchButton : m_findNextButton)->SetDefault();

    // The dialog takes the size the page's controls need.
    for (wxWindow* window : std::initializer_list<wxWindow*>{m_textArea, m_buttonPanel, m_sharedPanel,
                                                             m_pages[index], m_notebook})
        window->InvalidateBestSize();
    // The cached best sizes were dropped just above, so this layout and the fit below work from
    // the controls now visible, not from the previous page's.
    m_sharedPanel->Layout();
    GetSizer()->Fit(this);
    Layout();
    // The page may keep its size through the fit, and then no size event would place the panel
    // just added to it. This call places it in either case.
    m_pages[index]->Layout();
    // Moving the panel and hiding controls can take the focus away, so a visible dialog puts it
    // back in the search box. Before it is shown, Create has set the focus.
    if (IsShown()) m_searchCombo->SetFocus();
}
