// The tab arts on real windows: the window list of the document notebook
// over page groups, the look of modified and read-only documents in both
// arts, and the output notebook's tabs drawn at the bottom.
#include "tabs/tab_art.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/wx.h>

#include <memory>
#include <utility>
#include <vector>

#include "editor/edit.h"
#include "support/gui_util.h"
#include "tabs/e_aui_notebook.h"
#include "tabs/logs_tab_art.h"
#include "tabs/mark_page_ctrl.h"
#include "tabs/page_group.h"

namespace vxtest {
namespace {

// A frame with a document notebook of page groups, drawn by the art under
// test; activations are recorded instead of done.
class WindowListTest : public GuiTest {
protected:
    // Builds the notebook with hooks that stand in for the window: the popup hook notes the menu
    // and answers with m_choice, and the activation hook notes its arguments. A test sets m_choice
    // and m_pageGroups first, then opens the list and reads m_shown and m_activated. The windows
    // are raw pointers because a wxWidgets parent deletes its children.
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "tabs", wxPoint(50, 50), wxSize(700, 400));
        m_notebook = new Vx_eAuiNotebook(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxAUI_NB_TOP | wxAUI_NB_WINDOWLIST_BUTTON);
        Vx_WindowListHooks hooks;
        hooks.activateDocument = [this](int group, int document) {
            m_activated.emplace_back(group, document);
        };
        // Read through this at each call, so a test can still switch page groups on after SetUp
        // has run.
        hooks.pageGroupsEnabled = [this] { return m_pageGroups; };
        // Replaces the real menu, which would wait for a user. The labels are copied out here,
        // while the menu is at hand, and the returned id acts as the user's choice.
        hooks.popup = [this](wxWindow*, wxMenu& menu, const wxPoint&) {
            m_shown = Items(menu);
            return m_choice;
        };
        // The notebook takes ownership of the art and gives clones to its tab controls, so tests
        // fetch the art from a tab control instead of keeping this pointer.
        m_notebook->SetArtProvider(new Vx_AuiDefaultTabArt(hooks));
        // Groups: {a}, {b, c (active)}, {d}.
        AddGroup({"a.txt"}, 0);
        AddGroup({"b.txt", "c.txt"}, 1);
        AddGroup({"d.txt"}, 0);
        m_notebook->SetSelection(1);
        m_frame->Show();
        PumpEvents();
    }

    // Adds one notebook page holding a group with these documents. The index active counts within
    // the group and must be valid, since names[active] also becomes the page's caption.
    void AddGroup(std::vector<const char*> names, int active) {
        auto* group = new Vx_PageGroup(m_notebook, wxID_ANY, true);
        for (size_t i = 0; i < names.size(); ++i) {
            auto* editor = new Vx_Edit(group);
            editor->SetCaption(names[i]);
            group->AddDocument(editor, names[i], static_cast<int>(i) == active);
        }
        group->ShowDocument(active);
        m_notebook->AddPage(group, names[active]);
    }

    // Labels, "-" for separators, "[x]" before checked items.
    static std::vector<wxString> Items(wxMenu& menu) {
        std::vector<wxString> items;
        for (wxMenuItem* item : menu.GetMenuItems()) {
            // Separators are sorted out first because they have no label to compare.
            // GetItemLabelText gives the label without mnemonic markers, so the expected strings
            // are what a user would read.
            if (item->IsSeparator())
                items.push_back("-");
            else
                items.push_back((item->IsChecked() ? "[x] " : "") + item->GetItemLabelText());
        }
        return items;
    }

    // Finds the control through page 0. The pointer stays null if the page has no tab, which is
    // why callers assert it before use.
    wxAuiTabCtrl* TabControl() {
        wxAuiTabCtrl* control = nullptr;
        int index = 0;
        m_notebook->FindPageTab(0, &control, &index);
        return control;
    }

