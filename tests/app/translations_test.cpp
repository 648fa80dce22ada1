// The window in every language the program ships a catalogue for: the real
// menu bar reads that language, each menu's mnemonics are unique and its
// shortcuts are the English ones, and no control of the Preferences dialog
// is cut off, also in the longest language (German) and in Chinese and
// Japanese (CJK fonts).
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/translation.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/message_catalogs.h"
#include "find/find_replace_dlg.h"
#include "mainframe/command_ids.h"
#include "mainframe/frame_fixture.h"
#include "preferences/options_dialog.h"

namespace vxtest {
namespace {

// The languages of po/LINGUAS.
const char* const kLanguages[] = {"de", "es", "fr", "ja", "ru", "zh_CN"};

// Texts of the program and the toolkit in one language while it lives,
// from the catalogues the build compiled; English again afterwards.
class Translated {
public:
    explicit Translated(const char* language) {
        // The program's own folders: the build tree's share/locale is the
        // one beside this test's folder.
        AddCatalogLookupPaths();
        auto* translations = new wxTranslations;
        translations->SetLanguage(language);
        translations->AddStdCatalog();
        m_loaded = translations->AddCatalog(kProgramCatalog);
        wxTranslations::Set(translations);
    }
    ~Translated() { wxTranslations::Set(nullptr); }
    bool Loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};

std::string Utf8(const wxString& text) { return text.utf8_string(); }

// The mnemonic of a menu text ("Sav&e" gives 'e'), lower case; 0 when it
// has none ("&&" is a plain "&").
wxUniChar Mnemonic(const wxString& text) {
    const wxString label = text.BeforeFirst('\t');
    for (size_t i = 0; i + 1 < label.length(); ++i) {
        if (label[i] != '&') continue;
        if (label[i + 1] == '&') {
            ++i;
            continue;
        }
        return wxString(label[i + 1]).Lower()[0];
    }
    return 0;
}

// Every item of a menu and its submenus by id: its text and shortcut.
struct ItemText {
    wxString label;
    int flags = 0;
    int key = 0;
};
void CollectItems(wxMenu* menu, std::map<int, ItemText>& items) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        ItemText& text = items[item->GetId()];
        text.label = item->GetItemLabel().BeforeFirst('\t');
        if (std::unique_ptr<wxAcceleratorEntry> accel{item->GetAccel()}) {
            text.flags = accel->GetFlags();
            text.key = accel->GetKeyCode();
        }
        if (item->GetSubMenu()) CollectItems(item->GetSubMenu(), items);
    }
}

// Failures for mnemonics used twice in one menu, and in its submenus each.
void ExpectUniqueMnemonics(wxMenu* menu, const wxString& where) {
    std::map<wxUniChar, wxString> seen;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        const wxString label = item->GetItemLabel();
        const wxUniChar key = Mnemonic(label);
        if (key != 0) {
            auto [it, added] = seen.emplace(key, label);
            EXPECT_TRUE(added) << where.utf8_str() << ": \"" << label.utf8_str() << "\" and \""
                               << it->second.utf8_str() << "\"";
        }
        if (item->GetSubMenu()) ExpectUniqueMnemonics(item->GetSubMenu(), where + " > " + label);
    }
}

// Each control of the window (and of its children) that is given less room
// than its content needs, or that stands outside its parent.
void FindClipped(wxWindow* window, const wxString& where, std::vector<std::string>& problems) {
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown()) continue;
        const wxString name =
            where + " > " +
            (child->GetLabel().empty() ? wxString(child->GetClassInfo()->GetClassName()) : child->GetLabel());
        if (wxDynamicCast(child, wxControl) && !wxDynamicCast(child, wxNotebook)) {
            const wxSize best = child->GetBestSize();
            const wxSize size = child->GetSize();
            if (best.x > size.x || best.y > size.y) {
                problems.push_back(Utf8(name) + ": needs " + std::to_string(best.x) + "x" +
                                   std::to_string(best.y) + ", has " + std::to_string(size.x) + "x" +
                                   std::to_string(size.y));
            }
        }
        // A notebook places its pages below its tabs itself.
        if (!wxDynamicCast(window, wxNotebook)) {
            const wxRect inParent(child->GetPosition(), child->GetSize());
            if (!wxRect(window->GetClientSize()).Contains(inParent))
                problems.push_back(Utf8(name) + " stands outside its parent");
        }
        FindClipped(child, name, problems);
    }
}

// Failures for what is clipped in the window once its layout has settled
// (the toolkit sizes a window shown or a page selected a moment later).
void ExpectNothingClipped(wxWindow* window, const wxString& where) {
    std::vector<std::string> problems;
    PumpUntil([&] {
        problems.clear();
        FindClipped(window, where, problems);
        return problems.empty();
    });
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

class TranslationsTest : public FrameTest {
protected:
    std::map<int, ItemText> MenuItems() {
        std::map<int, ItemText> items;
        wxMenuBar* bar = m_frame->GetMenuBar();
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) CollectItems(bar->GetMenu(i), items);
        return items;
    }
    void DestroyFrame() {
        m_frame->Destroy();
        m_frame = nullptr;
        PumpEvents();
    }
};

