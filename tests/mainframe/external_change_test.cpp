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

// Saving over a file that another program changed while the window stayed
// active (so no activation check saw it): the save asks first, as the
// activation check does, and writes only when told to overwrite.
class SaveOverChangedFileTest : public ExternalChangeTest {
protected:
    // Rewrites the file as other programs do.
    enum class Change {
        kAppend,         // `echo >> file`
        kSameSizeLater,  // same size, a modification time 1 ns later
        kReplaced,       // a new file renamed over it, with the old size and time
    };
    void ChangeFile(const wxString& path, Change change) {
        const std::string bytes(path.utf8_str());
        struct stat before;
        ASSERT_EQ(stat(bytes.c_str(), &before), 0);
        switch (change) {
            case Change::kAppend: {
                FILE* file = fopen(bytes.c_str(), "a");
                ASSERT_TRUE(file);
                fputs("appended by another program: Grüße, привет, 漢字 🙂\n", file);
                fclose(file);
                return;
            }
            case Change::kSameSizeLater: {
                std::string text = ReadFileBytes(bytes);
                text[0] = 'X';
                ASSERT_TRUE(WriteFileBytes(bytes, text));
                timespec later[2] = {before.st_mtim, before.st_mtim};
                later[1].tv_nsec += 1;
                if (later[1].tv_nsec >= 1000000000) later[1] = {later[1].tv_sec + 1, 0};
                ASSERT_EQ(utimensat(AT_FDCWD, bytes.c_str(), later, 0), 0);
                return;
            }
            case Change::kReplaced: {
                std::string text = ReadFileBytes(bytes);
                text[0] = 'Y';
                const std::string other = bytes + ".new";
                ASSERT_TRUE(WriteFileBytes(other, text));
                const timespec same[2] = {before.st_mtim, before.st_mtim};
                ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), same, 0), 0);
                ASSERT_EQ(rename(other.c_str(), bytes.c_str()), 0);
                return;
            }
        }
    }
};

TEST_F(SaveOverChangedFileTest, AFileChangedSinceItWasReadIsOnlyOverwrittenWhenTheUserSaysSo) {
    struct Case {
        const char* name;
        Change change;
        int answer;
        Vx_SaveAnswer expected;
    } cases[] = {
        {"appended, cancelled", Change::kAppend, wxID_CANCEL, Vx_SaveAnswer::kCancel},
        {"appended, overwritten", Change::kAppend, wxID_YES, Vx_SaveAnswer::kYes},
        {"appended, reloaded", Change::kAppend, wxID_NO, Vx_SaveAnswer::kNo},
        {"same size 1 ns later, cancelled", Change::kSameSizeLater, wxID_CANCEL, Vx_SaveAnswer::kCancel},
        {"replaced with the same size and time, cancelled", Change::kReplaced, wxID_CANCEL,
         Vx_SaveAnswer::kCancel},
        {"replaced with the same size and time, overwritten", Change::kReplaced, wxID_YES,
         Vx_SaveAnswer::kYes},
    };
    CreateFrame();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = File("file" + std::to_string(index++) + ".txt", "first line é\n");
        m_frame->OpenFile(path, true);
        const int group = m_frame->GetCurrentGroup();
        Vx_Edit* editor = m_frame->GetCurrentEditor();
        ASSERT_TRUE(editor);
        editor->DocumentEnd();
        Type(editor, wxString::FromUTF8("typed here ß\n"));
        ChangeFile(path, c.change);
        const std::string onDisk = ReadFileBytes(std::string(path.utf8_str()));

        wxArrayString asked;
        Vx_SaveAnswer answer = Vx_SaveAnswer::kFailed;
        wxTEST_DIALOG(answer = m_frame->SaveDocument(group, 0, false, false),
                      RecordedAnswer(c.answer, &asked));
        EXPECT_EQ(static_cast<int>(answer), static_cast<int>(c.expected));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].StartsWith("This file has been changed by another application.\n")) << asked[0];
        EXPECT_TRUE(asked[0].EndsWith("\n\n" + path)) << asked[0];
        const std::string nowOnDisk = ReadFileBytes(std::string(path.utf8_str()));
        switch (c.answer) {
            case wxID_CANCEL:
                EXPECT_EQ(nowOnDisk, onDisk);
                EXPECT_TRUE(editor->IsModified());
                EXPECT_EQ(editor->GetText(), wxString::FromUTF8("first line é\ntyped here ß\n"));
                break;
            case wxID_YES:
                EXPECT_EQ(nowOnDisk, "first line \xC3\xA9\ntyped here \xC3\x9F\n");
                EXPECT_FALSE(editor->IsModified());
                break;
            case wxID_NO:
                EXPECT_EQ(nowOnDisk, onDisk);
                EXPECT_EQ(editor->GetText(), wxString::FromUTF8(onDisk.c_str()));
                EXPECT_FALSE(editor->IsModified());
                break;
        }
        // Once saved, or reloaded, the next save asks nothing.
        if (c.answer != wxID_CANCEL) {
            Type(editor, "more\n");
            NoDialogExpected none;
            EXPECT_EQ(static_cast<int>(m_frame->SaveDocument(group, 0, false, false)),
                      static_cast<int>(Vx_SaveAnswer::kYes));
        }
    }
}

