// Reopening the last session's files in a real main window: entries that are
// gone or cannot be edited are checked before any editor is made and are
// reported together, once, in a window that holds nothing up.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "frame_fixture.h"
#include "tabs/open_file_set.h"

namespace vxtest {
namespace {

// Each test fills the stored session with Store before CreateFrame, because the new window
// restores from it. The results are then read from the open editors through OpenPaths and from the
// report window through Reports and ReportText.
class RestoreTest : public FrameTest {
protected:
    void Store(const std::vector<wxString>& values) {
        g_config->SetPath("/ReloadFiles");
        Vx_ConfigIterator iterator;
        for (const wxString& value : values) g_config->AppendTextChild("File", value, iterator, true);
    }
    // Destroying a top-level window in wxWidgets is deferred, so a closed report can stay in
    // wxTopLevelWindows for a while. Those on their way out are skipped, which leaves only live
    // reports to count.
    std::vector<wxDialog*> Reports() {
        std::vector<wxDialog*> reports;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->GetName() == kRestoreReportName && !window->IsBeingDeleted() &&
                !wxTheApp->IsScheduledForDestruction(window))
                reports.push_back(wxDynamicCast(window, wxDialog));
        return reports;
    }
    // Looks at direct children only and takes the first text control; without one the result is
    // empty.
    static wxString ReportText(wxDialog* report) {
        for (wxWindow* child : report->GetChildren())
            if (auto* text = wxDynamicCast(child, wxTextCtrl)) return text->GetValue();
        return wxString();
    }
    // Walks groups, then the documents in each, so comparing the result checks the order as well
    // as the set of files.
    std::vector<wxString> OpenPaths() {
        std::vector<wxString> paths;
        for (int group = 0; group < m_frame->GetGroupCount(); ++group)
            for (size_t i = 0; i < DocumentCount(group); ++i)
                paths.push_back(Editor(group, i)->GetFilePath());
        return paths;
    }
};

TEST_F(RestoreTest, FiveThousandMissingEntriesAreReportedOnceAndTheRealOnesOpen) {
    const wxString a = File("a.txt"), b = File("sub/b.txt"), c = File("c.txt");
    std::vector<wxString> values;
    // The real files sit among the missing ones: a lands at values[11], after missing0 to
    // missing10, and b at values[2502].
    for (int i = 0; i < 5000; ++i) {
        values.push_back(wxString::FromUTF8(m_dir.Path("gone/missing" + std::to_string(i) + ".txt")));
        if (i == 10) values.push_back(a);
        if (i == 2500) values.push_back(b);
    }
    values.push_back(c);
    Store(values);

    // Capturing starts before the frame exists, so errors logged during the restore are counted
    // too.
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    CreateFrame();
    ASSERT_TRUE(PumpUntil([&] { return !Reports().empty(); }, std::chrono::seconds(20)));
    // A guard against a hang, not a measure of speed (bench_restore is that).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    EXPECT_EQ(OpenPaths(), (std::vector<wxString>{a, b, c}));
    EXPECT_EQ(log.CountErrors(), 0u);
    // The report comes up once the window is there.
    EXPECT_TRUE(PumpUntil([&] { return !Reports().empty(); }));
    const std::vector<wxDialog*> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0]->IsModal());
    const wxString text = ReportText(reports[0]);
    // One line per missing entry; the three files that opened add none.
    EXPECT_EQ(text.Freq('\n'), 5000u);
    EXPECT_TRUE(text.StartsWith("This file does not exist: " + values[0] + "\n")) << text.Left(200);
    // c is the last of 5003 values, values[5002], so size() - 2 gives values[5001], the path of
    // missing4999.
    EXPECT_TRUE(text.EndsWith(values[values.size() - 2] + "\n"));
}

TEST_F(RestoreTest, EveryKindOfUnusableEntryIsListedWithItsReason) {
    const wxString kept = File("kept.txt");
    const wxString pipe = wxString::FromUTF8(m_dir.Path("pipe"));
    // A blocking open of a pipe for reading waits until someone writes, and nobody does here, so
    // the entry must be rejected by its file type.
    ASSERT_EQ(::mkfifo(m_dir.Path("pipe").c_str(), 0600), 0);
    const wxString folder = wxString::FromUTF8(m_dir.Path());
    const wxString missing = wxString::FromUTF8(m_dir.Path("missing.txt"));
    // A group of several documents, two of them gone.
    File("grp/one.txt");
    // The entry is a full path followed by bar-terminated names, which resolve in that path's
    // folder: "two.txt" is reported as grp/two.txt.
    const wxString group = wxString::FromUTF8(m_dir.Path("grp/one.txt")) + "|one.txt|two.txt|three.txt|";
    g_config->SetPath("/GroupTAB").WriteBool("yes", true);
    Store({pipe, "/dev/zero", kept, folder, missing, group});

    CreateFrame();
    ASSERT_TRUE(PumpUntil([&] { return !Reports().empty(); }));
    EXPECT_EQ(OpenPaths(), (std::vector<wxString>{kept, wxString::FromUTF8(m_dir.Path("grp/one.txt"))}));
    ASSERT_EQ(Reports().size(), 1u);
    // Lines follow the stored order, with the two missing group members last.
    EXPECT_EQ(ReportText(Reports()[0]),
              "This is not a regular file: " + pipe + "\n" + "This is not a regular file: /dev/zero\n" +
                  "This is a Directory: " + folder + "\n" + "This file does not exist: " + missing + "\n" +
                  "This file does not exist: " + wxString::FromUTF8(m_dir.Path("grp/two.txt")) + "\n" +
                  "This file does not exist: " + wxString::FromUTF8(m_dir.Path("grp/three.txt")) + "\n");

    // The report holds nothing up: the window closes with it open, and what
    // is stored is what was open.
    ASSERT_TRUE(CloseFrame());
    EXPECT_TRUE(Reports().empty());
    g_config->SetPath("/ReloadFiles");
    Vx_ConfigIterator iterator;
    wxString value;
    std::vector<wxString> stored;
    while (g_config->NextChildText("File", value, iterator)) stored.push_back(value);
    // Rejected entries are gone from the list, and the group left with one document is stored as a
    // plain path without bars.
    EXPECT_EQ(stored, (std::vector<wxString>{kept, wxString::FromUTF8(m_dir.Path("grp/one.txt"))}));
}

TEST_F(RestoreTest, NothingToReportShowsNoReport) {
    const wxString a = File("a.txt");
    Store({a});
    CreateFrame();
    // A report appears only after the window is up, so pending events must run before its absence
    // means anything.
    PumpEvents();
    EXPECT_EQ(OpenPaths(), std::vector<wxString>{a});
    EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace vxtest
