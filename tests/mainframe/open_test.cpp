// Opening documents: already open, untitled reuse, groups by directory, path
// checks, the hand-off text and the recent files.
#include <sys/stat.h>
#include <unistd.h>
#include <wx/menu.h>

#include <algorithm>
#include <vector>

#include "config/history_list.h"
#include "frame_fixture.h"
#include "mainframe/command_ids.h"
#include "tabs/mark_page_ctrl.h"
#include "tabs/page_group.h"
#include "tabs/tab_art.h"

namespace vxtest {
namespace {

class OpenTest : public FrameTest {
protected:
    void EnablePageGroups() { g_config->SetPath("/GroupTAB").WriteBool("yes", true); }
};

TEST_F(OpenTest, AlreadyOpenFileIsActivatedNotLoadedAgain) {
    CreateFrame();
    const wxString a = File("a.txt"), b = File("b.txt");
    m_frame->OpenFile(a, true);
    m_frame->OpenFile(b, true);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    Vx_Edit* first = Editor(0);
    first->AddText("typed");
    m_frame->OpenFile(a, true);
    EXPECT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(m_frame->GetCurrentEditor(), first);
    EXPECT_TRUE(first->GetText().Contains("typed"));
    EXPECT_EQ(m_frame->GetTitle(), a + " - Vexmir");
}

// A file opened again under another name - a symbolic link, a hard link, a
// path through a linked folder - is the document already open, alone or in a
// batch; a link made later to another file is that other file.
TEST_F(OpenTest, TheSameFileUnderAnotherNameActivatesItsDocument) {
    CreateFrame();
    const wxString real = File("real/файл é.txt", "shared 漢字\n");
    const wxString other = File("other.txt", "other\n");
    const std::string realBytes(real.utf8_str());
    ASSERT_EQ(symlink(realBytes.c_str(), m_dir.Path("symlink.txt").c_str()), 0);
    ASSERT_EQ(link(realBytes.c_str(), m_dir.Path("hardlink.txt").c_str()), 0);
    ASSERT_EQ(symlink(m_dir.Path("real").c_str(), m_dir.Path("folder-link").c_str()), 0);
    const wxString names[] = {m_dir.WxPath("symlink.txt"), m_dir.WxPath("hardlink.txt"),
                              m_dir.WxPath("folder-link/файл é.txt")};

    m_frame->OpenFile(real, true);
    Vx_Edit* document = m_frame->GetCurrentEditor();
    document->AddText("typed ");
    m_frame->OpenFile(other, true);
    for (const wxString& name : names) {
        SCOPED_TRACE(name.utf8_str());
        m_frame->OpenFile(name, true);
        EXPECT_EQ(m_frame->GetGroupCount(), 2);
        EXPECT_EQ(m_frame->GetCurrentEditor(), document);
        EXPECT_EQ(document->GetFilePath(), real);
        m_frame->ActivateDocument(1, 0);
    }
    wxArrayString batch;
    for (const wxString& name : names) batch.Add(name);
    batch.Add("+1:3");
    batch.Add(names[0]);
    m_frame->OpenFiles(batch);
    EXPECT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(m_frame->GetCurrentEditor(), document);
    EXPECT_EQ(document->GetCurrentPos(), 2);
    EXPECT_EQ(document->GetText(), wxString::FromUTF8("typed shared 漢字\n"));

    // The link now names another file: that file opens.
    ASSERT_EQ(unlink(m_dir.Path("symlink.txt").c_str()), 0);
    ASSERT_EQ(symlink(std::string(other.utf8_str()).c_str(), m_dir.Path("symlink.txt").c_str()), 0);
    m_frame->OpenFile(names[0], true);
    EXPECT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(m_frame->GetCurrentEditor(), Editor(1));
}

TEST_F(OpenTest, PathsDifferingInLetterCaseOpenTwoDocuments) {
    CreateFrame();
    const wxString lower = File("a.txt", "lower\n"), upper = File("A.txt", "upper\n");
    m_frame->OpenFile(lower, true);
    m_frame->OpenFile(upper, true);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(Editor(1)->GetFilePath(), upper);
    EXPECT_EQ(Editor(1)->GetText(), "upper\n");
    // Closed, both are recent files of their own.
    m_frame->RunCommand(Vx_Cmd::kCloseAll);
    HistoryList& recent = m_frame->GetRecentFiles();
    ASSERT_EQ(recent.GetCount(), 2u);
    m_frame->OpenFile(upper, true);
    ASSERT_EQ(recent.GetCount(), 1u);
    EXPECT_EQ(recent.GetEntry(0), lower);
}

TEST_F(OpenTest, UntouchedUntitledDocumentTakesTheFileTypedOneDoesNot) {
    CreateFrame();
    m_frame->RunCommand(Vx_Cmd::kNew);
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(Editor(0)->GetCaption(), "Untitled 1");
    EXPECT_EQ(m_frame->GetTitle(), " - Vexmir");
    m_frame->OpenFile(File("a.txt"), true);
    EXPECT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(Editor(0)->GetCaption(), "a.txt");

    m_frame->RunCommand(Vx_Cmd::kNew);
    EXPECT_EQ(m_frame->GetCurrentEditor()->GetCaption(), "Untitled 2");
    Type(m_frame->GetCurrentEditor(), "x");
    m_frame->OpenFile(File("b.txt"), true);
    EXPECT_EQ(m_frame->GetGroupCount(), 3);
    EXPECT_EQ(m_frame->GetCurrentEditor()->GetCaption(), "b.txt");
}

TEST_F(OpenTest, PageGroupsCollectFilesOfOneDirectory) {
    EnablePageGroups();
    CreateFrame();
    ASSERT_TRUE(m_frame->ArePageGroupsEnabled());
    const wxString a = File("a.txt"), b = File("b.txt"), c = File("sub/c.txt");
    m_frame->OpenFile(a, true);
    m_frame->OpenFile(b, true);
    m_frame->OpenFile(c, true);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(DocumentCount(0), 2u);
    EXPECT_EQ(DocumentCount(1), 1u);
    EXPECT_TRUE(m_frame->GetGroup(0)->GetStrip()->IsShown());
    // Already open in the first group: activated there.
    m_frame->OpenFile(a, true);
    EXPECT_EQ(m_frame->GetCurrentGroup(), 0);
    EXPECT_EQ(CurrentPath(), a);
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageText(0), "a.txt");
    // Typing marks the strip tab and the notebook tab at the next idle pass.
    Type(Editor(0, 0), "x");
    EXPECT_TRUE(PumpUntil([&] { return m_frame->GetGroup(0)->GetDocumentCaption(0) == "*a.txt"; }));
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageText(0), "*a.txt");
    EXPECT_EQ(m_frame->GetGroup(0)->GetDocumentCaption(1), "b.txt");
}

