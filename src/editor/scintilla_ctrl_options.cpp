// The editor options and special styles of the working options document,
// and the view setters that store a changed option into the option set of
// the editor's syntax.
#include <wx/settings.h>

#include <algorithm>

#include "config/config.h"
#include "editor/scintilla_ctrl.h"
#include "syntax/style_attr.h"

using namespace Vx_EditIds;

namespace {

// Width in pixels of the bookmark and the fold margin while they are shown. ApplyOptions hides
// either of them by setting width 0 instead.
constexpr int kSymbolMarginWidth = 16;
// Limits that keep odd option values from making the view unusable.
constexpr int kMaxTabWidth = 256;
constexpr int kMinZoom = -10;
constexpr int kMaxZoom = 20;

// Folding markers by symbol style, in the order they are defined.
const int kFoldMarkers[] = {wxSTC_MARKNUM_FOLDEROPEN,   wxSTC_MARKNUM_FOLDER,    wxSTC_MARKNUM_FOLDERSUB,
                            wxSTC_MARKNUM_FOLDERTAIL,   wxSTC_MARKNUM_FOLDEREND, wxSTC_MARKNUM_FOLDEROPENMID,
                            wxSTC_MARKNUM_FOLDERMIDTAIL};
// Each row lists its symbols in the order of kFoldMarkers: column 0 is the open fold header, so
// row 0 starts with the boxed minus. A marker that is added or moved needs the same change in each
// row and in the 7 used by DefineFoldMarkers.
const int kFoldSymbols[4][7] = {
    // boxes
    {wxSTC_MARK_BOXMINUS, wxSTC_MARK_BOXPLUS, wxSTC_MARK_VLINE, wxSTC_MARK_LCORNER,
     wxSTC_MARK_BOXPLUSCONNECTED, wxSTC_MARK_BOXMINUSCONNECTED, wxSTC_MARK_TCORNER},
    // circles
    {wxSTC_MARK_CIRCLEMINUS, wxSTC_MARK_CIRCLEPLUS, wxSTC_MARK_VLINE, wxSTC_MARK_LCORNERCURVE,
     wxSTC_MARK_CIRCLEPLUSCONNECTED, wxSTC_MARK_CIRCLEMINUSCONNECTED, wxSTC_MARK_TCORNER},
    // plus and minus
    {wxSTC_MARK_MINUS, wxSTC_MARK_PLUS, wxSTC_MARK_BACKGROUND, wxSTC_MARK_BACKGROUND, wxSTC_MARK_PLUS,
     wxSTC_MARK_MINUS, wxSTC_MARK_BACKGROUND},
    // arrows
    {wxSTC_MARK_ARROWDOWN, wxSTC_MARK_ARROW, wxSTC_MARK_BACKGROUND, wxSTC_MARK_BACKGROUND, wxSTC_MARK_ARROW,
     wxSTC_MARK_ARROWDOWN, wxSTC_MARK_BACKGROUND},
};

// Each name serves twice in ApplyOptions: as the key read from the Fold group and as the lexer
// property set from it. Changing the spelling here therefore breaks the link to the lexer as well
// as to the stored option.
const char* const kFoldProperties[] = {
    "fold",         "fold.html",    "fold.html.preprocessor", "fold.comment.python", "fold.quotes.python",
    "fold.comment", "fold.compact", "fold.at.else",           "fold.preprocessor"};

// The cursor on a group of the working /Options for the life of this object.
class OptionGroup {
public:
    // ApplyOptions opens each group in a block of its own, so that one group's cursor is gone
    // before the next one moves the shared document.
    OptionGroup(Vx_Config& working, const char* group) : m_path(working, wxString("/Options/") + group) {}
    bool Bool(const char* key, bool defaultValue) const { return m_path->ReadBool(key, defaultValue); }
    int Int(const char* key, int defaultValue) const { return m_path->ReadInt(key, defaultValue); }

private:
    Vx_ConfigPath m_path;
};

// The fallback is used at two levels: when the element is absent under /Styles, and when the
// element is there but lacks the attribute.
wxColour ReadStyleColour(Vx_Config& working, const char* element, const char* attribute,
                         const wxColour& fallback) {
    if (!working.HasPath(wxString("/Styles/") + element)) return fallback;
    return Vx_ConfigPath(working, wxString("/Styles/") + element)->ReadColour(attribute, fallback);
}

}  // namespace