    wxFrame* m_frame = nullptr;
    Vx_eAuiNotebook* m_notebook = nullptr;
    bool m_pageGroups = false;
    // The id the popup hook returns; wxID_NONE means the menu was closed without a choice.
    int m_choice = wxID_NONE;
    // Overwritten by each popup, so it describes the latest menu only.
    std::vector<wxString> m_shown;
    // Group and document index of each activation. It grows over the whole test, so a later check
    // has to count the earlier entries.
    std::vector<std::pair<int, int>> m_activated;
};

TEST_F(WindowListTest, WithoutPageGroupsEveryDocumentOnceAndTheActiveTabChecked) {
    wxAuiTabCtrl* control = TabControl();
    ASSERT_TRUE(control);
    // Ids run on through all groups: a.txt is offset 0, b.txt 1, c.txt 2 and d.txt 3. Offset 3
    // must come back as group 2, document 0.
    m_choice = Vx_AuiDefaultTabArt::kFirstListId + 3;  // d.txt
    // The result -1 tells the toolkit that no page is to be selected, as the hook has already
    // dealt with the choice.
    EXPECT_EQ(-1, control->GetArtProvider()->ShowDropDown(control, control->GetPages(), 1));
    EXPECT_EQ((std::vector<wxString>{"a.txt", "b.txt", "[x] c.txt", "d.txt"}), m_shown);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 0}}), m_activated);
    // Nothing chosen: nothing activated, the selection left alone.
    m_choice = wxID_NONE;
    EXPECT_EQ(-1, control->GetArtProvider()->ShowDropDown(control, control->GetPages(), 1));
    // The single entry is the one from the first popup.
    EXPECT_EQ(1u, m_activated.size());
    EXPECT_EQ(1, m_notebook->GetSelection());
}

TEST_F(WindowListTest, WithPageGroupsGroupsAreSeparatedAndEachActiveDocumentChecked) {
    m_pageGroups = true;
    wxAuiTabCtrl* control = TabControl();
    ASSERT_TRUE(control);
    // Separators use up no id: b.txt is the third line of the menu but still offset 1, which must
    // lead to group 1, document 0.
    m_choice = Vx_AuiDefaultTabArt::kFirstListId + 1;  // b.txt, not its group's active one
    control->GetArtProvider()->ShowDropDown(control, control->GetPages(), 1);
    EXPECT_EQ((std::vector<wxString>{"[x] a.txt", "-", "b.txt", "[x] c.txt", "-", "[x] d.txt"}), m_shown);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}}), m_activated);
}

// The notebook's art remembers the size of each tab it measured: the sizes
// it gives are the toolkit art's for every caption and state, and a new
// font or new flags are measured anew.
TEST_F(WindowListTest, RememberedTabSizesAreTheMeasuredOnes) {
    // The art under test and the plain toolkit art get the same calls throughout, so plain
    // supplies the expected sizes and no pixel numbers depend on the fonts installed.
    Vx_AuiDefaultTabArt art{Vx_WindowListHooks{}};
    wxAuiGenericTabArt plain;
    wxMemoryDC dc;
    const wxBitmapBundle picture = wxArtProvider::GetBitmapBundle(wxART_NORMAL_FILE, wxART_MENU);
    // Compares both arts for 7 captions, each active or not, with or without a close button and
    // with or without a picture: 56 combinations, each asked twice. The captions include non-ASCII
    // text and the empty string, so a remembered size that is mixed up between two of them shows
    // as a difference.
    auto check = [&](const char* when) {
        for (const char* caption : {"a", "é.txt", "Straße und Weg.txt", "файл.txt", "漢字.txt", "😀", ""}) {
            for (const bool active : {false, true}) {
                for (const int close : {int(wxAUI_BUTTON_STATE_HIDDEN), int(wxAUI_BUTTON_STATE_NORMAL)}) {
                    for (const bool withPicture : {false, true}) {
                        // The two arms have different types, so the result is a temporary bundle;
                        // binding it to a const reference keeps it alive for the rest of the loop
                        // body.
                        const wxBitmapBundle& bitmap = withPicture ? picture : wxNullBitmap;
                        const wxString text = wxString::FromUTF8(caption);
                        // Different starting values: if neither art wrote its extent, -1 and -2
                        // would differ and the check would fail.
                        int extent = -1, plainExtent = -2;
                        // Asked twice: measured, then remembered.
                        for (int round = 0; round < 2; ++round) {
                            const wxSize size =
                                art.GetTabSize(dc, m_notebook, text, bitmap, active, close, &extent);
                            const wxSize expected =
                                plain.GetTabSize(dc, m_notebook, text, bitmap, active, close, &plainExtent);
                            EXPECT_EQ(size, expected) << when << " " << caption << " " << active << close;
                            EXPECT_EQ(extent, plainExtent) << when << " " << caption;
                        }
                    }
                }
            }
        }
    };
    check("first");
    const wxFont big = wxFont(wxFontInfo(24).Bold());
    // By now art has remembered sizes for the old fonts. The same captions are asked again
    // afterwards, so sizes kept across the font change would differ from what plain measures.
    for (wxAuiTabArt* each : std::initializer_list<wxAuiTabArt*>{&art, &plain}) {
        each->SetNormalFont(big);
        each->SetSelectedFont(big);
        each->SetMeasuringFont(big);
    }
    check("bigger font");
    art.SetFlags(wxAUI_NB_TAB_FIXED_WIDTH | wxAUI_NB_CLOSE_ON_ALL_TABS);
    plain.SetFlags(wxAUI_NB_TAB_FIXED_WIDTH | wxAUI_NB_CLOSE_ON_ALL_TABS);
    // With fixed-width tabs the width comes from the strip and the number of tabs, here 900 pixels
    // and 3 tabs, so both arts need the same sizing info after the flags and before the check.
    art.SetSizingInfo(wxSize(900, 30), 3, m_notebook);
    plain.SetSizingInfo(wxSize(900, 30), 3, m_notebook);
    check("fixed width");
}

