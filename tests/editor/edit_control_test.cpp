// The editor control on a real window: auto-indent, brace highlighting,
// margin clicks, the line-number margin, bookmarks and the active editor.
#include <unistd.h>
#include <wx/uiaction.h>

#include <cstdlib>

#include "edit_fixture.h"

using namespace vxtest;
using namespace Vx_EditIds;

// Readable colours in failure messages.
void PrintTo(const wxColour& colour, std::ostream* os) {
    *os << colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_str();
}

namespace {

constexpr int kBook = 1 << kMarkerBookmark;
constexpr int kSearch = 1 << kMarkerSearch;

struct IndentCase {
    const char* line;
    const char* indent;
};

class AutoIndentTest : public EditTest, public ::testing::WithParamInterface<IndentCase> {};

TEST_P(AutoIndentTest, EnterRepeatsTheLeadingBlanksAsOneUndoStep) {
    const IndentCase& c = GetParam();
    m_edit->SetEOLMode(wxSTC_EOL_LF);
    m_edit->SetText(c.line);
    m_edit->EmptyUndoBuffer();
    m_edit->DocumentEnd();
    m_edit->NewLine();  // what the Enter key runs, including the char-added notification
    const std::string typed = std::string(c.line) + "\n";
    EXPECT_EQ(typed + c.indent, Bytes());
    EXPECT_EQ(m_edit->GetLength(), m_edit->GetCurrentPos());
    if (*c.indent) {
        m_edit->Undo();
        EXPECT_EQ(typed, Bytes()) << "the indentation is one undo step of its own";
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, AutoIndentTest,
                         ::testing::Values(IndentCase{"\t  if (x)", "\t  "}, IndentCase{"plain", ""},
                                           IndentCase{"    ", "    "}, IndentCase{" \t x", " \t "}));

TEST_F(EditTest, AutoIndentWithCrLfIndentsOnceAfterTheLineFeed) {
    m_edit->SetEOLMode(wxSTC_EOL_CRLF);
    m_edit->SetText("  a");
    m_edit->DocumentEnd();
    m_edit->NewLine();
    EXPECT_EQ("  a\r\n  ", Bytes());
}

TEST_F(EditTest, GetLineIndentOfTheCaretLine) {
    m_edit->SetText("x\n\t \tword  \n");
    m_edit->GotoLine(1);
    EXPECT_EQ("\t \t", m_edit->GetLineIndent());
    EXPECT_EQ("", m_edit->GetLineIndent(0));
    EXPECT_EQ("", m_edit->GetLineIndent(2));
}

// Brace highlighting is only visible on the screen: the brace styles get
// colours of their own and the pixels under the braces are read back.
class BraceTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        m_edit->StyleSetBackground(wxSTC_STYLE_DEFAULT, *wxWHITE);
        m_edit->StyleClearAll();
        m_edit->StyleSetBackground(wxSTC_STYLE_BRACELIGHT, wxColour(0, 255, 0));
        m_edit->StyleSetBackground(wxSTC_STYLE_BRACEBAD, wxColour(255, 0, 0));
        m_edit->SetCaretWidth(0);
        m_edit->SetMarginWidth(kMarginBookmarks, 0);
    }

    // Colour of the top left corner of the character cell at pos: the
    // background, not the glyph.
    wxColour ColourAt(int pos) { return PixelAt(m_edit->PointFromPosition(pos) + wxPoint(1, 1)); }

    void PlaceCaret(int pos) {
        m_edit->GotoPos(pos);
        PumpEvents();  // the update-UI notification does the highlighting
    }
};

TEST_F(BraceTest, MatchedBadAndNoBrace) {
    m_edit->SetText("(ab) x) y");
    const wxColour green(0, 255, 0), red(255, 0, 0);

    PlaceCaret(4);  // right after the closing brace of a pair
    EXPECT_EQ(green, ColourAt(0));
    EXPECT_EQ(green, ColourAt(3));

    PlaceCaret(7);  // after the unmatched closing brace
    EXPECT_EQ(red, ColourAt(6));
    EXPECT_NE(green, ColourAt(0));

    PlaceCaret(9);  // plain text
    EXPECT_EQ(*wxWHITE, ColourAt(0));
    EXPECT_EQ(*wxWHITE, ColourAt(6));

    m_edit->SetMarkBracePair(false);
    PlaceCaret(4);
    EXPECT_EQ(*wxWHITE, ColourAt(0));
}

