// The editing commands on a real editor: moving lines, tabs and spaces in a
// selection, line ends, case, the clipboard with bytes that form no
// character, folding, braces, read-only refusals, the selection's character
// count, and every command on an empty text.
#include <wx/clipbrd.h>

#include <clocale>
#include <functional>
#include <vector>

#include "edit_fixture.h"
#include "editor/editor_text.h"

using namespace vxtest;

namespace {

// Bytes of a raw byte escape (0xA0 of a file that is not UTF-8) and of a
// lone surrogate, as the editor holds them.
const std::string kRawByte = "\xF4\x90\x82\xA0";
// Read by the UTF-8 bit pattern, these three bytes give U+D800, a code point set aside for
// surrogates. The four bytes of kRawByte give 0x1100A0, which is 0x110000 + 0xA0 and lies past the
// last code point U+10FFFF. Both have the shape of a character without being one.
const std::string kSurrogate = "\xED\xA0\x80";

// The locker opens the clipboard and closes it when the function returns. A failed lock and a
// clipboard without text both give "<nothing>", so a test that expects text fails with a readable
// value instead of an empty one.
wxString ClipboardText() {
    wxClipboardLocker locker;
    wxTextDataObject data;
    if (!locker || !wxTheClipboard->GetData(data)) return "<nothing>";
    return data.GetText();
}

void SetClipboardText(const wxString& text) {
    wxClipboardLocker locker;
    // The clipboard takes ownership of the data object, so it must come from new and must not be
    // deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

// Base of the command tests. Start sets a text with a clean history, the test selects and runs one
// command, and Bytes or OneUndoGivesBack compares the result byte for byte. Line ends and tab
// width are fixed in SetUp so that the expected strings do not depend on the editor's defaults.
class CommandsTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        m_edit->SetEOLMode(wxSTC_EOL_LF);
        m_edit->SetTabWidth(4);
    }
    // A fresh text without undo history.
    void Start(const std::string& bytes) {
        // Must come before SetBytes: the read-only test calls Start again while the editor still
        // refuses changes from the round before.
        m_edit->SetReadOnly(false);
        SetBytes(bytes);
        // Setting the text is itself a change that can be undone. With the history emptied,
        // CanUndo afterwards speaks only of what the tested command did.
        m_edit->EmptyUndoBuffer();
        // Makes GetModify false from here on until a command really changes the text.
        m_edit->SetSavePoint();
    }
    // Selects from the anchor to the caret (the toolkit's SetSelection
    // cannot put the caret before the anchor).
    void Select(int anchor, int caret) {
        // The caret is set second, so the selection spans the two positions in the given
        // direction: Select(7, 4) leaves the anchor at 7 and the caret at 4.
        m_edit->SetAnchor(anchor);
        m_edit->SetCurrentPos(caret);
    }
    int CaretLine() { return m_edit->LineFromPosition(m_edit->GetCurrentPos()); }
    // Undoes one step and tells whether that brought back the bytes.
    ::testing::AssertionResult OneUndoGivesBack(const std::string& bytes) {
        m_edit->Undo();
        if (Bytes() != bytes) return ::testing::AssertionFailure() << "after one undo: [" << Bytes() << "]";
        // This relies on the history that Start emptied: a step still left after one undo means
        // the command wrote its change in several pieces.
        if (m_edit->CanUndo()) return ::testing::AssertionFailure() << "more than one undo step";
        return ::testing::AssertionSuccess();
    }
};

// ---------------------------------------------------------------------------
// Moving lines

struct MoveCase {
    const char* name;
    const char* text;
    int caretLine;
    bool up;
    const char* expected;  // equal to text: nothing happens
    int expectedLine;
};