TEST_F(OpenTest, WithoutPageGroupsEveryFileHasItsTabAndNoStrip) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt"), true);
    m_frame->OpenFile(File("b.txt"), true);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_FALSE(m_frame->GetGroup(0)->GetStrip()->IsShown());
    Type(Editor(1), "x");
    EXPECT_TRUE(PumpUntil([&] { return m_frame->GetDocumentNotebook()->GetPageText(1) == "*b.txt"; }));
}

TEST_F(OpenTest, UnusablePathsAreReportedAndOpenNothing) {
    CreateFrame();
    const struct {
        wxString path;
        const char* message;
    } cases[] = {
        {wxString::FromUTF8(m_dir.Path()), "This is a Directory:"},
        {wxString::FromUTF8(m_dir.Path("missing.txt")), "This file does not exist:"},
        {wxString::FromUTF8(m_dir.Path("nowhere/missing.txt")), "This file does not exist:"},
        {wxString::FromUTF8(m_dir.Path("pipe")), "This is not a regular file:"},
        {"/dev/zero", "This is not a regular file:"},
        {"/dev/urandom", "This is not a regular file:"},
        {wxString::FromUTF8(m_dir.Path("dangling")), "This file does not exist:"},
    };
    ASSERT_EQ(::mkfifo(m_dir.Path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(m_dir.Path("missing.txt").c_str(), m_dir.Path("dangling").c_str()), 0);
    for (const auto& c : cases) {
        LogCapture log;
        m_frame->OpenFile(c.path, true);
        EXPECT_TRUE(log.Contains(wxString(c.message) + "\n\n" + c.path)) << c.path;
        EXPECT_EQ(m_frame->GetGroupCount(), 0) << c.path;
    }
}

TEST_F(OpenTest, HandOffTextOpensOnlyBarTerminatedPaths) {
    CreateFrame();
    const wxString a = File("a.txt"), b = File("b.txt"), c = File("c.txt");
    wxString text = a + "|" + b;
    m_frame->OpenHandOffText(text);
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(Editor(0)->GetFilePath(), a);

    wxString withNul = c + "|";
    withNul += wxUniChar(0);
    withNul += b + "|";
    m_frame->OpenHandOffText(withNul);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(Editor(1)->GetFilePath(), c);
}

// Many files of the command line open after the window, part by part, in
// their order, with their caret positions; files handed over meanwhile follow
// them; the last one opened is current and the window is not left frozen.
TEST_F(OpenTest, ManyCommandLineFilesOpenAfterTheWindowInOrder) {
    for (const bool groups : {false, true}) {
        SCOPED_TRACE(groups ? "page groups" : "a tab a file");
        g_config->SetPath("/GroupTAB").WriteBool("yes", groups);
        CreateFrame();
        const char* names[] = {"é", "ß", "файл", "漢字", "😀"};
        wxArrayString entries;
        std::vector<wxString> expected;
        wxString positionedPath;
        for (int i = 0; i < 260; ++i) {
            const std::string name = std::string(names[i % 5]) + "-" + std::to_string(i) + ".txt";
            // A few in a second folder: with page groups, a second group.
            const std::string folder = i % 50 == 7 ? "sub/" : "";
            expected.push_back(File(folder + name, "first\nsecond ß\nthird 漢字 line\n"));
            if (i == 123) {
                entries.Add("+3:7");
                positionedPath = expected.back();
            }
            entries.Add(expected.back());
        }
        m_frame->OpenCommandLineFiles(entries);
        // Nothing opens before the event loop turns: the window comes first.
        EXPECT_TRUE(m_frame->HasQueuedFiles());
        EXPECT_EQ(m_frame->GetGroupCount(), 0);
        // Files of a second start, handed over while the first ones open.
        ASSERT_TRUE(PumpUntil([&] { return m_frame->GetGroupCount() > 0; }));
        ASSERT_TRUE(m_frame->HasQueuedFiles());
        const wxString handedA = File("handed ä.txt"), handedB = File("handed 😀.txt");
        m_frame->OpenHandOffText(handedA + "|" + handedB + "|");
        expected.push_back(handedA);
        expected.push_back(handedB);
        ASSERT_TRUE(PumpUntil([&] { return !m_frame->HasQueuedFiles(); }, std::chrono::seconds(60)));
        PumpEvents();

        std::vector<wxString> opened;
        for (int g = 0; g < m_frame->GetGroupCount(); ++g)
            for (size_t d = 0; d < DocumentCount(g); ++d) opened.push_back(Editor(g, d)->GetFilePath());
        if (groups) {
            // Grouped by folder, each group in the order of the command line.
            EXPECT_EQ(m_frame->GetGroupCount(), 2);
            std::stable_partition(expected.begin(), expected.end(),
                                  [](const wxString& path) { return !path.Contains("/sub/"); });
        } else {
            EXPECT_EQ(m_frame->GetGroupCount(), static_cast<int>(expected.size()));
        }
        EXPECT_EQ(opened, expected);
        EXPECT_EQ(CurrentPath(), handedB);
        EXPECT_EQ(m_frame->GetTitle(), handedB + " - Vexmir");
        EXPECT_EQ(m_frame->GetDocumentNotebook()->GetSelection(), m_frame->GetCurrentGroup());
        EXPECT_TRUE(m_frame->GetCurrentEditor()->IsShownOnScreen());
        EXPECT_FALSE(m_frame->IsFrozen());

        // "+3:7" put the caret of its file on line 3, column 7.
        const Vx_DocumentMatch positioned = m_frame->FindDocumentGroup(positionedPath);
        ASSERT_EQ(positioned.kind, Vx_DocumentMatch::Kind::kOpen);
        Vx_Edit* editor = Editor(positioned.group, positioned.document);
        const int caret = editor->GetCurrentPos();
        EXPECT_EQ(editor->LineFromPosition(caret), 2);
        EXPECT_EQ(editor->CountCharacters(editor->PositionFromLine(2), caret), 6);

        // A page made hidden while the window was up shows and takes typing.
        // It gets its drawing surface when shown.
        const int hidden = groups ? 1 : 5;
        m_frame->ActivateDocument(hidden, 1);
        PumpEvents();
        Vx_Edit* first = m_frame->GetCurrentEditor();
        ASSERT_EQ(first, Editor(hidden, groups ? 1 : 0));
        EXPECT_TRUE(first->IsShownOnScreen());
        EXPECT_NE(first->GTKGetDrawingWindow(), nullptr);
        EXPECT_GT(first->GetClientSize().GetWidth(), 0);
        Type(first, "typed é ");
        EXPECT_TRUE(first->GetText().StartsWith("typed é first"));
        m_frame->Destroy();
        m_frame = nullptr;
    }
}

// The window closing while files wait: the rest are not opened, nothing
// runs on the closed window.
TEST_F(OpenTest, QueuedFilesAreDroppedWhenTheWindowClosesFirst) {
    CreateFrame();
    wxArrayString entries;
    for (int i = 0; i < 400; ++i) entries.Add(File("file " + std::to_string(i) + " é.txt"));
    m_frame->OpenCommandLineFiles(entries);
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetGroupCount() > 0; }));
    ASSERT_TRUE(m_frame->HasQueuedFiles());
    ASSERT_TRUE(CloseFrame());
    PumpEvents(std::chrono::milliseconds(200));
    EXPECT_EQ(Vx_MainFrame::Get(), nullptr);
}

