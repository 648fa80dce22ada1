// Real editors in a shown frame and the real find/replace dialog, with the
// frame's part (active editor, tab order, search box, browser tools) played
// by a small owner of the test's own.
#pragma once

// The toolkit's full header first: its testing header needs it.
#include <wx/wx.h>

#include <wx/testing.h>

#include <string>
#include <vector>

#include "editor/edit.h"
#include "find/find_owner.h"
#include "find/find_replace_dlg.h"
#include "support/gui_util.h"

namespace vxtest {

// Answers a message box with the answer and records its text and caption.
class MessageAnswer : public wxExpectModalBase<wxMessageDialog> {
public:
    MessageAnswer(int answer, wxArrayString* texts, wxArrayString* captions = nullptr)
        : m_answer(answer), m_texts(texts), m_captions(captions) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        if (m_texts) m_texts->Add(dialog->GetMessage());
        if (m_captions) m_captions->Add(dialog->GetTitle());
        return m_answer;
    }

private:
    int m_answer;
    wxArrayString* m_texts;
    wxArrayString* m_captions;
};

// The editors in tab order; one of them is active.
class TestOwner : public Vx_FindReplaceOwner {
public:
    std::vector<Vx_Edit*> editors;
    int active = -1;
    wxComboBox* searchCombo = nullptr;
    bool tools[3] = {false, false, false};
    wxString filterMask;
    wxString currentFilterMask;
    wxString askedExtension;

    Vx_Edit* GetActiveEditor() override { return active >= 0 ? editors[active] : nullptr; }
    Vx_Edit* GetNextEditor(Vx_Edit* editor) override { return Step(editor, 1); }
    Vx_Edit* GetPrevEditor(Vx_Edit* editor) override { return Step(editor, -1); }
    Vx_Edit* GetFirstEditor() override { return editors.empty() ? nullptr : editors.front(); }
    bool ActivateEditor(Vx_Edit* editor) override {
        for (size_t i = 0; i < editors.size(); ++i) {
            if (editors[i] == editor) {
                active = static_cast<int>(i);
                return true;
            }
        }
        return false;
    }
    wxComboBox* GetSearchCombo() override { return searchCombo; }
    bool IsBrowserToolOn(Vx_BrowserTool tool) override { return tools[static_cast<int>(tool)]; }
    void SetBrowserToolOn(Vx_BrowserTool tool, bool on) override { tools[static_cast<int>(tool)] = on; }
    wxString GetFilterMaskForExtension(const wxString& extension) override {
        askedExtension = extension;
        return filterMask;
    }
    wxString GetCurrentFilterMask() override { return currentFilterMask; }

private:
    Vx_Edit* Step(Vx_Edit* editor, int step) {
        for (size_t i = 0; i < editors.size(); ++i) {
            if (editors[i] != editor) continue;
            const long next = static_cast<long>(i) + step;
            return next >= 0 && next < static_cast<long>(editors.size()) ? editors[next] : nullptr;
        }
        return nullptr;
    }
};

class FindTest : public GuiTest {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "find test", wxPoint(50, 50), wxSize(700, 500));
        m_sizer = new wxBoxSizer(wxVERTICAL);
        m_frame->SetSizer(m_sizer);
        m_owner.searchCombo = new wxComboBox(m_frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                             0, nullptr, wxCB_DROPDOWN);
        m_sizer->Add(m_owner.searchCombo, 0, wxEXPAND);
        m_frame->Show();
        m_dialog = new Vx_FindReplaceDlg;
        ASSERT_TRUE(m_dialog->Create(m_frame, 6004));
        m_dialog->SetOwner(&m_owner);
        m_dialog->m_bellHook = [this] { ++m_bells; };
        AddEditor("");
        PumpEvents();
    }

    // A new editor holding the UTF-8 text, last in tab order and active.
    Vx_Edit* AddEditor(const std::string& text) {
        auto* editor = new Vx_Edit(m_frame);
        m_sizer->Add(editor, 1, wxEXPAND);
        m_frame->Layout();
        editor->SetTextRaw(text.c_str());
        editor->EmptyUndoBuffer();
        m_owner.editors.push_back(editor);
        m_owner.active = static_cast<int>(m_owner.editors.size()) - 1;
        return editor;
    }
    Vx_Edit* Editor(size_t index = 0) { return m_owner.editors[index]; }
    Vx_Edit* Active() { return m_owner.GetActiveEditor(); }
    static std::string Text(Vx_ScintillaCtrl* editor) {
        const wxCharBuffer raw = editor->GetTextRaw();
        return std::string(raw.data(), raw.length());
    }
    void SetText(Vx_ScintillaCtrl* editor, const std::string& text) {
        editor->SetReadOnly(false);
        editor->SetTextRaw(text.c_str());
        editor->EmptyUndoBuffer();
        editor->SetEmptySelection(0);
    }

    // A check box or radio box of the dialog by its id.
    wxCheckBox* Check(int id) { return wxStaticCast(m_dialog->FindWindow(id), wxCheckBox); }
    wxRadioBox* Radio(int id) { return wxStaticCast(m_dialog->FindWindow(id), wxRadioBox); }
    void SetOption(int id, bool on) { Check(id)->SetValue(on); }
    // Sets the search options that matter for a case; the rest off.
    void Options(bool wholeWord, bool startWord, bool matchCase, bool regex) {
        SetOption(Vx_FindIds::kWholeWord, wholeWord);
        SetOption(Vx_FindIds::kStartWord, startWord);
        SetOption(Vx_FindIds::kMatchCase, matchCase);
        SetOption(Vx_FindIds::kRegularExpression, regex);
    }
    void Search(const wxString& find, const wxString& replace = wxString()) {
        m_dialog->GetSearchBox()->SetValue(find);
        m_dialog->GetReplaceBox()->SetValue(replace);
    }
    // Presses a button of the dialog as a click does.
    void Press(int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(m_dialog->FindWindow(id));
        m_dialog->GetEventHandler()->ProcessEvent(event);
    }
    void Tool(int id) {
        wxCommandEvent event(wxEVT_TOOL, id);
        m_dialog->GetEventHandler()->ProcessEvent(event);
    }
    // Lines carrying the search marker (2) and the bookmark (1).
    static std::vector<int> MarkedLines(Vx_ScintillaCtrl* editor, int marker = Vx_EditIds::kMarkerSearch) {
        std::vector<int> lines;
        for (int line = 0; line < editor->GetLineCount(); ++line)
            if (editor->MarkerGet(line) & (1 << marker)) lines.push_back(line);
        return lines;
    }
    // Start and end of each run of the search highlight.
    static std::vector<std::pair<int, int>> Highlights(Vx_ScintillaCtrl* editor) {
        std::vector<std::pair<int, int>> runs;
        const int length = editor->GetLength();
        int position = 0;
        while (position < length) {
            const int end = editor->IndicatorEnd(Vx_EditIds::kIndicatorSearch, position);
            if (editor->IndicatorValueAt(Vx_EditIds::kIndicatorSearch, position))
                runs.emplace_back(position, end);
            if (end <= position) break;
            position = end;
        }
        return runs;
    }
    std::pair<int, int> Selection(Vx_ScintillaCtrl* editor) {
        return {editor->GetSelectionStart(), editor->GetSelectionEnd()};
    }

    wxFrame* m_frame = nullptr;
    wxBoxSizer* m_sizer = nullptr;
    Vx_FindReplaceDlg* m_dialog = nullptr;
    TestOwner m_owner;
    int m_bells = 0;
};

}  // namespace vxtest
