// Page groups: strip clicks and keys, walking editors across groups, the
// visual order after a split, moving a document out, notebook events.
#include <wx/dnd.h>

#include "frame_fixture.h"
#include "mainframe/command_ids.h"
#include "mainframe/file_drop_target.h"
#include "tabs/mark_page_ctrl.h"
#include "tabs/visual_order.h"

namespace vxtest {
namespace {

// Drives page groups in a real main window by sending made-up mouse, key and notebook events
// straight to the strip or tab control, then reading the outcome back from the frame. With the
// grouping setting on, files of one folder share a group and a file of another folder opens a
// second one; tests that need a group per file turn it off before creating the frame.
// Editor(group, document) looks up by position, so its answer changes when documents move, while a
// saved pointer keeps naming the same editor.
class GroupsTest : public FrameTest {
protected:
    void SetUp() override {
        // The base creates the settings document that g_config points to, so it has to run before
        // the write below.
        FrameTest::SetUp();
        g_config->SetPath("/GroupTAB").WriteBool("yes", true);
    }
    // Sends a mouse event to the window at the centre of the rectangle.
    static void Mouse(wxWindow* window, wxEventType type, const wxRect& rect) {
        wxMouseEvent event(type);
        event.SetEventObject(window);
        // Positions are relative to the window that gets the event. Halves are whole numbers: x 10
        // and width 81 give 50, still inside the tab.
        event.m_x = rect.x + rect.width / 2;
        event.m_y = rect.y + rect.height / 2;
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        // Handlers run before this returns, so a caller can check their direct effects without
        // pumping events.
        window->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(GroupsTest, StripPopupClosesTheOnlyDocumentOfItsGroup) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt"), true);
    m_frame->OpenFile(File("other/b.txt"), true);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    Vx_MarkPageCtrl* strip = m_frame->GetGroup(0)->GetStrip();
    PumpEvents();
    // "Close file" of the popup runs inside the strip's own mouse handler and
    // deletes the strip with its group.
    m_frame->m_popupHook = [this](wxMenu*) { m_frame->RunCommand(Vx_Cmd::kClose); };
    // The file opened last is current, so a.txt is activated first; the close command of the hook
    // then acts on the group whose strip is clicked.
    m_frame->ActivateDocument(0, 0);
    PumpEvents();
    // A tab not laid out yet has an empty rectangle, and the click would miss it.
    ASSERT_FALSE(strip->GetPage(0).rect.IsEmpty());
    Mouse(strip, wxEVT_RIGHT_UP, strip->GetPage(0).rect);
    // From here on strip points to a deleted window and must not be used.
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetGroupCount() == 1; }));
    EXPECT_EQ(CurrentPath(), wxString::FromUTF8(m_dir.Path("other/b.txt")));
}

TEST_F(GroupsTest, StripTabsAnswerClicksRightClicksAndArrowKeys) {
    CreateFrame();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) m_frame->OpenFile(File(name), true);
    Vx_MarkPageCtrl* strip = m_frame->GetGroup(0)->GetStrip();
    PumpEvents();
    ASSERT_EQ(strip->GetPageCount(), 3u);
    EXPECT_EQ(strip->GetActivePage(), 2);

    Mouse(strip, wxEVT_LEFT_DOWN, strip->GetPage(0).rect);
    Mouse(strip, wxEVT_LEFT_UP, strip->GetPage(0).rect);
    EXPECT_EQ(m_frame->GetCurrentEditor(), Editor(0, 0));
    EXPECT_EQ(m_frame->GetGroup(0)->GetShownEditor(), Editor(0, 0));

    // A right click first makes the tab under it current, then pops up the menu, which the
    // fixture's hook records in m_poppedUp.
    Mouse(strip, wxEVT_RIGHT_UP, strip->GetPage(1).rect);
    EXPECT_EQ(m_frame->GetCurrentEditor(), Editor(0, 1));
    EXPECT_EQ(m_poppedUp, m_frame->GetStripTabPopup());

    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = WXK_RIGHT;
    strip->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(m_frame->GetCurrentEditor(), Editor(0, 2));
    key.m_keyCode = WXK_RIGHT;  // none after the last
    strip->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(m_frame->GetCurrentEditor(), Editor(0, 2));
    // Home goes from the third tab straight to the first, not one step back.
    key.m_keyCode = WXK_HOME;
    strip->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(m_frame->GetCurrentEditor(), Editor(0, 0));

    m_frame->GoToDirectory("/a.txt");
    Mouse(strip, wxEVT_LEFT_DCLICK, strip->GetPage(0).rect);
    EXPECT_EQ(m_frame->GetFileListDirectory(), wxString::FromUTF8(m_dir.Path()));
}

TEST_F(GroupsTest, NextAndPreviousEditorsCrossGroupsAndStopAtTheEnds) {
    CreateFrame();
    for (const char* name : {"one/a.txt", "one/b.txt", "two/c.txt"}) m_frame->OpenFile(File(name), true);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    Vx_Edit* a = Editor(0, 0);
    Vx_Edit* b = Editor(0, 1);
    Vx_Edit* c = Editor(1, 0);
    // The walk goes through a and b in group 0, then c in group 1, with null past either end.
    EXPECT_EQ(m_frame->GetNextEditor(a), b);
    EXPECT_EQ(m_frame->GetNextEditor(b), c);
    EXPECT_EQ(m_frame->GetNextEditor(c), nullptr);
    EXPECT_EQ(m_frame->GetPrevEditor(c), b);
    EXPECT_EQ(m_frame->GetPrevEditor(a), nullptr);
    EXPECT_TRUE(m_frame->ActivateEditor(a));
    EXPECT_EQ(m_frame->GetCurrentGroup(), 0);
    // With false the open document is found and becomes current, here across groups. With true
    // a.txt is not found below, although it is open in group 0 while group 1 is current.
    EXPECT_TRUE(m_frame->FindOpenDocument(c->GetFilePath(), false));
    EXPECT_EQ(m_frame->GetCurrentEditor(), c);
    EXPECT_FALSE(m_frame->FindOpenDocument(a->GetFilePath(), true));
}

