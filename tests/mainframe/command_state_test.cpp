// The main window's command state and status bar on the real frame: which
// commands are enabled and checked for the document at hand, the labels of
// the encoding items, the seven status fields, the captions, and nothing
// repainted by the idle passes while nothing changes.
#include <wx/aui/auibook.h>
#include <wx/clipbrd.h>
#include <wx/statusbr.h>

#include "config/history_list.h"
#include "encodings/encoding_catalog.h"
#include "frame_fixture.h"
#include "mainframe/command_ids.h"
#include "tabs/mark_page_ctrl.h"

namespace vxtest {
namespace {

using namespace Vx_Cmd;

class CommandStateTest : public FrameTest {
protected:
    // What the frame answers for a command: unanswered means enabled and
    // the check mark and label left alone.
    struct State {
        bool enabled = true;
        bool checkSet = false, checked = false;
        wxString text;
    };
    State Query(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
        State state;
        if (event.GetSetEnabled()) state.enabled = event.GetEnabled();
        state.checkSet = event.GetSetChecked();
        state.checked = event.GetChecked();
        if (event.GetSetText()) state.text = event.GetText();
        return state;
    }
    bool Enabled(int id) { return Query(id).enabled; }
    bool Checked(int id) { return Query(id).checked; }
    wxString Field(int field) {
        m_frame->UpdateStatusBar();
        return m_frame->GetStatusBarControl()->GetStatusText(field);
    }
    // What the toolkit sends when a menu of the menu bar opens.
    void OpenMenu() {
        wxMenuEvent event(wxEVT_MENU_OPEN, 0, m_frame->GetMenuBar()->GetMenu(1));
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }
    static void SetClipboard(wxDataObject* data) {
        wxClipboardLocker locker;
        wxTheClipboard->SetData(data);
    }
};

TEST_F(CommandStateTest, WithoutDocumentsOnlyTheFileCommandsAreEnabled) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt"), true);
    PumpEvents();
    EXPECT_NE(Field(1), "");
    m_frame->RunCommand(kCloseAll);
    PumpEvents();
    EXPECT_EQ(m_frame->GetTitle(), "Vexmir");
    for (int field = 0; field < 7; ++field) EXPECT_EQ(Field(field), "") << field;
    for (int id : {kSave,          kClose,    kClosePage,     kSearchCombo,  kUndo,       kRedo,
                   kCut,           kCopy,     kPaste,         kSelectAll,    kDelete,     kDeleteLine,
                   kUpperCase,     kReadOnly, kReload,        kGoToLine,     kFoldAll,    kZoomIn,
                   kConvertUnix,   kNoWrap,   kShowAllChars,  kEncodingMenu, kReloadMode, kByteOrderMark,
                   kEncodingFirst, kSaveAll,  kPreviousWindow})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {kNew, kOpen, kExit, kAbout, kSearchOptions, kFindInFiles, kFullScreen, kPreferences})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(Query(kEncodingMenu).text, "File encoding");
    EXPECT_EQ(m_frame->GetMenuBar()->FindItem(kEncodingMenu)->GetItemLabel(), "File encoding");
    EXPECT_FALSE(Checked(kNoWrap));
    // The closed file is a recent file now.
    EXPECT_TRUE(Enabled(kRecentMenu));
}

TEST_F(CommandStateTest, SaveFollowsTheDocumentAndSaveAllAnyDocument) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt"), true);
    m_frame->OpenFile(File("b.txt"), true);
    EXPECT_FALSE(Enabled(kSave));
    EXPECT_FALSE(Enabled(kSaveAll));
    EXPECT_FALSE(Enabled(kRecentMenu));
    EXPECT_TRUE(Enabled(kReload));

    Type(Editor(0), "typed ");
    EXPECT_FALSE(Enabled(kSave)) << "the current document is unchanged";
    EXPECT_TRUE(Enabled(kSaveAll)) << "another one is modified";
    m_frame->ActivateDocument(0, 0);
    EXPECT_TRUE(Enabled(kSave));
    // The captions follow at the next idle pass.
    PumpEvents();
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageText(0), "*a.txt");
    EXPECT_EQ(m_frame->GetGroup(0)->GetDocumentCaption(0), "*a.txt");

    m_frame->RunCommand(kSave);
    EXPECT_FALSE(Enabled(kSave));
    EXPECT_FALSE(Enabled(kSaveAll));
    PumpEvents();
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageText(0), "a.txt");

    // A new encoding to save in counts as a change.
    Editor(1)->SetEncodingByName("UTF-16LE");
    EXPECT_TRUE(Enabled(kSaveAll));

    // An untitled document has nothing to reload.
    m_frame->RunCommand(kNew);
    EXPECT_FALSE(Enabled(kReload));
}

