// Files changed or deleted by other programs are noticed when the window
// becomes active, and the user decides what happens to the document.
#include <sys/stat.h>
#include <unistd.h>

#include "frame_fixture.h"

namespace vxtest {
namespace {

// Answers a question after activating the window again from inside it, as
// the window manager does when the question closes.
class ActivatingAnswer : public wxExpectModalBase<wxMessageDialog> {
public:
    ActivatingAnswer(wxFrame* frame, int answer) : m_frame(frame), m_answer(answer) {}

protected:
    int OnInvoked(wxMessageDialog*) const override {
        wxActivateEvent again(wxEVT_ACTIVATE, true);
        m_frame->HandleWindowEvent(again);
        return m_answer;
    }

private:
    wxFrame* m_frame;
    int m_answer;
};

class ExternalChangeTest : public FrameTest {
protected:
    void Activate() {
        wxActivateEvent event(wxEVT_ACTIVATE, true);
        m_frame->HandleWindowEvent(event);
    }
    // Rewrites the file from outside with an older time, as a restored copy.
    void ChangeOutside(const wxString& path, const std::string& text) {
        const std::string bytes(path.utf8_str());
        struct stat before;
        ASSERT_EQ(stat(bytes.c_str(), &before), 0);
        ASSERT_TRUE(WriteFileBytes(bytes, text));
        const timespec older[2] = {{before.st_mtime - 3600, 0}, {before.st_mtime - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, bytes.c_str(), older, 0), 0);
    }
    // Activates the window, expecting no question.
    void NoQuestion() {
        NoDialogExpected none;
        Activate();
    }
    void Delete(const wxString& path) { ASSERT_EQ(unlink(path.utf8_str()), 0); }
};

TEST_F(ExternalChangeTest, AChangedFileIsOfferedForReloadOnce) {
    CreateFrame();
    const wxString a = File("a.txt", "old\n");
    m_frame->OpenFile(a, true);
    NoQuestion();  // nothing changed: nothing asked

    ChangeOutside(a, "new from outside\n");
    wxArrayString asked;
    wxTEST_DIALOG(Activate(), RecordedAnswer(wxID_YES, &asked));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "This file has been changed by another application.\nDo you want to reload it?\n\n" + a);
    EXPECT_EQ(Editor(0)->GetText(), "new from outside\n");
    EXPECT_FALSE(Editor(0)->IsModified());
    NoQuestion();

    // Declined: the same change is not asked about again, the next one is.
    ChangeOutside(a, "second\n");
    wxTEST_DIALOG(Activate(), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(Editor(0)->GetText(), "new from outside\n");
    NoQuestion();
    ChangeOutside(a, "third\n");
    wxTEST_DIALOG(Activate(), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_EQ(Editor(0)->GetText(), "third\n");
}

TEST_F(ExternalChangeTest, AModifiedDocumentIsAskedAboutTooAndReloadDiscardsItsEdits) {
    CreateFrame();
    const wxString a = File("a.txt", "old\n");
    m_frame->OpenFile(a, true);
    Type(Editor(0), "unsaved ");
    ChangeOutside(a, "outside\n");
    wxTEST_DIALOG(Activate(), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_EQ(Editor(0)->GetText(), "outside\n");
    EXPECT_FALSE(Editor(0)->IsModified());
}

TEST_F(ExternalChangeTest, ADeletedFileIsKeptAsModifiedOrClosed) {
    CreateFrame();
    const wxString a = File("a.txt"), b = File("b.txt");
    m_frame->OpenFile(a, true);
    m_frame->OpenFile(b, true);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);

    Delete(b);
    wxArrayString asked;
    wxTEST_DIALOG(Activate(), RecordedAnswer(wxID_YES, &asked));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(
        asked[0],
        "This file has been deleted, or is no longer available.\nDo you wish to keep the file open?\n\n" + b +
            ".");
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_TRUE(Editor(1)->IsModified());
    EXPECT_TRUE(PumpUntil([&] { return m_frame->GetDocumentNotebook()->GetPageText(1) == "*b.txt"; }));
    // Kept and modified, it is not asked about again.
    NoQuestion();

    Delete(a);
    wxTEST_DIALOG(Activate(), wxExpectModal<wxMessageDialog>(wxID_NO));
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(Editor(0)->GetFilePath(), b);
}

TEST_F(ExternalChangeTest, ADeletedModifiedFileIsLeftAlone) {
    CreateFrame();
    const wxString a = File("a.txt");
    m_frame->OpenFile(a, true);
    Type(Editor(0), "keep me");
    Delete(a);
    NoQuestion();
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_TRUE(Editor(0)->GetText().Contains("keep me"));
}

TEST_F(ExternalChangeTest, EveryGroupIsCheckedAfterTheCurrentOneClosed) {
    CreateFrame();
    const wxString a = File("a.txt"), b = File("b.txt"), c = File("c.txt");
    m_frame->OpenFile(a, true);
    m_frame->OpenFile(b, true);
    m_frame->OpenFile(c, true);
    m_frame->ActivateDocument(1, 0);
    ASSERT_EQ(m_frame->GetCurrentGroup(), 1);
    Delete(b);
    ChangeOutside(a, "changed a\n");
    ChangeOutside(c, "changed c\n");
    wxArrayString asked;
    wxTEST_DIALOG(Activate(), RecordedAnswer(wxID_NO, &asked), RecordedAnswer(wxID_YES, &asked),
                  RecordedAnswer(wxID_YES, &asked));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(asked[0].EndsWith(b + "."));
    EXPECT_TRUE(asked[1].EndsWith(a));
    EXPECT_TRUE(asked[2].EndsWith(c));
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(Editor(0)->GetText(), "changed a\n");
    EXPECT_EQ(Editor(1)->GetText(), "changed c\n");
}

TEST_F(ExternalChangeTest, UntitledDocumentsAreNeverChecked) {
    CreateFrame();
    m_frame->OpenFile(wxString(), false);
    Type(Editor(0), "draft");
    NoQuestion();
    EXPECT_EQ(m_frame->GetGroupCount(), 1);
}

TEST_F(ExternalChangeTest, AnActivationDuringTheQuestionStartsNoSecondCheck) {
    CreateFrame();
    const wxString a = File("a.txt"), b = File("b.txt");
    m_frame->OpenFile(a, true);
    m_frame->OpenFile(b, true);
    ChangeOutside(a, "changed a\n");
    ChangeOutside(b, "changed b\n");
    // Two questions, one per file: a nested check would ask about the same
    // files again and fail the expectation.
    wxTEST_DIALOG(Activate(), ActivatingAnswer(m_frame, wxID_YES), ActivatingAnswer(m_frame, wxID_YES));
    EXPECT_EQ(Editor(0)->GetText(), "changed a\n");
    EXPECT_EQ(Editor(1)->GetText(), "changed b\n");
}

}  // namespace
}  // namespace vxtest
