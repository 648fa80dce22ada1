// The main window: menus, tool bars, status bar and the docked panes (the
// document notebook with its page groups, the output notebook, the directory
// panel and the file list). Its implementation is split by concern:
//   main_frame.cpp        construction, panes, settings, view commands, idle
//   main_frame_menus.cpp  command routing of the menus and popups
//   main_frame_groups.cpp page groups and their notebook and strip events
//   main_frame_open.cpp   opening documents (batches, files read when first
//                         shown, the command line's queued files)
//   main_frame_close.cpp  saving and closing
//   main_frame_changes.cpp files changed or removed on disk
//   main_frame_syntax.cpp the Theme, Style and Syntax menus
//   main_frame_find.cpp   the find/replace dialog and the find commands
//   main_frame_browser.cpp the file browser's panes and tool bar
//   main_frame_search.cpp the result pages of the search in files
//   main_frame_status.cpp command state (enable, check, label) and status bar
//   main_frame_commands.cpp the commands acting on the current editor
#pragma once

#include <wx/arrstr.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "mainframe/open_index.h"
#include "searchinfiles/search_in_files_output.h"
#include "tabs/caret_pos_store.h"
#include "tabs/open_file_set.h"

class HistoryList;
class HistoryMenu;
class Vx_DirListCtrl;
class Vx_Edit;
class Vx_FindReplaceDlg;
class Vx_FindReplaceOwner;
class Vx_GenericDirCtrl;
class Vx_PageGroup;
class Vx_eAuiNotebook;
class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxButton;
class wxComboBox;
class wxListEvent;
class wxMenu;
class wxPanel;
class wxStatusBar;
class wxWindowDestroyEvent;
class wxToolBar;
struct Vx_CommandKey;
struct Vx_CommandMenus;

// How saving a document ended.
enum class Vx_SaveAnswer {
    kYes,     // saved, or nothing needed saving
    kNo,      // the user chose not to save
    kCancel,  // the user cancelled (the question or the file dialog)
    kFailed,  // the file could not be written; the user was told why
};

