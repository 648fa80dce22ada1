// The Preferences dialog.
#include "preferences/options_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

#include "config/config.h"
#include "config/file_name.h"
#include "editor/edit.h"
#include "preferences/shell_menu.h"
#include "syntax/syntax_theme_package.h"

namespace {

// Builds a tabbed settings dialog, fills its controls and writes them back when the user confirms.
// The constructor lays out the pages before it loads values, since loading goes through the
// control pointers that the layout sets. Settings come from three places: the global
// configuration, the desktop entry behind the shell menu, and the option set of one syntax chosen
// by EditedSyntax. Loading and storing share the table from BoolOptions, so both use the same
// group and key for a check box. Store gathers what could not be written in m_storeProblems, and
// the dialog closes either way.
wxCheckBox* AddCheck(wxWindow* page, wxSizer* sizer, int id, const wxString& label) {
    auto* box = new wxCheckBox(page, id, label);
    sizer->Add(box, 0, wxALL, 4);
    return box;
}

// The minimum also serves as the starting value, so a control that should start elsewhere has to
// be set afterwards, as the zoom is. The page owns the label and the spin control, while its sizer
// owns the row.
wxSpinCtrl* AddSpin(wxWindow* page, wxSizer* sizer, int id, const wxString& label, int minimum, int maximum) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(page, wxID_STATIC, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    auto* spin = new wxSpinCtrl(page, id, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                minimum, maximum, minimum);
    row->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    sizer->Add(row, 0, wxALL, 0);
    return spin;
}

// The number of choices is passed as the column count, which puts them all in one row. The index
// of a choice is the number that gets stored, so the order of the strings is part of the stored
// format.
wxRadioBox* AddRadio(wxWindow* page, wxSizer* sizer, int id, const wxString& label,
                     const wxArrayString& choices) {
    auto* radio = new wxRadioBox(page, id, label, wxDefaultPosition, wxDefaultSize, choices,
                                 static_cast<int>(choices.size()), wxRA_SPECIFY_COLS);
    sizer->Add(radio, 0, wxEXPAND | wxALL, 4);
    return radio;
}

// The cursor on a group below the option-set element while it lives
// (created when missing).
class GroupAt {
public:
    // The node must hold a configuration, because it is dereferenced here without a test; callers
    // check the node first.
    GroupAt(const Vx_ConfigNode& node, const char* group)
        : m_set(*node.config, node.element), m_group(*node.config, group) {}

private:
    // Declared before m_group because members are initialised in declaration order: the group is
    // looked up relative to the element this one moves to. Destruction runs the other way, leaving
    // the group before the element.
    Vx_ConfigPath m_set;
    Vx_ConfigPath m_group;
};

}  // namespace

Vx_OptionsDialog::Vx_OptionsDialog(wxWindow* parent)
    : wxDialog(parent, 10038, _("Preferences"), wxDefaultPosition, wxSize(400, 300),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL) {
    // Command events that no handler of the dialog takes stop here instead of travelling on to the
    // parent window.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    CreateLayout();
    LoadValues();
    // Fitting replaces the 400 x 300 passed to the base class with the size the pages need, so
    // centring has to come after it.
    GetSizer()->Fit(this);
    Centre();
}