// RefreshSyntaxStyling calls this with the working document that ApplySyntax has just built.
// Special styles come first, then the options, then a few fixed view settings.
void Vx_ScintillaCtrl::ApplyWorkingOptions(Vx_Config& working) {
    // Applying stored options must not store them again.
    const bool active = m_active;
    // StoreViewOption returns at once while this is false, so the setters that ApplyOptions calls
    // change the view only. The end of the method puts back the earlier value rather than a plain
    // true, so an editor that was inactive stays inactive.
    m_active = false;

    Vx_StyleAttr defaults;
    if (working.HasPath("/Default")) defaults.ReadAttributes(*Vx_ConfigPath(working, "/Default"));

    // A document without /Styles leaves all of these settings as the control has them. Once
    // /Styles exists, a missing element is set to its fallback, so nothing lingers from the
    // previous style sheet.
    if (working.HasPath("/Styles")) {
        // Line numbers start from a copy of the /Default attributes and read their own record on
        // top of it.
        Vx_StyleAttr lineNumber = defaults;
        if (working.HasPath("/Styles/LineNumber"))
            lineNumber.ReadAttributes(*Vx_ConfigPath(working, "/Styles/LineNumber"));
        lineNumber.ApplyToStyle(*this, wxSTC_STYLE_LINENUMBER);

        SetSelForeground(true, ReadStyleColour(working, "Selection", "fg", *wxBLACK));
        SetSelBackground(true, ReadStyleColour(working, "Selection", "bg", wxColour(192, 192, 192)));
        SetCaretLineBackground(ReadStyleColour(working, "CaretLine", "bg", *wxBLUE));
        SetCaretForeground(ReadStyleColour(working, "Caret", "color", *wxBLACK));
        SetCaretWidth(working.HasPath("/Styles/Caret")
                          ? Vx_ConfigPath(working, "/Styles/Caret")->ReadInt("width", 1)
                          : 1);
        int indicatorStyle = working.HasPath("/Styles/SearchHighlight")
                                 ? Vx_ConfigPath(working, "/Styles/SearchHighlight")->ReadInt("style", 7)
                                 : 7;
        // Values from 0 to 7 are taken as they are. Anything else, such as -1 or 9, becomes the
        // round box, which is also what the fallback 7 stands for.
        if (indicatorStyle < 0 || indicatorStyle > 7) indicatorStyle = wxSTC_INDIC_ROUNDBOX;
        IndicatorSetForeground(kIndicatorSearch,
                               ReadStyleColour(working, "SearchHighlight", "color", *wxRED));
        IndicatorSetStyle(kIndicatorSearch, indicatorStyle);
        // Draws the search mark over the text instead of beneath it.
        IndicatorSetUnder(kIndicatorSearch, false);
        // Unlike the line numbers, the brace styles start from an empty record, not from /Default.
        // The record is applied even when its element is missing, so both styles are set on every
        // pass.
        for (const auto& [element, style] :
             {std::pair<const char*, int>{"BraceHighlight", wxSTC_STYLE_BRACELIGHT},
              std::pair<const char*, int>{"BraceBadLight", wxSTC_STYLE_BRACEBAD}}) {
            Vx_StyleAttr record;
            const wxString path = wxString("/Styles/") + element;
            if (working.HasPath(path)) record.ReadAttributes(*Vx_ConfigPath(working, path));
            record.ApplyToStyle(*this, style);
        }
        SetFoldMarginColour(true, ReadStyleColour(working, "FoldMargin", "color", wxColour(192, 192, 192)));
        SetFoldMarginHiColour(true,
                              ReadStyleColour(working, "FoldMargin", "HiColor", wxColour(192, 192, 192)));
        SetEdgeColour(ReadStyleColour(working, "EdgeColor", "color", *wxLIGHT_GREY));
    }

    // Without /Options the zoom, margins, tabs and fold markers keep their present state.
    if (working.HasPath("/Options")) ApplyOptions(working);

    // These settings are the same for every syntax and are not read from the document. The slop of
    // 20 is in pixels across, the slop of 1 in lines down, where the strict flag makes the view
    // scroll before the caret reaches the outermost line.
    SetXCaretPolicy(wxSTC_CARET_SLOP, 20);
    SetYCaretPolicy(wxSTC_CARET_SLOP | wxSTC_CARET_STRICT | wxSTC_CARET_EVEN, 1);
    SetMarginLeft(1);
    SetMarginRight(0);
    m_active = active;
}

