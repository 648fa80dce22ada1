// The main window: construction, panes and bars, settings, view commands,
// captions and the idle pass.
#include "mainframe/main_frame.h"

#include <wx/artprov.h>
#include <wx/aui/tabart.h>
#include <wx/bmpbndl.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/infobar.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/wupdlock.h>

#include "browser/dir_list_ctrl.h"
#include "browser/generic_dir_ctrl.h"
#include "config/app_paths.h"
#include "config/config.h"
#include "config/file_name.h"
#include "config/history_list.h"
#include "editor/edit.h"
#include "encodings/encoding_catalog.h"
#include "find/find_owner.h"
#include "find/find_replace_dlg.h"
#include "mainframe/command_ids.h"
#include "mainframe/command_table.h"
#include "mainframe/file_drop_target.h"
#include "mainframe/history_menu.h"
#include "syntax/syntax_theme_package.h"
#include "tabs/e_aui_notebook.h"
#include "tabs/file_identity.h"
#include "tabs/mark_page_ctrl.h"
#include "tabs/page_group.h"
#include "tabs/tab_art.h"

Vx_MainFrame* Vx_MainFrame::s_mainFrame = nullptr;

namespace {

constexpr long kToolBarStyle = wxTB_FLAT | wxTB_NODIVIDER;
constexpr int kStatusFieldWidths[] = {100, 100, 100, 100, 60, 30};
constexpr int kStatusFixedWidth = 490;

// The status bar draws only the fields a paint reaches. The caret's field
// changes at every key, and measuring and drawing every field's text for it
// was most of the paint.
class StatusBar : public wxStatusBar {
public:
    using wxStatusBar::wxStatusBar;

protected:
    void DrawField(wxDC& dc, int i, int textHeight) override {
        wxRect rect;
        // A field's border lines run one pixel past its rectangle.
        if (GetFieldRect(i, rect) && GetUpdateRegion().Contains(rect.Inflate(1)) == wxOutRegion) return;
        wxStatusBar::DrawField(dc, i, textHeight);
    }
};

// A tool-bar pane docked at the top, movable only to the top or bottom.
wxAuiPaneInfo ToolBarPane(const wxString& name, const wxString& caption) {
    return wxAuiPaneInfo()
        .Name(name)
        .Caption(caption)
        .ToolbarPane()
        .Top()
        .Row(1)
        .Layer(10)
        .LeftDockable(false)
        .RightDockable(false);
}

wxIcon ProgramIcon() {
    // Shipped beside the executable in the build tree, under share/ when installed.
    const wxString svg = GetDataDir() + "/icons/vexmir.svg";
#ifdef wxHAS_SVG
    if (wxFileName::FileExists(svg)) {
        wxBitmapBundle bundle = wxBitmapBundle::FromSVGFile(svg, wxSize(48, 48));
        if (bundle.IsOk()) return bundle.GetIcon(wxSize(48, 48));
    }
#endif
    return wxArtProvider::GetIcon(wxART_NORMAL_FILE, wxART_FRAME_ICON);
}

}  // namespace

