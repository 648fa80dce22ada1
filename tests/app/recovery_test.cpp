// Journals of unsaved changes on the real window: written while the user
// works, gone at every clean end, and offered back after the program was
// killed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "app/recovery_dialog.h"
#include "app/recovery_watcher.h"
#include "encodings/encoding_catalog.h"
#include "mainframe/frame_fixture.h"
#include "recovery/journal_format.h"
#include "recovery/journal_store.h"

namespace vxtest {
namespace {

// "Привет, мир" in windows-1251 and as the editor holds it.
const std::string kCyrillic1251 = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n";
const std::string kCyrillicUtf8 =
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80\r\n";
// Characters of one to four UTF-8 bytes, 25 bytes in all, several of them outside windows-1251.
// The literal is split before "e" because that letter is a hex digit and would be read as part of
// the escape before it.
const std::string kMixed =
    "caf\xC3\xA9 Stra\xC3\x9F"
    "e \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80";

// Copies by pointer and length, so the result is the editor's own bytes without conversion, stays
// valid after later edits and would keep a null byte.
std::string TextOf(Vx_Edit* editor) {
    return std::string(editor->GetCharacterPointer(), static_cast<size_t>(editor->GetLength()));
}

// Inserts at the caret and moves it on, so calls in a row continue each other as typing does. The
// length is passed in bytes, not characters.
void TypeBytes(Vx_Edit* editor, const std::string& bytes) {
    editor->AddTextRaw(bytes.data(), static_cast<int>(bytes.size()));
}

// Runs the real window with a recovery watcher on it. Tests edit through the frame, let the
// watcher write, and compare the journal read back from disk with the editor. The instance's
// folder lies in a temporary folder of its own, apart from the documents.
class RecoveryTest : public FrameTest {
protected:
    // The order matters: the watcher is given both the frame and the instance's folder, so these
    // have to exist first.
    void SetUp() override {
        FrameTest::SetUp();
        std::string reason;
        m_root = m_state.Path("vexmir/recovery");
        ASSERT_TRUE(m_instance.Create(m_root, reason)) << reason;
        CreateFrame();
        m_watcher = std::make_unique<Vx_RecoveryWatcher>(m_frame, m_instance.Folder());
    }
    // The watcher was built on the frame, so it goes before the base fixture tears down.
    void TearDown() override {
        m_watcher.reset();
        FrameTest::TearDown();
    }
    // What the journal of the editor holds once everything is written.
    bool ReadJournalOf(Vx_Edit* editor, Vx_JournalContents& contents) {
        // Flushing hands over the pending changes and draining waits for them to be written;
        // reading before both could find an older state. The result is false both for a document
        // without a journal and for a journal that cannot be read.
        m_watcher->FlushNow();
        m_watcher->Drain();
        const std::string file = m_watcher->JournalFileOf(editor);
        return !file.empty() && ReadJournal(AT_FDCWD, file, contents) == Vx_JournalError::kNone;
    }
    std::vector<std::string> Journals() {
        // Once the window is gone there is no document left to flush, but writes already handed
        // over are still waited for. The instance's lock file shares the folder and is not
        // counted.
        if (m_frame) m_watcher->FlushNow();
        m_watcher->Drain();
        std::vector<std::string> names;
        for (const std::string& name : FolderEntries(m_instance.Folder()))
            if (name != "lock") names.push_back(name);
        return names;
    }
    Vx_Edit* OpenCyrillicFile() {
        m_frame->OpenFile(File("\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C\xD0\xBC\xD0\xBE.txt", kCyrillic1251), true);
        Vx_Edit* editor = m_frame->GetCurrentEditor();
        // Later checks rely on the encoding having been recognised from the bytes alone, so a
        // wrong guess shows up here first.
        EXPECT_EQ(editor->GetEncoding(), FindEncodingExact("windows-1251"));
        return editor;
    }