// Each read carries its own default, so a sparsely filled document still gives a complete set of
// options. The caller must have cleared m_active, because many of the setters used here also store
// what they are given.
void Vx_ScintillaCtrl::ApplyOptions(Vx_Config& working) {
    {
        OptionGroup general(working, "General");
        m_trimOnSave = general.Bool("TrimTrailingSpacesOnSave", true);
        m_foldAllOnOpen = general.Bool("FoldAllOnOpen", false);
        // A negative period becomes 0, which gives a caret that does not blink.
        SetCaretPeriod(std::max(0, general.Int("CaretPeriod", 500)));
    }
    SetMouseDwellTime(500);
    {
        OptionGroup view(working, "View");
        // Out-of-range values move to the nearest limit: 35 gives 20 and -40 gives -10.
        SetZoom(std::clamp(view.Int("Zoom", 0), kMinZoom, kMaxZoom));
        ShowWrapSymbol(view.Bool("ShowWrapSymbol", false));
        SetMarkBracePair(view.Bool("MarkBracePair", true));
        ShowWhiteSpace(view.Bool("ShowWhiteSpace", false));
        ShowEndOfLine(view.Bool("ShowEndOfLine", false));
        ShowCaretLine(view.Bool("ShowCaretLine", true));
        SetIndentationGuides(view.Bool("ShowIndentationGuides", true) ? wxSTC_IV_REAL : wxSTC_IV_NONE);
        // Only the line and background modes are let through; any other number, 3 for example,
        // turns the edge off.
        const int edgeMode = view.Int("EdgeMode", 0);
        SetEdgeMode(edgeMode == wxSTC_EDGE_LINE || edgeMode == wxSTC_EDGE_BACKGROUND ? edgeMode
                                                                                     : wxSTC_EDGE_NONE);
        SetEdgeColumn(std::max(0, view.Int("EdgeColumn", 80)));
        SetWrap(view.Bool("WrapMode", false));
        // Lexer properties are strings, so the flag is passed as "1" or "0".
        SetProperty("styling.within.preprocessor",
                    view.Bool("styling.within.preprocessor", false) ? "1" : "0");
    }
    {
        OptionGroup fold(working, "Fold");
        // A key missing from the group counts as on.
        for (const char* property : kFoldProperties)
            SetProperty(property, fold.Bool(property, true) ? "1" : "0");
        SetFoldFlags(fold.Bool("UnderFoldLine", true) ? wxSTC_FOLDFLAG_LINEAFTER_CONTRACTED : 0);
    }
    {
        OptionGroup margin(working, "Margin");
        // Width 0 hides a margin, and the same is done for the fold margin below.
        SetMarginWidth(kMarginBookmarks, margin.Bool("ShowBookmarkMargin", true) ? kSymbolMarginWidth : 0);
        // The default leaves room for five digits and 4 pixels more: with digits 8 pixels wide, 5
        // * 8 + 4 = 44. This call and the next two each update the margin, so its final width
        // stands only after ShowLineNumbers.
        SetLineNumberWidth(std::max(0, margin.Int("LineNumbersWidth", 5 * LineNumberDigitWidth() + 4)));
        SetDynamicLineNumberWidth(margin.Bool("DynamicWidthLineNumbers", true));
        ShowLineNumbers(margin.Bool("ShowLineNumbers", true));
        SetMarginWidth(kMarginFolding, margin.Bool("ShowFoldMargin", true) ? kSymbolMarginWidth : 0);
        DefineFoldMarkers(margin.Int("FoldSymbolStyle", 0));
    }
    {
        OptionGroup tabs(working, "TabAndIndent");
        SetUseTabs(tabs.Bool("UseTab", false));
        // The lower limit keeps a tab at least one column wide: a stored 0 becomes 1, and 1000
        // becomes 256.
        SetTabWidth(std::clamp(tabs.Int("TabWidth", 4), 1, kMaxTabWidth));
        SetTabIndents(tabs.Bool("TabIndent", true));
        SetBackSpaceUnIndents(tabs.Bool("BackSpaceUnIndents", true));
    }
}