TEST_F(WindowListTest, ListShowsModifiedDocumentsAndNamesWithAmpersands) {
    auto* group = static_cast<Vx_PageGroup*>(m_notebook->GetPage(0));
    group->GetDocument(0)->SetCaption("R&D.txt");
    // Typing makes the document modified, which is where the star in the expected label comes
    // from.
    group->GetDocument(0)->AddText("typed");
    wxMenu menu;
    wxAuiTabCtrl* control = TabControl();
    auto* art = dynamic_cast<Vx_AuiDefaultTabArt*>(control->GetArtProvider());
    ASSERT_TRUE(art) << "every tab control draws with a clone of the art";
    art->BuildWindowList(control, control->GetPages(), 1, menu);
    // Reading a label strips mnemonic markers, so the single ampersand shows up here only if the
    // list escaped it when building the item.
    EXPECT_EQ("*R&D.txt", menu.FindItemByPosition(0)->GetItemLabelText());
    // Four documents take offsets 0 to 3, so + 4 is the first id past the end. Such ids, and the
    // bare 5 below, must be refused without calling the activation hook.
    EXPECT_FALSE(art->ActivateListItem(control, control->GetPages(), Vx_AuiDefaultTabArt::kFirstListId + 4));
    EXPECT_FALSE(art->ActivateListItem(control, control->GetPages(), 5));
    EXPECT_TRUE(m_activated.empty());
}

// ---------------------------------------------------------------------------
// How a tab looks

struct TabLook {
    int darkest = 255;  // the darkest pixel's brightness
    bool red = false;   // a clearly red pixel
};

// The look of the inside of the tab (its outline and the strip left out).
TabLook LookOf(const std::pair<wxBitmap, wxRect>& drawn) {
    TabLook look;
    const wxImage image = drawn.first.ConvertToImage();
    wxRect inside = drawn.second;
    // Takes 4 pixels off the left and right and 3 off the top and bottom, so that the outline
    // cannot pass for dark text.
    inside.Deflate(4, 3);
    // GetBottom and GetRight name the last row and column inside the rectangle, hence <= in both
    // loops.
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y) {
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            // The weights add up to 1000, so the brightness stays within 0 to 255. Green counts
            // most: pure red (255, 0, 0) comes to 76, while white gives 255.
            look.darkest = std::min(look.darkest, (r * 299 + g * 587 + b * 114) / 1000);
            // Red has to lead both other channels by more than 90: (200, 100, 100) counts, (200,
            // 120, 100) does not. Grey text and its smoothed edges therefore never count as red.
            if (r > g + 90 && r > b + 90) look.red = true;
        }
    }
    return look;
}

