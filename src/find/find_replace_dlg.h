// The find/replace dialog: finding, replacing and marking in the active
// editor (or across all editors), with the options read from its controls
// when an operation runs; its text histories, the tools beside the text
// boxes and the options kept under /SearchDialog. Created once by the main
// window and hidden, not destroyed, when closed.
#pragma once

#include <wx/string.h>

#include <functional>
#include <map>

#include "find/find_replace_dlg_base.h"

class Vx_Config;
class Vx_Edit;
class Vx_FindReplaceOwner;
class Vx_ScintillaCtrl;
class wxCloseEvent;
class wxCommandEvent;
class wxUpdateUIEvent;

// What a search in files is asked to do: property name to text, booleans as
// "1" and "0" ("FindString", "IncludeMask", "ExcludeMask", "SearchPath",
// "MatchWord", "MatchWordStart", "MatchCase", "RegEx", "ShowInformation",
// "SubDir", "SearchHidden", "ThreadSearch").
using Vx_SearchProperties = std::map<wxString, wxString>;

class Vx_FindReplaceDlg : public Vx_FindReplaceDlgBase {
public:
    Vx_FindReplaceDlg() = default;
    // Creates the hidden dialog and binds its controls.
    bool Create(wxWindow* parent, wxWindowID id);

    // The window that supplies the editors; not owned, must outlive the dialog's use.
    void SetOwner(Vx_FindReplaceOwner* owner) { m_owner = owner; }
    Vx_FindReplaceOwner* GetOwner() const { return m_owner; }

    // --- finding ---
    int GetSearchFlags() const;
    // Searches from the selection in one direction, wrapping around once when
    // allowed; selects and shows the match and marks it when asked.
    bool FindInEditor(Vx_ScintillaCtrl* editor, const wxString& text, bool down, bool unmarkFirst,
                      bool markFound);
    // FindInEditor, then "Not found" (a message or the bell) when it fails.
    bool FindAndReport(bool down, Vx_ScintillaCtrl* editor, const wxString& text, bool unmarkFirst,
                       bool markFound, bool showInformation);
    // Find next/previous with the search box text in the active editor.
    bool FindNext(bool down);
    // Moves the caret to the position and places its line in the view as the
    // chosen view set says; returns the line.
    int ShowFoundPosition(Vx_ScintillaCtrl* editor, int position, bool filesViewSet);

    // --- marking ---
    int MarkAll(Vx_ScintillaCtrl* editor, const wxString& text, bool bookmark, bool highlight,
                bool inSelection);
    int MarkAllFromOptions();
    void ClearMarks(Vx_ScintillaCtrl* editor, bool bookmark, bool highlight, bool inSelection);
    void ClearMarksFromOptions(Vx_ScintillaCtrl* editor);

    // --- replacing ---
    int ReplaceInRange(Vx_ScintillaCtrl* editor, int& start, int& end, bool forward, bool all,
                       bool selectReplaced);
    int ReplaceMatches(Vx_ScintillaCtrl* editor, int& start, int& end, bool forward, bool all);
    void OnReplace(wxCommandEvent& event);
    void OnReplaceAll(wxCommandEvent& event);

    // --- histories ---
    // Puts the text first in the combo box's list; false when nothing changed.
    static bool PushHistoryEntry(wxComboBox* combo, const wxString& text);
    bool AddSearchHistory(const wxString& text);
    bool AddReplaceHistory(const wxString& text);
    // The main window's search box changed: the dialog searches for its text.
    void MirrorFromToolBarCombo(wxComboBox* toolBarCombo);

    // --- mask switches and the search in files ---
    void SetMaskEnabled(bool on);
    void SetExMaskEnabled(bool on);
    void SetSearchSubfolders(bool on);
    void PresetMaskFromDocument();
    void PresetFolderFromDocument();
    void FillSearchProperties(Vx_SearchProperties& properties);
    // Starts a search in files with the properties; set by the window that
    // has the result pages. Without it the "Search" button only records the
    // texts in their histories.
    void SetSearchInFilesStarter(std::function<void(const Vx_SearchProperties&)> starter) {
        m_searchInFilesStarter = std::move(starter);
    }
    // The "&Search" button reads "Stop &Search" while a search it started
    // runs; pressing it then stops that search.
    void SetSearchInFilesRunning(bool running);

    // --- settings (the cursor stands on /SearchDialog) ---
    void LoadSettings(Vx_Config& config);
    void SaveSettings(Vx_Config& config) const;

    // --- options as the operations read them ---
    bool IsShowDialogOption() const;
    bool IsShowInformation() const;
    bool IsBookmarkOption() const;
    bool IsHighlightOption() const;
    bool IsMarkInSelectionOption() const;

    // The system bell; tests count it through this hook.
    std::function<void()> m_bellHook;

    void Bell();
    // The text of the selection when it lies on one line; with no selection
    // the word around the caret, which becomes the selection; otherwise empty.
    static wxString WordOrSelection(Vx_ScintillaCtrl* editor);

protected:
    // A result or failure message ("Result", information icon, no parent),
    // or the bell when information is off.
    void Inform(const wxString& text, const wxString& caption, bool show);
    // Tells why a search text cannot be used; false when it can.
    bool ReportUnusableText(const wxString& text, int flags, bool showInformation);
    Vx_Edit* ActiveEditor() const;

    void OnFindNext(wxCommandEvent& event);
    void OnFindPrevious(wxCommandEvent& event);
    void OnMark(wxCommandEvent& event);
    void OnUnmark(wxCommandEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnSearchTextChanged(wxCommandEvent& event);
    void OnPickWord(wxCommandEvent& event);
    void OnPickMask(wxCommandEvent& event);
    void OnPickFolder(wxCommandEvent& event);
    void OnFolderUp(wxCommandEvent& event);
    void OnBrowseFolder(wxCommandEvent& event);
    void OnSearchButton(wxCommandEvent& event);
    void OnUpdateMark(wxUpdateUIEvent& event);
    void OnUpdateUnmark(wxUpdateUIEvent& event);
    void OnUpdateReplace(wxUpdateUIEvent& event);
    void OnUpdateView(wxUpdateUIEvent& event);

private:
    wxString FilterMaskForDocument() const;
    void SelectAndFocus(wxComboBox* combo);

    Vx_FindReplaceOwner* m_owner = nullptr;
    std::function<void(const Vx_SearchProperties&)> m_searchInFilesStarter;
    // Where the last find selected a match of no length (compared, never used).
    const Vx_ScintillaCtrl* m_emptyMatchEditor = nullptr;
    int m_emptyMatchPosition = -1;
    // Set while one search box copies its text into the other.
    bool m_mirroring = false;
};
