// Command and window ids of the main window: the toolkit's standard ids
// (wxID_OPEN and so on) where a command is the standard one, the program's
// own after the toolkit's range.
#pragma once

#include <wx/defs.h>

namespace Vx_Cmd {
enum : int {
    // The toolkit's standard ids, named for reading.
    kOpen = wxID_OPEN,
    kClose = wxID_CLOSE,
    kNew = wxID_NEW,
    kSave = wxID_SAVE,
    kSaveAs = wxID_SAVEAS,
    kExit = wxID_EXIT,
    kUndo = wxID_UNDO,
    kRedo = wxID_REDO,
    kPrint = wxID_PRINT,
    kPrintSetup = wxID_PRINT_SETUP,
    kAbout = wxID_ABOUT,
    kCloseAll = wxID_CLOSE_ALL,
    kCut = wxID_CUT,
    kCopy = wxID_COPY,
    kPaste = wxID_PASTE,
    kFind = wxID_FIND,
    kSelectAll = wxID_SELECTALL,
    kDelete = wxID_DELETE,
    kReplace = wxID_REPLACE,
    kRecentFirst = wxID_FILE1,
    kRecentLast = wxID_FILE9,

    // Windows.
    kStatusBar = 6000,
    kDocumentNotebook = 6001,
    kFileList = 6002,
    kOutputNotebook = 6003,
    kFindDialog = 6004,
    kBrowserSeedSearch = 6005,
    kBrowserDirUp = 6006,
    kBrowserCombo = 6007,
    kBrowserSearchButton = 6008,
    kBrowserCurrentFilter = 6009,
    kBrowserExcludeFilter = 6010,
    kBrowserSubfolders = 6011,

    // File.
    kClosePage = 6012,
    kRecentMenu = 6013,
    kReload = 6014,
    kSaveAll = 6015,

    // Edit.
    kDeleteLine = 6016,
    kCutLine = 6017,
    kInsertDateTime = 6018,
    kInsertTab = 6019,
    kRemoveTab = 6020,
    kJoinLines = 6021,
    kSplitLines = 6022,
    kUpperCase = 6023,
    kLowerCase = 6024,
    kTabsToSpaces = 6025,
    kSpacesToTabs = 6026,
    kDuplicateLine = 6027,
    kMoveLineUp = 6028,
    kMoveLineDown = 6029,
    kTrimTrailing = 6030,
    kReadOnly = 6031,

    // Search.
    kSearchOptions = 6032,
    kSearchToolBar = 6033,
    kSearchCombo = 6034,
    kFindNext = 6035,
    kFindPrevious = 6036,
    kFindInFiles = 6037,
    kMarkAll = 6038,
    kUnmark = 6039,
    kGoToCurrentDir = 6040,
    kGoToLine = 6041,
    kGoToPosition = 6042,
    kGoToLeftBrace = 6043,
    kGoToRightBrace = 6044,
    kToggleBookmark = 6045,
    kNextBookmark = 6046,
    kPreviousBookmark = 6047,
    kClearBookmarks = 6048,

    // View.
    kShowsHidesMenu = 6049,
    kToolbarsMenu = 6050,
    kViewMainToolbar = 6051,
    kViewSearchToolbar = 6052,
    kViewStatusBar = 6053,
    kViewDirectories = 6054,
    kViewFiles = 6055,
    kFullScreen = 6056,
    kStayOnTop = 6057,
    kNoWrap = 6058,
    kWrapByWindow = 6059,
    kShowWrapSymbol = 6060,
    kShowWhiteSpace = 6061,
    kShowEndOfLine = 6062,
    kShowAllChars = 6063,
    kLineNumbers = 6064,
    kIndentGuide = 6065,
    kMarkActiveLine = 6066,
    kMarkBracePair = 6067,
    kZoomIn = 6068,
    kZoomOut = 6069,
    kZoomReset = 6070,
    kFoldAll = 6071,
    kUnfoldAll = 6072,
    kFoldBlock = 6073,
    kUnfoldBlock = 6074,

    // Format. The line-end ids follow the modes, not the menu order.
    kConvertDos = 6075,
    kConvertMac = 6076,
    kConvertUnix = 6077,
    kEncodingMenu = 6078,
    kEncodingHistoryFirst = 6079,
    kEncodingHistoryLast = 6088,
    kReloadMode = 6089,
    kByteOrderMark = 6090,
    kEncodingFirst = 6091,
    kEncodingLast = 6312,

    // Syntax.
    kThemeMenu = 6313,
    kThemeFirst = 6314,
    kThemeLast = 6535,
    kStyleMenu = 6536,
    kStyleFirst = 6537,
    kStyleLast = 6758,
    kSyntaxMenu = 6759,
    kSyntaxHistoryFirst = 6760,
    kSyntaxHistoryLast = 6769,
    kSyntaxFirst = 6770,
    kSyntaxLast = 6991,

    kPreferences = 6992,
    kPreviousWindow = 6997,
    kNextWindow = 6998,

    // The keys of the main window's accelerator table, one id each.
    kCommandKeyFirst = 7100,
    kCommandKeyLast = 7199,

    kMainToolBar = 7201,
    // Every group strip: its events say which strip they come from.
    kGroupStrip = 7202,
    // Not 7000: the folder control numbers its own tree so.
    kDirectoryTree = 7203,
};

static_assert(static_cast<int>(kStatusBar) > static_cast<int>(wxID_HIGHEST),
              "the program's own ids follow the toolkit's");
}  // namespace Vx_Cmd

// Capacity of the recent files, encoding and syntax histories.
constexpr unsigned int kHistoryCapacity = 9;