// Draws one tab of the art for the page into a bitmap of its own; the
// bitmap and the tab's rectangle.
std::pair<wxBitmap, wxRect> DrawOneTab(wxAuiTabArt& art, wxWindow* window, const wxAuiNotebookPage& page) {
    wxBitmap bitmap(240, 30);
    wxMemoryDC dc(bitmap);
    dc.SetFont(window->GetFont());
    art.DrawBackground(dc, window, wxRect(0, 0, 240, 30));
    wxRect tab, button;
    int extent = 0;
    // The close button is hidden, so its picture adds no dark or red pixels to those LookOf
    // examines. The call fills in tab, which tells the caller where in the bitmap to look.
    art.DrawTab(dc, window, page, wxRect(0, 0, 240, 30), wxAUI_BUTTON_STATE_HIDDEN, &tab, &button, &extent);
    // The bitmap has to be released from the DC before the caller converts it to an image.
    dc.SelectObject(wxNullBitmap);
    return {bitmap, tab};
}

class TabLookTest : public GuiTest {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "look", wxPoint(50, 50), wxSize(400, 300));
        m_group = new Vx_PageGroup(m_frame, wxID_ANY, true);
        m_editor = new Vx_Edit(m_group);
        m_editor->SetCaption("document.txt");
        m_group->AddDocument(m_editor, "document.txt", true);
        m_frame->Show();
        PumpEvents();
    }
    wxFrame* m_frame = nullptr;
    Vx_PageGroup* m_group = nullptr;
    Vx_Edit* m_editor = nullptr;
};

// A tab shows its document's state: dark text when plain, red when
// modified, faded when read-only; in the notebook and in a group strip.
TEST_F(TabLookTest, ModifiedAndReadOnlyDocumentsAreToldApart) {
    Vx_AuiDefaultTabArt notebookArt{Vx_WindowListHooks()};
    Vx_EditsTabArt stripArt;
    for (bool active : {true, false}) {
        for (int artIndex = 0; artIndex < 2; ++artIndex) {
            SCOPED_TRACE(std::string(artIndex == 0 ? "notebook" : "strip") +
                         (active ? " active" : " inactive"));
            // The cast gives both arms the common base type, so the reference names one of the two
            // arts themselves.
            wxAuiTabArt& art = artIndex == 0 ? static_cast<wxAuiTabArt&>(notebookArt) : stripArt;
            wxAuiNotebookPage page;
            // The two arts expect different windows behind a tab: a notebook tab stands for a
            // whole group, a strip tab for a single editor. The group's only document is the same
            // editor, so both must show the same state.
            page.window = artIndex == 0 ? static_cast<wxWindow*>(m_group) : m_editor;
            page.active = active;

            // Every round but the first finds the editor read-only and already holding text from
            // the round before. It is made writable so that AddText can work later, and the save
            // point makes the present text count as unmodified.
            m_editor->SetReadOnly(false);
            m_editor->SetSavePoint();
            // The caption is a copy inside the page, so it is made again after each change of
            // state and before each drawing.
            page.caption = Vx_PageGroup::MakeCaption(m_editor);
            const TabLook plain = LookOf(DrawOneTab(art, m_frame, page));

            m_editor->AddText("x");
            page.caption = Vx_PageGroup::MakeCaption(m_editor);
            EXPECT_EQ("*document.txt", page.caption);
            const TabLook modified = LookOf(DrawOneTab(art, m_frame, page));

            // The save point ends the modified state first; otherwise this picture would show a
            // document both modified and read-only.
            m_editor->SetSavePoint();
            m_editor->SetReadOnly(true);
            page.caption = Vx_PageGroup::MakeCaption(m_editor);
            const TabLook readOnly = LookOf(DrawOneTab(art, m_frame, page));

            EXPECT_LT(plain.darkest, 70);
            EXPECT_FALSE(plain.red);
            EXPECT_TRUE(modified.red);
            EXPECT_FALSE(readOnly.red);
            // Measured against the plain text of the same art and state, not a fixed value: if
            // plain text reaches 30, the read-only name must stay above 70.
            EXPECT_GT(readOnly.darkest, plain.darkest + 40) << "the read-only name is faded";
        }
    }
}

