// Replacing (one, all, in the selection, across all documents) and marking
// (mark all, unmark, in the selection or not), with the cases where a loop
// could run away: patterns that match nothing at all, such as "^" or "x*".
#include <algorithm>
#include <chrono>
#include <cstring>

#include "find/editor_search.h"
#include "find_fixture.h"

namespace vxtest {
namespace {

class ReplaceTest : public FindTest {
protected:
    void SetUp() override {
        FindTest::SetUp();
        SetOption(Vx_FindIds::kShowInformation, false);
        Radio(Vx_FindIds::kDirection)->SetSelection(1);
        SetOption(Vx_FindIds::kAllDocuments, false);
        SetOption(Vx_FindIds::kSelectedText, false);
    }
};

// Replace All over one document, for a table of texts and patterns.
TEST_F(ReplaceTest, ReplaceAllGivesTheExpectedText) {
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        bool regex;
        bool matchCase;
        const char* expected;
    };
    const Case cases[] = {
        {"a cat and a dog", "a", "the", false, true, "the cthet thend the dog"},
        {"aaa", "a", "aa", false, true, "aaaaaa"},
        {"one two one", "one", "", false, true, " two "},
        {"Hello hello HELLO", "hello", "bye", false, false, "bye bye bye"},
        {"caf\xC3\xA9 caf\xC3\xA9", "\xC3\xA9", "e\xCC\x81\xE2\x82\xAC", false, true,
         "cafe\xCC\x81\xE2\x82\xAC cafe\xCC\x81\xE2\x82\xAC"},
        {"x1 y22 z333", "\\([a-z]\\)\\([0-9]+\\)", "\\2\\1", true, true, "1x 22y 333z"},
        {"ab ab ab", "b", "bbbb", true, true, "abbbb abbbb abbbb"},
        // Patterns that also match nothing: each position once, and the loop ends.
        {"one\ntwo\nthree", "^", "> ", true, true, "> one\n> two\n> three"},
        {"one\ntwo\n", "^", "> ", true, true, "> one\n> two\n> "},
        {"a\r\nb", "$", ";", true, true, "a;\r\nb;"},
        // The component finds no match of no length at the end of the text.
        {"abc", "x*", "-", true, true, "-a-b-c"},
        {"baa", "a*", "Y", true, true, "YbY"},
        {"abc", "x*", "", true, true, "abc"},
        {"", "^", "> ", true, true, ""},
    };
    for (const Case& c : cases) {
        SetText(Active(), c.text);
        Options(false, false, c.matchCase, c.regex);
        Search(wxString::FromUTF8(c.find), wxString::FromUTF8(c.replacement));
        Press(wxID_REPLACE_ALL);
        EXPECT_EQ(Text(Active()), c.expected) << c.text << " / " << c.find;
    }
}

// Replace All builds the new text in one pass: each substitution gives what
// the component's own substitution gives for the same match.
TEST_F(ReplaceTest, ReplaceAllSubstitutesAsTheComponentDoes) {
    const std::string text = "x1 y22 caf\xC3\xA9 z333\n\xD0\xB6\xD1\x83\xD0\xBA 4\n";
    const char* pattern = "\\([^ \\n0-9]+\\)\\( *\\)\\([0-9]*\\)";
    for (const char* replacement :
         {"\\3\\1", "<\\0>", "\\1\\n\\t|", "a\\\\b", "\\q\\", "\\9-\\2-", "\xE2\x82\xAC"}) {
        // The component, one match at a time, on a copy.
        SetText(Active(), text);
        std::string expected;
        int position = 0;
        const int length = Active()->GetLength();
        Active()->SetSearchFlags(wxSTC_FIND_REGEXP | wxSTC_FIND_MATCHCASE);
        while (position < length) {
            Active()->SetTargetRange(position, length);
            if (Active()->SearchInTarget(wxString::FromUTF8(pattern)) < 0) break;
            const int start = Active()->GetTargetStart();
            const int end = Active()->GetTargetEnd();
            const std::string before = Text(Active());
            expected += before.substr(static_cast<size_t>(position), static_cast<size_t>(start - position));
            const int inserted =
                Active()->ReplaceTargetRERaw(replacement, static_cast<int>(strlen(replacement)));
            expected += Text(Active()).substr(static_cast<size_t>(start), static_cast<size_t>(inserted));
            SetText(Active(), before);
            position = end > start ? end : start + 1;
        }
        expected += text.substr(static_cast<size_t>(std::min(position, length)));
        SetText(Active(), text);
        Options(false, false, true, true);
        Search(wxString::FromUTF8(pattern), wxString::FromUTF8(replacement));
        Press(wxID_REPLACE_ALL);
        EXPECT_EQ(Text(Active()), expected) << replacement;
    }
}

// The one change of a replace-all keeps bookmarks and search marks on the
// lines they were on, even where the change joins or splits lines, and a
// replace-all told to stop changes nothing.
TEST_F(ReplaceTest, ReplaceAllKeepsLineMarkersAndCanBeCancelled) {
    SetText(Active(), "keep\nx one\nplain\nx two\nx\nlast\n");
    Active()->AddBookmark(0);
    Active()->AddBookmark(2);
    Active()->AddBookmark(4);
    Active()->MarkerAdd(3, Vx_EditIds::kMarkerSearch);
    int start = 0;
    int end = Active()->GetLength();
    Vx_EditorSearch search(*Active(), "x", wxSTC_FIND_MATCHCASE);
    EXPECT_EQ(search.Replace(start, end, true, true, "Y\nY", false), 3);
    EXPECT_EQ(Text(Active()), "keep\nY\nY one\nplain\nY\nY two\nY\nY\nlast\n");
    EXPECT_EQ(MarkedLines(Active(), Vx_EditIds::kMarkerBookmark), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(MarkedLines(Active()), (std::vector<int>{4}));
    Active()->Undo();
    EXPECT_EQ(Text(Active()), "keep\nx one\nplain\nx two\nx\nlast\n");

    std::string many;
    for (int i = 0; i < 10000; ++i) many += "ab\n";
    SetText(Active(), many);
    start = 0;
    end = Active()->GetLength();
    Vx_ReplaceProgress progress;
    progress.after = std::chrono::milliseconds(0);
    double reported = -1;
    progress.report = [&](double done) {
        reported = done;
        return false;
    };
    Vx_EditorSearch cancelled(*Active(), "b", wxSTC_FIND_MATCHCASE);
    EXPECT_EQ(cancelled.Replace(start, end, true, true, "c", false, progress), 0);
    EXPECT_GT(reported, 0.0);
    EXPECT_LT(reported, 1.0);
    EXPECT_EQ(Text(Active()), many);
    EXPECT_FALSE(Active()->CanUndo());
}

// A replace-all of megabytes goes in stretch by stretch: the text is the one
// of matching the whole old text, undone in one step, and one cancelled
// after some stretches went in is as it was.
TEST_F(ReplaceTest, ALargeReplaceAllIsOneStepAndCancelsWhole) {
    std::string text;
    std::string expected;
    for (int i = 0; i < 200000; ++i) {
        const std::string number = std::to_string(i);
        text += "ab " + number + " cd\n";
        expected += "ab <" + number + "> cd\n";
    }
    SetText(Active(), text);
    Active()->AddBookmark(150000);
    int start = 0;
    int end = Active()->GetLength();
    Vx_EditorSearch search(*Active(), "[0-9]+", wxSTC_FIND_REGEXP | wxSTC_FIND_MATCHCASE);
    EXPECT_EQ(search.Replace(start, end, true, true, "<\\0>", true), 200000);
    EXPECT_EQ(end, static_cast<int>(expected.size()));
    EXPECT_TRUE(Text(Active()) == expected);
    EXPECT_EQ(MarkedLines(Active(), Vx_EditIds::kMarkerBookmark), (std::vector<int>{150000}));
    Active()->Undo();
    EXPECT_TRUE(Text(Active()) == text);
    EXPECT_FALSE(Active()->CanUndo());
    EXPECT_EQ(MarkedLines(Active(), Vx_EditIds::kMarkerBookmark), (std::vector<int>{150000}));
    Active()->Redo();
    EXPECT_TRUE(Text(Active()) == expected);
    EXPECT_EQ(MarkedLines(Active(), Vx_EditIds::kMarkerBookmark), (std::vector<int>{150000}));
    Active()->Undo();
    Vx_ReplaceProgress progress;
    progress.after = std::chrono::milliseconds(0);
    int reports = 0;
    progress.report = [&](double) { return ++reports < 40; };
    start = 0;
    end = Active()->GetLength();
    EXPECT_EQ(search.Replace(start, end, true, true, "<\\0>", true, progress), 0);
    EXPECT_EQ(reports, 40);
    EXPECT_EQ(end, static_cast<int>(text.size()));
    EXPECT_TRUE(Text(Active()) == text);
    EXPECT_EQ(MarkedLines(Active(), Vx_EditIds::kMarkerBookmark), (std::vector<int>{150000}));
}

TEST_F(ReplaceTest, ReplaceAllIgnoresTheSelectionAndUndoesInOneStep) {
    const std::string before = "red green red\nred blue\n";
    SetText(Active(), before);
    Active()->SetSelection(0, 3);
    const int layoutCache = Active()->GetLayoutCache();
    Options(false, false, true, false);
    Search("red", "orange");
    SetOption(Vx_FindIds::kShowInformation, true);
    wxArrayString texts;
    wxTEST_DIALOG(Press(wxID_REPLACE_ALL), MessageAnswer(wxID_OK, &texts));
    EXPECT_EQ(Text(Active()), "orange green orange\norange blue\n");
    // The editor keeps its layout cache setting once the replacing is done.
    EXPECT_EQ(Active()->GetLayoutCache(), layoutCache);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Replaced 3 occurrences of \"red\" with \"orange\". ");
    ASSERT_TRUE(Active()->CanUndo());
    Active()->Undo();
    EXPECT_EQ(Text(Active()), before);
    EXPECT_FALSE(Active()->CanUndo());
    // The histories took both texts.
    EXPECT_EQ(m_dialog->GetSearchBox()->GetString(0), "red");
    EXPECT_EQ(m_dialog->GetReplaceBox()->GetString(0), "orange");
}

TEST_F(ReplaceTest, ReplaceReplacesTheSelectedMatchAndMovesToTheNext) {
    SetText(Active(), "ab ab ab");
    Options(false, false, true, false);
    Search("ab", "xyz");
    // With nothing selected nothing is replaced; the next match is selected.
    Active()->SetEmptySelection(0);
    Press(wxID_REPLACE);
    EXPECT_EQ(Text(Active()), "ab ab ab");
    EXPECT_EQ(Selection(Active()), std::make_pair(0, 2));
    Press(wxID_REPLACE);
    EXPECT_EQ(Text(Active()), "xyz ab ab");
    EXPECT_EQ(Selection(Active()), std::make_pair(4, 6));
    // Upwards: the selected match goes, the one before it is selected.
    Active()->SetSelection(7, 9);
    Radio(Vx_FindIds::kDirection)->SetSelection(0);
    Press(wxID_REPLACE);
    EXPECT_EQ(Text(Active()), "xyz ab xyz");
    EXPECT_EQ(Selection(Active()), std::make_pair(4, 6));
}

TEST_F(ReplaceTest, ReplaceInSelectionKeepsTheAdjustedSelection) {
    SetText(Active(), "aa [aa aa] aa");
    Options(false, false, true, false);
    SetOption(Vx_FindIds::kSelectedText, true);
    Search("aa", "b");
    Active()->SetSelection(3, 10);
    Press(wxID_REPLACE);
    EXPECT_EQ(Text(Active()), "aa [b b] aa");
    EXPECT_EQ(Selection(Active()), std::make_pair(3, 8));
    Active()->Undo();
    EXPECT_EQ(Text(Active()), "aa [aa aa] aa");
    // "Replace All" does not look at the scope box outside all documents.
    Press(wxID_REPLACE_ALL);
    EXPECT_EQ(Text(Active()), "b [b b] b");
}

TEST_F(ReplaceTest, ReadOnlyDocumentsAreRefused) {
    SetText(Active(), "keep keep");
    Active()->SetReadOnly(true);
    Options(false, false, true, false);
    Search("keep", "lose");
    Active()->SetSelection(0, 4);
    Press(wxID_REPLACE);
    Press(wxID_REPLACE_ALL);
    EXPECT_EQ(Text(Active()), "keep keep");
    EXPECT_EQ(m_bells, 2);
    // Across documents a read-only one is skipped with a bell, the others done.
    Vx_Edit* second = AddEditor("keep");
    m_owner.active = 0;
    SetOption(Vx_FindIds::kAllDocuments, true);
    Press(wxID_REPLACE_ALL);
    EXPECT_EQ(Text(Editor(0)), "keep keep");
    EXPECT_EQ(Text(second), "lose");
    EXPECT_EQ(m_bells, 3);
}

TEST_F(ReplaceTest, ReplaceAllAcrossAllDocuments) {
    SetText(Editor(0), "x one x");
    Vx_Edit* second = AddEditor("x two x");
    Vx_Edit* third = AddEditor("x three x");
    third->SetSelection(0, 5);
    m_owner.active = 1;
    Options(false, false, true, false);
    SetOption(Vx_FindIds::kAllDocuments, true);
    Search("x", "yy");
    SetOption(Vx_FindIds::kShowInformation, true);
    wxArrayString texts;
    wxTEST_DIALOG(Press(wxID_REPLACE_ALL), MessageAnswer(wxID_OK, &texts));
    EXPECT_EQ(Text(Editor(0)), "yy one yy");
    EXPECT_EQ(Text(second), "yy two yy");
    EXPECT_EQ(Text(third), "yy three yy");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Replaced 6 occurrences of \"x\" with \"yy\". ");
    // One undo step in each document.
    for (Vx_Edit* editor : {Editor(0), second, third}) {
        editor->Undo();
        EXPECT_FALSE(editor->CanUndo());
    }
    // With "Selected text" each document's own selection is the range.
    SetOption(Vx_FindIds::kSelectedText, true);
    SetOption(Vx_FindIds::kShowInformation, false);
    Editor(0)->SetSelection(0, 3);
    second->SetEmptySelection(0);
    third->SetSelection(2, 9);
    Press(wxID_REPLACE_ALL);
    EXPECT_EQ(Text(Editor(0)), "yy one x");
    EXPECT_EQ(Text(second), "x two x");
    EXPECT_EQ(Text(third), "x three yy");
    EXPECT_EQ(Selection(third), std::make_pair(2, 10));
}