void Vx_OptionsDialog::CreateLayout() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, kNotebook);
    top->Add(m_notebook, 1, wxEXPAND | wxALL, 5);

    // The page gets its sizer at once, so that the GetSizer calls below have one for the helpers
    // to add to.
    auto makePage = [this](int id, const wxString& title) {
        auto* page = new wxPanel(m_notebook, id);
        page->SetSizer(new wxBoxSizer(wxVERTICAL));
        m_notebook->AddPage(page, title);
        return page;
    };

    wxPanel* page = makePage(10056, _("General"));
    wxSizer* sizer = page->GetSizer();
    m_singleInstance =
        AddCheck(page, sizer, kSingleInstance, _("Allow only single instance running (must restart Vexmir)"));
    m_shellMenu = AddCheck(page, sizer, kShellMenu, _("Add Vexmir to right menu"));
    m_reloadFiles = AddCheck(page, sizer, kReloadFiles, _("Reload files previously open on startup"));
    m_trimOnSave = AddCheck(page, sizer, kTrimOnSave, _("Strip trailing blanks when save"));
    m_pageGroups = AddCheck(page, sizer, kPageGroups, _("Page group (must restart Vexmir)"));

    page = makePage(10123, _("View"));
    sizer = page->GetSizer();
    m_wrap = AddCheck(page, sizer, kWrap, _("Wrap"));
    m_wrapSymbol = AddCheck(page, sizer, kWrapSymbol, _("Show wrap symbol"));
    m_whiteSpace = AddCheck(page, sizer, kWhiteSpace, _("Show white space and TAB"));
    m_endOfLine = AddCheck(page, sizer, kEndOfLine, _("Show End Of Line"));
    m_indentGuides = AddCheck(page, sizer, kIndentGuides, _("Show indentation guidelines"));
    m_caretLine = AddCheck(page, sizer, kCaretLine, _("Mark active line"));
    m_bracePair = AddCheck(page, sizer, kBracePair, _("Mark brace pair"));
    m_zoom = AddSpin(page, sizer, kZoom, _("Zoom:"), -1000, 1000);
    // AddSpin starts a control at its minimum, which would be -1000 here.
    m_zoom->SetValue(0);

    page = makePage(10017, _("Margins"));
    sizer = page->GetSizer();
    m_lineNumbers = AddCheck(page, sizer, kLineNumbers, _("Display line number margin"));
    m_dynamicWidth = AddCheck(page, sizer, kDynamicWidth, _("Dynamic width for Line Number Margin"));
    m_bookmarkMargin = AddCheck(page, sizer, kBookmarkMargin, _("Display bookmark margin"));
    m_foldMargin = AddCheck(page, sizer, kFoldMargin, _("Display fold margin"));
    // The order matches the stored EdgeMode: 0 none, 1 line, 2 background. ReadOptions accepts
    // just these three numbers.
    wxArrayString edgeModes;
    edgeModes.Add(_("None"));
    edgeModes.Add(_("Line"));
    edgeModes.Add(_("Background"));
    m_edgeMode = AddRadio(page, sizer, kEdgeMode, _("Right Edge mode"), edgeModes);
    m_edgeColumn = AddSpin(page, sizer, kEdgeColumn, _("Right Edge column:"), 1, 500);

    page = makePage(10051, _("Folding"));
    sizer = page->GetSizer();
    m_folding = AddCheck(page, sizer, kFolding, _("Enable folding"));
    m_foldAllOnOpen = AddCheck(page, sizer, kFoldAllOnOpen, _("Fold all on file open"));
    m_foldPreprocessor = AddCheck(page, sizer, kFoldPreprocessor, _("Fold preprocessor"));
    m_foldComments = AddCheck(page, sizer, kFoldComments, _("Fold comments"));
    m_foldAtElse = AddCheck(page, sizer, kFoldAtElse, _("Fold at else"));
    m_foldCompact = AddCheck(page, sizer, kFoldCompact, _("Fold compact"));
    m_underFoldLine = AddCheck(page, sizer, kUnderFoldLine, _("Underline folded line"));
    // Stored by index as FoldSymbolStyle, 0 for the box tree to 3 for the arrow. A further style
    // also needs the upper bound in ReadOptions raised.
    wxArrayString foldStyles;
    foldStyles.Add(_("&Box tree"));
    foldStyles.Add(_("&Circle tree"));
    foldStyles.Add(_("&Simple"));
    foldStyles.Add(_("&Arrow"));
    m_foldSymbolStyle = AddRadio(page, sizer, kFoldSymbolStyle, _("Folder style"), foldStyles);

    page = makePage(10066, _("TAB"));
    sizer = page->GetSizer();
    m_useTab = AddCheck(page, sizer, kUseTab, _("Use TAB character"));
    m_tabIndent = AddCheck(page, sizer, kTabIndent, _("TAB indent"));
    m_backSpaceUnindents = AddCheck(page, sizer, kBackSpaceUnindents, _("Backspace unindents"));
    m_tabWidth = AddSpin(page, sizer, kTabWidth, _("TAB size in spaces:"), 1, 32);

    // The buttons are children of the dialog, not of a page, so they stay visible whichever tab is
    // open. The stretch spacers at both ends keep them centred.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kAll, _("All")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_OK, _("&OK")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("&Cancel")), 0, wxALL, 5);
    buttons->AddStretchSpacer();
    top->Add(buttons, 0, wxEXPAND);
    SetSizer(top);

    // These handlers do not skip the event, so they take the place of wxDialog's own handling of
    // the standard OK and Cancel ids.
    Bind(wxEVT_BUTTON, &Vx_OptionsDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &Vx_OptionsDialog::OnAll, this, kAll);
    Bind(wxEVT_BUTTON, &Vx_OptionsDialog::OnCancel, this, wxID_CANCEL);
}