TEST_F(BraceTest, HighlightGuideFollowsTheMatchedPairWhenGuidesShow) {
    m_edit->SetText("{\n    x\n    }");
    m_edit->SetIndentationGuides(wxSTC_IV_LOOKBOTH);
    PlaceCaret(m_edit->GetLength());
    EXPECT_EQ(0, m_edit->GetHighlightGuide());  // columns 4 and 0: the smaller
    m_edit->SetText("  {\n    x\n    }");
    PlaceCaret(m_edit->GetLength());
    EXPECT_EQ(2, m_edit->GetHighlightGuide());
    m_edit->SetText("  x }");
    PlaceCaret(m_edit->GetLength());
    EXPECT_EQ(0, m_edit->GetHighlightGuide());
}

// A click in a margin as the component reports it.
void ClickMargin(Vx_Edit* edit, int margin, int line) {
    wxStyledTextEvent event(wxEVT_STC_MARGINCLICK, edit->GetId());
    event.SetEventObject(edit);
    event.SetMargin(margin);
    event.SetPosition(edit->PositionFromLine(line));
    edit->GetEventHandler()->ProcessEvent(event);
}

struct MarginCase {
    const char* name;
    int markersBefore;  // mask of markers 1 and 2 on line 1
    int margin;
    int markersAfter;
};

