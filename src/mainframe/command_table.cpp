// The main window's menus, popups and tool bars.
#include "mainframe/command_table.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>

#include "encodings/encoding_catalog.h"
#include "mainframe/command_ids.h"
#include "syntax/syntax_theme_package.h"

namespace {

// Builds the main window's menus, popups and tool bars from constant rows of command id, text, key
// and kind. BuildCommandMenus makes the empty menus and hangs the titled ones on the bar;
// FillCommandMenus must follow, since it writes through those pointers. Append turns one row into
// a menu item, and AddTools does the same for tool buttons, both taking their pictures from
// ArtFor. GetCommandKeys reads the same five tables that fill the menus, so the key shown beside a
// command and the key handed to the window come from one place.
enum class Kind { Normal, Check, Radio, Separator };

// One menu row. The texts are kept untranslated, because wxTRANSLATE only marks them for
// extraction; Append looks them up when the menu is built, so the language has to be set by then.
struct Item {
    int id;
    const char* label;
    // Empty when the command has no key. Use "" and not null, because AddKeys reads the first
    // character without a null test.
    const char* accelerator;
    // May be empty but not null, since Append reads its first character.
    const char* help;
    Kind kind;
};

// Append looks at the kind alone, and the empty accelerator makes AddKeys pass over the row, so
// the id of -1 never becomes a command.
const Item kSeparator = {-1, "", "", "", Kind::Separator};

// Maps a command to a stock picture of the toolkit. An empty result means the command has no
// picture; HasCommandIcon and GetCommandIcon both rely on that, so a new command gets its icon in
// menus and tool bars by one more case here.
wxArtID ArtFor(int id) {
    const wxArtID none;
    switch (id) {
        case Vx_Cmd::kNew:
            return wxART_NEW;
        case Vx_Cmd::kOpen:
            return wxART_FILE_OPEN;
        case Vx_Cmd::kSave:
            return wxART_FILE_SAVE;
        case Vx_Cmd::kSaveAll:
            // Save all takes the "save as" picture; the Save as command itself has no case and so
            // shows no icon.
            return wxART_FILE_SAVE_AS;
        case Vx_Cmd::kClose:
            return wxART_CLOSE;
        case Vx_Cmd::kClosePage:
            return wxART_CROSS_MARK;
        case Vx_Cmd::kCloseAll:
            return wxART_DELETE;
        case Vx_Cmd::kExit:
            return wxART_QUIT;
        case Vx_Cmd::kUndo:
            return wxART_UNDO;
        case Vx_Cmd::kRedo:
            return wxART_REDO;
        case Vx_Cmd::kCut:
            return wxART_CUT;
        case Vx_Cmd::kCopy:
            return wxART_COPY;
        case Vx_Cmd::kPaste:
            return wxART_PASTE;
        case Vx_Cmd::kFind:
            return wxART_FIND;
        case Vx_Cmd::kFindNext:
            return wxART_GO_FORWARD;
        case Vx_Cmd::kFindPrevious:
            return wxART_GO_BACK;
        case Vx_Cmd::kUnmark:
            return wxART_MINUS;
        case Vx_Cmd::kReplace:
            return wxART_FIND_AND_REPLACE;
        default:
            return none;
    }
}

// Adds one row at the end of the menu. The order of the calls is therefore the order the user
// sees, and separators have to be given as rows of their own.
void Append(wxMenu* menu, const Item& item) {
    if (item.kind == Kind::Separator) {
        menu->AppendSeparator();
        return;
    }
    // Separators have already returned, so what is left after Check and Radio is an ordinary item.
    const wxItemKind kind = item.kind == Kind::Check   ? wxITEM_CHECK
                            : item.kind == Kind::Radio ? wxITEM_RADIO
                                                       : wxITEM_NORMAL;
    // The text becomes label, tab, key, for example "&New" and "Ctrl-N" joined by a tab. Empty
    // help is not looked up, because gettext catalogues keep their header under the empty text.
    auto* menuItem =
        new wxMenuItem(menu, item.id, MakeMenuText(wxGetTranslation(item.label), item.accelerator),
                       *item.help ? wxGetTranslation(item.help) : wxString(), kind);
    // The toolkit fills an empty help text of a standard id with its own.
    menuItem->SetHelp(*item.help ? wxGetTranslation(item.help) : wxString());
    // Check and radio items get no picture, which leaves that place to their mark. The bitmap is
    // set before the item is appended, since the toolkit does not promise that a later one shows.
    if (kind == wxITEM_NORMAL && HasCommandIcon(item.id)) menuItem->SetBitmap(GetCommandIcon(item.id, false));
    // From here on the menu owns the item and deletes it.
    menu->Append(menuItem);
}

// Takes rows written out at the call, for short menus whose rows are needed in one place.
void AppendAll(wxMenu* menu, std::initializer_list<Item> items) {
    for (const Item& item : items) Append(menu, item);
}

// Takes a named table. N is deduced from the array, so a table can grow or shrink without a count
// to keep in step.
template <size_t N>
void AppendAll(wxMenu* menu, const Item (&items)[N]) {
    for (const Item& item : items) Append(menu, item);
}

// clang-format off
const Item kFileItemsBeforeRecent[] = {
    {Vx_Cmd::kNew, wxTRANSLATE("&New"), "Ctrl-N", wxTRANSLATE("Create a new file"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kOpen, wxTRANSLATE("&Open..."), "Ctrl-O", wxTRANSLATE("Open an existing file"), Kind::Normal},
};

// The File menu is split into two tables because the recent files submenu, which is not a row,
// goes between them.
const Item kFileItemsAfterRecent[] = {
    {Vx_Cmd::kReload, wxTRANSLATE("&Reload from disk"), "", wxTRANSLATE("Reload the file"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kSave, wxTRANSLATE("&Save"), "Ctrl-S", wxTRANSLATE("Save the file"), Kind::Normal},
    {Vx_Cmd::kSaveAs, wxTRANSLATE("Save &as..."), "", wxTRANSLATE("Save the file with a new name"), Kind::Normal},
    {Vx_Cmd::kSaveAll, wxTRANSLATE("Sav&e all files"), "Ctrl-Shift-S", wxTRANSLATE("Save all files"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kClose, wxTRANSLATE("&Close file"), "Ctrl-W", wxTRANSLATE("Close the file"), Kind::Normal},
    {Vx_Cmd::kClosePage, wxTRANSLATE("Close Pa&ge"), "Ctrl-Alt-W", wxTRANSLATE("Close the Page"), Kind::Normal},
    {Vx_Cmd::kCloseAll, wxTRANSLATE("Close all files"), "", wxTRANSLATE("Close all files"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kExit, wxTRANSLATE("E&xit"), "Alt-F4", wxTRANSLATE("Quit"), Kind::Normal},
};

// The keys given here are both shown and, through AddKeys, taken by the main window. Insert TAB,
// Remove TAB and Delete are the exceptions: their keys appear in the menu, but AddKeys leaves them
// out.
const Item kEditItems[] = {
    {Vx_Cmd::kUndo, wxTRANSLATE("&Undo"), "Ctrl-Z", wxTRANSLATE("Undo the last action"), Kind::Normal},
    {Vx_Cmd::kRedo, wxTRANSLATE("&Redo"), "Ctrl-Y", wxTRANSLATE("Redo the previously undone action"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kCut, wxTRANSLATE("Cu&t"), "Ctrl-X", wxTRANSLATE("Cut the selection and put it on the Clipboard"), Kind::Normal},
    {Vx_Cmd::kCopy, wxTRANSLATE("&Copy"), "Ctrl-C", wxTRANSLATE("Copy the selection and put it on the Clipboard"), Kind::Normal},
    {Vx_Cmd::kPaste, wxTRANSLATE("&Paste"), "Ctrl-V", wxTRANSLATE("Insert data from the Clipboard"), Kind::Normal},
    {Vx_Cmd::kSelectAll, wxTRANSLATE("Select a&ll"), "Ctrl-A", wxTRANSLATE("Select all data"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kDelete, wxTRANSLATE("&Delete"), "DEL", wxTRANSLATE("Delete"), Kind::Normal},
    {Vx_Cmd::kDeleteLine, wxTRANSLATE("Delete li&ne"), "Ctrl-L", wxTRANSLATE("Delete the selected lines"), Kind::Normal},
    {Vx_Cmd::kCutLine, wxTRANSLATE("Cut l&ine"), "Ctrl-Shift-L", wxTRANSLATE("Cut the selected lines and put it on the Clipboard"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kInsertDateTime, wxTRANSLATE("Insert Dat&e and Time"), "F7", wxTRANSLATE("Insert date and time at current position"), Kind::Normal},
    {Vx_Cmd::kInsertTab, wxTRANSLATE("Insert TAB"), "TAB", wxTRANSLATE("Insert a Tab char at current position"), Kind::Normal},
    {Vx_Cmd::kRemoveTab, wxTRANSLATE("Remove TAB"), "Shift-TAB", wxTRANSLATE("Remove a Tab char"), Kind::Normal},
    {Vx_Cmd::kSplitLines, wxTRANSLATE("Split lines"), "Ctrl-I", wxTRANSLATE("Split lines"), Kind::Normal},
    {Vx_Cmd::kJoinLines, wxTRANSLATE("Join lines"), "Ctrl-J", wxTRANSLATE("Join lines"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kUpperCase, wxTRANSLATE("To &UpperCase"), "Ctrl-Shift-U", wxTRANSLATE("Convert the selection to uppercase"), Kind::Normal},
    {Vx_Cmd::kLowerCase, wxTRANSLATE("To &LowerCase"), "Ctrl-U", wxTRANSLATE("Convert the selection to lowercase"), Kind::Normal},
    {Vx_Cmd::kTabsToSpaces, wxTRANSLATE("Tab Chars To Space Chars"), "", wxTRANSLATE("Convert Tab chars to Space chars in the selection"), Kind::Normal},
    {Vx_Cmd::kSpacesToTabs, wxTRANSLATE("Space Chars To Tab Chars"), "", wxTRANSLATE("Convert Space chars to Tab chars in the selection"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kDuplicateLine, wxTRANSLATE("Duplicate current line"), "Ctrl-D", wxTRANSLATE("Duplicate current line"), Kind::Normal},
    {Vx_Cmd::kMoveLineUp, wxTRANSLATE("Move Up current line"), "Ctrl-Shift-Up", wxTRANSLATE("Move Up current line"), Kind::Normal},
    {Vx_Cmd::kMoveLineDown, wxTRANSLATE("Move Down current line"), "Ctrl-Shift-Down", wxTRANSLATE("Move Down current line"), Kind::Normal},
    {Vx_Cmd::kTrimTrailing, wxTRANSLATE("Tri&m trailing spaces"), "", wxTRANSLATE("Trim trailing spaces at the end of lines"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kReadOnly, wxTRANSLATE("Read only"), "", wxTRANSLATE("Read only"), Kind::Check},
};

// No key stands twice in the five tables that GetCommandKeys reads. Check all of them before
// giving a row a new key, or two commands would claim the same one.
const Item kSearchItems[] = {
    {Vx_Cmd::kSearchOptions, wxTRANSLATE("&Search Options..."), "", wxTRANSLATE("Show search options window"), Kind::Normal},
    {Vx_Cmd::kFind, wxTRANSLATE("&Find..."), "Ctrl-F", wxTRANSLATE("Find a string"), Kind::Normal},
    {Vx_Cmd::kFindInFiles, wxTRANSLATE("Find in files..."), "Ctrl-Shift-F", wxTRANSLATE("Find a string in files"), Kind::Normal},
    {Vx_Cmd::kFindNext, wxTRANSLATE("Find &next"), "F3", wxTRANSLATE("Find next occurrence"), Kind::Normal},
    {Vx_Cmd::kFindPrevious, wxTRANSLATE("Find &previous"), "Shift-F3", wxTRANSLATE("Find previous occurrence"), Kind::Normal},
    {Vx_Cmd::kMarkAll, wxTRANSLATE("Mark all"), "Ctrl-M", wxTRANSLATE("Mark all"), Kind::Normal},
    {Vx_Cmd::kUnmark, wxTRANSLATE("Unmark"), "Ctrl-Alt-M", wxTRANSLATE("Unmark"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kReplace, wxTRANSLATE("&Replace..."), "Ctrl-H", wxTRANSLATE("Replace a string"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kGoToCurrentDir, wxTRANSLATE("&Go to current dir"), "", wxTRANSLATE("Go to current dir"), Kind::Normal},
    {Vx_Cmd::kGoToLine, wxTRANSLATE("G&o to line..."), "Ctrl-G", wxTRANSLATE("Go to the specified line"), Kind::Normal},
    {Vx_Cmd::kGoToPosition, wxTRANSLATE("Go to position..."), "Ctrl-Shift-G", wxTRANSLATE("Go to the specified position"), Kind::Normal},
    {Vx_Cmd::kGoToLeftBrace, wxTRANSLATE("Go to l&eft brace"), "Ctrl-[", wxTRANSLATE("Go to left brace"), Kind::Normal},
    {Vx_Cmd::kGoToRightBrace, wxTRANSLATE("Go to r&ight brace"), "Ctrl-]", wxTRANSLATE("Go to right brace"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kToggleBookmark, wxTRANSLATE("Toggle bookmark"), "Ctrl-F2", wxTRANSLATE("Toggle bookmark"), Kind::Normal},
    {Vx_Cmd::kNextBookmark, wxTRANSLATE("Next bookmark"), "F2", wxTRANSLATE("Next bookmark"), Kind::Normal},
    {Vx_Cmd::kPreviousBookmark, wxTRANSLATE("Previous bookmark"), "Shift-F2", wxTRANSLATE("Previous bookmark"), Kind::Normal},
    {Vx_Cmd::kClearBookmarks, wxTRANSLATE("Clear all bookmarks"), "", wxTRANSLATE("Clear all bookmarks"), Kind::Normal},
};

// Starts with a separator because FillViewMenu puts the Shows/Hides submenu above these rows. "No
// wrap" and "Wrap by window" are check items, not a radio pair, so the toolkit does not clear one
// when the other is ticked; whoever updates the menu must set both.
const Item kViewItems[] = {
    kSeparator,
    {Vx_Cmd::kFullScreen, wxTRANSLATE("Full screen"), "F11", wxTRANSLATE("Full screen"), Kind::Check},
    {Vx_Cmd::kStayOnTop, wxTRANSLATE("Stay on top"), "", wxTRANSLATE("Always on top"), Kind::Check},
    kSeparator,
    {Vx_Cmd::kNoWrap, wxTRANSLATE("&No wrap"), "", wxTRANSLATE("Do not wrap lines"), Kind::Check},
    {Vx_Cmd::kWrapByWindow, wxTRANSLATE("Wrap by &window"), "", wxTRANSLATE("Wrap the lines by the window width"), Kind::Check},
    {Vx_Cmd::kShowWrapSymbol, wxTRANSLATE("Show wrap symbol"), "", wxTRANSLATE("Show wrap symbol"), Kind::Check},
    kSeparator,
    {Vx_Cmd::kShowWhiteSpace, wxTRANSLATE("Show White Space and TAB"), "", wxTRANSLATE("Show the sign of Space char"), Kind::Check},
    {Vx_Cmd::kShowEndOfLine, wxTRANSLATE("Show End Of Line"), "", wxTRANSLATE("Show the sign of EndOfLine"), Kind::Check},
    {Vx_Cmd::kShowAllChars, wxTRANSLATE("Show all Characters"), "", wxTRANSLATE("Show all Characters"), Kind::Check},
    kSeparator,
    {Vx_Cmd::kLineNumbers, wxTRANSLATE("&Display line number"), "Ctrl-Alt-D", wxTRANSLATE("Display the Line Numbers"), Kind::Check},
    {Vx_Cmd::kIndentGuide, wxTRANSLATE("Show Indent guide"), "", wxTRANSLATE("Show Indent guide"), Kind::Check},
    {Vx_Cmd::kMarkActiveLine, wxTRANSLATE("Mark active line"), "", wxTRANSLATE("Mark the current line"), Kind::Check},
    {Vx_Cmd::kMarkBracePair, wxTRANSLATE("Mark brace pair"), "", wxTRANSLATE("Mark the BracePair under the caret"), Kind::Check},
    kSeparator,
    {Vx_Cmd::kZoomIn, wxTRANSLATE("Zoom in"), "", wxTRANSLATE("Zoom in"), Kind::Normal},
    {Vx_Cmd::kZoomOut, wxTRANSLATE("Zoom out"), "", wxTRANSLATE("Zoom out"), Kind::Normal},
    {Vx_Cmd::kZoomReset, wxTRANSLATE("Zoom"), "", wxTRANSLATE("Zoom"), Kind::Normal},
    kSeparator,
    {Vx_Cmd::kFoldAll, wxTRANSLATE("Fold all"), "Alt-O", wxTRANSLATE("Fold all"), Kind::Normal},
    {Vx_Cmd::kUnfoldAll, wxTRANSLATE("Unfold all"), "Alt-Shift-O", wxTRANSLATE("Unfold all"), Kind::Normal},
    {Vx_Cmd::kFoldBlock, wxTRANSLATE("Fold current block"), "", wxTRANSLATE("Fold current block"), Kind::Normal},
    {Vx_Cmd::kUnfoldBlock, wxTRANSLATE("Unfold current block"), "", wxTRANSLATE("Unfold current block"), Kind::Normal},
};

// Builds from the inside out: the tool bar submenu goes into Shows/Hides, which goes into the View
// menu. Each parent owns the submenu appended to it, so deleting the menu bar frees them all.
void FillViewMenu(wxMenu* menu) {
    auto* showsHides = new wxMenu;
    auto* toolbars = new wxMenu;
    AppendAll(toolbars, {
        {Vx_Cmd::kViewMainToolbar, wxTRANSLATE("Main Toolbar"), "", "", Kind::Check},
        {Vx_Cmd::kViewSearchToolbar, wxTRANSLATE("Search Toolbar"), "", "", Kind::Check},
    });
    // Submenus bypass Append, which handles plain rows only, so their titles are translated here
    // with _().
    showsHides->Append(Vx_Cmd::kToolbarsMenu, _("Toolbars"), toolbars);
    AppendAll(showsHides, {
        {Vx_Cmd::kViewStatusBar, wxTRANSLATE("StatusBar"), "", wxTRANSLATE("StatusBar"), Kind::Check},
        {Vx_Cmd::kViewDirectories, wxTRANSLATE("Directories"), "", wxTRANSLATE("Directories"), Kind::Check},
        {Vx_Cmd::kViewFiles, wxTRANSLATE("Files"), "", wxTRANSLATE("Files"), Kind::Check},
    });
    menu->Append(Vx_Cmd::kShowsHidesMenu, _("Shows/Hides"), showsHides);
    AppendAll(menu, kViewItems);
}

// Fills the Format menu and hands the encoding submenu back through the reference, so that the
// caller can reach its items later. The Format menu owns the submenu; the pointer is for access
// only.
void FillFormatMenu(wxMenu* menu, wxMenu*& encoding) {
    // The rows run Windows, UNIX, Mac, while the ids run 6075 DOS, 6076 Mac, 6077 Unix. Never work
    // out the id from the position in the menu.
    AppendAll(menu, {
        {Vx_Cmd::kConvertDos, wxTRANSLATE("Convert to Windows Format"), "", wxTRANSLATE("Convert the file format to DOS format"), Kind::Normal},
        {Vx_Cmd::kConvertUnix, wxTRANSLATE("Convert to UNIX Format"), "", wxTRANSLATE("Convert the file format to UNIX format"), Kind::Normal},
        {Vx_Cmd::kConvertMac, wxTRANSLATE("Convert to Mac Format"), "", wxTRANSLATE("Convert the file format to MAC format"), Kind::Normal},
        kSeparator,
    });
    encoding = new wxMenu;
    AppendAll(encoding, {
        {Vx_Cmd::kReloadMode, wxTRANSLATE("Input (Reload File) <<"), "", "", Kind::Normal},
        kSeparator,
        {Vx_Cmd::kByteOrderMark, wxTRANSLATE("byte-order-mark (BOM)"), "", wxTRANSLATE("byte-order-mark"), Kind::Check},
        kSeparator,
    });
    // The id range has 6312 - 6091 + 1 = 222 places. Encodings past that are left out, because the
    // next id, 6313, is already the Theme submenu's.
    const int count = std::min(GetEncodingCount(), Vx_Cmd::kEncodingLast - Vx_Cmd::kEncodingFirst + 1);
    // The id carries the catalogue index: index 3 becomes 6094, and subtracting kEncodingFirst
    // gives 3 again. Being adjacent, the radio items form one group in which one choice clears the
    // others.
    for (int i = 0; i < count; ++i)
        encoding->AppendRadioItem(Vx_Cmd::kEncodingFirst + i, GetEncodingDescription(i));
    // The toolkit cannot put a check mark on an item that opens a submenu;
    // the item's label shows the state instead.
    menu->Append(Vx_Cmd::kEncodingMenu, _("File encoding"), encoding);
    menu->AppendSeparator();
    // The encoding history appends its entries here (ids from 6079).
}

// Fills the Syntax menu with three submenus and returns them through the references. Theme comes
// from the list of packages; Style and Syntax come from the current package, so they depend on
// which theme is in use when this runs.
void FillSyntaxMenu(wxMenu* menu, wxMenu*& theme, wxMenu*& style, wxMenu*& syntaxList) {
    // Has to come first: the package list and the current index are read right below.
    Vx_SyntaxThemePackage::EnsurePackageList();
    theme = new wxMenu;
    // The same limit as for encodings: 6535 - 6314 + 1 = 222 themes, after which the ids would run
    // into the Style submenu's.
    const int themeCount = std::min(static_cast<int>(Vx_SyntaxThemePackage::s_packages.size()),
                                    Vx_Cmd::kThemeLast - Vx_Cmd::kThemeFirst + 1);
    for (int i = 0; i < themeCount; ++i) {
        wxString label = Vx_SyntaxThemePackage::s_packages[i]->GetName();
        // A single "&" in a menu label marks the next letter as its shortcut and is not shown. A
        // theme named "R&D" becomes "R&&D" and is displayed as "R&D".
        label.Replace("&", "&&");
        theme->AppendRadioItem(Vx_Cmd::kThemeFirst + i, label);
        // Ticks the theme in use. If its index lies beyond the places available, no item is ticked
        // here.
        if (i == Vx_SyntaxThemePackage::s_currentPackageIndex) theme->Check(Vx_Cmd::kThemeFirst + i, true);
    }
    menu->Append(Vx_Cmd::kThemeMenu, _("Theme"), theme);
    style = new wxMenu;
    syntaxList = new wxMenu;
    // Both submenus exist before this test, so without a current package they are simply empty,
    // and the returned pointers are still valid.
    if (const Vx_SyntaxThemePackage* package = Vx_SyntaxThemePackage::s_currentPackage) {
        package->FillSyntaxMenu(Vx_Cmd::kStyleFirst, style, true);
        package->FillSyntaxMenu(Vx_Cmd::kSyntaxFirst, syntaxList, false);
    }
    menu->Append(Vx_Cmd::kStyleMenu, _("Style"), style);
    menu->Append(Vx_Cmd::kSyntaxMenu, _("Syntax"), syntaxList);
    menu->AppendSeparator();
    // The syntax history appends its entries here (ids from 6760).
}

// The rows reuse the ids of the menu bar, so a choice here sends the same command. They carry no
// keys, and GetCommandKeys does not read them. "Read only" is an item of its own in each menu that
// has it, so its tick must be set in each.
void FillNotebookTabPopup(wxMenu* menu) {
    AppendAll(menu, {
        {Vx_Cmd::kClosePage, wxTRANSLATE("Close Page"), "", wxTRANSLATE("Close the Page"), Kind::Normal},
        {Vx_Cmd::kClose, wxTRANSLATE("Close file"), "", wxTRANSLATE("Close the file"), Kind::Normal},
        {Vx_Cmd::kSave, wxTRANSLATE("Save"), "", wxTRANSLATE("Save the file"), Kind::Normal},
        kSeparator,
        {Vx_Cmd::kGoToCurrentDir, wxTRANSLATE("Go to current dir"), "", wxTRANSLATE("Go to current dir"), Kind::Normal},
        {Vx_Cmd::kReadOnly, wxTRANSLATE("Read only"), "", wxTRANSLATE("Read only"), Kind::Check},
    });
}

// The same as the notebook tab popup without "Close Page".
void FillStripTabPopup(wxMenu* menu) {
    AppendAll(menu, {
        {Vx_Cmd::kClose, wxTRANSLATE("Close file"), "", wxTRANSLATE("Close the file"), Kind::Normal},
        {Vx_Cmd::kSave, wxTRANSLATE("Save"), "", wxTRANSLATE("Save the file"), Kind::Normal},
        kSeparator,
        {Vx_Cmd::kGoToCurrentDir, wxTRANSLATE("Go to current dir"), "", wxTRANSLATE("Go to current dir"), Kind::Normal},
        {Vx_Cmd::kReadOnly, wxTRANSLATE("Read only"), "", wxTRANSLATE("Read only"), Kind::Check},
    });
}

// A selection of the Edit and Search commands under the same ids, with labels that have no
// shortcut letters.
void FillEditorPopup(wxMenu* menu) {
    AppendAll(menu, {
        {Vx_Cmd::kCut, wxTRANSLATE("Cut"), "", wxTRANSLATE("Cut the selection and put it on the Clipboard"), Kind::Normal},
        {Vx_Cmd::kCopy, wxTRANSLATE("Copy"), "", wxTRANSLATE("Copy the selection and put it on the Clipboard"), Kind::Normal},
        {Vx_Cmd::kPaste, wxTRANSLATE("Paste"), "", wxTRANSLATE("Insert data from the Clipboard"), Kind::Normal},
        {Vx_Cmd::kDelete, wxTRANSLATE("Delete"), "", wxTRANSLATE("Delete data"), Kind::Normal},
        kSeparator,
        {Vx_Cmd::kMarkAll, wxTRANSLATE("Mark all"), "", wxTRANSLATE("Mark all"), Kind::Normal},
        {Vx_Cmd::kUnmark, wxTRANSLATE("Unmark"), "", wxTRANSLATE("Unmark"), Kind::Normal},
        kSeparator,
        {Vx_Cmd::kUpperCase, wxTRANSLATE("To UpperCase"), "", wxTRANSLATE("Convert the selection to uppercase"), Kind::Normal},
        {Vx_Cmd::kLowerCase, wxTRANSLATE("To LowerCase"), "", wxTRANSLATE("Convert the selection to lowercase"), Kind::Normal},
        kSeparator,
        {Vx_Cmd::kSelectAll, wxTRANSLATE("Select all"), "", wxTRANSLATE("Select all data"), Kind::Normal},
    });
}
// clang-format on

// The items whose keys the main window takes: every menu item with a key.
template <size_t N>
void AddKeys(std::vector<Vx_CommandKey>& keys, const Item (&items)[N]) {
    for (const Item& item : items) {
        // Leaves out commands without a key and, since their accelerator is empty too, the
        // separators.
        if (!*item.accelerator) continue;
        // Tab and Shift+Tab (indenting in the editor, moving the focus
        // elsewhere) and Delete belong to the window with the focus.
        if (item.id == Vx_Cmd::kInsertTab || item.id == Vx_Cmd::kRemoveTab || item.id == Vx_Cmd::kDelete)
            continue;
        wxAcceleratorEntry entry;
        // A key text that the toolkit cannot parse is dropped without a message: the menu row
        // still shows it, but the window does not get the key.
        if (!entry.FromString(item.accelerator)) continue;
        // For "Ctrl-Shift-S" the flags combine wxACCEL_CTRL and wxACCEL_SHIFT, and the code is
        // that of "S".
        keys.push_back({item.id, entry.GetFlags(), entry.GetKeyCode()});
    }
}

}  // namespace

// Collects the keys in menu order. As the tables stand this gives at most 41 entries, within the
// 100 ids from 7100 to 7199 kept for the accelerator table. Rows written directly into the Fill
// functions are not read, so a key given to one of those would be shown but not returned.
std::vector<Vx_CommandKey> GetCommandKeys() {
    std::vector<Vx_CommandKey> keys;
    AddKeys(keys, kFileItemsBeforeRecent);
    AddKeys(keys, kFileItemsAfterRecent);
    AddKeys(keys, kEditItems);
    AddKeys(keys, kSearchItems);
    AddKeys(keys, kViewItems);
    return keys;
}

// The toolkit takes what follows a tab in a menu label as the key. A null or empty accelerator
// returns the label unchanged, without a trailing tab.
wxString MakeMenuText(const wxString& label, const char* accelerator) {
    if (!accelerator || !*accelerator) return label;
    return label + "\t" + accelerator;
}

bool HasCommandIcon(int id) { return !ArtFor(id).empty(); }

// Gives wxNullBitmap for a command without a picture. toolSize picks the art client, which lets
// the art provider choose the size that suits a tool bar or a menu.
wxBitmap GetCommandIcon(int id, bool toolSize) {
    const wxArtID art = ArtFor(id);
    if (art.empty()) return wxNullBitmap;
    return wxArtProvider::GetBitmap(art, toolSize ? wxART_TOOLBAR : wxART_MENU);
}

// Creates the frame of the menus with nothing in them yet. The menu bar owns the nine menus
// appended to it; the three popups have no parent, so whoever holds the returned structure must
// also see to their deletion.
Vx_CommandMenus BuildCommandMenus() {
    Vx_CommandMenus menus;
    menus.menuBar = new wxMenuBar;
    // The pointer is taken by reference, so the new menu lands in its field of the structure as
    // well as on the bar.
    auto add = [&menus](wxMenu*& menu, const wxString& title) {
        menu = new wxMenu;
        menus.menuBar->Append(menu, title);
    };
    // The order of these calls is the order on the bar. The titles are translated now, earlier
    // than the rows.
    add(menus.file, _("&File"));
    add(menus.edit, _("&Edit"));
    add(menus.search, _("&Search"));
    add(menus.view, _("&View"));
    add(menus.format, _("For&mat"));
    add(menus.syntax, _("Synt&ax"));
    add(menus.tools, _("&Tools"));
    add(menus.window, _("&Window"));
    add(menus.help, _("&Help"));
    menus.notebookTabPopup = new wxMenu;
    menus.stripTabPopup = new wxMenu;
    menus.editorPopup = new wxMenu;
    return menus;
}

// Call it once for each structure from BuildCommandMenus. A second call would append all the rows
// again and replace the submenu pointers. The fields for recent files, encoding, theme, style and
// syntax list get their menus here, not in BuildCommandMenus.
void FillCommandMenus(Vx_CommandMenus& menus) {
    AppendAll(menus.file, kFileItemsBeforeRecent);
    // The submenu is left empty here; its pointer is kept in the structure so that entries can be
    // added later.
    menus.recentFiles = new wxMenu;
    menus.file->Append(Vx_Cmd::kRecentMenu, _("Recent files"), menus.recentFiles);
    AppendAll(menus.file, kFileItemsAfterRecent);
    AppendAll(menus.edit, kEditItems);
    AppendAll(menus.search, kSearchItems);
    FillViewMenu(menus.view);
    FillFormatMenu(menus.format, menus.encoding);
    FillSyntaxMenu(menus.syntax, menus.theme, menus.style, menus.syntaxList);
    // A menu this short needs no table, but its row is then out of reach of GetCommandKeys; move
    // it to a table there before giving it a key.
    Append(menus.tools, {Vx_Cmd::kPreferences, wxTRANSLATE("Preferences..."), "", "", Kind::Normal});
    Append(menus.window, {Vx_Cmd::kPreviousWindow, wxTRANSLATE("&Previous window"), "",
                          wxTRANSLATE("Activate the previous window"), Kind::Normal});
    Append(menus.window, {Vx_Cmd::kNextWindow, wxTRANSLATE("&Next window"), "",
                          wxTRANSLATE("Activate the next window"), Kind::Normal});
    Append(menus.help, {Vx_Cmd::kAbout, wxTRANSLATE("&About"), "", "", Kind::Normal});
    FillNotebookTabPopup(menus.notebookTabPopup);
    FillStripTabPopup(menus.stripTabPopup);
    FillEditorPopup(menus.editorPopup);
}

namespace {

// One tool bar button, with texts of its own instead of the menu's: they have no shortcut letters
// and may be shorter, such as "SaveAll". They too are translated only when the button is made.
struct Tool {
    int id;  // -1: separator
    const char* label;
    const char* tip;
};

// Adds the tools in the order given and finishes the bar, so controls that belong to the left of
// them must be added before the call.
void AddTools(wxToolBar* toolBar, std::initializer_list<Tool> tools) {
    for (const Tool& tool : tools) {
        // Any negative id makes a separator; its label and tip are not looked at.
        if (tool.id < 0) {
            toolBar->AddSeparator();
            continue;
        }
        // With no bitmap given for the disabled state, the toolkit derives a greyed one from the
        // normal picture.
        toolBar->AddTool(tool.id, wxGetTranslation(tool.label), GetCommandIcon(tool.id, true), wxNullBitmap,
                         wxITEM_NORMAL, wxGetTranslation(tool.tip), wxString());
    }
    // Realize lays the bar out and must come after the last change; tools added later do not show
    // properly until it is called again.
    toolBar->Realize();
}

}  // namespace

// Each command listed here has a case in ArtFor. A new button needs one too, or it would be added
// with an empty bitmap.
void BuildMainToolBar(wxToolBar* toolBar) {
    AddTools(toolBar, {
                          {Vx_Cmd::kNew, wxTRANSLATE("New"), wxTRANSLATE("New file")},
                          {Vx_Cmd::kOpen, wxTRANSLATE("Open"), wxTRANSLATE("Open file")},
                          {Vx_Cmd::kSave, wxTRANSLATE("Save"), wxTRANSLATE("Save file")},
                          {Vx_Cmd::kSaveAll, wxTRANSLATE("SaveAll"), wxTRANSLATE("Save all files")},
                          {-1, "", ""},
                          {Vx_Cmd::kUndo, wxTRANSLATE("Undo"), wxTRANSLATE("Undo")},
                          {Vx_Cmd::kRedo, wxTRANSLATE("Redo"), wxTRANSLATE("Redo")},
                          {-1, "", ""},
                          {Vx_Cmd::kCut, wxTRANSLATE("Cut"), wxTRANSLATE("Cut")},
                          {Vx_Cmd::kCopy, wxTRANSLATE("Copy"), wxTRANSLATE("Copy")},
                          {Vx_Cmd::kPaste, wxTRANSLATE("Paste"), wxTRANSLATE("Paste")},
                      });
}

// The combo box must have been created with this tool bar as its parent, as the toolkit requires.
void BuildSearchToolBar(wxToolBar* toolBar, wxComboBox* searchCombo) {
    // Added first, so that it stands left of the buttons and is laid out by the Realize call at
    // the end of AddTools.
    toolBar->AddControl(searchCombo);
    AddTools(toolBar, {
                          {Vx_Cmd::kFind, wxTRANSLATE("Find"), wxTRANSLATE("Find")},
                          {Vx_Cmd::kFindNext, wxTRANSLATE("FindNext"), wxTRANSLATE("Find next")},
                          {Vx_Cmd::kFindPrevious, wxTRANSLATE("FindPrev"), wxTRANSLATE("Find previous")},
                          {Vx_Cmd::kUnmark, wxTRANSLATE("Unmark"), wxTRANSLATE("Unmark")},
                      });
}
