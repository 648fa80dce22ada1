// The find/replace dialog's finding, marking and replacing.
#include "find/find_replace_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <algorithm>

#include "editor/edit.h"
#include "find/editor_search.h"
#include "find/find_owner.h"

// Runs the dialog's find, mark and replace commands on the active editor, or on several editors in
// turn. The event handlers read the text and options from the controls when a command runs, refuse
// an unusable text before touching the editor, and hand the matching to a search object made for
// that one operation. A find starts at the selection and leaves the match selected, so the
// selection carries the search from one press to the next. A single replace works on that same
// selection and then finds again. Success and failure are told by a message box or, with
// information switched off, by the bell.
bool Vx_FindReplaceDlg::Create(wxWindow* parent, wxWindowID id) {
    if (!Vx_FindReplaceDlgBase::Create(parent, id)) return false;
    // The handlers sit on the dialog and are told apart by id, because command events from the
    // child controls travel up to it. The base class has to create the window first.
    Bind(wxEVT_BUTTON, &Vx_FindReplaceDlg::OnFindNext, this, wxID_FIND);
    Bind(wxEVT_BUTTON, &Vx_FindReplaceDlg::OnFindPrevious, this, Vx_FindIds::kFindPrevious);
    Bind(wxEVT_BUTTON, &Vx_FindReplaceDlg::OnReplace, this, wxID_REPLACE);
    Bind(wxEVT_BUTTON, &Vx_FindReplaceDlg::OnReplaceAll, this, wxID_REPLACE_ALL);
    Bind(wxEVT_BUTTON, &Vx_FindReplaceDlg::OnMark, this, Vx_FindIds::kMark);
    Bind(wxEVT_BUTTON, &Vx_FindReplaceDlg::OnUnmark, this, Vx_FindIds::kUnmark);
    Bind(wxEVT_BUTTON, &Vx_FindReplaceDlg::OnCloseButton, this, Vx_FindIds::kClose);
    Bind(wxEVT_BUTTON, &Vx_FindReplaceDlg::OnSearchButton, this, Vx_FindIds::kSearchButton);
    Bind(wxEVT_CLOSE_WINDOW, &Vx_FindReplaceDlg::OnClose, this);
    Bind(wxEVT_TEXT, &Vx_FindReplaceDlg::OnSearchTextChanged, this, Vx_FindIds::kSearchCombo);
    Bind(wxEVT_TOOL, &Vx_FindReplaceDlg::OnPickWord, this, Vx_FindIds::kPickWord);
    // A check tool has already changed its state when its event arrives, so GetToolState gives the
    // new state and not the one before the click.
    Bind(
        wxEVT_TOOL,
        [this](wxCommandEvent&) { SetMaskEnabled(m_maskToolBar->GetToolState(Vx_FindIds::kMaskSwitch)); },
        Vx_FindIds::kMaskSwitch);
    Bind(
        wxEVT_TOOL,
        [this](wxCommandEvent&) {
            SetExMaskEnabled(m_exMaskToolBar->GetToolState(Vx_FindIds::kExMaskSwitch));
        },
        Vx_FindIds::kExMaskSwitch);
    Bind(wxEVT_TOOL, &Vx_FindReplaceDlg::OnPickMask, this, Vx_FindIds::kPickMask);
    Bind(wxEVT_TOOL, &Vx_FindReplaceDlg::OnPickMask, this, Vx_FindIds::kPickExMask);
    Bind(wxEVT_TOOL, &Vx_FindReplaceDlg::OnPickFolder, this, Vx_FindIds::kPickFolder);
    Bind(wxEVT_TOOL, &Vx_FindReplaceDlg::OnFolderUp, this, Vx_FindIds::kFolderUp);
    Bind(wxEVT_TOOL, &Vx_FindReplaceDlg::OnBrowseFolder, this, Vx_FindIds::kBrowseFolder);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetSearchSubfolders(m_subfolders->GetValue()); },
        Vx_FindIds::kSubfolders);
    Bind(wxEVT_UPDATE_UI, &Vx_FindReplaceDlg::OnUpdateMark, this, Vx_FindIds::kMark);
    Bind(wxEVT_UPDATE_UI, &Vx_FindReplaceDlg::OnUpdateUnmark, this, Vx_FindIds::kUnmark);
    Bind(wxEVT_UPDATE_UI, &Vx_FindReplaceDlg::OnUpdateReplace, this, wxID_REPLACE);
    Bind(wxEVT_UPDATE_UI, &Vx_FindReplaceDlg::OnUpdateView, this, Vx_FindIds::kView);
    Bind(wxEVT_UPDATE_UI, &Vx_FindReplaceDlg::OnUpdateView, this, Vx_FindIds::kFilesView);
    return true;
}

