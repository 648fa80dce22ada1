// The main window's commands on the current editor, on the real frame: going
// to a line or position with every kind of answer, the encodings with the
// reload question and their history, reloading, zoom limits, the Delete key's
// focus rule, the window list, the About box, and every command without a
// document or on a read-only one.
#include <wx/aui/auibook.h>
#include <wx/textdlg.h>

#include <string>
#include <vector>

#include "config/history_list.h"
#include "encodings/encoding_catalog.h"
#include "frame_fixture.h"
#include "mainframe/command_ids.h"
#include "tabs/tab_art.h"

namespace vxtest {
namespace {

using namespace Vx_Cmd;

// Answers a text entry dialog with a text (or cancels it) and records its
// prompt and caption.
class AnswerText : public wxExpectModalBase<wxTextEntryDialog> {
public:
    AnswerText(const wxString& answer, int button, wxArrayString* asked)
        : m_answer(answer), m_button(button), m_asked(asked) {}

protected:
    // The dialog shows its prompt in a static text.
    static wxString Prompt(wxWindow* window) {
        for (wxWindow* child : window->GetChildren()) {
            if (auto* text = wxDynamicCast(child, wxStaticText)) return text->GetLabel();
            const wxString inner = Prompt(child);
            if (!inner.empty()) return inner;
        }
        return wxString();
    }
    int OnInvoked(wxTextEntryDialog* dialog) const override {
        m_asked->Add(dialog->GetTitle() + "|" + Prompt(dialog));
        dialog->SetValue(m_answer);
        return m_button;
    }

private:
    wxString m_answer;
    int m_button;
    wxArrayString* m_asked;
};

class EditorCommandsTest : public FrameTest {
protected:
    Vx_Edit* Current() { return m_frame->GetCurrentEditor(); }
    std::string Bytes(Vx_Edit* editor) {
        const wxCharBuffer raw = editor->GetTextRaw();
        return std::string(raw.data(), raw.length());
    }
};

struct GoToCase {
    const char* answer;
    int button;
    int expectedPos;  // -1: the caret stays where it was
};

TEST_F(EditorCommandsTest, GoToLineTakesOnlyALineThatExists) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt", "one\ntwo\nthree\nfour"), true);
    const GoToCase cases[] = {
        {"3", wxID_OK, 8},           {" 2 ", wxID_OK, 4},  {"4", wxID_OK, 14},
        {"1", wxID_OK, 0},           {"", wxID_OK, -1},    {"0", wxID_OK, -1},
        {"-2", wxID_OK, -1},         {"5", wxID_OK, -1},   {"99999999999999999999999", wxID_OK, -1},
        {"2147483649", wxID_OK, -1}, {"abc", wxID_OK, -1}, {"2x", wxID_OK, -1},
        {"0x2", wxID_OK, -1},        {"2.5", wxID_OK, -1}, {"3", wxID_CANCEL, -1},
    };
    for (const GoToCase& c : cases) {
        SCOPED_TRACE(c.answer);
        Current()->GotoPos(2);
        wxArrayString asked;
        wxTEST_DIALOG(m_frame->RunCommand(kGoToLine), AnswerText(c.answer, c.button, &asked));
        EXPECT_EQ(c.expectedPos < 0 ? 2 : c.expectedPos, Current()->GetCurrentPos());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "Goto line|Line (1 - 4): ");
    }
}

TEST_F(EditorCommandsTest, GoToPositionStaysOutsideCharactersAndLineEnds) {
    CreateFrame();
    // "a", "ä" (2 bytes), CR LF, "b": 6 bytes.
    m_frame->OpenFile(File("a.txt", "a\xC3\xA4\r\nb"), true);
    const GoToCase cases[] = {
        {"1", wxID_OK, 0}, {"2", wxID_OK, 1},  {"3", wxID_OK, 1},  // inside "ä": its start
        {"4", wxID_OK, 3}, {"5", wxID_OK, 3},                      // between CR and LF: before CR
        {"6", wxID_OK, 5}, {"7", wxID_OK, -1}, {"0", wxID_OK, -1},
        {"", wxID_OK, -1}, {"x", wxID_OK, -1}, {"-1", wxID_OK, -1},
    };
    for (const GoToCase& c : cases) {
        SCOPED_TRACE(c.answer);
        Current()->GotoPos(6);
        wxArrayString asked;
        wxTEST_DIALOG(m_frame->RunCommand(kGoToPosition), AnswerText(c.answer, c.button, &asked));
        EXPECT_EQ(c.expectedPos < 0 ? 6 : c.expectedPos, Current()->GetCurrentPos());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "Goto Position|Position (1 - 6): ");
    }
    // An empty document offers nothing to go to.
    m_frame->RunCommand(kNew);
    wxArrayString asked;
    wxTEST_DIALOG(m_frame->RunCommand(kGoToPosition), AnswerText("1", wxID_OK, &asked));
    EXPECT_EQ(0, Current()->GetCurrentPos());
}

