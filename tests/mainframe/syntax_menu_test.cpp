// The Theme, Style and Syntax menus of the real window: choosing a syntax or a
// style sheet, the syntax history, and switching theme packages.
#include <gtest/gtest.h>

#include "config/history_list.h"
#include "mainframe/command_ids.h"
#include "mainframe/frame_fixture.h"
#include "mainframe/open_position.h"
#include "syntax/syntax_theme_package.h"

using namespace vxtest;

namespace {

// Two packages over the same two syntaxes (C++ and plain text) and two style
// sheets, each sheet with a comment colour of its own.
class SyntaxMenuTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        WritePackage("one.xml", "One", "Red");
        WritePackage("two.xml", "Two", "Blue");
        m_dir.Write("cpp.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<VexmirSyntax version="1" name="C++">
  <Lexer name="Cpp" value="3" filemask="*.cpp;*.h">
    <State name="Comment" value="1,2" />
  </Lexer>
  <Options><Global><Default Link="Default" /></Global></Options>
</VexmirSyntax>)");
        m_dir.Write("text.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<VexmirSyntax version="1" name="Plain">
  <Lexer name="Text" value="1" filemask="*.txt">
    <State name="Default" value="0" />
  </Lexer>
</VexmirSyntax>)");
        WriteSheet("red.xml", "Red", "#C00000");
        WriteSheet("blue.xml", "Blue", "#0000C0");

        Vx_ConfigPath packages(*g_config, "/Options/Global/SyntaxThemePackage");
        g_config->WriteString("name", "One");
        Vx_ConfigIterator it;
        for (const char* name : {"One", "Two"}) {
            g_config->AppendChild("SyntaxPackage", it);
            Vx_ConfigPath entry(*g_config, it);
            g_config->WriteString("name", name);
            g_config->WriteString("path", m_dir.WxPath(name == std::string("One") ? "one.xml" : "two.xml"));
        }
    }
    void TearDown() override {
        FrameTest::TearDown();
        Vx_SyntaxThemePackage::SavePackagesAndDestroy();
    }

    void WritePackage(const std::string& file, const std::string& name, const std::string& sheet) {
        m_dir.Write(file, R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<SyntaxThemePackage version="1" name=")" +
                              name + R"(">
  <SyntaxManager>
    <Syntax filename="cpp.xml" name="Cpp" desc="C++" filemask="*.cpp;*.h" />
    <Syntax filename="text.xml" name="Text" desc="Plain" filemask="*.txt" />
  </SyntaxManager>
  <StylesManager>
    <Style filename="red.xml" stylename="Red" />
    <Style filename="blue.xml" stylename="Blue" />
  </StylesManager>
  <Options><Global><Default lexname="Text" stylename=")" +
                              sheet + R"(" /></Global></Options>
</SyntaxThemePackage>)");
    }
    void WriteSheet(const std::string& file, const std::string& name, const std::string& comment) {
        m_dir.Write(file, R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<VexmirSyntaxStyle version="1" name=")" +
                              name + R"(">
  <Default>
    <Dict name="Default" fg="#000000" bg="#FFFFFF" />
    <Dict name="Comment" fg=")" +
                              comment + R"(" />
  </Default>
</VexmirSyntaxStyle>)");
    }

    // The C++ syntax with folding on open.
    void WriteFoldingCppSyntax() {
        m_dir.Write("cpp.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<VexmirSyntax version="1" name="C++">
  <Lexer name="Cpp" value="3" filemask="*.cpp" />
  <Options><Default><General FoldAllOnOpen="1" /></Default></Options>
</VexmirSyntax>)");
    }
    void StartWithPackages() {
        Vx_SyntaxThemePackage::LoadPackageList(*g_config);
        CreateFrame();
    }
    // The comment colour the editor draws with, after its next refresh.
    wxColour CommentColour(Vx_Edit* editor) {
        editor->RefreshSyntaxStyling();
        return editor->StyleGetForeground(1);
    }
    wxMenuItem* MenuItem(int id) { return m_frame->GetMenuBar()->FindItem(id); }
    wxString SyntaxMenuLabel() {
        m_frame->UpdateWindowUI();
        return MenuItem(Vx_Cmd::kSyntaxMenu)->GetItemLabelText();
    }
};

const wxColour kRed(0xC0, 0, 0);
const wxColour kBlue(0, 0, 0xC0);