void Vx_FindReplaceDlg::Bell() {
    if (m_bellHook)
        m_bellHook();
    else
        wxBell();
}

void Vx_FindReplaceDlg::Inform(const wxString& text, const wxString& caption, bool show) {
    if (show)
        wxMessageBox(text, caption, wxOK | wxICON_INFORMATION, nullptr);
    else
        Bell();
}

// True means that the caller has to stop, as the user has been told already. An empty text has no
// error and gives false, so callers test for it themselves.
bool Vx_FindReplaceDlg::ReportUnusableText(const wxString& text, int flags, bool showInformation) {
    const wxString error = Vx_EditorSearch::CheckText(text, flags);
    if (error.empty()) return false;
    if (showInformation) {
        const wxString what = (flags & wxSTC_FIND_REGEXP) ? _("This regular expression cannot be used:")
                                                          : _("This text cannot be searched for:");
        wxMessageBox(what + "\n" + text + "\n\n" + error, _("Error"), wxOK | wxICON_ERROR, nullptr);
    } else {
        Bell();
    }
    return true;
}

// Without an owner there is no active editor; callers handle null as they do when no tab is open.
Vx_Edit* Vx_FindReplaceDlg::ActiveEditor() const { return m_owner ? m_owner->GetActiveEditor() : nullptr; }

bool Vx_FindReplaceDlg::IsShowDialogOption() const { return m_showThisDialog->GetValue(); }
bool Vx_FindReplaceDlg::IsShowInformation() const { return m_showInformation->GetValue(); }
bool Vx_FindReplaceDlg::IsBookmarkOption() const { return m_bookmark->GetValue(); }
bool Vx_FindReplaceDlg::IsHighlightOption() const { return m_highlight->GetValue(); }
bool Vx_FindReplaceDlg::IsMarkInSelectionOption() const { return m_markInSelection->GetValue(); }

wxString Vx_FindReplaceDlg::WordOrSelection(Vx_ScintillaCtrl* editor) {
    if (!editor) return wxString();
    const int start = editor->GetSelectionStart();
    const int end = editor->GetSelectionEnd();
    if (start != end) {
        if (editor->LineFromPosition(start) != editor->LineFromPosition(end)) return wxString();
        return editor->GetTextRange(start, end);
    }
    const int caret = editor->GetCurrentPos();
    const int wordStart = editor->WordStartPosition(caret, true);
    const int wordEnd = editor->WordEndPosition(caret, true);
    // Both calls stop at characters that are not part of a word. With the caret between two spaces
    // at 7 both give 7, and the selection is left as it was.
    if (wordStart >= wordEnd) return wxString();
    editor->SetSelection(wordStart, wordEnd);
    return editor->GetTextRange(wordStart, wordEnd);
}

// ---------------------------------------------------------------------------
// Finding

int Vx_FindReplaceDlg::GetSearchFlags() const {
    int flags = 0;
    if (m_wholeWord->GetValue()) flags |= wxSTC_FIND_WHOLEWORD;
    if (m_startWord->GetValue()) flags |= wxSTC_FIND_WORDSTART;
    if (m_matchCase->GetValue()) flags |= wxSTC_FIND_MATCHCASE;
    if (m_regularExpression->GetValue()) flags |= wxSTC_FIND_REGEXP;
    return flags;
}

// The text goes into the history before the checks, so a search that finds nothing, or has no
// editor to run in, is remembered too.
bool Vx_FindReplaceDlg::FindNext(bool down) {
    const wxString text = m_searchCombo->GetValue();
    AddSearchHistory(text);
    Vx_Edit* editor = ActiveEditor();
    if (text.empty() || !editor) {
        Bell();
        return false;
    }
    return FindAndReport(down, editor, text, m_unmarkEachSearch->GetValue(), true, IsShowInformation());
}