// Closing asks to save; saving then finds the file changed: cancel keeps the
// document open with its text, reload lets it close without writing.
TEST_F(SaveOverChangedFileTest, ClosingAModifiedDocumentOfAChangedFileAsksBeforeWriting) {
    CreateFrame();
    const wxString a = File("a.txt", "a\n"), b = File("b.txt", "b\n");
    m_frame->OpenFile(a, true);
    m_frame->OpenFile(b, true);
    Type(Editor(1), "mine ");
    ChangeFile(b, Change::kAppend);
    const std::string onDisk = ReadFileBytes(std::string(b.utf8_str()));
    wxTEST_DIALOG(EXPECT_FALSE(m_frame->CloseDocument(1, 0, true)), wxExpectModal<wxMessageDialog>(wxID_YES),
                  wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(ReadFileBytes(std::string(b.utf8_str())), onDisk);
    EXPECT_TRUE(Editor(1)->IsModified());

    wxTEST_DIALOG(EXPECT_TRUE(m_frame->CloseDocument(1, 0, true)), wxExpectModal<wxMessageDialog>(wxID_YES),
                  wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(ReadFileBytes(std::string(b.utf8_str())), onDisk);
}

// Two documents showing one file (the second opened under a name that was
// another file then): the second save asks instead of throwing the first
// away.
TEST_F(SaveOverChangedFileTest, TwoDocumentsOfOneFileNeverSaveOverEachOtherSilently) {
    CreateFrame();
    const wxString a = File("a.txt", "shared\n"), b = File("b.txt", "other\n");
    m_frame->OpenFile(a, true);
    m_frame->OpenFile(b, true);
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    ASSERT_EQ(unlink(b.utf8_str()), 0);
    ASSERT_EQ(link(a.utf8_str(), b.utf8_str()), 0);
    {
        // The activation check sees the new file under b and reloads it.
        wxTEST_DIALOG(Activate(), wxExpectModal<wxMessageDialog>(wxID_YES));
    }
    ASSERT_EQ(Editor(1)->GetText(), "shared\n");
    Type(Editor(0), "first ");
    Type(Editor(1), "second ");
    {
        NoDialogExpected none;
        EXPECT_EQ(static_cast<int>(m_frame->SaveDocument(0, 0, false, false)),
                  static_cast<int>(Vx_SaveAnswer::kYes));
    }
    wxArrayString asked;
    wxTEST_DIALOG(m_frame->SaveDocument(1, 0, false, false), RecordedAnswer(wxID_CANCEL, &asked));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(ReadFileBytes(std::string(a.utf8_str())), "first shared\n");
}

// The user who cancelled a save over a changed file has been told: the
// activation that follows the question asks nothing more, until the file
// changes again. The next save asks again.
TEST_F(SaveOverChangedFileTest, ACancelledSaveIsNotFollowedByTheReloadQuestion) {
    CreateFrame();
    const wxString a = File("a.txt", "a\n");
    m_frame->OpenFile(a, true);
    Type(Editor(0), "mine ");
    ChangeFile(a, Change::kAppend);
    wxTEST_DIALOG(m_frame->SaveDocument(0, 0, false, false), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    NoQuestion();
    wxTEST_DIALOG(m_frame->SaveDocument(0, 0, false, false), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    ChangeFile(a, Change::kAppend);
    wxArrayString asked;
    wxTEST_DIALOG(Activate(), RecordedAnswer(wxID_NO, &asked));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].Contains("Do you want to reload it?")) << asked[0];
    EXPECT_TRUE(Editor(0)->GetText().StartsWith("mine ")) << Editor(0)->GetText();
}

}  // namespace
}  // namespace vxtest
