// The main window's find family: the seed text, the commands that open the
// find dialog, find next/previous, mark all and unmark, the search tool bar
// box, replacing across the open documents and the dialog's settings.
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/toolbar.h>

#include "find/find_replace_dlg.h"
#include "frame_fixture.h"
#include "mainframe/command_ids.h"

namespace vxtest {
namespace {

// Tests drive the main window by RunCommand and the dialog by Press and Check, then look at the
// editors, the boxes and the number of bells. They start from CreateFrameWithDialog, as it is what
// connects the bell counter; after a restart it must be called again, since the new frame has a
// new dialog.
class FindCommandsTest : public FrameTest {
protected:
    // A null dialog is reported with EXPECT and returned, because the ASSERT macros work only in
    // functions returning void. The hook keeps a pointer to this fixture.
    Vx_FindReplaceDlg* CreateFrameWithDialog() {
        CreateFrame();
        Vx_FindReplaceDlg* dialog = m_frame->GetFindDialog();
        EXPECT_TRUE(dialog);
        if (dialog) dialog->m_bellHook = [this] { ++m_bells; };
        return dialog;
    }
    // The dialog is looked up at each call, so this also works after the frame was created anew.
    // The id must belong to a check box, as the cast is not a checked one in release builds.
    wxCheckBox* Check(int id) { return wxStaticCast(m_frame->GetFindDialog()->FindWindow(id), wxCheckBox); }
    // Sends the button's event straight to the dialog, so the dialog need not be shown.
    // ProcessEvent runs the handlers before it returns, and the caller can check the result at
    // once.
    void Press(int id) {
        Vx_FindReplaceDlg* dialog = m_frame->GetFindDialog();
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(event);
    }
    // Takes the length from the buffer, so a null byte in the text would not cut it short.
    std::string Text(Vx_Edit* editor) {
        const wxCharBuffer raw = editor->GetTextRaw();
        return std::string(raw.data(), raw.length());
    }
    // Looks only at the direct children of the directory panel and returns null if none is a tool
    // bar, which the caller has to check.
    wxToolBar* BrowserToolBar() {
        for (wxWindow* child : m_frame->GetDirectoryPanel()->GetChildren())
            if (auto* bar = wxDynamicCast(child, wxToolBar)) return bar;
        return nullptr;
    }