TEST_F(OpenTest, ClosedFileReturnsToRecentFilesAndLeavesThemWhenOpened) {
    CreateFrame();
    const wxString a = File("a.txt", "line 1\nline 2\nline 3\n");
    m_frame->OpenFile(a, true);
    Editor(0)->GotoPos(9);
    m_frame->RunCommand(Vx_Cmd::kClose);
    EXPECT_EQ(m_frame->GetGroupCount(), 0);
    HistoryList& recent = m_frame->GetRecentFiles();
    ASSERT_EQ(recent.GetCount(), 1u);
    EXPECT_EQ(recent.GetEntry(0), a);
    EXPECT_TRUE(m_frame->GetMenuBar()->FindItem(Vx_Cmd::kRecentFirst));

    m_frame->RunCommand(Vx_Cmd::kRecentFirst);
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(recent.GetCount(), 0u);
    EXPECT_FALSE(m_frame->GetMenuBar()->FindItem(Vx_Cmd::kRecentFirst));
    // The caret comes back where it was.
    EXPECT_EQ(Editor(0)->GetCurrentPos(), 9);
}

TEST_F(OpenTest, CaretIsNotRestoredWhenRestoreIsOff) {
    g_config->SetPath("/CaretPos").WriteBool("Restore", false);
    CreateFrame();
    const wxString a = File("a.txt", "line 1\nline 2\n");
    m_frame->OpenFile(a, true);
    Editor(0)->GotoPos(9);
    m_frame->RunCommand(Vx_Cmd::kClose);
    m_frame->OpenFile(a, true);
    EXPECT_EQ(Editor(0)->GetCurrentPos(), 0);
}