Vx_MainFrame::Vx_MainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                           const wxSize& size, long style)
    : wxFrame(parent, id, title, position, size, style) {
    s_mainFrame = this;
    // Without a saved placement the toolkit's default size is too small for
    // an editor with its panes.
    if (size == wxDefaultSize) SetSize(FromDIP(wxSize(1000, 700)));

    CreateNotebooks();
    // The panes of the file browser are filled once the window is up (or
    // when something needs them sooner): a list view, a choice, a tool bar
    // with its pictures, a combo box and the first folder's listing were a
    // fifth of the start-up of a window that shows them only afterwards.
    m_fileListPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(200, 150), wxNO_BORDER);
    m_fileListPanel->SetSizer(new wxBoxSizer(wxVERTICAL));
    AfterStart([this] { GetFileList(); });
    CreateDirectoryPanel();

    SetTitle(g_appName);
    SetIcon(ProgramIcon());

    CreateMenusAndBars();
    // The find dialog takes tens of milliseconds to build: it is made once
    // the window is up, unless a command wants it sooner.
    AfterStart([this] { EnsureFindDialog(); });

    m_manager.SetManagedWindow(this);
    m_manager.SetFlags(m_manager.GetFlags() | wxAUI_MGR_ALLOW_ACTIVE_PANE);
    m_manager.SetDockSizeConstraint(0.3, 0.3);
    m_manager.Bind(wxEVT_PAINT, &Vx_MainFrame::OnManagedPaint, this);
    AddPanes();

    m_statusBar->Bind(wxEVT_SIZE, &Vx_MainFrame::OnStatusBarSize, this);
    SetDropTarget(new Vx_eFileDropTarget([this](const wxArrayString& files) { OpenFiles(files); }));

    BindCommands();
    Bind(wxEVT_CLOSE_WINDOW, &Vx_MainFrame::OnClose, this);
    Bind(wxEVT_IDLE, &Vx_MainFrame::OnIdle, this);
    Bind(wxEVT_ACTIVATE, &Vx_MainFrame::OnActivate, this);
    Bind(wxEVT_ACTIVATE_APP, &Vx_MainFrame::OnActivate, this);
    Bind(wxEVT_KEY_DOWN, &Vx_MainFrame::OnKeyDown, this);

    LoadSettings();

    ChooseInitialDirectory();
    // Whether the settings can be saved is known from the file system once
    // the window is up; the package list may find out first (a copy that
    // failed), and tells the window through the same listener.
    AfterStart([this] {
        SetSettingsProblemListener([this](const wxString& reason) { ShowSettingsNotice(reason); });
        if (g_config) ReportSettingsProblem(SettingsStorageProblem(g_config->GetFileName()));
    });
}

Vx_MainFrame::~Vx_MainFrame() {
    if (s_mainFrame == this) {
        s_mainFrame = nullptr;
        SetSettingsProblemListener({});
    }
    ReleaseFindDialog();
    StopSearchesInFiles();
    // The mirrors refer to their lists.
    m_recentFilesMenu.reset();
    m_encodingHistoryMenu.reset();
    m_syntaxHistoryMenu.reset();
    if (m_manager.GetManagedWindow()) m_manager.UnInit();
}

void Vx_MainFrame::AfterStart(std::function<void()> step) {
    CallAfter([this, step = std::move(step)] {
        if (!m_windowClosed) step();
    });
}

void Vx_MainFrame::CreateNotebooks() {
    m_notebook =
        new Vx_eAuiNotebook(this, Vx_Cmd::kDocumentNotebook, wxPoint(0, 29), wxSize(392, 320),
                            wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                                wxAUI_NB_WINDOWLIST_BUTTON | wxWANTS_CHARS);
    m_notebook->SetDropTarget(
        new Vx_eFileDropTarget([this](const wxArrayString& files) { OpenFiles(files); }));
    Vx_WindowListHooks hooks;
    hooks.activateDocument = [this](int group, int document) { ActivateDocument(group, document); };
    hooks.pageGroupsEnabled = [this] { return m_pageGroups; };
    m_notebook->SetArtProvider(new Vx_AuiDefaultTabArt(hooks));

    // The output pane's notebook and its result pages are made once the
    // window is up, or at their first use.
    m_outputPanel = new wxPanel(this, wxID_ANY, wxPoint(0, 29), wxSize(392, 320), wxNO_BORDER);
    m_outputPanel->SetSizer(new wxBoxSizer(wxVERTICAL));
    AfterStart([this] { EnsureSearchPages(); });
}

