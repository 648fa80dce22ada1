// Saving and closing: the questions and their order, cancel, failed saves,
// Save As into another directory, what closing documents leave behind.
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <cstring>

#include "config/history_list.h"
#include "frame_fixture.h"
#include "mainframe/command_ids.h"

namespace vxtest {
namespace {

// Answers a message box after asking the frame to close from inside the
// question, as a termination signal handled in the dialog's event loop does.
class CloseRequestWhileAsked : public wxExpectModalBase<wxMessageDialog> {
public:
    CloseRequestWhileAsked(wxFrame* frame, int answer, bool* nestedClosed)
        : m_frame(frame), m_answer(answer), m_nestedClosed(nestedClosed) {}

protected:
    int OnInvoked(wxMessageDialog*) const override {
        *m_nestedClosed = m_frame->Close(false);
        return m_answer;
    }

private:
    wxFrame* m_frame;
    int m_answer;
    bool* m_nestedClosed;
};

class CloseTest : public FrameTest {
protected:
    static wxString Question(const wxString& name) { return "Do you want to save this file?\n\n" + name; }
};

TEST_F(CloseTest, ModifiedUntitledDocumentAsksThenOffersItsName) {
    CreateFrame();
    m_frame->RunCommand(Vx_Cmd::kNew);
    Type(Editor(0), "keep me");
    wxArrayString asked;
    // Yes, then cancel the file dialog: the document stays open.
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kClose), RecordedAnswer(wxID_YES, &asked),
                  wxExpectModal<wxFileDialog>("", wxID_CANCEL));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Question("Untitled 1"));
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_TRUE(Editor(0)->IsModified());

    // Yes and a file name: saved there, then closed.
    const wxString target = wxString::FromUTF8(m_dir.Path("saved.txt"));
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kClose), wxExpectModal<wxMessageDialog>(wxID_YES),
                  wxExpectModal<wxFileDialog>(target));
    EXPECT_EQ(m_frame->GetGroupCount(), 0);
    EXPECT_EQ(m_dir.Read("saved.txt"), "keep me");
}

TEST_F(CloseTest, ExitAsksSelectedGroupFirstThenOthersFromTheLastAndCancelKeepsAll) {
    g_config->SetPath("/GroupTAB").WriteBool("yes", true);
    CreateFrame();
    const wxString a = File("one/a.txt"), b = File("one/b.txt"), c = File("two/c.txt"),
                   d = File("three/d.txt");
    for (const wxString& path : {a, b, c, d}) m_frame->OpenFile(path, true);
    ASSERT_EQ(m_frame->GetGroupCount(), 3);
    for (Vx_Edit* editor : {Editor(0, 0), Editor(0, 1), Editor(1), Editor(2)}) Type(editor, "x");
    m_frame->ActivateDocument(1, 0);

    wxArrayString asked;
    wxTEST_DIALOG(EXPECT_FALSE(m_frame->Close(false)), RecordedAnswer(wxID_NO, &asked),
                  RecordedAnswer(wxID_NO, &asked), RecordedAnswer(wxID_CANCEL, &asked));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], Question(c));
    EXPECT_EQ(asked[1], Question(d));
    EXPECT_EQ(asked[2], Question(a));
    PumpEvents();
    EXPECT_EQ(m_frame->GetGroupCount(), 3);
    EXPECT_EQ(DocumentCount(0), 2u);
    EXPECT_TRUE(Editor(0, 1)->IsModified());

    // Answer no to everything: the frame closes, the files keep their text,
    // and the recent files list them in the reverse order of asking.
    m_frame->ActivateDocument(1, 0);
    wxTEST_DIALOG(EXPECT_TRUE(m_frame->Close(false)), wxExpectModal<wxMessageDialog>(wxID_NO),
                  wxExpectModal<wxMessageDialog>(wxID_NO), wxExpectModal<wxMessageDialog>(wxID_NO),
                  wxExpectModal<wxMessageDialog>(wxID_NO));
    m_frame = nullptr;
    PumpEvents();
    EXPECT_EQ(m_dir.Read("one/a.txt"), "text\n");
    g_config->SetPath("/RecentFiles");
    HistoryList recent(9);
    recent.Load(*g_config);
    ASSERT_EQ(recent.GetCount(), 4u);
    EXPECT_EQ(recent.GetEntry(0), b);
    EXPECT_EQ(recent.GetEntry(1), a);
    EXPECT_EQ(recent.GetEntry(2), d);
    EXPECT_EQ(recent.GetEntry(3), c);
}