TEST_F(SyntaxMenuTest, FilesGetTheirSyntaxAndTheMenusFollowTheActiveEditor) {
    StartWithPackages();
    // Without an editor there is nothing to choose a syntax for.
    EXPECT_EQ("Syntax", SyntaxMenuLabel());
    EXPECT_FALSE(MenuItem(Vx_Cmd::kStyleMenu)->IsEnabled());
    EXPECT_FALSE(MenuItem(Vx_Cmd::kSyntaxMenu)->IsEnabled());
    m_frame->OpenFile(File("a.cpp", "// note\nint x;\n"), true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ("C++", editor->GetSyntaxDescription());
    EXPECT_EQ(kRed, CommentColour(editor));
    EXPECT_EQ(wxSTC_LEX_CPP, editor->GetLexer());
    EXPECT_EQ("Syntax: C++", SyntaxMenuLabel());
    EXPECT_TRUE(MenuItem(Vx_Cmd::kStyleMenu)->IsEnabled());
    EXPECT_TRUE(MenuItem(Vx_Cmd::kSyntaxFirst)->IsChecked());
    EXPECT_TRUE(MenuItem(Vx_Cmd::kStyleFirst)->IsChecked());

    // A file no mask matches gets the package's default syntax.
    m_frame->OpenFile(File("b.unknown"), true);
    EXPECT_EQ("Plain", m_frame->GetCurrentEditor()->GetSyntaxDescription());
    EXPECT_EQ("Syntax: Plain", SyntaxMenuLabel());
    EXPECT_TRUE(MenuItem(Vx_Cmd::kSyntaxFirst + 1)->IsChecked());
}

TEST_F(SyntaxMenuTest, FoldingOnOpenFollowsTheOptionsOfTheFilesSyntax) {
    WriteFoldingCppSyntax();
    StartWithPackages();
    m_frame->OpenFile(File("a.cpp", "int f() {\n    return 1;\n}\n"), true);
    Vx_Edit* folded = m_frame->GetCurrentEditor();
    ASSERT_TRUE(PumpUntil([&] { return !folded->GetLineVisible(1); }));
    EXPECT_FALSE(folded->GetFoldExpanded(0));
    // Another syntax leaves its files open.
    m_frame->OpenFile(File("b.txt", "a {\n b\n}\n"), true);
    PumpEvents();
    EXPECT_TRUE(m_frame->GetCurrentEditor()->GetLineVisible(1));
}

// A file of a batch folds when it is first shown; a position given with it
// stays in sight.
TEST_F(SyntaxMenuTest, APositionGivenInABatchStaysInSightWhenItsFileFoldsOnOpen) {
    WriteFoldingCppSyntax();
    StartWithPackages();
    const wxString first = File("a.cpp", "int f() {\n    return 1;\n}\nint g() {\n    return 2;\n}\n");
    wxArrayString batch;
    batch.Add(MakeOpenPositionEntry(2, 5));
    batch.Add(first);
    batch.Add(File("b.cpp", "int h() {\n}\n"));
    m_frame->OpenFiles(batch);
    Vx_Edit* editor = Editor(0);
    ASSERT_EQ(first, editor->GetFilePath());
    m_frame->ActivateEditor(editor);
    PumpEvents();
    EXPECT_EQ(1, editor->LineFromPosition(editor->GetCurrentPos()));
    EXPECT_EQ(4, editor->GetColumn(editor->GetCurrentPos()));
    EXPECT_TRUE(editor->GetLineVisible(1));
    // The rest of the text is folded.
    EXPECT_FALSE(editor->GetLineVisible(4));
}

TEST_F(SyntaxMenuTest, ABatchOfFilesStylesEachEditorWhenItIsShown) {
    StartWithPackages();
    wxArrayString paths;
    for (const char* name : {"a.cpp", "b.cpp", "c.cpp"}) paths.Add(File(name, "// note\n"));
    m_frame->OpenFiles(paths);
    Vx_Edit* last = m_frame->GetCurrentEditor();
    ASSERT_TRUE(last);
    EXPECT_EQ(paths[2], last->GetFilePath());
    EXPECT_EQ(wxSTC_LEX_CPP, last->GetLexer());
    // The files replaced by the next one of the batch were not styled on
    // the way; they are when they are shown.
    Vx_Edit* first = nullptr;
    for (int group = 0; group < m_frame->GetGroupCount(); ++group)
        if (Editor(group)->GetFilePath() == paths[0]) first = Editor(group);
    ASSERT_TRUE(first);
    PumpEvents();
    EXPECT_NE(wxSTC_LEX_CPP, first->GetLexer());
    m_frame->ActivateEditor(first);
    EXPECT_EQ(wxSTC_LEX_CPP, first->GetLexer());
    EXPECT_EQ(kRed, first->StyleGetForeground(1));
}

TEST_F(SyntaxMenuTest, AStyleSheetChosenForASyntaxReachesItsEditorsAndItsFile) {
    StartWithPackages();
    m_frame->OpenFile(File("a.cpp", "// a\n"), true);
    Vx_Edit* first = m_frame->GetCurrentEditor();
    m_frame->OpenFile(File("b.h", "// b\n"), true);
    Vx_Edit* second = m_frame->GetCurrentEditor();
    m_frame->OpenFile(File("c.txt", "c\n"), true);
    Vx_Edit* text = m_frame->GetCurrentEditor();
    const wxColour textBefore = CommentColour(text);
    m_frame->ActivateEditor(first);
    ASSERT_EQ(first, m_frame->GetCurrentEditor());

    m_frame->RunCommand(Vx_Cmd::kStyleFirst + 1);  // "Blue"
    EXPECT_EQ(kBlue, CommentColour(first));
    EXPECT_EQ(kBlue, CommentColour(second));
    EXPECT_EQ(textBefore, CommentColour(text));

    // The choice is the syntax's from now on: it is in its file at exit, and
    // a newly opened file of that syntax comes up with it.
    m_frame->OpenFile(File("d.cpp", "// d\n"), true);
    EXPECT_EQ(kBlue, CommentColour(m_frame->GetCurrentEditor()));
    Vx_SyntaxThemePackage::s_currentPackage->GetSyntax(0)->SaveIfChanged(true);
    EXPECT_NE(std::string::npos, m_dir.Read("cpp.xml").find("default=\"Blue\""));
}

TEST_F(SyntaxMenuTest, TheSyntaxHistoryKeepsOneEntryPerSyntaxAndComesBackByName) {
    StartWithPackages();
    m_frame->OpenFile(File("a.cpp", "x\n"), true);
    m_frame->RunCommand(Vx_Cmd::kSyntaxFirst + 1);  // Plain
    m_frame->RunCommand(Vx_Cmd::kSyntaxFirst);      // C++
    m_frame->RunCommand(Vx_Cmd::kSyntaxFirst + 1);  // Plain again: back to the top
    HistoryList& history = m_frame->GetSyntaxHistory();
    ASSERT_EQ(2u, history.GetCount());
    EXPECT_EQ("Plain", history.GetEntry(0));
    EXPECT_EQ("C++", history.GetEntry(1));
    EXPECT_EQ("Plain", m_frame->GetCurrentEditor()->GetSyntaxDescription());

    // A history entry applies its syntax and moves to the top.
    m_frame->RunCommand(Vx_Cmd::kSyntaxHistoryFirst + 1);
    EXPECT_EQ("C++", m_frame->GetCurrentEditor()->GetSyntaxDescription());
    EXPECT_EQ("C++", history.GetEntry(0));

    // Stored in the package at exit and read back in the same order.
    ASSERT_TRUE(CloseFrame());
    Vx_SyntaxThemePackage::SavePackagesAndDestroy();
    const std::string saved = m_dir.Read("one.xml");
    EXPECT_LT(saved.find(">Text<"), saved.find(">Cpp<")) << saved;
    StartWithPackages();
    HistoryList& restored = m_frame->GetSyntaxHistory();
    ASSERT_EQ(2u, restored.GetCount());
    EXPECT_EQ("C++", restored.GetEntry(0));
    EXPECT_EQ("Plain", restored.GetEntry(1));

    // The history is read with the menus, once the window is up. A window
    // closed before that (its package read for a file all the same) leaves
    // the stored history as it is.
    ASSERT_TRUE(CloseFrame());
    Vx_SyntaxThemePackage::SavePackagesAndDestroy();
    const std::string stored = m_dir.Read("one.xml");
    Vx_SyntaxThemePackage::DeferPackageList(*g_config);
    m_frame = new Vx_MainFrame(nullptr, 1, "Vexmir", wxDefaultPosition, wxSize(1000, 700),
                               wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN);
    m_frame->OpenFile(File("e.cpp", "e\n"), true);
    EXPECT_EQ("C++", m_frame->GetCurrentEditor()->GetSyntaxDescription());
    ASSERT_TRUE(CloseFrame());
    Vx_SyntaxThemePackage::SavePackagesAndDestroy();
    EXPECT_EQ(stored, m_dir.Read("one.xml"));
}

TEST_F(SyntaxMenuTest, SwitchingPackagesRestylesEveryEditorAndIsRemembered) {
    StartWithPackages();
    m_frame->OpenFile(File("a.cpp", "// a\n"), true);
    Vx_Edit* cpp = m_frame->GetCurrentEditor();
    m_frame->OpenFile(File("b.cpp", "// b\n"), true);
    Vx_Edit* other = m_frame->GetCurrentEditor();
    EXPECT_EQ(kRed, CommentColour(cpp));

    m_frame->RunCommand(Vx_Cmd::kThemeFirst + 1);  // package "Two", default sheet Blue
    EXPECT_EQ(1, Vx_SyntaxThemePackage::s_currentPackageIndex);
    EXPECT_EQ(kBlue, CommentColour(cpp));
    EXPECT_EQ(kBlue, CommentColour(other));
    EXPECT_EQ("Two", Vx_ConfigPath(*g_config, "/Options/Global/SyntaxThemePackage")->ReadString("name", ""));
    EXPECT_TRUE(MenuItem(Vx_Cmd::kThemeFirst + 1)->IsChecked());
    // The rebuilt submenus list the new package's entries in their places.
    wxMenu* syntaxMenu = MenuItem(Vx_Cmd::kSyntaxMenu)->GetMenu();
    EXPECT_EQ(Vx_Cmd::kStyleMenu, syntaxMenu->FindItemByPosition(1)->GetId());
    EXPECT_EQ(Vx_Cmd::kSyntaxMenu, syntaxMenu->FindItemByPosition(2)->GetId());
    EXPECT_EQ(2u, MenuItem(Vx_Cmd::kSyntaxMenu)->GetSubMenu()->GetMenuItemCount());

    m_frame->RunCommand(Vx_Cmd::kThemeFirst);  // and back
    EXPECT_EQ(kRed, CommentColour(cpp));
}

}  // namespace
