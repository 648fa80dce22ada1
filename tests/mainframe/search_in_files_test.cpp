// The search in files in the main window: the result pages of the output
// notebook, a search started with the frame's entry point, its end, and a
// hit opened at its line.
#include <wx/aui/auibook.h>
#include <wx/button.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>

#include "browser/generic_dir_ctrl.h"
#include "find/find_replace_dlg.h"
#include "frame_fixture.h"
#include "mainframe/command_ids.h"

namespace vxtest {
namespace {

// Takes itself off the sender's list from inside the callback and counts the end when that removal
// succeeds, so `ended` reaching 1 shows both that the search ended and that the listener was
// registered until then.
struct Dialog : Vx_SearchInFilesOutputEvent {
    int ended = 0;
    void OnSearchInFilesEnd(Vx_HandlerNotify* sender) override {
        if (sender->RemoveListener(this)) ++ended;
    }
};

class SearchInFilesTest : public FrameTest {
protected:
    // Searches from the root of the test folder with subfolders on, so a file such as a/b.txt is
    // found. With `threaded` false the result rows can be read as soon as StartSearchInFiles
    // returns; with true the test has to pump events until the search has ended.
    Vx_Property Search(const wxString& text, bool threaded) {
        Vx_Property properties;
        properties.SetString(SearchProperty::kFindString, text);
        properties.SetString(SearchProperty::kSearchPath, wxString::FromUTF8(m_dir.Path()));
        properties.SetBool(SearchProperty::kSubDir, true);
        properties.SetBool(SearchProperty::kThreadSearch, threaded);
        return properties;
    }
    // GetPane gives an empty pane description for an unknown name, so a renamed pane shows up here
    // as an empty caption and not as a crash.
    wxString OutputCaption() { return m_frame->GetAuiManager().GetPane("Output").caption; }
    wxString ButtonLabel() { return m_frame->FindWindow(Vx_Cmd::kBrowserSearchButton)->GetLabel(); }
};

TEST_F(SearchInFilesTest, TheOutputNotebookHoldsTheResultPages) {
    CreateFrame();
    wxAuiNotebook* notebook = m_frame->GetOutputNotebook();
    // Stops the test on a wrong count, since the loop below reads pages up to index 5.
    ASSERT_EQ(notebook->GetPageCount(), 6u);
    EXPECT_EQ(notebook->GetPageText(0), "History");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(notebook->GetPageText(i), wxString::Format("Log %d", i));
        EXPECT_NE(m_frame->GetSearchPage(i), nullptr);
    }
    // Page 1 is selected in a new frame, which is why the searches in the other tests expect their
    // hits there.
    EXPECT_EQ(m_frame->GetCurrentSearchPage(), m_frame->GetSearchPage(1));
    EXPECT_EQ(m_frame->GetSearchHistoryPage(), m_frame->GetSearchPage(0));
}

TEST_F(SearchInFilesTest, AHitTwoFoldersDownOpensAtItsLine) {
    CreateFrame();
    std::string text;
    // One line of the 80 holds the needle, at i == 57, so exactly one hit is expected. The list
    // counts lines from 1 and shows "57"; the editor counts from 0 and reports 56.
    for (int i = 1; i <= 80; ++i)
        text += i == 57 ? "the needle is here\n" : "line " + std::to_string(i) + "\n";
    File("one/two/target.txt", text);
    Vx_SearchInFilesOutput* page = m_frame->StartSearchInFiles(Search("needle", false));
    ASSERT_EQ(page, m_frame->GetSearchPage(1));
    ASSERT_EQ(page->GetItemCount(), 1);
    // Result pages show the path relative to the searched folder, while the history row checked
    // below holds the full path.
    EXPECT_EQ(page->GetItemText(0, 0), "one/two/target.txt");
    EXPECT_EQ(page->GetItemText(0, 1), "57");
    EXPECT_EQ(OutputCaption(), "Search Path: " + wxString::FromUTF8(m_dir.Path()));

    page->ActivateRow(0);
    PumpEvents();
    EXPECT_EQ(CurrentPath(), wxString::FromUTF8(m_dir.Path("one/two/target.txt")));
    ASSERT_NE(m_frame->GetCurrentEditor(), nullptr);
    EXPECT_EQ(m_frame->GetCurrentEditor()->GetCurrentLine(), 56);
    Vx_SearchInFilesOutput* history = m_frame->GetSearchPage(0);
    ASSERT_EQ(history->GetItemCount(), 1);
    // Opening the hit is what put this row into the history: full path in column 0, text of the
    // line in column 2, without its line break.
    EXPECT_EQ(history->GetItemText(0, 0), wxString::FromUTF8(m_dir.Path("one/two/target.txt")));
    EXPECT_EQ(history->GetItemText(0, 2), "the needle is here");

    // A file that cannot be opened any more leaves everything as it was.
    ASSERT_EQ(unlink(m_dir.Path("one/two/target.txt").c_str()), 0);
    LogCapture log;
    // The row still names the deleted file, so this activation fails to open it. The history count
    // staying at 1 shows that a row is added for a hit that opened, not for a mere activation.
    page->ActivateRow(0);
    EXPECT_EQ(history->GetItemCount(), 1);
}

TEST_F(SearchInFilesTest, AThreadedSearchOfTheFrameEndsAndRelabelsTheButton) {
    CreateFrame();
    File("a/b.txt", "needle\n");
    Vx_SearchInFilesOutput* page = m_frame->StartSearchInFiles(Search("needle", true));
    ASSERT_NE(page, nullptr);
    // Checked before events are pumped: a file of one line may be searched almost at once, but the
    // frame takes note of the end while events run.
    EXPECT_EQ(m_frame->GetRunningSearch(), page);
    EXPECT_EQ(ButtonLabel(), "Stop Search");
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetRunningSearch() == nullptr; }, std::chrono::seconds(30)));
    EXPECT_EQ(ButtonLabel(), "Search");
    EXPECT_EQ(page->GetItemCount(), 1);

    // Started for the find dialog, the dialog is told; the frame keeps out.
    Dialog dialog;
    // With a listener passed in, the frame does not record the search as its own: GetRunningSearch
    // stays null and the button keeps "Search" even while the thread works.
    m_frame->StartSearchInFiles(Search("needle", true), &dialog);
    EXPECT_EQ(m_frame->GetRunningSearch(), nullptr);
    // `dialog` is a local, so the test has to wait for its notification before the end of the
    // function destroys it.
    ASSERT_TRUE(PumpUntil([&] { return dialog.ended == 1; }, std::chrono::seconds(30)));
    EXPECT_EQ(ButtonLabel(), "Search");

    // Switching pages shows each page's folder in the pane's caption.
    m_frame->GetOutputNotebook()->SetSelection(2);
    PumpEvents();
    // Page 2 has had no search, so the caption falls back to the plain pane name.
    EXPECT_EQ(OutputCaption(), "Output");
    m_frame->GetOutputNotebook()->SetSelection(1);
    PumpEvents();
    EXPECT_EQ(OutputCaption(), "Search Path: " + wxString::FromUTF8(m_dir.Path()));
}