void Vx_ScintillaCtrl::DefineFoldMarkers(int symbolStyle) {
    // Rows 0 to 2 are chosen by their number. Everything else, negative numbers included, gets the
    // arrows of row 3, so an odd stored value cannot index outside the table.
    const int(&symbols)[7] = kFoldSymbols[symbolStyle >= 0 && symbolStyle <= 2 ? symbolStyle : 3];
    for (size_t i = 0; i < 7; ++i) {
        MarkerDefine(kFoldMarkers[i], symbols[i]);
        MarkerSetForeground(kFoldMarkers[i], wxColour(255, 255, 255));
        MarkerSetBackground(kFoldMarkers[i], wxColour(128, 128, 128));
    }
}

// ---------------------------------------------------------------------------
// View setters: apply, then store into the option set of the syntax

void Vx_ScintillaCtrl::ShowWrapSymbol(bool on) {
    // Puts the wrap mark next to the text rather than at the window border. The location has no
    // visible effect until the flags below turn the mark on.
    SetWrapVisualFlagsLocation(wxSTC_WRAPVISUALFLAGLOC_END_BY_TEXT);
    SetWrapVisualFlags(on ? wxSTC_WRAPVISUALFLAG_END : wxSTC_WRAPVISUALFLAG_NONE);
    // Group and key must match those ApplyOptions reads, here and in the setters below; otherwise
    // the choice would be lost at the next full refresh. The value is written as 1 or 0, and only
    // when m_active is set and the syntax has an option node.
    StoreViewOption("View", "ShowWrapSymbol", on);
}

void Vx_ScintillaCtrl::ShowWhiteSpace(bool on) {
    // The chosen mode shows blanks inside indentation too, not only those after it.
    SetViewWhiteSpace(on ? wxSTC_WS_VISIBLEALWAYS : wxSTC_WS_INVISIBLE);
    StoreViewOption("View", "ShowWhiteSpace", on);
}

void Vx_ScintillaCtrl::ShowEndOfLine(bool on) {
    SetViewEOL(on);
    StoreViewOption("View", "ShowEndOfLine", on);
}

void Vx_ScintillaCtrl::ShowLineNumbers(bool on) {
    m_showLineNumbers = on;
    UpdateLineNumberMargin();
    StoreViewOption("Margin", "ShowLineNumbers", on);
}

void Vx_ScintillaCtrl::SetDynamicLineNumberWidth(bool on) {
    m_dynamicLineNumberWidth = on;
    UpdateLineNumberMargin();
    StoreViewOption("Margin", "DynamicWidthLineNumbers", on);
}

void Vx_ScintillaCtrl::ShowCaretLine(bool on) {
    SetCaretLineVisible(on);
    StoreViewOption("View", "ShowCaretLine", on);
}

void Vx_ScintillaCtrl::SetMarkBracePair(bool on) {
    m_markBracePair = on;
    // Runs when marking is switched off as well as on, after the flag has changed.
    UpdateBraceHighlight();
    StoreViewOption("View", "MarkBracePair", on);
}

void Vx_ScintillaCtrl::SetWrap(bool on) {
    // Lines break between words, not at any character.
    SetWrapMode(on ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
    StoreViewOption("View", "WrapMode", on);
}

// Unlike the setters above, this one stores nothing: the width goes to the member and the margin
// only.
void Vx_ScintillaCtrl::SetLineNumberWidth(int pixels) {
    m_lineNumberWidth = pixels;
    UpdateLineNumberMargin();
}