TEST_F(OpenTest, OpenDialogOpensTheChosenFile) {
    CreateFrame();
    const wxString a = File("a.txt");
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kOpen), wxExpectModal<wxFileDialog>(a));
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(CurrentPath(), a);
}

// Chooses a file after asking the frame to close from inside the dialog, as
// a termination signal handled in the dialog's event loop does.
class CloseRequestThenChoose : public wxExpectModal<wxFileDialog> {
public:
    CloseRequestThenChoose(wxFrame* frame, const wxString& path, bool* nestedClosed)
        : wxExpectModal<wxFileDialog>(path), m_frame(frame), m_nestedClosed(nestedClosed) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        *m_nestedClosed = m_frame->Close(false);
        return wxExpectModal<wxFileDialog>::OnInvoked(dialog);
    }

private:
    wxFrame* m_frame;
    bool* m_nestedClosed;
};

TEST_F(OpenTest, CloseRequestWhileTheOpenDialogIsUpIsRefused) {
    CreateFrame();
    const wxString a = File("a.txt");
    bool nestedClosed = true;
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kOpen), CloseRequestThenChoose(m_frame, a, &nestedClosed));
    EXPECT_FALSE(nestedClosed);
    PumpEvents();
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(CurrentPath(), a);
}

TEST_F(OpenTest, TabMenusAndDoubleClickGoToTheDirectory) {
    EnablePageGroups();
    CreateFrame();
    m_frame->OpenFile(File("a.txt"), true);
    m_frame->OpenFile(File("b.txt"), true);
    Vx_MarkPageCtrl* strip = m_frame->GetGroup(0)->GetStrip();
    // A click on the strip's active tab still activates its document.
    wxAuiNotebookEvent changing(wxEVT_AUINOTEBOOK_PAGE_CHANGING, strip->GetId());
    changing.SetSelection(0);
    changing.SetEventObject(strip);
    strip->GetEventHandler()->ProcessEvent(changing);
    EXPECT_EQ(m_frame->GetCurrentEditor(), Editor(0, 0));

    wxAuiNotebookEvent rightUp(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP, strip->GetId());
    rightUp.SetSelection(1);
    rightUp.SetEventObject(strip);
    strip->GetEventHandler()->ProcessEvent(rightUp);
    EXPECT_EQ(m_frame->GetCurrentEditor(), Editor(0, 1));
    ASSERT_EQ(m_poppedUp, m_frame->GetStripTabPopup());
    EXPECT_EQ(m_poppedUp->GetMenuItemCount(), 5u);

    wxAuiNotebookEvent dclick(VX_EVT_NOTEBOOK_TAB_DCLICK, m_frame->GetDocumentNotebook()->GetId());
    dclick.SetSelection(0);
    dclick.SetEventObject(m_frame->GetDocumentNotebook());
    m_frame->GetDocumentNotebook()->GetEventHandler()->ProcessEvent(dclick);
    EXPECT_EQ(m_frame->GetFileListDirectory(), wxString::FromUTF8(m_dir.Path()));
}

