// The main window's command vocabulary: the menu bar with every item, id,
// label, accelerator, help text and kind, the three popup menus, the tool
// bars and the pictures shared by menu items and tools.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

#include <vector>

class wxComboBox;
class wxMenu;
class wxMenuBar;
class wxToolBar;

struct Vx_CommandMenus {
    wxMenuBar* menuBar = nullptr;
    wxMenu* file = nullptr;
    // The submenus are made with the items (FillCommandMenus), null before.
    wxMenu* recentFiles = nullptr;
    wxMenu* edit = nullptr;
    wxMenu* search = nullptr;
    wxMenu* view = nullptr;
    wxMenu* format = nullptr;
    wxMenu* encoding = nullptr;
    wxMenu* syntax = nullptr;
    wxMenu* theme = nullptr;
    wxMenu* style = nullptr;
    wxMenu* syntaxList = nullptr;
    wxMenu* tools = nullptr;
    wxMenu* window = nullptr;
    wxMenu* help = nullptr;
    // Owned by the caller (not attached to the menu bar).
    wxMenu* notebookTabPopup = nullptr;
    wxMenu* stripTabPopup = nullptr;
    wxMenu* editorPopup = nullptr;
};

// Builds the menu bar with its titles, its menus and the popups, all empty.
Vx_CommandMenus BuildCommandMenus();
// Fills the bar's menus and the popups with their items and submenus; call
// it once.
// The encoding submenu lists the encoding catalogue; the theme submenu lists
// the syntax theme packages.
void FillCommandMenus(Vx_CommandMenus& menus);
// A command's key as its menu item shows it.
struct Vx_CommandKey {
    int id;       // the command
    int flags;    // wxACCEL_CTRL, wxACCEL_ALT, wxACCEL_SHIFT
    int keyCode;  // as a key-down event carries it: 'S', WXK_F3
};
// The keys of the menu bar's items, for the main window's accelerator
// table: the items are made after the window, their keys must work before.
// Tab, Shift+Tab and Delete are left out: they belong to the focused window
// (the editor runs its Tab commands and deletes itself).
std::vector<Vx_CommandKey> GetCommandKeys();
// The label text of a menu item: label, then a tab and the accelerator.
wxString MakeMenuText(const wxString& label, const char* accelerator);
// The picture of a command that has one (tool bar and menu item), else null.
wxBitmap GetCommandIcon(int id, bool toolSize);
bool HasCommandIcon(int id);

void BuildMainToolBar(wxToolBar* toolBar);
// searchCombo must be a child of the tool bar.
void BuildSearchToolBar(wxToolBar* toolBar, wxComboBox* searchCombo);
