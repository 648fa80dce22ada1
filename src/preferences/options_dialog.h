// The Preferences dialog: the application settings (single instance, the
// "Open With" entry, reopening files, page groups) and the editor options of
// one syntax, stored into the option set in force of that syntax (or, with
// "All", of every syntax of the current package).
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "syntax/syntax_def.h"

class wxCheckBox;
class wxNotebook;
class wxRadioBox;
class wxSpinCtrl;

class Vx_OptionsDialog : public wxDialog {
public:
    explicit Vx_OptionsDialog(wxWindow* parent);

    // Sets every control from its setting.
    void LoadValues();
    // What "&OK" (allSyntaxes false) and "All" store before the dialog
    // closes: the application settings, then the editor options into the
    // edited syntax (with allSyntaxes, every syntax of the package), written
    // to disk at once.
    void Store(bool allSyntaxes);
    // What the last store could not write, one line per file; empty when
    // everything was written.
    const wxString& GetStoreProblems() const { return m_storeProblems; }

    // Ids of the controls and buttons.
    enum : int {
        kNotebook = 10052,
        kAll = 10078,
        kSingleInstance = 10057,
        kShellMenu = 10105,
        kReloadFiles = 10050,
        kTrimOnSave = 10007,
        kPageGroups = 10000,
        kWrap = 10016,
        kWrapSymbol = 10014,
        kWhiteSpace = 10015,
        kEndOfLine = 10124,
        kIndentGuides = 10012,
        kCaretLine = 10011,
        kBracePair = 10010,
        kZoom = 10125,
        kLineNumbers = 10009,
        kDynamicWidth = 10127,
        kBookmarkMargin = 10126,
        kFoldMargin = 10013,
        kEdgeMode = 10024,
        kEdgeColumn = 10020,
        kFolding = 10006,
        kFoldAllOnOpen = 10053,
        kFoldPreprocessor = 10004,
        kFoldComments = 10003,
        kFoldAtElse = 10021,
        kFoldCompact = 10019,
        kUnderFoldLine = 10002,
        kFoldSymbolStyle = 10005,
        kUseTab = 10008,
        kTabIndent = 10001,
        kBackSpaceUnindents = 10018,
        kTabWidth = 10077,
    };

private:
    // An editor option shown as a check box.
    struct BoolOption {
        wxCheckBox* box;
        const char* group;
        const char* key;
        bool defaultValue;
    };
    std::vector<BoolOption> BoolOptions() const;

    void CreateLayout();
    void OnOK(wxCommandEvent& event);
    void OnAll(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void StoreApplicationOptions();
    // Writes every editor option below the option-set element; false
    // without one.
    bool WriteOptions(const Vx_ConfigNode& node);
    void ReadOptions(const Vx_ConfigNode& node);
    // The syntax whose options the dialog shows and stores.
    static Vx_SyntaxDef* EditedSyntax();

    wxNotebook* m_notebook = nullptr;
    wxCheckBox* m_singleInstance = nullptr;
    wxCheckBox* m_shellMenu = nullptr;
    wxCheckBox* m_reloadFiles = nullptr;
    wxCheckBox* m_trimOnSave = nullptr;
    wxCheckBox* m_pageGroups = nullptr;
    wxCheckBox* m_wrap = nullptr;
    wxCheckBox* m_wrapSymbol = nullptr;
    wxCheckBox* m_whiteSpace = nullptr;
    wxCheckBox* m_endOfLine = nullptr;
    wxCheckBox* m_indentGuides = nullptr;
    wxCheckBox* m_caretLine = nullptr;
    wxCheckBox* m_bracePair = nullptr;
    wxSpinCtrl* m_zoom = nullptr;
    wxCheckBox* m_lineNumbers = nullptr;
    wxCheckBox* m_dynamicWidth = nullptr;
    wxCheckBox* m_bookmarkMargin = nullptr;
    wxCheckBox* m_foldMargin = nullptr;
    wxRadioBox* m_edgeMode = nullptr;
    wxSpinCtrl* m_edgeColumn = nullptr;
    wxCheckBox* m_folding = nullptr;
    wxCheckBox* m_foldAllOnOpen = nullptr;
    wxCheckBox* m_foldPreprocessor = nullptr;
    wxCheckBox* m_foldComments = nullptr;
    wxCheckBox* m_foldAtElse = nullptr;
    wxCheckBox* m_foldCompact = nullptr;
    wxCheckBox* m_underFoldLine = nullptr;
    wxRadioBox* m_foldSymbolStyle = nullptr;
    wxCheckBox* m_useTab = nullptr;
    wxCheckBox* m_tabIndent = nullptr;
    wxCheckBox* m_backSpaceUnindents = nullptr;
    wxSpinCtrl* m_tabWidth = nullptr;

    wxString m_storeProblems;
};