class MarginClickTest : public EditTest, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(MarginClickTest, BookmarkMarginTogglesMarks) {
    const MarginCase& c = GetParam();
    m_edit->SetText("a\nb\nc\n");
    for (int marker : {kMarkerBookmark, kMarkerSearch})
        if (c.markersBefore & (1 << marker)) m_edit->MarkerAdd(1, marker);
    ClickMargin(m_edit, c.margin, 1);
    EXPECT_EQ(c.markersAfter, m_edit->MarkerGet(1) & kMarkerMaskMarks) << c.name;
    EXPECT_EQ(0, m_edit->MarkerGet(0) | m_edit->MarkerGet(2)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarginClickTest,
    ::testing::Values(MarginCase{"empty line gets a bookmark", 0, kMarginBookmarks, kBook},
                      MarginCase{"bookmark goes", kBook, kMarginBookmarks, 0},
                      MarginCase{"search mark goes, no bookmark", kSearch, kMarginBookmarks, 0},
                      MarginCase{"bookmark takes the search mark along", kBook | kSearch, kMarginBookmarks,
                                 0},
                      MarginCase{"line-number margin does nothing", 0, kMarginLineNumbers, 0},
                      MarginCase{"fold margin leaves marks", kSearch, kMarginFolding, kSearch}));

// Whether the window under the mouse pointer belongs to this process (GDK
// knows only its own windows).
bool PointerOverOwnWindow() {
    using DisplayFn = void* (*)();
    using SeatFn = void* (*)(void*);
    using AtFn = void* (*)(void*, int*, int*);
    static auto display = reinterpret_cast<DisplayFn>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static auto seat = reinterpret_cast<SeatFn>(dlsym(RTLD_DEFAULT, "gdk_display_get_default_seat"));
    static auto pointer = reinterpret_cast<SeatFn>(dlsym(RTLD_DEFAULT, "gdk_seat_get_pointer"));
    static auto windowAt = reinterpret_cast<AtFn>(dlsym(RTLD_DEFAULT, "gdk_device_get_window_at_position"));
    if (!display || !seat || !pointer || !windowAt) return false;
    int x = 0, y = 0;
    return windowAt(pointer(seat(display())), &x, &y) != nullptr;
}

// A real click of the mouse in the bookmark margin, through the X server.
TEST_F(EditTest, MouseClickInTheBookmarkMargin) {
    m_edit->SetText("a\nb\nc\n");
    m_edit->SetMarginWidth(kMarginBookmarks, 16);
    PumpEvents();
    const int x = m_edit->GetMarginWidth(kMarginLineNumbers) + 8;
    const int y = m_edit->PointFromPosition(m_edit->PositionFromLine(1)).y + m_edit->TextHeight(1) / 2;
    m_frame->Raise();
    PumpEvents();
    wxUIActionSimulator mouse;
    mouse.MouseMove(m_edit->ClientToScreen(wxPoint(x, y)));
    PumpEvents();
    // The test program has the display to itself: nothing else can cover
    // the editor.
    ASSERT_TRUE(PointerOverOwnWindow());
    mouse.MouseClick();
    EXPECT_TRUE(PumpUntil([this] { return (m_edit->MarkerGet(1) & kBook) != 0; }));
    EXPECT_EQ(0, m_edit->MarkerGet(0) | m_edit->MarkerGet(2));
}

TEST_F(EditTest, FoldMarginClickTogglesOnlyFoldHeaders) {
    m_edit->SetText("head\n  body\n  body\ntail\n");
    PumpEvents();
    m_edit->SetFoldLevel(0, wxSTC_FOLDLEVELBASE | wxSTC_FOLDLEVELHEADERFLAG);
    m_edit->SetFoldLevel(1, wxSTC_FOLDLEVELBASE + 1);
    m_edit->SetFoldLevel(2, wxSTC_FOLDLEVELBASE + 1);
    m_edit->SetFoldLevel(3, wxSTC_FOLDLEVELBASE);

    ClickMargin(m_edit, kMarginFolding, 1);  // not a header
    PumpEvents();
    EXPECT_TRUE(m_edit->GetFoldExpanded(0));
    EXPECT_TRUE(m_edit->GetLineVisible(1));

    ClickMargin(m_edit, kMarginFolding, 0);
    PumpEvents();
    EXPECT_FALSE(m_edit->GetFoldExpanded(0));
    EXPECT_FALSE(m_edit->GetLineVisible(1));
    EXPECT_FALSE(m_edit->GetLineVisible(2));
    EXPECT_TRUE(m_edit->GetLineVisible(3));

    ClickMargin(m_edit, kMarginFolding, 0);
    PumpEvents();
    EXPECT_TRUE(m_edit->GetLineVisible(1));
}

TEST_F(EditTest, MarginsAndMarkersAsConstructed) {
    EXPECT_EQ(wxSTC_MARGIN_NUMBER, m_edit->GetMarginType(kMarginLineNumbers));
    EXPECT_EQ(wxSTC_MARGIN_SYMBOL, m_edit->GetMarginType(kMarginBookmarks));
    EXPECT_EQ(wxSTC_MARGIN_SYMBOL, m_edit->GetMarginType(kMarginFolding));
    EXPECT_EQ(wxSTC_MASK_FOLDERS, m_edit->GetMarginMask(kMarginFolding));
    EXPECT_EQ(~wxSTC_MASK_FOLDERS, m_edit->GetMarginMask(kMarginBookmarks));
    EXPECT_TRUE(m_edit->GetMarginSensitive(kMarginBookmarks));
    EXPECT_TRUE(m_edit->GetMarginSensitive(kMarginFolding));
    EXPECT_FALSE(m_edit->GetMarginSensitive(kMarginLineNumbers));
    EXPECT_EQ(kModEventMask, m_edit->GetModEventMask());
    // Text changes, undo and redo, and the undo steps of the program's own.
    EXPECT_EQ(99 | wxSTC_MOD_CONTAINER, kModEventMask);
    EXPECT_EQ(wxSTC_CACHE_PAGE, m_edit->GetLayoutCache());
    EXPECT_FALSE(m_edit->IndicatorGetUnder(kIndicatorSearch));
    EXPECT_EQ(0, m_edit->GetWindowStyleFlag() & wxTAB_TRAVERSAL);
    EXPECT_EQ(6 * m_edit->TextWidth(wxSTC_STYLE_LINENUMBER, "9"), m_edit->GetLineNumberWidth());
    EXPECT_EQ(-1, m_edit->GetSyntaxIndex());
    EXPECT_EQ(-1, m_edit->GetStyleIndex());
    EXPECT_TRUE(m_edit->GetFilePath().empty());
    EXPECT_FALSE(m_edit->GetFileTime().IsValid());
    EXPECT_FALSE(m_edit->IsModified());
}

class LineNumberTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        m_edit->ShowLineNumbers(true);
        m_edit->SetDynamicLineNumberWidth(true);
        m_digit = m_edit->TextWidth(wxSTC_STYLE_LINENUMBER, "9");
    }
    int m_digit = 0;
};

