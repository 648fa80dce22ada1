// Finding in the active editor: directions, wrap-around and its bell, the
// match options, regular expressions, marking what is found, the view sets
// and the "Not found" report.
#include "find/editor_search.h"
#include "find_fixture.h"

namespace vxtest {
namespace {

TEST_F(FindTest, FindsForwardAndBackwardSkippingTheSelectedMatchAndWraps) {
    SetText(Active(), "one two one two one");
    Search("one");
    SetOption(Vx_FindIds::kWrapAround, true);
    EXPECT_TRUE(m_dialog->FindNext(true));
    EXPECT_EQ(Selection(Active()), std::make_pair(0, 3));
    EXPECT_TRUE(m_dialog->FindNext(true));
    EXPECT_EQ(Selection(Active()), std::make_pair(8, 11));
    // The caret ends at the end of the match, the anchor at its start.
    EXPECT_EQ(Active()->GetCurrentPos(), 11);
    EXPECT_EQ(Active()->GetAnchor(), 8);
    EXPECT_TRUE(m_dialog->FindNext(true));
    EXPECT_EQ(Selection(Active()), std::make_pair(16, 19));
    EXPECT_EQ(m_bells, 0);
    // From the last match down: one bell, then the first match again.
    EXPECT_TRUE(m_dialog->FindNext(true));
    EXPECT_EQ(Selection(Active()), std::make_pair(0, 3));
    EXPECT_EQ(m_bells, 1);
    // Up from the first match wraps to the last one.
    EXPECT_TRUE(m_dialog->FindNext(false));
    EXPECT_EQ(Selection(Active()), std::make_pair(16, 19));
    EXPECT_EQ(m_bells, 2);
    EXPECT_TRUE(m_dialog->FindNext(false));
    EXPECT_EQ(Selection(Active()), std::make_pair(8, 11));
}

TEST_F(FindTest, WithoutWrapAroundAFailedSearchReportsAndKeepsTheSelection) {
    SetText(Active(), "one two one");
    Search("one");
    SetOption(Vx_FindIds::kWrapAround, false);
    Active()->SetSelection(0, 3);
    // Information off: one bell, nothing moves.
    EXPECT_FALSE(m_dialog->FindNext(false));
    EXPECT_EQ(m_bells, 1);
    EXPECT_EQ(Selection(Active()), std::make_pair(0, 3));
    // Information on: the message instead of the bell.
    SetOption(Vx_FindIds::kShowInformation, true);
    wxArrayString texts, captions;
    wxTEST_DIALOG(EXPECT_FALSE(m_dialog->FindNext(false)), MessageAnswer(wxID_OK, &texts, &captions));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Not found: one ");
    EXPECT_EQ(captions[0], "Result");
    EXPECT_EQ(m_bells, 1);
    EXPECT_EQ(Selection(Active()), std::make_pair(0, 3));
}

TEST_F(FindTest, AnAbsentTextWithWrapAroundRingsTwice) {
    SetText(Active(), "alpha beta");
    Search("gamma");
    SetOption(Vx_FindIds::kWrapAround, true);
    Active()->SetSelection(2, 4);
    EXPECT_FALSE(m_dialog->FindNext(true));
    EXPECT_EQ(m_bells, 2);
    EXPECT_EQ(Selection(Active()), std::make_pair(2, 4));
}

TEST_F(FindTest, EmptyTextOrNoEditorRingsAndChangesNothing) {
    SetText(Active(), "abc");
    Active()->SetSelection(1, 2);
    Search("");
    EXPECT_FALSE(m_dialog->FindNext(true));
    EXPECT_EQ(m_bells, 1);
    EXPECT_EQ(Selection(Active()), std::make_pair(1, 2));
    Search("abc");
    m_owner.active = -1;
    EXPECT_FALSE(m_dialog->FindNext(true));
    EXPECT_EQ(m_bells, 2);
}

// Where the first match lands from the start of the text for each option set.
TEST_F(FindTest, MatchOptionsDecideWhatMatches) {
    struct Case {
        const char* text;
        const char* find;
        bool wholeWord, startWord, matchCase, regex;
        int position;  // -1: not found
        int length;
    };
    const Case cases[] = {
        {"Cat concat cat", "cat", false, false, false, false, 0, 3},
        {"Cat concat cat", "cat", false, false, true, false, 7, 3},
        {"concat cat", "cat", true, false, false, false, 7, 3},
        {"concat catalog", "cat", false, true, false, false, 7, 3},
        {"concat catalog", "cat", true, true, false, false, -1, 0},
        {"concat catalog cat", "cat", true, true, false, false, 15, 3},
        {"x = foo42 + bar7;", "[a-z]+[0-9]+", false, false, false, true, 4, 5},
        {"key: value", "^key", false, false, false, true, 0, 3},
        {"a\nkey", "^key", false, false, false, true, 2, 3},
        {"a(b)c", "(b)", false, false, false, true, 1, 3},
        {"abcabc", "\\(abc\\)\\1", false, false, false, true, 0, 6},
        {"\xC3\xA9t\xC3\xA9 \xC3\x89T\xC3\x89", "\xC3\x89T\xC3\x89", false, false, true, false, 6, 5},
        // Case and words beyond ASCII: every script folds, accented letters
        // are part of their word, in plain text and regular expressions.
        {"Le CAF\xC3\x89 noir", "caf\xC3\xA9", false, false, false, false, 3, 5},
        {"Le CAF\xC3\x89 noir", "caf\xC3\xA9", false, false, true, false, -1, 0},
        {"un caf\xC3\xA9 caf", "caf", true, false, false, false, 9, 3},
        {"un caf\xC3\xA9 caf", "caf", true, false, false, true, 9, 3},
        {"\xC3\xA9"
         "caf caf",
         "caf", false, true, false, false, 6, 3},
        {"un caf\xC3\xA9", "caf", true, false, false, false, -1, 0},
        {"un caf\xC3\xA9", "caf", true, false, false, true, -1, 0},
        {"\xE2\x84\xAA"
         "elvin and K",
         "k", true, false, false, false, 13, 1},
        {"\xE2\x84\xAA"
         "elvin",
         "KELVIN", false, false, false, false, 0, 8},
        {"\xD0\x9F\xD1\x80\xD0\xB8 \xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80", false, false, false,
         false, 7, 6},
        {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82", false, false, false, false,
         0, 8},
    };
    SetOption(Vx_FindIds::kWrapAround, false);
    for (const Case& c : cases) {
        SetText(Active(), c.text);
        Options(c.wholeWord, c.startWord, c.matchCase, c.regex);
        Search(wxString::FromUTF8(c.find));
        const bool found = m_dialog->FindNext(true);
        EXPECT_EQ(found, c.position >= 0) << c.text << " / " << c.find;
        if (found) {
            EXPECT_EQ(Selection(Active()), std::make_pair(c.position, c.position + c.length))
                << c.text << " / " << c.find;
        }
    }
    Options(true, true, true, false);
    EXPECT_EQ(m_dialog->GetSearchFlags(), wxSTC_FIND_WHOLEWORD | wxSTC_FIND_WORDSTART | wxSTC_FIND_MATCHCASE);
    Options(false, false, false, true);
    EXPECT_EQ(m_dialog->GetSearchFlags(), wxSTC_FIND_REGEXP);
}

// The component takes any match of a regular expression for a word: the
// word rules are kept forwards, backwards and when marking, accented letters
// counting as letters.
TEST_F(FindTest, RegularExpressionsKeepTheWordRulesBothWays) {
    SetText(Active(), "caf caf\xC3\xA9 xcaf caf");  // "caf" at 0, 4 (in café), 11 (in xcaf), 15
    const int end = Active()->GetLength();
    Vx_EditorSearch whole(*Active(), "caf", wxSTC_FIND_REGEXP | wxSTC_FIND_WHOLEWORD);
    EXPECT_EQ(whole.Find(0, end).position, 0);
    EXPECT_EQ(whole.Find(1, end).position, 15);
    EXPECT_EQ(whole.Find(end, 0).position, 15);
    EXPECT_EQ(whole.Find(15, 0).position, 0);
    EXPECT_EQ(whole.Find(1, 14).position, -1);
    EXPECT_EQ(whole.MarkAll(0, end, false, true), 2);
    Vx_EditorSearch start(*Active(), "caf", wxSTC_FIND_REGEXP | wxSTC_FIND_WORDSTART);
    EXPECT_EQ(start.Find(1, end).position, 4);
    EXPECT_EQ(start.Find(14, 0).position, 4);
}

// Files of single-byte code pages reach the component as UTF-8: finding
// without regard to case and marking fold their letters too, under every
// locale the program may start in.
TEST_F(FindTest, CodePageFilesFoldBeyondAsciiInEveryLocale) {
    struct Case {
        const char* encoding;
        const char* text;  // UTF-8, as the file holds it once converted
        const char* find;
        int marks;
    } cases[] = {
        {"WINDOWS-1252", "Le CAF\u00C9 noir, le caf\u00E9 cr\u00E8me\n", "caf\u00E9", 2},
        {"WINDOWS-1251", "\u041F\u0420\u0418\u0412\u0415\u0422, \u043C\u0438\u0440! \u041C\u0418\u0420\n",
         "\u043C\u0438\u0440", 2},
        {"KOI8-R", "\u041F\u0420\u0418\u0412\u0415\u0422, \u043C\u0438\u0440! \u041C\u0418\u0420\n",
         "\u041C\u0438\u0420", 2},
        {"ISO-8859-7", "\u039F\u0394\u039F\u03A3 \u03BF\u03B4\u03BF\u03C2\n", "\u03BF\u03B4\u03BF\u03C3", 2},
    };
    vxtest::TempDir dir;
    for (const char* locale : vxtest::kTestLocales) {
        vxtest::StartTextLocaleUnder(locale);
        for (const Case& c : cases) {
            const std::string path = dir.Write("f.txt", vxtest::Iconv(c.text, c.encoding));
            ASSERT_TRUE(Active()->LoadFile(wxString::FromUTF8(path), c.encoding)) << c.encoding;
            Vx_EditorSearch search(*Active(), wxString::FromUTF8(c.find), 0);
            EXPECT_EQ(search.MarkAll(0, Active()->GetLength(), false, true), c.marks)
                << c.encoding << " under " << locale;
        }
    }
    vxtest::StartTextLocaleUnder("C");
}

TEST_F(FindTest, FoundMatchesAreMarkedAsTheOptionsSayAndUnmarkedForEachSearch) {
    SetText(Active(), "red\nblue\nred\nred red\n");
    Search("red");
    SetOption(Vx_FindIds::kBookmark, true);
    SetOption(Vx_FindIds::kHighlight, true);
    SetOption(Vx_FindIds::kMarkInSelection, false);
    SetOption(Vx_FindIds::kUnmarkEachSearch, false);
    m_dialog->FindNext(true);
    m_dialog->FindNext(true);
    EXPECT_EQ(MarkedLines(Active()), (std::vector<int>{0, 2}));
    EXPECT_EQ(Highlights(Active()), (std::vector<std::pair<int, int>>{{0, 3}, {9, 12}}));
    // Each search first removes the marks of the last one.
    SetOption(Vx_FindIds::kUnmarkEachSearch, true);
    m_dialog->FindNext(true);
    EXPECT_EQ(MarkedLines(Active()), (std::vector<int>{3}));
    EXPECT_EQ(Highlights(Active()), (std::vector<std::pair<int, int>>{{13, 16}}));
    // Neither mark option: the search marks nothing and, naming no kind of
    // mark, removes none either.
    SetOption(Vx_FindIds::kBookmark, false);
    SetOption(Vx_FindIds::kHighlight, false);
    m_dialog->FindNext(true);
    EXPECT_EQ(Selection(Active()), std::make_pair(17, 20));
    EXPECT_EQ(MarkedLines(Active()), (std::vector<int>{3}));
    EXPECT_EQ(Highlights(Active()), (std::vector<std::pair<int, int>>{{13, 16}}));
    SetOption(Vx_FindIds::kBookmark, true);
    SetOption(Vx_FindIds::kHighlight, true);
    m_dialog->FindNext(true);
    EXPECT_EQ(MarkedLines(Active()), (std::vector<int>{0}));
    // The user's bookmarks are not search marks and stay.
    Active()->AddBookmark(1);
    m_dialog->FindNext(true);
    EXPECT_EQ(MarkedLines(Active(), Vx_EditIds::kMarkerBookmark), (std::vector<int>{1}));
}

TEST_F(FindTest, ViewSetsPlaceTheFoundLine) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + "\n";
    text += "target\n";
    for (int i = 0; i < 400; ++i) text += "line\n";
    SetText(Active(), text);
    PumpEvents();
    const int targetLine = 400;
    const int onScreen = Active()->LinesOnScreen();
    ASSERT_GT(onScreen, 4);
    Search("target");
    SetOption(Vx_FindIds::kViewEnabled, true);
    struct Case {
        Vx_FoundLineView view;
        int firstVisible;
    };
    const Case cases[] = {
        {Vx_FoundLineView::kTop, targetLine},
        {Vx_FoundLineView::kCentre, targetLine - onScreen / 2},
        {Vx_FoundLineView::kBottom, targetLine - onScreen + 1},
    };
    for (const Case& c : cases) {
        Active()->SetEmptySelection(0);
        Active()->SetFirstVisibleLine(0);
        Radio(Vx_FindIds::kView)->SetSelection(static_cast<int>(c.view));
        ASSERT_TRUE(m_dialog->FindNext(true));
        // Centring may be off by one with an even number of lines on screen.
        EXPECT_NEAR(Active()->GetFirstVisibleLine(), c.firstVisible, 1) << static_cast<int>(c.view);
        EXPECT_EQ(Active()->GetSelectedText(), "target");
    }
    // Centre near the top does not scroll before the first line.
    Active()->SetFirstVisibleLine(50);
    Radio(Vx_FindIds::kView)->SetSelection(static_cast<int>(Vx_FoundLineView::kCentre));
    EXPECT_EQ(m_dialog->ShowFoundPosition(Active(), 7, false), 1);
    EXPECT_EQ(Active()->GetFirstVisibleLine(), 0);
    // The set of the search in files is its own.
    SetOption(Vx_FindIds::kFilesViewEnabled, true);
    Radio(Vx_FindIds::kFilesView)->SetSelection(static_cast<int>(Vx_FoundLineView::kTop));
    m_dialog->ShowFoundPosition(Active(), Active()->PositionFromLine(targetLine), true);
    EXPECT_EQ(Active()->GetFirstVisibleLine(), targetLine);
    EXPECT_EQ(Active()->GetCurrentPos(), Active()->PositionFromLine(targetLine));
}

TEST_F(FindTest, AnEmptyMatchAtTheCaretMovesOn) {
    SetText(Active(), "ab\ncd\nef");
    Options(false, false, false, true);
    SetOption(Vx_FindIds::kWrapAround, false);
    Search("^");
    std::vector<int> found;
    for (int i = 0; i < 4; ++i) {
        if (!m_dialog->FindNext(true)) break;
        found.push_back(Active()->GetCurrentPos());
    }
    EXPECT_EQ(found, (std::vector<int>{0, 3, 6}));
    found.clear();
    for (int i = 0; i < 4; ++i) {
        if (!m_dialog->FindNext(false)) break;
        found.push_back(Active()->GetCurrentPos());
    }
    EXPECT_EQ(found, (std::vector<int>{3, 0}));
}

TEST_F(FindTest, AnInvalidRegularExpressionIsReportedAndChangesNothing) {
    SetText(Active(), "a [b c\nd");
    Active()->SetSelection(2, 4);
    Active()->AddSearchMark(1);
    Active()->HighlightRange(0, 1);
    Options(false, false, false, true);
    SetOption(Vx_FindIds::kUnmarkEachSearch, true);
    SetOption(Vx_FindIds::kMarkInSelection, false);
    SetOption(Vx_FindIds::kHighlight, true);
    Search("[b");
    // Information off: the bell only.
    EXPECT_FALSE(m_dialog->FindNext(true));
    EXPECT_EQ(m_bells, 1);
    // Information on: a message that names the pattern and the fault.
    SetOption(Vx_FindIds::kShowInformation, true);
    wxArrayString texts, captions;
    wxTEST_DIALOG(EXPECT_FALSE(m_dialog->FindNext(true)), MessageAnswer(wxID_OK, &texts, &captions));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].Contains("[b")) << texts[0];
    EXPECT_TRUE(texts[0].Contains("]")) << texts[0];
    EXPECT_EQ(captions[0], "Error");
    // Neither search removed the old marks or moved the selection.
    EXPECT_EQ(Selection(Active()), std::make_pair(2, 4));
    EXPECT_EQ(MarkedLines(Active()), (std::vector<int>{1}));
    EXPECT_EQ(Highlights(Active()), (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(Text(Active()), "a [b c\nd");
}

TEST_F(FindTest, AHugeSearchTextIsSearchedWithoutHarm) {
    const wxString needle(wxString('q', 200000));
    SetText(Active(), "start " + needle.ToStdString() + " end");
    Options(false, false, true, false);
    EXPECT_TRUE(m_dialog->FindAndReport(true, Active(), needle, false, true, false));
    EXPECT_EQ(Selection(Active()), std::make_pair(6, 6 + static_cast<int>(needle.size())));
    // As a regular expression it is too long for the component: reported.
    Options(false, false, true, true);
    Active()->SetEmptySelection(0);
    EXPECT_FALSE(m_dialog->FindAndReport(true, Active(), needle, false, true, false));
    EXPECT_EQ(m_bells, 1);
    EXPECT_EQ(Selection(Active()), std::make_pair(0, 0));
    // The search box holds what its entry can hold; what it holds is found.
    Options(false, false, true, false);
    Search(needle);
    EXPECT_TRUE(m_dialog->FindNext(true));
    EXPECT_EQ(Active()->GetSelectedText(), m_dialog->GetSearchBox()->GetValue());
}

}  // namespace
}  // namespace vxtest