TEST_F(TabLookTest, ClonesDrawTheSameWay) {
    Vx_EditsTabArt strip;
    std::unique_ptr<wxAuiTabArt> stripClone(strip.Clone());
    ASSERT_TRUE(dynamic_cast<Vx_EditsTabArt*>(stripClone.get()));
    EXPECT_EQ(strip.GetBaseColour(), static_cast<Vx_EditsTabArt*>(stripClone.get())->GetBaseColour());
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
    // The base colour is the system's face colour, darkened to 92 percent lightness when its
    // channels add up to 706 or more. A face of (240, 240, 240) adds up to 720 and is darkened;
    // (235, 235, 235) gives 705 and stays as it is.
    EXPECT_EQ(face.Red() + face.Green() + face.Blue() >= 706 ? face.ChangeLightness(92) : face,
              strip.GetBaseColour());
    Vx_AuiDefaultTabArt notebook{Vx_WindowListHooks()};
    std::unique_ptr<wxAuiTabArt> notebookClone(notebook.Clone());
    EXPECT_TRUE(dynamic_cast<Vx_AuiDefaultTabArt*>(notebookClone.get()));
    // The art cloned here is a temporary that is gone after this statement, so the clone must
    // stand on its own.
    std::unique_ptr<wxAuiTabArt> logsClone(Vx_LogsTabArt().Clone());
    EXPECT_TRUE(dynamic_cast<Vx_LogsTabArt*>(logsClone.get()));
}

// The output notebook's tabs hang from a line at the top of their strip:
// the active tab opens upwards into the page, its lower edge is drawn.
TEST_F(TabLookTest, OutputTabsAreDrawnAtTheBottom) {
    Vx_LogsTabArt art;
    art.SetFlags(wxAUI_NB_BOTTOM);
    wxAuiNotebookPage page;
    page.window = m_frame;
    page.caption = "Log 1";
    page.active = true;
    wxBitmap bitmap(240, 30);
    wxRect tab, button;
    {
        // The inner block ends the DC's life, and with it its hold on the bitmap, before the
        // bitmap is converted below.
        wxMemoryDC dc(bitmap);
        dc.SetFont(m_frame->GetFont());
        art.DrawBackground(dc, m_frame, wxRect(0, 0, 240, 30));
        int extent = 0;
        art.DrawTab(dc, m_frame, page, wxRect(0, 0, 240, 30), wxAUI_BUTTON_STATE_HIDDEN, &tab, &button,
                    &extent);
    }
    const wxImage image = bitmap.ConvertToImage();
    // Matches exactly (128, 128, 128), without tolerance, so a blended or slightly different line
    // colour would not count.
    auto grey = [&](int x, int y) {
        return image.GetRed(x, y) == 128 && image.GetGreen(x, y) == 128 && image.GetBlue(x, y) == 128;
    };
    // The probes below are placed from the tab's width, so a tab that is missing or very narrow
    // ends the test here.
    ASSERT_GT(tab.width, 20);
    EXPECT_EQ(0, tab.y);
    // The probes read row 0 twice: 20 pixels right of the tab, where the line must run, and at the
    // tab's middle, where the active tab must interrupt it. Row tab.height - 1 is the tab's last
    // one and carries the lower edge; two rows past the end the strip must be free of it.
    EXPECT_TRUE(grey(tab.width + 20, 0)) << "the line between the pages and the tabs";
    EXPECT_FALSE(grey(tab.width / 2, 0)) << "the active tab is open towards its page";
    EXPECT_TRUE(grey(tab.width / 2, tab.height - 1)) << "the tab's lower edge";
    EXPECT_FALSE(grey(tab.width / 2, tab.height + 2)) << "nothing hangs below the tab";
}

}  // namespace
}  // namespace vxtest