void Vx_MainFrame::CreateDirectoryPanel() {
    m_directoryPanel =
        new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    m_directoryPanel->SetSizer(new wxBoxSizer(wxVERTICAL));
    AfterStart([this] { EnsureBrowserToolBar(); });
    // The folder tree is made once the window is up (or when it is asked
    // for sooner): making it reads the icon theme and the system's whole
    // file type database, which would hold back the first window.
    AfterStart([this] { GetDirectoryTree(); });
}

void Vx_MainFrame::EnsureBrowserToolBar() {
    if (m_browserToolBar) return;
    m_browserToolBar = new wxToolBar(m_directoryPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     kToolBarStyle | wxTB_HORIZONTAL);
    m_browserToolBar->AddTool(Vx_Cmd::kBrowserDirUp, wxString(),
                              wxArtProvider::GetBitmap(wxART_GO_DIR_UP, wxART_TOOLBAR), wxString());
    m_browserToolBar->AddTool(Vx_Cmd::kBrowserSeedSearch, _("Search"),
                              wxArtProvider::GetBitmap(wxART_FIND, wxART_TOOLBAR), _("Search"));
    m_browserCombo = new wxComboBox(m_browserToolBar, Vx_Cmd::kBrowserCombo, wxString(), wxDefaultPosition,
                                    wxSize(120, -1), 0, nullptr, wxCB_DROPDOWN);
    m_browserToolBar->AddControl(m_browserCombo);
    m_browserSearchButton = new wxButton(m_browserToolBar, Vx_Cmd::kBrowserSearchButton,
                                         m_browserSearchRunning ? _("Stop Search") : _("Search"));
    m_browserToolBar->AddControl(m_browserSearchButton);
    m_browserToolBar->AddSeparator();
    m_browserToolBar->AddCheckTool(Vx_Cmd::kBrowserSubfolders, wxString(),
                                   wxArtProvider::GetBitmap(wxART_FOLDER, wxART_TOOLBAR), wxNullBitmap,
                                   _("Include subfolders"));
    m_browserToolBar->AddCheckTool(Vx_Cmd::kBrowserCurrentFilter, wxString(),
                                   wxArtProvider::GetBitmap(wxART_TICK_MARK, wxART_TOOLBAR), wxNullBitmap,
                                   _("Current Filter"));
    m_browserToolBar->AddCheckTool(Vx_Cmd::kBrowserExcludeFilter, wxString(),
                                   wxArtProvider::GetBitmap(wxART_CROSS_MARK, wxART_TOOLBAR), wxNullBitmap,
                                   _("Exclude filter"));
    m_browserToolBar->Realize();
    m_directoryPanel->GetSizer()->Insert(0, m_browserToolBar, 0, wxEXPAND);
    m_directoryPanel->Layout();
}

Vx_GenericDirCtrl* Vx_MainFrame::GetDirectoryTree() {
    if (m_directoryTree) return m_directoryTree;
    EnsureBrowserToolBar();
    m_directoryTree = new Vx_GenericDirCtrl(m_directoryPanel, Vx_Cmd::kDirectoryTree);
    m_directoryPanel->GetSizer()->Add(m_directoryTree, 1, wxEXPAND);
    m_directoryPanel->Layout();
    if (m_treeDirectory.empty()) {
        m_directoryTree->SetPath(wxGetHomeDir());
        // The file list showed the home folder; the tree may have settled
        // elsewhere (a home folder that does not exist).
        ShowFileListDirectory(m_directoryTree->GetPath());
    } else {
        m_directoryTree->SetPath(m_treeDirectory);
    }
    m_directoryTree->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, &Vx_MainFrame::OnDirectorySelected, this);
    return m_directoryTree;
}