TEST_F(OpenTest, ManyFilesOpenInOrderAndTheLastBecomesCurrent) {
    // The batch activates only at its end: every group must still show the
    // document it had last, with its caption on the notebook tab, and the
    // window must not stay frozen.
    for (const bool groups : {false, true}) {
        SCOPED_TRACE(groups ? "page groups" : "a tab a file");
        g_config->SetPath("/GroupTAB").WriteBool("yes", groups);
        CreateFrame();
        wxArrayString paths;
        for (int i = 0; i < 40; ++i) paths.Add(File(wxString::Format("f%02d.txt", i).ToStdString()));
        const wxString other = File("sub/other.txt");
        paths.Insert(other, 20);
        // Already open by then: activated again, not opened twice.
        paths.Add(paths[3]);
        paths.Add(paths[7]);
        m_frame->OpenCommandLineFiles(paths);
        PumpEvents();

        EXPECT_FALSE(m_frame->IsFrozen());
        EXPECT_EQ(CurrentPath(), paths[7]);
        EXPECT_EQ(m_frame->GetTitle(), paths[7] + " - Vexmir");
        const int current = m_frame->GetCurrentGroup();
        EXPECT_EQ(m_frame->GetDocumentNotebook()->GetSelection(), current);
        EXPECT_EQ(m_frame->GetGroup(current)->GetShownEditor(), m_frame->GetCurrentEditor());
        EXPECT_TRUE(m_frame->GetCurrentEditor()->IsShownOnScreen());
        std::vector<wxString> opened;
        for (int g = 0; g < m_frame->GetGroupCount(); ++g)
            for (size_t d = 0; d < DocumentCount(g); ++d) opened.push_back(Editor(g, d)->GetFilePath());
        if (groups) {
            ASSERT_EQ(m_frame->GetGroupCount(), 2);
            EXPECT_EQ(DocumentCount(1), 1u);
            EXPECT_EQ(Editor(1)->GetFilePath(), other);
            // The folder's group shows f20, opened after "other" made the
            // second group: the notebook tab names it.
            EXPECT_EQ(m_frame->GetGroup(0)->GetActiveDocument()->GetFilePath(), paths[7]);
            EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageText(0), "f07.txt");
            paths.RemoveAt(20);
            paths.Add(other);
        } else {
            ASSERT_EQ(m_frame->GetGroupCount(), 41);
            for (int g = 0; g < m_frame->GetGroupCount(); ++g)
                EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageText(g), Editor(g)->GetCaption()) << g;
        }
        paths.RemoveAt(paths.size() - (groups ? 3 : 2), 2);
        EXPECT_EQ(opened, std::vector<wxString>(paths.begin(), paths.end()));
        m_frame->Destroy();
        m_frame = nullptr;
        PumpEvents();
    }
}

