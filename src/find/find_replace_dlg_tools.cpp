// The find/replace dialog's histories, the tools beside its text boxes, the
// mask switches, the search-in-files properties, the enabling rules, closing
// and the options kept under /SearchDialog.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/radiobox.h>
#include <wx/toolbar.h>
#include <wx/wupdlock.h>

#include "config/config.h"
#include "editor/edit.h"
#include "find/find_owner.h"
#include "find/find_replace_dlg.h"

namespace {

// Sets a flag for the life of the object.
class FlagScope {
public:
    // Keeps the flag's earlier value, so that a scope ending inside another one leaves the flag
    // set for the outer one.
    explicit FlagScope(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    // Runs on early returns too, which is why the callers need no reset of their own.
    ~FlagScope() { m_flag = m_previous; }
    // A copy would restore the flag a second time, when it was destroyed itself.
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    // A reference, so the flag has to outlive this object.
    bool& m_flag;
    bool m_previous;
};

// The search properties hold text, so flags are passed as "1" and "0".
wxString BoolText(bool on) { return on ? "1" : "0"; }

// The combo box takes the other's selected entry (when it has that many
// entries) and then its text.
void CopyComboText(wxComboBox* from, wxComboBox* to) {
    // The entry is copied by position, not by text. With entry 4 selected in the source and three
    // entries in the target, 4 < 3 fails and just the text is copied.
    const int selection = from->GetSelection();
    if (selection != wxNOT_FOUND && selection != to->GetSelection() &&
        selection < static_cast<int>(to->GetCount()))
        to->SetSelection(selection);
    // This must come after SetSelection, which replaces the text with that of the entry.
    // ChangeValue sends no text event.
    to->ChangeValue(from->GetValue());
}

// The view choice stored under the key, or the default when it is out of range.
int ReadViewChoice(const Vx_Config& config, const wxString& key, int defaultValue, int choices) {
    // With three choices, 0 to 2 are kept. A stored 3 or -1 gives the default, so the result fits
    // SetSelection as long as the default does.
    const int value = config.ReadInt(key, defaultValue);
    return value < 0 || value >= choices ? defaultValue : value;
}

}  // namespace

// ---------------------------------------------------------------------------
// Histories

bool Vx_FindReplaceDlg::PushHistoryEntry(wxComboBox* combo, const wxString& text) {
    // Puts the text at the top of the list and selects it, removing an earlier entry of the same
    // text. Returns false when nothing was changed: no box, empty text, or the text already on top
    // and selected.
    if (!combo || text.empty()) return false;
    // This comparison respects case, while the search below ignores it. Pushing "Foo" onto a list
    // headed by "foo" therefore goes on, and the new spelling replaces the old one.
    if (combo->GetCount() > 0 && combo->GetString(0) == text && combo->GetSelection() == 0) return false;
    int existing = wxNOT_FOUND;
    for (unsigned int i = 0; i < combo->GetCount(); ++i) {
        if (combo->GetString(i).IsSameAs(text, false)) {
            existing = static_cast<int>(i);
            break;
        }
    }
    wxWindowUpdateLocker freeze(combo);
    // Deleting comes before inserting, because an insertion at 0 would move the found entry to
    // existing + 1.
    if (existing != wxNOT_FOUND) combo->Delete(existing);
    combo->Insert(text, 0);
    combo->SetSelection(0);
    return true;
}

// Puts the text into the dialog's history and then into the tool bar's. The result speaks for the
// dialog's box alone.
bool Vx_FindReplaceDlg::AddSearchHistory(const wxString& text) {
    // The boxes pass through other texts on the way; neither copies them.
    FlagScope mirroring(m_mirroring);
    // When the dialog's list needs no change, the tool bar's list is left as it is.
    if (!PushHistoryEntry(m_searchCombo, text)) return false;
    // The owner may have no search box; PushHistoryEntry accepts null and does nothing.
    if (m_owner) PushHistoryEntry(m_owner->GetSearchCombo(), text);
    return true;
}

bool Vx_FindReplaceDlg::AddReplaceHistory(const wxString& text) {
    return PushHistoryEntry(m_replaceCombo, text);
}

// Copies what is typed in the dialog to the tool bar's search box. MirrorFromToolBarCombo is the
// way back.
void Vx_FindReplaceDlg::OnSearchTextChanged(wxCommandEvent& event) {
    // Skipped first, so the event goes on to other handlers even when the method returns early.
    event.Skip();
    if (m_mirroring || !m_owner) return;
    wxComboBox* toolBarCombo = m_owner->GetSearchCombo();
    if (!toolBarCombo || toolBarCombo->GetValue() == m_searchCombo->GetValue()) return;
    // While the flag is set MirrorFromToolBarCombo returns at once, so the copy cannot bounce back
    // into the box being typed in.
    FlagScope mirroring(m_mirroring);
    CopyComboText(m_searchCombo, toolBarCombo);
}

// Works like OnSearchTextChanged in the other direction. Equal texts end it early, so the cursor
// and selection in the dialog's box are not disturbed for nothing.
void Vx_FindReplaceDlg::MirrorFromToolBarCombo(wxComboBox* toolBarCombo) {
    if (m_mirroring || !toolBarCombo || toolBarCombo->GetValue() == m_searchCombo->GetValue()) return;
    FlagScope mirroring(m_mirroring);
    CopyComboText(toolBarCombo, m_searchCombo);
}

// ---------------------------------------------------------------------------
// Tools of the text-box rows

void Vx_FindReplaceDlg::SelectAndFocus(wxComboBox* combo) {
    // Selecting the whole text lets the next keystroke replace it.
    combo->SelectAll();
    combo->SetFocus();
}

// The result of AddSearchHistory does not matter here: false for a non-empty text means it is
// already on top and selected, and the box still gets the focus.
void Vx_FindReplaceDlg::OnPickWord(wxCommandEvent&) {
    const wxString text = WordOrSelection(ActiveEditor());
    if (text.empty()) {
        Bell();
        return;
    }
    AddSearchHistory(text);
    // The tool bar's text is selected as well, but the focus goes to the dialog.
    if (m_owner && m_owner->GetSearchCombo()) m_owner->GetSearchCombo()->SelectAll();
    SelectAndFocus(m_searchCombo);
}

// An empty result means there is no mask to offer: no editor or owner, a document without a path,
// or a file name without an extension. The callers test for that.
wxString Vx_FindReplaceDlg::FilterMaskForDocument() const {
    Vx_Edit* editor = ActiveEditor();
    if (!editor || !m_owner || editor->GetFilePath().empty()) return wxString();
    const wxString extension = wxFileName(editor->GetFilePath()).GetExt();
    if (extension.empty()) return wxString();
    // GetExt leaves out the dot, so it is put back. A document named "Main.CPP" asks the owner for
    // ".cpp".
    return m_owner->GetFilterMaskForExtension("." + extension.Lower());
}

void Vx_FindReplaceDlg::OnPickMask(wxCommandEvent& event) {
    const wxString mask = FilterMaskForDocument();
    if (mask.empty()) {
        Bell();
        return;
    }
    // One handler serves both pick tools. The event's id decides which box gets the mask.
    wxComboBox* combo = event.GetId() == Vx_FindIds::kPickExMask ? m_exMaskCombo : m_maskCombo;
    combo->SetValue(mask);
    SelectAndFocus(combo);
}

// Takes the folder of the active document. GetPath gives it without a trailing separator, while
// OnFolderUp and OnBrowseFolder leave one.
void Vx_FindReplaceDlg::OnPickFolder(wxCommandEvent&) {
    Vx_Edit* editor = ActiveEditor();
    const wxString folder =
        editor && !editor->GetFilePath().empty() ? wxFileName(editor->GetFilePath()).GetPath() : wxString();
    if (folder.empty()) {
        Bell();
        return;
    }
    m_folderCombo->SetValue(folder);
    SelectAndFocus(m_folderCombo);
}

// Works on the text alone and does not look at the disk. "/a/b/" becomes "/a/" and then "/", where
// the next press sounds the bell.
void Vx_FindReplaceDlg::OnFolderUp(wxCommandEvent&) {
    const wxUniChar separator = wxFileName::GetPathSeparator();
    wxString folder = m_folderCombo->GetValue();
    if (folder.empty() || folder == wxString(separator)) {
        Bell();
        return;
    }
    // Without this the last separator found would be the trailing one, and "/a/b/" would stay as
    // it is.
    if (folder.Last() == separator) folder.RemoveLast();
    const size_t last = folder.find_last_of(separator);
    // No separator is left, so there is no parent. On Windows "C:\" ends here, having become "C:".
    if (last == wxString::npos) {
        Bell();
        return;
    }
    // The separator is kept in the result, which is why the length is last + 1.
    m_folderCombo->SetValue(folder.Left(last + 1));
    SelectAndFocus(m_folderCombo);
}

void Vx_FindReplaceDlg::OnBrowseFolder(wxCommandEvent&) {
    wxDirDialog dialog(this, _("Select directory"), wxString(), wxDD_DEFAULT_STYLE | wxRESIZE_BORDER);
    dialog.SetPath(m_folderCombo->GetValue());
    // DirName treats the whole path as a folder, so GetFullPath ends it with a separator.
    // Cancelling leaves the box as it was.
    if (dialog.ShowModal() == wxID_OK)
        m_folderCombo->SetValue(wxFileName::DirName(dialog.GetPath()).GetFullPath());
}

// ---------------------------------------------------------------------------
// Mask switches, mirrored on the file browser's tools

void Vx_FindReplaceDlg::SetMaskEnabled(bool on) {
    // Brings four things to one state: the pick tool, the box, the file browser's filter tool and
    // the row's own switch. The last two are compared first, so repeating a call with the same
    // value does not set them again.
    m_maskToolBar->EnableTool(Vx_FindIds::kPickMask, on);
    m_maskCombo->Enable(on);
    if (m_owner && m_owner->IsBrowserToolOn(Vx_BrowserTool::kCurrentFilter) != on)
        m_owner->SetBrowserToolOn(Vx_BrowserTool::kCurrentFilter, on);
    // After a click the switch already shows the new state. This is for calls from elsewhere, such
    // as LoadSettings.
    if (m_maskToolBar->GetToolState(Vx_FindIds::kMaskSwitch) != on)
        m_maskToolBar->ToggleTool(Vx_FindIds::kMaskSwitch, on);
}

// The same steps as SetMaskEnabled, for the exclude mask and the browser's exclude tool.
void Vx_FindReplaceDlg::SetExMaskEnabled(bool on) {
    m_exMaskToolBar->EnableTool(Vx_FindIds::kPickExMask, on);
    m_exMaskCombo->Enable(on);
    if (m_owner && m_owner->IsBrowserToolOn(Vx_BrowserTool::kExcludeFilter) != on)
        m_owner->SetBrowserToolOn(Vx_BrowserTool::kExcludeFilter, on);
    if (m_exMaskToolBar->GetToolState(Vx_FindIds::kExMaskSwitch) != on)
        m_exMaskToolBar->ToggleTool(Vx_FindIds::kExMaskSwitch, on);
}

// Keeps the check box and the browser's subfolder tool equal. No other control depends on this
// option.
void Vx_FindReplaceDlg::SetSearchSubfolders(bool on) {
    if (m_owner && m_owner->IsBrowserToolOn(Vx_BrowserTool::kSubfolders) != on)
        m_owner->SetBrowserToolOn(Vx_BrowserTool::kSubfolders, on);
    if (m_subfolders->GetValue() != on) m_subfolders->SetValue(on);
}

// Leaves the box alone while the mask is off, and keeps the old mask when the document offers
// none. Unlike OnPickMask it neither sounds the bell nor moves the focus.
void Vx_FindReplaceDlg::PresetMaskFromDocument() {
    if (!m_maskCombo->IsEnabled()) return;
    const wxString mask = FilterMaskForDocument();
    if (!mask.empty()) m_maskCombo->SetValue(mask);
}

// The quiet counterpart of OnPickFolder: with no document path, the folder already in the box
// stays.
void Vx_FindReplaceDlg::PresetFolderFromDocument() {
    Vx_Edit* editor = ActiveEditor();
    if (!editor || editor->GetFilePath().empty()) return;
    const wxString folder = wxFileName(editor->GetFilePath()).GetPath();
    if (!folder.empty()) m_folderCombo->SetValue(folder);
}

void Vx_FindReplaceDlg::FillSearchProperties(Vx_SearchProperties& properties) {
    wxString includeMask;
    // An enabled mask box wins, even when its text is empty. Otherwise the browser's current
    // filter is used if that option is ticked and there is an owner; failing both, the include
    // mask stays empty.
    if (m_maskCombo->IsEnabled())
        includeMask = m_maskCombo->GetValue();
    else if (m_currentFilter->GetValue() && m_owner)
        includeMask = m_owner->GetCurrentFilterMask();
    properties["FindString"] = m_searchCombo->GetValue();
    properties["IncludeMask"] = includeMask;
    // A mask that is switched off is passed as empty, although its text stays in the box.
    properties["ExcludeMask"] = m_exMaskCombo->IsEnabled() ? m_exMaskCombo->GetValue() : wxString();
    properties["SearchPath"] = m_folderCombo->GetValue();
    properties["MatchWord"] = BoolText(m_wholeWord->GetValue());
    properties["MatchWordStart"] = BoolText(m_startWord->GetValue());
    properties["MatchCase"] = BoolText(m_matchCase->GetValue());
    properties["RegEx"] = BoolText(m_regularExpression->GetValue());
    properties["ShowInformation"] = BoolText(m_showInformation->GetValue());
    properties["SubDir"] = BoolText(m_subfolders->GetValue());
    properties["SearchHidden"] = BoolText(m_hiddenFolders->GetValue());
    properties["ThreadSearch"] = BoolText(m_threadSearch->GetValue());
}

void Vx_FindReplaceDlg::SetSearchInFilesRunning(bool running) {
    // Only the label changes. Create measured the column with the longer label, so neither text
    // needs a new layout. A click reaches OnSearchButton under both labels.
    m_searchButton->SetLabel(running ? _("Stop &Search") : _("&Search"));
}

// Stores the four texts in their histories and then hands the search to the starter. Empty texts
// are ignored by PushHistoryEntry.
void Vx_FindReplaceDlg::OnSearchButton(wxCommandEvent&) {
    AddSearchHistory(m_searchCombo->GetValue());
    PushHistoryEntry(m_maskCombo, m_maskCombo->GetValue());
    PushHistoryEntry(m_exMaskCombo, m_exMaskCombo->GetValue());
    PushHistoryEntry(m_folderCombo, m_folderCombo->GetValue());
    // Without a starter the click still updates the histories.
    if (!m_searchInFilesStarter) return;
    Vx_SearchProperties properties;
    FillSearchProperties(properties);
    m_searchInFilesStarter(properties);
}

// ---------------------------------------------------------------------------
// Enabling rules and closing

void Vx_FindReplaceDlg::OnUpdateMark(wxUpdateUIEvent& event) {
    // Marking needs an editor, a search text and at least one kind of mark. With "In selection"
    // ticked, the editor must have a selection too.
    Vx_Edit* editor = ActiveEditor();
    event.Enable(editor && !m_searchCombo->GetValue().empty() &&
                 (IsBookmarkOption() || IsHighlightOption()) &&
                 (!IsMarkInSelectionOption() || editor->HasSelection()));
}

// The same rule as for marking, except that no search text is needed.
void Vx_FindReplaceDlg::OnUpdateUnmark(wxUpdateUIEvent& event) {
    Vx_Edit* editor = ActiveEditor();
    event.Enable(editor && (IsBookmarkOption() || IsHighlightOption()) &&
                 (!IsMarkInSelectionOption() || editor->HasSelection()));
}

void Vx_FindReplaceDlg::OnUpdateReplace(wxUpdateUIEvent& event) {
    Vx_Edit* editor = ActiveEditor();
    // "All documents" outranks "Selected text". A selection is required only when "Selected text"
    // is ticked and "All documents" is not.
    event.Enable(editor &&
                 (m_allDocuments->GetValue() || !m_selectedText->GetValue() || editor->HasSelection()));
}

// Serves both view boxes; the id tells which "Enabled" check box governs the one being updated.
void Vx_FindReplaceDlg::OnUpdateView(wxUpdateUIEvent& event) {
    event.Enable(event.GetId() == Vx_FindIds::kView ? m_viewEnabled->GetValue()
                                                    : m_filesViewEnabled->GetValue());
}

// The dialog is hidden, not destroyed, so its texts, options and histories are there when it is
// shown again.
void Vx_FindReplaceDlg::OnCloseButton(wxCommandEvent&) { Hide(); }

void Vx_FindReplaceDlg::OnClose(wxCloseEvent& event) {
    // A close that can be refused is turned into hiding. One that cannot be vetoed has to destroy
    // the window, since the caller counts on it going away.
    if (event.CanVeto()) {
        event.Veto();
        Hide();
    } else {
        Destroy();
    }
}

// ---------------------------------------------------------------------------
// Settings

void Vx_FindReplaceDlg::LoadSettings(Vx_Config& config) {
    // The setters used here send no control events, so loading does not run the handlers for user
    // clicks.
    m_wholeWord->SetValue(config.ReadBool("WholeWord", false));
    m_startWord->SetValue(config.ReadBool("StartWord", false));
    m_matchCase->SetValue(config.ReadBool("MatchCase", false));
    // The key is spelled the same way in SaveSettings. Changing it in one place would lose the
    // stored choice.
    m_regularExpression->SetValue(config.ReadBool("RegualrExpression", false));
    m_wrapAround->SetValue(config.ReadBool("WrapAround", true));
    m_showThisDialog->SetValue(config.ReadBool("ShowDialog", false));
    m_bookmark->SetValue(config.ReadBool("BookmarkMark", true));
    m_highlight->SetValue(config.ReadBool("HighlightMark", false));
    m_markInSelection->SetValue(config.ReadBool("MarkInSelection", true));
    m_unmarkEachSearch->SetValue(config.ReadBool("EachSearchClear", true));
    m_showInformation->SetValue(config.ReadBool("ShowInformation", false));
    m_viewEnabled->SetValue(config.ReadBool("ViewEnabled", false));
    // The stored number is checked against the box's item count, because SetSelection needs an
    // existing index.
    m_view->SetSelection(ReadViewChoice(config, "view", static_cast<int>(Vx_FoundLineView::kBottom),
                                        static_cast<int>(m_view->GetCount())));
    // True selects index 1, "Down", and false index 0, "Up".
    m_direction->SetSelection(config.ReadBool("ReplaceDirection", true) ? 1 : 0);
    m_allDocuments->SetValue(config.ReadBool("ReplaceInAllDocument", false));
    m_selectedText->SetValue(config.ReadBool("ReplaceInSelection", false));
    // The masks and the subfolder option go through their setters, so that the boxes, pick tools
    // and browser tools follow the stored state. Setting the switch alone would leave the box
    // disabled.
    SetMaskEnabled(config.ReadBool("EnabledMaskString", false));
    SetExMaskEnabled(config.ReadBool("EnabledExMaskString", false));
    SetSearchSubfolders(config.ReadBool("SearchSubfolders", true));
    m_hiddenFolders->SetValue(config.ReadBool("SearchHidefolders", false));
    // The default differs from the state CreateControls gives the box. Once settings are loaded,
    // the defaults in this method count; the subfolder and thread options differ in the same way.
    m_currentFilter->SetValue(config.ReadBool("SecondMaskForCurrFilter", true));
    m_threadSearch->SetValue(config.ReadBool("ThreadSearch", true));
    // The keys ending in "_F" belong to the files page's view set, stored apart from the one for
    // "Find" and "Replace".
    m_filesViewEnabled->SetValue(config.ReadBool("ViewEnabled_F", true));
    m_filesView->SetSelection(ReadViewChoice(config, "view_F", static_cast<int>(Vx_FoundLineView::kCentre),
                                             static_cast<int>(m_filesView->GetCount())));
}

// The mirror of LoadSettings: a new option needs the same key in both. The texts and histories of
// the boxes are not written here.
void Vx_FindReplaceDlg::SaveSettings(Vx_Config& config) const {
    config.WriteBool("WholeWord", m_wholeWord->GetValue());
    config.WriteBool("StartWord", m_startWord->GetValue());
    config.WriteBool("MatchCase", m_matchCase->GetValue());
    config.WriteBool("RegualrExpression", m_regularExpression->GetValue());
    config.WriteBool("WrapAround", m_wrapAround->GetValue());
    config.WriteBool("ShowDialog", m_showThisDialog->GetValue());
    config.WriteBool("BookmarkMark", m_bookmark->GetValue());
    config.WriteBool("HighlightMark", m_highlight->GetValue());
    config.WriteBool("MarkInSelection", m_markInSelection->GetValue());
    config.WriteBool("EachSearchClear", m_unmarkEachSearch->GetValue());
    config.WriteBool("ShowInformation", m_showInformation->GetValue());
    config.WriteBool("ViewEnabled", m_viewEnabled->GetValue());
    config.WriteInt("view", m_view->GetSelection());
    // Stores "Down" as true, matching the way LoadSettings reads it.
    config.WriteBool("ReplaceDirection", m_direction->GetSelection() != 0);
    config.WriteBool("ReplaceInAllDocument", m_allDocuments->GetValue());
    config.WriteBool("ReplaceInSelection", m_selectedText->GetValue());
    // Read from the switch, which SetMaskEnabled keeps equal to the box's enabled state.
    config.WriteBool("EnabledMaskString", m_maskToolBar->GetToolState(Vx_FindIds::kMaskSwitch));
    config.WriteBool("EnabledExMaskString", m_exMaskToolBar->GetToolState(Vx_FindIds::kExMaskSwitch));
    config.WriteBool("SearchSubfolders", m_subfolders->GetValue());
    config.WriteBool("SearchHidefolders", m_hiddenFolders->GetValue());
    config.WriteBool("SecondMaskForCurrFilter", m_currentFilter->GetValue());
    config.WriteBool("ThreadSearch", m_threadSearch->GetValue());
    config.WriteBool("ViewEnabled_F", m_filesViewEnabled->GetValue());
    config.WriteInt("view_F", m_filesView->GetSelection());
}