TEST_F(ReplaceTest, ReplaceAcrossDocumentsAsksToContinueDocumentByDocument) {
    SetText(Editor(0), "a b a");
    Vx_Edit* second = AddEditor("b a b");
    Vx_Edit* third = AddEditor("none");
    m_owner.active = 0;
    Options(false, false, true, false);
    SetOption(Vx_FindIds::kAllDocuments, true);
    SetOption(Vx_FindIds::kShowInformation, true);
    Search("a", "c");
    // Yes: the next document becomes active with its first match selected.
    wxArrayString texts, captions;
    wxTEST_DIALOG(Press(wxID_REPLACE), MessageAnswer(wxID_YES, &texts, &captions));
    EXPECT_EQ(Text(Editor(0)), "c b c");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "Replaced 2 occurrences of \"a\" with \"c\" in current documents. "
              "\n\nDo you want to continue.(next document)");
    EXPECT_EQ(captions[0], "Replace");
    EXPECT_EQ(Active(), second);
    EXPECT_EQ(Selection(second), std::make_pair(2, 3));
    EXPECT_EQ(Text(second), "b a b");
    // No: the current document stays active.
    texts.clear();
    wxTEST_DIALOG(Press(wxID_REPLACE), MessageAnswer(wxID_NO, &texts));
    EXPECT_EQ(Text(second), "b c b");
    EXPECT_EQ(Active(), second);
    // Going on into a document without a match keeps its selection.
    third->SetSelection(1, 3);
    wxTEST_DIALOG(Press(wxID_REPLACE), MessageAnswer(wxID_YES, &texts));
    EXPECT_EQ(Active(), third);
    EXPECT_EQ(Selection(third), std::make_pair(1, 3));
    // The last document: a plain result, no question.
    texts.clear();
    wxTEST_DIALOG(Press(wxID_REPLACE), MessageAnswer(wxID_OK, &texts));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Replaced 0 occurrences of \"a\" with \"c\". ");
}

