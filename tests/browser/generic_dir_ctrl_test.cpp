// The folder tree on a real window over folders made by the test: the
// sections, one level per expansion, sorting, path look-up, links and loops,
// folders that go away, and the system's own /proc and /sys.
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/treectrl.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser/generic_dir_ctrl.h"
#include "browser_fixture.h"
#include "config/file_name.h"
#include "support/test_util.h"

namespace vxtest {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = getenv(name)) {
            m_had = true;
            // The old value is copied, because the text getenv returns may change once setenv is
            // called.
            m_old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    // Tells a variable that was not set from one set to an empty text, as the first has to be
    // unset again.
    bool m_had = false;
    std::string m_old;
};

// A home folder with XDG desktop and documents folders of its own.
class DirTreeTest : public BrowserTest {
protected:
    // m_dir belongs to the base class and exists by now, so its path can go into the environment
    // before SetUp builds anything. The variables are restored before the folder goes, since
    // derived members are destroyed first.
    DirTreeTest()
        : m_home("HOME", m_dir.Path("home")), m_configHome("XDG_CONFIG_HOME", m_dir.Path("home/.config")) {}

    void SetUp() override {
        BrowserTest::SetUp();
        // $HOME stands for the test's own home here, so the desktop and documents sections lead to
        // Desk and Docs below it.
        m_dir.Write("home/.config/user-dirs.dirs",
                    "XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        // The files bring their parent folders into being. Alpha and beta hold only a file,
        // gamma.txt is a file that the tree must not show, and alpha2 below stays empty.
        for (const char* name : {"home/Desk/beta/x", "home/Desk/Alpha/y", "home/Desk/gamma.txt",
                                 "home/Docs/letters/2024/a.txt", "home/Docs/Bills/b.txt"})
            m_dir.Write(name, "x");
        ::mkdir(m_dir.Path("home/Desk/alpha2").c_str(), 0755);
    }

    // The tree opens the desktop as it is built, so a test has to make its folders there first.
    // The frame owns the tree.
    Vx_GenericDirCtrl* MakeTree() {
        auto* tree = new Vx_GenericDirCtrl(m_frame, 7000);
        tree->SetSize(m_frame->GetClientSize());
        return tree;
    }
    static std::vector<wxString> Labels(Vx_GenericDirCtrl* tree, wxTreeItemId parent) {
        std::vector<wxString> labels;
        wxTreeItemIdValue cookie;
        wxTreeCtrl* control = tree->GetTreeCtrl();
        for (wxTreeItemId child = control->GetFirstChild(parent, cookie); child.IsOk();
             child = control->GetNextChild(parent, cookie))
            labels.push_back(control->GetItemText(child));
        return labels;
    }
    // Matches the label shown, not the path, and gives an invalid item, to be told by IsOk, when
    // there is none.
    static wxTreeItemId Child(Vx_GenericDirCtrl* tree, wxTreeItemId parent, const wxString& label) {
        wxTreeItemIdValue cookie;
        wxTreeCtrl* control = tree->GetTreeCtrl();
        for (wxTreeItemId child = control->GetFirstChild(parent, cookie); child.IsOk();
             child = control->GetNextChild(parent, cookie))
            if (control->GetItemText(child) == label) return child;
        return wxTreeItemId();
    }
    // Only for valid items that carry wxDirItemData, as neither is checked. The path is exact
    // where the label may hide stray bytes.
    static wxString ItemPath(Vx_GenericDirCtrl* tree, wxTreeItemId item) {
        return static_cast<wxDirItemData*>(tree->GetTreeCtrl()->GetItemData(item))->m_path;
    }

    ScopedEnv m_home;
    ScopedEnv m_configHome;
};

TEST_F(DirTreeTest, SectionsAndFoldersSortedWithoutRegardToCase) {
    Vx_GenericDirCtrl* tree = MakeTree();
    wxTreeCtrl* control = tree->GetTreeCtrl();
    EXPECT_EQ(Labels(tree, tree->GetRootId()), (std::vector<wxString>{"Desktop"}));
    ASSERT_TRUE(tree->GetDesktopItem().IsOk());
    EXPECT_EQ(ItemPath(tree, tree->GetDesktopItem()), m_dir.WxPath("home/Desk"));
    // Opened at the start: the desktop and My Computer.
    EXPECT_TRUE(control->IsExpanded(tree->GetDesktopItem()));
    EXPECT_EQ(Labels(tree, tree->GetDesktopItem()),
              (std::vector<wxString>{"My Documents", "My Computer", "Alpha", "alpha2", "beta"}));
    EXPECT_EQ(ItemPath(tree, tree->GetDocumentsItem()), m_dir.WxPath("home/Docs"));
    EXPECT_TRUE(control->ItemHasChildren(tree->GetDocumentsItem()));
    ASSERT_TRUE(tree->GetComputerItem().IsOk());
    const std::vector<wxString> mounts = Labels(tree, tree->GetComputerItem());
    ASSERT_FALSE(mounts.empty());
    EXPECT_EQ(mounts[0], "/");
    // Folders with sub-folders get a button; the others none.
    EXPECT_FALSE(control->ItemHasChildren(Child(tree, tree->GetDesktopItem(), "alpha2")));
    EXPECT_FALSE(control->ItemHasChildren(Child(tree, tree->GetDesktopItem(), "beta")));
    EXPECT_EQ(tree->GetFileFilter(), "*");

    // Collapsing the desktop drops its sections; opening it makes them again.
    control->Collapse(tree->GetDesktopItem());
    // The items were deleted with the collapse, so the tree has to let go of the ids it kept; an
    // old id would point at nothing.
    EXPECT_FALSE(tree->GetComputerItem().IsOk());
    EXPECT_FALSE(tree->GetDocumentsItem().IsOk());
    EXPECT_EQ(control->GetChildrenCount(tree->GetDesktopItem()), 0u);
    control->Expand(tree->GetDesktopItem());
    EXPECT_TRUE(tree->GetComputerItem().IsOk());
}

TEST_F(DirTreeTest, EachExpansionListsOneLevel) {
    m_dir.Write("home/Desk/top/one/two/three/file", "x");
    Vx_GenericDirCtrl* tree = MakeTree();
    wxTreeCtrl* control = tree->GetTreeCtrl();
    const wxTreeItemId top = Child(tree, tree->GetDesktopItem(), "top");
    ASSERT_TRUE(top.IsOk());
    EXPECT_TRUE(control->ItemHasChildren(top));
    EXPECT_EQ(control->GetChildrenCount(top), 0u);  // not listed before it is opened
    control->Expand(top);
    EXPECT_EQ(Labels(tree, top), (std::vector<wxString>{"one"}));
    // Counts the whole branch, so 1 means that "one" was not read any further.
    EXPECT_EQ(control->GetChildrenCount(top, true), 1u);

    // Collapsing forgets the children; a folder made meanwhile shows next time.
    ::mkdir(m_dir.Path("home/Desk/top/another").c_str(), 0755);
    control->Collapse(top);
    EXPECT_EQ(control->GetChildrenCount(top), 0u);
    control->Expand(top);
    EXPECT_EQ(Labels(tree, top), (std::vector<wxString>{"another", "one"}));
}

TEST_F(DirTreeTest, ExpandPathFindsADeepFolderFromEverySection) {
    m_dir.Write("outside/a/b/c/d/file", "x");
    Vx_GenericDirCtrl* tree = MakeTree();
    // What to ask for and what is then selected. The cases share one tree, so each starts with the
    // branches opened by those before it.
    const struct {
        std::string asked;
        std::string selected;
    } cases[] = {
        {m_dir.Path("outside/a/b/c/d"), m_dir.Path("outside/a/b/c/d")},  // through My Computer
        {m_dir.Path("outside//a/b/c/d/"), m_dir.Path("outside/a/b/c/d")},
        {m_dir.Path("home/Docs/letters/2024"), m_dir.Path("home/Docs/letters/2024")},  // My Documents
        {m_dir.Path("home/Desk/Alpha"), m_dir.Path("home/Desk/Alpha")},                // the desktop
        {m_dir.Path("home/Desk"), m_dir.Path("home/Desk")},
        {m_dir.Path("outside/a/b/missing/more"), m_dir.Path("outside/a/b")},  // the deepest found
        {"/", "/"},
    };
    for (const auto& c : cases) {
        // True also when only a part is found: b has no child "missing", so b itself ends up
        // selected.
        EXPECT_TRUE(tree->ExpandPath(wxString::FromUTF8(c.asked))) << c.asked;
        EXPECT_EQ(tree->GetPath(), wxString::FromUTF8(c.selected)) << c.asked;
    }
    // A folder made after its parent was listed is found too.
    ::mkdir(m_dir.Path("outside/a/new").c_str(), 0755);
    // outside/a was listed before this folder existed, so the search has to look at the disk again
    // and not just at the items it has.
    EXPECT_TRUE(tree->ExpandPath(m_dir.WxPath("outside/a/new")));
    EXPECT_EQ(tree->GetPath(), m_dir.WxPath("outside/a/new"));
    // Names differ in case on Linux: another case is another folder.
    tree->ExpandPath(m_dir.WxPath("home/Desk/alpha"));
    // Alpha and alpha2 are not taken for alpha, neither by case nor by their beginning, so the
    // search stops at the parent.
    EXPECT_EQ(tree->GetPath(), m_dir.WxPath("home/Desk"));
    tree->SetPath(m_dir.WxPath("home/Docs/Bills"));
    EXPECT_EQ(tree->GetPath(), m_dir.WxPath("home/Docs/Bills"));

    EXPECT_TRUE(tree->CollapsePath(m_dir.WxPath("home/Desk/Alpha")));
    // The collapse moves the selection to the parent of the folder named.
    EXPECT_EQ(tree->GetPath(), m_dir.WxPath("home/Desk"));
}

// In a folder of very many folders the buttons are settled in idle time: a
// folder not yet looked into has one, which goes once it is found empty.
TEST_F(DirTreeTest, AVeryLargeFolderOpensAtOnceAndItsButtonsSettleLater) {
    // Enough folders that opening settles only some of them: f0001 is done at once, f1400 still
    // waits with its button.
    const int count = 1500;
    ASSERT_EQ(0, ::mkdir(m_dir.Path("home/Desk/big").c_str(), 0755));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(
            0, ::mkdir(m_dir.Path(wxString::Format("home/Desk/big/f%04d", i).ToStdString()).c_str(), 0755));
    // Gives the last of the folders, 1500 - 1 = 1499, a sub-folder, so its button has to stay.
    m_dir.Write("home/Desk/big/f1499/inner/file", "x");
    Vx_GenericDirCtrl* tree = MakeTree();
    wxTreeCtrl* control = tree->GetTreeCtrl();
    const wxTreeItemId big = Child(tree, tree->GetDesktopItem(), "big");
    control->Expand(big);
    ASSERT_EQ(control->GetChildrenCount(big, false), static_cast<size_t>(count));
    const wxTreeItemId early = Child(tree, big, "f0001");
    const wxTreeItemId late = Child(tree, big, "f1400");
    const wxTreeItemId withChild = Child(tree, big, "f1499");
    EXPECT_FALSE(control->ItemHasChildren(early));
    EXPECT_TRUE(control->ItemHasChildren(late));
    // Idle work runs only while events are pumped, so the check waits for it, 20 seconds at most.
    EXPECT_TRUE(PumpUntil([&] { return !control->ItemHasChildren(late); }, std::chrono::seconds(20)));
    EXPECT_TRUE(control->ItemHasChildren(withChild));

    // Items deleted before their turn are skipped.
    control->Collapse(big);
    // Lists the folders anew and deletes the items again before any events run; the pump after
    // that must not touch them.
    control->Expand(big);
    control->Collapse(big);
    PumpEvents();
    EXPECT_EQ(control->GetChildrenCount(big, false), 0u);
    control->Expand(big);
    EXPECT_EQ(control->GetChildrenCount(big, false), static_cast<size_t>(count));
}

TEST_F(DirTreeTest, LinksToFoldersAreEnteredAndALoopOpensOneLevelAtATime) {
    ::symlink("../Docs", m_dir.Path("home/Desk/docs-link").c_str());
    ::symlink(".", m_dir.Path("home/Desk/beta/loop").c_str());
    ::symlink("missing", m_dir.Path("home/Desk/broken").c_str());
    const std::string latin1 = "home/Desk/caf\xe9";
    ::mkdir(m_dir.Path(latin1).c_str(), 0755);
    Vx_GenericDirCtrl* tree = MakeTree();
    wxTreeCtrl* control = tree->GetTreeCtrl();
    // broken leads nowhere and is left out. The name with a stray byte sorts among the rest and
    // shows U+FFFD in its place.
    EXPECT_EQ(Labels(tree, tree->GetDesktopItem()),
              (std::vector<wxString>{"My Documents", "My Computer", "Alpha", "alpha2", "beta",
                                     wxString::FromUTF8("caf\xef\xbf\xbd"), "docs-link"}));
    const wxTreeItemId cafe = Child(tree, tree->GetDesktopItem(), wxString::FromUTF8("caf\xef\xbf\xbd"));
    // The label has lost the byte e9, the item's path has not; only the path can be used to open
    // the folder.
    EXPECT_EQ(FileNameToBytes(ItemPath(tree, cafe)), m_dir.Path(latin1));

    const wxTreeItemId link = Child(tree, tree->GetDesktopItem(), "docs-link");
    // The target ../Docs is taken from Desk, which gives home/Docs, so these are the folders of My
    // Documents.
    control->Expand(link);
    EXPECT_EQ(Labels(tree, link), (std::vector<wxString>{"Bills", "letters"}));

    wxTreeItemId item = Child(tree, tree->GetDesktopItem(), "beta");
    // Each round opens one level and steps into the same folder through its link. A listing that
    // kept following the link down would go on and on, hence the check that the new item has no
    // children yet.
    for (int depth = 1; depth <= 5; ++depth) {
        control->Expand(item);
        item = Child(tree, item, "loop");
        ASSERT_TRUE(item.IsOk()) << depth;
        EXPECT_EQ(control->GetChildrenCount(item), 0u) << depth;
    }
    EXPECT_TRUE(tree->ExpandPath(m_dir.WxPath("home/Desk/beta/loop/loop/loop")));
    // The path stays as asked, with its three links, and is not resolved to beta.
    EXPECT_EQ(tree->GetPath(), m_dir.WxPath("home/Desk/beta/loop/loop/loop"));
}

TEST_F(DirTreeTest, AFolderThatWentAwayStaysClosedAndCanBeTriedAgain) {
    m_dir.Write("home/Desk/gone/inner/file", "x");
    Vx_GenericDirCtrl* tree = MakeTree();
    wxTreeCtrl* control = tree->GetTreeCtrl();
    const wxTreeItemId gone = Child(tree, tree->GetDesktopItem(), "gone");
    ASSERT_TRUE(wxFileName::Rmdir(m_dir.WxPath("home/Desk/gone"), wxPATH_RMDIR_RECURSIVE));
    LogCapture log;
    control->Expand(gone);
    EXPECT_EQ(control->GetChildrenCount(gone), 0u);
    // Not marked as expanded, so that a later Expand reads the folder again once it is back.
    EXPECT_FALSE(static_cast<wxDirItemData*>(control->GetItemData(gone))->m_isExpanded);
    control->Collapse(gone);
    m_dir.Write("home/Desk/gone/back/file", "x");
    control->Expand(gone);
    EXPECT_EQ(Labels(tree, gone), (std::vector<wxString>{"back"}));
    EXPECT_TRUE(log.Entries().empty());
}

// The kernel's folders are listed like any other and a level of them opens
// at once; none is read deeper than asked.
TEST_F(DirTreeTest, ProcAndSysOpenLikeAnyFolder) {
    Vx_GenericDirCtrl* tree = MakeTree();
    wxTreeCtrl* control = tree->GetTreeCtrl();
    for (const char* path : {"/proc/self", "/proc/sys/kernel", "/sys/class", "/sys/devices"}) {
        // Not every system has all of these, so a missing one is passed over.
        if (!wxDirExists(path)) continue;
        EXPECT_TRUE(tree->ExpandPath(path)) << path;
        EXPECT_EQ(tree->GetPath(), path);
        const wxTreeItemId item = control->GetSelection();
        const wxTreeItemId last = control->GetLastChild(item);
        // Opens one level more, whatever is there. Nothing is checked about it, as the contents
        // differ between systems; the call just has to return.
        if (last.IsOk()) control->Expand(last);
    }
}

}  // namespace
}  // namespace vxtest
