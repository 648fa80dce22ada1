// Documents whose file names are not UTF-8: opened, saved, saved as, closed
// into the recent files and reopened, always under the same bytes.
#include "config/file_name.h"

#include <wx/filedlg.h>

#include "config/history_list.h"
#include "frame_fixture.h"
#include "mainframe/command_ids.h"
#include "mainframe/file_drop_target.h"

namespace vxtest {
namespace {

// The tests make files under raw byte names through m_dir, hand them to the frame as wxString by
// FileNameFromBytes, and judge the result by the folder's entries or by FileNameToBytes.
class FileNameTest : public FrameTest {};

TEST_F(FileNameTest, ADocumentIsSavedUnderItsOwnName) {
    CreateFrame();
    // The byte 0xFF occurs nowhere in UTF-8, so the name cannot be decoded as text. The escape
    // ends at the n because that is no hex digit; a name going on with a to f would be swallowed
    // by it.
    const std::string bytes = m_dir.Write("bad\xFFname.txt", "old\n");
    const wxString path = FileNameFromBytes(bytes);
    m_frame->OpenFile(path, true);
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(Editor(0)->GetText(), "old\n");

    Type(Editor(0), "new ");
    m_frame->RunCommand(Vx_Cmd::kSave);
    EXPECT_EQ(ReadFileBytes(bytes), "new old\n");
    // The whole folder is compared, so a copy saved under a converted name, or a temporary file
    // left behind, fails too.
    EXPECT_EQ(FolderEntries(m_dir.Path()), std::vector<std::string>{"bad\xFFname.txt"});

    // Shown with the replacement character, never with the raw code point.
    EXPECT_TRUE(PumpUntil([&] { return m_frame->GetTitle() == FileNameForDisplay(path) + " - Vexmir"; }));
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageText(0), wxString(L"bad\uFFFDname.txt"));
}

// Control characters in a name (a newline, a tab, DEL) show as their
// symbols in the tab, the window list and the title, as in the file list:
// every tab keeps the height of one line.
TEST_F(FileNameTest, ControlCharactersShowAsSymbolsInTabsAndTitle) {
    CreateFrame();
    m_frame->OpenFile(File("plain.txt", "p\n"), true);
    // Measured with a plain label, before a name with a newline could make the tabs taller.
    const int oneLine = m_frame->GetDocumentNotebook()->GetTabCtrlHeight();
    // A control code shows as U+2400 plus its value, so newline 0x0A gives U+240A and 0x01 gives
    // U+2401. DEL, 0x7F, lies outside that row and has U+2421. The byte 0xFF gives U+FFFD, and
    // other scripts stay as they are.
    const struct {
        std::string name;
        const char* label;  // UTF-8
    } cases[] = {
        {"two\nlines.txt", "two\u240Alines.txt"},
        {"tab\there\r.txt", "tab\u2409here\u240D.txt"},
        {"\x7F\x01Привет 中 😀.txt", "\u2421\u2401Привет 中 😀.txt"},
        {"bad\xFF\n.txt", "bad\uFFFD\u240A.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const wxString path = FileNameFromBytes(m_dir.Write(c.name, "text\n"));
        m_frame->OpenFile(path, true);
        const int page = m_frame->GetDocumentNotebook()->GetSelection();
        EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageText(page), wxString::FromUTF8(c.label));
        const wxString folder = FileNameFromBytes(m_dir.Path()) + "/";
        EXPECT_TRUE(PumpUntil([&] {
            return m_frame->GetTitle() == folder + wxString::FromUTF8(c.label) + " - Vexmir";
        })) << m_frame->GetTitle();
        EXPECT_EQ(m_frame->GetDocumentNotebook()->GetTabCtrlHeight(), oneLine);
    }
    // Opened together, as from the command line or a restart.
    m_frame->RunCommand(Vx_Cmd::kCloseAll);
    wxArrayString paths;
    // The files from the loop are still on disk, so Path only has to name them again.
    for (const auto& c : cases) paths.Add(FileNameFromBytes(m_dir.Path(c.name)));
    m_frame->OpenFiles(paths);
    // One group for each case, which also shows that plain.txt was closed. A new case changes this
    // count and the bound of the loop below.
    ASSERT_EQ(m_frame->GetGroupCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const wxString text = m_frame->GetDocumentNotebook()->GetPageText(i);
        EXPECT_EQ(text.find_first_of("\n\r\t\x01\x7F"), wxString::npos) << text;
    }
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetTabCtrlHeight(), oneLine);
    EXPECT_EQ(m_frame->GetTitle().find('\n'), wxString::npos);