TEST_F(CloseTest, CaretPositionsAreStoredForClosedFiles) {
    CreateFrame();
    const wxString a = File("a.txt", "0123456789\n0123456789\n");
    m_frame->OpenFile(a, true);
    Editor(0)->GotoPos(13);
    ASSERT_TRUE(CloseFrame());
    RestartConfig();
    g_config->SetPath("/ReloadFiles").WriteBool("Load", false);
    CreateFrame();
    EXPECT_EQ(m_frame->GetGroupCount(), 0);
    int64_t position = 0;
    int topLine = 0;
    ASSERT_TRUE(m_frame->GetCaretPosStore().Lookup(a, position, topLine));
    EXPECT_EQ(position, 13);
    m_frame->OpenFile(a, true);
    EXPECT_EQ(Editor(0)->GetCurrentPos(), 13);
}

TEST_F(CloseTest, FailedSaveKeepsTheDocumentOpenAndModified) {
    CreateFrame();
    const wxString a = File("gone/a.txt");
    m_frame->OpenFile(a, true);
    Type(Editor(0), "precious");
    // The folder disappears: nothing can be written there any more.
    ASSERT_TRUE(wxRemoveFile(a));
    ASSERT_TRUE(wxRmdir(wxString::FromUTF8(m_dir.Path("gone"))));
    wxArrayString shown;
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kClose), wxExpectModal<wxMessageDialog>(wxID_YES),
                  RecordedAnswer(wxID_OK, &shown));
    ASSERT_EQ(shown.size(), 1u);
    // The message names the file and says why it could not be written.
    EXPECT_TRUE(shown[0].StartsWith("Cannot save this file:\n\n" + a + "\n\n")) << shown[0];
    EXPECT_TRUE(shown[0].Contains(wxString::FromUTF8(strerror(ENOENT)))) << shown[0];
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_TRUE(Editor(0)->IsModified());
    EXPECT_TRUE(Editor(0)->GetText().Contains("precious"));

    // The same at exit: the window stays.
    wxTEST_DIALOG(EXPECT_FALSE(m_frame->Close(false)), wxExpectModal<wxMessageDialog>(wxID_YES),
                  wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(m_frame->GetGroupCount(), 1);
}

// A path of thousands of bytes is shortened in the middle in every message
// about it, so that the box fits the screen, and the file's name is shown
// whole.
TEST_F(CloseTest, MessagesAboutALongPathFitTheScreen) {
    CreateFrame();
    std::string folder = "gone";
    while (folder.size() < 3800) folder += "/" + std::string(150, 'd');
    const wxString a = File(folder + "/файл-ü.txt");
    m_frame->OpenFile(a, true);
    ASSERT_EQ(Editor(0)->GetFilePath(), a);
    Type(Editor(0), "precious");
    ASSERT_TRUE(wxRemoveFile(a));
    ASSERT_EQ(std::system(("rm -r '" + m_dir.Path("gone") + "'").c_str()), 0);
    wxArrayString shown;
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kClose), RecordedAnswer(wxID_YES, &shown),
                  RecordedAnswer(wxID_OK, &shown));
    ASSERT_EQ(shown.size(), 2u);
    for (const wxString& message : shown) {
        EXPECT_TRUE(message.Contains(wxString::FromUTF8("/файл-ü.txt"))) << message;
        // The box breaks lines at spaces: no run without one may be longer.
        EXPECT_LT(message.length(), 400u) << message;
        wxString run;
        for (wxUniChar c : message + " ") {
            if (c != ' ' && c != '\n') {
                run += c;
                continue;
            }
            EXPECT_LE(run.length(), 104u) << run;  // the path, quotes and a colon
            run.clear();
        }
    }
    EXPECT_TRUE(Editor(0)->IsModified());
}

// A character the file's encoding cannot hold: the window asks whether to
// save as UTF-8. Yes saves so; No saves nothing, and a document being closed
// stays open with its text.
TEST_F(CloseTest, TextTheEncodingCannotHoldOffersUtf8) {
    CreateFrame();
    const std::string latin = m_dir.Write("latin.txt", "caf\xE9\n");
    m_frame->OpenFile(wxString::FromUTF8(latin), true);
    Editor(0)->SetEncodingByName("WINDOWS-1252");
    Editor(0)->SetPropertyModified(false);
    Editor(0)->DocumentEnd();
    Type(Editor(0), wxString::FromUTF8("Ж"));

    wxArrayString asked;
    wxTEST_DIALOG(EXPECT_FALSE(m_frame->CloseDocument(0, 0, true)), wxExpectModal<wxMessageDialog>(wxID_YES),
                  RecordedAnswer(wxID_NO, &asked), wxExpectModal<wxMessageDialog>(wxID_OK));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "The saved document contained characters\nwhich were illegal in the selected encoding.\n"
              "Do you want convert encoding to UTF-8.\n\n");
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(ReadFileBytes(latin), "caf\xE9\n");
    EXPECT_TRUE(Editor(0)->IsModified());

    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kSave), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_EQ(ReadFileBytes(latin),
              "\xEF\xBB\xBF"
              "caf\xC3\xA9\n\xD0\x96");
    EXPECT_FALSE(Editor(0)->IsModified());
}

