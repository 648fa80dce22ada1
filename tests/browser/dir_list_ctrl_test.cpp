// The file list on a real window: filters from the settings and the syntaxes,
// listing through a filter, the filter box, selecting a file, names of any
// bytes, folders that go away while shown, and the file-type icons.
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include <string>
#include <vector>

#include "browser/dir_list_ctrl.h"
#include "browser/file_system_icons.h"
#include "browser_fixture.h"
#include "config/file_name.h"
#include "support/test_util.h"

namespace vxtest {
namespace {

// While it lives, any modal dialog is a test failure.
class NoDialog : public wxModalDialogHook {
public:
    NoDialog() { Register(); }
    ~NoDialog() override { Unregister(); }

protected:
    // Returning anything but wxID_NONE makes ShowModal give back that code without showing the
    // dialog. A dialog that did open would block the test, as nobody is there to answer it.
    int Enter(wxDialog* dialog) override {
        ADD_FAILURE() << "unexpected dialog: " << dialog->GetTitle().utf8_str();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Puts a list control with its filter box into the fixture's frame and gives the tests short ways
// to read rows, box entries and selection. The frame owns the control, so m_list is never deleted
// here.
class DirListTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        m_list = new Vx_DirListCtrl(
            m_frame, wxString(), 6002, wxID_ANY, wxDefaultPosition, wxSize(300, 400),
            wxBORDER_SUNKEN | Vx_DirListCtrl::kSunkenParts | Vx_DirListCtrl::kWithFilterBox);
        m_frame->SendSizeEvent();
        PumpEvents();
    }

    // The file names of the rows, in order.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (long row = 0; row < m_list->GetRowCount(); ++row)
            rows.push_back(FileNameToBytes(m_list->GetRowName(row)));
        return rows;
    }
    wxArrayString BoxEntries() const { return m_list->GetFilterBox()->GetStrings(); }
    long SelectedRow() const {
        // The search starts before row 0 and gives -1 when no row is selected.
        return m_list->GetListCtrl()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    }
    // SetSelection alone sends no event, so the one a user's choice would cause is built by hand.
    // ProcessEvent runs the handlers before it returns, and the caller can check the rows straight
    // away.
    void Choose(int index) {
        m_list->GetFilterBox()->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, m_list->GetFilterBox()->GetId());
        event.SetEventObject(m_list->GetFilterBox());
        event.SetInt(index);
        m_list->GetFilterBox()->GetEventHandler()->ProcessEvent(event);
    }

    Vx_DirListCtrl* m_list = nullptr;
};

// The package has three syntaxes but Plain has no masks, so two filters come from the settings and
// two from the syntaxes: 2 + 2 = 4.
TEST_F(DirListTest, FiltersComeFromTheSettingsThenFromEverySyntaxWithMasks) {
    LoadPackage();
    WriteFilters({{"All files", "*.*"}, {"Web", "*.HTML;*.css"}});
    {
        Vx_ConfigPath browser(*g_config, "/FileBrowser");
        Vx_ConfigIterator it;
        g_config->AppendChild("other", it);  // not a filter
        // Reads from the current settings path, so it has to run while the path object above is
        // alive.
        m_list->LoadFilters(*g_config);
    }
    m_list->AddSyntaxFilters();
    const wxArrayString names = wxSplit("All files|Web|C(*.c;*.h)|Make(Makefile;*.mk)", '|');
    ASSERT_EQ(m_list->GetFilterCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m_list->GetFilterName(i), names[i]) << i;
    // The settings' masks as written; the syntaxes' with ";" for ",".
    EXPECT_EQ(m_list->GetFilterMask(1), "*.HTML;*.css");
    EXPECT_EQ(m_list->GetFilterMask(3), "Makefile;*.mk");
    EXPECT_EQ(BoxEntries(), names);

    // Loading again replaces them.
    WriteFilters({{"Text", "*.txt"}});
    {
        Vx_ConfigPath browser(*g_config, "/FileBrowser");
        m_list->LoadFilters(*g_config);
    }
    // The syntaxes' filters are gone as well; AddSyntaxFilters would have to be called again to
    // have them back.
    EXPECT_EQ(BoxEntries(), wxSplit("Text", '|'));
    EXPECT_EQ(m_list->GetFilterCount(), 1);
}