bool Vx_FindReplaceDlg::FindAndReport(bool down, Vx_ScintillaCtrl* editor, const wxString& text,
                                      bool unmarkFirst, bool markFound, bool showInformation) {
    // Checked ahead of the search because FindInEditor returns false for a bad pattern as well,
    // which would then be reported as "Not found".
    if (ReportUnusableText(text, GetSearchFlags(), showInformation)) return false;
    if (FindInEditor(editor, text, down, unmarkFirst, markFound)) return true;
    Inform(wxString::Format(_("Not found: %s "), text), _("Result"), showInformation);
    return false;
}

// The search leaves from the far side of the selection in its direction, so the match selected
// last is not found again: with 10 to 13 selected it starts at 13 going down and at 10 going up.
// On failure the selection stays as it was.
bool Vx_FindReplaceDlg::FindInEditor(Vx_ScintillaCtrl* editor, const wxString& text, bool down,
                                     bool unmarkFirst, bool markFound) {
    if (!editor || text.empty()) return false;
    Vx_EditorSearch search(*editor, text, GetSearchFlags());
    // A pattern that cannot be searched for leaves the marks too.
    if (!search.IsUsable()) return false;
    // Has to run before the match is selected, since clearing may be limited to the current
    // selection. A find that fails afterwards has still removed the marks.
    if (unmarkFirst) ClearMarksFromOptions(editor);
    const bool wrapAllowed = m_wrapAround->GetValue();
    const int length = editor->GetLength();
    const int selectionStart = editor->GetSelectionStart();
    const int selectionEnd = editor->GetSelectionEnd();
    // A match of no length where the last search left the caret is that
    // match again: the search goes one character further.
    const bool atLastEmptyMatch = selectionStart == selectionEnd && m_emptyMatchEditor == editor &&
                                  m_emptyMatchPosition == selectionStart;
    Vx_SearchMatch match;
    if (down) {
        match =
            atLastEmptyMatch ? search.FindPastEmpty(selectionEnd, length) : search.Find(selectionEnd, length);
    } else {
        // Going up, an empty match where the caret stands is recognised after the search and
        // looked for again one whole character back. With "^" and the caret at line start 20, the
        // first search gives 20 again and the second, from 19, gives the start of the line before.
        // At 0 nothing lies before, so the match is dropped and the wrap below takes over.
        match = search.Find(selectionStart, 0);
        if (atLastEmptyMatch && match.Found() && match.length == 0 && match.position == selectionStart)
            match = selectionStart > 0 ? search.Find(editor->PositionBefore(selectionStart), 0)
                                       : Vx_SearchMatch();
    }
    if (!match.Found()) {
        // One restart from the other end, announced by the bell.
        if (!wrapAllowed) return false;
        Bell();
        // The restart covers the whole text and not just the part left out before, so a sole match
        // is found again: with 10 to 13 selected, the search from 13 fails and the one from 0
        // returns to 10.
        match = down ? search.Find(0, length) : search.Find(length, 0);
        if (!match.Found()) return false;
    }
    // A match with a length clears the editor pointer, which makes the stored position
    // meaningless. Both fields are written after a successful search, so a failed one keeps the
    // earlier memory.
    m_emptyMatchEditor = match.length == 0 ? editor : nullptr;
    m_emptyMatchPosition = match.position;
    // Placing the view moves the caret with GotoPos, which drops any selection; the match must
    // therefore be selected after this call.
    const int line = ShowFoundPosition(editor, match.position, false);
    editor->SetSelection(match.position, match.position + match.length);
    editor->EnsureVisible(line);
    if (markFound) {
        // MarkerGet returns one bit for each marker number, so marker 3 would be tested with 8.
        // The test keeps a line found repeatedly from collecting the same marker several times.
        if (IsBookmarkOption() && !(editor->MarkerGet(line) & (1 << Vx_EditIds::kMarkerSearch)))
            editor->AddSearchMark(line);
        if (IsHighlightOption() && match.length > 0) editor->HighlightRange(match.position, match.length);
    }
    return true;
}