TEST_F(CommandStateTest, UndoRedoPasteSelectionAndEmptyDocument) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt", ""), true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    for (int id : {kUndo, kRedo, kCut, kCopy, kUpperCase, kTabsToSpaces, kSelectAll, kDelete})
        EXPECT_FALSE(Enabled(id)) << id;

    Type(editor, "some text");
    EXPECT_TRUE(Enabled(kUndo));
    EXPECT_FALSE(Enabled(kRedo));
    EXPECT_TRUE(Enabled(kSelectAll));
    EXPECT_TRUE(Enabled(kDelete));
    m_frame->RunCommand(kUndo);
    EXPECT_FALSE(Enabled(kUndo));
    EXPECT_TRUE(Enabled(kRedo));
    m_frame->RunCommand(kRedo);

    editor->SetSelection(0, 4);
    for (int id : {kCut, kCopy, kUpperCase, kLowerCase, kTabsToSpaces, kSpacesToTabs})
        EXPECT_TRUE(Enabled(id)) << id;

    // Copying here makes Paste available at once; what another program
    // puts on the clipboard is seen when a menu opens (or the window
    // becomes active).
    auto* other = new wxCustomDataObject(wxDataFormat("application/x-vexmir-test"));
    other->SetData(4, "data");
    SetClipboard(other);
    OpenMenu();
    EXPECT_FALSE(Enabled(kPaste)) << "data of another kind is no text";
    m_frame->RunCommand(kCopy);
    EXPECT_TRUE(PumpUntil([&] { return Enabled(kPaste); }));
    editor->SetReadOnly(true);
    EXPECT_FALSE(Enabled(kPaste)) << "nothing can be pasted into a read-only text";
    editor->SetReadOnly(false);
    SetClipboard(other = new wxCustomDataObject(wxDataFormat("application/x-vexmir-test")));
    OpenMenu();
    EXPECT_FALSE(Enabled(kPaste));
    SetClipboard(new wxTextDataObject("pasted"));
    OpenMenu();
    EXPECT_TRUE(Enabled(kPaste));
}

TEST_F(CommandStateTest, ReadOnlyIsCheckedShownAndRefusesLineEndConversion) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt", "a\r\nb\r\n"), true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    EXPECT_FALSE(Checked(kReadOnly));
    EXPECT_TRUE(Enabled(kConvertUnix));
    EXPECT_EQ(Field(4), "Read/Write");
    EXPECT_EQ(Field(3), "Dos/Windows");

    m_frame->RunCommand(kReadOnly);
    EXPECT_TRUE(editor->IsReadOnly());
    EXPECT_TRUE(Checked(kReadOnly));
    EXPECT_EQ(Field(4), "ReadOnly");
    for (int id : {kConvertDos, kConvertUnix, kConvertMac}) EXPECT_FALSE(Enabled(id)) << id;
    m_frame->RunCommand(kConvertUnix);
    EXPECT_EQ(editor->GetText(), "a\r\nb\r\n");
    // The tabs are drawn again for the new state at the next idle pass.
    EXPECT_TRUE(PumpUntil([&] { return editor->IsTabReadOnly(); }));

    m_frame->RunCommand(kReadOnly);
    EXPECT_EQ(Field(4), "Read/Write");
    m_frame->RunCommand(kConvertUnix);
    EXPECT_EQ(editor->GetText(), "a\nb\n");
    EXPECT_EQ(Field(3), "UNIX");
    m_frame->RunCommand(kConvertMac);
    EXPECT_EQ(Field(3), "MAC");
    EXPECT_TRUE(PumpUntil([&] { return !editor->IsTabReadOnly(); }));
}