void Vx_MainFrame::CreateMenusAndBars() {
    m_menus = std::make_unique<Vx_CommandMenus>(BuildCommandMenus());
    m_notebookTabPopup.reset(m_menus->notebookTabPopup);
    m_stripTabPopup.reset(m_menus->stripTabPopup);
    m_editorPopup.reset(m_menus->editorPopup);
    SetMenuBar(m_menus->menuBar);
    InstallCommandKeys();

    // The bar shows its titles from the start; the items of its menus and
    // of the popups (several hundred with the encodings, some with
    // pictures) are made once the window is up, or when first needed.
    AfterStart([this] { EnsureMenuItems(); });

    m_mainToolBar =
        new wxToolBar(this, Vx_Cmd::kMainToolBar, wxDefaultPosition, wxDefaultSize, kToolBarStyle);
    BuildMainToolBar(m_mainToolBar);
    m_searchToolBar =
        new wxToolBar(this, Vx_Cmd::kSearchToolBar, wxDefaultPosition, wxDefaultSize, kToolBarStyle);
    m_searchCombo = new wxComboBox(m_searchToolBar, Vx_Cmd::kSearchCombo, wxString(), wxDefaultPosition,
                                   wxSize(160, -1), 0, nullptr, wxCB_DROPDOWN);
    BuildSearchToolBar(m_searchToolBar, m_searchCombo);

    m_statusBar = new StatusBar(this, Vx_Cmd::kStatusBar, wxSTB_DEFAULT_STYLE);
    m_statusBar->SetFieldsCount(7);
    bool attach = true;
    if (g_config) attach = Vx_ConfigPath(*g_config, "/MainFrame")->ReadBool("StatusBar", true);
    if (attach) {
        SetStatusBar(m_statusBar);
    } else {
        m_statusBar->Hide();
    }
    SetStatusBarPane(0);
    UpdateStatusWidths();

    m_recentFiles = std::make_unique<HistoryList>(kHistoryCapacity);
    m_recentFiles->SetSameEntry(IsSameFilePath);
    m_encodingHistory = std::make_unique<HistoryList>(kHistoryCapacity);
    // Filled from the current package with the menus' items.
    m_syntaxHistory = std::make_unique<HistoryList>(kHistoryCapacity);
}

void Vx_MainFrame::EnsureMenuItems() {
    if (m_menus->recentFiles) return;  // made with the items
    FillCommandMenus(*m_menus);
    if (Vx_SyntaxThemePackage* package = Vx_SyntaxThemePackage::s_currentPackage)
        package->LoadSyntaxHistory(*m_syntaxHistory);
    // The histories go below the items, as they stand by now.
    m_recentFilesMenu =
        std::make_unique<HistoryMenu>(*m_recentFiles, m_menus->recentFiles, Vx_Cmd::kRecentFirst);
    m_encodingHistoryMenu =
        std::make_unique<HistoryMenu>(*m_encodingHistory, m_menus->format, Vx_Cmd::kEncodingHistoryFirst);
    m_syntaxHistoryMenu =
        std::make_unique<HistoryMenu>(*m_syntaxHistory, m_menus->syntax, Vx_Cmd::kSyntaxHistoryFirst);
}

void Vx_MainFrame::AddPanes() {
    m_manager.AddPane(m_mainToolBar, ToolBarPane("ToolBar1", _("Main Toolbar")));
    m_manager.AddPane(m_searchToolBar, ToolBarPane("SearchToolbar", _("Search Toolbar")));
    m_manager.AddPane(m_notebook, wxAuiPaneInfo().Name("NoteBook").CenterPane().PaneBorder(true));
    m_manager.AddPane(m_outputPanel, wxAuiPaneInfo()
                                         .Name("Output")
                                         .Caption(_("Output"))
                                         .Bottom()
                                         .CloseButton(true)
                                         .MaximizeButton(false)
                                         .BestSize(wxSize(400, 150)));
    m_manager.AddPane(
        m_directoryPanel,
        wxAuiPaneInfo().Name("DirTree").Caption(_("Directories")).Left().BestSize(wxSize(220, 300)));
    m_manager.AddPane(m_fileListPanel,
                      wxAuiPaneInfo().Name("DirList").Caption(_("Files")).Right().BestSize(wxSize(220, 300)));
    m_manager.GetPane("DirTree").Show();
    m_manager.GetPane("DirList").Show();
    m_manager.Update();
}