int Vx_FindReplaceDlg::ShowFoundPosition(Vx_ScintillaCtrl* editor, int position, bool filesViewSet) {
    wxWindowUpdateLocker freeze(editor);
    // This is a document line, counted without regard to folding or wrapping, and is what the
    // caller needs for markers.
    const int line = editor->LineFromPosition(position);
    editor->GotoPos(position);
    const bool enabled = filesViewSet ? m_filesViewEnabled->GetValue() : m_viewEnabled->GetValue();
    if (enabled) {
        const int lastLine = editor->GetLineCount() - 1;
        // The index of the chosen button is taken as the enum value, so the order of the choices
        // must match the enum. An index without a case leaves the line where GotoPos brought it.
        switch (static_cast<Vx_FoundLineView>((filesViewSet ? m_filesView : m_view)->GetSelection())) {
            case Vx_FoundLineView::kTop:
                editor->SetFirstVisibleLine(editor->VisibleFromDocLine(line));
                break;
            case Vx_FoundLineView::kCentre: {
                const int half = editor->LinesOnScreen() / 2;
                const int first = std::max(0, line - half);
                const int last = std::min(lastLine, line + half);
                for (int visible = first; visible <= last; visible += 2) editor->EnsureVisible(visible);
                // Visiting the upper and then the lower edge scrolls the stretch into view, so the
                // last jump finds its line about midway without scrolling again.
                editor->GotoLine(first);
                editor->GotoLine(last);
                editor->GotoLine(line);
                break;
            }
            case Vx_FoundLineView::kBottom:
                // Coming from the top of the text, the view scrolls down just far enough to show
                // the position, which puts it near the lower edge. A position on the first
                // screenful stays where it is.
                editor->GotoLine(0);
                editor->GotoPos(position);
                break;
        }
    }
    // GotoLine leaves the caret at the start of a line, so it is put back on the exact position.
    editor->GotoPos(position);
    return line;
}

void Vx_FindReplaceDlg::OnFindNext(wxCommandEvent&) { FindNext(true); }

void Vx_FindReplaceDlg::OnFindPrevious(wxCommandEvent&) { FindNext(false); }

// ---------------------------------------------------------------------------
// Marking

int Vx_FindReplaceDlg::MarkAll(Vx_ScintillaCtrl* editor, const wxString& text, bool bookmark, bool highlight,
                               bool inSelection) {
    // A result of 0 stands for a refusal here as well as for a search without matches.
    if (text.empty() || !editor) {
        Bell();
        return 0;
    }
    const int flags = GetSearchFlags();
    if (ReportUnusableText(text, flags, IsShowInformation())) return 0;
    // Old marks go after the text check, so an unusable pattern leaves them in place, and before
    // the new ones are set, which would otherwise be cleared too.
    if (m_unmarkEachSearch->GetValue())
        ClearMarks(editor, IsBookmarkOption(), IsHighlightOption(), IsMarkInSelectionOption());
    // With nothing selected, start and end are equal and the range is empty; it does not fall back
    // to the whole text.
    const int start = inSelection ? editor->GetSelectionStart() : 0;
    const int end = inSelection ? editor->GetSelectionEnd() : editor->GetLength();
    Vx_EditorSearch search(*editor, text, flags);
    return search.MarkAll(start, end, bookmark, highlight);
}

int Vx_FindReplaceDlg::MarkAllFromOptions() {
    const wxString text = m_searchCombo->GetValue();
    AddSearchHistory(text);
    return MarkAll(ActiveEditor(), text, IsBookmarkOption(), IsHighlightOption(), IsMarkInSelectionOption());
}

void Vx_FindReplaceDlg::ClearMarks(Vx_ScintillaCtrl* editor, bool bookmark, bool highlight,
                                   bool inSelection) {
    if (!editor) {
        Bell();
        return;
    }
    const int start = editor->GetSelectionStart();
    const int end = editor->GetSelectionEnd();
    if (bookmark) {
        if (inSelection)
            editor->ClearSearchMarks(editor->LineFromPosition(start), editor->LineFromPosition(end));
        else
            editor->ClearSearchMarks();
    }
    // ClearHighlight takes a start and a length, so a selection from 25 to 60 becomes 25 and 35.
    if (highlight) {
        if (inSelection)
            editor->ClearHighlight(start, end - start);
        else
            editor->ClearHighlight(0, editor->GetLength());
    }
}

void Vx_FindReplaceDlg::ClearMarksFromOptions(Vx_ScintillaCtrl* editor) {
    ClearMarks(editor, IsBookmarkOption(), IsHighlightOption(), IsMarkInSelectionOption());
}

void Vx_FindReplaceDlg::OnMark(wxCommandEvent&) {
    const int count = MarkAllFromOptions();
    if (IsShowInformation())
        wxMessageBox(wxString::Format(_("Found and marked: %d "), count), _("Result"),
                     wxOK | wxICON_INFORMATION, nullptr);
}