// A batch of files reads only the file it shows: the others wait in tabs
// of their own (no editor) and are read, as they are on disk then, when
// first shown. Until then they count everywhere a document counts: tab and
// window list captions, already-open checks (also under another name),
// the session, closing into the history.
TEST_F(OpenTest, FilesOfABatchBehindTheShownTabAreReadWhenFirstShown) {
    CreateFrame();
    m_frame->RunCommand(Vx_Cmd::kClose);
    ASSERT_EQ(m_frame->GetGroupCount(), 0);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"é.txt", "first é\n"},      {"Straße.txt", "zweite ß\n"}, {"файл.txt", "третий\n"},
        {"漢字.txt", "第四 漢字\n"}, {"😀.txt", "fifth 😀\n"},
    };
    wxArrayString paths;
    for (const auto& [name, text] : files) paths.Add(File(name, text));
    m_frame->OpenFiles(paths);
    PumpEvents();

    ASSERT_EQ(m_frame->GetGroupCount(), 5);
    EXPECT_EQ(CurrentPath(), paths[4]);
    EXPECT_EQ(m_frame->GetCurrentEditor()->GetText(), wxString::FromUTF8("fifth 😀\n"));
    // The first page was shown as the notebook got it: read too.
    for (int g = 0; g < 5; ++g) {
        const Vx_PageGroup* group = m_frame->GetGroup(g);
        EXPECT_EQ(group->IsPending(), g >= 1 && g <= 3) << g;
        EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageText(g), wxString::FromUTF8(files[g].first)) << g;
        EXPECT_EQ(group->GetDocumentPath(0), paths[g]);
    }
    EXPECT_FALSE(m_frame->IsAnyDocumentModified());
    const std::vector<wxString> list = WindowListLabels();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[2], wxString::FromUTF8("файл.txt"));
    EXPECT_EQ(list[4], wxString::FromUTF8("[x] 😀.txt"));
    // Opened again, by its name or a link to it: the waiting tab.
    ASSERT_EQ(symlink(paths[2].utf8_str().data(), m_dir.Path("link.txt").c_str()), 0);
    for (const wxString& again : {paths[3], m_dir.WxPath("link.txt")}) {
        const Vx_DocumentMatch match = m_frame->FindDocumentGroup(again);
        EXPECT_EQ(match.kind, Vx_DocumentMatch::Kind::kOpen);
        EXPECT_EQ(match.group, again == paths[3] ? 3 : 2);
    }
    for (int g = 1; g <= 3; ++g) EXPECT_TRUE(m_frame->GetGroup(g)->IsPending()) << g;

    // Changed on disk while waiting: read as it is now, no question asked.
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("Straße.txt"), "changed ß\n"));
    m_frame->ActivateDocument(1, 0);
    PumpEvents();
    EXPECT_EQ(CurrentPath(), paths[1]);
    EXPECT_EQ(m_frame->GetCurrentEditor()->GetText(), wxString::FromUTF8("changed ß\n"));
    EXPECT_FALSE(m_frame->GetCurrentEditor()->IsModified());
    EXPECT_EQ(m_frame->GetTitle(), paths[1] + " - Vexmir");
    EXPECT_TRUE(m_frame->GetCurrentEditor()->IsShownOnScreen());
    Type(m_frame->GetCurrentEditor(), "typed ");
    EXPECT_TRUE(m_frame->GetCurrentEditor()->GetText().StartsWith("typed changed"));

    // Gone from disk while waiting: said when shown, and nothing else lost.
    ASSERT_EQ(unlink(m_dir.Path("漢字.txt").c_str()), 0);
    {
        LogCapture log;
        m_frame->ActivateDocument(3, 0);
        PumpEvents();
        EXPECT_TRUE(log.Contains("Cannot load this file"));
    }
    EXPECT_EQ(m_frame->GetGroupCount(), 5);

    // Closed unread: no question, and into the history.
    ASSERT_TRUE(m_frame->GetGroup(2)->IsPending());
    ASSERT_TRUE(m_frame->CloseGroup(2, true));
    EXPECT_EQ(m_frame->GetGroupCount(), 4);
    EXPECT_EQ(m_frame->GetRecentFiles().GetEntry(0), paths[2]);
}