TEST_F(DirListTest, AFolderIsListedThroughTheFilterInUse) {
    for (const char* name :
         {"b.c", "A.H", "noext", "notes.txt", "Makefile", "rules.mk", "z.C", "archive.tar.gz"})
        ASSERT_TRUE(WriteFileBytes(m_dir.Path(name), "x"));
    m_dir.Write("sub/inner.c", "x");  // a folder: never a row
    m_list->AddFilter("*.c;*.h", "C");
    m_list->AddFilter("*.*", "Everything");
    m_list->AddFilter("Makefile;*.mk", "Make");
    m_list->AddFilter("*.GZ", "Archives");
    const struct {
        int filter;
        std::vector<std::string> rows;
    } cases[] = {
        {-1, {"A.H", "archive.tar.gz", "b.c", "Makefile", "noext", "notes.txt", "rules.mk", "z.C"}},
        {0, {"A.H", "b.c", "z.C"}},  // no name without a dot; extensions in any case
        {1, {"A.H", "archive.tar.gz", "b.c", "Makefile", "noext", "notes.txt", "rules.mk", "z.C"}},
        {2, {"Makefile", "rules.mk"}},  // a mask naming a file lets it through
        {3, {"archive.tar.gz"}},
        {7, {"A.H", "archive.tar.gz", "b.c", "Makefile", "noext", "notes.txt", "rules.mk", "z.C"}},
    };
    for (const auto& c : cases) {
        // The last argument forces the folder to be read from disk; the checks further down show
        // what happens without it.
        m_list->ShowFolder(m_dir.WxPath(), c.filter, true);
        EXPECT_EQ(Rows(), c.rows) << c.filter;
        EXPECT_EQ(m_list->GetListCtrl()->GetItemCount(), static_cast<int>(c.rows.size())) << c.filter;
        // Only indexes 0 to 3 exist here, so 7 falls back to no filter, -1, and lists every file.
        EXPECT_EQ(m_list->GetCurrentFilter(), c.filter == 7 ? -1 : c.filter);
        EXPECT_EQ(m_list->GetFilterBox()->GetSelection(), m_list->GetCurrentFilter());
    }
    // Kept with a slash at its end though it was given without one; NeedsRefresh has to treat both
    // spellings as the folder shown.
    EXPECT_EQ(m_list->GetFolder(), m_dir.WxPath() + "/");
    EXPECT_FALSE(m_list->NeedsRefresh(m_dir.WxPath()));
    EXPECT_FALSE(m_list->NeedsRefresh(m_dir.WxPath() + "/"));
    EXPECT_TRUE(m_list->NeedsRefresh(m_dir.WxPath("sub")));
    m_list->ShowFolder(m_dir.WxPath(), 0, true);
    EXPECT_EQ(m_list->GetItemPath(0), m_dir.WxPath("A.H"));
    // Filter 0 leaves rows 0 to 2, so row 3 is past the end and gives an empty path.
    EXPECT_EQ(m_list->GetItemPath(3), wxString());
    EXPECT_EQ(m_list->GetListCtrl()->GetItemText(2), "z.C");

    // Without force the names read before are shown again.
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("new.c"), "x"));
    m_list->ShowFolder(m_dir.WxPath(), 0, false);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A.H", "b.c", "z.C"}));
    m_list->ShowFolder(m_dir.WxPath(), 0, true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A.H", "b.c", "new.c", "z.C"}));
}

// Both of the first two filters take "c", and the later one, index 1, wins. An extension that no
// mask covers, and the empty one, give an empty mask and no filter.
TEST_F(DirListTest, TheLastMatchingFilterServesAnExtension) {
    m_list->AddFilter("*.c", "C only");
    m_list->AddFilter("*.c;*.h", "C and headers");
    m_list->AddFilter("*.txt", "Text");
    const struct {
        const char* extension;
        const char* mask;
        int filter;
    } cases[] = {{"c", "*.c;*.h", 1}, {"C", "*.c;*.h", 1}, {"h", "*.c;*.h", 1},
                 {"txt", "*.txt", 2}, {"zz", "", -1},      {"", "", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_list->GetFilterForExtension(c.extension), c.mask) << c.extension;
        m_list->ShowFolder(m_dir.WxPath(), 2, true);
        // Marks the listing as out of date even for "txt", where filter 2 was in use already.
        m_list->SelectFilterForExtension(c.extension);
        EXPECT_EQ(m_list->GetCurrentFilter(), c.filter) << c.extension;
        // The rows follow at the next listing.
        EXPECT_TRUE(m_list->NeedsRefresh(m_dir.WxPath())) << c.extension;
    }
}

