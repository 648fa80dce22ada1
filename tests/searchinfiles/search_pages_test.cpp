// The result pages on real windows: threaded and unthreaded searches, the
// end notification and its listeners, restarting, the History page and a
// list of a million hits.
#include "searchinfiles/search_in_files_output.h"

#include <wx/testing.h>
#include <wx/wx.h>

#include "support/gui_util.h"
#include "support/test_util.h"

namespace {

// A starter as the dialog and the main window are: it relabels its button
// when its registration ends.
struct Starter : Vx_SearchInFilesOutputEvent {
    // Counts every notification, while relabeled counts only those in which the removal reported
    // that the registration had ended.
    int calls = 0;
    int relabeled = 0;
    void OnSearchInFilesEnd(Vx_HandlerNotify* sender) override {
        ++calls;
        // The listener removes itself from within the notification, so the sender must cope with
        // its list changing while it is notifying.
        if (sender->RemoveListener(this)) ++relabeled;
    }
};

// Records what the pages ask to open.
struct Opener : Vx_SearchHitOpener {
    // Null until SetUp has created the History page; the pages reach that page through this
    // opener.
    Vx_SearchInFilesOutput* history = nullptr;
    std::vector<std::pair<wxString, int64_t>> opened;
    bool OpenSearchHit(const wxString& path, int64_t line) override {
        opened.emplace_back(path, line);
        return true;
    }
    Vx_SearchInFilesOutput* GetSearchHistoryPage() override { return history; }
};

// Puts a History page and an ordinary result page in one shown frame. Both use the same opener, so
// a hit activated on one can appear on the other, and the opener records it.
class SearchPages : public vxtest::GuiTest {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "pages");
        m_opener.history = m_history = new Vx_SearchInFilesOutput(m_frame, wxID_ANY, &m_opener, true);
        m_page = new Vx_SearchInFilesOutput(m_frame, wxID_ANY, &m_opener);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_history, 1, wxEXPAND);
        sizer->Add(m_page, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
    }
    void TearDown() override {
        // The frame owns both pages, so they go with it. It is destroyed before the base fixture
        // is torn down.
        m_frame->Destroy();
        vxtest::GuiTest::TearDown();
    }
    // An empty folder stands for the test's own temporary directory. The settings stay on the
    // page, so a later search keeps whatever is not set again.
    void Configure(const wxString& text, bool threaded, const std::string& folder = "") {
        m_page->SetString(SearchProperty::kSearchPath,
                          wxString::FromUTF8(folder.empty() ? m_dir.Path() : folder));
        m_page->SetString(SearchProperty::kFindString, text);
        m_page->SetBool(SearchProperty::kSubDir, true);
        m_page->SetBool(SearchProperty::kThreadSearch, threaded);
    }
    // Registers the starter and runs a threaded search to its end.
    bool RunThreaded(Starter& starter, const wxString& text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        Configure(text, true);
        // Registered before the start, so that even a very short search cannot end unheard.
        m_page->AddListener(&starter);
        m_page->StartSearch();
        // Taken after the start, which relies on the notification arriving through the event loop.
        // If it came from inside StartSearch, the wait would run into its timeout.
        const int before = starter.calls;
        return vxtest::PumpUntil([&] { return starter.calls > before; }, timeout);
    }
    // Joins the three columns into "path|line|text", for example "a.txt|3|three needle", so that a
    // whole page compares as one vector.
    std::vector<std::string> Rows(Vx_SearchInFilesOutput* page) {
        std::vector<std::string> rows;
        for (long i = 0; i < page->GetItemCount(); ++i)
            rows.push_back(std::string(page->GetItemText(i, 0).utf8_str()) + "|" +
                           page->GetItemText(i, 1).ToStdString() + "|" +
                           std::string(page->GetItemText(i, 2).utf8_str()));
        return rows;
    }

    vxtest::TempDir m_dir;
    Opener m_opener;
    wxFrame* m_frame = nullptr;
    Vx_SearchInFilesOutput* m_history = nullptr;
    Vx_SearchInFilesOutput* m_page = nullptr;
};