// In reload mode an encoding reads the file again (asking first when the
// document has changes); otherwise it is only the one to save in. The
// encoding goes to the front of the history either way.
TEST_F(EditorCommandsTest, EncodingCommandsAskReloadOrKeepAndRememberTheEncoding) {
    CreateFrame();
    const int latin1 = FindEncodingExact("ISO-8859-1");
    const int utf8 = FindEncodingExact("UTF-8");
    ASSERT_GE(latin1, 0);
    ASSERT_GE(utf8, 0);
    const std::string utf8Text = "caf\xC3\xA9\n";
    const wxString path = File("a.txt", utf8Text);
    m_frame->OpenFile(path, true);
    ASSERT_EQ(Current()->GetEncoding(), utf8);
    HistoryList& history = m_frame->GetEncodingHistory();

    // Reload mode, unchanged: read again at once as Latin-1.
    {
        NoDialogExpected none;
        m_frame->RunCommand(kEncodingFirst + latin1);
    }
    EXPECT_EQ(Current()->GetEncoding(), latin1);
    EXPECT_EQ(Bytes(Current()), "caf\xC3\x83\xC2\xA9\n");
    EXPECT_FALSE(Current()->IsModified());
    ASSERT_GE(history.GetCount(), 1u);
    EXPECT_EQ(history.GetKey(0), latin1);

    // Changed: asked; No keeps the text and still remembers the encoding.
    Current()->AddText("x");
    wxArrayString asked;
    wxTEST_DIALOG(m_frame->RunCommand(kEncodingFirst + utf8), RecordedAnswer(wxID_NO, &asked));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "Do you want to reload the file with the new encoding (you will lose any unsaved work)?");
    EXPECT_EQ(Current()->GetEncoding(), latin1);
    EXPECT_TRUE(Current()->GetText().StartsWith("x"));
    EXPECT_EQ(history.GetKey(0), utf8);
    // Yes reads it again, here through the history's second entry.
    ASSERT_EQ(history.GetKey(1), latin1);
    wxTEST_DIALOG(m_frame->RunCommand(kEncodingHistoryFirst + 1), RecordedAnswer(wxID_YES, &asked));
    EXPECT_EQ(Current()->GetEncoding(), latin1);
    EXPECT_EQ(Bytes(Current()), "caf\xC3\x83\xC2\xA9\n");
    EXPECT_EQ(history.GetKey(0), latin1);

    // Out of reload mode: no question, no reload; the next save writes it.
    m_frame->RunCommand(kReloadMode);
    {
        NoDialogExpected none;
        m_frame->RunCommand(kEncodingFirst + utf8);
    }
    EXPECT_EQ(Current()->GetEncoding(), utf8);
    EXPECT_EQ(Bytes(Current()), "caf\xC3\x83\xC2\xA9\n");
    EXPECT_TRUE(Current()->IsModified());
    m_frame->RunCommand(kSave);
    EXPECT_EQ(ReadFileBytes(path.ToStdString()), "caf\xC3\x83\xC2\xA9\n");

    // History entries beyond the list do nothing.
    m_frame->RunCommand(kEncodingHistoryLast);
    EXPECT_EQ(Current()->GetEncoding(), utf8);
}

TEST_F(EditorCommandsTest, AnUntitledDocumentTakesTheEncodingWithoutReloading) {
    CreateFrame();
    m_frame->RunCommand(kNew);
    Current()->AddText("text");
    const int utf16 = FindEncodingExact("UTF-16LE");
    ASSERT_GE(utf16, 0);
    NoDialogExpected none;
    LogCapture log;
    m_frame->RunCommand(kEncodingFirst + utf16);
    EXPECT_EQ(Current()->GetEncoding(), utf16);
    EXPECT_EQ(Current()->GetText(), "text");
    EXPECT_EQ(log.CountErrors(), 0u);
}

TEST_F(EditorCommandsTest, ReloadFromDiskTakesTheFileAsItIsAndKeepsTheCaret) {
    CreateFrame();
    const wxString path = File("a.txt", "first version\n");
    m_frame->OpenFile(path, true);
    Current()->AddText("unsaved ");
    Current()->GotoPos(5);
    WriteFileBytes(path.ToStdString(), "second version\n");
    {
        NoDialogExpected none;
        m_frame->RunCommand(kReload);
    }
    EXPECT_EQ(Current()->GetText(), "second version\n");
    EXPECT_FALSE(Current()->IsModified());
    EXPECT_EQ(Current()->GetCurrentPos(), 5);
}