TEST_F(ReplaceTest, AnInvalidRegularExpressionReplacesNothing) {
    SetText(Active(), "a\\(b");
    Options(false, false, true, true);
    Search("\\(b", "x");
    Press(wxID_REPLACE_ALL);
    EXPECT_EQ(m_bells, 1);
    SetOption(Vx_FindIds::kShowInformation, true);
    wxArrayString texts, captions;
    wxTEST_DIALOG(Press(wxID_REPLACE_ALL), MessageAnswer(wxID_OK, &texts, &captions));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(captions[0], "Error");
    EXPECT_EQ(Text(Active()), "a\\(b");
    EXPECT_FALSE(Active()->CanUndo());
}

TEST_F(ReplaceTest, ANoMatchPatternEndsOnALargeText) {
    // A run-away loop would never come back; the timeout only bounds a hang.
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line\n";
    SetText(Active(), text);
    Options(false, false, true, true);
    Search("^", "# ");
    const auto started = std::chrono::steady_clock::now();
    Press(wxID_REPLACE_ALL);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_EQ(Active()->GetLineCount(), 20001);
    EXPECT_EQ(Active()->GetLine(19999), "# line\n");
    EXPECT_EQ(Active()->GetLine(20000), "# ");
    // Every position but the line ends, where the component finds no match of
    // no length.
    EXPECT_EQ(m_dialog->MarkAll(Active(), "x*", true, true, false), 20000 * 6 + 2);
}