TEST_F(SearchPages, ThreadedAndUnthreadedListTheSameRows) {
    m_dir.Write("a.txt", "one needle\ntwo\nthree needle\n");
    m_dir.Write("sub/deep/b.txt", "needle at the start\n");
    m_dir.Write("sub/c.txt", "nothing here\n");
    Configure("needle", false);
    m_page->StartSearch();
    // An unthreaded search is complete when StartSearch returns, so the rows are read without
    // running the event loop.
    EXPECT_FALSE(m_page->IsTimerRunning());
    const auto unthreaded = Rows(m_page);
    // The hit in the subfolder comes before those of a.txt, so a folder's subfolders are listed
    // ahead of its own files.
    EXPECT_EQ(unthreaded, (std::vector<std::string>{"sub/deep/b.txt|1|needle at the start",
                                                    "a.txt|1|one needle", "a.txt|3|three needle"}));
    Starter starter;
    ASSERT_TRUE(RunThreaded(starter, "needle"));
    // The same page is searched again, so equal rows show both that the thread keeps the order and
    // that the earlier rows were replaced rather than added to.
    EXPECT_EQ(Rows(m_page), unthreaded);
    EXPECT_FALSE(m_page->IsTimerRunning());
    EXPECT_EQ(starter.relabeled, 1);
    EXPECT_EQ(m_page->GetColumnCount(), 3);
}

// The end must be announced even when no row ever arrives, or a starter's button would keep its
// running label.
TEST_F(SearchPages, NoHitsStillEndsWithTheNotification) {
    m_dir.Write("a.txt", "nothing\n");
    Starter starter;
    ASSERT_TRUE(RunThreaded(starter, "needle"));
    EXPECT_EQ(m_page->GetItemCount(), 0);
    EXPECT_EQ(starter.relabeled, 1);
    EXPECT_FALSE(m_page->IsTimerRunning());
}

// The dialog and the main window may both wait for one page; a listener
// registered twice stays registered after the first notification.
TEST_F(SearchPages, EveryStarterIsNotified) {
    m_dir.Write("a.txt", "needle\n");
    Starter dialog, frame;
    m_page->AddListener(&dialog);
    m_page->AddListener(&dialog);
    ASSERT_TRUE(RunThreaded(frame, "needle"));
    // RunThreaded waits only for the frame, so the dialog's notification is waited for separately.
    ASSERT_TRUE(vxtest::PumpUntil([&] { return dialog.calls == 1; }));
    EXPECT_EQ(frame.relabeled, 1);
    // Two registrations, one removed: the removal reports false and nothing is relabeled. The
    // second search removes the last one, which brings calls to 2 and relabeled to 1.
    EXPECT_EQ(dialog.relabeled, 0);
    ASSERT_TRUE(RunThreaded(frame, "needle"));
    EXPECT_EQ(dialog.calls, 2);
    EXPECT_EQ(dialog.relabeled, 1);
}

TEST_F(SearchPages, RestartClearsTheRows) {
    m_dir.Write("a.txt", "alpha\nbeta\n");
    Configure("alpha", false);
    m_page->StartSearch();
    ASSERT_EQ(Rows(m_page), std::vector<std::string>{"a.txt|1|alpha"});
    Configure("beta", false);
    m_page->StartSearch();
    EXPECT_EQ(Rows(m_page), std::vector<std::string>{"a.txt|2|beta"});
    EXPECT_EQ(m_page->GetColumnCount(), 3);
    // Rows show paths relative to this folder, so it has to match the search that filled them.
    EXPECT_EQ(m_page->GetBasePath(), wxString::FromUTF8(m_dir.Path()));
}