TEST_F(LineNumberTest, DynamicWidthGrowsAtTheHundredthLine) {
    m_edit->SetText(std::string(98, '\n'));  // 99 lines
    m_edit->UpdateLineNumberMargin();
    EXPECT_EQ(2 * m_digit + 6, m_edit->GetMarginWidth(kMarginLineNumbers));
    EXPECT_TRUE(m_edit->IsShowLineNumbers());

    m_edit->AppendText("\n");  // 100 lines
    EXPECT_EQ(3 * m_digit + 6, m_edit->GetMarginWidth(kMarginLineNumbers));

    // 101 lines: same digit count, so the margin is not touched at all.
    m_edit->SetMarginWidth(kMarginLineNumbers, 1);
    m_edit->AppendText("\n");
    EXPECT_EQ(1, m_edit->GetMarginWidth(kMarginLineNumbers));

    // Typing on one line adds no line and changes nothing either.
    m_edit->AppendText("abc");
    EXPECT_EQ(1, m_edit->GetMarginWidth(kMarginLineNumbers));

    // Deleting lines back to 99 narrows it again.
    m_edit->SetText(std::string(98, '\n'));
    EXPECT_EQ(2 * m_digit + 6, m_edit->GetMarginWidth(kMarginLineNumbers));
}

TEST_F(LineNumberTest, FixedWidthAndHidden) {
    m_edit->SetDynamicLineNumberWidth(false);
    m_edit->UpdateLineNumberMargin();
    EXPECT_EQ(m_edit->GetLineNumberWidth(), m_edit->GetMarginWidth(kMarginLineNumbers));
    m_edit->ShowLineNumbers(false);
    m_edit->UpdateLineNumberMargin();
    EXPECT_EQ(0, m_edit->GetMarginWidth(kMarginLineNumbers));
    EXPECT_FALSE(m_edit->IsShowLineNumbers());
}

TEST_F(LineNumberTest, ZoomOfAnInactiveEditorResizesTheMargin) {
    m_edit->SetText("a\nb\n");
    m_edit->UpdateLineNumberMargin();
    const int before = m_edit->GetMarginWidth(kMarginLineNumbers);
    m_edit->SetZoom(6);
    EXPECT_GT(m_edit->GetMarginWidth(kMarginLineNumbers), before);
    EXPECT_EQ(m_edit->TextWidth(wxSTC_STYLE_LINENUMBER, "9") + 6, m_edit->GetMarginWidth(kMarginLineNumbers));
}

class BookmarkTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        wxString text;
        for (int line = 0; line < 10; ++line) text << "line " << line << "\n";
        m_edit->SetText(text);
    }
    int CaretLine() const { return m_edit->LineFromPosition(m_edit->GetCurrentPos()); }
};

TEST_F(BookmarkTest, NavigationWrapsAroundAndSeesBothKinds) {
    m_edit->AddBookmark(2);
    m_edit->AddSearchMark(7);
    m_edit->GotoLine(0);
    ASSERT_TRUE(m_edit->NextBookmark());
    EXPECT_EQ(2, CaretLine());
    ASSERT_TRUE(m_edit->NextBookmark());
    EXPECT_EQ(7, CaretLine());
    ASSERT_TRUE(m_edit->NextBookmark());  // from the last mark back to the first
    EXPECT_EQ(2, CaretLine());
    ASSERT_TRUE(m_edit->PreviousBookmark());  // and backwards past the first
    EXPECT_EQ(7, CaretLine());
    ASSERT_TRUE(m_edit->PreviousBookmark());
    EXPECT_EQ(2, CaretLine());
}

TEST_F(BookmarkTest, SingleMarkFromItsOwnLine) {
    m_edit->AddBookmark(4);
    m_edit->GotoLine(4);
    ASSERT_TRUE(m_edit->NextBookmark());
    EXPECT_EQ(4, CaretLine());
    ASSERT_TRUE(m_edit->PreviousBookmark());
    EXPECT_EQ(4, CaretLine());
}

TEST_F(BookmarkTest, NoMarksLeavesTheCaret) {
    m_edit->MarkerAdd(3, 5);  // other markers do not count
    m_edit->GotoPos(m_edit->PositionFromLine(5) + 2);
    const int caret = m_edit->GetCurrentPos();
    EXPECT_FALSE(m_edit->NextBookmark());
    EXPECT_FALSE(m_edit->PreviousBookmark());
    EXPECT_EQ(caret, m_edit->GetCurrentPos());
}