void Vx_MainFrame::UpdateStatusWidths() {
    int widths[7];
    widths[0] = std::max(0, GetClientSize().x - kStatusFixedWidth);
    for (int i = 0; i < 6; ++i) widths[i + 1] = kStatusFieldWidths[i];
    m_statusBar->SetStatusWidths(7, widths);
}

void Vx_MainFrame::OnStatusBarSize(wxSizeEvent& event) {
    UpdateStatusWidths();
    event.Skip();
}

void Vx_MainFrame::OnManagedPaint(wxPaintEvent& event) {
    // The window's own surface shows only between its children: the
    // manager's sashes, captions, borders and grippers. The toolkit paints
    // the window under every child that changes (the status bar and the
    // editor's line at every key), and the manager draws all of its
    // decorations at every paint, measuring each caption's text: a paint
    // that falls wholly on children leaves them alone. (The toolkit needs no
    // paint context to end a paint.)
    wxRegion uncovered(GetUpdateRegion());
    for (const wxWindow* child : GetChildren())
        if (child->IsShown() && !child->IsTopLevel()) uncovered.Subtract(child->GetRect());
    if (!uncovered.IsEmpty()) event.Skip();
}

void Vx_MainFrame::ShowSettingsNotice(const wxString& reason) {
    if (m_notice || m_windowClosed) return;
    m_noticeText = wxString::Format(_("Settings cannot be saved: %s\nChanges to them last until %s ends."),
                                    reason, g_appName);
    auto* bar = new wxInfoBar(this);
    m_notice = bar;
    bar->ShowMessage(m_noticeText, wxICON_WARNING);
    m_manager.AddPane(bar, wxAuiPaneInfo()
                               .Name("SettingsNotice")
                               .Top()
                               .Layer(10)
                               .CaptionVisible(false)
                               .PaneBorder(false)
                               .Gripper(false)
                               .Floatable(false)
                               .Movable(false)
                               .CloseButton(false)
                               .DockFixed()
                               .Resizable(false)
                               .BestSize(bar->GetBestSize()));
    // Its close button hides the pane with the bar.
    bar->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (event.GetId() != wxID_CLOSE || !m_notice) {
            event.Skip();
            return;
        }
        m_manager.GetPane(m_notice).Hide();
        m_notice->Hide();
        m_noticeText.clear();
        m_manager.Update();
    });
    m_manager.Update();
}

wxString Vx_MainFrame::GetNoticeText() const {
    return m_notice && m_notice->IsShown() ? m_noticeText : wxString();
}

void Vx_MainFrame::ChooseInitialDirectory() {
    wxString path = m_currentEditor ? m_currentEditor->GetFilePath() : wxString();
    if (path.empty() && m_recentFiles->GetCount() > 0) path = m_recentFiles->GetEntry(0);
    if (!path.empty()) {
        GoToDirectory(path);
        return;
    }
    ShowFileListDirectory(m_directoryTree ? m_directoryTree->GetPath() : wxGetHomeDir());
}

// ---------------------------------------------------------------------------
// Settings