class Vx_MainFrame : public wxFrame,
                     public Vx_DocumentOpener,
                     public Vx_SearchInFilesOutputEvent,
                     public Vx_SearchHitOpener {
public:
    Vx_MainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                 const wxSize& size, long style);
    ~Vx_MainFrame() override;

    // The program's main frame while one exists.
    static Vx_MainFrame* Get() { return s_mainFrame; }

    // --- opening ---
    // Opens the file at path, or a new untitled document for an empty path.
    // validate is false only for the "New" command.
    void OpenFile(const wxString& path, bool validate) override;
    // Files handed over by a second start of the program: the "|"-terminated
    // paths of text, read up to a NUL; what follows the last "|" is dropped.
    void OpenHandOffText(const wxString& text);
    // Files of the command line: the current editor gets the focus, then
    // each non-empty path is opened: a few at once, many queued (QueueFiles)
    // so that the window comes up first.
    void OpenCommandLineFiles(const wxArrayString& paths);
    // Opens the entries (paths and "+LINE:COLUMN" positions, as OpenFiles
    // takes them) once the window is up, a part at each turn of the event
    // loop: the window paints and answers in between. Entries queued while
    // others wait open after them, in order; the document current at the
    // end is the last one opened. Dropped when the window closes first.
    void QueueFiles(const wxArrayString& entries);
    // Whether queued entries are still waiting.
    bool HasQueuedFiles() const { return m_queuedNext < m_queuedFiles.size(); }
    // Puts the caret of the open file on the 1-based line and column (0:
    // not given), clamped to the text, and scrolls it into view.
    void GoToFilePosition(const wxString& path, int line, int column);
    // Opens the non-empty paths in order as one batch: the window is frozen
    // once, the tabs are laid out and the title set once, and the document
    // current at the end (the last one opened) is activated.
    void OpenFiles(const wxArrayString& paths);
    // Whether the file is open, or else which group shows its directory
    // (the current one when several do).
    // A path naming the file of an open document through another name (a
    // symbolic or hard link) finds that document.
    Vx_DocumentMatch FindDocumentGroup(const wxString& path) const;
    // True when the path names a readable file; otherwise logs why.
    bool CheckOpenPath(const wxString& path);
    // Why the path cannot be opened ("This file does not exist:" and the
    // like), or empty when it can; logs nothing.
    wxString OpenPathProblem(const wxString& path) override;
    // The files of the last session that could not be opened again, shown
    // together in one report once the window is up.
    void ReportRestoreProblems(const wxArrayString& problems) override;
    // A new untitled-path editor named name in a new group; the group index.
    int NewDocument(const wxString& name);
    // In a batch of files, a file behind the shown page gets a group of its
    // own that reads it when first shown (or when its editor is asked for):
    // thousands of files open without an editor each. Made current.
    void AddPendingFile(const wxString& path, const wxString& name);
    // The identity (device, inode) recorded for a document with a path,
    // without reading a pending file.
    static bool ReadDocumentIdentity(const Vx_PageGroup& group, size_t document, uint64_t& device,
                                     uint64_t& inode);
    // Records the document (its path and file identity) in the index of the
    // batch that runs; nothing outside a batch.
    void IndexDocument(int group, int document);
    // Reads a pending group's file into a new editor of the group.
    void LoadPendingFile(Vx_PageGroup& group, const wxString& path);
    // What follows reading a file into an editor: its caption, the history,
    // the caret where it was left; a file that did not load is reported.
    bool FinishLoading(Vx_Edit* editor, const wxString& path, bool loaded, bool validate);
    // The "Open" command's dialog.
    void ShowOpenDialog();

    // --- page groups ---
    void ActivateDocument(int group, int document);
    int NewGroup(Vx_Edit* editor);
    // Adds the group as the last notebook page with the editor as its
    // document, and makes it current.
    int AddGroup(Vx_PageGroup* group, Vx_Edit* editor);
    int AddDocumentToGroup(int group, const wxString& name);
    bool FindOpenDocument(const wxString& path, bool currentGroupOnly) override;
    bool ActivateEditor(Vx_Edit* editor);
    Vx_Edit* GetNextEditor(Vx_Edit* editor);
    Vx_Edit* GetPrevEditor(Vx_Edit* editor);
    void MoveDocumentToNewGroup(int group, int document);
    // Previous or next group in visual order, without wrapping around.
    void ActivateNeighbourGroup(bool next);

    Vx_Edit* GetCurrentEditor() const { return m_currentEditor; }
    int GetCurrentGroup() const { return m_currentGroup; }
    int GetGroupCount() const;
    Vx_PageGroup* GetGroup(int index) const;
    Vx_eAuiNotebook* GetDocumentNotebook() const { return m_notebook; }
    bool ArePageGroupsEnabled() const { return m_pageGroups; }

    // --- saving and closing ---
    Vx_SaveAnswer SaveDocument(int group, int document, bool ask, bool saveAs);
    void SaveAllDocuments();
    bool QuerySaveDocument(int group, int document);
    bool QuerySaveGroup(int group);
    bool QueryCloseAll();
    bool CloseDocument(int group, int document, bool ask);
    bool CloseGroup(int group, bool ask);
    void CloseAllGroups();

    // Refreshes the captions of one document (invalid group: the current
    // one; invalid document: the group's active one) and the title.
    void UpdateCaptions(int group, int document);
    // --- files changed by other programs ---
    // Checks every group's documents against their files, the current
    // group first; asks to reload a changed file and whether to keep a
    // document whose file has gone.
    void CheckExternalChanges();
    void CheckGroupExternalChanges(int group);
    // Before a document is saved over its file: when another program changed
    // the file since the document read or last saved it, asks whether to
    // overwrite it (kYes), reload it, dropping the document's changes (kNo;
    // kFailed when it could not be read), or cancel (kCancel).
    Vx_SaveAnswer ConfirmSaveOverChangedFile(int group, int document, Vx_Edit* editor);

    // --- file browser (main_frame_browser.cpp) ---
    // Shows the file's directory in the file browser and selects the file,
    // through the filter for its extension.
    void GoToDirectory(const wxString& path);
    // The browser tool bar's "Search" button: a running search stops (the
    // label goes back to "Search"); otherwise the box's text goes to the top
    // of its list, to be searched for in the tree's folder.
    void OnBrowserSearch();
    // Labels the "Search" button "Stop Search" while a search runs.
    void SetBrowserSearchRunning(bool running);
    bool IsBrowserSearchRunning() const { return m_browserSearchRunning; }
    // The text of the browser's search box.
    wxString GetBrowserSearchText();
    // The browser tool bar's switches "Current Filter", "Exclude filter" and
    // "Include subfolders" (kBrowserCurrentFilter, kBrowserExcludeFilter,
    // kBrowserSubfolders): their state, and setting it without a command
    // (for the find dialog, which mirrors them).
    bool IsBrowserSwitchOn(int toolId);
    void SetBrowserSwitch(int toolId, bool on);
    // The browser tool bar is made once the window is up, or at its first
    // use.
    wxToolBar* GetBrowserToolBar() {
        EnsureBrowserToolBar();
        return m_browserToolBar;
    }
    wxComboBox* GetBrowserCombo() {
        EnsureBrowserToolBar();
        return m_browserCombo;
    }
    wxButton* GetBrowserSearchButton() {
        EnsureBrowserToolBar();
        return m_browserSearchButton;
    }

    // --- search in files (main_frame_search.cpp) ---
    // Result page index of the output notebook: 0 "History", 1 to 5 "Log n".
    // The pages are made once the window is up, or at their first use.
    Vx_SearchInFilesOutput* GetSearchPage(int index);
    // The selected result page, or null.
    Vx_SearchInFilesOutput* GetCurrentSearchPage();
    // Starts the search the properties describe (FindString, SearchPath,
    // masks, options: searchinfiles/property.h) on the selected result page,
    // after stopping what runs there; the "Output" pane shows the folder.
    // A threaded search registers starter (the frame itself when null) for
    // its end notification first; the frame then remembers the page as its
    // running search. Returns the page, or null when there is none.
    Vx_SearchInFilesOutput* StartSearchInFiles(const Vx_Property& properties,
                                               Vx_SearchInFilesOutputEvent* starter = nullptr);
    // Stops the search of the page; its end notification follows.
    void StopSearchInFiles(Vx_SearchInFilesOutput* page);
    // The find dialog's "&Search" button: starts a search with its
    // properties on the selected result page, or stops the running one.
    void StartSearchFromDialog(const std::map<wxString, wxString>& properties);
    // "Stop Search" on the browser's and the dialog's buttons, or "Search".
    void SetSearchInFilesLabels(bool running);
    // The page of the threaded search the frame started, until it ends.
    Vx_SearchInFilesOutput* GetRunningSearch() const { return m_runningSearch; }
    void OnSearchInFilesEnd(Vx_HandlerNotify* sender) override;
    bool OpenSearchHit(const wxString& path, int64_t line) override;
    Vx_SearchInFilesOutput* GetSearchHistoryPage() override { return GetSearchPage(0); }

    void LoadSettings();
    void SaveSettings();

    // --- access for other parts and tests ---
    wxAuiManager& GetAuiManager() { return m_manager; }
    wxAuiPaneInfo& GetPane(wxWindow* window) { return m_manager.GetPane(window); }
    HistoryList& GetRecentFiles() { return *m_recentFiles; }
    HistoryList& GetEncodingHistory() { return *m_encodingHistory; }
    HistoryList& GetSyntaxHistory() { return *m_syntaxHistory; }
    CaretPosStore& GetCaretPosStore() { return m_caretPositions; }
    wxAuiNotebook* GetOutputNotebook() {
        EnsureSearchPages();
        return m_outputNotebook;
    }
    wxPanel* GetDirectoryPanel() const { return m_directoryPanel; }
    // The file list is made once the window is up, or at its first use.
    Vx_DirListCtrl* GetFileList();
    // Makes the folder tree when it does not exist yet.
    Vx_GenericDirCtrl* GetDirectoryTree();
    wxStatusBar* GetStatusBarControl() const { return m_statusBar; }
    wxMenu* GetNotebookTabPopup() const { return m_notebookTabPopup.get(); }
    wxMenu* GetStripTabPopup() const { return m_stripTabPopup.get(); }
    wxMenu* GetEditorPopup() const { return m_editorPopup.get(); }
    bool IsReloadMode() const { return m_reloadMode; }
    // The directory the file list shows.
    const wxString& GetFileListDirectory() const { return m_fileListDirectory; }
    // Runs the command as if chosen from a menu.
    void RunCommand(int id);
    // Makes package n of the package list current: the outgoing package is
    // saved, the Style and Syntax menus and the syntax history are rebuilt
    // and every editor chooses its syntax again in the new package.
    void SwitchSyntaxPackage(int n);
    // The Preferences dialog; what it could not write is reported once.
    void ShowPreferences();
    // Every editor of every group, in group order.
    // The editors of every document read so far.
    std::vector<Vx_Edit*> GetAllEditors() const;
    // The find/replace dialog (made with the window, hidden when closed).
    // Made just after the window is up (or at its first use), with the
    // settings under /SearchDialog.
    Vx_FindReplaceDlg* GetFindDialog() { return EnsureFindDialog(); }
    Vx_FindReplaceDlg* EnsureFindDialog();
    wxComboBox* GetSearchCombo() const { return m_searchCombo; }
    // Whether any document of any group is modified, the current one first.
    bool IsAnyDocumentModified() const;
    // Fills the status fields from the current editor, writing a field only
    // when its text changes.
    void UpdateStatusBar();
    // Pops up menus through this hook (tests replace it: a popup menu blocks).
    std::function<void(wxMenu*)> m_popupHook;
    // Tells the user, in a bar at the top of the window that does not stop
    // the work, that the settings cannot be saved and why; once.
    void ShowSettingsNotice(const wxString& reason);
    // The text of that bar while it is shown; empty otherwise.
    wxString GetNoticeText() const;