TEST_F(BookmarkTest, ClearingRangesAndKinds) {
    for (int line = 0; line < 10; ++line) {
        m_edit->AddBookmark(line);
        m_edit->AddSearchMark(line);
    }
    m_edit->ClearSearchMarks(8, 1000);  // the end is clamped
    EXPECT_EQ(kBook, m_edit->MarkerGet(8) & kMarkerMaskMarks);
    EXPECT_EQ(kBook | kSearch, m_edit->MarkerGet(7) & kMarkerMaskMarks);
    m_edit->ClearMarks(2, 3);
    EXPECT_EQ(0, m_edit->MarkerGet(2) & kMarkerMaskMarks);
    EXPECT_EQ(0, m_edit->MarkerGet(3) & kMarkerMaskMarks);
    EXPECT_EQ(kBook | kSearch, m_edit->MarkerGet(4) & kMarkerMaskMarks);
    m_edit->ClearSearchMarks();
    EXPECT_EQ(-1, m_edit->MarkerNext(0, kSearch));
    EXPECT_EQ(0, m_edit->MarkerNext(0, kBook));
    m_edit->ClearAllMarks();
    EXPECT_EQ(-1, m_edit->MarkerNext(0, kMarkerMaskMarks));
}

TEST_F(BookmarkTest, ToggleAtCaret) {
    m_edit->GotoLine(6);
    m_edit->ToggleBookmarkAtCaret();
    EXPECT_EQ(kBook, m_edit->MarkerGet(6) & kMarkerMaskMarks);
    m_edit->ToggleBookmarkAtCaret();
    EXPECT_EQ(0, m_edit->MarkerGet(6));
}

// Keys left to the main window's accelerators do nothing in the editor,
// where the bare component would act on them.
TEST_F(EditTest, ClearedKeysReachNoEditorCommand) {
    struct Key {
        int code;
        bool ctrl, shift, alt;
    };
    const Key cleared[] = {{'A', true, false, false}, {'C', true, false, false}, {'D', true, false, false},
                           {'D', true, true, false},  {'F', true, false, true},  {'L', true, false, false},
                           {'L', true, true, false},  {'T', true, false, false}, {'T', true, true, false},
                           {'U', true, false, false}, {'U', true, true, false},  {'V', true, false, false},
                           {'X', true, false, false}, {'Y', true, false, false}, {'Z', true, false, false},
                           {'[', true, false, false}, {']', true, false, false}};
    // True when the control kept the key for itself.
    auto press = [](wxStyledTextCtrl* control, const Key& k) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = k.code;
        key.m_controlDown = k.ctrl;
        key.m_shiftDown = k.shift;
        key.m_altDown = k.alt;
        key.SetEventObject(control);
        return control->GetEventHandler()->ProcessEvent(key);
    };
    const char* text = "first Line\nsecond line\n";
    for (const Key& k : cleared) {
        m_edit->SetText(text);
        m_edit->AppendText("x");  // something to undo
        m_edit->SetSelection(2, 4);
        // The toolkit tries the menu accelerators only with a key that the
        // focused window left alone.
        EXPECT_FALSE(press(m_edit, k)) << "key " << k.code << " is left to the menu";
        EXPECT_EQ(std::string(text) + "x", Bytes()) << "key " << k.code;
        EXPECT_EQ(2, m_edit->GetSelectionLength()) << "key " << k.code;
    }

    // Tab and Shift+Tab, which cannot be accelerators, are the Insert and
    // Remove TAB commands of the editor itself.
    m_edit->SetText("ab");
    m_edit->SetUseTabs(true);
    m_edit->GotoPos(1);
    EXPECT_TRUE(press(m_edit, {WXK_TAB, false, false, false}));
    EXPECT_EQ("a\tb", Bytes());
    m_edit->SetText("\tline");
    m_edit->GotoPos(1);
    EXPECT_TRUE(press(m_edit, {WXK_TAB, false, true, false}));
    EXPECT_EQ("line", Bytes());

    // The same keys do reach a bare component.
    auto* bare = new wxStyledTextCtrl(m_frame);
    bare->SetText(text);
    press(bare, {'A', true, false, false});
    EXPECT_EQ(bare->GetLength(), bare->GetSelectionEnd() - bare->GetSelectionStart());
    press(bare, {'U', true, true, false});
    EXPECT_EQ("FIRST LINE\nSECOND LINE\n", bare->GetText());
}