    // Members are destroyed in reverse order: the watcher, then the instance, then the temporary
    // folder that holds its files. Keep this order when adding members.
    TempDir m_state;
    std::string m_root;
    Vx_InstanceJournals m_instance;
    std::unique_ptr<Vx_RecoveryWatcher> m_watcher;
};

// Edits one document in many ways and, after each, compares the journal's text with the editor's.
// It then changes the encoding and line ends, which the journal has to carry along with the text.
TEST_F(RecoveryTest, EditsOfEveryKindAreJournalledAsTheEditorHoldsThem) {
    Vx_Edit* editor = OpenCyrillicFile();
    ASSERT_TRUE(editor);
    Vx_JournalContents contents;
    EXPECT_FALSE(ReadJournalOf(editor, contents)) << "an unmodified document has no journal";

    editor->GotoPos(editor->GetLength());
    TypeBytes(editor, kMixed);
    ASSERT_TRUE(ReadJournalOf(editor, contents));
    EXPECT_TRUE(SameBytes(TextOf(editor), contents.text));
    EXPECT_EQ(FindEncodingExact(contents.identity.encoding), FindEncodingExact("windows-1251"));
    EXPECT_EQ(contents.identity.eolMode, wxSTC_EOL_CRLF);
    EXPECT_TRUE(contents.identity.fileKnown);
    // The size is that of the file on disk, not of the text in the editor: 13 bytes in
    // windows-1251, where the same text takes 22 in UTF-8.
    EXPECT_EQ(contents.identity.fileSize, static_cast<int64_t>(kCyrillic1251.size()));

    // Typing, backspace, a deletion in the middle, undo, redo and a paste
    // of many lines go in as records after the text.
    const struct {
        const char* label;
        std::function<void()> step;
    } steps[] = {
        {"typing",
         [&] {
             for (const char* piece : {"a", "\xC3\x9F", "\xF0\x9F\x98\x80", "b"}) TypeBytes(editor, piece);
         }},
        {"backspace",
         [&] {
             // Takes back "b" and then the whole four-byte character before it, so a record has to
             // cover more than one byte for one key.
             editor->DeleteBack();
             editor->DeleteBack();
         }},
        {"delete in the middle", [&] { editor->DeleteRange(2, 4); }},
        {"insert at the start", [&] { editor->InsertText(0, wxString::FromUTF8("\xD0\x96 ")); }},
        {"undo",
         [&] {
             // The two undos take back the insertion at the start and then the deletion in the
             // middle; the redo in the next step repeats that deletion.
             editor->Undo();
             editor->Undo();
         }},
        {"redo", [&] { editor->Redo(); }},
        {"large insertion",
         [&] {
             // 2000 lines of 26 bytes each, 52000 bytes in a single insertion.
             std::string lines;
             for (int i = 0; i < 2000; ++i) lines += kMixed + "\n";
             editor->InsertTextRaw(10, lines.c_str());
         }},
        {"replace all text", [&] { editor->SetText(wxString::FromUTF8("\xE6\xBC\xA2 only")); }},
    };
    // The steps build on each other, so a change lost in one of them also spoils the comparisons
    // after it.
    for (const auto& step : steps) {
        step.step();
        ASSERT_TRUE(ReadJournalOf(editor, contents)) << step.label;
        EXPECT_TRUE(SameBytes(TextOf(editor), contents.text)) << step.label;
    }
    // The contents are those of the last step, so even replacing the whole of this small text was
    // written as records.
    EXPECT_GT(contents.edits, 0u) << "the changes went in as records, not whole copies";

    // What is saved with the text starts the journal afresh with it.
    editor->SetEncodingByName("utf-8");
    editor->ConvertLineEnds(LineEnding::kLf);
    ASSERT_TRUE(ReadJournalOf(editor, contents));
    EXPECT_EQ(FindEncodingExact(contents.identity.encoding), FindEncodingExact("utf-8"));
    EXPECT_EQ(contents.identity.eolMode, wxSTC_EOL_LF);
    EXPECT_TRUE(SameBytes(TextOf(editor), contents.text));
}

TEST_F(RecoveryTest, TypingAppendsRecordsUntilTheyOutgrowTheTextThenTheJournalBeginsAfresh) {
    // A text larger than the smallest journal worth starting afresh.
    std::string large;
    while (large.size() < 300 * 1024) large += kMixed + "\n";
    // The loop stops at the first size of 307200 bytes or more: 11816 lines of 26 bytes, 307216
    // bytes.
    m_frame->OpenFile(File("large.txt", large), true);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    editor->GotoPos(editor->GetLength());
    TypeBytes(editor, "a");
    Vx_JournalContents contents;
    ASSERT_TRUE(ReadJournalOf(editor, contents));
    const std::string file = m_watcher->JournalFileOf(editor);
    // The size after the first write, which holds the text itself; growth is measured from here.
    const int64_t begun = static_cast<int64_t>(ReadFileBytes(file).size());
    // Each write adds records, not another copy of the text.
    for (size_t flush = 1; flush <= 5; ++flush) {
        TypeBytes(editor, "\xD0\x96");
        TypeBytes(editor, "b");
        ASSERT_TRUE(ReadJournalOf(editor, contents));
        // The two insertions of a round follow each other without a flush between them and count
        // as one edit, so the count equals the number of rounds.
        EXPECT_EQ(contents.edits, flush);
        EXPECT_TRUE(SameBytes(TextOf(editor), contents.text));
    }
    // Five rounds add 15 bytes of text. Less than 1024 bytes of growth leaves room for the
    // records' own overhead but not for another copy of the text.
    EXPECT_LT(static_cast<int64_t>(ReadFileBytes(file).size()) - begun, 1024);
    // Records past the text's size (the whole text replaced): the next
    // write begins with the text.
    std::string replaced = TextOf(editor);
    // Reversing the bytes keeps the length but breaks the multi-byte characters, so the text is
    // set raw. It also shows that a journal gives back bytes that are not valid UTF-8.
    std::reverse(replaced.begin(), replaced.end());
    editor->SetTextRaw(replaced.c_str());
    ASSERT_TRUE(ReadJournalOf(editor, contents));
    EXPECT_EQ(contents.edits, 0u);
    EXPECT_TRUE(SameBytes(replaced, contents.text));
}

// A long random session of typing, deleting, pasting, undoing, changing the
// encoding and line ends, saving and saving under new names: after every
// step a document with unsaved changes has a journal that gives back exactly
// its text and what is saved with it, and one without has none.
TEST_F(RecoveryTest, RandomSessionsKeepEveryJournalEqualToTheUnsavedDocument) {
    Vx_Edit* file = OpenCyrillicFile();
    m_frame->OpenFile(wxString(), false);
    ASSERT_EQ(m_frame->GetAllEditors().size(), 2u);
    // The standard fixes this generator's output, so the seed gives the same numbers in each run,
    // and the step and label in a failure message point to the edit that caused it.
    std::mt19937 random(2028);
    // Text every encoding of the session holds (windows-1251 among them).
    const std::string pieces[] = {"a", " ", "\xD0\x96", "\xD1\x91\xD0\xB6", "\r\n", "word ", "\xE2\x84\x96"};
    const char* const encodings[] = {"utf-8", "windows-1251", "utf-16le"};
    int saveAs = 0;
    for (int step = 0; step < 300; ++step) {
        const std::vector<Vx_Edit*> editors = m_frame->GetAllEditors();
        Vx_Edit* editor = editors[random() % editors.size()];
        const int length = editor->GetLength();
        // Moves a random byte offset to the start of a character, as an edit inside one would
        // break it. With a two-byte letter at 0, offset 1 goes forward to 2 and back to 0. An
        // empty document has only position 0.
        const int position =
            length > 0
                ? editor->PositionBefore(editor->PositionAfter(static_cast<int>(random() % (length + 1))))
                : 0;
        std::string label;
        // Typing takes four of the twelve numbers and each other action one, so about a third of
        // the steps type.
        switch (random() % 12) {
            case 0:
            case 1:
            case 2:
            case 3:
                label = "typing";
                editor->GotoPos(position);
                for (int keys = 1 + static_cast<int>(random() % 5); keys > 0; --keys)
                    TypeBytes(editor, pieces[random() % (sizeof pieces / sizeof pieces[0])]);
                break;
            case 4: {
                label = "deleting";
                // Deletes up to two characters, fewer near the end of the text.
                const int end = std::min(length, editor->PositionAfter(editor->PositionAfter(position)));
                editor->DeleteRange(position, end - position);
                break;
            }
            case 5: {
                label = "pasting lines";
                std::string lines;
                // Counts down to 0 inclusive, so 1 to 200 pieces are pasted, each with a line end
                // added.
                for (int line = static_cast<int>(random() % 200); line >= 0; --line)
                    lines += pieces[random() % (sizeof pieces / sizeof pieces[0])] + "\n";
                // Selects one character, so the paste replaces something as well as inserting.
                editor->SetSelection(position, std::min(length, editor->PositionAfter(position)));
                editor->ReplaceSelectionRaw(lines.c_str());
                break;
            }
            case 6:
                label = "undo";
                if (editor->CanUndo()) editor->Undo();
                break;
            case 7:
                label = "redo";
                if (editor->CanRedo()) editor->Redo();
                break;
            case 8:
                label = "encoding";
                editor->SetEncodingByName(encodings[random() % 3]);
                // Switches the byte order mark in about half of these steps; it is not part of the
                // text, so the journal has to record it separately.
                if (random() % 2) editor->SetWriteBom(!editor->GetWriteBom());
                break;
            case 9:
                label = "line ends";
                editor->ConvertLineEnds(random() % 2 ? LineEnding::kLf : LineEnding::kCrLf);
                break;
            case 10:
                label = "save";
                // SaveDocument works on the group it is given, here the current one, so the chosen
                // editor has to be made current first.
                m_frame->ActivateEditor(editor);
                // A document without a path would bring up the file dialog, which nothing answers
                // here; the "save as" case gives it a name.
                if (!editor->GetFilePath().empty()) {
                    EXPECT_EQ(m_frame->SaveDocument(m_frame->GetCurrentGroup(), -1, false, false),
                              Vx_SaveAnswer::kYes);
                }
                break;
            case 11: {
                label = "save as";
                m_frame->ActivateEditor(editor);
                // The counter gives each save a new name, so no earlier file is overwritten.
                const wxString target = m_dir.WxPath("saved-as-" + std::to_string(++saveAs) + ".txt");
                wxTEST_DIALOG(EXPECT_EQ(m_frame->SaveDocument(m_frame->GetCurrentGroup(), -1, false, true),
                                        Vx_SaveAnswer::kYes),
                              wxExpectModal<wxFileDialog>(target));
                break;
            }
        }
        m_watcher->FlushNow();
        m_watcher->Drain();
        // Checks all the documents, not just the edited one, so a change written to the wrong
        // journal is noticed too.
        for (Vx_Edit* each : m_frame->GetAllEditors()) {
            const std::string journal = m_watcher->JournalFileOf(each);
            if (!each->IsModified()) {
                EXPECT_TRUE(journal.empty()) << step << " " << label;
                continue;
            }
            Vx_JournalContents contents;
            ASSERT_FALSE(journal.empty()) << step << " " << label;
            ASSERT_EQ(ReadJournal(AT_FDCWD, journal, contents), Vx_JournalError::kNone)
                << step << " " << label;
            ASSERT_TRUE(SameBytes(TextOf(each), contents.text)) << step << " " << label;
            EXPECT_EQ(FindEncodingExact(wxString::FromUTF8(contents.identity.encoding)), each->GetEncoding())
                << step << " " << label;
            EXPECT_EQ(contents.identity.bom, each->GetWriteBom()) << step << " " << label;
            EXPECT_EQ(contents.identity.eolMode, each->GetEOLMode()) << step << " " << label;
            EXPECT_EQ(contents.identity.path, std::string(each->GetFilePath().fn_str()))
                << step << " " << label;
        }
    }
    // Guards the test itself: with other numbers or actions the session might never reach a save
    // under a new name.
    EXPECT_GE(saveAs, 1);
    (void)file;
}

TEST_F(RecoveryTest, ChangesReachTheDiskWithinAboutASecondWhileTyping) {
    m_frame->OpenFile(wxString(), false);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    TypeBytes(editor, kMixed);
    // No flush asked for: the timer writes it.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        PumpUntil([&] { return !m_watcher->JournalFileOf(editor).empty(); }, std::chrono::seconds(3)));
    // The journal can have a name before its bytes are written, so the writing is waited for
    // before reading.
    m_watcher->Drain();
    Vx_JournalContents contents;
    ASSERT_EQ(ReadJournal(AT_FDCWD, m_watcher->JournalFileOf(editor), contents), Vx_JournalError::kNone);
    EXPECT_EQ(contents.text, kMixed);
    EXPECT_EQ(contents.identity.caption, "Untitled 1");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
    // Keys typed one at a time within the second are written together.
    for (int i = 0; i < 20; ++i) {
        // Twenty keys with 20 ms of event handling after each take at least 0.4 s, so the timer
        // has the chance to run among them.
        TypeBytes(editor, "\xD0\xAF");
        PumpEvents(std::chrono::milliseconds(20));
    }
    // Reads the journal again until it matches the editor, as a write may catch only part of the
    // keys. The last contents read are then used for the count below.
    ASSERT_TRUE(PumpUntil(
        [&] {
            m_watcher->Drain();
            return ReadJournal(AT_FDCWD, m_watcher->JournalFileOf(editor), contents) ==
                       Vx_JournalError::kNone &&
                   contents.text == TextOf(editor);
        },
        std::chrono::seconds(3)));
    // The keys may straddle one tick of the timer, which makes two records; one record per key
    // would give twenty.
    EXPECT_LE(contents.edits, 2u);
}

TEST_F(RecoveryTest, CleanEndsRemoveTheJournal) {
    // Each case opens a document, edits it and ends it in its own way; the flag chooses between a
    // file on disk and an untitled document.
    const struct {
        const char* label;
        bool file;
        std::function<void(Vx_Edit*)> end;
    } cases[] = {
        {"saved", true,
         [this](Vx_Edit*) {
             EXPECT_EQ(m_frame->SaveDocument(m_frame->GetCurrentGroup(), -1, false, false),
                       Vx_SaveAnswer::kYes);
         }},
        {"closed with No", true,
         [this](Vx_Edit*) {
             wxTEST_DIALOG(EXPECT_TRUE(m_frame->CloseGroup(m_frame->GetCurrentGroup(), true)),
                           wxExpectModal<wxMessageDialog>(wxID_NO));
         }},
        {"untitled closed with No", false,
         [this](Vx_Edit*) {
             wxTEST_DIALOG(EXPECT_TRUE(m_frame->CloseGroup(m_frame->GetCurrentGroup(), true)),
                           wxExpectModal<wxMessageDialog>(wxID_NO));
         }},
        {"reloaded from disk", true, [](Vx_Edit* editor) { editor->ReloadFile(wxString()); }},
        {"undone to the saved text", true,
         [](Vx_Edit* editor) {
             while (editor->IsModified()) editor->Undo();
         }},
        {"window closed with No", false,
         [this](Vx_Edit*) {
             wxTEST_DIALOG(EXPECT_TRUE(CloseFrame()), wxExpectModal<wxMessageDialog>(wxID_NO));
         }},
    };
    int round = 0;
    for (const auto& c : cases) {
        // A case that closed the window leaves no frame, so the next gets a new one, with a new
        // watcher on the same instance folder.
        if (!m_frame) {
            CreateFrame();
            m_watcher = std::make_unique<Vx_RecoveryWatcher>(m_frame, m_instance.Folder());
        }
        if (c.file)
            m_frame->OpenFile(File("clean" + std::to_string(++round) + ".txt", "\xC3\xA9t\xC3\xA9\n"), true);
        else
            m_frame->OpenFile(wxString(), false);
        Vx_Edit* editor = m_frame->GetCurrentEditor();
        ASSERT_TRUE(editor) << c.label;
        TypeBytes(editor, "x");
        TypeBytes(editor, kMixed);
        Vx_JournalContents contents;
        // Makes sure there is a journal to remove; without this, the check for an empty folder
        // would pass even if nothing had ever been written.
        ASSERT_TRUE(ReadJournalOf(editor, contents)) << c.label;
        c.end(editor);
        PumpEvents();
        EXPECT_TRUE(Journals().empty()) << c.label;
    }
    // The folder itself goes at the end.
    m_watcher.reset();
    // The watcher is let go first, so nothing writes into the folder any more when the instance
    // closes. An empty root shows that the lock file went as well.
    m_instance.Close();
    EXPECT_TRUE(FolderEntries(m_root).empty());
}

TEST_F(RecoveryTest, AWindowGoingWithoutAskingLeavesTheJournalForTheNextStart) {
    m_frame->OpenFile(wxString(), false);
    Vx_Edit* editor = m_frame->GetCurrentEditor();
    TypeBytes(editor, kMixed);
    m_watcher->FlushNow();
    // A document the user declined to save, then edited again, is kept too.
    m_frame->OpenFile(File("declined.txt", "x"), true);
    Vx_Edit* declined = m_frame->GetCurrentEditor();
    TypeBytes(declined, "typed ");
    // Of the two questions the first is answered No and the second Cancel, so the close is called
    // off and both documents stay open with their changes.
    wxTEST_DIALOG(EXPECT_FALSE(m_frame->Close(false)), wxExpectModal<wxMessageDialog>(wxID_NO),
                  wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    TypeBytes(declined, "more");
    m_watcher->FlushNow();
    // Destroy asks no question, unlike Close, so no document reaches a clean end. The pointer is
    // cleared because the frame is no longer to be used.
    m_frame->Destroy();
    m_frame = nullptr;
    PumpEvents();
    m_watcher.reset();
    m_instance.Close();
    EXPECT_EQ(FolderEntries(m_instance.Folder()).size(), 0u) << "Close forgets the folder";
    Vx_OrphanedJournals orphans;
    orphans.Scan(m_root, "");
    ASSERT_EQ(orphans.Found().size(), 2u);
    std::set<std::string> texts;
    for (const Vx_FoundJournal& found : orphans.Found()) texts.insert(found.contents.text);
    // The caret stood after "typed " and before the file's "x", so "more" landed between them. A
    // set is compared because the order of the journals found does not matter.
    EXPECT_EQ(texts, (std::set<std::string>{kMixed, "typed morex"}));
}

// Answers the recovery question and keeps what it showed.
class RecoveryAnswer : public wxExpectModalBase<Vx_RecoveryDialog> {
public:
    // Results go out through pointers because OnInvoked is const and cannot fill members. The
    // variables they point to have to outlive the dialog.
    RecoveryAnswer(int answer, std::vector<std::vector<wxString>>* rows, wxString* skipped)
        : m_answer(answer), m_rows(rows), m_skipped(skipped) {}

protected:
    int OnInvoked(Vx_RecoveryDialog* dialog) const override {
        *m_rows = dialog->GetRows();
        *m_skipped = dialog->GetSkippedText();
        return m_answer;
    }

private:
    int m_answer;
    std::vector<std::vector<wxString>>* m_rows;
    wxString* m_skipped;
};

// Adds the journals of a second, killed instance under the same root as the fixture's own, which
// plays the new start that finds them.
class OfferTest : public RecoveryTest {
protected:
    // Journals as a killed instance leaves them: a windows-1251 file edited
    // (the file changed on disk since when asked), an untitled document and
    // a journal cut in its beginning.
    void LeaveJournals(bool fileChangedSince) {
        m_file = File("\xD0\xBA\xD0\xB8\xD1\x80.txt", kCyrillic1251);
        struct stat info;
        // Size and time are taken before the file may be overwritten below, so the journal
        // describes the file as the killed instance knew it.
        ASSERT_EQ(stat(m_file.fn_str(), &info), 0);
        Vx_InstanceJournals killed;
        std::string reason;
        ASSERT_TRUE(killed.Create(m_root, reason));
        m_killedFolder = killed.Folder();
        {
            Vx_JournalWriter writer(killed.Folder());
            Vx_JournalIdentity file;
            file.path = std::string(m_file.fn_str());
            file.encoding = "windows-1251";
            file.eolMode = wxSTC_EOL_CRLF;
            file.fileKnown = true;
            file.fileSize = info.st_size;
            // Nanoseconds since the epoch; 2 s and 5 ns give 2000000005. The cast makes the
            // product 64 bits wide before it is formed.
            file.fileModified = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
            writer.Begin(1, file, kCyrillicUtf8);
            std::string records;
            // Inserts three bytes at the start, a two-byte letter and a space, so recovery has to
            // apply a record on top of the text the journal began with.
            AppendEditRecord(records, 0, 0, "\xD0\x96 ", 3);
            writer.Append(1, records);
            Vx_JournalIdentity untitled;
            untitled.caption = "Untitled 4";
            untitled.encoding = "utf-8";
            untitled.eolMode = wxSTC_EOL_LF;
            writer.Begin(2, untitled, kMixed);
        }
        // This journal breaks off right after its beginning, so it cannot be offered and shows up
        // in the dialog's skipped text instead.
        WriteFileBytes(m_killedFolder + "/3.vxj", std::string(vx_journal::kMagic, 8) + "\x01\0\0\0I\x30");
        // The new content is 26 bytes long where the journal recorded 13, so the change shows even
        // if the times were equal.
        if (fileChangedSince) WriteFileBytes(std::string(m_file.fn_str()), "changed by another program");
        // killed goes without Close: the lock is released, the files stay.
    }

    wxString m_file;
    std::string m_killedFolder;
};

TEST_F(OfferTest, RecoverOpensEachDocumentModifiedInItsEncodingAndTheSaveWritesItsBytes) {
    LeaveJournals(false);
    std::vector<std::vector<wxString>> rows;
    wxString skipped;
    wxTEST_DIALOG(OfferRecovery(m_frame, m_watcher.get(), m_root, m_instance.Folder()),
                  RecoveryAnswer(Vx_RecoveryDialog::kRecover, &rows, &skipped));
    // Three journals were left, but the cut one gets no row. In a row, column 0 is the name, 1 the
    // folder and 4 the remark, empty for an unchanged file.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], wxFileName(m_file).GetFullName());
    EXPECT_EQ(rows[0][1], wxFileName(m_file).GetPath());
    EXPECT_EQ(rows[0][4], "");
    EXPECT_EQ(rows[1][0], "Untitled 4");
    EXPECT_NE(skipped.Find("3.vxj"), wxNOT_FOUND);
    EXPECT_NE(skipped.Find("damaged"), wxNOT_FOUND);

    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    Vx_Edit* file = Editor(0);
    Vx_Edit* untitled = Editor(1);
    EXPECT_EQ(file->GetFilePath(), m_file);
    EXPECT_TRUE(file->IsModified());
    EXPECT_EQ(TextOf(file), "\xD0\x96 " + kCyrillicUtf8);
    EXPECT_EQ(file->GetEncoding(), FindEncodingExact("windows-1251"));
    EXPECT_TRUE(untitled->IsModified());
    EXPECT_TRUE(untitled->GetFilePath().empty());
    EXPECT_EQ(TextOf(untitled), kMixed);
    // One undo step goes back to the file's own text.
    file->Undo();
    EXPECT_EQ(TextOf(file), kCyrillicUtf8);
    // Puts the recovered change back, as the save below has to write it.
    file->Redo();

    // The old journals went once the new instance had its own, the damaged
    // one with them, and so did their folder.
    EXPECT_EQ(Journals().size(), 2u);
    EXPECT_FALSE(FileExists(m_killedFolder));

    ASSERT_EQ(m_frame->SaveDocument(0, 0, false, false), Vx_SaveAnswer::kYes);
    // The recovered letter is the single byte C6 in windows-1251, so the file grows from 13 to 15
    // bytes and its old part stays as it was.
    EXPECT_TRUE(SameBytes("\xC6 " + kCyrillic1251, ReadFileBytes(std::string(m_file.fn_str()))));
    const wxString target = File("untitled-saved.txt", "");
    wxTEST_DIALOG(EXPECT_EQ(m_frame->SaveDocument(1, 0, false, false), Vx_SaveAnswer::kYes),
                  wxExpectModal<wxFileDialog>(target));
    EXPECT_TRUE(SameBytes(kMixed, ReadFileBytes(std::string(target.fn_str()))));
    // Both documents are saved now, so the journals the new instance had made for them are gone
    // too.
    EXPECT_TRUE(Journals().empty());
}

TEST_F(OfferTest, AFileChangedOnDiskSinceIsNamedAndLaterKeepsEverything) {
    LeaveJournals(true);
    std::vector<std::vector<wxString>> rows;
    wxString skipped;
    wxTEST_DIALOG(OfferRecovery(m_frame, m_watcher.get(), m_root, m_instance.Folder()),
                  RecoveryAnswer(Vx_RecoveryDialog::kLater, &rows, &skipped));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][4], "The file changed on disk since.");
    EXPECT_EQ(m_frame->GetGroupCount(), 0);
    // Putting the question off opens nothing and removes nothing, not even the damaged journal, so
    // the same rows can be offered again.
    EXPECT_EQ(FolderEntries(m_killedFolder), (std::vector<std::string>{"1.vxj", "2.vxj", "3.vxj", "lock"}));

    // Asked again at the next start; discarded this time.
    wxTEST_DIALOG(OfferRecovery(m_frame, m_watcher.get(), m_root, m_instance.Folder()),
                  RecoveryAnswer(Vx_RecoveryDialog::kDiscard, &rows, &skipped));
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(m_frame->GetGroupCount(), 0);
    EXPECT_FALSE(FileExists(m_killedFolder));
    // Discarding removes the journals only; the document's file keeps what the other program
    // wrote.
    EXPECT_EQ(ReadFileBytes(std::string(m_file.fn_str())), "changed by another program");
}

TEST_F(OfferTest, NothingToOfferAsksNothing) {
    NoDialogExpected noDialog;
    // The fixture's own instance folder lies under the root as well; it is passed along and must
    // not be taken for one left behind.
    OfferRecovery(m_frame, m_watcher.get(), m_root, m_instance.Folder());
    EXPECT_EQ(m_frame->GetGroupCount(), 0);
}

}  // namespace
}  // namespace vxtest