void Vx_FindReplaceDlg::OnUnmark(wxCommandEvent&) { ClearMarksFromOptions(ActiveEditor()); }

// ---------------------------------------------------------------------------
// Replacing

int Vx_FindReplaceDlg::ReplaceInRange(Vx_ScintillaCtrl* editor, int& start, int& end, bool forward, bool all,
                                      bool selectReplaced) {
    // Emptying the target first means that a target with a length afterwards is text inserted by
    // this call and not a leftover of an earlier search.
    editor->SetTargetRange(0, 0);
    const int count = ReplaceMatches(editor, start, end, forward, all);
    // The search leaves the target on the text inserted last. Replacing with nothing leaves it
    // empty, and then the selection is not set here.
    if (selectReplaced && count > 0 && editor->GetTargetEnd() > editor->GetTargetStart())
        editor->SetSelection(editor->GetTargetStart(), editor->GetTargetEnd());
    editor->SetTargetRange(0, 0);
    return count;
}

// Expects an editor and a text that has been checked already; an invalid pattern is not reported
// from here. start and end are changed to follow the replacements.
int Vx_FindReplaceDlg::ReplaceMatches(Vx_ScintillaCtrl* editor, int& start, int& end, bool forward,
                                      bool all) {
    const wxString find = m_searchCombo->GetValue();
    if (find.empty()) {
        Bell();
        return 0;
    }
    Vx_EditorSearch search(*editor, find, GetSearchFlags());
    // A long replace-all says how far it is in the window's status bar and
    // stops, changing nothing, while Escape is held.
    wxStatusBar* statusBar = nullptr;
    // Stays null when the editor's top window is not a frame or has no status bar. Progress is
    // then not shown, but Escape still cancels.
    if (auto* frame = wxDynamicCast(wxGetTopLevelParent(editor), wxFrame)) statusBar = frame->GetStatusBar();
    Vx_ReplaceProgress progress;
    bool reported = false;
    progress.report = [&](double done) {
        // The key is asked for directly, since no key events are handled while the replacement is
        // running. Returning false is what cancels it.
        if (wxGetKeyState(WXK_ESCAPE)) return false;
        if (statusBar) {
            statusBar->SetStatusText(
                wxString::Format(_("Replacing: %d%% (Esc to cancel)"), static_cast<int>(done * 100)), 0);
            // Repaints at once; the text would otherwise wait for the event loop, which does not
            // run until the replacement is done.
            statusBar->Update();
            reported = true;
        }
        return true;
    };
    // Substitution follows the regular expression option: without it, \1 in the replacement goes
    // in as those two characters.
    const int count = search.Replace(start, end, forward, all, m_replaceCombo->GetValue(),
                                     m_regularExpression->GetValue(), progress);
    // reported is set just where the status bar exists, so the pointer needs no test of its own.
    if (reported) statusBar->SetStatusText(count > 0 ? wxString() : _("Replace All cancelled"), 0);
    return count;
}