// Stopping a threaded search inside a file of gigabytes ends it: the
// notification comes and nothing more is listed.
TEST_F(SearchPages, StoppingEndsTheSearch) {
    m_dir.Write("a.txt", "needle\n");
    // The file is only extended, not written, so on file systems with sparse files it takes almost
    // no space. The ll suffix matters: 16 << 30 does not fit in an int.
    const int fd = open(m_dir.Path("z-big.bin").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 16ll << 30), 0);
    close(fd);
    Starter starter;
    Configure("needle", true);
    m_page->AddListener(&starter);
    m_page->StartSearch();
    // Once the hit from a.txt is listed, the thread still has the huge file ahead of it, so the
    // stop comes while it is working.
    ASSERT_TRUE(vxtest::PumpUntil([&] { return m_page->GetItemCount() == 1; }));
    EXPECT_TRUE(m_page->IsThreadRunning());
    m_page->StopSearch();
    // Checked without running the event loop, so StopSearch itself must wait for the thread to
    // end. The notification may come later, and the next line pumps for it.
    EXPECT_FALSE(m_page->IsThreadRunning());
    EXPECT_TRUE(vxtest::PumpUntil([&] { return starter.calls == 1; }));
    EXPECT_EQ(starter.relabeled, 1);
    EXPECT_EQ(m_page->GetItemCount(), 1);
}

TEST_F(SearchPages, ProblemsOfAThreadedSearchAreShownOnce) {
    Configure("needle", true, m_dir.Path("missing"));
    m_page->SetBool(SearchProperty::kShowInformation, true);
    Starter starter;
    m_page->AddListener(&starter);
    // The wait is inside the block so that a message shown from the event loop is caught too. One
    // dialog is expected and answered with OK.
    wxTEST_DIALOG(
        {
            m_page->StartSearch();
            vxtest::PumpUntil([&] { return starter.calls == 1; });
        },
        wxExpectModal<wxMessageDialog>(wxID_OK).Describe("The selected directory does not exist."));
    EXPECT_EQ(starter.calls, 1);
}

TEST_F(SearchPages, HistoryKeepsTheOpenedHitsNewestFirst) {
    m_dir.Write("a.txt", "needle 1\nneedle 2\nneedle 3\n");
    Configure("needle", false);
    m_page->StartSearch();
    ASSERT_EQ(m_page->GetItemCount(), 3);
    m_page->ActivateRow(0);
    m_page->ActivateRow(2);
    const std::string path = m_dir.Path("a.txt");
    EXPECT_EQ(Rows(m_history), (std::vector<std::string>{path + "|3|needle 3", path + "|1|needle 1"}));
    // Activated on the History page, a row moves to the top.
    m_history->ActivateRow(1);
    EXPECT_EQ(Rows(m_history), (std::vector<std::string>{path + "|1|needle 1", path + "|3|needle 3"}));
    // The same hit opened again from a log page is not listed twice.
    m_page->ActivateRow(2);
    EXPECT_EQ(Rows(m_history), (std::vector<std::string>{path + "|3|needle 3", path + "|1|needle 1"}));
    // The opener is asked on all four activations, including the one from History, although the
    // page lists only two distinct hits.
    ASSERT_EQ(m_opener.opened.size(), 4u);
    EXPECT_EQ(m_opener.opened[1], (std::pair<wxString, int64_t>(wxString::FromUTF8(path), 3)));
}

TEST_F(SearchPages, AMillionHitsInAVirtualList) {
    std::string text;
    text.reserve(3000000);
    // Each line is a hit of its own, so row i must show line i + 1.
    for (int i = 0; i < 1000000; ++i) text += "x\n";
    m_dir.Write("many.txt", text);
    // A virtual list asks for the text of a row when it is needed instead of storing an item per
    // row, which keeps a million rows workable.
    EXPECT_TRUE(m_page->HasFlag(wxLC_VIRTUAL));
    Starter starter;
    ASSERT_TRUE(RunThreaded(starter, "x", std::chrono::seconds(120)));
    ASSERT_EQ(m_page->GetItemCount(), 1000000);
    // The last row is checked because an error in the row count or in the line numbering would
    // show there.
    EXPECT_EQ(m_page->GetItemText(999999, 1), "1000000");
    EXPECT_EQ(m_page->GetItemText(999999, 0), "many.txt");
}

}  // namespace