    // The file list's pane caption names the folder in one line too.
    m_frame->GoToDirectory(FileNameFromBytes(m_dir.Write("folder\nof \xFF\tfiles/x.txt", "x\n")));
    const wxString caption = m_frame->GetAuiManager().GetPane("DirList").caption;
    EXPECT_EQ(caption, "Files: " + FileNameFromBytes(m_dir.Path("")) +
                           wxString::FromUTF8("folder\u240Aof \uFFFD\u2409files"))
        << caption;
}

TEST_F(FileNameTest, SaveAsWritesTheChosenNameByteForByte) {
    CreateFrame();
    m_frame->OpenFile(wxString(), false);
    Type(Editor(0), "draft\n");
    // In UTF-8 the byte 0xE9 must be followed by continuation bytes; a t or a dot is none, so this
    // name is invalid as well.
    const wxString target = FileNameFromBytes(m_dir.Path("\xE9t\xE9.txt"));
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kSaveAs), wxExpectModal<wxFileDialog>(target));
    EXPECT_EQ(ReadFileBytes(m_dir.Path("\xE9t\xE9.txt")), "draft\n");
    EXPECT_EQ(FolderEntries(m_dir.Path()), std::vector<std::string>{"\xE9t\xE9.txt"});
    EXPECT_EQ(Editor(0)->GetFilePath(), target);
}

// Each file returns by another way: a is still open at closing and comes back with the open set,
// while b, closed before, is only in the recent files.
TEST_F(FileNameTest, RecentFilesAndTheOpenSetKeepTheNameAcrossARestart) {
    CreateFrame();
    const std::string a = m_dir.Write("a\xFF.txt", "a\n");
    const std::string b = m_dir.Write("b\xFE.txt", "b\n");
    m_frame->OpenFile(FileNameFromBytes(a), true);
    m_frame->OpenFile(FileNameFromBytes(b), true);
    m_frame->RunCommand(Vx_Cmd::kClose);  // b goes to the recent files
    ASSERT_TRUE(CloseFrame());
    RestartConfig();
    CreateFrame();
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(FileNameToBytes(Editor(0)->GetFilePath()), a);
    ASSERT_GE(m_frame->GetRecentFiles().GetCount(), 1u);
    EXPECT_EQ(FileNameToBytes(m_frame->GetRecentFiles().GetEntry(0)), b);
    m_frame->RunCommand(Vx_Cmd::kRecentFirst);
    // Reopening b adds a second group beside a, and its text shows that the stored bytes still
    // lead to the file on disk.
    ASSERT_EQ(m_frame->GetGroupCount(), 2);
    EXPECT_EQ(m_frame->GetCurrentEditor()->GetText(), "b\n");
}

TEST(DroppedFiles, UriListsGiveTheNamesBytes) {
    const std::string list =
        "# a comment\r\n"
        "file:///tmp/bad%FFname.txt\r\n"
        "file://localhost/tmp/with%20blank.txt\r\n"
        "file://otherhost/tmp/remote.txt\r\n"
        "https://example.invalid/page\r\n"
        "file:///tmp/caf%C3%A9.txt\r\n"
        "file:///tmp/nul%00name\r\n"
        "file:///tmp/last";
    const wxArrayString files = FilesFromUriList(list.data(), list.size());
    // Four of the seven addresses are kept, in their order: an empty host and localhost count as
    // this machine. The other host, the https address and the name with %00 are dropped, and the
    // last line counts without a line end.
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(FileNameToBytes(files[0]), "/tmp/bad\xFFname.txt");
    EXPECT_EQ(files[1], "/tmp/with blank.txt");
    EXPECT_EQ(files[2], wxString(L"/tmp/caf\u00E9.txt"));
    EXPECT_EQ(files[3], "/tmp/last");
}

}  // namespace
}  // namespace vxtest