    int m_bells = 0;
};

TEST_F(FindCommandsTest, FindSeedsTheWordAtTheCaretIntoBothBoxes) {
    Vx_FindReplaceDlg* dialog = CreateFrameWithDialog();
    m_frame->OpenFile(File("a.txt", "alpha bravo charlie\n"), true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    // The word bravo covers positions 6 to 10, so the caret at 8 is inside it. The command selects
    // the whole word, and the dialog's box receives it even while the dialog is hidden.
    editor->SetEmptySelection(8);
    // "Show this dialog" off: only the tool bar's box takes the word.
    m_frame->RunCommand(Vx_Cmd::kFind);
    EXPECT_EQ(editor->GetSelectedText(), "bravo");
    EXPECT_EQ(dialog->GetSearchBox()->GetValue(), "bravo");
    EXPECT_EQ(m_frame->GetSearchCombo()->GetValue(), "bravo");
    EXPECT_FALSE(dialog->IsShown());
    // A selection on one line is taken as it is; one over lines gives nothing.
    Check(Vx_FindIds::kShowThisDialog)->SetValue(true);
    // Positions 0 to 7 hold "alpha b": the selection is used as it is, not widened to whole words.
    editor->SetSelection(0, 7);
    m_frame->RunCommand(Vx_Cmd::kFind);
    EXPECT_EQ(dialog->GetSearchBox()->GetValue(), "alpha b");
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetPage(), Vx_FindPage::kFind);
    m_frame->RunCommand(Vx_Cmd::kReplace);
    EXPECT_EQ(dialog->GetPage(), Vx_FindPage::kReplace);
    dialog->Hide();
    m_frame->RunCommand(Vx_Cmd::kSearchOptions);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetPage(), Vx_FindPage::kFind);
    EXPECT_EQ(dialog->GetSearchBox()->GetValue(), "alpha b");
    m_frame->RunCommand(Vx_Cmd::kFindInFiles);
    EXPECT_EQ(dialog->GetPage(), Vx_FindPage::kFiles);
    EXPECT_EQ(dialog->GetFolderBox()->GetValue(), wxString::FromUTF8(m_dir.Path()));
}

TEST_F(FindCommandsTest, TheSearchToolBarBoxTextReachesTheDialogAndFindNextUsesIt) {
    Vx_FindReplaceDlg* dialog = CreateFrameWithDialog();
    m_frame->OpenFile(File("a.txt", "one two one two\n"), true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    editor->SetEmptySelection(0);
    m_frame->GetSearchCombo()->SetValue("two");
    // The text reaches the dialog's box while events are handled, so they are pumped before the
    // check.
    PumpEvents();
    EXPECT_EQ(dialog->GetSearchBox()->GetValue(), "two");
    m_frame->RunCommand(Vx_Cmd::kFindNext);
    // In "one two one two" the matches start at 4 and 12. Each search goes on from the selection
    // left by the one before: 4, then 12, then back to 4.
    EXPECT_EQ(editor->GetSelectionStart(), 4);
    m_frame->RunCommand(Vx_Cmd::kFindNext);
    EXPECT_EQ(editor->GetSelectionStart(), 12);
    m_frame->RunCommand(Vx_Cmd::kFindPrevious);
    EXPECT_EQ(editor->GetSelectionStart(), 4);
    // The text went into both histories.
    EXPECT_EQ(dialog->GetSearchBox()->GetString(0), "two");
    EXPECT_EQ(m_frame->GetSearchCombo()->GetString(0), "two");
    EXPECT_EQ(m_bells, 0);
}

TEST_F(FindCommandsTest, CommandsWithoutAnEditorDoNoHarm) {
    Vx_FindReplaceDlg* dialog = CreateFrameWithDialog();
    // With a text to look for, the bells below come from the missing editor and not from an empty
    // search box.
    m_frame->GetSearchCombo()->SetValue("x");
    for (int id : {Vx_Cmd::kFind, Vx_Cmd::kReplace, Vx_Cmd::kMarkAll, Vx_Cmd::kUnmark})
        m_frame->RunCommand(id);
    EXPECT_FALSE(dialog->IsShown());
    m_frame->RunCommand(Vx_Cmd::kFindNext);
    m_frame->RunCommand(Vx_Cmd::kFindPrevious);
    // One bell each for find next and find previous, which also shows that the four commands
    // before them rang none. The three buttons below bring the count to 5.
    EXPECT_EQ(m_bells, 2);
    Press(wxID_REPLACE_ALL);
    Press(wxID_REPLACE);
    Press(Vx_FindIds::kUnmark);
    EXPECT_EQ(m_bells, 5);
}

TEST_F(FindCommandsTest, MarkAllAndUnmarkCommands) {
    CreateFrameWithDialog();
    m_frame->OpenFile(File("a.txt", "cat dog\ndog cat\ncat\n"), true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    // Neither mark option: highlight.
    Check(Vx_FindIds::kBookmark)->SetValue(false);
    Check(Vx_FindIds::kHighlight)->SetValue(false);
    Check(Vx_FindIds::kShowInformation)->SetValue(true);
    // The caret is inside the first cat, which becomes the seed. The matches start at 0, 12 and
    // 16, hence the 3 in the message; the space after it is part of the text.
    editor->SetEmptySelection(1);
    wxArrayString asked;
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kMarkAll), RecordedAnswer(wxID_OK, &asked));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Found and marked: 3 ");
    EXPECT_EQ(editor->GetSelectedText(), "cat");
    EXPECT_NE(editor->IndicatorValueAt(Vx_EditIds::kIndicatorSearch, 12), 0);
    EXPECT_EQ(editor->MarkerNext(0, 1 << Vx_EditIds::kMarkerSearch), -1);
    // Unmark within the selection only.
    editor->SetSelection(8, 15);
    m_frame->RunCommand(Vx_Cmd::kUnmark);
    EXPECT_EQ(editor->IndicatorValueAt(Vx_EditIds::kIndicatorSearch, 12), 0);
    EXPECT_NE(editor->IndicatorValueAt(Vx_EditIds::kIndicatorSearch, 0), 0);
    // With bookmarks on, marks go on the lines.
    Check(Vx_FindIds::kBookmark)->SetValue(true);
    Check(Vx_FindIds::kShowInformation)->SetValue(false);
    editor->SetEmptySelection(5);
    m_frame->RunCommand(Vx_Cmd::kMarkAll);
    EXPECT_EQ(editor->MarkerNext(0, 1 << Vx_EditIds::kMarkerSearch), 0);
    EXPECT_EQ(editor->MarkerNext(1, 1 << Vx_EditIds::kMarkerSearch), 1);
    EXPECT_EQ(editor->MarkerNext(2, 1 << Vx_EditIds::kMarkerSearch), -1);
    // With nothing selected, unmark clears the whole document.
    editor->SetEmptySelection(0);
    m_frame->RunCommand(Vx_Cmd::kUnmark);
    EXPECT_EQ(editor->MarkerNext(0, 1 << Vx_EditIds::kMarkerSearch), -1);
    // A selection over lines gives no seed: the bell.
    editor->SetSelection(0, 10);
    m_frame->RunCommand(Vx_Cmd::kMarkAll);
    EXPECT_EQ(m_bells, 1);
}

TEST_F(FindCommandsTest, ReplaceAllAcrossTheOpenDocumentsInTabOrder) {
    Vx_FindReplaceDlg* dialog = CreateFrameWithDialog();
    const wxString a = File("a.txt", "old a old\n"), b = File("b.txt", "old b\n"),
                   c = File("c.txt", "old c\n");
    for (const wxString& path : {a, b, c}) m_frame->OpenFile(path, true);
    ASSERT_EQ(m_frame->GetGroupCount(), 3);
    // The read-only document stands between the two others: it must keep its text without stopping
    // the run before the third, and the whole run rings once.
    Editor(1)->SetReadOnly(true);
    Check(Vx_FindIds::kAllDocuments)->SetValue(true);
    Check(Vx_FindIds::kMatchCase)->SetValue(true);
    dialog->GetSearchBox()->SetValue("old");
    dialog->GetReplaceBox()->SetValue("new");
    Press(wxID_REPLACE_ALL);
    EXPECT_EQ(Text(Editor(0)), "new a new\n");
    EXPECT_EQ(Text(Editor(1)), "old b\n");
    EXPECT_EQ(Text(Editor(2)), "new c\n");
    EXPECT_EQ(m_bells, 1);
    // A single undo takes back all replacements of a document, even the two in the first, and
    // leaves nothing more to undo. It also brings back the old text that the second half of the
    // test needs.
    for (int group : {0, 2}) {
        Editor(group)->Undo();
        EXPECT_FALSE(Editor(group)->CanUndo());
    }
    // Replace: document after document, the next one activated on Yes.
    Editor(1)->SetReadOnly(false);
    m_frame->ActivateEditor(Editor(0));
    Check(Vx_FindIds::kShowInformation)->SetValue(true);
    wxArrayString asked;
    // One press replaces both matches in the first document. After Yes the second is current with
    // its match selected but not yet replaced.
    wxTEST_DIALOG(Press(wxID_REPLACE), RecordedAnswer(wxID_YES, &asked));
    EXPECT_EQ(Text(Editor(0)), "new a new\n");
    EXPECT_EQ(m_frame->GetCurrentEditor(), Editor(1));
    EXPECT_EQ(Editor(1)->GetSelectedText(), "old");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].EndsWith("(next document)")) << asked[0];
}