// A batch answers "is it open, which group shows its folder" from what was
// open before it and what it opened itself, including an untitled document
// that took a file and so moved to that file's folder.
TEST_F(OpenTest, ABatchFindsTheDocumentsAndGroupsOpenBeforeIt) {
    EnablePageGroups();
    CreateFrame();
    const wxString x = File("a/x.txt"), z = File("a/z.txt"), y = File("b/y.txt"), w = File("b/w.txt");
    const wxString v = File("c/v.txt"), u = File("c/u.txt");
    m_frame->OpenFile(x, true);
    m_frame->OpenFile(y, true);
    m_frame->RunCommand(Vx_Cmd::kNew);
    ASSERT_EQ(m_frame->GetGroupCount(), 3);

    wxArrayString batch;
    for (const wxString& path : {v, x, z, w, u, y, v}) batch.Add(path);
    m_frame->OpenFiles(batch);
    PumpEvents();

    const std::vector<std::vector<wxString>> expected = {{x, z}, {y, w}, {v, u}};
    ASSERT_EQ(m_frame->GetGroupCount(), 3);
    for (int g = 0; g < 3; ++g) {
        std::vector<wxString> paths;
        for (size_t d = 0; d < DocumentCount(g); ++d) paths.push_back(Editor(g, d)->GetFilePath());
        EXPECT_EQ(paths, expected[g]) << "group " << g;
    }
    EXPECT_EQ(CurrentPath(), v);
    // After the batch the same answers come from the groups themselves.
    m_frame->OpenFile(z, true);
    EXPECT_EQ(m_frame->GetCurrentGroup(), 0);
    EXPECT_EQ(CurrentPath(), z);
}

}  // namespace
}  // namespace vxtest

namespace vxtest {
namespace {

// A file whose line is too long to edit opens read-only, and the read-only
// switch cannot turn that off; an ordinary file switches both ways.
TEST_F(OpenTest, ALineTooLongToEditKeepsTheDocumentReadOnly) {
    CreateFrame();
    const wxString longLine = File("long.txt", std::string(3u << 19, 'x') + "\n");
    const wxString plain = File("plain.txt");
    {
        LogCapture log;
        m_frame->OpenFile(longLine, true);
        EXPECT_TRUE(log.Contains("opened read-only", wxLOG_Warning));
    }
    m_frame->OpenFile(plain, true);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_TRUE(Editor(0)->GetReadOnly());
    m_frame->ActivateDocument(0, 0);
    m_frame->RunCommand(Vx_Cmd::kReadOnly);
    EXPECT_TRUE(Editor(0)->GetReadOnly());

    m_frame->ActivateDocument(1, 0);
    m_frame->RunCommand(Vx_Cmd::kReadOnly);
    EXPECT_TRUE(Editor(1)->GetReadOnly());
    m_frame->RunCommand(Vx_Cmd::kReadOnly);
    EXPECT_FALSE(Editor(1)->GetReadOnly());
}
}  // namespace
}  // namespace vxtest
