// The main window's panes, bars, settings and view commands.
#include <wx/aui/auibook.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <filesystem>

#include "browser/generic_dir_ctrl.h"
#include "config/app_paths.h"
#include "config/history_list.h"
#include "encodings/encoding_catalog.h"
#include "frame_fixture.h"
#include "mainframe/command_ids.h"
#include "syntax/syntax_theme_package.h"

namespace vxtest {
namespace {

using FrameLayoutTest = FrameTest;

TEST_F(FrameLayoutTest, FirstStartShowsEveryPaneAndNoDocument) {
    CreateFrame();
    wxAuiManager& manager = m_frame->GetAuiManager();
    for (const char* name : {"ToolBar1", "SearchToolbar", "NoteBook", "Output", "DirTree", "DirList"})
        EXPECT_TRUE(manager.GetPane(name).IsShown()) << name;
    EXPECT_EQ(manager.GetPane("Output").caption, "Output");
    EXPECT_EQ(manager.GetPane("DirTree").caption, "Directories");
    EXPECT_EQ(manager.GetPane("DirList").caption, "Files: " + m_frame->GetDirectoryTree()->GetPath());
    EXPECT_EQ(m_frame->GetFileListDirectory(), wxGetHomeDir());
    EXPECT_TRUE(m_frame->GetStatusBar());
    EXPECT_EQ(m_frame->GetStatusBar()->GetFieldsCount(), 7);
    EXPECT_EQ(m_frame->GetTitle(), "Vexmir");
    EXPECT_EQ(m_frame->GetGroupCount(), 0);
    EXPECT_EQ(m_frame->GetCurrentEditor(), nullptr);

    wxAuiNotebook* output = m_frame->GetOutputNotebook();
    ASSERT_EQ(output->GetPageCount(), 6u);
    EXPECT_EQ(output->GetPageText(0), "History");
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(output->GetPageText(i), wxString::Format("Log %d", i));
    EXPECT_EQ(output->GetSelection(), 1);

    EXPECT_TRUE(wxWindow::FindWindowById(Vx_Cmd::kMainToolBar, m_frame));
    EXPECT_TRUE(wxWindow::FindWindowById(Vx_Cmd::kSearchCombo, m_frame));
    EXPECT_TRUE(wxWindow::FindWindowById(Vx_Cmd::kFileList, m_frame));
    EXPECT_TRUE(wxWindow::FindWindowById(Vx_Cmd::kDirectoryTree, m_frame));
    EXPECT_TRUE(wxWindow::FindWindowById(Vx_Cmd::kBrowserCombo, m_frame));
    EXPECT_TRUE(wxWindow::FindWindowById(Vx_Cmd::kBrowserSearchButton, m_frame));
}

// The folder tree is made after the window is up: it still opens where the
// file list does, at the folder of the most recent file or at home.
// Settings that cannot be saved (a file stands where their folder should
// be): the window says so once, in a bar that leaves the work going, and a
// file opens coloured, with line numbers, through the shipped packages used
// in place.
TEST_F(FrameLayoutTest, SettingsThatCannotBeSavedAreToldOnceInTheWindow) {
    ClearSettingsProblem();
    m_dir.Write("blocker", "a file where a folder should be");
    m_config = Vx_Config::Create(m_dir.WxPath("blocker/Vexmir.xml"), "Vexmir", 1);
    g_config = m_config.get();
    std::filesystem::create_directories(m_dir.Path("data"));
    std::filesystem::copy(std::string(VX_SOURCE_DIR) + "/data/themes", m_dir.Path("data/themes"),
                          std::filesystem::copy_options::recursive);
    Vx_SyntaxThemePackage::LoadPackageList(*g_config, m_dir.WxPath("data"));
    CreateFrame();
    wxAuiManager& manager = m_frame->GetAuiManager();
    ASSERT_TRUE(PumpUntil([&] { return !m_frame->GetNoticeText().empty(); }));
    EXPECT_NE(wxNOT_FOUND, m_frame->GetNoticeText().Find("Settings cannot be saved"))
        << m_frame->GetNoticeText();
    EXPECT_NE(wxNOT_FOUND, m_frame->GetNoticeText().Find("Not a directory")) << m_frame->GetNoticeText();
    wxAuiPaneInfo& notice = manager.GetPane("SettingsNotice");
    ASSERT_TRUE(notice.IsOk());
    EXPECT_TRUE(notice.IsShown());
    EXPECT_GT(notice.window->GetSize().y, 0);
    EXPECT_LT(notice.window->GetScreenPosition().y, m_frame->GetDocumentNotebook()->GetScreenPosition().y);

    m_frame->OpenFile(File("a.cpp", "// note\nint x;\n"), true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    ASSERT_TRUE(editor);
    editor->RefreshSyntaxStyling();
    EXPECT_EQ(wxSTC_LEX_CPP, editor->GetLexer());
    EXPECT_TRUE(editor->IsShowLineNumbers());
    EXPECT_TRUE(Vx_SyntaxThemePackage::s_currentPackage->IsReadOnly());

    // Once: a later reason is not shown again; the close button hides the bar.
    ReportSettingsProblem("another reason");
    EXPECT_EQ(wxNOT_FOUND, m_frame->GetNoticeText().Find("another reason"));
    wxCommandEvent close(wxEVT_BUTTON, wxID_CLOSE);
    close.SetEventObject(notice.window);
    notice.window->ProcessWindowEvent(close);
    EXPECT_TRUE(m_frame->GetNoticeText().empty());
    EXPECT_FALSE(manager.GetPane("SettingsNotice").IsShown());

    ASSERT_TRUE(CloseFrame());
    Vx_SyntaxThemePackage::SavePackagesAndDestroy();
    ClearSettingsProblem();
}

// Settings that can be saved show no bar.
TEST_F(FrameLayoutTest, SettingsThatCanBeSavedShowNoNotice) {
    ClearSettingsProblem();
    m_config = Vx_Config::Create(m_dir.WxPath("Vexmir.xml"), "Vexmir", 1);
    g_config = m_config.get();
    CreateFrame();
    EXPECT_TRUE(m_frame->GetNoticeText().empty());
    EXPECT_FALSE(m_frame->GetAuiManager().GetPane("SettingsNotice").IsOk());
}

TEST_F(FrameLayoutTest, FolderTreeMadeLaterOpensWhereTheFileListDoes) {
    const wxString file = File("deep/inner/recent.txt");
    const wxString folder = wxFileName(file).GetPath();
    {
        HistoryList recent(9);
        recent.AddEntry(file);
        g_config->SetPath("/RecentFiles");
        recent.Save(*g_config);
        g_config->SetPath("/");
    }
    CreateFrame();
    ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindWindowById(Vx_Cmd::kDirectoryTree, m_frame); }));
    EXPECT_EQ(m_frame->GetDirectoryTree()->GetPath(), folder);
    EXPECT_EQ(m_frame->GetFileListDirectory(), folder);
    EXPECT_EQ(m_frame->GetAuiManager().GetPane("DirList").caption, "Files: " + folder);
}

TEST_F(FrameLayoutTest, HiddenStatusBarStaysHiddenAtNextStartAndComesBack) {
    CreateFrame();
    m_frame->RunCommand(Vx_Cmd::kViewStatusBar);
    EXPECT_EQ(m_frame->GetStatusBar(), nullptr);
    ASSERT_TRUE(CloseFrame());
    RestartConfig();

    CreateFrame();
    EXPECT_EQ(m_frame->GetStatusBar(), nullptr);
    m_frame->UpdateWindowUI();
    EXPECT_FALSE(m_frame->GetMenuBar()->IsChecked(Vx_Cmd::kViewStatusBar));
    m_frame->RunCommand(Vx_Cmd::kViewStatusBar);
    ASSERT_NE(m_frame->GetStatusBar(), nullptr);
    EXPECT_TRUE(m_frame->GetStatusBar()->IsShown());
    m_frame->UpdateWindowUI();
    EXPECT_TRUE(m_frame->GetMenuBar()->IsChecked(Vx_Cmd::kViewStatusBar));
}

TEST_F(FrameLayoutTest, ClosedOutputPaneRestoresClosedAndFilesPaneReturns) {
    CreateFrame();
    m_frame->GetAuiManager().GetPane("Output").Hide();
    m_frame->RunCommand(Vx_Cmd::kViewFiles);
    m_frame->GetAuiManager().Update();
    EXPECT_FALSE(m_frame->GetAuiManager().GetPane("DirList").IsShown());
    ASSERT_TRUE(CloseFrame());
    RestartConfig();

    CreateFrame();
    EXPECT_FALSE(m_frame->GetAuiManager().GetPane("Output").IsShown());
    // Start-up moves the file list to its directory, which shows the pane.
    EXPECT_TRUE(m_frame->GetAuiManager().GetPane("DirList").IsShown());
}

TEST_F(FrameLayoutTest, ViewCommandsToggleTheirPanes) {
    CreateFrame();
    const struct {
        int id;
        const char* pane;
    } cases[] = {{Vx_Cmd::kViewMainToolbar, "ToolBar1"},
                 {Vx_Cmd::kViewSearchToolbar, "SearchToolbar"},
                 {Vx_Cmd::kViewDirectories, "DirTree"},
                 {Vx_Cmd::kViewFiles, "DirList"}};
    for (const auto& c : cases) {
        m_frame->RunCommand(c.id);
        m_frame->UpdateWindowUI();
        EXPECT_FALSE(m_frame->GetAuiManager().GetPane(c.pane).IsShown()) << c.pane;
        EXPECT_FALSE(m_frame->GetMenuBar()->IsChecked(c.id)) << c.pane;
        m_frame->RunCommand(c.id);
        m_frame->UpdateWindowUI();
        EXPECT_TRUE(m_frame->GetAuiManager().GetPane(c.pane).IsShown()) << c.pane;
        EXPECT_TRUE(m_frame->GetMenuBar()->IsChecked(c.id)) << c.pane;
    }
}

TEST_F(FrameLayoutTest, StayOnTopAndFullScreenAreNotKept) {
    CreateFrame();
    m_frame->GetMenuBar()->Check(Vx_Cmd::kStayOnTop, true);
    m_frame->RunCommand(Vx_Cmd::kStayOnTop);
    EXPECT_TRUE(m_frame->GetWindowStyleFlag() & wxSTAY_ON_TOP);
    m_frame->GetMenuBar()->Check(Vx_Cmd::kStayOnTop, false);
    m_frame->RunCommand(Vx_Cmd::kStayOnTop);
    EXPECT_FALSE(m_frame->GetWindowStyleFlag() & wxSTAY_ON_TOP);

    m_frame->RunCommand(Vx_Cmd::kFullScreen);
    EXPECT_TRUE(m_frame->IsFullScreen());
    EXPECT_TRUE(m_frame->GetMenuBar()->IsChecked(Vx_Cmd::kFullScreen));
    m_frame->RunCommand(Vx_Cmd::kFullScreen);
    EXPECT_FALSE(m_frame->IsFullScreen());
}

// The toolkit repaints the window under every child that changes; the pane
// manager would draw all of its captions and borders each time. Typing
// changes the editor and the status bar's caret field only: the
// decorations are drawn again when the layout changes.
TEST_F(FrameLayoutTest, TypingDrawsNoneOfThePaneDecorations) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt", "one\ntwo\n"), true);
    Vx_Edit* editor = Editor(0);
    ASSERT_TRUE(editor);
    // The counters outlive the test: the window goes after it.
    auto renders = std::make_shared<int>(0), statusPaints = std::make_shared<int>(0);
    m_frame->GetAuiManager().Bind(wxEVT_AUI_RENDER, [renders](wxAuiManagerEvent& event) {
        ++*renders;
        event.Skip();
    });
    m_frame->GetStatusBar()->Bind(wxEVT_PAINT, [statusPaints](wxPaintEvent& event) {
        ++*statusPaints;
        event.Skip();
    });
    editor->SetFocus();
    editor->AddText("x");  // the first change enables the tools that save and undo
    // The panes made after the window is up settle first.
    for (int last = -1; last != *renders;) {
        last = *renders;
        PumpEvents(std::chrono::milliseconds(300));
    }
    *renders = 0;
    for (const char* text : {"a", "b", "c"}) {
        const int before = *statusPaints;
        editor->AddText(text);
        ASSERT_TRUE(PumpUntil([&] { return *statusPaints > before; })) << "the caret's field is painted";
    }
    EXPECT_TRUE(m_frame->GetStatusBar()->GetStatusText(1).StartsWith("Ln: 1 Col: 5"));
    EXPECT_EQ(*renders, 0);

    m_frame->RunCommand(Vx_Cmd::kViewFiles);
    EXPECT_TRUE(PumpUntil([&] { return *renders > 0; }));
}

TEST_F(FrameLayoutTest, SettingsWrittenAtCloseAndEncodingHistoryCapped) {
    // Eleven known names and one unknown: only the first nine known ones load.
    g_config->SetPath("/EncodingMenuHistory");
    Vx_ConfigIterator iterator;
    g_config->AppendTextChild("File", "NO-SUCH-ENCODING", iterator, true);
    const int known = std::min(GetEncodingCount(), 11);
    for (int i = 0; i < known; ++i) g_config->AppendTextChild("File", GetEncodingName(i), iterator, true);
    g_config->SetPath("/EncodingReload").WriteBool("reload", false);

    CreateFrame();
    EXPECT_FALSE(m_frame->IsReloadMode());
    HistoryList& history = m_frame->GetEncodingHistory();
    ASSERT_EQ(history.GetCount(), static_cast<size_t>(std::min(known, 9)));
    // Read in stored order, each added to the front: the last read is newest.
    EXPECT_EQ(history.GetKey(0), std::min(known, 9) - 1);
    EXPECT_EQ(history.GetEntry(0), GetEncodingDescription(history.GetKey(0)));
    // The menus' items are made after the window is up, when the history
    // has long been read: it still follows the Format menu's own items.
    wxMenu* format = m_frame->GetMenuBar()->GetMenu(4);
    const size_t items = format->GetMenuItemCount();
    ASSERT_GT(items, history.GetCount());
    EXPECT_EQ(format->FindItemByPosition(0)->GetId(), Vx_Cmd::kConvertDos);
    EXPECT_EQ(format->FindItemByPosition(items - history.GetCount())->GetId(), Vx_Cmd::kEncodingHistoryFirst);
    EXPECT_EQ(format->FindItemByPosition(items - history.GetCount() - 1)->GetKind(), wxITEM_SEPARATOR);

    ASSERT_TRUE(CloseFrame());
    g_config->SetPath("/MainFrame");
    EXPECT_TRUE(g_config->HasAttribute("WindowWidth"));
    EXPECT_TRUE(g_config->ReadBool("StatusBar", false));
    EXPECT_FALSE(g_config->ReadString("Layouts", "").empty());
    EXPECT_FALSE(g_config->SetPath("/EncodingReload").ReadBool("reload", true));
    // Stored oldest first, so that reading back restores the order.
    g_config->SetPath("/EncodingMenuHistory");
    Vx_ConfigIterator read;
    wxString first;
    ASSERT_TRUE(g_config->NextChildText("File", first, read));
    EXPECT_EQ(first, GetEncodingName(0));
}

}  // namespace
}  // namespace vxtest
