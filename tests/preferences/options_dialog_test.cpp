// The Preferences dialog on real editors: options stored into the option set
// of the edited syntax reach the editors of that syntax, "All" reaches every
// syntax, Cancel stores nothing, and files that cannot be written are told.
#include "preferences/options_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/checkbox.h>
#include <wx/modalhook.h>
#include <wx/radiobox.h>
#include <wx/testing.h>
#include <wx/wx.h>

#include <memory>

#include "config/config.h"
#include "editor/edit.h"
#include "support/gui_util.h"
#include "support/test_util.h"
#include "syntax/syntax_theme_package.h"

using vxtest::TempDir;

namespace {

// Three editors over two syntaxes: a.cpp and b.cpp share Cpp, c.txt has Text. An option that
// reaches b.cpp but not c.txt was therefore stored for the syntax and not for one editor or for
// the whole program.
class OptionsDialogTest : public vxtest::GuiTest {
protected:
    void SetUp() override {
        // The "Open With" entry the dialog installs or removes is the test's.
        wxGetEnv("XDG_DATA_HOME", &m_oldDataHome);
        wxSetEnv("XDG_DATA_HOME", m_dir.WxPath("data"));
        // Text is the package's default syntax, which the dialog edits when no editor is active.
        m_dir.Write("package.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<SyntaxThemePackage version="1" name="P">
  <SyntaxManager>
    <Syntax filename="cpp.xml" name="Cpp" filemask="*.cpp" />
    <Syntax filename="text.xml" name="Text" filemask="*.txt" />
  </SyntaxManager>
  <StylesManager><Style filename="sheet.xml" stylename="Sheet" /></StylesManager>
  <Options><Global><Default lexname="Text" stylename="Sheet" /></Global></Options>
</SyntaxThemePackage>)");
        // Neither syntax file holds options, so the first dialog of a test starts from the
        // defaults.
        m_dir.Write("cpp.xml", R"(<?xml version="1.0" encoding="UTF-8" ?>
<VexmirSyntax version="1"><Lexer name="Cpp" value="3" filemask="*.cpp" /></VexmirSyntax>)");
        m_dir.Write("text.xml", R"(<?xml version="1.0" encoding="UTF-8" ?>
<VexmirSyntax version="1"><Lexer name="Text" value="1" filemask="*.txt" /></VexmirSyntax>)");
        m_dir.Write("sheet.xml", R"(<?xml version="1.0" encoding="UTF-8" ?>
<VexmirSyntaxStyle version="1" name="Sheet" />)");
        m_config = Vx_Config::Create(m_dir.WxPath("Vexmir.xml"), "Vexmir", 1);
        // g_config merely points at what m_config owns, so TearDown clears it before the member is
        // destroyed.
        g_config = m_config.get();
        {
            // The block ends both path objects before the package list is read below.
            Vx_ConfigPath list(*g_config, "/Options/Global/SyntaxThemePackage");
            Vx_ConfigIterator it;
            g_config->AppendChild("SyntaxPackage", it);
            Vx_ConfigPath entry(*g_config, it);
            g_config->WriteString("name", "P");
            g_config->WriteString("path", m_dir.WxPath("package.xml"));
        }
        // Has to come before the editors are made, since they choose their syntax from the loaded
        // package.
        Vx_SyntaxThemePackage::LoadPackageList(*g_config);
        m_frame = new wxFrame(nullptr, wxID_ANY, "options test", wxPoint(50, 50), wxSize(500, 400));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        for (const char* file : {"a.cpp", "b.cpp", "c.txt"}) {
            auto* editor = new Vx_Edit(m_frame);
            // The file name is matched against the masks; no such file is written to the test
            // folder.
            editor->ChooseSyntaxForFile(m_dir.WxPath(file));
            editor->RefreshSyntaxStyling();
            sizer->Add(editor, 1, wxEXPAND);
            m_editors.push_back(editor);
        }
        m_frame->SetSizer(sizer);
        m_frame->Show();
        // Makes Cpp the syntax that a dialog opened next will edit.
        m_editors[0]->SetActive();
    }
    void TearDown() override {
        // Destroying a frame is deferred until events run, hence the pump. The editors are then
        // gone before the packages with their syntaxes are destroyed, and the configuration is let
        // go after that.
        m_frame->Destroy();
        vxtest::PumpEvents();
        Vx_SyntaxThemePackage::SavePackagesAndDestroy();
        g_config = nullptr;
        wxSetEnv("XDG_DATA_HOME", m_oldDataHome);
        GuiTest::TearDown();
    }
    // Whether the editor wraps once it took up its syntax's options.
    bool Wraps(Vx_Edit* editor) {
        // An editor takes up changed options when it is refreshed; without this call the answer
        // could still be the old one.
        editor->RefreshSyntaxStyling();
        return editor->IsWrap();
    }
    // Static, so that the local class in the cancel test can call it without a fixture object.
    // SetValue sends no checkbox event, so the dialog learns of the change by reading the box. A
    // failed ASSERT leaves this function, not the test.
    static void Tick(wxWindow* dialog, int id, bool on) {
        auto* box = wxDynamicCast(dialog->FindWindow(id), wxCheckBox);
        ASSERT_TRUE(box) << id;
        box->SetValue(on);
    }

