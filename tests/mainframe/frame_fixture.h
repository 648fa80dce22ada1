// A real main window on the test display with an in-memory settings document
// of its own, and helpers to reach its documents.
#pragma once

// The toolkit's full header first: its testing header needs it.
#include <wx/wx.h>

#include <wx/modalhook.h>
#include <wx/testing.h>

#include <memory>
#include <vector>

#include "config/config.h"
#include "editor/edit.h"
#include "mainframe/main_frame.h"
#include "support/gui_util.h"
#include "tabs/e_aui_notebook.h"
#include "tabs/page_group.h"
#include "tabs/tab_art.h"

namespace vxtest {

// Answers a message box and records its text.
class RecordedAnswer : public wxExpectModalBase<wxMessageDialog> {
public:
    RecordedAnswer(int answer, wxArrayString* asked) : m_answer(answer), m_asked(asked) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        m_asked->Add(dialog->GetMessage());
        return m_answer;
    }

private:
    int m_answer;
    wxArrayString* m_asked;
};

// While it lives, any modal dialog is a test failure and is answered with
// Cancel without being shown.
class NoDialogExpected : public wxModalDialogHook {
public:
    NoDialogExpected() { Register(); }
    ~NoDialogExpected() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override {
        ADD_FAILURE() << "unexpected dialog: " << dialog->GetTitle().utf8_str();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

class FrameTest : public GuiTest {
protected:
    void SetUp() override {
        m_config = std::make_unique<Vx_Config>("Vexmir");
        g_config = m_config.get();
    }
    void TearDown() override {
        if (m_frame) {
            m_frame->Destroy();
            m_frame = nullptr;
        }
        GuiTest::TearDown();
        g_config = nullptr;
    }

    Vx_MainFrame* CreateFrame() {
        m_frame = new Vx_MainFrame(nullptr, 1, "Vexmir", wxDefaultPosition, wxSize(1000, 700),
                                   wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN);
        m_frame->m_popupHook = [this](wxMenu* menu) { m_poppedUp = menu; };
        m_frame->Show();
        PumpEvents();
        return m_frame;
    }
    // Closes the frame as the window manager does (vetoable); true when it went.
    bool CloseFrame() {
        const bool closed = m_frame->Close(false);
        PumpEvents();
        if (closed) m_frame = nullptr;
        return closed;
    }
    // Saves the settings as the application does at exit and starts afresh
    // from the document's text.
    void RestartConfig() {
        const std::string xml = g_config->ToXml();
        // The folder stays for the test: a settings file in a folder that
        // is gone could not be saved, and the window would say so.
        m_settingsDirs.push_back(std::make_unique<TempDir>());
        const std::string file = m_settingsDirs.back()->Write("Vexmir.xml", xml);
        m_config = Vx_Config::OpenExisting(wxString::FromUTF8(file), "Vexmir", 1);
        ASSERT_TRUE(m_config);
        g_config = m_config.get();
    }

    // Writes a file into the test's folder and returns its path.
    wxString File(const std::string& name, const std::string& text = "text\n") {
        return wxString::FromUTF8(m_dir.Write(name, text));
    }
    Vx_Edit* Editor(int group, int document = 0) {
        Vx_PageGroup* pageGroup = m_frame->GetGroup(group);
        return pageGroup ? pageGroup->GetDocument(document) : nullptr;
    }
    size_t DocumentCount(int group) { return m_frame->GetGroup(group)->GetDocumentCount(); }
    wxString CurrentPath() {
        return m_frame->GetCurrentEditor() ? m_frame->GetCurrentEditor()->GetFilePath() : wxString("<none>");
    }
    void Type(Vx_Edit* editor, const wxString& text) {
        editor->AddText(text);
        PumpEvents(std::chrono::milliseconds(10));
    }
    // The art of the document notebook's tab control (tabs gets the control).
    Vx_AuiDefaultTabArt* NotebookArt(wxAuiTabCtrl** tabs) {
        int tab = 0;
        if (!m_frame->GetDocumentNotebook()->FindPageTab(0, tabs, &tab)) return nullptr;
        return dynamic_cast<Vx_AuiDefaultTabArt*>((*tabs)->GetArtProvider());
    }
    // The notebook's window list as its art builds it: "-" for a separator,
    // "[x] " before a checked item.
    std::vector<wxString> WindowListLabels() {
        wxAuiTabCtrl* tabs = nullptr;
        Vx_AuiDefaultTabArt* art = NotebookArt(&tabs);
        if (!art) return {};
        wxMenu menu;
        art->BuildWindowList(tabs, tabs->GetPages(), tabs->GetActivePage(), menu);
        std::vector<wxString> labels;
        for (wxMenuItem* item : menu.GetMenuItems())
            labels.push_back(item->IsSeparator()
                                 ? wxString("-")
                                 : (item->IsChecked() ? "[x] " : "") + item->GetItemLabelText());
        return labels;
    }

    std::unique_ptr<Vx_Config> m_config;
    std::vector<std::unique_ptr<TempDir>> m_settingsDirs;
    Vx_MainFrame* m_frame = nullptr;
    wxMenu* m_poppedUp = nullptr;
    TempDir m_dir;
};

}  // namespace vxtest