// One row ties a check box to its group, key and default, and both ReadOptions and WriteOptions
// walk the rows; a new syntax option of this kind needs its row here and its box in CreateLayout.
// The box pointers are copied at the call, so the layout must exist by then. Application settings
// are absent because they are not kept in a syntax's option set.
std::vector<Vx_OptionsDialog::BoolOption> Vx_OptionsDialog::BoolOptions() const {
    return {
        {m_trimOnSave, "General", "TrimTrailingSpacesOnSave", true},
        {m_foldAllOnOpen, "General", "FoldAllOnOpen", false},
        {m_wrap, "View", "WrapMode", false},
        {m_wrapSymbol, "View", "ShowWrapSymbol", false},
        {m_whiteSpace, "View", "ShowWhiteSpace", false},
        {m_endOfLine, "View", "ShowEndOfLine", false},
        {m_indentGuides, "View", "ShowIndentationGuides", true},
        {m_caretLine, "View", "ShowCaretLine", true},
        {m_bracePair, "View", "MarkBracePair", true},
        {m_lineNumbers, "Margin", "ShowLineNumbers", true},
        {m_dynamicWidth, "Margin", "DynamicWidthLineNumbers", true},
        {m_bookmarkMargin, "Margin", "ShowBookmarkMargin", true},
        {m_foldMargin, "Margin", "ShowFoldMargin", true},
        {m_folding, "Fold", "fold", true},
        {m_foldPreprocessor, "Fold", "fold.preprocessor", true},
        {m_foldComments, "Fold", "fold.comment", true},
        {m_foldAtElse, "Fold", "fold.at.else", true},
        {m_foldCompact, "Fold", "fold.compact", true},
        {m_underFoldLine, "Fold", "UnderFoldLine", true},
        {m_useTab, "TabAndIndent", "UseTab", false},
        {m_tabIndent, "TabAndIndent", "TabIndent", true},
        {m_backSpaceUnindents, "TabAndIndent", "BackSpaceUnIndents", true},
    };
}

// Tries the active editor's syntax, then the package's default index, then the first syntax, and
// last the package's default syntax. Without a current package the result is null, which callers
// have to expect.
Vx_SyntaxDef* Vx_OptionsDialog::EditedSyntax() {
    // Must come before s_currentPackage is read, as the current package may depend on the list.
    Vx_SyntaxThemePackage::EnsurePackageList();
    Vx_SyntaxThemePackage* package = Vx_SyntaxThemePackage::s_currentPackage;
    if (!package) return nullptr;
    if (!package->IsLoaded()) package->Load(false);
    const Vx_Edit* active = Vx_Edit::GetActiveEdit();
    // A negative index, or one for which the package has no syntax, falls through to the package's
    // own choice.
    if (active && active->GetSyntaxIndex() >= 0 && package->GetSyntax(active->GetSyntaxIndex()))
        return package->GetSyntax(active->GetSyntaxIndex());
    if (package->GetDefaultSyntaxIndex() >= 0) return package->GetSyntax(package->GetDefaultSyntaxIndex());
    if (package->GetSyntaxCount() > 0) return package->GetSyntax(0);
    return package->GetDefaultSyntax();
}