// The filter in use is reported by index, so an insertion or removal before it has to shift that
// index. With A, B and B in use at 1, adding Z in front gives 2, and removing Z gives 1 again.
TEST_F(DirListTest, InsertingOrRemovingOtherFiltersKeepsTheOneInUse) {
    m_list->AddFilter("*.a", "A");
    m_list->AddFilter("*.b", "B");
    m_list->ShowFolder(m_dir.WxPath(), 1, true);
    m_list->InsertFilter(0, "*.Z", "Z");
    EXPECT_EQ(m_list->GetCurrentFilter(), 2);
    EXPECT_EQ(m_list->GetCurrentFilterMask(), "*.b");
    EXPECT_EQ(m_list->GetFilterMask(0), "*.z");  // masks added later are kept in lower case
    m_list->InsertFilter(3, "*.c", "C");         // after it: no change
    EXPECT_EQ(m_list->GetCurrentFilter(), 2);
    m_list->RemoveFilter(0);
    EXPECT_EQ(m_list->GetCurrentFilter(), 1);
    EXPECT_EQ(m_list->GetCurrentFilterMask(), "*.b");
    m_list->RemoveFilter(2);
    EXPECT_EQ(m_list->GetCurrentFilter(), 1);
    m_list->SetFilterName(1, "Bees");
    m_list->SetFilterMask(1, "*.BEE");
    EXPECT_EQ(BoxEntries(), wxSplit("A|Bees", '|'));
    EXPECT_EQ(m_list->GetCurrentFilterMask(), "*.bee");
    // The folder is the same, but the rows were made with the old mask.
    EXPECT_TRUE(m_list->NeedsRefresh(m_dir.WxPath()));
    m_list->ClearFilters();
    EXPECT_EQ(m_list->GetFilterCount(), 0);
    EXPECT_TRUE(BoxEntries().empty());
}

TEST_F(DirListTest, ChoosingAnotherFilterListsTheFolderAgainTheSameOneDoesNothing) {
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("a.c"), "x"));
    m_list->AddFilter("*.c", "C");
    m_list->AddFilter("*.*", "All");
    m_list->ShowFolder(m_dir.WxPath(), 0, true);
    // Made after the listing, so it can appear only if the folder is read again: choosing filter 0
    // once more must leave it out, choosing filter 1 must bring it in.
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("b.c"), "x"));
    Choose(0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a.c"}));
    Choose(1);
    EXPECT_EQ(m_list->GetCurrentFilter(), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a.c", "b.c"}));
}

TEST_F(DirListTest, SelectFileSelectsOnlyAFileListedInTheFolderShown) {
    // b.txt and B.TXT are two files on a case-sensitive file system, and both have to exist for
    // the exact match to mean something.
    for (const char* name : {"a.txt", "b.txt", "c.log", "B.TXT"})
        ASSERT_TRUE(WriteFileBytes(m_dir.Path(name), "x"));
    m_list->AddFilter("*.txt", "Text");
    m_list->ShowFolder(m_dir.WxPath(), -1, true);
    m_list->SelectFile(m_dir.WxPath("b.txt"));
    ASSERT_GE(SelectedRow(), 0);
    EXPECT_EQ(m_list->GetRowName(SelectedRow()), "b.txt");  // not its upper-case neighbour
    m_list->SelectFile(m_dir.WxPath("B.TXT"));
    EXPECT_EQ(m_list->GetRowName(SelectedRow()), "B.TXT");
    m_list->SelectFile("c.log");  // a bare name: looked up in the folder shown
    EXPECT_EQ(m_list->GetRowName(SelectedRow()), "c.log");

    // A path in another folder fails even though its last part, a.txt, is a listed name. Neither
    // case clears the selection made before.
    for (const std::string& other : {std::string("/elsewhere/a.txt"), m_dir.Path("missing.txt")}) {
        m_list->SelectFile(wxString::FromUTF8(other));
        EXPECT_EQ(m_list->GetRowName(SelectedRow()), "c.log") << other;
    }
    m_list->ShowFolder(m_dir.WxPath(), 0, true);  // c.log is filtered out now
    m_list->SelectFile(m_dir.WxPath("c.log"));
    EXPECT_EQ(SelectedRow(), -1);
}

TEST_F(DirListTest, NamesOfAnyBytesAreListedSortedAndGiveTheirExactPaths) {
    // The bytes e9 and ff are not valid UTF-8 here; the line break and the bar are legal in Linux
    // names and must not split a row.
    const std::vector<std::string> names = {"caf\xe9.txt", "Cafe.txt",  "-dash",
                                            "pipe|name",   "new\nline", "\xff"};
    for (const std::string& name : names) ASSERT_TRUE(WriteFileBytes(m_dir.Path(name), "x"));
    // A pipe with no writer would block whoever opened it for reading, so the listing has to get
    // by without opening its entries.
    ASSERT_EQ(0, ::mkfifo(m_dir.Path("fifo").c_str(), 0644));
    m_list->ShowFolder(m_dir.WxPath(), -1, true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"-dash", "Cafe.txt", "caf\xe9.txt", "fifo", "new\nline",
                                                "pipe|name", "\xff"}));
    for (long row = 0; row < m_list->GetRowCount(); ++row) {
        // The label cannot lead back to the file, so the path has to carry the name's own bytes;
        // looking it up on disk proves that it does.
        const std::string path = FileNameToBytes(m_list->GetItemPath(row));
        EXPECT_TRUE(FileExists(path)) << path;
        // The row shows one line, stray bytes as the replacement character.
        EXPECT_EQ(m_list->GetListCtrl()->GetItemText(row).Find('\n'), wxNOT_FOUND);
    }
    EXPECT_EQ(m_list->GetListCtrl()->GetItemText(2), wxString::FromUTF8("caf\xef\xbf\xbd.txt"));
}