// The view items show the state of the current editor, which each editor
// keeps for itself.
TEST_F(CommandStateTest, ViewChecksFollowTheCurrentEditor) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt"), true);
    m_frame->OpenFile(File("b.txt"), true);
    const struct {
        int command;
        std::vector<int> checked;  // of the wrap and visible-character items
    } steps[] = {
        {kWrapByWindow, {kWrapByWindow}},
        {kShowWrapSymbol, {kWrapByWindow, kShowWrapSymbol}},
        {kNoWrap, {kNoWrap, kShowWrapSymbol}},
        {kShowWrapSymbol, {kNoWrap}},
        {kShowWhiteSpace, {kNoWrap, kShowWhiteSpace}},
        {kShowEndOfLine, {kNoWrap, kShowEndOfLine}},
        {kShowAllChars, {kNoWrap, kShowAllChars}},
        {kShowWhiteSpace, {kNoWrap, kShowWhiteSpace}},
        {kShowWhiteSpace, {kNoWrap}},
        {kShowAllChars, {kNoWrap, kShowAllChars}},
        {kShowAllChars, {kNoWrap}},
    };
    const int items[] = {kNoWrap,         kWrapByWindow,  kShowWrapSymbol,
                         kShowWhiteSpace, kShowEndOfLine, kShowAllChars};
    for (const auto& step : steps) {
        m_frame->RunCommand(step.command);
        for (int id : items)
            EXPECT_EQ(std::count(step.checked.begin(), step.checked.end(), id) > 0, Checked(id))
                << "item " << id << " after " << step.command;
    }
    Vx_Edit* b = m_frame->GetCurrentEditor();
    m_frame->RunCommand(kWrapByWindow);
    m_frame->RunCommand(kShowAllChars);
    m_frame->ActivateDocument(0, 0);
    EXPECT_TRUE(Checked(kNoWrap));
    EXPECT_FALSE(Checked(kShowAllChars));
    EXPECT_FALSE(Editor(0)->IsWrap());
    EXPECT_TRUE(b->IsWrap());

    // Line numbers, guides, caret line and braces switch and show.
    for (int id : {kLineNumbers, kIndentGuide, kMarkActiveLine, kMarkBracePair}) {
        const bool before = Checked(id);
        m_frame->RunCommand(id);
        EXPECT_NE(before, Checked(id)) << id;
        m_frame->RunCommand(id);
        EXPECT_EQ(before, Checked(id)) << id;
    }
}

TEST_F(CommandStateTest, EncodingItemsInAndOutOfReloadMode) {
    CreateFrame();
    const int utf8 = FindEncodingExact("UTF-8");
    ASSERT_GE(utf8, 0);
    m_frame->OpenFile(File("bom.txt", "\xEF\xBB\xBFtext\n"), true);
    ASSERT_TRUE(m_frame->IsReloadMode());
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    EXPECT_EQ(Query(kEncodingMenu).text, "File encoding: [BOM] " + GetEncodingDescription(utf8));
    EXPECT_EQ(Query(kReloadMode).text, "Input (Reload File) <<");
    EXPECT_FALSE(Enabled(kByteOrderMark)) << "not in reload mode, even for UTF-8";
    EXPECT_TRUE(Checked(kByteOrderMark));
    EXPECT_TRUE(Enabled(kEncodingFirst));
    EXPECT_TRUE(Query(kEncodingFirst + utf8).checkSet);
    EXPECT_TRUE(Checked(kEncodingFirst + utf8));
    EXPECT_FALSE(Query(kEncodingFirst + (utf8 == 0 ? 1 : 0)).checkSet) << "radio items are only ever checked";

    Type(editor, "x");
    EXPECT_FALSE(Enabled(kEncodingFirst)) << "a reload would lose the change";
    m_frame->RunCommand(kReloadMode);
    EXPECT_FALSE(m_frame->IsReloadMode());
    EXPECT_TRUE(Enabled(kEncodingFirst));
    EXPECT_EQ(Query(kReloadMode).text, "Output >>");
    EXPECT_TRUE(Enabled(kByteOrderMark));
    m_frame->RunCommand(kByteOrderMark);
    EXPECT_FALSE(editor->GetWriteBom());
    EXPECT_EQ(Query(kEncodingMenu).text, "File encoding: " + GetEncodingDescription(utf8));

    // A code page has no byte-order mark.
    const int latin = FindEncodingExact("ISO-8859-1");
    ASSERT_GE(latin, 0);
    m_frame->RunCommand(kEncodingFirst + latin);
    EXPECT_EQ(editor->GetEncoding(), latin);
    EXPECT_FALSE(Enabled(kByteOrderMark));
    EXPECT_FALSE(Checked(kByteOrderMark));
    // The history's first entry is enabled on the same terms.
    EXPECT_TRUE(Enabled(kEncodingHistoryFirst));
}