void Vx_OptionsDialog::LoadValues() {
    // Without a configuration these three boxes keep the unchecked state they were created with.
    // Each temporary path object lives to the end of its statement, so it is in effect while the
    // value is read.
    if (g_config) {
        m_singleInstance->SetValue(
            Vx_ConfigPath(*g_config, "/Application")->ReadBool("SingleInstance", true));
        m_reloadFiles->SetValue(Vx_ConfigPath(*g_config, "/ReloadFiles")->ReadBool("Load", true));
        m_pageGroups->SetValue(Vx_ConfigPath(*g_config, "/GroupTAB")->ReadBool("yes", false));
    }
    // Taken from the desktop entry itself rather than from the configuration, so the box shows
    // what is really installed.
    m_shellMenu->SetValue(IsShellMenuInstalled());

    // Stays empty when there is no syntax, and ReadOptions then shows the defaults. A syntax that
    // was found implies a current package, which is why the pointer is used without a test.
    Vx_ConfigNode node;
    if (Vx_SyntaxDef* syntax = EditedSyntax())
        node = Vx_SyntaxThemePackage::s_currentPackage->GetSyntaxOptions(*syntax);
    ReadOptions(node);
}

void Vx_OptionsDialog::ReadOptions(const Vx_ConfigNode& node) {
    // Without an option set (a syntax file that cannot be read) the
    // controls show the defaults.
    auto readBool = [&](const char* group, const char* key, bool defaultValue) {
        if (!node) return defaultValue;
        GroupAt at(node, group);
        return node.config->ReadBool(key, defaultValue);
    };
    auto readInt = [&](const char* group, const char* key, int defaultValue) {
        if (!node) return defaultValue;
        GroupAt at(node, group);
        return node.config->ReadInt(key, defaultValue);
    };
    for (const BoolOption& option : BoolOptions())
        option.box->SetValue(readBool(option.group, option.key, option.defaultValue));
    // spin controls take only values in their range, so stored numbers are clamped first: a Zoom
    // of 5000 shows as 1000.
    m_zoom->SetValue(std::clamp(readInt("View", "Zoom", 0), m_zoom->GetMin(), m_zoom->GetMax()));
    const int edgeMode = readInt("View", "EdgeMode", 0);
    // An unknown mode such as 7 selects "None", since a radio box has no entry for it.
    m_edgeMode->SetSelection(edgeMode == 1 || edgeMode == 2 ? edgeMode : 0);
    // A stored column of 0 becomes 1 and one of 900 becomes 500; a missing one shows as 80.
    m_edgeColumn->SetValue(
        std::clamp(readInt("View", "EdgeColumn", 80), m_edgeColumn->GetMin(), m_edgeColumn->GetMax()));
    const int foldStyle = readInt("Margin", "FoldSymbolStyle", 0);
    m_foldSymbolStyle->SetSelection(foldStyle >= 0 && foldStyle <= 3 ? foldStyle : 0);
    m_tabWidth->SetValue(
        std::clamp(readInt("TabAndIndent", "TabWidth", 4), m_tabWidth->GetMin(), m_tabWidth->GetMax()));
}