// ---------------------------------------------------------------------------
// Marks

TEST_F(FindTest, MarkAllAndUnmarkWithBookmarksAndHighlights) {
    SetText(Active(), "fox\nno\nfox fox\nfox\n");
    SetOption(Vx_FindIds::kUnmarkEachSearch, false);
    Active()->AddBookmark(1);
    EXPECT_EQ(m_dialog->MarkAll(Active(), "fox", true, false, false), 4);
    EXPECT_EQ(MarkedLines(Active()), (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(Highlights(Active()).empty());
    EXPECT_EQ(m_dialog->MarkAll(Active(), "fox", false, true, false), 4);
    EXPECT_EQ(Highlights(Active()), (std::vector<std::pair<int, int>>{{0, 3}, {7, 10}, {11, 14}, {15, 18}}));
    // The selection is not touched.
    EXPECT_EQ(Selection(Active()), std::make_pair(0, 0));

    // Unmark in the selection: only the selected lines, only search marks.
    Active()->SetSelection(8, 16);
    m_dialog->ClearMarks(Active(), true, true, true);
    EXPECT_EQ(MarkedLines(Active()), (std::vector<int>{0}));
    EXPECT_EQ(Highlights(Active()), (std::vector<std::pair<int, int>>{{0, 3}, {7, 8}, {16, 18}}));
    EXPECT_EQ(MarkedLines(Active(), Vx_EditIds::kMarkerBookmark), (std::vector<int>{1}));
    m_dialog->ClearMarks(Active(), true, true, false);
    EXPECT_TRUE(MarkedLines(Active()).empty());
    EXPECT_TRUE(Highlights(Active()).empty());
    EXPECT_EQ(MarkedLines(Active(), Vx_EditIds::kMarkerBookmark), (std::vector<int>{1}));
}

TEST_F(FindTest, MarkInSelectionAndTheMarkButtons) {
    SetText(Active(), "ant\nant\nant\nant\n");
    Search("ant");
    SetOption(Vx_FindIds::kBookmark, true);
    SetOption(Vx_FindIds::kHighlight, false);
    SetOption(Vx_FindIds::kMarkInSelection, true);
    SetOption(Vx_FindIds::kUnmarkEachSearch, true);
    SetOption(Vx_FindIds::kShowInformation, true);
    // No selection: nothing is marked, and the count says so.
    Active()->SetEmptySelection(0);
    wxArrayString texts;
    wxTEST_DIALOG(Press(Vx_FindIds::kMark), MessageAnswer(wxID_OK, &texts));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Found and marked: 0 ");
    Active()->SetSelection(4, 12);
    wxTEST_DIALOG(Press(Vx_FindIds::kMark), MessageAnswer(wxID_OK, &texts));
    EXPECT_EQ(texts.Last(), "Found and marked: 2 ");
    EXPECT_EQ(MarkedLines(Active()), (std::vector<int>{1, 2}));
    // A new marking first removes the old marks in its range.
    Active()->SetSelection(8, 16);
    wxTEST_DIALOG(Press(Vx_FindIds::kMark), MessageAnswer(wxID_OK, &texts));
    EXPECT_EQ(MarkedLines(Active()), (std::vector<int>{1, 2, 3}));
    Active()->SetSelection(0, 16);
    Press(Vx_FindIds::kUnmark);
    EXPECT_TRUE(MarkedLines(Active()).empty());
    // Empty search text or no editor: the bell and nothing else.
    EXPECT_EQ(m_dialog->MarkAll(Active(), "", true, true, false), 0);
    EXPECT_EQ(m_dialog->MarkAll(nullptr, "ant", true, true, false), 0);
    EXPECT_EQ(m_bells, 2);
}

TEST_F(FindTest, MarkAllWithAPatternThatMatchesNothingEnds) {
    SetText(Active(), "a\nbb\n\nccc");
    SetOption(Vx_FindIds::kUnmarkEachSearch, false);
    Options(false, false, true, true);
    // Every line start once, the empty line too.
    EXPECT_EQ(m_dialog->MarkAll(Active(), "^", true, true, false), 4);
    EXPECT_EQ(MarkedLines(Active()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(Highlights(Active()).empty());
    EXPECT_EQ(m_dialog->MarkAll(Active(), "$", false, false, false), 4);
    // Runs of b or nothing: the empty ones count, the run is highlighted.
    EXPECT_EQ(m_dialog->MarkAll(Active(), "b*", false, true, false), 5);
    EXPECT_EQ(Highlights(Active()), (std::vector<std::pair<int, int>>{{2, 4}}));
}

}  // namespace
}  // namespace vxtest