TEST_F(CommandStateTest, WindowCommandsNeedTwoPages) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt"), true);
    EXPECT_FALSE(Enabled(kNextWindow));
    m_frame->OpenFile(File("b.txt"), true);
    EXPECT_TRUE(Enabled(kNextWindow));
    EXPECT_TRUE(Enabled(kPreviousWindow));
}

// ---------------------------------------------------------------------------
// Status fields

TEST_F(CommandStateTest, StatusFieldsFollowCaretSelectionOvertypeAndAccess) {
    CreateFrame();
    m_frame->OpenFile(File("a.txt", "\tab\xC3\xA4\xC3\xB6\xC3\xBC\ncd\n"), true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    PumpEvents();
    EXPECT_EQ(Field(1), "Ln: 1 Col: 1");
    EXPECT_EQ(Field(2), "Sel 0");
    EXPECT_EQ(Field(3), "UNIX");
    EXPECT_EQ(Field(4), "Read/Write");
    EXPECT_EQ(Field(5), "Insert");

    // After the tab the column is the next tab stop.
    editor->GotoPos(1);
    EXPECT_EQ(Field(1), wxString::Format("Ln: 1 Col: %d", editor->GetTabWidth() + 1));
    editor->GotoLine(1);
    editor->CharRight();
    EXPECT_EQ(Field(1), "Ln: 2 Col: 2");

    // Three characters of two bytes each.
    editor->SetSelection(3, 9);
    EXPECT_EQ(Field(2), "Sel 3");
    editor->SetSelection(1, 3);
    EXPECT_EQ(Field(2), "Sel 2");

    editor->SetOvertype(true);
    EXPECT_EQ(Field(5), "Overwrite");
    editor->SetOvertype(false);
    EXPECT_EQ(Field(5), "Insert");
    editor->SetReadOnly(true);
    EXPECT_EQ(Field(4), "ReadOnly");

    // The widths: field 0 takes what the six others leave.
    wxStatusBar* bar = m_frame->GetStatusBarControl();
    wxRect rect;
    ASSERT_TRUE(bar->GetFieldRect(6, rect));
    const int fixed[] = {100, 100, 100, 100, 60, 30};
    for (int field = 1; field <= 6; ++field) EXPECT_EQ(bar->GetStatusWidth(field), fixed[field - 1]) << field;
}

// The selection is counted in the component, in the characters it shows,
// also where the toolkit's strings would drop bytes.
TEST_F(CommandStateTest, SelectionCountSeesBytesThatFormNoCharacter) {
    CreateFrame();
    m_frame->RunCommand(kNew);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    const std::string bytes =
        "a\xF4\x90\x82\xA0"
        "b";
    editor->AddTextRaw(bytes.data(), static_cast<int>(bytes.size()));
    editor->SelectAll();
    EXPECT_EQ(Field(2), "Sel 6");
}

// While nothing changes, the idle passes write no status field, tab or
// caption: nothing is repainted.
TEST_F(CommandStateTest, IdlePassesRepaintNothingWhileNothingChanges) {
    g_config->SetPath("/GroupTAB").WriteBool("yes", true);
    CreateFrame();
    m_frame->OpenFile(File("a.txt"), true);
    m_frame->OpenFile(File("b.txt"), true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    editor->SetCaretPeriod(0);
    PumpEvents(std::chrono::milliseconds(300));

    int paints = 0;
    auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    wxStatusBar* bar = m_frame->GetStatusBarControl();
    Vx_MarkPageCtrl* strip = m_frame->GetGroup(0)->GetStrip();
    wxAuiTabCtrl* tabs = nullptr;
    int tab = 0;
    ASSERT_TRUE(m_frame->GetDocumentNotebook()->FindPageTab(0, &tabs, &tab));
    for (wxWindow* window : {static_cast<wxWindow*>(bar), static_cast<wxWindow*>(strip),
                             static_cast<wxWindow*>(tabs), static_cast<wxWindow*>(m_frame)})
        window->Bind(wxEVT_PAINT, count);
    const wxString title = m_frame->GetTitle();
    for (int pass = 0; pass < 20; ++pass) {
        wxTheApp->ProcessIdle();
        PumpEvents(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(m_frame->GetTitle(), title);

    // A change is shown at the next pass.
    editor->GotoPos(2);
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(PumpUntil([&] { return paints > 0; }));
    EXPECT_EQ(bar->GetStatusText(1), "Ln: 1 Col: 3");
    Type(editor, "x");
    EXPECT_TRUE(PumpUntil([&] { return strip->GetPage(1).caption == "*b.txt"; }));
}

}  // namespace
}  // namespace vxtest