// Characters as the toolkit hands them over (key presses and the input
// method's text): control characters are never typed, whatever the
// modifiers; characters are, AltGr's included, which some systems report
// as Ctrl+Alt.
TEST_F(EditTest, ControlCharactersAreNeverTyped) {
    struct Char {
        const char* what;
        wxChar ch;
        bool ctrl, alt;
        const char* typed;  // UTF-8, empty when nothing is typed
    };
    const Char chars[] = {
        {"Ctrl+Alt+D", 4, true, true, ""},
        {"Ctrl+Alt+M", 13, true, true, ""},
        {"Ctrl+Alt+W", 23, true, true, ""},
        {"Ctrl+Alt+J", 10, true, true, ""},
        {"Ctrl+Alt+I", 9, true, true, ""},
        {"Ctrl+Alt+BackSpace", 8, true, true, ""},
        {"Ctrl+Alt+Delete", 127, true, true, ""},
        {"input method ESC", 27, false, false, ""},
        {"input method NEL", 0x85, false, false, ""},
        {"AltGr @", '@', false, false, "@"},
        {"AltGr as Ctrl+Alt", 0x20AC, true, true, "\u20AC"},
        {"Polish AltGr", 0x142, false, false, "\u0142"},
        {"dead key", 0xEA, false, false, "\u00EA"},
        {"Cyrillic", 0x436, false, false, "\u0436"},
        {"CJK", 0x5B57, false, false, "\u5B57"},
        {"emoji", static_cast<wxChar>(0x1F600), false, false, "\U0001F600"},
    };
    for (const Char& c : chars) {
        m_edit->SetText("ab");
        m_edit->SetSavePoint();
        m_edit->GotoPos(1);
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = c.ch < 0x80 ? c.ch : 0;
        key.m_uniChar = c.ch;
        key.m_controlDown = c.ctrl;
        key.m_altDown = c.alt;
        key.SetEventObject(m_edit);
        m_edit->GetEventHandler()->ProcessEvent(key);
        EXPECT_EQ("a" + std::string(c.typed) + "b", Bytes()) << c.what;
        EXPECT_EQ(*c.typed != 0, m_edit->IsModified()) << c.what;
    }

    // With Ctrl alone the component types nothing and leaves the key to
    // the window (Ctrl+Tab to the notebook).
    m_edit->SetText("ab");
    wxKeyEvent tab(wxEVT_CHAR);
    tab.m_keyCode = WXK_TAB;
    tab.m_uniChar = WXK_TAB;
    tab.m_controlDown = true;
    tab.SetEventObject(m_edit);
    EXPECT_FALSE(m_edit->GetEventHandler()->ProcessEvent(tab));
    EXPECT_EQ("ab", Bytes());
}

// The same through the X server: Ctrl+Alt with letters that have no
// command types nothing, plain keys and Enter still type.
TEST_F(EditTest, RealCtrlAltKeysTypeNothing) {
    m_edit->SetEOLMode(wxSTC_EOL_LF);
    m_edit->SetText("ab");
    m_edit->GotoPos(1);
    m_frame->Raise();
    m_edit->SetFocus();
    PumpEvents();
    // The keyboard goes to this window (the display has no window manager).
    ASSERT_EQ(0, std::system(("xdotool search --onlyvisible --pid " + std::to_string(getpid()) +
                              " --name '^editor test$' windowfocus --sync")
                                 .c_str()));
    wxUIActionSimulator keys;
    for (int letter : {'E', 'M', 'J', 'I', 'D', 'W'}) keys.Char(letter, wxMOD_CONTROL | wxMOD_ALT);
    keys.Char('x');
    keys.Char(WXK_RETURN);
    EXPECT_TRUE(PumpUntil([this] { return Bytes() == "ax\nb"; })) << Bytes();
}