TEST_F(TranslationsTest, EveryLanguageHasItsMenusWithUniqueMnemonicsAndTheEnglishShortcuts) {
    CreateFrame();
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetMenuBar()->GetMenu(0)->GetMenuItemCount() > 0; }));
    const std::map<int, ItemText> english = MenuItems();
    wxArrayString englishTitles;
    for (size_t i = 0; i < m_frame->GetMenuBar()->GetMenuCount(); ++i)
        englishTitles.Add(m_frame->GetMenuBar()->GetMenuLabel(i));
    DestroyFrame();

    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        Translated translated(language);
        ASSERT_TRUE(translated.Loaded());
        CreateFrame();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->GetMenuBar()->GetMenu(0)->GetMenuItemCount() > 0; }));
        wxMenuBar* bar = m_frame->GetMenuBar();
        ASSERT_EQ(bar->GetMenuCount(), englishTitles.size());
        std::map<wxUniChar, wxString> titleKeys;
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            const wxString title = bar->GetMenuLabel(i);
            EXPECT_NE(title, englishTitles[i]) << "untranslated menu title";
            const wxUniChar key = Mnemonic(title);
            EXPECT_NE(key, wxUniChar(0)) << title.utf8_str() << " has no mnemonic";
            auto [it, added] = titleKeys.emplace(key, title);
            EXPECT_TRUE(added) << "menu bar: \"" << title.utf8_str() << "\" and \"" << it->second.utf8_str()
                               << "\"";
            ExpectUniqueMnemonics(bar->GetMenu(i), title);
        }
        // The same items, their texts from the catalogue, every shortcut
        // as in English.
        const std::map<int, ItemText> items = MenuItems();
        ASSERT_EQ(items.size(), english.size());
        for (const auto& [id, text] : items) {
            const auto found = english.find(id);
            ASSERT_NE(found, english.end()) << id;
            EXPECT_EQ(text.flags, found->second.flags) << text.label.utf8_str();
            EXPECT_EQ(text.key, found->second.key) << text.label.utf8_str();
            // The catalogue's text where it has one (file names, encodings
            // and themes stay as they are).
            EXPECT_EQ(Utf8(text.label), Utf8(wxGetTranslation(found->second.label, kProgramCatalog)));
        }
        DestroyFrame();
    }
}

// Each page of the dialog in turn, laid out as the user sees it.
class ExpectUnclipped : public wxExpectModalBase<Vx_OptionsDialog> {
public:
    explicit ExpectUnclipped(wxString* title) : m_title(title) {}

protected:
    int OnInvoked(Vx_OptionsDialog* dialog) const override {
        *m_title = dialog->GetTitle();
        dialog->Show();
        auto* notebook = wxDynamicCast(dialog->FindWindow(Vx_OptionsDialog::kNotebook), wxNotebook);
        EXPECT_TRUE(notebook);
        if (!notebook) return wxID_CANCEL;
        const wxRect screen = wxDisplay(dialog).GetClientArea();
        EXPECT_LE(dialog->GetSize().x, screen.width);
        EXPECT_LE(dialog->GetSize().y, screen.height);
        for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
            notebook->SetSelection(page);
            PumpEvents();
            ExpectNothingClipped(dialog, notebook->GetPageText(page));
        }
        dialog->Hide();
        return wxID_CANCEL;
    }

private:
    wxString* m_title;
};

TEST_F(TranslationsTest, NoControlOfThePreferencesIsCutOff) {
    for (const char* language : {"en", "de", "ja", "zh_CN", "ru", "fr", "es"}) {
        SCOPED_TRACE(language);
        Translated translated(language);
        CreateFrame();
        wxString title;
        wxTEST_DIALOG(m_frame->RunCommand(Vx_Cmd::kPreferences), ExpectUnclipped(&title));
        EXPECT_EQ(Utf8(title), Utf8(wxGetTranslation("Preferences")));
        if (std::string(language) != "en") {
            EXPECT_NE(title, "Preferences");
        }
        DestroyFrame();
    }
}

// The find dialog, on each of its pages (find, replace, find in files).
TEST_F(TranslationsTest, NoControlOfTheFindDialogIsCutOff) {
    std::map<int, wxString> englishTitles;
    for (const char* language : {"en", "de", "ja", "zh_CN", "ru", "fr", "es"}) {
        SCOPED_TRACE(language);
        Translated translated(language);
        CreateFrame();
        Vx_FindReplaceDlg* dialog = m_frame->GetFindDialog();
        ASSERT_TRUE(dialog);
        for (Vx_FindPage page : {Vx_FindPage::kFind, Vx_FindPage::kReplace, Vx_FindPage::kFiles}) {
            SCOPED_TRACE(static_cast<int>(page));
            dialog->SelectPage(page);
            dialog->Show();
            PumpEvents();
            // The page in the language: its title is not the English one.
            wxString& english = englishTitles[static_cast<int>(page)];
            if (english.empty())
                english = dialog->GetTitle();
            else
                EXPECT_NE(Utf8(dialog->GetTitle()), Utf8(english));
            ExpectNothingClipped(dialog, dialog->GetTitle());
        }
        dialog->Hide();
        DestroyFrame();
    }
}

}  // namespace
}  // namespace vxtest