class MoveLineTest : public CommandsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveLineTest, MovesTheLineWithTheCaretOrNothingAtTheEnds) {
    const MoveCase& c = GetParam();
    Start(c.text);
    m_edit->GotoLine(c.caretLine);
    if (c.up)
        m_edit->MoveLineUp();
    else
        m_edit->MoveLineDown();
    EXPECT_EQ(c.expected, Bytes());
    EXPECT_EQ(c.expectedLine, CaretLine());
    // One side has to be a std::string so that the characters are compared and not the two
    // pointers.
    if (std::string(c.text) == c.expected) {
        EXPECT_FALSE(m_edit->CanUndo()) << "nothing moved, nothing to undo";
        return;
    }
    EXPECT_TRUE(OneUndoGivesBack(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveLineTest,
    ::testing::Values(MoveCase{"first line up", "a\nb\nc", 0, true, "a\nb\nc", 0},
                      MoveCase{"last line down", "a\nb\nc", 2, false, "a\nb\nc", 2},
                      MoveCase{"last empty line down", "a\nb\n", 2, false, "a\nb\n", 2},
                      MoveCase{"only line", "alone", 0, true, "alone", 0},
                      MoveCase{"middle up", "a\nb\nc", 1, true, "b\na\nc", 0},
                      MoveCase{"middle down", "a\nb\nc", 1, false, "a\nc\nb", 2},
                      MoveCase{"last line up keeps every byte", "a\nb", 1, true, "b\na", 0},
                      MoveCase{"down onto the empty last line", "a\nb\n", 1, false, "a\n\nb", 2},
                      MoveCase{"CR LF lines", "a\r\nb\r\nc", 0, false, "b\r\na\r\nc", 1}));

TEST_F(CommandsTest, MovingLinesKeepsLongLinesWhole) {
    const std::string longLine(200000, 'x');
    Start("first\n" + longLine + "\nlast");
    m_edit->GotoLine(1);
    m_edit->MoveLineUp();
    EXPECT_EQ(longLine + "\nfirst\nlast", Bytes());
    // No GotoLine is needed between the moves because the caret travels with the line. The first
    // move down restores the starting order, the second puts the long line behind "last", which
    // had no line end of its own.
    m_edit->MoveLineDown();
    m_edit->MoveLineDown();
    EXPECT_EQ("first\nlast\n" + longLine, Bytes());
}

// ---------------------------------------------------------------------------
// Tabs and spaces inside the selection

struct TabsCase {
    const char* name;
    const char* text;
    // Both are byte positions, not characters: the umlaut, tab and euro sign of the multi-byte
    // case take 2 + 1 + 3 = 6 bytes.
    int selectFrom, selectTo;  // anchor and caret
    bool tabsToSpaces;
    int tabWidth;
    const char* expected;
    // The number of tabs replaced or, in the other direction, of tabs written: ten blanks at width
    // 4 give 2, and the two blanks left over do not count.
    int count;
};

class TabsAndSpacesTest : public CommandsTest, public ::testing::WithParamInterface<TabsCase> {};

TEST_P(TabsAndSpacesTest, ReplacesOnlyInsideTheSelectionAsOneStep) {
    const TabsCase& c = GetParam();
    Start(c.text);
    m_edit->SetTabWidth(c.tabWidth);
    Select(c.selectFrom, c.selectTo);
    const int count = c.tabsToSpaces ? m_edit->TabsToSpaces() : m_edit->SpacesToTabs();
    EXPECT_EQ(c.count, count);
    EXPECT_EQ(c.expected, Bytes());
    // The selection keeps its start and its direction and follows the text.
    const int delta = static_cast<int>(strlen(c.expected)) - static_cast<int>(strlen(c.text));
    // Replacements happen behind the start and before the end of the selection, so the start stays
    // and the end takes the whole change in length. For "x\ty\tz" with 0 to 5 the text grows from
    // 5 to 11 bytes, and the selection becomes 0 to 11.
    const int start = std::min(c.selectFrom, c.selectTo);
    const int end = std::max(c.selectFrom, c.selectTo) + delta;
    EXPECT_EQ(start, m_edit->GetSelectionStart());
    EXPECT_EQ(end, m_edit->GetSelectionEnd());
    // A selection made backwards must stay backwards, with the caret at its start.
    EXPECT_EQ(c.selectTo < c.selectFrom ? start : end, m_edit->GetCurrentPos());
    if (count == 0) {
        EXPECT_FALSE(m_edit->CanUndo());
        return;
    }
    EXPECT_TRUE(OneUndoGivesBack(c.text));
}

// A tab becomes as many blanks as the tab width, whatever its column: the tab after "x" gives four
// blanks, not the three that reach the next tab stop. In the other direction a group of blanks
// must lie wholly inside the selection. In "a  |    b" with 0 to 5, just one blank behind the bar
// is selected, so the four there stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabsAndSpacesTest,
    ::testing::Values(
        TabsCase{"two tabs grow the selection by six", "x\ty\tz", 0, 5, true, 4, "x    y    z", 2},
        TabsCase{"caret at the start stays there", "x\ty\tz", 5, 0, true, 4, "x    y    z", 2},
        TabsCase{"ten blanks give two tabs and two blanks", "          ", 0, 10, false, 4, "\t\t  ", 2},
        TabsCase{"tabs outside are left", "\ta\tb\tc", 1, 4, true, 4, "\ta    b\tc", 1},
        TabsCase{"blanks across the selection end are left", "a  |    b", 0, 5, false, 2, "a\t|    b", 1},
        TabsCase{"empty selection changes nothing", "\t\t", 1, 1, true, 4, "\t\t", 0},
        TabsCase{"no tab in the selection", "abc\t", 0, 3, true, 4, "abc\t", 0},
        TabsCase{"width one", "a b  c", 0, 6, false, 1, "a\tb\t\tc", 3},
        TabsCase{"multi-byte text around", "\xC3\xA4\t\xE2\x82\xAC", 0, 6, true, 2, "\xC3\xA4  \xE2\x82\xAC",
                 1}));

TEST_F(CommandsTest, TabsToSpacesLeavesTheCaretInsideTheText) {
    // A caret past the end of the shorter text is clamped.
    Start("ab\t\t\t\t");
    m_edit->SetTabWidth(8);
    Select(6, 2);
    EXPECT_EQ(4, m_edit->TabsToSpaces());
    // 34 is the end of the grown text: 2 letters and 4 tabs of 8 blanks each. Here the caret
    // stands at that end, and the way back shrinks the text to 6 bytes, so position 34 no longer
    // exists afterwards.
    m_edit->SetSelection(2, 34);
    EXPECT_EQ(4, m_edit->SpacesToTabs());
    EXPECT_EQ("ab\t\t\t\t", Bytes());
    EXPECT_LE(m_edit->GetCurrentPos(), m_edit->GetLength());
}

// ---------------------------------------------------------------------------
// Line ends

struct LineEndCase {
    LineEnding kind;
    const char* expected;
    // The editor's line-end mode expected afterwards, which decides what NewLine inserts.
    int mode;
};

class LineEndsTest : public CommandsTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(LineEndsTest, EveryLineEndAndNewOnesFollowTheKind) {
    const LineEndCase& c = GetParam();
    // Holds all three kinds, five line ends in total: CR LF, LF, CR and twice CR LF. The last two
    // follow each other, so an empty line has to survive as well.
    const std::string mixed = "a\r\nb\nc\rd\r\n\r\n";
    Start(mixed);
    m_edit->ConvertLineEnds(c.kind);
    EXPECT_EQ(c.expected, Bytes());
    EXPECT_EQ(c.mode, m_edit->GetEOLMode());
    // The line count includes the empty line behind the last line end, hence 6 lines for 5 line
    // ends. A CR LF pair taken for two line ends would raise the number.
    EXPECT_EQ(5, m_edit->GetLineCount() - 1) << "no line joined or split";
    // The undo is checked for the bytes alone; the line-end mode is a setting and no part of the
    // undo history.
    EXPECT_TRUE(OneUndoGivesBack(mixed));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LineEndsTest,
                         ::testing::Values(LineEndCase{LineEnding::kCrLf, "a\r\nb\r\nc\r\nd\r\n\r\n",
                                                       wxSTC_EOL_CRLF},
                                           LineEndCase{LineEnding::kLf, "a\nb\nc\nd\n\n", wxSTC_EOL_LF},
                                           LineEndCase{LineEnding::kCr, "a\rb\rc\rd\r\r", wxSTC_EOL_CR}));

TEST_F(CommandsTest, ConvertingToUnixMakesNewLineEndsLf) {
    Start("one\r\ntwo\r\n");
    // SetUp chose LF already. Without this switch to CR LF the test would pass even if
    // ConvertLineEnds left the mode alone.
    m_edit->SetEOLMode(wxSTC_EOL_CRLF);
    m_edit->ConvertLineEnds(LineEnding::kLf);
    m_edit->DocumentEnd();
    m_edit->NewLine();
    EXPECT_EQ("one\ntwo\n\n", Bytes());
}

// ---------------------------------------------------------------------------
// Case

TEST_F(CommandsTest, CaseChangesCharactersAndKeepsBytesThatAreNone) {
    // The C library maps letters beyond ASCII only in a UTF-8 locale.
    const std::string oldLocale = setlocale(LC_CTYPE, nullptr);
    // A failed setlocale returns null and changes nothing, so leaving the test here needs no
    // restoring.
    ASSERT_TRUE(setlocale(LC_CTYPE, "C.UTF-8"));
    const std::string text = "ab\xC3\xA4" + kRawByte + "cd" + kSurrogate + "\xC4\xB1!";
    Start(text);
    m_edit->SetSelection(0, static_cast<int>(text.size()));
    m_edit->MakeUpperCase();
    // U+0131 (dotless i, two bytes) becomes the one byte "I".
    const std::string upper = "AB\xC3\x84" + kRawByte + "CD" + kSurrogate + "I!";
    EXPECT_EQ(upper, Bytes());
    EXPECT_EQ(0, m_edit->GetSelectionStart());
    // The dotless i shrinks from two bytes to one, so the 16 selected bytes become 15 and the
    // selection must end at 15.
    EXPECT_EQ(static_cast<int>(upper.size()), m_edit->GetSelectionEnd()) << "the selection follows the text";
    EXPECT_TRUE(OneUndoGivesBack(text));

    m_edit->SetSelection(0, static_cast<int>(text.size()));
    m_edit->MakeLowerCase();
    // The undo before has brought back the lower-case text, dotless i included. MakeLowerCase
    // finds nothing to change and must not write an undo step for it.
    EXPECT_EQ(text, Bytes()) << "nothing to lower";
    EXPECT_FALSE(m_edit->CanUndo());
    setlocale(LC_CTYPE, oldLocale.c_str());
}

// The program runs in the C locale unless it loads a translation: letters
// beyond ASCII change case all the same.
TEST_F(CommandsTest, CaseOfLettersBeyondAsciiInTheCLocale) {
    // The name is copied into a string because a later setlocale call may overwrite the storage
    // that the returned pointer refers to. The last line of the test needs it to put the locale
    // back for the tests that follow.
    const std::string oldLocale = setlocale(LC_CTYPE, nullptr);
    ASSERT_TRUE(setlocale(LC_CTYPE, "C"));
    // The literal is split before "e" because a hex escape takes in as many hex digits as follow:
    // "\x9Fe" would be read as one number too large for a byte.
    const std::string text =
        "\xC3\xA9 \xD0\xB6\xD1\x83\xD0\xBA stra\xC3\x9F"
        "e \xE5\xAD\x97 abc";
    Start(text);
    m_edit->SetSelection(0, static_cast<int>(text.size()));
    m_edit->MakeUpperCase();
    // ß has no one-letter capital; 字 no case.
    const std::string upper =
        "\xC3\x89 \xD0\x96\xD0\xA3\xD0\x9A STRA\xC3\x9F"
        "E \xE5\xAD\x97 ABC";
    EXPECT_EQ(upper, Bytes());
    m_edit->SetSelection(0, static_cast<int>(upper.size()));
    m_edit->MakeLowerCase();
    // The way back gives exactly the first text because ß stayed as it was; had it become "SS",
    // lowering would give "ss".
    EXPECT_EQ(text, Bytes());
    setlocale(LC_CTYPE, oldLocale.c_str());
}

TEST_F(CommandsTest, CaseOfAPartOfTheText) {
    Start("one two three");
    // Selects "two" backwards, so the checks below also show that the caret stays at the front and
    // the anchor at the back.
    Select(7, 4);
    m_edit->MakeUpperCase();
    EXPECT_EQ("one TWO three", Bytes());
    EXPECT_EQ(4, m_edit->GetCurrentPos());
    EXPECT_EQ(7, m_edit->GetAnchor());
    m_edit->SetEmptySelection(2);
    m_edit->MakeUpperCase();
    EXPECT_EQ("one TWO three", Bytes()) << "without a selection nothing changes";
}

// ---------------------------------------------------------------------------
// The clipboard

TEST_F(CommandsTest, CutAndPasteGiveBackTheText) {
    Start("keep cut me keep");
    // Bytes 5 to 12 are "cut me " with its trailing blank, which leaves a single blank between the
    // two words that remain.
    m_edit->SetSelection(5, 12);
    m_edit->CutOrCopy();
    EXPECT_EQ("keep keep", Bytes());
    EXPECT_EQ("cut me ", ClipboardText());
    m_edit->SetEmptySelection(0);
    m_edit->PasteIfPossible();
    EXPECT_EQ("cut me keep keep", Bytes());
}

// Bytes that form no character cannot reach the clipboard: cutting them
// must leave them in the text rather than lose them.
TEST_F(CommandsTest, SelectionWithStrayBytesIsCopiedAsShownAndNeverCut) {
    // Each byte that belongs to no character is expected on the clipboard as one U+FFFD, so the
    // raw byte escape gives four. The NUL case passes its length to std::string, since the
    // constructor without one would stop at the NUL.
    const struct {
        const char* name;
        std::string text;
        wxString shown;
    } cases[] = {
        {"raw byte escape", "ab" + kRawByte + "cd",
         wxString::FromUTF8("ab\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                            "cd")},
        {"stray bytes", "x\xFFy\xC3z", wxString::FromUTF8("x\xEF\xBF\xBDy\xEF\xBF\xBDz")},
        {"NUL", std::string("a\0b", 3),
         wxString::FromUTF8("a\xEF\xBF\xBD"
                            "b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The brackets keep the selection away from the ends of the line, and the second line
        // shows that CutLine touches no neighbour.
        Start("<" + c.text + ">\nnext\n");
        // Positions are bytes and the text starts behind "<": "ab", the four escape bytes and "cd"
        // make 8, so the selection runs from 1 to 9.
        const int end = 1 + static_cast<int>(c.text.size());
        m_edit->SetSelection(1, end);
        m_edit->CutOrCopy();
        EXPECT_EQ("<" + c.text + ">\nnext\n", Bytes());
        EXPECT_EQ(c.shown, ClipboardText());
        EXPECT_FALSE(m_edit->CanUndo());

        // Overwrites what CutOrCopy left, so that the next check passes only if CopySelection
        // writes to the clipboard itself.
        SetClipboardText("other");
        m_edit->CopySelection();
        EXPECT_EQ(c.shown, ClipboardText());

        m_edit->GotoLine(0);
        m_edit->CutLine();
        EXPECT_EQ("<" + c.text + ">\nnext\n", Bytes());
        // CutLine copies the whole line with its line end, although here it removes nothing.
        EXPECT_EQ("<" + c.shown + ">\n", ClipboardText());

        // Shift+Delete, the component's own cut key, goes the same way.
        m_edit->SetSelection(1, end);
        m_edit->SetFocus();
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_DELETE;
        key.m_shiftDown = true;
        key.SetEventObject(m_edit);
        // The event is handled before ProcessEvent returns, so the text can be compared at once,
        // without waiting for a real key press.
        m_edit->GetEventHandler()->ProcessEvent(key);
        EXPECT_EQ("<" + c.text + ">\nnext\n", Bytes());
    }
}

// IsClipboardSafe must accept well-formed UTF-8 and refuse the rest. "\xC3" is cut short, while
// "\xC0\x80" and "\xE0\x80\x80" are overlong forms of U+0000. "\xF4\x8F\xBF\xBF" is U+10FFFF, the
// last code point, and still passes. NUL is refused even though it is valid UTF-8.
TEST_F(CommandsTest, ClipboardSafetyOfEditorBytes) {
    const struct {
        std::string bytes;
        bool safe;
    } cases[] = {
        {"", true},
        {"plain ASCII\r\n\t", true},
        {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {kRawByte, false},
        {kSurrogate, false},
        {"\xC3", false},
        {"\xC0\x80", false},
        {"\xE0\x80\x80", false},
        {std::string("\0", 1), false},
        {"\xF4\x8F\xBF\xBF", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.safe, IsClipboardSafe(c.bytes.data(), c.bytes.size())) << c.bytes.size() << " bytes";
}

// ---------------------------------------------------------------------------
// Read-only texts

TEST_F(CommandsTest, ReadOnlyTextRefusesEveryChange) {
    // The text and the selection below give the commands something to work on: a tab, leading
    // blanks, a line break inside the selection and lower-case letters.
    const std::string text = "one\ttwo\n  three (x)\nfour\n";
    // The order matters for the clipboard check after the loop: "cut or copy" must stay behind
    // "paste", and no command that writes to the clipboard may follow it.
    const std::vector<std::pair<const char*, std::function<void(Vx_Edit*)>>> commands = {
        {"delete selection", [](Vx_Edit* e) { e->DeleteSelection(); }},
        {"delete line", [](Vx_Edit* e) { e->DeleteLine(); }},
        {"cut line", [](Vx_Edit* e) { e->CutLine(); }},
        {"insert tab", [](Vx_Edit* e) { e->InsertTab(); }},
        {"remove tab", [](Vx_Edit* e) { e->RemoveTab(); }},
        {"join", [](Vx_Edit* e) { e->JoinLines(); }},
        {"split", [](Vx_Edit* e) { e->SplitLines(); }},
        {"upper", [](Vx_Edit* e) { e->MakeUpperCase(); }},
        {"lower", [](Vx_Edit* e) { e->MakeLowerCase(); }},
        {"duplicate", [](Vx_Edit* e) { e->DuplicateLine(); }},
        {"move up", [](Vx_Edit* e) { e->MoveLineUp(); }},
        {"move down", [](Vx_Edit* e) { e->MoveLineDown(); }},
        {"tabs to spaces", [](Vx_Edit* e) { EXPECT_EQ(0, e->TabsToSpaces()); }},
        {"spaces to tabs", [](Vx_Edit* e) { EXPECT_EQ(0, e->SpacesToTabs()); }},
        {"date", [](Vx_Edit* e) { e->InsertDateTime(); }},
        {"trim", [](Vx_Edit* e) { e->TrimTrailingBlanks(); }},
        {"line ends", [](Vx_Edit* e) { e->ConvertLineEnds(LineEnding::kCrLf); }},
        {"paste", [](Vx_Edit* e) { e->PasteIfPossible(); }},
        {"cut or copy", [](Vx_Edit* e) { e->CutOrCopy(); }},
        {"undo", [](Vx_Edit* e) { e->UndoIfPossible(); }},
    };
    // Gives the paste command text it could insert; with an empty clipboard it would leave the
    // text alone for another reason.
    SetClipboardText("pasted");
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        Start(text);
        m_edit->SetSelection(0, 14);
        // Set after Start, which makes the text writable again, and before the command, so that
        // the command alone meets the refusal.
        m_edit->SetReadOnly(true);
        command(m_edit);
        EXPECT_EQ(text, Bytes());
        EXPECT_FALSE(m_edit->GetModify());
    }
    // Cutting a read-only text copies the selection and removes nothing.
    EXPECT_EQ("one\ttwo\n  thre", ClipboardText());
}

// ---------------------------------------------------------------------------
// Date and time

TEST_F(CommandsTest, DateAndTimeReplaceTheSelectionInTheLocaleForm) {
    Start("before [old] after");
    // Bytes 7 to 12 are "[old]" with both brackets; the blanks around it stay outside and are
    // checked as part of the two ends.
    m_edit->SetSelection(7, 12);
    const wxDateTime now = wxDateTime::Now();
    m_edit->InsertDateTime();
    const wxString text = m_edit->GetText();
    EXPECT_TRUE(text.StartsWith("before ")) << text;
    EXPECT_TRUE(text.EndsWith(" after")) << text;
    EXPECT_FALSE(text.Contains("[old]"));
    // The form of the date depends on the locale, so the year alone is looked for.
    EXPECT_TRUE(text.Contains(wxString::Format("%d", now.GetYear()))) << text;
    // Removing the old selection and inserting the date must form one undo step together.
    EXPECT_TRUE(OneUndoGivesBack("before [old] after"));
}

// ---------------------------------------------------------------------------
// Folding

class FoldTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        // Fold levels come from the lexer, and only with "fold" switched on. With "fold.compact"
        // at 0, blank lines are not drawn into the block above them. These settings come before
        // Start so that the text is styled with them.
        m_edit->SetLexer(wxSTC_LEX_CPP);
        m_edit->SetProperty("fold", "1");
        m_edit->SetProperty("fold.compact", "0");
        // Nested blocks, a header without children and plain lines between.
        Start(
            "int a;\n"      // 0
            "void f() {\n"  // 1 header
            "  if (x) {\n"  // 2 header
            "    y();\n"    // 3
            "  }\n"         // 4
            "  {}\n"        // 5
            "}\n"           // 6
            "int b;\n"      // 7
            "void g() {\n"  // 8 header
            "  z();\n"      // 9
            "}\n"           // 10
            "int c;\n"      // 11
            "void h() {\n"  // 12 header, a blank line first
            "\n"            // 13
            "  if (y) {\n"  // 14 header
            "\n"            // 15
            "  }\n"         // 16
            "}\n");         // 17
    }
    // Expanded flag and visibility of every line.
    std::vector<int> FoldState() {
        // Bit 1 stands for visible and bit 2 for expanded: 3 is an untouched line, 1 a collapsed
        // header still in view, 0 a collapsed header hidden inside another fold.
        std::vector<int> state;
        for (int line = 0; line < m_edit->GetLineCount(); ++line)
            state.push_back((m_edit->GetFoldExpanded(line) ? 2 : 0) + (m_edit->GetLineVisible(line) ? 1 : 0));
        return state;
    }
};

TEST_F(FoldTest, FoldAllReachesTheStateOfCollapsingEveryHeaderInTurn) {
    // The plain reading: every header collapsed, one after the other.
    m_edit->Colourise(0, -1);
    // SetFoldState is called for plain lines too, so the loop needs no check for headers. The
    // inner headers 2 and 14 get collapsed although their outer blocks already hide them.
    for (int line = 0; line < m_edit->GetLineCount(); ++line)
        m_edit->SetFoldState(line, Vx_ScintillaCtrl::FoldMode::kCollapse);
    const std::vector<int> collapsed = FoldState();
    for (int line : {3, 4, 5, 6, 9, 10, 13, 14, 15, 16, 17}) EXPECT_EQ(0, collapsed[line] & 1) << line;
    for (int line : {0, 1, 7, 8, 11, 12}) EXPECT_EQ(1, collapsed[line] & 1) << line;
    for (int line : {1, 2, 8, 12, 14}) EXPECT_EQ(0, collapsed[line] & 2) << line << " is collapsed";

    m_edit->UnfoldAll();
    for (int line = 0; line < m_edit->GetLineCount(); ++line) EXPECT_EQ(3, FoldState()[line]) << line;

    // Fresh styling, as after loading: FoldAll finds the fold levels itself.
    m_edit->ClearDocumentStyle();
    // ClearDocumentStyle drops the styles and fold levels, and this moves the end of the styled
    // part back to 0. FoldAll then has no levels to read until the text is styled again.
    m_edit->StartStyling(0);
    m_edit->FoldAll();
    EXPECT_EQ(collapsed, FoldState());
    m_edit->UnfoldAll();
    // The round brackets matter: they make one 3 for each line, while braces would make a vector
    // of two elements.
    EXPECT_EQ(std::vector<int>(m_edit->GetLineCount(), 3), FoldState());
}

TEST_F(FoldTest, CurrentBlockFoldsTheEnclosingHeaderOnly) {
    m_edit->GotoLine(3);  // inside the inner block
    m_edit->FoldCurrentBlock();
    EXPECT_FALSE(m_edit->GetFoldExpanded(2));
    EXPECT_TRUE(m_edit->GetFoldExpanded(1));
    EXPECT_FALSE(m_edit->GetLineVisible(3));
    EXPECT_TRUE(m_edit->GetLineVisible(5));
    m_edit->FoldCurrentBlock();  // already folded: stays so
    EXPECT_FALSE(m_edit->GetFoldExpanded(2));
    // The caret now stands on the header itself: the command must take that header's own block,
    // not the one around it.
    m_edit->GotoLine(2);
    m_edit->UnfoldCurrentBlock();
    EXPECT_TRUE(m_edit->GetFoldExpanded(2));
    EXPECT_TRUE(m_edit->GetLineVisible(3));

    // A line outside every fold.
    m_edit->GotoLine(7);
    const std::vector<int> before = FoldState();
    m_edit->FoldCurrentBlock();
    m_edit->UnfoldCurrentBlock();
    EXPECT_EQ(before, FoldState());
    EXPECT_FALSE(m_edit->SetFoldState(7, Vx_ScintillaCtrl::FoldMode::kToggle));
}

// ---------------------------------------------------------------------------
// Braces

TEST_F(CommandsTest, BraceNavigation) {
    // Positions of the braces: "(" at 1, "[" at 3, "]" at 5, ")" at 9 and the unmatched "(" at 13;
    // the text ends at 15.
    Start("f(a[1], b) + (c");
    // Forward looks at the brace behind the caret's position, backward at the one before it, and
    // the caret moves only if the match lies in the asked direction. A forward jump stops in front
    // of the match: from 1 to 9, not 10. An expected position equal to the caret means that it
    // stays.
    const struct {
        int caret;
        bool forward;
        int expected;
    } cases[] = {
        {1, true, 9},    // just before "(": to its ")"
        {10, true, 10},  // just after ")": the match lies behind
        {10, false, 1},  // back to "("
        {2, false, 2},   // after "(": its match lies ahead
        {3, true, 5},    // before "[": to "]"
        {13, true, 13},  // an unmatched "(" goes nowhere
        {7, true, 7},    // plain text
        {0, false, 0},  {15, false, 15},
    };
    for (const auto& c : cases) {
        m_edit->GotoPos(c.caret);
        if (c.forward)
            m_edit->GotoBraceForward();
        else
            m_edit->GotoBraceBackward();
        EXPECT_EQ(c.expected, m_edit->GetCurrentPos()) << c.caret << (c.forward ? " forward" : " backward");
    }
}

// ---------------------------------------------------------------------------
// The selection's size

TEST_F(CommandsTest, SelectionIsCountedInCharactersAsTheEditorShowsThem) {
    const struct {
        const char* name;
        std::string text;
        int characters;
    } cases[] = {
        {"ASCII", "abc", 3},
        {"two- and three-byte characters", "\xC3\xA4\xE2\x82\xAC", 2},
        {"a character beyond 16 bits", "\xF0\x9F\x98\x80", 1},
        // The component shows each byte that forms no character on its own.
        {"a raw byte escape", "a" + kRawByte + "b", 6},
        {"a lone surrogate", kSurrogate, 3},
    };
    for (const auto& c : cases) {
        Start("[" + c.text + "]");
        // The selection is set in bytes while the result counts characters: "\xC3\xA4\xE2\x82\xAC"
        // takes 5 bytes, so 1 to 6, and counts as 2. Surrounded by the escape, "a" and "b" count
        // as 1 + 4 + 1 = 6.
        m_edit->SetSelection(1, 1 + static_cast<int>(c.text.size()));
        EXPECT_EQ(c.characters, m_edit->CountSelectedCharacters()) << c.name;
        // An empty selection must give 0 even right after a larger one was counted.
        m_edit->SetEmptySelection(1);
        EXPECT_EQ(0, m_edit->CountSelectedCharacters()) << c.name;
    }
}

TEST_F(CommandsTest, CountOfALargeSelectionFollowsChangesOfTheSameLength) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "ab";
    Start(text);
    m_edit->SelectAll();
    EXPECT_EQ(6000, m_edit->CountSelectedCharacters());
    // A repeated call with nothing changed must give the same number.
    EXPECT_EQ(6000, m_edit->CountSelectedCharacters());
    // Two bytes become one character of two bytes: same length, same
    // selection, one character less.
    m_edit->SetTargetRange(0, 2);
    m_edit->ReplaceTargetRaw("\xC3\xA4", 2);
    // Sets the same range as before in case the replacement moved its ends. A count remembered by
    // range and text length alone would still say 6000 here, whereas 5998 letters and one two-byte
    // character make 5999.
    m_edit->SetSelection(0, 6000);
    EXPECT_EQ(5999, m_edit->CountSelectedCharacters());
    m_edit->Undo();
    m_edit->SetSelection(0, 6000);
    EXPECT_EQ(6000, m_edit->CountSelectedCharacters());
}

// ---------------------------------------------------------------------------
// Edges: an empty text, the first and the last line

// Commands that change nothing without a selection, a fold or a brace.
TEST_F(CommandsTest, EveryCommandOnAnEmptyTextAndAtTheEdgesKeepsTheText) {
    const std::vector<std::pair<const char*, std::function<void(Vx_Edit*)>>> commands = {
        {"undo", [](Vx_Edit* e) { e->UndoIfPossible(); }},
        {"redo", [](Vx_Edit* e) { e->RedoIfPossible(); }},
        {"copy", [](Vx_Edit* e) { e->CopySelection(); }},
        {"cut or copy", [](Vx_Edit* e) { e->CutOrCopy(); }},
        {"join", [](Vx_Edit* e) { e->JoinLines(); }},
        {"split", [](Vx_Edit* e) { e->SplitLines(); }},
        {"upper", [](Vx_Edit* e) { e->MakeUpperCase(); }},
        {"tabs", [](Vx_Edit* e) { e->TabsToSpaces(); }},
        {"spaces", [](Vx_Edit* e) { e->SpacesToTabs(); }},
        {"fold all", [](Vx_Edit* e) { e->FoldAll(); }},
        {"unfold all", [](Vx_Edit* e) { e->UnfoldAll(); }},
        {"fold block", [](Vx_Edit* e) { e->FoldCurrentBlock(); }},
        {"unfold block", [](Vx_Edit* e) { e->UnfoldCurrentBlock(); }},
        {"brace back", [](Vx_Edit* e) { e->GotoBraceBackward(); }},
        {"brace forward", [](Vx_Edit* e) { e->GotoBraceForward(); }},
        {"line ends", [](Vx_Edit* e) { e->ConvertLineEnds(LineEnding::kNone); }},
        {"count", [](Vx_Edit* e) { EXPECT_EQ(0, e->CountSelectedCharacters()); }},
    };
    // The empty text, one line without a line end, and two lines, so that the start and the end
    // lie on the same position, the same line and different lines in turn.
    for (const char* text : {"", "only line", "a\nb"}) {
        for (const auto& [name, command] : commands) {
            // The caret visits both ends because commands that look before or behind it, such as
            // the brace jumps, have no character there to read.
            for (bool atEnd : {false, true}) {
                SCOPED_TRACE(std::string(name) + " on [" + text +
                             (atEnd ? "] at the end" : "] at the start"));
                Start(text);
                if (atEnd)
                    m_edit->DocumentEnd();
                else
                    m_edit->DocumentStart();
                command(m_edit);
                EXPECT_EQ(text, Bytes());
            }
        }
    }
}

}  // namespace