TEST_F(FindCommandsTest, DialogSettingsAreSavedAndLoadedUnderSearchDialog) {
    Vx_FindReplaceDlg* dialog = CreateFrameWithDialog();
    Check(Vx_FindIds::kRegularExpression)->SetValue(true);
    Check(Vx_FindIds::kWrapAround)->SetValue(false);
    wxStaticCast(dialog->FindWindow(Vx_FindIds::kView), wxRadioBox)->SetSelection(0);
    m_frame->SaveSettings();
    {
        Vx_ConfigPath node(*g_config, "/SearchDialog");
        // Each default passed here is the opposite of the expected value, or -1, so a key that was
        // never written fails the check. The key names must match the stored ones letter for
        // letter.
        EXPECT_TRUE(g_config->ReadBool("RegualrExpression", false));
        EXPECT_FALSE(g_config->ReadBool("WrapAround", true));
        EXPECT_EQ(g_config->ReadInt("view", -1), 0);
        // Stored in place of a real choice: after the restart the files view must stand at 1, not
        // at 12.
        g_config->WriteInt("view_F", 12);
    }
    CloseFrame();
    RestartConfig();
    // The old pointer belonged to the closed frame, so it is replaced before the dialog is used
    // again.
    dialog = CreateFrameWithDialog();
    EXPECT_TRUE(Check(Vx_FindIds::kRegularExpression)->GetValue());
    EXPECT_FALSE(Check(Vx_FindIds::kWrapAround)->GetValue());
    EXPECT_EQ(wxStaticCast(dialog->FindWindow(Vx_FindIds::kView), wxRadioBox)->GetSelection(), 0);
    EXPECT_EQ(wxStaticCast(dialog->FindWindow(Vx_FindIds::kFilesView), wxRadioBox)->GetSelection(), 1);
}

TEST_F(FindCommandsTest, BrowserFilterToolsAndTheDialogsMaskSwitchesFollowEachOther) {
    Vx_FindReplaceDlg* dialog = CreateFrameWithDialog();
    wxToolBar* browser = BrowserToolBar();
    ASSERT_TRUE(browser);
    // ToggleTool changes only the button's state and sends no event, so the command is run by hand
    // after it, as a click would do.
    browser->ToggleTool(Vx_Cmd::kBrowserCurrentFilter, true);
    m_frame->RunCommand(Vx_Cmd::kBrowserCurrentFilter);
    EXPECT_TRUE(dialog->GetMaskBox()->IsEnabled());
    // Now the other way round: the dialog's switches are set by code, and the tools must follow
    // without a command.
    dialog->SetMaskEnabled(false);
    EXPECT_FALSE(browser->GetToolState(Vx_Cmd::kBrowserCurrentFilter));
    dialog->SetExMaskEnabled(true);
    EXPECT_TRUE(browser->GetToolState(Vx_Cmd::kBrowserExcludeFilter));
    browser->ToggleTool(Vx_Cmd::kBrowserSubfolders, false);
    m_frame->RunCommand(Vx_Cmd::kBrowserSubfolders);
    EXPECT_FALSE(Check(Vx_FindIds::kSubfolders)->GetValue());
}

}  // namespace
}  // namespace vxtest