// True means that the values are in the configuration tree, not that they are on disk; Store
// commits and saves them afterwards.
bool Vx_OptionsDialog::WriteOptions(const Vx_ConfigNode& node) {
    if (!node) return false;
    for (const BoolOption& option : BoolOptions()) {
        // Created anew for each option, so that the cursor is back at its former place before the
        // next group is looked up.
        GroupAt at(node, option.group);
        node.config->WriteBool(option.key, option.box->GetValue());
    }
    auto writeInt = [&](const char* group, const char* key, int value) {
        GroupAt at(node, group);
        node.config->WriteInt(key, value);
    };
    writeInt("View", "Zoom", m_zoom->GetValue());
    writeInt("View", "EdgeMode", m_edgeMode->GetSelection());
    writeInt("View", "EdgeColumn", m_edgeColumn->GetValue());
    writeInt("Margin", "FoldSymbolStyle", m_foldSymbolStyle->GetSelection());
    writeInt("TabAndIndent", "TabWidth", m_tabWidth->GetValue());
    return true;
}

void Vx_OptionsDialog::StoreApplicationOptions() {
    wxString problem;
    // The desktop entry does not depend on the configuration, so it is handled before the null
    // test below. A failure is noted and the other settings are still stored.
    const bool shellMenuOk = m_shellMenu->GetValue() ? InstallShellMenu(&problem) : RemoveShellMenu(&problem);
    if (!shellMenuOk) m_storeProblems += problem + "\n";
    if (!g_config) return;
    Vx_ConfigPath(*g_config, "/Application")->WriteBool("SingleInstance", m_singleInstance->GetValue());
    Vx_ConfigPath(*g_config, "/ReloadFiles")->WriteBool("Load", m_reloadFiles->GetValue());
    Vx_ConfigPath(*g_config, "/GroupTAB")->WriteBool("yes", m_pageGroups->GetValue());
}

// Works in two stages: all choices go into the option sets in memory first, and then the
// configuration and the changed syntaxes are saved. A failed save adds a line and does not stop
// the ones after it.
void Vx_OptionsDialog::Store(bool allSyntaxes) {
    m_storeProblems.clear();
    StoreApplicationOptions();
    Vx_SyntaxDef* edited = EditedSyntax();  // reads the package list first
    Vx_SyntaxThemePackage* package = Vx_SyntaxThemePackage::s_currentPackage;
    // Holds the syntaxes whose commit succeeded; only these are saved at the end.
    std::vector<Vx_SyntaxDef*> changed;
    auto store = [&](Vx_SyntaxDef* syntax) {
        if (!package || !syntax) return;
        const Vx_ConfigNode node = package->GetSyntaxOptions(*syntax);
        // The commit is reached only when there was an option set to write to.
        if (WriteOptions(node) && package->CommitSyntaxOptions(node.config, *syntax))
            changed.push_back(syntax);
    };
    // The edited syntax goes first and the loop skips it, so it is stored once. With three
    // syntaxes and the second one edited, the order is 1, 0, 2.
    store(edited);
    if (allSyntaxes && package) {
        for (int i = 0; i < package->GetSyntaxCount(); ++i)
            if (package->GetSyntax(i) != edited) store(package->GetSyntax(i));
    }
    // What the user chose is written now, so that a file that cannot be
    // written is known while the user is here; the choices stay in force
    // either way.
    if (g_config && !g_config->GetFileName().empty() && !g_config->Save())
        m_storeProblems += FileNameForMessage(g_config->GetFileName()) + "\n";
    for (Vx_SyntaxDef* syntax : changed)
        if (!syntax->SaveIfChanged(true)) m_storeProblems += FileNameForMessage(syntax->GetPath()) + "\n";
}

// Closes with wxID_OK even if something could not be written; the caller can still ask
// GetStoreProblems, as the dialog object outlives its modal loop.
void Vx_OptionsDialog::OnOK(wxCommandEvent&) {
    Store(false);
    EndModal(wxID_OK);
}

// Returns the same code as OnOK, so the caller cannot tell from it which of the two buttons was
// used.
void Vx_OptionsDialog::OnAll(wxCommandEvent&) {
    Store(true);
    EndModal(wxID_OK);
}

// Nothing needs undoing, because the controls are not written anywhere before Store runs.
void Vx_OptionsDialog::OnCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }
