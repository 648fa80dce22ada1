// The file browser in the real window: going to a document's folder, the
// browser tool bar, opening from the file list, files that are no text
// files, folders that go away, and the filters after a package switch.
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/toolbar.h>

#include <string>

#include "browser/dir_list_ctrl.h"
#include "browser/generic_dir_ctrl.h"
#include "config/file_name.h"
#include "frame_fixture.h"
#include "mainframe/command_ids.h"
#include "syntax/syntax_theme_package.h"

namespace vxtest {
namespace {

class BrowserFrameTest : public FrameTest {
protected:
    void TearDown() override {
        FrameTest::TearDown();
        Vx_SyntaxThemePackage::SavePackagesAndDestroy();
    }

    void WriteFilters(std::initializer_list<std::pair<const char*, const char*>> filters) {
        Vx_ConfigPath browser(*g_config, "/FileBrowser");
        g_config->RemoveChildren("filter");
        Vx_ConfigIterator it;
        for (const auto& [name, mask] : filters) {
            g_config->AppendChild("filter", it);
            Vx_ConfigPath filter(*g_config, it);
            g_config->WriteString("name", name);
            g_config->WriteString("mask", mask);
        }
    }
    // The frame with its folder tree made.
    void Start() {
        CreateFrame();
        ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindWindowById(Vx_Cmd::kDirectoryTree, m_frame); }));
    }
    Vx_DirListCtrl* List() { return m_frame->GetFileList(); }
    wxString SelectedName() {
        const long row = List()->GetListCtrl()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        return List()->GetRowName(row);
    }
    long RowOf(const wxString& name) {
        for (long row = 0; row < List()->GetRowCount(); ++row)
            if (List()->GetRowName(row) == name) return row;
        return -1;
    }
    void Activate(long row) {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, Vx_Cmd::kFileList);
        event.SetEventObject(List()->GetListCtrl());
        event.m_itemIndex = row;
        List()->GetListCtrl()->GetEventHandler()->ProcessEvent(event);
    }
    wxString Caption() { return m_frame->GetAuiManager().GetPane("DirList").caption; }
};

TEST_F(BrowserFrameTest, GoToDirectorySelectsTheFileThroughTheFilterForItsExtension) {
    WriteFilters({{"C", "*.c"}, {"C and headers", "*.c;*.h"}, {"Text", "*.txt"}});
    for (const char* name : {"sub/a.c", "sub/b.h", "sub/notes.txt", "sub/README"}) File(name);
    Start();
    const wxString folder = m_dir.WxPath("sub");
    m_frame->GoToDirectory(m_dir.WxPath("sub/b.h"));
    EXPECT_EQ(m_frame->GetDirectoryTree()->GetPath(), folder);
    EXPECT_EQ(Caption(), "Files: " + folder);
    EXPECT_EQ(List()->GetCurrentFilter(), 1);  // the last filter that takes ".h"
    EXPECT_EQ(List()->GetRowCount(), 2);
    EXPECT_EQ(SelectedName(), "b.h");

    // The same folder again, through another filter.
    m_frame->GoToDirectory(m_dir.WxPath("sub/notes.txt"));
    EXPECT_EQ(List()->GetCurrentFilter(), 2);
    EXPECT_EQ(SelectedName(), "notes.txt");
    // No extension, no filter: every file.
    m_frame->GoToDirectory(m_dir.WxPath("sub/README"));
    EXPECT_EQ(List()->GetCurrentFilter(), -1);
    EXPECT_EQ(List()->GetRowCount(), 4);
    EXPECT_EQ(SelectedName(), "README");

    // "Go to current dir" does the same for the current document.
    m_frame->OpenFile(File("other/c.c"), true);
    m_frame->RunCommand(Vx_Cmd::kGoToCurrentDir);
    EXPECT_EQ(m_frame->GetDirectoryTree()->GetPath(), m_dir.WxPath("other"));
    EXPECT_EQ(SelectedName(), "c.c");
    EXPECT_EQ(List()->GetCurrentFilter(), 1);
}

// The file list is made once the window is up. A document's folder shown
// before that (the first window goes to the last file's folder) is listed
// through the file's filter, with the file selected, when the list is made.
TEST_F(BrowserFrameTest, AFolderShownBeforeTheListIsMadeIsListedWithItsFile) {
    WriteFilters({{"C", "*.c"}, {"Text", "*.txt"}});
    for (const char* name : {"sub/a.c", "sub/b.c", "sub/notes.txt"}) File(name);
    m_frame = new Vx_MainFrame(nullptr, 1, "Vexmir", wxDefaultPosition, wxSize(1000, 700),
                               wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN);
    m_frame->GoToDirectory(m_dir.WxPath("sub/b.c"));
    EXPECT_EQ(m_frame->GetFileListDirectory(), m_dir.WxPath("sub"));
    EXPECT_EQ(Caption(), "Files: " + m_dir.WxPath("sub"));

    EXPECT_EQ(List()->GetCurrentFilter(), 0);
    EXPECT_EQ(List()->GetRowCount(), 2);
    EXPECT_EQ(SelectedName(), "b.c");
    // Showing the window changes none of it.
    m_frame->Show();
    ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindWindowById(Vx_Cmd::kDirectoryTree, m_frame); }));
    EXPECT_EQ(m_frame->GetDirectoryTree()->GetPath(), m_dir.WxPath("sub"));
    EXPECT_EQ(SelectedName(), "b.c");
}

TEST_F(BrowserFrameTest, OneFolderUpClimbsToTheRootAndStaysThere) {
    File("a/b/file.txt");
    Start();
    m_frame->GoToDirectory(m_dir.WxPath("a/b/file.txt"));
    Vx_GenericDirCtrl* tree = m_frame->GetDirectoryTree();
    m_frame->RunCommand(Vx_Cmd::kBrowserDirUp);
    EXPECT_EQ(tree->GetPath(), m_dir.WxPath("a"));
    EXPECT_EQ(m_frame->GetFileListDirectory(), m_dir.WxPath("a"));
    for (int i = 0; i < 40 && tree->GetPath() != "/"; ++i) m_frame->RunCommand(Vx_Cmd::kBrowserDirUp);
    EXPECT_EQ(tree->GetPath(), "/");
    m_frame->RunCommand(Vx_Cmd::kBrowserDirUp);  // the bell, nothing else
    EXPECT_EQ(tree->GetPath(), "/");
    EXPECT_EQ(Caption(), "Files: /");
}

TEST_F(BrowserFrameTest, ALatin1NamedFileIsListedAndOpenedFromTheList) {
    const std::string name = "caf\xe9 |-x.txt";
    const std::string path = m_dir.Write("latin/" + name, "du caf\xe9\n");
    File("latin/zebra.txt");
    Start();
    m_frame->GoToDirectory(m_dir.WxPath("latin/zebra.txt"));
    const long row = RowOf(FileNameFromBytes(name));
    ASSERT_GE(row, 0);
    EXPECT_EQ(row, 0);  // sorted before "zebra.txt"
    Activate(row);
    ASSERT_NE(m_frame->GetCurrentEditor(), nullptr);
    EXPECT_EQ(FileNameToBytes(m_frame->GetCurrentEditor()->GetFilePath()), path);
    EXPECT_EQ(m_frame->GetGroupCount(), 1);
}

TEST_F(BrowserFrameTest, OpeningAFifoOrABrokenLinkFromTheListSaysWhyAndDoesNotBlock) {
    File("odd/plain.txt");
    ASSERT_EQ(0, ::mkfifo(m_dir.Path("odd/fifo").c_str(), 0644));
    ASSERT_EQ(0, ::symlink("missing", m_dir.Path("odd/broken").c_str()));
    Start();
    m_frame->GoToDirectory(m_dir.WxPath("odd/plain.txt"));
    const struct {
        const char* name;
        const char* message;
    } cases[] = {{"fifo", "This is not a regular file:"}, {"broken", "This file does not exist:"}};
    for (const auto& c : cases) {
        LogCapture log;
        const long row = RowOf(c.name);
        ASSERT_GE(row, 0) << c.name;
        Activate(row);
        EXPECT_TRUE(log.Contains(c.message)) << c.name;
        EXPECT_EQ(log.CountErrors(), 1u) << c.name;
    }
    EXPECT_EQ(m_frame->GetGroupCount(), 0);
}

TEST_F(BrowserFrameTest, AFolderRemovedWhileShownEmptiesTheListWithoutAMessage) {
    File("gone/a.txt");
    File("gone/b.txt");
    Start();
    m_frame->GoToDirectory(m_dir.WxPath("gone/a.txt"));
    ASSERT_EQ(List()->GetRowCount(), 2);
    ASSERT_TRUE(wxFileName::Rmdir(m_dir.WxPath("gone"), wxPATH_RMDIR_RECURSIVE));

    NoDialogExpected noDialog;
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        wxActivateEvent activate(wxEVT_ACTIVATE, true, m_frame->GetId());
        activate.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(activate);
        PumpEvents();
    }
    EXPECT_EQ(List()->GetRowCount(), 0);
    EXPECT_EQ(List()->GetListCtrl()->GetItemCount(), 0);
    // Going there again finds nothing either.
    m_frame->GoToDirectory(m_dir.WxPath("gone/a.txt"));
    EXPECT_EQ(List()->GetRowCount(), 0);
    PumpEvents();
    EXPECT_EQ(log.CountErrors(), 0u);
}

TEST_F(BrowserFrameTest, SearchToolButtonAndSwitches) {
    Start();
    // Without a document the search tool only sounds the bell.
    m_frame->RunCommand(Vx_Cmd::kBrowserSeedSearch);
    EXPECT_TRUE(m_frame->GetBrowserCombo()->GetValue().empty());

    m_frame->OpenFile(File("seed/words.txt", "alpha beta gamma\n"), true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    editor->GotoPos(8);  // inside "beta"
    m_frame->RunCommand(Vx_Cmd::kBrowserSeedSearch);
    EXPECT_EQ(m_frame->GetBrowserCombo()->GetValue(), "beta");
    EXPECT_EQ(editor->GetSelectedText(), "beta");
    EXPECT_EQ(m_frame->GetDirectoryTree()->GetPath(), m_dir.WxPath("seed"));
    EXPECT_EQ(SelectedName(), "words.txt");
    // A selection over lines gives no text to search for.
    editor->SetSelection(0, editor->GetLength());
    editor->InsertText(0, "first\n");
    editor->SetSelection(0, 10);
    m_frame->RunCommand(Vx_Cmd::kBrowserSeedSearch);
    EXPECT_EQ(m_frame->GetBrowserCombo()->GetValue(), "beta");

    // The button puts the text first in the list; a text there in another
    // case moves up in the new case.
    wxComboBox* combo = m_frame->GetBrowserCombo();
    wxButton* button = m_frame->GetBrowserSearchButton();
    auto click = [&] {
        wxCommandEvent event(wxEVT_BUTTON, Vx_Cmd::kBrowserSearchButton);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        // The search it starts (in the test's folder) ends by itself.
        ASSERT_TRUE(PumpUntil([&] { return m_frame->GetRunningSearch() == nullptr; }));
    };
    combo->SetValue("delta");
    click();
    combo->SetValue("BETA");
    click();
    EXPECT_EQ(combo->GetStrings(), wxSplit("BETA|delta", '|'));
    EXPECT_EQ(combo->GetSelection(), 0);

    // "Stop Search" while a search runs; a press stops it.
    m_frame->SetBrowserSearchRunning(true);
    EXPECT_EQ(button->GetLabel(), "Stop Search");
    click();
    EXPECT_FALSE(m_frame->IsBrowserSearchRunning());
    EXPECT_EQ(button->GetLabel(), "Search");

    for (int id :
         {Vx_Cmd::kBrowserCurrentFilter, Vx_Cmd::kBrowserExcludeFilter, Vx_Cmd::kBrowserSubfolders}) {
        // The search dialog's settings give the switches their first state.
        const bool initially = m_frame->IsBrowserSwitchOn(id);
        m_frame->SetBrowserSwitch(id, !initially);
        EXPECT_EQ(!initially, m_frame->IsBrowserSwitchOn(id)) << id;
        EXPECT_EQ(!initially, m_frame->GetBrowserToolBar()->GetToolState(id)) << id;
        m_frame->SetBrowserSwitch(id, initially);
        EXPECT_EQ(initially, m_frame->IsBrowserSwitchOn(id)) << id;
    }
}

// Two packages whose syntaxes differ: the file list's filters follow a switch,
// the settings' ones first, and the filter in use stays when it is still there.
TEST_F(BrowserFrameTest, FiltersFollowAThemePackageSwitch) {
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)";
    for (const char* package : {"One", "Two"}) {
        const std::string syntax = package == std::string("One") ? "cpp" : "py";
        const std::string mask = package == std::string("One") ? "*.cpp" : "*.py";
        m_dir.Write(std::string(package) + ".xml", head + R"(
<SyntaxThemePackage version="1" name=")" + package + R"(">
  <SyntaxManager><Syntax filename=")" + syntax + R"(.xml" name=")" +
                                                       syntax + R"(" desc=")" + syntax + R"(" filemask=")" +
                                                       mask + R"(" /></SyntaxManager>
  <StylesManager><Style filename="style.xml" stylename="Style" /></StylesManager>
  <Options><Global><Default lexname=")" + syntax + R"(" stylename="Style" /></Global></Options>
</SyntaxThemePackage>)");
        m_dir.Write(syntax + ".xml", head + R"(
<VexmirSyntax version="1" name=")" + syntax +
                                         R"("><Lexer name="Text" value="1" /></VexmirSyntax>)");
    }
    m_dir.Write("style.xml", head + R"(
<VexmirSyntaxStyle version="1" name="Style"><Default><Dict name="Default" /></Default></VexmirSyntaxStyle>)");
    {
        Vx_ConfigPath packages(*g_config, "/Options/Global/SyntaxThemePackage");
        g_config->WriteString("name", "One");
        Vx_ConfigIterator it;
        for (const char* name : {"One", "Two"}) {
            g_config->AppendChild("SyntaxPackage", it);
            Vx_ConfigPath entry(*g_config, it);
            g_config->WriteString("name", name);
            g_config->WriteString("path", m_dir.WxPath(std::string(name) + ".xml"));
        }
    }
    WriteFilters({{"Text", "*.txt"}});
    File("mixed/a.txt");
    Vx_SyntaxThemePackage::LoadPackageList(*g_config);
    Start();
    EXPECT_EQ(List()->GetFilterBox()->GetStrings(), wxSplit("Text|cpp(*.cpp)", '|'));
    m_frame->GoToDirectory(m_dir.WxPath("mixed/a.txt"));
    ASSERT_EQ(List()->GetCurrentFilter(), 0);

    WriteFilters({{"Logs", "*.log"}, {"Text", "*.txt"}});
    m_frame->SwitchSyntaxPackage(1);
    EXPECT_EQ(List()->GetFilterBox()->GetStrings(), wxSplit("Logs|Text|py(*.py)", '|'));
    EXPECT_EQ(List()->GetCurrentFilter(), 1);
    EXPECT_EQ(List()->GetRowCount(), 1);
}

}  // namespace
}  // namespace vxtest