private:
    // Construction steps.
    // Runs a step the first window does without once the window is up,
    // unless it closed before (the panes are gone by then).
    void AfterStart(std::function<void()> step);
    void CreateNotebooks();
    void CreateDirectoryPanel();
    void EnsureBrowserToolBar();
    void CreateMenusAndBars();
    // Fills the menu bar's menus and the popups and attaches the history
    // menus, once.
    void EnsureMenuItems();
    // Makes the window's accelerator table from the menu bar's keys: the
    // keys work from the start, before the items exist, and the window
    // takes them before the focused control (an editor would type Ctrl+Alt
    // keys as control characters, the input method takes Ctrl+Shift+U).
    void InstallCommandKeys();
    void AddPanes();
    void ChooseInitialDirectory();
    void UpdateStatusWidths();
    // Makes the output notebook with its result pages unless it exists.
    void EnsureSearchPages();
    void StopSearchesInFiles();

    // Settings.
    void LoadEncodingHistory();
    void SaveEncodingHistory();

    // Command routing (main_frame_menus.cpp).
    void BindCommands();
    void OnMenuCommand(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnViewCommand(wxCommandEvent& event);
    void OnUpdateViewCommand(wxUpdateUIEvent& event);
    void OnEditorCommand(wxCommandEvent& event);
    void ShowPopup(wxMenu* menu);
    // A key of the accelerator table: its command runs when enabled.
    void OnCommandKey(wxCommandEvent& event);
    // Whether the command's menu item would be enabled now.
    bool IsCommandEnabled(int id);
    // Theme, Style and Syntax menus (main_frame_syntax.cpp).
    void BindSyntaxCommands();
    void OnSyntaxCommand(wxCommandEvent& event);
    void OnUpdateSyntaxCommand(wxUpdateUIEvent& event);
    // File browser tool bar and panes (main_frame_browser.cpp).
    void BindBrowserCommands();
    void OnBrowserCommand(wxCommandEvent& event);
    void OnFileListActivated(wxListEvent& event);
    void LoadFileBrowserSettings();

    // Command state (main_frame_status.cpp).
    void BindCommandState();
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnUpdateEncodingCommand(wxUpdateUIEvent& event);
    void OnUpdateStatusBar(wxUpdateUIEvent& event);
    // Asks the clipboard whether it holds text. The answer is kept: asking
    // is a round trip to the display server, too slow for every idle pass.
    // It is asked again when the window becomes active, a menu opens or
    // something was copied here.
    void RefreshClipboardState();
    // The commands on the current editor (main_frame_commands.cpp).
    void BindEditorCommands();
    void OnViewOptionCommand(wxCommandEvent& event);
    void OnFormatCommand(wxCommandEvent& event);
    void OnEncodingCommand(wxCommandEvent& event);
    void OnGoToCommand(wxCommandEvent& event);
    // Takes the encoding (catalogue index) for the current document: the
    // one to save in, or, in reload mode, the one to read the file in again.
    void ChooseEncoding(int index);

    // Events.
    void OnClose(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    // Window or application activation: runs the external change check.
    void OnActivate(wxActivateEvent& event);
    void OnKeyDown(wxKeyEvent& event) {}
    void OnStatusBarSize(wxSizeEvent& event);
    // Lets the manager draw its decorations only when the paint shows some
    // of them.
    void OnManagedPaint(wxPaintEvent& event);
    void OnDirectorySelected(wxCommandEvent& event);
    void OnOutputPageChanged(wxAuiNotebookEvent& event);
    void OnNotebookPageChanged(wxAuiNotebookEvent& event);
    void OnNotebookPageClose(wxAuiNotebookEvent& event);
    void OnNotebookTabRightUp(wxAuiNotebookEvent& event);
    void OnNotebookTabDClick(wxAuiNotebookEvent& event);
    void OnStripPageChanging(wxAuiNotebookEvent& event);
    void OnStripTabRightUp(wxAuiNotebookEvent& event);
    void OnStripTabDClick(wxAuiNotebookEvent& event);
    void OnStripConsumed(wxAuiNotebookEvent& event) {}
    int GroupOfStrip(wxObject* strip) const;

    // Saving helpers (main_frame_close.cpp).
    wxString AskSavePath(const wxString& startPath, const wxString& fileName, bool saveAs);
    // Writes the document to target, offering UTF-8 when its encoding cannot
    // hold the text, and tells the user why a save failed.
    Vx_SaveAnswer WriteDocument(Vx_Edit* editor, const wxString& target, bool chooseSyntax);
    // FindDocumentGroup by the path alone.
    Vx_DocumentMatch FindDocumentGroupByPath(const wxString& path) const;
    void RememberClosingDocument(Vx_Edit* editor);
    // The editor of a document of the group; an index out of range means the
    // group's active document, and document becomes the index used.
    Vx_Edit* DocumentOrActive(int group, int& document) const;

    // The find family (main_frame_find.cpp).
    class FindOwner;
    void CreateFindDialog();
    // The dialog asks nothing more of the window, which is going.
    void ReleaseFindDialog();
    void OnFindDialogDestroyed(wxWindowDestroyEvent& event);
    void BindFindCommands();
    void OnFindCommand(wxCommandEvent& event);
    void OnSearchComboText(wxCommandEvent& event);
    void OnBrowserFindTool(wxCommandEvent& event);
    void ShowFindDialogFocused();

    // Shows the directory in the file list pane.
    void ShowFileListDirectory(const wxString& directory);
    // A new editor owned by parent, given the editor context menu.
    Vx_Edit* CreateEditor(wxWindow* parent, const wxString& name);

    static Vx_MainFrame* s_mainFrame;

    wxAuiManager m_manager;
    std::unique_ptr<Vx_CommandMenus> m_menus;
    // The accelerator table's keys, by id from kCommandKeyFirst.
    std::vector<Vx_CommandKey> m_commandKeys;
    std::unique_ptr<wxMenu> m_notebookTabPopup;
    std::unique_ptr<wxMenu> m_stripTabPopup;
    std::unique_ptr<wxMenu> m_editorPopup;
    wxToolBar* m_mainToolBar = nullptr;
    wxToolBar* m_searchToolBar = nullptr;
    wxComboBox* m_searchCombo = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    Vx_eAuiNotebook* m_notebook = nullptr;
    // The output pane; the notebook in it is made after the window.
    wxPanel* m_outputPanel = nullptr;
    wxAuiNotebook* m_outputNotebook = nullptr;
    wxPanel* m_directoryPanel = nullptr;
    wxToolBar* m_browserToolBar = nullptr;
    Vx_GenericDirCtrl* m_directoryTree = nullptr;
    // The folder the tree opens at when it is made; empty: the home folder.
    wxString m_treeDirectory;
    // The file list's pane; the list in it is made after the window.
    wxPanel* m_fileListPanel = nullptr;
    Vx_DirListCtrl* m_fileList = nullptr;
    wxComboBox* m_browserCombo = nullptr;
    wxButton* m_browserSearchButton = nullptr;
    bool m_browserSearchRunning = false;
    wxString m_fileListDirectory;
    // The file to select in the list when it is made.
    wxString m_fileListFile;

    Vx_FindReplaceDlg* m_findDialog = nullptr;
    std::unique_ptr<Vx_FindReplaceOwner> m_findOwner;

    std::unique_ptr<HistoryList> m_recentFiles;
    std::unique_ptr<HistoryList> m_encodingHistory;
    std::unique_ptr<HistoryList> m_syntaxHistory;
    // The lists' menu items; declared after the lists, so gone before them.
    std::unique_ptr<HistoryMenu> m_recentFilesMenu;
    std::unique_ptr<HistoryMenu> m_encodingHistoryMenu;
    std::unique_ptr<HistoryMenu> m_syntaxHistoryMenu;
    CaretPosStore m_caretPositions;

    Vx_Edit* m_currentEditor = nullptr;
    int m_currentGroup = -1;
    int m_untitledCounter = 0;
    bool m_reloadMode = true;
    // The status fields show an editor's state (to be cleared when none is).
    bool m_statusShowsEditor = false;
    bool m_clipboardHasText = false;
    bool m_checkingClipboard = false;
    bool m_wasActive = false;
    bool m_pageGroups = false;
    bool m_closing = false;
    Vx_SearchInFilesOutput* m_runningSearch = nullptr;
    // Non-zero while a batch of files opens: activating a document then only
    // makes it current; EndOpenBatch activates the current one fully.
    int m_openBatch = 0;
    // Where the documents are while a batch opens files.
    std::unique_ptr<Vx_OpenIndex> m_openIndex;
    void BeginOpenBatch();
    void EndOpenBatch();
    // Opens the next part of the queued entries and asks for the next step.
    void OpenQueuedPart();
    // The queued entries; those before m_queuedNext are done.
    wxArrayString m_queuedFiles;
    size_t m_queuedNext = 0;
    // Set while queued entries wait for the next idle event.
    bool m_queuedStepPending = false;
    // Non-zero while SaveDocument or the Open dialog runs (their questions
    // and dialogs run event loops of their own); close requests are refused
    // then. m_windowClosed is set once the window has decided to close.
    int m_dialogDepth = 0;
    bool m_windowClosed = false;
    // The settings notice (made when needed) and its text.
    wxWindow* m_notice = nullptr;
    wxString m_noticeText;
};
