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

class FileNameTest : public FrameTest {};

TEST_F(FileNameTest, ADocumentIsSavedUnderItsOwnName) {
    CreateFrame();
    const std::string bytes = m_dir.Write("bad\xFFname.txt", "old\n");
    const wxString path = FileNameFromBytes(bytes);
    m_frame->OpenFile(path, true);
    ASSERT_EQ(m_frame->GetGroupCount(), 1);
    EXPECT_EQ(Editor(0)->GetText(), "old\n");

    Type(Editor(0), "new ");
    m_frame->RunCommand(Vx_Cmd::kSave);
    EXPECT_EQ(ReadFileBytes(bytes), "new old\n");
    EXPECT_EQ(FolderEntries(m_dir.Path()), std::vector<std::string>{"bad\xFFname.txt"});

    // Shown with the replacement character, never with the raw code point.
    EXPECT_TRUE(PumpUntil([&] { return m_frame->GetTitle() == FileNameForDisplay(path) + " - Vexmir"; }));
    EXPECT_EQ(m_frame->GetDocumentNotebook()->GetPageText(0), wxString(L"bad\uFFFDname.txt"));
}

TEST_F(FileNameTest, SaveAsWritesTheChosenNameByteForByte) {
    CreateFrame();
    m_frame->OpenFile(wxString(), false);
    Type(Editor(0), "draft\n");
    const wxString target = FileNameFromBytes(m_dir.Path("\xE9t\xE9.txt"));
    wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kSaveAs), wxExpectModal<wxFileDialog>(target));
    EXPECT_EQ(ReadFileBytes(m_dir.Path("\xE9t\xE9.txt")), "draft\n");
    EXPECT_EQ(FolderEntries(m_dir.Path()), std::vector<std::string>{"\xE9t\xE9.txt"});
    EXPECT_EQ(Editor(0)->GetFilePath(), target);
}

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
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(FileNameToBytes(files[0]), "/tmp/bad\xFFname.txt");
    EXPECT_EQ(files[1], "/tmp/with blank.txt");
    EXPECT_EQ(files[2], wxString(L"/tmp/caf\u00E9.txt"));
    EXPECT_EQ(files[3], "/tmp/last");
}

}  // namespace
}  // namespace vxtest