TEST_F(GroupsTest, NextWindowFollowsTheVisualOrderAfterASplit) {
    g_config->SetPath("/GroupTAB").WriteBool("yes", false);
    CreateFrame();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) m_frame->OpenFile(File(name), true);
    // Page 0 moves into a tab control on the right; the others stay left.
    m_frame->GetDocumentNotebook()->Split(0, wxRIGHT);
    PumpEvents();
    const std::vector<int> order = ComputeVisualOrder(m_frame->GetDocumentNotebook());
    // The left control holds pages 1 and 2 and the right one page 0, so reading left to right
    // gives 1, 2, 0.
    ASSERT_EQ(order, (std::vector<int>{1, 2, 0}));

    m_frame->ActivateDocument(2, 0);
    // Group 2 is second in the visual order, so the next is group 0. Stepping by page index would
    // find nothing after 2.
    m_frame->RunCommand(Vx_Cmd::kNextWindow);
    EXPECT_EQ(m_frame->GetCurrentGroup(), 0);
    m_frame->RunCommand(Vx_Cmd::kNextWindow);  // the last: nothing happens
    EXPECT_EQ(m_frame->GetCurrentGroup(), 0);
    m_frame->RunCommand(Vx_Cmd::kPreviousWindow);
    EXPECT_EQ(m_frame->GetCurrentGroup(), 2);
}

TEST_F(GroupsTest, MoveDocumentToNewGroupLeavesTheRestShown) {
    CreateFrame();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) m_frame->OpenFile(File(name), true);
    // Taken before the move, so the checks can tell that the same editor window changed its parent
    // and was not opened anew.
    Vx_Edit* b = Editor(0, 1);
    m_frame->MoveDocumentToNewGroup(0, 1);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(DocumentCount(0), 2u);
    EXPECT_EQ(Editor(1, 0), b);
    EXPECT_EQ(b->GetParent(), m_frame->GetGroup(1));
    EXPECT_EQ(m_frame->GetCurrentEditor(), b);
    // With b gone, c.txt has moved up from index 2 to 1 and is the one shown.
    EXPECT_EQ(m_frame->GetGroup(0)->GetShownEditor(), Editor(0, 1));
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageText(1), "b.txt");
    // A single document stays where it is.
    m_frame->MoveDocumentToNewGroup(1, 0);
    EXPECT_EQ(m_frame->GetGroupCount(), 2);
}

TEST_F(GroupsTest, DoubleClickOnANotebookTabShowsItsFolder) {
    CreateFrame();
    m_frame->OpenFile(File("deep/a.txt"), true);
    m_frame->OpenFile(File("b.txt"), true);
    PumpEvents();
    wxAuiTabCtrl* control = nullptr;
    int index = 0;
    // A tab's rectangle belongs to the tab control that holds it, so both the control and the
    // index within it are needed.
    ASSERT_TRUE(m_frame->GetDocumentNotebook()->FindPageTab(0, &control, &index));
    Mouse(control, wxEVT_LEFT_DCLICK, control->GetPage(index).rect);
    // b.txt is the current document, so the folder must come from the tab that was clicked.
    EXPECT_EQ(m_frame->GetFileListDirectory(), wxString::FromUTF8(m_dir.Path("deep")));
}

TEST_F(GroupsTest, NotebookCloseRequestAsksAndCanBeVetoed) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt"), true);
    // The unsaved change is what makes closing ask.
    Type(Editor(0), "x");
    wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, Vx_Cmd::kDocumentNotebook);
    close.SetSelection(0);
    close.SetEventObject(m_frame->GetDocumentNotebook());
    // The macro fails the test if no message box appears, and answers the expected one with
    // Cancel, which has to veto the event.
    wxTEST_DIALOG(m_frame->GetDocumentNotebook()->GetEventHandler()->ProcessEvent(close),
                  wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    EXPECT_FALSE(close.IsAllowed());
}

TEST_F(GroupsTest, DroppedFilesOpenInOrder) {
    g_config->SetPath("/GroupTAB").WriteBool("yes", false);
    CreateFrame();
    wxArrayString files;
    files.Add(File("x.txt"));
    files.Add(File("y.txt"));
    auto* target = dynamic_cast<wxFileDropTarget*>(m_frame->GetDocumentNotebook()->GetDropTarget());
    ASSERT_TRUE(target);
    // Called directly, as the toolkit would at the end of a drag. The last file dropped ends up
    // current.
    EXPECT_TRUE(target->OnDropFiles(0, 0, files));
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(Editor(0)->GetCaption(), "x.txt");
    EXPECT_EQ(CurrentPath(), files[1]);
    // Editors open dropped files too instead of taking their names as text.
    EXPECT_TRUE(dynamic_cast<Vx_eEditorDropTarget*>(Editor(0)->GetDropTarget()));
}

}  // namespace
}  // namespace vxtest