void Vx_MainFrame::LoadSettings() {
    if (!g_config) return;
    Vx_Config& config = *g_config;
    if (m_findDialog) m_findDialog->LoadSettings(*Vx_ConfigPath(config, "/SearchDialog"));
    const wxString layout = Vx_ConfigPath(config, "/MainFrame")->ReadString("Layouts", wxString());
    if (!layout.empty()) {
        // A perspective the manager cannot use leaves the layout built here.
        const wxString before = m_manager.SavePerspective();
        if (!m_manager.LoadPerspective(layout, true)) m_manager.LoadPerspective(before, true);
    }
    LoadFileBrowserSettings();
    {
        Vx_ConfigPath caretPositions(config, "/CaretPos");
        m_caretPositions.Load(config);
    }
    {
        Vx_ConfigPath recentFiles(config, "/RecentFiles");
        m_recentFiles->Load(config);
    }
    LoadEncodingHistory();
    m_reloadMode = Vx_ConfigPath(config, "/EncodingReload")->ReadBool("reload", true);
    m_pageGroups = Vx_ConfigPath(config, "/GroupTAB")->ReadBool("yes", false);
    Vx_ConfigPath openFiles(config, "/ReloadFiles");
    if (config.ReadBool("Load", true)) {
        BeginOpenBatch();
        RestoreOpenFiles(config, *this);
        EndOpenBatch();
    }
}

void Vx_MainFrame::LoadEncodingHistory() {
    Vx_Config& config = *g_config;
    Vx_ConfigPath history(config, "/EncodingMenuHistory");
    Vx_ConfigIterator iterator;
    wxString name;
    while (m_encodingHistory->GetCount() < kHistoryCapacity) {
        name.clear();
        if (!config.NextChildText("File", name, iterator)) break;
        if (name.empty()) continue;
        const int index = FindEncodingExact(name);
        if (index < 0) continue;
        m_encodingHistory->AddEntry(GetEncodingDescription(index), index);
    }
}

void Vx_MainFrame::SaveEncodingHistory() {
    Vx_Config& config = *g_config;
    Vx_ConfigPath history(config, "/EncodingMenuHistory");
    config.RemoveChildren("File");
    Vx_ConfigIterator iterator;
    for (size_t i = m_encodingHistory->GetCount(); i-- > 0;) {
        const wxString name = GetEncodingName(m_encodingHistory->GetKey(i));
        if (!name.empty()) config.AppendTextChild("File", name, iterator, true);
    }
}

void Vx_MainFrame::SaveSettings() {
    if (!g_config) return;
    Vx_Config& config = *g_config;
    if (m_findDialog) m_findDialog->SaveSettings(*Vx_ConfigPath(config, "/SearchDialog"));
    {
        Vx_ConfigPath frame(config, "/MainFrame");
        config.WriteBool("Maximize", IsMaximized());
        const wxPoint position = GetPosition();
        const wxSize size = GetSize();
        config.WriteInt("WindowLeft", position.x);
        config.WriteInt("WindowTop", position.y);
        config.WriteInt("WindowWidth", size.x);
        config.WriteInt("WindowHeight", size.y);
        config.WriteBool("StatusBar", GetStatusBar() != nullptr);
        config.WriteString("Layouts", m_manager.SavePerspective());
    }
    {
        Vx_ConfigPath caretPositions(config, "/CaretPos");
        m_caretPositions.Save(config);
    }
    {
        Vx_ConfigPath recentFiles(config, "/RecentFiles");
        m_recentFiles->Save(config);
    }
    SaveEncodingHistory();
    // A history never read (the window closed before its menus were
    // filled) leaves the package's as it is.
    Vx_SyntaxThemePackage* package = Vx_SyntaxThemePackage::s_currentPackage;
    if (package && m_syntaxHistoryMenu) package->SaveSyntaxHistory(*m_syntaxHistory);
    Vx_ConfigPath(config, "/EncodingReload")->WriteBool("reload", m_reloadMode);
    Vx_ConfigPath openFiles(config, "/ReloadFiles");
    SaveOpenFiles(m_notebook, config);
}

// ---------------------------------------------------------------------------
// Panes and view commands