TEST_F(EditorCommandsTest, ZoomStaysWithinItsLimits) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt"), true);
    for (int i = 0; i < 40; ++i) m_frame->RunCommand(kZoomIn);
    EXPECT_EQ(Current()->GetZoom(), 20);
    for (int i = 0; i < 60; ++i) m_frame->RunCommand(kZoomOut);
    EXPECT_EQ(Current()->GetZoom(), -10);
    m_frame->RunCommand(kZoomReset);
    EXPECT_EQ(Current()->GetZoom(), 0);
}

TEST_F(EditorCommandsTest, DeleteActsOnlyWhenTheEditorHasTheFocus) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt", "abc"), true);
    Current()->SetSelection(0, 1);
    wxWindow::FindWindowById(kSearchCombo, m_frame)->SetFocus();
    PumpUntil([&] { return wxWindow::FindFocus() != Current(); });
    m_frame->RunCommand(kDelete);
    EXPECT_EQ(Current()->GetText(), "abc");
    Current()->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == Current(); }));
    m_frame->RunCommand(kDelete);
    EXPECT_EQ(Current()->GetText(), "bc");
}

TEST_F(EditorCommandsTest, DateGoesIntoTheTextUnlessItIsReadOnly) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt", ""), true);
    Current()->SetReadOnly(true);
    m_frame->RunCommand(kInsertDateTime);
    EXPECT_EQ(Current()->GetLength(), 0);
    Current()->SetReadOnly(false);
    m_frame->RunCommand(kInsertDateTime);
    EXPECT_EQ(Current()->GetText(), wxDateTime::Now().Format("%c").Left(Current()->GetLength()));
    EXPECT_GT(Current()->GetLength(), 8);
}

// Every command of the editor and its view, run without any document, then
// on a read-only one: nothing breaks, no dialog comes up, no text changes.
TEST_F(EditorCommandsTest, EveryCommandWithoutADocumentAndOnAReadOnlyOne) {
    CreateFrame();
    std::vector<int> ids;
    for (int id = kDeleteLine; id <= kTrimTrailing; ++id) ids.push_back(id);
    for (int id = kGoToLeftBrace; id <= kClearBookmarks; ++id) ids.push_back(id);
    for (int id = kNoWrap; id <= kUnfoldBlock; ++id) ids.push_back(id);
    for (int id : {kUndo, kRedo, kCut, kCopy, kPaste, kSelectAll, kDelete, kReload, kConvertDos, kConvertMac,
                   kConvertUnix, kByteOrderMark, kEncodingFirst, kEncodingHistoryFirst, kReadOnly})
        ids.push_back(id);
    {
        NoDialogExpected none;
        for (int id : ids) m_frame->RunCommand(id);
        m_frame->RunCommand(kGoToLine);
        m_frame->RunCommand(kGoToPosition);
    }
    EXPECT_EQ(m_frame->GetGroupCount(), 0);

    const std::string text = "one\ttwo\n  (three)\nfour  \n";
    const wxString path = File("a.txt", text);
    m_frame->OpenFile(path, true);
    Current()->SetReadOnly(true);
    Current()->SetSelection(0, 12);
    m_frame->RunCommand(kReloadMode);  // no reload through the encoding items
    NoDialogExpected none;
    for (int id : ids) {
        if (id == kReadOnly || id == kReload) continue;
        m_frame->RunCommand(id);
        EXPECT_EQ(Bytes(Current()), text) << id;
    }
    EXPECT_TRUE(Current()->IsReadOnly());
}

TEST_F(EditorCommandsTest, AboutNamesTheProgramAndItsVersion) {
    CreateFrame();
    wxArrayString asked;
    wxTEST_DIALOG(m_frame->RunCommand(kAbout), RecordedAnswer(wxID_OK, &asked));
    ASSERT_EQ(asked.size(), 1u);
    // The build's version, as --version prints it.
    EXPECT_EQ(asked[0], "Vexmir Version " VX_VERSION);
}

// The window list of the document notebook lists every document of every
// group and activates the chosen one through the frame.
TEST_F(EditorCommandsTest, WindowListActivatesADocumentOfAnotherGroup) {
    g_config->SetPath("/GroupTAB").WriteBool("yes", true);
    CreateFrame();
    m_frame->OpenFile(File("one/a.txt"), true);
    m_frame->OpenFile(File("one/b.txt"), true);
    m_frame->OpenFile(File("two/c.txt"), true);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    wxAuiTabCtrl* tabs = nullptr;
    Vx_AuiDefaultTabArt* art = NotebookArt(&tabs);
    ASSERT_TRUE(art);
    EXPECT_EQ(WindowListLabels(), (std::vector<wxString>{"a.txt", "[x] b.txt", "-", "[x] c.txt"}));
    EXPECT_TRUE(art->ActivateListItem(tabs, tabs->GetPages(), Vx_AuiDefaultTabArt::kFirstListId));
    EXPECT_EQ(Current(), Editor(0, 0));
    EXPECT_EQ(m_frame->GetCurrentGroup(), 0);
}

}  // namespace
}  // namespace vxtest