// Closing the window while a search runs stops it; nothing calls back.
TEST_F(SearchInFilesTest, ClosingDuringASearch) {
    CreateFrame();
    const int fd = open(m_dir.Path("big.bin").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // 8ll << 30 is 8,589,934,592 bytes, too much for a 32-bit int, hence the ll. The file is
    // extended without writing data, so it is quick to create yet long to read, which keeps the
    // search busy while the window closes.
    ASSERT_EQ(ftruncate(fd, 8ll << 30), 0);
    close(fd);
    ASSERT_NE(m_frame->StartSearchInFiles(Search("needle", true)), nullptr);
    EXPECT_TRUE(CloseFrame());
}

TEST_F(SearchInFilesTest, TheDialogsAndTheBrowsersSearchButtonsStartAndStopASearch) {
    CreateFrame();
    File("a/one.txt", "first needle\n");
    File("a/b/two.txt", "no\nsecond needle\n");
    Vx_FindReplaceDlg* dialog = m_frame->GetFindDialog();
    ASSERT_TRUE(dialog);
    // Sends the event straight to the button's handler, so the handler has run by the time click
    // returns. The event object is set as in a real click, for handlers that ask which control
    // sent it.
    auto click = [](wxWindow* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    };
    wxWindow* searchButton = dialog->FindWindow(Vx_FindIds::kSearchButton);
    ASSERT_TRUE(searchButton);

    // From the dialog: its text, folder and options, on the selected page.
    dialog->SelectPage(Vx_FindPage::kFiles);
    wxStaticCast(dialog->FindWindow(Vx_FindIds::kSearchCombo), wxComboBox)->SetValue("needle");
    // Folder "a" has one hit directly in it and one in a/b, so the count of 2 below needs the
    // subfolder option as well.
    wxStaticCast(dialog->FindWindow(Vx_FindIds::kFolderCombo), wxComboBox)->SetValue(m_dir.WxPath("a"));
    wxStaticCast(dialog->FindWindow(Vx_FindIds::kSubfolders), wxCheckBox)->SetValue(true);
    wxStaticCast(dialog->FindWindow(Vx_FindIds::kThreadSearch), wxCheckBox)->SetValue(true);
    click(searchButton);
    Vx_SearchInFilesOutput* page = m_frame->GetCurrentSearchPage();
    ASSERT_TRUE(page);
    // The threaded search ends by itself, and both buttons read "Search" again.
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetRunningSearch() == nullptr; }));
    EXPECT_EQ(2, page->GetItemCount());
    // GetLabel returns the raw label: the dialog's button has a mnemonic marker, the browser's has
    // none.
    EXPECT_EQ("&Search", searchButton->GetLabel());
    EXPECT_EQ("Search", ButtonLabel());

    // From the browser: the box's text in the tree's folder.
    m_frame->GetDirectoryTree()->SetPath(m_dir.WxPath("a/b"));
    m_frame->GetBrowserCombo()->SetValue("second");
    click(m_frame->FindWindow(Vx_Cmd::kBrowserSearchButton));
    // No running search is not proof enough by itself. The page still held two rows from the
    // dialog's search, so a count of 1 shows that they were replaced by the new hit.
    ASSERT_TRUE(
        PumpUntil([&] { return m_frame->GetRunningSearch() == nullptr && page->GetItemCount() == 1; }));
    // The path is relative to a/b this time, so the folder part is gone.
    EXPECT_EQ("two.txt", page->GetItemText(0, 0));
    EXPECT_EQ("2", page->GetItemText(0, 1));
}

}  // namespace
}  // namespace vxtest