// An editor that notes the menus it is asked to pop up instead of showing
// them: a shown popup needs the pointer grab, which another program on the
// shared test display may hold.
class PopupRecordingEdit : public Vx_Edit {
public:
    using Vx_Edit::Vx_Edit;
    wxMenu* m_popped = nullptr;
    wxPoint m_at;

protected:
    bool DoPopupMenu(wxMenu* menu, int x, int y) override {
        m_popped = menu;
        m_at = wxPoint(x, y);
        return true;
    }
};

TEST_F(EditTest, ContextMenuPopsUpTheMenuItIsGiven) {
    auto* edit = new PopupRecordingEdit(m_frame);
    wxMenu menu;
    menu.Append(wxID_COPY, "Copy");
    auto rightClick = [edit] {
        wxContextMenuEvent event(wxEVT_CONTEXT_MENU, edit->GetId(), edit->ClientToScreen(wxPoint(20, 10)));
        event.SetEventObject(edit);
        return edit->GetEventHandler()->ProcessEvent(event);
    };

    edit->SetContextMenu(&menu);
    EXPECT_TRUE(rightClick());
    EXPECT_EQ(&menu, edit->m_popped);
    EXPECT_EQ(wxDefaultPosition, edit->m_at) << "at the mouse position";

    // Without a menu the event goes on to the parent.
    edit->m_popped = nullptr;
    bool reachedParent = false;
    m_frame->Bind(wxEVT_CONTEXT_MENU, [&](wxContextMenuEvent&) { reachedParent = true; });
    edit->SetContextMenu(nullptr);
    rightClick();
    EXPECT_EQ(nullptr, edit->m_popped);
    EXPECT_TRUE(reachedParent);
}

TEST_F(EditTest, SearchHighlightFillsAndClearsIndicatorOne) {
    m_edit->SetText("find me here");
    m_edit->HighlightRange(5, 2);
    EXPECT_EQ(1, m_edit->IndicatorValueAt(kIndicatorSearch, 5));
    EXPECT_EQ(1, m_edit->IndicatorValueAt(kIndicatorSearch, 6));
    EXPECT_EQ(0, m_edit->IndicatorValueAt(kIndicatorSearch, 7));
    m_edit->ClearHighlight(5, 0);  // nothing for an empty range
    EXPECT_EQ(1, m_edit->IndicatorValueAt(kIndicatorSearch, 5));
    m_edit->ClearHighlight(0, 12);
    EXPECT_EQ(0, m_edit->IndicatorValueAt(kIndicatorSearch, 5));
}

TEST_F(EditTest, OnlyOneEditorIsActive) {
    Vx_Edit* other = new Vx_Edit(m_frame);
    m_edit->SetActive();
    EXPECT_EQ(m_edit, Vx_Edit::GetActiveEdit());
    EXPECT_TRUE(m_edit->IsActive());
    other->SetActive();
    EXPECT_EQ(other, Vx_Edit::GetActiveEdit());
    EXPECT_FALSE(m_edit->IsActive());
    EXPECT_TRUE(other->IsActive());
    delete other;
    EXPECT_EQ(nullptr, Vx_Edit::GetActiveEdit());
    m_edit->SetActive();
    delete m_edit;  // the frame must not see it again
    m_edit = nullptr;
    EXPECT_EQ(nullptr, Vx_Edit::GetActiveEdit());
}

TEST_F(EditTest, WithoutASyntaxTheTextStaysUnstyledAndNothingIsStored) {
    m_edit->SetActive();
    m_edit->SetText("abc");
    m_edit->StartStyling(0);
    m_edit->SetStyling(3, 5);
    m_edit->ClearSyntax();  // a new selection: the next refresh clears once
    m_edit->RefreshSyntaxStyling();
    EXPECT_EQ(0, m_edit->GetStyleAt(1));
    EXPECT_EQ(nullptr, m_edit->GetSyntaxDef());
    EXPECT_EQ(nullptr, m_edit->GetStyleSheet());
    EXPECT_TRUE(m_edit->GetSyntaxDescription().empty());
    m_edit->ChooseSyntaxForFile("/tmp/x.cpp");
    EXPECT_EQ(-1, m_edit->GetSyntaxIndex());
    EXPECT_FALSE(m_edit->RefreshOnIdle());
    m_edit->SetZoom(3);  // stores nothing without a syntax, and does not fail
    EXPECT_EQ(3, m_edit->GetZoom());
}

}  // namespace