TEST_F(DirListTest, AFolderRemovedOrUnreadableWhileShownLeavesAnEmptyListQuietly) {
    m_dir.Write("shown/a.txt", "x");
    m_dir.Write("shown/b.txt", "x");
    m_list->AddFilter("*.txt", "Text");
    m_list->ShowFolder(m_dir.WxPath("shown"), -1, true);
    ASSERT_EQ(m_list->GetRowCount(), 2);
    ASSERT_TRUE(wxFileName::Rmdir(m_dir.WxPath("shown"), wxPATH_RMDIR_RECURSIVE));

    NoDialog noDialog;
    LogCapture log;
    for (int filter : {0, -1, 0}) {
        m_list->ShowFolder(m_dir.WxPath("shown"), filter, true);
        EXPECT_EQ(m_list->GetRowCount(), 0);
        EXPECT_EQ(m_list->GetListCtrl()->GetItemCount(), 0);
        EXPECT_EQ(m_list->GetItemPath(0), wxString());
    }
    m_list->ShowFolder(m_dir.WxPath("shown/a.txt"), -1, true);  // a file named as a folder
    EXPECT_EQ(m_list->GetRowCount(), 0);
    // Lets anything the control put off until later run before the log is judged.
    PumpEvents();
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DirListTest, ManyFilesMakeAVirtualListOfThatManyRows) {
    const int count = 3000;
    // Padded to five digits so that name order equals number order: row 2500 is f02500.txt and the
    // last row, 3000 - 1, is f02999.txt.
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(WriteFileBytes(m_dir.Path(wxString::Format("f%05d.txt", i).ToStdString()), ""));
    m_list->ShowFolder(m_dir.WxPath(), -1, true);
    // A virtual list stores only the number of rows and asks for a row's text when it needs it,
    // which is why the count and the texts are checked apart.
    EXPECT_TRUE(m_list->GetListCtrl()->HasFlag(wxLC_VIRTUAL));
    EXPECT_EQ(m_list->GetListCtrl()->GetItemCount(), count);
    EXPECT_EQ(m_list->GetListCtrl()->GetItemText(count - 1), "f02999.txt");
    m_list->SelectFile(m_dir.WxPath("f02500.txt"));
    EXPECT_EQ(SelectedRow(), 2500);
}

TEST_F(DirListTest, RowsGetTheirFileTypeIconsOnceLookedUp) {
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("README"), "x"));
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("page.html"), "x"));
    m_list->ShowFolder(m_dir.WxPath(), -1, true);
    ASSERT_TRUE(PumpUntil([this] { return m_list->AreIconsShown(); }));
    EXPECT_EQ(m_list->GetListCtrl()->GetImageList(wxIMAGE_LIST_SMALL), Vx_FileSystemIcons::GetImageList());
    EXPECT_EQ(m_list->RowIcon(1), Vx_FileSystemIcons::kPlainFileIcon);  // README: no extension
    m_list->GetListCtrl()->Refresh();
    m_list->GetListCtrl()->Update();
    int index = -1;
    // The look-up ends at some later time, and index is used only once the call has returned true.
    ASSERT_TRUE(PumpUntil([&] { return Vx_FileSystemIcons::FindFileIconIndex("html", index); },
                          std::chrono::seconds(20)));
    EXPECT_EQ(m_list->RowIcon(0), index);

    // The tab strip's bitmaps: one per type, kept for the run.
    const wxBitmap page = GetFileIconBitmap("/x/other.HTML");
    EXPECT_TRUE(page.IsOk());
    // IsSameAs compares the shared data, not the pixels, so both calls must hand out one stored
    // bitmap; "HTML" and "html" count as one type.
    EXPECT_TRUE(page.IsSameAs(GetFileIconBitmap("index.html")));
    EXPECT_TRUE(GetFileIconBitmap("Makefile").IsOk());
}

}  // namespace
}  // namespace vxtest