    TempDir m_dir;
    wxString m_oldDataHome;
    std::unique_ptr<Vx_Config> m_config;
    wxFrame* m_frame = nullptr;
    // Owned by m_frame as its child windows; the vector just gives access to them.
    std::vector<Vx_Edit*> m_editors;
};

TEST_F(OptionsDialogTest, OkStoresIntoTheActiveEditorsSyntaxAndAllIntoEvery) {
    {
        Vx_OptionsDialog dialog(m_frame);
        // The defaults of an option set that holds nothing yet.
        EXPECT_FALSE(wxDynamicCast(dialog.FindWindow(Vx_OptionsDialog::kWrap), wxCheckBox)->GetValue());
        EXPECT_TRUE(wxDynamicCast(dialog.FindWindow(Vx_OptionsDialog::kLineNumbers), wxCheckBox)->GetValue());
        Tick(&dialog, Vx_OptionsDialog::kWrap, true);
        // Choice 2 is the background edge, seen below both as wxSTC_EDGE_BACKGROUND in the editor
        // and as "2" in the file.
        wxDynamicCast(dialog.FindWindow(Vx_OptionsDialog::kEdgeMode), wxRadioBox)->SetSelection(2);
        // Called directly, without showing the dialog. False limits the syntax options to the
        // edited syntax; true, further down, spreads them to the others as well.
        dialog.Store(false);
        EXPECT_TRUE(dialog.GetStoreProblems().empty()) << dialog.GetStoreProblems();
    }
    EXPECT_TRUE(Wraps(m_editors[0]));
    // b.cpp was not the active editor; it wraps because it shares the syntax of a.cpp.
    EXPECT_TRUE(Wraps(m_editors[1]));
    EXPECT_FALSE(Wraps(m_editors[2]));
    EXPECT_EQ(wxSTC_EDGE_BACKGROUND, m_editors[1]->GetEdgeMode());
    // Written to the syntax file at once.
    const std::string cpp = m_dir.Read("cpp.xml");
    EXPECT_NE(std::string::npos, cpp.find("WrapMode=\"1\"")) << cpp;
    EXPECT_NE(std::string::npos, cpp.find("EdgeMode=\"2\"")) << cpp;
    // And the application settings with them.
    EXPECT_NE(std::string::npos, m_dir.Read("Vexmir.xml").find("SingleInstance=\"1\""));

    {
        Vx_OptionsDialog dialog(m_frame);
        // A new dialog reads back what the first one stored for Cpp.
        EXPECT_TRUE(wxDynamicCast(dialog.FindWindow(Vx_OptionsDialog::kWrap), wxCheckBox)->GetValue());
        // Nothing is changed in this dialog, yet c.txt wraps afterwards: the values it shows are
        // stored for Text too, not just those edited.
        dialog.Store(true);
    }
    EXPECT_TRUE(Wraps(m_editors[2]));
}

TEST_F(OptionsDialogTest, WithoutAnActiveEditorThePackagesDefaultSyntaxIsEdited) {
    // Deleting a child window also takes it out of its parent, so the frame will not delete it
    // again; the pointer has to leave the vector as well. After that index 0 is b.cpp and index 1
    // is c.txt.
    delete m_editors[0];
    m_editors.erase(m_editors.begin());
    ASSERT_EQ(nullptr, Vx_Edit::GetActiveEdit());
    {
        Vx_OptionsDialog dialog(m_frame);
        Tick(&dialog, Vx_OptionsDialog::kWrap, true);
        dialog.Store(false);
    }
    EXPECT_FALSE(Wraps(m_editors[0]));  // b.cpp
    EXPECT_TRUE(Wraps(m_editors[1]));   // c.txt, the default syntax
}

TEST_F(OptionsDialogTest, CancelStoresNothing) {
    const std::string before = m_dir.Read("cpp.xml");
    class ChangeAndCancel : public wxExpectModalBase<Vx_OptionsDialog> {
    protected:
        // Runs in place of the modal loop, and its return value becomes the result of ShowModal,
        // so the dialog is cancelled with both boxes changed.
        int OnInvoked(Vx_OptionsDialog* dialog) const override {
            Tick(dialog, Vx_OptionsDialog::kWrap, true);
            Tick(dialog, Vx_OptionsDialog::kSingleInstance, false);
            return wxID_CANCEL;
        }
    };
    {
        Vx_OptionsDialog dialog(m_frame);
        wxTEST_DIALOG(dialog.ShowModal(), ChangeAndCancel());
    }
    EXPECT_FALSE(Wraps(m_editors[0]));
    EXPECT_EQ(before, m_dir.Read("cpp.xml"));
    // The default is true, so this holds whether the setting is stored as true or not stored at
    // all; a stored false would fail it.
    EXPECT_TRUE(Vx_ConfigPath(*g_config, "/Application")->ReadBool("SingleInstance", true));
}

TEST_F(OptionsDialogTest, AFileThatCannotBeWrittenIsToldAndTheOptionsStayInForce) {
    // The syntax file's place taken by a folder: it cannot be written.
    ASSERT_EQ(0, ::unlink(m_dir.Path("cpp.xml").c_str()));
    // A folder of that name blocks the write even for a user whom file permissions would not stop.
    ASSERT_EQ(0, ::mkdir(m_dir.Path("cpp.xml").c_str(), 0755));
    Vx_OptionsDialog dialog(m_frame);
    Tick(&dialog, Vx_OptionsDialog::kWrap, true);
    dialog.Store(false);
    EXPECT_NE(wxNOT_FOUND, dialog.GetStoreProblems().Find("cpp.xml")) << dialog.GetStoreProblems();
    // b.cpp wraps although the file was not written: the option set in memory had already changed,
    // and the editors read from that.
    EXPECT_TRUE(Wraps(m_editors[1]));
}

}  // namespace