// One of two things happens: a single match is replaced and the next one found, or a whole range
// is replaced and, with all documents chosen, the work moves on to the neighbouring editor.
void Vx_FindReplaceDlg::OnReplace(wxCommandEvent&) {
    const wxString find = m_searchCombo->GetValue();
    const wxString replacement = m_replaceCombo->GetValue();
    AddSearchHistory(find);
    AddReplaceHistory(replacement);
    Vx_Edit* editor = ActiveEditor();
    if (!editor || editor->IsReadOnly() || find.empty()) {
        Bell();
        return;
    }
    const bool showInformation = IsShowInformation();
    if (ReportUnusableText(find, GetSearchFlags(), showInformation)) return;
    const bool down = m_direction->GetSelection() == 1;
    const bool all = m_allDocuments->GetValue();
    const bool inSelection = m_selectedText->GetValue();
    const bool several = all || inSelection;

    // For a single replace the selection is the range. If a find has selected a match, that match
    // is replaced; if plain text is sought and nothing is selected, the range is empty and the
    // press just finds the next match.
    int start = editor->GetSelectionStart();
    int end = editor->GetSelectionEnd();
    if (all && !inSelection) {
        start = 0;
        end = editor->GetLength();
    }
    // A range is replaced forwards whatever the direction, which then decides just which document
    // comes next. The new text is selected for a single replace alone.
    const int count = ReplaceInRange(editor, start, end, down || several, several, !several);
    // The ends have moved with the text: if 10 to 50 held two matches that each grew by 2, the
    // selection becomes 10 to 54.
    if (inSelection) editor->SetSelection(start, end);
    if (!several) {
        // The new text is still selected, so the search continues beyond it and does not match
        // inside it: after an insertion at 10 to 14 it goes down from 14 or up from 10.
        FindAndReport(down, editor, find, false, false, showInformation);
        return;
    }

    Vx_Edit* next = nullptr;
    if (all && m_owner) next = down ? m_owner->GetNextEditor(editor) : m_owner->GetPrevEditor(editor);
    // Nothing is left to move on to, so the result is a plain message without a question.
    if (!all || !next) {
        if (showInformation)
            wxMessageBox(wxString::Format(_("Replaced %i occurrences of \"%s\" with \"%s\". "), count, find,
                                          replacement),
                         _("Result"), wxOK | wxICON_INFORMATION, nullptr);
        return;
    }
    bool proceed = true;
    if (showInformation) {
        wxString question =
            wxString::Format(_("Replaced %i occurrences of \"%s\" with \"%s\" in current documents. "), count,
                             find, replacement);
        question += down ? _("\n\nDo you want to continue.(next document)")
                         : _("\n\nDo you want to continue.(previous document)");
        proceed = wxMessageBox(question, _("Replace"), wxYES_NO | wxICON_QUESTION, nullptr) == wxYES;
    }
    // next came from the owner, so m_owner is not null here.
    if (!proceed || !m_owner->ActivateEditor(next)) return;
    if (inSelection) return;  // the user selects what to work on there
    // Anchor and caret are kept separately so that a failed find restores the selection with its
    // direction.
    const int anchor = next->GetAnchor();
    const int caret = next->GetCurrentPos();
    // The search begins at the edge of the document that it enters: the start going down, the end
    // going up.
    next->SetEmptySelection(down ? 0 : next->GetLength());
    if (!FindAndReport(down, next, find, false, false, false)) next->SetSelection(anchor, caret);
}

void Vx_FindReplaceDlg::OnReplaceAll(wxCommandEvent&) {
    const wxString find = m_searchCombo->GetValue();
    const wxString replacement = m_replaceCombo->GetValue();
    AddSearchHistory(find);
    AddReplaceHistory(replacement);
    Vx_Edit* editor = ActiveEditor();
    if (!editor || find.empty()) {
        Bell();
        return;
    }
    const bool showInformation = IsShowInformation();
    // Done once before the loop, as the same text and flags serve every editor, and a bad pattern
    // then gives one message instead of one for each.
    if (ReportUnusableText(find, GetSearchFlags(), showInformation)) return;
    int total = 0;
    if (m_allDocuments->GetValue()) {
        const bool inSelection = m_selectedText->GetValue();
        // With an owner this walks the editors in tab order until null; without one the active
        // editor is handled once.
        for (Vx_Edit* each = m_owner ? m_owner->GetFirstEditor() : editor; each;
             each = m_owner ? m_owner->GetNextEditor(each) : nullptr) {
            if (each->IsReadOnly()) {
                Bell();
                // Goes on to the loop's own step, so the editors after a read-only one are still
                // handled.
                continue;
            }
            int start = inSelection ? each->GetSelectionStart() : 0;
            int end = inSelection ? each->GetSelectionEnd() : each->GetLength();
            total += ReplaceInRange(each, start, end, true, true, false);
            // Uses the ends as moved by the replacements, so the selection still covers the same
            // stretch after its length has changed.
            if (inSelection) each->SetSelection(start, end);
        }
    } else {
        if (editor->IsReadOnly()) {
            Bell();
            return;
        }
        int start = 0;
        // Read before the replacement; ReplaceInRange then updates the variable through its
        // reference, so it has to be a variable and not the call itself.
        int end = editor->GetLength();
        total = ReplaceInRange(editor, start, end, true, true, false);
    }
    if (showInformation)
        wxMessageBox(
            wxString::Format(_("Replaced %i occurrences of \"%s\" with \"%s\". "), total, find, replacement),
            _("Result"), wxOK | wxICON_INFORMATION, nullptr);
}