TEST_F(CloseTest, SaveAsIntoAnotherDirectoryMovesTheDocumentToItsOwnGroup) {
    g_config->SetPath("/GroupTAB").WriteBool("yes", true);
    CreateFrame();
    const wxString a = File("one/a.txt"), b = File("one/b.txt");
    m_frame->OpenFile(a, true);
    m_frame->OpenFile(b, true);
    ASSERT_EQ(m_frame->GetGroupCount(), 1);

    // Same directory: it stays.
    const wxString sameDir = wxString::FromUTF8(m_dir.Path("one/b2.txt"));
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kSaveAs), wxExpectModal<wxFileDialog>(sameDir));
    EXPECT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(m_frame->GetCurrentEditor()->GetCaption(), "b2.txt");

    m_dir.Write("two/.keep", "");
    const wxString otherDir = wxString::FromUTF8(m_dir.Path("two/b3.txt"));
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kSaveAs), wxExpectModal<wxFileDialog>(otherDir));
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(DocumentCount(0), 1u);
    EXPECT_EQ(m_frame->GetCurrentGroup(), 1);
    EXPECT_EQ(CurrentPath(), otherDir);
    EXPECT_TRUE(FileExists(m_dir.Path("two/b3.txt")));
}

TEST_F(CloseTest, SaveAllStopsAtACancelledDialog) {
    CreateFrame();
    const wxString a = File("a.txt");
    m_frame->OpenFile(a, true);
    m_frame->RunCommand(Vx_Cmd::kNew);
    Type(Editor(1), "new text");
    m_frame->OpenFile(File("b.txt"), true);
    Type(Editor(0), "A");
    Type(Editor(2), "B");
    m_frame->ActivateDocument(2, 0);
    // Visits b (selected), then the untitled one (cancelled): a stays unsaved.
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kSaveAll), wxExpectModal<wxFileDialog>("", wxID_CANCEL));
    EXPECT_EQ(m_dir.Read("b.txt"), "Btext\n");
    EXPECT_EQ(m_dir.Read("a.txt"), "text\n");
    EXPECT_TRUE(Editor(0)->IsModified());
}

TEST_F(CloseTest, ClosingLastDocumentOfAGroupMakesTheLastPageCurrent) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt"), true);
    m_frame->OpenFile(File("b.txt"), true);
    m_frame->OpenFile(File("c.txt"), true);
    m_frame->ActivateDocument(0, 0);
    m_frame->RunCommand(Vx_Cmd::kClosePage);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(m_frame->GetCurrentGroup(), 1);
    EXPECT_EQ(m_frame->GetCurrentEditor()->GetCaption(), "c.txt");
}

TEST_F(CloseTest, ClosingActiveDocumentOfThreeShowsTheOneThatTookItsPlace) {
    g_config->SetPath("/GroupTAB").WriteBool("yes", true);
    CreateFrame();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) m_frame->OpenFile(File(name), true);
    ASSERT_EQ(DocumentCount(0), 3u);
    m_frame->ActivateDocument(0, 1);
    m_frame->RunCommand(Vx_Cmd::kClose);
    ASSERT_EQ(DocumentCount(0), 2u);
    EXPECT_EQ(m_frame->GetCurrentEditor()->GetCaption(), "c.txt");
    EXPECT_EQ(m_frame->GetGroup(0)->GetShownEditor(), m_frame->GetCurrentEditor());
}

