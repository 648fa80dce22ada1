// Open files and caret positions kept across runs.
#include "frame_fixture.h"
#include "mainframe/command_ids.h"
#include "tabs/page_group.h"

namespace vxtest {
namespace {

class SessionTest : public FrameTest {
protected:
    // Collects the texts stored under `key` in their stored order, which is the order of the
    // groups. It moves the current path of g_config to /ReloadFiles and leaves it there, so code
    // that follows has to set its own path.
    wxArrayString Values(const char* key) {
        g_config->SetPath("/ReloadFiles");
        wxArrayString values;
        Vx_ConfigIterator iterator;
        wxString text;
        while (g_config->NextChildText(key, text, iterator)) values.Add(text);
        return values;
    }
    // The order matters: closing the frame writes the session, the configuration is then reopened,
    // and the new frame restores from it. A failed ASSERT leaves this function but not the calling
    // test, and no new frame is created then.
    void Restart() {
        ASSERT_TRUE(CloseFrame());
        RestartConfig();
        CreateFrame();
    }
};

TEST_F(SessionTest, TwoGroupsWithTheSecondSelectedComeBackWithItActive) {
    CreateFrame();
    const wxString a = File("a.txt"), b = File("b.txt"), c = File("c.txt");
    for (const wxString& path : {a, b, c}) m_frame->OpenFile(path, true);
    // Group 1, document 0: with one file per group this is b, neither the first nor the last
    // opened, so a restore that simply picks an end of the list would be noticed.
    m_frame->ActivateDocument(1, 0);
    ASSERT_TRUE(CloseFrame());
    // Read before the configuration is reopened, so these are the values the closing frame left.
    const wxArrayString files = Values("File");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], a);
    EXPECT_EQ(files[2], c);
    const wxArrayString active = Values("ActiveFile");
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0], b);

    RestartConfig();
    CreateFrame();
    ASSERT_EQ(m_frame->GetGroupCount(), 3);
    EXPECT_EQ(Editor(0)->GetFilePath(), a);
    EXPECT_EQ(Editor(2)->GetFilePath(), c);
    EXPECT_EQ(CurrentPath(), b);
    EXPECT_EQ(m_frame->GetTitle(), b + " - Vexmir");
    // The file browser shows the current document's folder.
    EXPECT_EQ(m_frame->GetFileListDirectory(), wxString::FromUTF8(m_dir.Path()));
}

// A restored session reads only the file it shows; quitting before the
// others were ever shown keeps them all, in order, with the same active one.
TEST_F(SessionTest, FilesNeverShownStayInTheSession) {
    CreateFrame();
    // Names outside ASCII, the last one even outside the 16-bit range, have to come through the
    // stored configuration unchanged.
    const wxString a = File("á.txt"), b = File("б.txt"), c = File("ç.txt"), d = File("😀.txt");
    for (const wxString& path : {a, b, c, d}) m_frame->OpenFile(path, true);
    m_frame->ActivateDocument(2, 0);
    Restart();
    ASSERT_EQ(m_frame->GetGroupCount(), 4);
    EXPECT_EQ(CurrentPath(), c);
    // Group 2 is the one on show; its neighbours on both sides still wait to be read.
    EXPECT_TRUE(m_frame->GetGroup(1)->IsPending());
    EXPECT_TRUE(m_frame->GetGroup(3)->IsPending());
    const wxArrayString before = Values("File");
    // This close has to write paths for groups whose files were not loaded, which is the case
    // under test.
    Restart();
    EXPECT_EQ(Values("File"), before);
    EXPECT_EQ(Values("ActiveFile"), wxArrayString(1, &c));
    ASSERT_EQ(m_frame->GetGroupCount(), 4);
    const wxString order[] = {a, b, c, d};
    // Asks the group for the path, so pending groups can be compared without being shown.
    for (int g = 0; g < 4; ++g) EXPECT_EQ(m_frame->GetGroup(g)->GetDocumentPath(0), order[g]);
}

TEST_F(SessionTest, GroupsKeepTheirTabOrderAndActiveDocument) {
    // With this setting files of one folder share a group: the three from src become tabs of group
    // 0, and d.txt gets group 1.
    g_config->SetPath("/GroupTAB").WriteBool("yes", true);
    CreateFrame();
    const wxString a = File("src/a.cpp"), b = File("src/b.cpp"), c = File("src/c.cpp"), d = File("doc/d.txt");
    for (const wxString& path : {a, b, c, d}) m_frame->OpenFile(path, true);
    m_frame->RunCommand(Vx_Cmd::kNew);  // untitled: not kept
    m_frame->ActivateDocument(0, 1);
    ASSERT_TRUE(CloseFrame());
    const wxArrayString files = Values("File");
    ASSERT_EQ(files.size(), 2u);
    // A group of several documents is stored as the full path of its active one, then the names of
    // its tabs in order, each followed by a bar. A group of one is just the path, as in files[1].
    EXPECT_EQ(files[0], b + "|a.cpp|b.cpp|c.cpp|");
    EXPECT_EQ(files[1], d);

    RestartConfig();
    CreateFrame();
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    ASSERT_EQ(DocumentCount(0), 3u);
    EXPECT_EQ(Editor(0, 0)->GetFilePath(), a);
    EXPECT_EQ(Editor(0, 2)->GetFilePath(), c);
    EXPECT_EQ(CurrentPath(), b);
}