void Vx_MainFrame::OnViewCommand(wxCommandEvent& event) {
    const char* pane = nullptr;
    switch (event.GetId()) {
        case Vx_Cmd::kViewMainToolbar:
            pane = "ToolBar1";
            break;
        case Vx_Cmd::kViewSearchToolbar:
            pane = "SearchToolbar";
            break;
        case Vx_Cmd::kViewDirectories:
            pane = "DirTree";
            break;
        case Vx_Cmd::kViewFiles:
            pane = "DirList";
            break;
        case Vx_Cmd::kViewStatusBar:
            if (GetStatusBar()) {
                m_statusBar->Hide();
                SetStatusBar(nullptr);
            } else {
                SetStatusBar(m_statusBar);
                m_statusBar->Show();
            }
            PositionStatusBar();
            SendSizeEvent();
            m_manager.Update();
            return;
        case Vx_Cmd::kFullScreen:
            ShowFullScreen(!IsFullScreen(), wxFULLSCREEN_ALL);
            EnsureMenuItems();
            GetMenuBar()->Check(Vx_Cmd::kFullScreen, IsFullScreen());
            return;
        case Vx_Cmd::kStayOnTop: {
            EnsureMenuItems();
            const bool onTop = GetMenuBar()->IsChecked(Vx_Cmd::kStayOnTop);
            long style = GetWindowStyleFlag();
            SetWindowStyleFlag(onTop ? style | wxSTAY_ON_TOP : style & ~wxSTAY_ON_TOP);
            return;
        }
        default:
            return;
    }
    wxAuiPaneInfo& info = m_manager.GetPane(pane);
    info.Show(!info.IsShown());
    m_manager.Update();
}

void Vx_MainFrame::OnUpdateViewCommand(wxUpdateUIEvent& event) {
    switch (event.GetId()) {
        case Vx_Cmd::kViewMainToolbar:
            event.Check(m_manager.GetPane("ToolBar1").IsShown());
            break;
        case Vx_Cmd::kViewSearchToolbar:
            event.Check(m_manager.GetPane("SearchToolbar").IsShown());
            break;
        case Vx_Cmd::kViewDirectories:
            event.Check(m_manager.GetPane("DirTree").IsShown());
            break;
        case Vx_Cmd::kViewFiles:
            event.Check(m_manager.GetPane("DirList").IsShown());
            break;
        case Vx_Cmd::kViewStatusBar:
            event.Check(GetStatusBar() != nullptr);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// Captions, title and the idle pass

void Vx_MainFrame::OnIdle(wxIdleEvent& event) {
    if (m_queuedStepPending) {
        OpenQueuedPart();
        if (m_queuedStepPending) event.RequestMore();
    }
    if (m_currentEditor) m_currentEditor->RefreshOnIdle();
    UpdateCaptions(m_currentGroup, -1);
    event.Skip();
}

void Vx_MainFrame::UpdateCaptions(int group, int document) {
    if (!m_currentEditor) {
        SetTitle(g_appName);
        return;
    }
    if (group < 0 || group >= GetGroupCount()) group = m_currentGroup;
    Vx_Edit* editor = DocumentOrActive(group, document);
    if (!editor) return;
    Vx_PageGroup* pageGroup = GetGroup(group);
    const wxString caption = Vx_PageGroup::MakeCaption(editor);
    // The tabs show the read-only state too (without a caption of its own).
    const bool readOnlyChanged = editor->IsReadOnly() != editor->IsTabReadOnly();
    editor->SetTabReadOnly(editor->IsReadOnly());
    if (pageGroup->SetDocumentCaption(document, caption) || readOnlyChanged) {
        pageGroup->GetStrip()->Refresh();
        pageGroup->GetStrip()->Update();
    }
    if (document == pageGroup->GetActiveIndex()) {
        if (m_notebook->GetPageText(group) != caption) {
            m_notebook->SetPageText(group, caption);
        } else if (readOnlyChanged) {
            wxAuiTabCtrl* tabs = nullptr;
            int tab = 0;
            if (m_notebook->FindPageTab(group, &tabs, &tab)) tabs->Refresh();
        }
        if (group == m_currentGroup) SetTitle(FileNameLabel(editor->GetFilePath()) + " - " + g_appName);
    }
}
