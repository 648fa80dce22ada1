// The dialog itself: its controls with ids, labels and defaults, the page
// switch, closing, the histories, the tools beside the text boxes, the mask
// switches and the options kept under /SearchDialog.
#include <wx/notebook.h>
#include <wx/toolbar.h>

#include "config/config.h"
#include "find_fixture.h"

namespace vxtest {
namespace {

class DialogTest : public FindTest {
protected:
    wxButton* Button(int id) { return wxStaticCast(m_dialog->FindWindow(id), wxButton); }
    wxToolBar* Bar(int id) { return wxStaticCast(m_dialog->FindWindow(id), wxToolBar); }
    // IsShown reads the control's own flag and ignores hidden parents. A control therefore counts
    // as shown or hidden by what the dialog set on it, not by whether it is visible on the screen.
    bool Shown(int id) { return m_dialog->FindWindow(id)->IsShown(); }
    // Returns the drop-down list from top to bottom, so index 0 is the newest history entry. The
    // text in the edit field is not included.
    std::vector<wxString> Entries(wxComboBox* combo) {
        std::vector<wxString> entries;
        for (unsigned int i = 0; i < combo->GetCount(); ++i) entries.push_back(combo->GetString(i));
        return entries;
    }
};

TEST_F(DialogTest, ControlsCarryTheirIdsLabelsAndDefaults) {
    EXPECT_EQ(m_dialog->GetId(), 6004);
    EXPECT_EQ(m_dialog->GetTitle(), "Search");
    // Create must not show the dialog; the fixture never calls Show.
    EXPECT_FALSE(m_dialog->IsShown());
    wxNotebook* notebook = m_dialog->GetNotebook();
    // An assertion rather than an expectation, because the lines below fetch pages 0 to 2 and must
    // not run if one is missing.
    ASSERT_EQ(notebook->GetPageCount(), 3u);
    EXPECT_EQ(notebook->GetPageText(0), "Find");
    EXPECT_EQ(notebook->GetPageText(1), "Replace");
    EXPECT_EQ(notebook->GetPageText(2), "Find in file");
    EXPECT_EQ(notebook->GetId(), 10001);
    EXPECT_EQ(notebook->GetPage(0)->GetId(), 10002);
    EXPECT_EQ(notebook->GetPage(1)->GetId(), 10015);
    EXPECT_EQ(notebook->GetPage(2)->GetId(), 10017);
    struct CheckCase {
        int id;
        const char* label;
        bool on;
    };
    // The state of a newly created dialog, before LoadSettings has run. Loading can use another
    // default: the include-subfolders box 10030 is off here but comes on when its setting is
    // missing.
    const CheckCase checks[] = {
        {10005, "Whole &word", false},
        {10012, "St&art word", false},
        {10006, "Match &case", false},
        {10007, "Regular e&xpression", false},
        {10009, "Wra&p around", true},
        {10019, "Show &information", false},
        {10032, "Thread search", false},
        {10000, "Show this dialog", false},
        {10026, "All d&ocuments", false},
        {10045, "Selected &text", false},
        {10030, "Include sub&folders", false},
        {10031, "Include &hidden folders", false},
        {10033, "Current Filter(then Mask &disables)", false},
        {10013, "Bookmar&k", true},
        {10014, "&Highlight", false},
        {10010, "In &selection", true},
        {10016, "U&nmark for each search", true},
        {10020, "&Enabled", false},
        {10037, "&Enabled", true},
    };
    for (const CheckCase& c : checks) {
        wxCheckBox* check = Check(c.id);
        // Stops the test on a missing control before the pointer is used; the streamed id tells
        // which row failed.
        ASSERT_TRUE(check) << c.id;
        // GetLabel keeps the "&" marks, so moving a mnemonic to another letter fails here even
        // though the visible words stay the same.
        EXPECT_EQ(check->GetLabel(), c.label) << c.id;
        EXPECT_EQ(check->GetValue(), c.on) << c.id;
    }
    struct ButtonCase {
        int id;
        const char* label;
    };
    const ButtonCase buttons[] = {{wxID_FIND, "&Find Next"},
                                  {10036, "Find Pre&vious"},
                                  {10044, "&Search"},
                                  {wxID_REPLACE, "&Replace"},
                                  {wxID_REPLACE_ALL, "Replace A&ll"},
                                  {10008, "Close"},
                                  {10028, "Mark"},
                                  {10029, "Unmark"}};
    for (const ButtonCase& b : buttons) {
        ASSERT_TRUE(Button(b.id)) << b.id;
        EXPECT_EQ(Button(b.id)->GetLabel(), b.label) << b.id;
    }
    // The toolkit gives the choices without their mnemonic marks.
    EXPECT_EQ(Radio(10047)->GetString(0), "Up");
    EXPECT_EQ(Radio(10047)->GetString(1), "Down");
    EXPECT_EQ(Radio(10047)->GetSelection(), 1);
    for (int id : {10018, 10046}) {
        ASSERT_EQ(Radio(id)->GetCount(), 3u);
        EXPECT_EQ(Radio(id)->GetString(0), "Top");
        EXPECT_EQ(Radio(id)->GetString(1), "Centre");
        EXPECT_EQ(Radio(id)->GetString(2), "Bottom");
    }
    EXPECT_EQ(Radio(10018)->GetSelection(), 2);
    EXPECT_EQ(Radio(10046)->GetSelection(), 1);
    // wxDynamicCast yields null for a missing window as well as for one of another class, so a
    // single check covers both.
    for (int id : {10023, 10004, 10038, 10039, 10040})
        EXPECT_TRUE(wxDynamicCast(m_dialog->FindWindow(id), wxComboBox));
    for (int id : {10021, 10048, 10049}) EXPECT_TRUE(wxDynamicCast(m_dialog->FindWindow(id), wxPanel));
    EXPECT_FALSE(m_dialog->GetMaskBox()->IsEnabled());
    EXPECT_FALSE(m_dialog->GetExMaskBox()->IsEnabled());
    EXPECT_TRUE(Bar(10034)->FindById(10035));
    // The pick tools beside the mask boxes start disabled, in step with the boxes themselves, and
    // the check tool 20027 starts unpressed.
    EXPECT_FALSE(Bar(10024)->GetToolEnabled(10027));
    EXPECT_FALSE(Bar(10022)->GetToolEnabled(10025));
    EXPECT_FALSE(Bar(10024)->GetToolState(20027));
    for (int id : {10043, 10042, 10011}) EXPECT_TRUE(Bar(10041)->FindById(id)) << id;
    EXPECT_TRUE(Vx_FindDialogImage("UpDIR").IsOk());
    // An unknown name must give an invalid image that the caller can test with IsOk.
    EXPECT_FALSE(Vx_FindDialogImage("nothing").IsOk());
}

TEST_F(DialogTest, PagesShowTheirControlsAndSwitchingBackRestoresTheSize) {
    m_dialog->Show();
    PumpEvents();
    // One control and whether it is to be shown on each of the three pages.
    struct Row {
        int id;
        bool find, replace, files;
    };
    const Row rows[] = {
        {10004, false, true, false},         // replace box
        {10038, false, false, true},         // mask box
        {10040, false, false, true},         // folder box
        {10047, false, true, false},         // direction
        {10009, true, true, false},          // wrap around
        {10026, false, true, false},         // all documents
        {10030, false, false, true},         // include subfolders
        {10013, true, true, false},          // bookmark (marks box)
        {wxID_FIND, true, true, false},      // find next
        {10044, false, false, true},         // search in files
        {wxID_REPLACE, false, true, false},  // replace
        {10032, false, false, true},         // thread search
        {10000, true, false, false},         // show this dialog
        {10020, true, true, false},          // find view set
        {10037, false, false, true},         // find-in-file view set
    };
    // Taken only after Show and a round of events, so that it is the settled size and can be
    // compared with the size after the switches.
    const wxSize findSize = m_dialog->GetSize();
    // The dialog starts on the find page, so this order leaves it, visits both other pages and
    // ends where it began. That makes the size comparison after the loop meaningful.
    for (Vx_FindPage page : {Vx_FindPage::kReplace, Vx_FindPage::kFiles, Vx_FindPage::kFind}) {
        m_dialog->SelectPage(page);
        PumpEvents();
        // There is one shared panel, moved to whichever page is selected. The enum values double
        // as notebook page indexes, so reordering either one breaks this lookup.
        EXPECT_EQ(m_dialog->GetSharedPanel()->GetParent(),
                  m_dialog->GetNotebook()->GetPage(static_cast<int>(page)));
        for (const Row& row : rows) {
            const bool expected = page == Vx_FindPage::kFind      ? row.find
                                  : page == Vx_FindPage::kReplace ? row.replace
                                                                  : row.files;
            EXPECT_EQ(Shown(row.id), expected) << row.id << " on page " << static_cast<int>(page);
        }
    }
    EXPECT_EQ(m_dialog->GetSize(), findSize);
    // Selecting a page by its tab works the same way.
    m_dialog->GetNotebook()->SetSelection(2);
    PumpEvents();
    EXPECT_TRUE(Shown(10044));
    EXPECT_EQ(m_dialog->GetPage(), Vx_FindPage::kFiles);
    m_dialog->SelectPage(Vx_FindPage::kFind);
    // No events are pumped here: SelectPage must have restored the size by the time it returns.
    EXPECT_EQ(m_dialog->GetSize(), findSize);
}

TEST_F(DialogTest, ClosingHidesAndKeepsTheContents) {
    m_dialog->Show();
    Search("kept");
    m_dialog->SelectPage(Vx_FindPage::kReplace);
    // Close(false) allows a veto, and a false result means that the window did not accept the
    // close. Together with the next check it shows that the dialog is hidden rather than
    // destroyed, so m_dialog stays valid.
    EXPECT_FALSE(m_dialog->Close(false));
    EXPECT_FALSE(m_dialog->IsShown());
    m_dialog->Show();
    Press(Vx_FindIds::kClose);
    EXPECT_FALSE(m_dialog->IsShown());
    EXPECT_EQ(m_dialog->GetSearchBox()->GetValue(), "kept");
    EXPECT_EQ(m_dialog->GetPage(), Vx_FindPage::kReplace);
}

TEST_F(DialogTest, HistoriesPutTheNewestFirstWithoutDuplicates) {
    wxComboBox* box = m_dialog->GetSearchBox();
    // The result tells whether the history changed; an empty text is refused and adds no entry.
    EXPECT_FALSE(m_dialog->AddSearchHistory(""));
    EXPECT_TRUE(m_dialog->AddSearchHistory("alpha"));
    EXPECT_TRUE(m_dialog->AddSearchHistory("beta"));
    // The first entry, selected: no change.
    EXPECT_FALSE(m_dialog->AddSearchHistory("beta"));
    // Another letter case moves the entry up in the new case.
    EXPECT_TRUE(m_dialog->AddSearchHistory("ALPHA"));
    // The list went from {alpha} to {beta, alpha}, and "ALPHA" then replaced "alpha" at the top.
    // The comparison ignores case, but the newest spelling is the one kept.
    EXPECT_EQ(Entries(box), (std::vector<wxString>{"ALPHA", "beta"}));
    EXPECT_EQ(box->GetValue(), "ALPHA");
    // The main window's box follows.
    EXPECT_EQ(Entries(m_owner.searchCombo), (std::vector<wxString>{"ALPHA", "beta"}));
    EXPECT_TRUE(m_dialog->AddReplaceHistory("r"));
    EXPECT_EQ(Entries(m_dialog->GetReplaceBox()), (std::vector<wxString>{"r"}));
}

TEST_F(DialogTest, SearchTextIsMirroredBetweenTheTwoBoxes) {
    // SetValue sends a text event, which is what carries the text over to the main window's box.
    m_dialog->GetSearchBox()->SetValue("typed here");
    PumpEvents();
    EXPECT_EQ(m_owner.searchCombo->GetValue(), "typed here");
    // ChangeValue sends no text event, so the copy back can only come from the explicit
    // MirrorFromToolBarCombo call.
    m_owner.searchCombo->ChangeValue("typed there");
    m_dialog->MirrorFromToolBarCombo(m_owner.searchCombo);
    EXPECT_EQ(m_dialog->GetSearchBox()->GetValue(), "typed there");
    // A history entry chosen in one box is the entry chosen in the other.
    m_dialog->AddSearchHistory("one");
    m_dialog->AddSearchHistory("two");
    // The newest entry is on top, so the list is {two, one} and index 1 is "one". Setting the
    // selection from code sends no event, hence the explicit mirror call.
    m_owner.searchCombo->SetSelection(1);
    m_dialog->MirrorFromToolBarCombo(m_owner.searchCombo);
    EXPECT_EQ(m_dialog->GetSearchBox()->GetSelection(), 1);
    EXPECT_EQ(m_dialog->GetSearchBox()->GetValue(), "one");
}

TEST_F(DialogTest, PickWordTakesTheWordOrTheOneLineSelection) {
    SetText(Active(), "first second\nthird");
    // "second" covers positions 6 to 12 (end exclusive), so a caret at 8 is inside the word.
    Active()->SetEmptySelection(8);
    Tool(Vx_FindIds::kPickWord);
    EXPECT_EQ(m_dialog->GetSearchBox()->GetValue(), "second");
    EXPECT_EQ(m_owner.searchCombo->GetValue(), "second");
    // Picking also selects the word in the editor.
    EXPECT_EQ(Selection(Active()), std::make_pair(6, 12));
    Active()->SetSelection(0, 7);
    Tool(Vx_FindIds::kPickWord);
    // A selection within one line is taken as it stands, even when it cuts a word: positions 0 to
    // 7 give "first s".
    EXPECT_EQ(m_dialog->GetSearchBox()->GetValue(), "first s");
    EXPECT_EQ(m_bells, 0);
    // Several lines, no word at the caret, no editor: the bell.
    Active()->SetSelection(0, 15);
    // The line break is at position 12, so a selection from 0 to 15 reaches into the second line.
    Tool(Vx_FindIds::kPickWord);
    Active()->SetEmptySelection(5);
    // SetText also moves the caret to 0, which leaves it among blanks with nothing selected.
    SetText(Active(), "   ");
    Tool(Vx_FindIds::kPickWord);
    // With active at -1 the owner returns null for the active editor.
    m_owner.active = -1;
    Tool(Vx_FindIds::kPickWord);
    EXPECT_EQ(m_bells, 3);
    // The three failed picks must leave the last good text in the box.
    EXPECT_EQ(m_dialog->GetSearchBox()->GetValue(), "first s");
}

TEST_F(DialogTest, FolderToolsGoUpAndPickTheDocumentsFolder) {
    struct Case {
        const char* folder;
        const char* up;  // empty: the bell
    };
    // Going up drops the last folder and keeps the slash before it; a trailing slash on the input
    // does not count as a level of its own. The root, an empty text and a relative name have no
    // parent to go to.
    const Case cases[] = {{"/home/user/projects", "/home/user/"},
                          {"/home/user/projects/", "/home/user/"},
                          {"/home", "/"},
                          {"/", ""},
                          {"", ""},
                          {"relative", ""}};
    // The expected running total of m_bells. Raising it by one at each failure also catches a
    // second ring, or a ring during an earlier success.
    int bells = 0;
    for (const Case& c : cases) {
        m_dialog->GetFolderBox()->SetValue(c.folder);
        Tool(Vx_FindIds::kFolderUp);
        if (*c.up) {
            EXPECT_EQ(m_dialog->GetFolderBox()->GetValue(), c.up) << c.folder;
        } else {
            EXPECT_EQ(m_bells, ++bells) << c.folder;
            // A failed step up leaves the typed folder alone.
            EXPECT_EQ(m_dialog->GetFolderBox()->GetValue(), c.folder);
        }
    }
    // The document has no file yet: the bell; then its folder.
    Tool(Vx_FindIds::kPickFolder);
    EXPECT_EQ(m_bells, ++bells);
    TempDir dir;
    const std::string path = dir.Write("sub/notes.TXT", "text\n");
    ASSERT_TRUE(Active()->LoadFile(wxString::FromUTF8(path), wxString()));
    Tool(Vx_FindIds::kPickFolder);
    EXPECT_EQ(m_dialog->GetFolderBox()->GetValue(), wxString::FromUTF8(dir.Path("sub")));
    // The mask comes from the file list's filter for the extension.
    m_owner.filterMask = "*.txt;*.text";
    m_dialog->SetMaskEnabled(true);
    Tool(Vx_FindIds::kPickMask);
    // The file is named "notes.TXT", so the extension reaches the owner in lower case and with its
    // dot.
    EXPECT_EQ(m_owner.askedExtension, ".txt");
    EXPECT_EQ(m_dialog->GetMaskBox()->GetValue(), "*.txt;*.text");
    // An empty mask from the owner means that no filter matches the extension, and the tool
    // answers with the bell.
    m_owner.filterMask.clear();
    Tool(Vx_FindIds::kPickExMask);
    EXPECT_EQ(m_bells, ++bells);
    m_dialog->GetFolderBox()->SetValue("");
    m_owner.filterMask = "*.txt";
    m_dialog->GetMaskBox()->SetValue("");
    // The two presets fill the emptied boxes from the active document, by the same filter lookup
    // and folder as the tools above.
    m_dialog->PresetMaskFromDocument();
    m_dialog->PresetFolderFromDocument();
    EXPECT_EQ(m_dialog->GetMaskBox()->GetValue(), "*.txt");
    EXPECT_EQ(m_dialog->GetFolderBox()->GetValue(), wxString::FromUTF8(dir.Path("sub")));
}

TEST_F(DialogTest, MaskSwitchesMirrorTheBrowserToolsWithoutLooping) {
    m_dialog->SetMaskEnabled(true);
    EXPECT_TRUE(m_dialog->GetMaskBox()->IsEnabled());
    EXPECT_TRUE(Bar(10024)->GetToolEnabled(10027));
    EXPECT_TRUE(Bar(10024)->GetToolState(20027));
    // One call has to keep four things in step: the box, its pick tool, the check tool and the
    // owner's browser tool.
    EXPECT_TRUE(m_owner.tools[static_cast<int>(Vx_BrowserTool::kCurrentFilter)]);
    // The check tool itself turns the mask off.
    Bar(10024)->ToggleTool(20027, false);
    Tool(20027);
    EXPECT_FALSE(m_dialog->GetMaskBox()->IsEnabled());
    EXPECT_FALSE(m_owner.tools[static_cast<int>(Vx_BrowserTool::kCurrentFilter)]);
    m_dialog->SetExMaskEnabled(true);
    EXPECT_TRUE(m_dialog->GetExMaskBox()->IsEnabled());
    EXPECT_TRUE(m_owner.tools[static_cast<int>(Vx_BrowserTool::kExcludeFilter)]);
    m_dialog->SetSearchSubfolders(true);
    EXPECT_TRUE(Check(Vx_FindIds::kSubfolders)->GetValue());
    EXPECT_TRUE(m_owner.tools[static_cast<int>(Vx_BrowserTool::kSubfolders)]);
}

TEST_F(DialogTest, SearchPropertiesAndTheSearchButton) {
    Search("needle");
    m_dialog->GetFolderBox()->SetValue("/srv/data");
    SetOption(Vx_FindIds::kMatchCase, true);
    SetOption(Vx_FindIds::kCurrentFilter, true);
    m_owner.currentFilterMask = "*.cpp";
    Vx_SearchProperties properties;
    m_dialog->FillSearchProperties(properties);
    EXPECT_EQ(properties["FindString"], "needle");
    // With the mask box off and the current-filter option on, the include mask comes from the
    // owner's current filter.
    EXPECT_EQ(properties["IncludeMask"], "*.cpp");  // the mask box is off
    EXPECT_EQ(properties["ExcludeMask"], "");
    EXPECT_EQ(properties["SearchPath"], "/srv/data");
    // Switches are passed on as the texts "1" and "0".
    EXPECT_EQ(properties["MatchCase"], "1");
    EXPECT_EQ(properties["RegEx"], "0");
    EXPECT_EQ(properties.size(), 12u);
    m_dialog->SetMaskEnabled(true);
    m_dialog->GetMaskBox()->SetValue("*.h");
    Vx_SearchProperties started;
    // The starter keeps a reference to the local variable, so it may be called only while this
    // test runs.
    m_dialog->SetSearchInFilesStarter([&](const Vx_SearchProperties& given) { started = given; });
    Press(Vx_FindIds::kSearchButton);
    // Once the mask box is on, its text takes precedence over the current filter "*.cpp".
    EXPECT_EQ(started["IncludeMask"], "*.h");
    // Pressing the button also puts the folder and the mask at the top of their histories.
    EXPECT_EQ(m_dialog->GetFolderBox()->GetString(0), "/srv/data");
    EXPECT_EQ(m_dialog->GetMaskBox()->GetString(0), "*.h");
}

TEST_F(DialogTest, SettingsRoundTripUnderSearchDialog) {
    Vx_Config config("Vexmir");
    // Every option away from its default.
    for (int id : {10005, 10012, 10006, 10007, 10019, 10000, 10014, 10020, 10026, 10045, 10031, 10032})
        SetOption(id, true);
    for (int id : {10009, 10013, 10010, 10016, 10037, 10033}) SetOption(id, false);
    Radio(10018)->SetSelection(0);
    Radio(10046)->SetSelection(2);
    Radio(10047)->SetSelection(0);
    m_dialog->SetMaskEnabled(true);
    m_dialog->SetExMaskEnabled(true);
    // Loading turns this option on when its key is missing, so only a stored "off" can lead to the
    // unchecked 10030 expected below.
    m_dialog->SetSearchSubfolders(false);
    // The temporary Vx_ConfigPath lives until the end of the statement, so it lasts for the whole
    // SaveSettings call.
    m_dialog->SaveSettings(*Vx_ConfigPath(config, "/SearchDialog"));
    {
        Vx_ConfigPath node(config, "/SearchDialog");
        // The key names are checked exactly as they are spelled in the stored settings; another
        // spelling would lose the values already saved. The default passed to each read differs
        // from the expected value, so a missing key fails too.
        EXPECT_TRUE(config.ReadBool("RegualrExpression", false));
        EXPECT_TRUE(config.ReadBool("SearchHidefolders", false));
        // The direction is stored as a switch: selection 0, "Up", is saved as false.
        EXPECT_FALSE(config.ReadBool("ReplaceDirection", true));
        EXPECT_EQ(config.ReadInt("view", -1), 0);
        EXPECT_EQ(config.ReadInt("view_F", -1), 2);
    }

    // A second dialog starts from its own defaults, so the values seen below can only have come
    // from the settings. It is given no owner, so LoadSettings has to work without one.
    auto* other = new Vx_FindReplaceDlg;
    ASSERT_TRUE(other->Create(m_frame, wxID_ANY));
    other->LoadSettings(*Vx_ConfigPath(config, "/SearchDialog"));
    for (int id : {10005, 10012, 10006, 10007, 10019, 10000, 10014, 10020, 10026, 10045, 10031, 10032})
        EXPECT_TRUE(wxStaticCast(other->FindWindow(id), wxCheckBox)->GetValue()) << id;
    for (int id : {10009, 10013, 10010, 10016, 10037, 10033, 10030})
        EXPECT_FALSE(wxStaticCast(other->FindWindow(id), wxCheckBox)->GetValue()) << id;
    EXPECT_EQ(wxStaticCast(other->FindWindow(10018), wxRadioBox)->GetSelection(), 0);
    EXPECT_EQ(wxStaticCast(other->FindWindow(10046), wxRadioBox)->GetSelection(), 2);
    EXPECT_EQ(wxStaticCast(other->FindWindow(10047), wxRadioBox)->GetSelection(), 0);
    EXPECT_TRUE(other->GetMaskBox()->IsEnabled());
    EXPECT_TRUE(other->GetExMaskBox()->IsEnabled());
    // Top-level windows are released with Destroy, not delete, so that the toolkit can finish
    // their pending events.
    other->Destroy();
}

TEST_F(DialogTest, MissingOrOutOfRangeSettingsGiveTheDefaults) {
    Vx_Config config("Vexmir");
    {
        Vx_ConfigPath node(config, "/SearchDialog");
        // The view choices run from 0 to 2, so 7 lies above the range and -3 below it.
        config.WriteInt("view", 7);
        config.WriteInt("view_F", -3);
        config.WriteString("WrapAround", "nonsense");
        config.WriteString("MatchCase", "");
    }
    // Both radio boxes are moved off their defaults, so loading has to set the default itself and
    // not merely leave the selection alone.
    Radio(10018)->SetSelection(0);
    Radio(10046)->SetSelection(0);
    m_dialog->LoadSettings(*Vx_ConfigPath(config, "/SearchDialog"));
    EXPECT_EQ(Radio(10018)->GetSelection(), 2);
    EXPECT_EQ(Radio(10046)->GetSelection(), 1);
    // An empty stored value counts as the default, here off.
    EXPECT_FALSE(Check(10006)->GetValue());
    EXPECT_TRUE(Check(10013)->GetValue());
    EXPECT_TRUE(Check(10030)->GetValue());  // "SearchSubfolders" defaults to on
    // A huge view number is out of range too.
    Vx_ConfigPath(config, "/SearchDialog")->WriteString("view", "99999999999999999999");
    m_dialog->LoadSettings(*Vx_ConfigPath(config, "/SearchDialog"));
    EXPECT_EQ(Radio(10018)->GetSelection(), 2);
}

TEST_F(DialogTest, EnablingRules) {
    SetText(Active(), "text");
    m_dialog->Show();
    Search("");
    // Off first, so that the missing search text is the only reason left to disable Mark.
    SetOption(Vx_FindIds::kMarkInSelection, false);
    // Sends the update event that the toolkit would send when idle and reads the handler's answer
    // from it. GetSetEnabled is false when the handler gave no verdict, and the control then
    // counts as enabled. The control's own state is not consulted.
    auto enabled = [&](int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(m_dialog->FindWindow(id));
        m_dialog->GetEventHandler()->ProcessEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    };
    EXPECT_FALSE(enabled(Vx_FindIds::kMark));  // no search text
    // Removing marks needs no search text.
    EXPECT_TRUE(enabled(Vx_FindIds::kUnmark));
    Search("t");
    EXPECT_TRUE(enabled(Vx_FindIds::kMark));
    SetOption(Vx_FindIds::kMarkInSelection, true);
    EXPECT_FALSE(enabled(Vx_FindIds::kMark));  // in selection, none selected
    Active()->SetSelection(0, 2);
    EXPECT_TRUE(enabled(Vx_FindIds::kMark));
    SetOption(Vx_FindIds::kBookmark, false);
    SetOption(Vx_FindIds::kHighlight, false);
    // With both bookmark and highlight off there is no kind of mark left to remove.
    EXPECT_FALSE(enabled(Vx_FindIds::kUnmark));
    SetOption(Vx_FindIds::kSelectedText, true);
    Active()->SetEmptySelection(0);
    // Replacing in the selected text needs a selection, and the caret alone is none.
    EXPECT_FALSE(enabled(wxID_REPLACE));
    SetOption(Vx_FindIds::kAllDocuments, true);
    // All documents takes precedence over the selected-text option, so the empty selection no
    // longer matters.
    EXPECT_TRUE(enabled(wxID_REPLACE));
    EXPECT_FALSE(enabled(Vx_FindIds::kView));
    SetOption(Vx_FindIds::kViewEnabled, true);
    EXPECT_TRUE(enabled(Vx_FindIds::kView));
    m_owner.active = -1;
    // Without an active editor Replace is disabled even though the all-documents option is still
    // on.
    EXPECT_FALSE(enabled(wxID_REPLACE));
}

}  // namespace
}  // namespace vxtest