TEST_F(SessionTest, WhatIsWrittenForFewDocuments) {
    CreateFrame();
    m_frame->RunCommand(Vx_Cmd::kNew);
    ASSERT_TRUE(CloseFrame());
    EXPECT_TRUE(Values("File").empty());
    EXPECT_TRUE(Values("ActiveFile").empty());

    CreateFrame();
    const wxString a = File("a.txt");
    m_frame->OpenFile(a, true);
    ASSERT_TRUE(CloseFrame());
    EXPECT_EQ(Values("File").size(), 1u);
    // With a single document there is no choice to remember, so no active file is written.
    EXPECT_TRUE(Values("ActiveFile").empty());
}

TEST_F(SessionTest, PathWithABarIsLeftOutRatherThanReopenedAsAnotherFile) {
    CreateFrame();
    // "|" separates the names of a group's value: "dir/a|b.txt" would come
    // back as the file b.txt of that folder.
    File("b.txt");
    m_frame->OpenFile(File("a|b.txt"), true);
    // The file did open, so the empty list after closing is due to its name and not to a failed
    // open.
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    ASSERT_TRUE(CloseFrame());
    EXPECT_TRUE(Values("File").empty());
    RestartConfig();
    CreateFrame();
    // b.txt exists in that folder, so a value wrongly split at the bar would bring up a group
    // here.
    EXPECT_EQ(m_frame->GetGroupCount(), 0);
}

TEST_F(SessionTest, MissingFilesAreReportedAndSkippedAndLoadOffOpensNothing) {
    CreateFrame();
    const wxString a = File("a.txt"), b = File("b.txt");
    m_frame->OpenFile(a, true);
    m_frame->OpenFile(b, true);
    ASSERT_TRUE(CloseFrame());
    // Removed after the close, so the stored session still lists it.
    wxRemoveFile(a);
    RestartConfig();
    {
        // Reported in the restore report, not in the log.
        LogCapture log;
        CreateFrame();
        EXPECT_EQ(log.CountErrors(), 0u);
        wxWindow* report = nullptr;
        // The report appears while events run, after CreateFrame has returned. The condition also
        // stores the window in `report` for the lines below.
        ASSERT_TRUE(
            PumpUntil([&] { return (report = wxWindow::FindWindowByName(kRestoreReportName)) != nullptr; }));
        wxTextCtrl* list = nullptr;
        for (wxWindow* child : report->GetChildren())
            if (!list) list = wxDynamicCast(child, wxTextCtrl);
        ASSERT_NE(list, nullptr);
        // An exact match: the missing file has its line, and b, which exists, is not mentioned.
        EXPECT_EQ(list->GetValue(), "This file does not exist: " + a + "\n");
    }
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(CurrentPath(), b);

    ASSERT_TRUE(CloseFrame());
    // The close just above stored b again, so a frame without groups is the work of this switch
    // and not of an empty session.
    g_config->SetPath("/ReloadFiles").WriteBool("Load", false);
    CreateFrame();
    EXPECT_EQ(m_frame->GetGroupCount(), 0);
}

TEST_F(SessionTest, MaxCountLimitsTheCaretStoreAtTheNextStart) {
    CreateFrame();
    // Five different names, opened and closed one by one, leave five caret entries.
    for (int i = 0; i < 5; ++i) {
        m_frame->OpenFile(File(wxString::Format("f%d.txt", i).ToStdString()), true);
        m_frame->RunCommand(Vx_Cmd::kClose);
    }
    EXPECT_EQ(m_frame->GetCaretPosStore().GetCount(), 5);
    ASSERT_TRUE(CloseFrame());
    // Set between two frames, so the limit meets a store of 5 entries at the next start and cuts
    // it to 3.
    g_config->SetPath("/CaretPos").WriteInt("MaxCount", 3);
    RestartConfig();
    CreateFrame();
    EXPECT_EQ(m_frame->GetCaretPosStore().GetCount(), 3);
    ASSERT_TRUE(CloseFrame());
    g_config->SetPath("/CaretPos");
    // The default of 0 tells a lost setting from a kept one.
    EXPECT_EQ(g_config->ReadInt("MaxCount", 0), 3);
}

}  // namespace
}  // namespace vxtest