TEST_F(CloseTest, ClosingADocumentSavedIntoAnotherFolderLeavesItsNeighbours) {
    g_config->SetPath("/GroupTAB").WriteBool("yes", true);
    CreateFrame();
    m_frame->OpenFile(File("one/x.txt"), true);
    // A document without a path among files (a file that failed to load
    // keeps its name but no path), then another file of the folder.
    m_frame->AddDocumentToGroup(0, "u.txt");
    const wxString z = File("one/z.txt");
    m_frame->OpenFile(z, true);
    ASSERT_EQ(DocumentCount(0), 3u);
    Type(Editor(0, 1), "new");
    Type(Editor(0, 2), "keep ");
    m_frame->ActivateDocument(0, 1);

    m_dir.Write("two/.keep", "");
    const wxString target = wxString::FromUTF8(m_dir.Path("two/u.txt"));
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kClose), wxExpectModal<wxMessageDialog>(wxID_YES),
                  wxExpectModal<wxFileDialog>(target));
    EXPECT_EQ(m_dir.Read("two/u.txt"), "new");
    // The saved document closed; the modified one after it is still open.
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    ASSERT_EQ(DocumentCount(0), 2u);
    EXPECT_EQ(Editor(0, 1)->GetFilePath(), z);
    EXPECT_TRUE(Editor(0, 1)->IsModified());
}

TEST_F(CloseTest, CloseRequestDuringASaveQuestionIsRefused) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt"), true);
    Type(Editor(0), "unsaved ");
    bool nestedClosed = true;
    // Closing a file asks; a close request arrives meanwhile. Were it let
    // through, it would ask again (answered "no" below) and destroy the
    // document under the first question.
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kClose),
                  CloseRequestWhileAsked(m_frame, wxID_CANCEL, &nestedClosed),
                  wxExpectModal<wxMessageDialog>(wxID_NO).Optional());
    EXPECT_FALSE(nestedClosed);
    PumpEvents();
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_TRUE(Editor(0)->IsModified());

    // The same while the exit question is up.
    wxTEST_DIALOG(EXPECT_FALSE(m_frame->Close(false)),
                  CloseRequestWhileAsked(m_frame, wxID_CANCEL, &nestedClosed),
                  wxExpectModal<wxMessageDialog>(wxID_NO).Optional());
    EXPECT_FALSE(nestedClosed);
    PumpEvents();
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_TRUE(Editor(0)->GetText().Contains("unsaved"));
}

TEST_F(CloseTest, SecondCloseRequestAfterClosingKeepsTheStoredOpenFiles) {
    CreateFrame();
    const wxString a = File("a.txt");
    m_frame->OpenFile(a, true);
    ASSERT_TRUE(m_frame->Close(false));
    // The window is destroyed on the next idle pass; a request queued before
    // then (a termination signal) must not store the now empty set of files.
    EXPECT_FALSE(m_frame->Close(false));
    m_frame = nullptr;
    PumpEvents();
    g_config->SetPath("/ReloadFiles");
    Vx_ConfigIterator iterator;
    wxString stored;
    ASSERT_TRUE(g_config->NextChildText("File", stored, iterator));
    EXPECT_EQ(stored, a);
}

TEST_F(CloseTest, AfterClosingAGroupOrEverythingTheCurrentDocumentAndTitleAreRight) {
    CreateFrame();
    wxArrayString paths;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) paths.Add(File(name));
    m_frame->OpenCommandLineFiles(paths);
    m_frame->ActivateDocument(1, 0);
    m_frame->RunCommand(Vx_Cmd::kClosePage);
    ASSERT_EQ(m_frame->GetGroupCount(), 3);
    EXPECT_EQ(m_frame->GetCurrentGroup(), 2);
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetSelection(), 2);
    EXPECT_EQ(CurrentPath(), paths[3]);
    EXPECT_EQ(m_frame->GetTitle(), paths[3] + " - Vexmir");
    EXPECT_TRUE(m_frame->GetCurrentEditor()->IsShownOnScreen());
    EXPECT_FALSE(m_frame->IsFrozen());

    m_frame->RunCommand(Vx_Cmd::kCloseAll);
    PumpEvents();
    EXPECT_EQ(m_frame->GetGroupCount(), 0);
    EXPECT_EQ(m_frame->GetCurrentEditor(), nullptr);
    EXPECT_EQ(m_frame->GetTitle(), "Vexmir");
    EXPECT_FALSE(m_frame->IsFrozen());
    // The emptied notebook takes new documents as before.
    m_frame->OpenFile(paths[0], true);
    m_frame->OpenFile(paths[1], true);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetSelection(), 1);
    EXPECT_EQ(CurrentPath(), paths[1]);
    EXPECT_EQ(m_frame->GetTitle(), paths[1] + " - Vexmir");
    EXPECT_TRUE(PumpUntil([&] { return m_frame->GetCurrentEditor()->IsShownOnScreen(); }));
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageText(0), "a.txt");
}

}  // namespace
}  // namespace vxtest
