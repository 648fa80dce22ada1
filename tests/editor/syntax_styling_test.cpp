// Syntax colouring on real editors: how the default style, the special styles
// and the editor options are layered from the package, the syntax, its style
// theme, the style sheet and its group; how states, keywords and style
// records reach the component; how a changed option or style sheet reaches
// the other editors of a syntax; bad input; and the shipped packages.
#include <wx/filefn.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "edit_fixture.h"
#include "support/syntax_files.h"
#include "syntax/syntax_def.h"
#include "syntax/syntax_theme_package.h"

using namespace vxtest;
using namespace Vx_EditIds;

namespace {

// The HTML form is a hash sign with six upper-case hex digits for an opaque colour, so expected
// strings have to be written the same way: wxColour(0, 192, 0) reads as "#00C000", never as
// "#00c000".
std::string Hex(const wxColour& colour) { return colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdString(); }
std::string Num(int value) { return std::to_string(value); }

// An editor fixture with a package of the test's own in a temporary folder,
// made the current package; the package goes after the windows.
class SyntaxEditTest : public EditTest {
protected:
    // The editors are torn down while the package still exists, because they work with the
    // syntaxes and style sheets it owns. Resetting the package first would leave live windows
    // pointing at destroyed objects.
    void TearDown() override {
        EditTest::TearDown();
        m_package.reset();
    }

    // Writes the package file and makes it current.
    void Install(const std::string& packageBody) {
        // The old package is dropped before the new one is built. A plain assignment would
        // evaluate the right-hand side first, so two current packages would overlap and the old
        // one's destructor would run after the new one had been made current.
        m_package.reset();
        m_package =
            std::make_unique<CurrentPackage>(m_dir.Write("package.xml", PackageXml("P", packageBody)));
    }
    // The first dereference goes through the unique_ptr and the second through CurrentPackage to
    // the package itself. A test must have called Install, or filled m_package directly, before
    // using this.
    Vx_SyntaxThemePackage& Package() { return **m_package; }

    // Selects the syntax (and the style sheet it names) and applies it now.
    void Apply(Vx_ScintillaCtrl* edit, int syntax, int style = -1) {
        // Selecting only records the choice; the second call is what brings it to the component.
        // Tests that call SetSyntax themselves therefore follow it with RefreshSyntaxStyling
        // before reading any style.
        edit->SetSyntax(syntax, style, false);
        edit->RefreshSyntaxStyling();
    }
    // A second editor in the fixture's frame.
    Vx_Edit* NewEdit() { return new Vx_Edit(m_frame); }

    // Declared before the package so that, with members destroyed in reverse order, the package
    // goes before the folder that holds its files.
    TempDir m_dir;
    std::unique_ptr<CurrentPackage> m_package;
};

// One syntax "X" (lexer `lexer`) with the style sheet "Sheet", both written
// from the pieces given.
struct OneSyntax {
    // The pieces are pasted into the XML unescaped. Attribute values use single quotes, so a piece
    // must not contain a stray apostrophe, and an attribute piece can stay empty because it sits
    // alone in a start tag or after other attributes.
    std::string packageDefaultAttrs;     // on the package's /Options/Global/Default
    std::string packageDefaultChildren;  // special-style elements there
    std::string packageOptions;          // attributes and children of the package's /Options
    // Lexer 1 is the component's null lexer, which gives all text style 0. That is why the
    // layering and option tests, which leave this field alone, can read the default style from
    // style 0.
    std::string lexer = "1";
    std::string lexerChildren;  // State elements
    std::string keywords;       // keyword elements of the syntax
    std::string themesDefault;  // children of Themes/Default (Dict/Link)
    std::string themeAttrs;     // on Themes/Theme[Sheet]/Default
    std::string themeChildren;  // special styles there
    std::string themeExtra;     // other children of the style theme (Dict, KeyWords)
    std::string syntaxAttrs;    // on the syntax's /Options/Global/Default
    std::string syntaxChildren;
    std::string syntaxOptions;  // children of the syntax's /Options (option sets)
    std::string syntaxOptionsAttrs;
    std::string sheetDicts;     // Dict elements of the sheet's /Default
    std::string sheetChildren;  // special styles of the sheet's /Default
    std::string groupChildren;  // the sheet's group for X

    // The file names written here, x.xml and sheet.xml, have to match the ones PackageBody lists.
    // The lexer, the package entry and the sheet's group all carry the name X, while the syntax
    // file calls itself Ex. Since the style theme is named Sheet and is also the default, the
    // themeAttrs and themeChildren layer is in force without further setup.
    void Write(const TempDir& dir) const {
        dir.Write("x.xml", SyntaxXml("Ex", "<Lexer name='X' value='" + lexer + "' filemask='*.x'>" +
                                               lexerChildren + "</Lexer><KeyWords>" + keywords +
                                               "</KeyWords>" + "<Themes default='Sheet'><Default>" +
                                               themesDefault + "</Default><Theme name='Sheet'><Default " +
                                               themeAttrs + ">" + themeChildren + "</Default>" + themeExtra +
                                               "</Theme></Themes>" + "<Options " + syntaxOptionsAttrs + ">" +
                                               syntaxOptions + "<Global><Default " + syntaxAttrs + ">" +
                                               syntaxChildren + "</Default></Global></Options>"));
        // The style Linked is in every sheet, so a test can use Link='Linked' without adding a
        // Dict. It sets both colours and the size but no font style, which lets a test see a font
        // style from an earlier layer survive the link.
        dir.Write(
            "sheet.xml",
            StyleXml("Sheet", "<Default><Dict name='Linked' fg='#ABCDEF' bg='#FEDCBA' fontsize='14' />" +
                                  sheetDicts + sheetChildren + "</Default><Style name='X'>" + groupChildren +
                                  "</Style>"));
    }
    // packageOptions lands inside the start tag of Options, so it takes attributes such as
    // theme='Wide'. The package's default entry names both X and Sheet.
    std::string PackageBody() const {
        return "<SyntaxManager><Syntax filename='x.xml' name='X' filemask='*.x' /></SyntaxManager>"
               "<StylesManager><Style filename='sheet.xml' stylename='Sheet' /></StylesManager>"
               "<Options " +
               packageOptions + "><Global><Default lexname='X' stylename='Sheet' " + packageDefaultAttrs +
               ">" + packageDefaultChildren + "</Default></Global></Options>";
    }
};

// --- layering of the default style and the special styles --------------------

enum Layer { kPackage, kSyntax, kTheme, kSheet, kGroup };

// One contribution to one layer. A layer may appear several times in a case; its pieces are then
// joined in the order given.
struct LayerSetting {
    Layer layer;
    // Attributes of the layer's default element, or (starting with "<")
    // child elements: special styles, or Dict elements in the sheet's group.
    const char* xml;
};

// The order of the settings does not decide which layer wins, because each piece goes into its own
// place in the files. The braces case, for example, lists the syntax before the package and still
// expects the group's colour for the bad brace.
struct LayeringCase {
    const char* label;
    std::vector<LayerSetting> settings;
    // A plain function pointer is enough, since a lambda without captures converts to it; a reader
    // that needs captured state would not compile here.
    std::string (*read)(Vx_Edit&);
    const char* expected;
};

// Reads style 0, the one plain text is drawn in, rather than the component's own default style 32.
// Bold and italic are added only when set, so the built-in style reads "#000000 #FFFFFF 10".
std::string DefaultStyle(Vx_Edit& e) {
    return Hex(e.StyleGetForeground(0)) + " " + Hex(e.StyleGetBackground(0)) + " " + Num(e.StyleGetSize(0)) +
           (e.StyleGetBold(0) ? " bold" : "") + (e.StyleGetItalic(0) ? " italic" : "");
}
// Letter case is part of the result because it behaves differently by source: it arrives through
// the default style but is not taken from a LineNumber element.
std::string LineNumberStyle(Vx_Edit& e) {
    return Hex(e.StyleGetForeground(wxSTC_STYLE_LINENUMBER)) + " " +
           Num(e.StyleGetSize(wxSTC_STYLE_LINENUMBER)) + " case " +
           Num(e.StyleGetCase(wxSTC_STYLE_LINENUMBER));
}
std::string Caret(Vx_Edit& e) { return Hex(e.GetCaretForeground()) + " " + Num(e.GetCaretWidth()); }
std::string CaretLine(Vx_Edit& e) { return Hex(e.GetCaretLineBackground()); }
// The number in the middle is the component's indicator style, not the value in the XML: 3 is
// diagonal hatching and 7 a rounded box. The last word tells whether the indicator is drawn under
// or over the text.
std::string SearchHighlight(Vx_Edit& e) {
    return Hex(e.IndicatorGetForeground(kIndicatorSearch)) + " " +
           Num(e.IndicatorGetStyle(kIndicatorSearch)) +
           (e.IndicatorGetUnder(kIndicatorSearch) ? " under" : " over");
}
std::string Edge(Vx_Edit& e) { return Hex(e.GetEdgeColour()); }
// Both colours of the matched brace come before the slash, and the foreground of the unmatched
// brace after it.
std::string Braces(Vx_Edit& e) {
    return Hex(e.StyleGetForeground(wxSTC_STYLE_BRACELIGHT)) + " " +
           Hex(e.StyleGetBackground(wxSTC_STYLE_BRACELIGHT)) + " / " +
           Hex(e.StyleGetForeground(wxSTC_STYLE_BRACEBAD));
}

class LayeringTest : public SyntaxEditTest, public ::testing::WithParamInterface<LayeringCase> {};

// Each case fills a few pieces of OneSyntax, writes the files, installs the package, applies
// syntax 0 and compares one formatted string. A wrong attribute in any layer therefore shows up
// together with its neighbours in the failure message.
TEST_P(LayeringTest, LaterLayersOverrideEarlierOnesAttributeByAttribute) {
    const LayeringCase& c = GetParam();
    OneSyntax files;
    // Both tables are indexed by Layer, so their order must follow the enum. The sheet and its
    // group have no attribute target: their default style comes from Dict elements, so the entries
    // are null.
    std::string* attrs[] = {&files.packageDefaultAttrs, &files.syntaxAttrs, &files.themeAttrs, nullptr,
                            nullptr};
    std::string* children[] = {&files.packageDefaultChildren, &files.syntaxChildren, &files.themeChildren,
                               &files.sheetChildren, &files.groupChildren};
    for (const LayerSetting& setting : c.settings) {
        // A leading "<" sends the piece to the layer's child elements; anything else is taken as
        // attributes. The space put in front keeps two attributes apart when a layer gets more
        // than one piece.
        std::string* target = setting.xml[0] == '<' ? children[setting.layer] : attrs[setting.layer];
        // Guards the dereference below against a case that gives attributes to kSheet or kGroup.
        // The assertion ends the test at that point.
        ASSERT_NE(nullptr, target) << "the sheet's layers take elements only";
        *target += std::string(" ") + setting.xml;
    }
    files.Write(m_dir);
    Install(files.PackageBody());
    Apply(m_edit, 0);
    // If another sheet were in force, the theme, sheet and group pieces would not take part and a
    // case could fail for a misleading reason, so this is checked before the styles are read.
    ASSERT_EQ("Sheet", Package().GetSyntax(0)->GetThemeName());
    EXPECT_EQ(c.expected, c.read(*m_edit)) << c.label;
}

// In "attribute by attribute" the package gives fg #100000, bg #010000 and bold, the syntax
// replaces only fg with #200000 and the theme adds size 12, giving "#200000 #010000 12 bold". A
// link counts as the syntax's layer: Linked overrides the package's #100000 but is itself
// overridden by the theme's #300000, while its background and size 14 remain. The group is asked
// before the sheet's default for a linked style, again attribute by attribute.
INSTANTIATE_TEST_SUITE_P(
    Layers, LayeringTest,
    ::testing::Values(
        LayeringCase{"the built-in default style", {}, DefaultStyle, "#000000 #FFFFFF 10"},
        LayeringCase{
            "the package's default style", {{kPackage, "fg='#100000'"}}, DefaultStyle, "#100000 #FFFFFF 10"},
        LayeringCase{"the syntax over the package",
                     {{kPackage, "fg='#100000'"}, {kSyntax, "fg='#200000'"}},
                     DefaultStyle,
                     "#200000 #FFFFFF 10"},
        LayeringCase{"the style theme over both",
                     {{kPackage, "fg='#100000'"}, {kSyntax, "fg='#200000'"}, {kTheme, "fg='#300000'"}},
                     DefaultStyle,
                     "#300000 #FFFFFF 10"},
        LayeringCase{"attribute by attribute",
                     {{kPackage, "fg='#100000' bg='#010000' fontstyle='1'"},
                      {kSyntax, "fg='#200000'"},
                      {kTheme, "fontsize='12'"}},
                     DefaultStyle,
                     "#200000 #010000 12 bold"},
        LayeringCase{"the syntax's link resolved in the sheet",
                     {{kPackage, "fg='#100000' fontstyle='2'"}, {kSyntax, "Link='Linked'"}},
                     DefaultStyle,
                     "#ABCDEF #FEDCBA 14 italic"},
        LayeringCase{"the sheet's group over its default for the linked style",
                     {{kSyntax, "Link='Linked'"}, {kGroup, "<Dict name='Linked' fg='#0000AA' />"}},
                     DefaultStyle,
                     "#0000AA #FEDCBA 14"},
        LayeringCase{"the style theme over the syntax's link",
                     {{kSyntax, "Link='Linked'"}, {kTheme, "fg='#300000'"}},
                     DefaultStyle,
                     "#300000 #FEDCBA 14"},
        LayeringCase{"colours that do not parse are ignored",
                     {{kPackage, "fg='#100000'"}, {kSyntax, "fg='#GG0000' bg='blue-ish'"}},
                     DefaultStyle,
                     "#100000 #FFFFFF 10"},
        LayeringCase{"line numbers take the default style",
                     {{kPackage, "fg='#100000' fontsize='12' lettercase='1'"}},
                     LineNumberStyle,
                     "#100000 12 case 1"},
        LayeringCase{"line numbers: the group last",
                     {{kPackage, "<LineNumber fg='#100000' />"},
                      {kSyntax, "<LineNumber fg='#200000' />"},
                      {kTheme, "<LineNumber fg='#300000' />"},
                      {kSheet, "<LineNumber fg='#400000' />"},
                      {kGroup, "<LineNumber fg='#500000' />"}},
                     LineNumberStyle,
                     "#500000 10 case 0"},
        LayeringCase{"line numbers smaller than the text; case is not merged",
                     {{kSheet, "<LineNumber fontsize='8' lettercase='2' />"}},
                     [](Vx_Edit& e) { return LineNumberStyle(e) + " text " + Num(e.StyleGetSize(0)); },
                     "#000000 8 case 0 text 10"},
        LayeringCase{"caret: the sheet over the syntax and the package",
                     {{kPackage, "<Caret color='#100000' />"},
                      {kSyntax, "<Caret color='#200000' />"},
                      {kSheet, "<Caret color='#400000' />"}},
                     Caret,
                     "#400000 1"},
        LayeringCase{"caret: width from one layer, colour from another",
                     {{kPackage, "<Caret width='3' />"}, {kGroup, "<Caret color='#500000' />"}},
                     Caret,
                     "#500000 3"},
        LayeringCase{"caret line from the style theme",
                     {{kTheme, "<CaretLine bg='#300000' />"}},
                     CaretLine,
                     "#300000"},
        LayeringCase{"search highlight style 3 is hatching",
                     {{kPackage, "<SearchHighlight style='3' />"}},
                     SearchHighlight,
                     "#FF0000 3 over"},
        LayeringCase{"search highlight style 12 gives rounded boxes",
                     {{kSyntax, "<SearchHighlight style='12' color='#200000' />"}},
                     SearchHighlight,
                     "#200000 7 over"},
        LayeringCase{"edge colour from the sheet",
                     {{kPackage, "<EdgeColor color='#100000' />"}, {kSheet, "<EdgeColor color='#400000' />"}},
                     Edge,
                     "#400000"},
        LayeringCase{"brace styles from the syntax and the group",
                     {{kSyntax, "<BraceHighlight fg='#200000' bg='#020000' />"},
                      {kPackage, "<BraceBadLight fg='#100000' />"},
                      {kGroup, "<BraceBadLight fg='#500000' />"}},
                     Braces,
                     "#200000 #020000 / #500000"}),
    [](const ::testing::TestParamInfo<LayeringCase>& layering) {
        // Test names may hold only letters, digits and underscores, so the labels with their
        // spaces cannot serve and the index is used. Inserting a case in the middle renames those
        // after it; the label appears in the failure message instead.
        return "case" + std::to_string(layering.index);
    });

// With no special style anywhere the editor still gets its own defaults,
// not the component's.
TEST_F(SyntaxEditTest, WithoutSpecialStylesTheEditorDefaultsApply) {
    // All pieces are left empty, so the files contain the elements but no special style, and the
    // values below can come only from the editor.
    OneSyntax files;
    files.Write(m_dir);
    Install(files.PackageBody());
    Apply(m_edit, 0);
    EXPECT_EQ("#000000 1", Caret(*m_edit));
    // The blue is just the stored colour of the caret line. It matters again below, where a
    // visible caret line would tint the row being sampled.
    EXPECT_EQ(Hex(*wxBLUE), CaretLine(*m_edit));
    EXPECT_EQ("#FF0000 7 over", SearchHighlight(*m_edit));
    EXPECT_EQ(Hex(*wxLIGHT_GREY), Edge(*m_edit));

    // The selection background can only be seen on the screen.
    m_edit->SetText("hello world\n\n");
    // The selection ends on the first line, so the caret is there too. With the caret line shown,
    // the unselected pixel could read blue instead of white.
    m_edit->SetCaretLineVisible(false);
    m_edit->SetFocus();
    // Selects "hello", bytes 0 to 4. Position 1 is inside it and position 8, the "r" of "world",
    // is outside.
    m_edit->SetSelection(0, 5);
    // One pixel right and down from the character's top left corner lies in the cell's background,
    // clear of the glyph's strokes in ordinary fonts.
    EXPECT_EQ(wxColour(192, 192, 192), PixelAt(m_edit->PointFromPosition(1) + wxPoint(1, 1)));
    EXPECT_EQ(*wxWHITE, PixelAt(m_edit->PointFromPosition(8) + wxPoint(1, 1)));
}

// --- the editor options -------------------------------------------------------

std::string FoldMarkers(Vx_Edit& e) {
    // The order here fixes the order of the symbols in the table below: an open fold, a closed
    // one, a closed one inside another fold, and an open one inside another fold.
    const int markers[] = {wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARKNUM_FOLDER, wxSTC_MARKNUM_FOLDEREND,
                           wxSTC_MARKNUM_FOLDEROPENMID};
    // Boxes and circles have separate connected symbols for nested folds. Plus and arrows do not,
    // so their third and fourth entries repeat the second and first.
    const std::pair<const char*, std::vector<int>> kinds[] = {
        {"boxes",
         {wxSTC_MARK_BOXMINUS, wxSTC_MARK_BOXPLUS, wxSTC_MARK_BOXPLUSCONNECTED,
          wxSTC_MARK_BOXMINUSCONNECTED}},
        {"circles",
         {wxSTC_MARK_CIRCLEMINUS, wxSTC_MARK_CIRCLEPLUS, wxSTC_MARK_CIRCLEPLUSCONNECTED,
          wxSTC_MARK_CIRCLEMINUSCONNECTED}},
        {"plus", {wxSTC_MARK_MINUS, wxSTC_MARK_PLUS, wxSTC_MARK_PLUS, wxSTC_MARK_MINUS}},
        {"arrows", {wxSTC_MARK_ARROWDOWN, wxSTC_MARK_ARROW, wxSTC_MARK_ARROW, wxSTC_MARK_ARROWDOWN}}};
    std::vector<int> symbols;
    for (int marker : markers) symbols.push_back(e.GetMarkerSymbolDefined(marker));
    // All four symbols have to match. A set that was applied only in part fits no row and is
    // reported as "other", which makes the comparison in the test fail.
    for (const auto& [name, expected] : kinds)
        if (symbols == expected) return name;
    return "other";
}

// The syntax has an empty Options element apart from Global, so each value here is what the editor
// falls back to when nothing is configured. The option cases further down name only the attributes
// they change and rely on these for the rest.
TEST_F(SyntaxEditTest, WithoutOptionsTheEditorDefaultsApply) {
    OneSyntax files;
    files.Write(m_dir);
    Install(files.PackageBody());
    // The text goes in before the styling is applied so that the line count is already there when
    // the margin width is worked out.
    m_edit->SetText(std::string(99, '\n'));  // 100 lines: three digits
    Apply(m_edit, 0);
    EXPECT_FALSE(m_edit->GetUseTabs());
    EXPECT_EQ(4, m_edit->GetTabWidth());
    EXPECT_TRUE(m_edit->GetTabIndents());
    EXPECT_TRUE(m_edit->GetBackSpaceUnIndents());
    EXPECT_TRUE(m_edit->IsShowLineNumbersOption());
    EXPECT_TRUE(m_edit->IsDynamicLineNumberWidth());
    // With 100 lines the number needs three digits: three times the width of "9" in the line
    // number style plus 6 pixels. The width is measured rather than written down because it
    // depends on the font installed.
    EXPECT_EQ(3 * m_edit->TextWidth(wxSTC_STYLE_LINENUMBER, "9") + 6,
              m_edit->GetMarginWidth(kMarginLineNumbers));
    EXPECT_EQ(16, m_edit->GetMarginWidth(kMarginBookmarks));
    EXPECT_EQ(16, m_edit->GetMarginWidth(kMarginFolding));
    EXPECT_EQ("boxes", FoldMarkers(*m_edit));
    EXPECT_TRUE(m_edit->GetCaretLineVisible());
    EXPECT_TRUE(m_edit->IsMarkBracePair());
    // Accepts any of the component's guide modes; what counts is that guides are on.
    EXPECT_NE(wxSTC_IV_NONE, m_edit->GetIndentationGuides());
    EXPECT_FALSE(m_edit->IsWrap());
    EXPECT_FALSE(m_edit->IsShowWrapSymbol());
    EXPECT_FALSE(m_edit->IsShowWhiteSpace());
    EXPECT_FALSE(m_edit->IsShowEndOfLine());
    EXPECT_EQ(wxSTC_EDGE_NONE, m_edit->GetEdgeMode());
    EXPECT_EQ(80, m_edit->GetEdgeColumn());
    EXPECT_EQ(0, m_edit->GetZoom());
    EXPECT_EQ(500, m_edit->GetCaretPeriod());
    EXPECT_TRUE(m_edit->IsTrimOnSave());
    EXPECT_FALSE(m_edit->IsFoldAllOnOpen());
    // Lexer properties are strings in the component, so they are compared with "1" and "0" and not
    // with numbers or booleans.
    EXPECT_EQ("1", m_edit->GetProperty("fold"));
    EXPECT_EQ("1", m_edit->GetProperty("fold.compact"));
    EXPECT_EQ("0", m_edit->GetProperty("styling.within.preprocessor"));
}

// group is the element inside the option set, such as View or Margin, and attributes is pasted
// into it as it stands.
struct OptionCase {
    const char* group;
    const char* attributes;
    std::string (*read)(Vx_Edit&);
    const char* expected;
};

class OptionTest : public SyntaxEditTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTest, OptionValuesReachTheEditor) {
    const OptionCase& c = GetParam();
    OneSyntax files;
    // For the first case this gives "<Default><View EdgeMode='3' /></Default>". No option set is
    // named by the package or the syntax, so the syntax's Default set is the one in force.
    files.syntaxOptions = std::string("<Default><") + c.group + " " + c.attributes + " /></Default>";
    files.Write(m_dir);
    Install(files.PackageBody());
    m_edit->SetText("one line");
    Apply(m_edit, 0);
    EXPECT_EQ(c.expected, c.read(*m_edit)) << c.group << " " << c.attributes;
}

// The flag is shown beside the width because the two are independent: hiding the line numbers
// gives width 0 but leaves the dynamic setting on, which reads "0 dynamic".
std::string LineNumberMargin(Vx_Edit& e) {
    return Num(e.GetMarginWidth(kMarginLineNumbers)) + (e.IsDynamicLineNumberWidth() ? " dynamic" : "");
}

// Out-of-range values are part of the table. Edge modes 3 and -1 both end as 0, no edge; a line
// number width of -5 becomes 0; and fold symbol style 9 gives the arrows. The case with
// LineNumbersWidth='30' turns the dynamic width off, since otherwise the width would follow the
// line count and not the number given.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionTest,
    ::testing::Values(
        OptionCase{"View", "EdgeMode='3'", [](Vx_Edit& e) { return Num(e.GetEdgeMode()); }, "0"},
        OptionCase{"View", "EdgeMode='-1'", [](Vx_Edit& e) { return Num(e.GetEdgeMode()); }, "0"},
        OptionCase{"View", "EdgeMode='1' EdgeColumn='100'",
                   [](Vx_Edit& e) { return Num(e.GetEdgeMode()) + " " + Num(e.GetEdgeColumn()); }, "1 100"},
        OptionCase{"View", "EdgeMode='2'", [](Vx_Edit& e) { return Num(e.GetEdgeMode()); }, "2"},
        OptionCase{"Margin", "LineNumbersWidth='-5' DynamicWidthLineNumbers='0' ShowLineNumbers='1'",
                   LineNumberMargin, "0"},
        OptionCase{"Margin", "LineNumbersWidth='30' DynamicWidthLineNumbers='0'", LineNumberMargin, "30"},
        OptionCase{"Margin", "ShowLineNumbers='0'", LineNumberMargin, "0 dynamic"},
        OptionCase{"Margin", "ShowBookmarkMargin='0' ShowFoldMargin='0'",
                   [](Vx_Edit& e) {
                       return Num(e.GetMarginWidth(kMarginBookmarks)) + " " +
                              Num(e.GetMarginWidth(kMarginFolding));
                   },
                   "0 0"},
        OptionCase{"Margin", "FoldSymbolStyle='1'", FoldMarkers, "circles"},
        OptionCase{"Margin", "FoldSymbolStyle='2'", FoldMarkers, "plus"},
        OptionCase{"Margin", "FoldSymbolStyle='9'", FoldMarkers, "arrows"},
        OptionCase{"TabAndIndent", "UseTab='1' TabWidth='8' TabIndent='0' BackSpaceUnIndents='0'",
                   [](Vx_Edit& e) {
                       // Booleans turn into 1 and 0, so the four values are read in the order of
                       // the attributes: tabs used, width 8, and both indenting switches off.
                       return Num(e.GetUseTabs()) + " " + Num(e.GetTabWidth()) + " " +
                              Num(e.GetTabIndents()) + " " + Num(e.GetBackSpaceUnIndents());
                   },
                   "1 8 0 0"},
        OptionCase{"View", "WrapMode='1' ShowWrapSymbol='1' ShowWhiteSpace='1' ShowEndOfLine='1'",
                   [](Vx_Edit& e) {
                       return Num(e.IsWrap()) + Num(e.IsShowWrapSymbol()) + Num(e.IsShowWhiteSpace()) +
                              Num(e.IsShowEndOfLine());
                   },
                   "1111"},
        OptionCase{"View", "ShowCaretLine='0' ShowIndentationGuides='0' MarkBracePair='0' Zoom='3'",
                   [](Vx_Edit& e) {
                       // The indentation guides are a mode, not a boolean; 0 is wxSTC_IV_NONE, so
                       // the three leading zeros mean that all three features are off.
                       return Num(e.GetCaretLineVisible()) + Num(e.GetIndentationGuides()) +
                              Num(e.IsMarkBracePair()) + " zoom " + Num(e.GetZoom());
                   },
                   "000 zoom 3"},
        OptionCase{"View", "styling.within.preprocessor='1'",
                   [](Vx_Edit& e) { return e.GetProperty("styling.within.preprocessor").ToStdString(); },
                   "1"},
        OptionCase{
            "Fold", "fold.compact='0' fold='0'",
            [](Vx_Edit& e) { return (e.GetProperty("fold") + e.GetProperty("fold.compact")).ToStdString(); },
            "00"},
        OptionCase{"General", "TrimTrailingSpacesOnSave='0' FoldAllOnOpen='1' CaretPeriod='250'",
                   [](Vx_Edit& e) {
                       // Trimming is on by default and folding on open is off, so "01" shows that
                       // both were turned round.
                       return Num(e.IsTrimOnSave()) + Num(e.IsFoldAllOnOpen()) + " " +
                              Num(e.GetCaretPeriod());
                   },
                   "01 250"}));

// packageOptions and syntaxOptionsAttrs each may name an option set; syntaxOptions holds the sets
// the syntax itself has. The package's own set, Wide, is the same in all cases and is added by the
// test.
struct OptionSetCase {
    const char* label;
    const char* packageOptions;  // inside the package's <Options ...>
    const char* syntaxOptionsAttrs;
    const char* syntaxOptions;
    const char* expected;  // tab width and whether tabs are used
};

class OptionSetTest : public SyntaxEditTest, public ::testing::WithParamInterface<OptionSetCase> {};

// Reads two attributes, tab width and use of tabs, so that a result mixed from two sets can be
// told from one taken whole from a single set.
TEST_P(OptionSetTest, TheOptionSetInForceIsApplied) {
    const OptionSetCase& c = GetParam();
    OneSyntax files;
    files.packageOptions = c.packageOptions;
    files.syntaxOptionsAttrs = c.syntaxOptionsAttrs;
    files.syntaxOptions = c.syntaxOptions;
    files.Write(m_dir);
    // The package's option sets live below its /Options, beside Global.
    std::string body = files.PackageBody();
    // The set is there in all cases but takes effect only where theme='Wide' is named; the first
    // case still gives "2 spaces".
    const std::string sets = "<Theme name='Wide'><TabAndIndent TabWidth='6' UseTab='1' /></Theme>";
    // Put in front of Global, which PackageBody always writes. If that element were renamed there,
    // find would return npos and insert would throw.
    body.insert(body.find("<Global>"), sets);
    Install(body);
    Apply(m_edit, 0);
    EXPECT_EQ(c.expected, Num(m_edit->GetTabWidth()) + (m_edit->GetUseTabs() ? " tabs" : " spaces"))
        << c.label;
}

// The name given by the package wins over the one given by the syntax: with Wide and Mine both
// named, Mine's width 3 is not used. Wide is then layered, width 6 and tabs from the package and
// width 8 from the syntax, which makes "8 tabs". Where the syntax has no Wide, its Default set
// with width 2 is not a fallback, so the result is "6 tabs".
INSTANTIATE_TEST_SUITE_P(
    Sets, OptionSetTest,
    ::testing::Values(OptionSetCase{"none named: the syntax's default set", "", "",
                                    "<Default><TabAndIndent TabWidth='2' /></Default>", "2 spaces"},
                      OptionSetCase{"the syntax names its set", "", "theme='Mine'",
                                    "<Default><TabAndIndent TabWidth='2' /></Default>"
                                    "<Theme name='Mine'><TabAndIndent TabWidth='3' /></Theme>",
                                    "3 spaces"},
                      OptionSetCase{"the package's set, then the syntax's set of that name", "theme='Wide'",
                                    "theme='Mine'",
                                    "<Theme name='Wide'><TabAndIndent TabWidth='8' /></Theme>"
                                    "<Theme name='Mine'><TabAndIndent TabWidth='3' /></Theme>",
                                    "8 tabs"},
                      OptionSetCase{"a named set the syntax lacks leaves its default set out", "theme='Wide'",
                                    "", "<Default><TabAndIndent TabWidth='2' /></Default>", "6 tabs"},
                      OptionSetCase{"a set nobody has gives the editor defaults", "theme='Ghost'", "",
                                    "<Default><TabAndIndent TabWidth='2' /></Default>", "4 spaces"}));

// --- states, keywords and style records -------------------------------------------

// A C/C++ syntax (the component's lexer 3) with the given pieces.
OneSyntax CppSyntax() {
    // The state values are the C++ lexer's style numbers: 0 default and 11 identifier, 1 and 2
    // block and line comment, 5 the first keyword set and 16 the second. Callers replace single
    // pieces afterwards.
    OneSyntax files;
    files.lexer = "3";
    files.lexerChildren =
        "<State name='Default' value='0,11' /><State name='Comment' value='1,2' />"
        "<State name='Keyword' value='5' /><State name='Keyword2' value='16' />";
    // Keyword is found in the sheet under the state's own name. Comment has no style of that name,
    // so it takes the Remark colours only in tests that add a link from one to the other.
    files.sheetDicts = "<Dict name='Remark' fg='#C00000' bg='#00C000' /><Dict name='Keyword' fg='#0000C0' />";
    return files;
}

// First the style table is checked, then the painted pixels, so a failure tells whether the link
// was resolved wrongly or the text was not styled when drawn.
TEST_F(SyntaxEditTest, AStateIsDrawnInTheColourItsLinkResolvesTo) {
    OneSyntax files = CppSyntax();
    files.themesDefault = "<Dict><Link name='Comment' value='Remark' /></Dict>";
    files.keywords = "<keyword value='0'>int</keyword>";
    files.Write(m_dir);
    Install(files.PackageBody());
    m_edit->SetText("int x; // note\n\n");
    Apply(m_edit, 0);
    EXPECT_EQ(3, m_edit->GetLexer());
    // The foreground is read from style 2 and the background from style 1. Both belong to the one
    // Comment state, so this also shows that a list of values such as "1,2" is taken in full.
    EXPECT_EQ("#C00000", Hex(m_edit->StyleGetForeground(2)));
    EXPECT_EQ("#00C000", Hex(m_edit->StyleGetBackground(1)));
    EXPECT_EQ("#0000C0", Hex(m_edit->StyleGetForeground(5)));

    // The component styles the text as it paints it: the comment's cells
    // show the linked background.
    m_edit->SetCaretLineVisible(false);
    // Moves the caret to the empty last line, away from the cells that are sampled.
    m_edit->GotoLine(2);
    // Find counts characters and PointFromPosition takes byte positions. They agree because the
    // text is plain ASCII; here both are 10.
    const int note = m_edit->GetText().Find("note");
    EXPECT_EQ(wxColour(0, 192, 0), PixelAt(m_edit->PointFromPosition(note) + wxPoint(1, 1)));
    // Read after the pixel on purpose: nothing in the test calls Colourise, so the style byte is
    // there only because painting caused the text to be styled.
    EXPECT_EQ(2, m_edit->GetStyleAt(note));
    // Position 1 is inside "int". The Keyword style sets a foreground only, so its cells keep the
    // white default background.
    EXPECT_EQ(*wxWHITE, PixelAt(m_edit->PointFromPosition(1) + wxPoint(1, 1)));
}

TEST_F(SyntaxEditTest, StatesLeaveThePredefinedStylesAlone) {
    OneSyntax files = CppSyntax();
    // The list mixes usable numbers with ones to be skipped. Styles 0 and 40 are taken; 32 to 39
    // belong to the component (default, line numbers, braces and others), and 300, -5 and
    // 2147483647 lie outside the 0 to 255 range of styles.
    files.lexerChildren = "<State name='Red' value='0,32,33,34,35,36,37,38,39,40,300,-5,2147483647' />";
    files.sheetDicts = "<Dict name='Red' fg='#FF0000' />";
    files.packageDefaultAttrs = "fg='#100000'";
    files.Write(m_dir);
    Install(files.PackageBody());
    Apply(m_edit, 0);
    EXPECT_EQ("#FF0000", Hex(m_edit->StyleGetForeground(0)));
    EXPECT_EQ("#FF0000", Hex(m_edit->StyleGetForeground(40)));
    // Style 32 has to show the package's colour: it was set as the default style and not
    // overwritten by the state.
    EXPECT_EQ("#100000", Hex(m_edit->StyleGetForeground(wxSTC_STYLE_DEFAULT)));
    for (int style = 32; style <= 39; ++style)
        EXPECT_NE("#FF0000", Hex(m_edit->StyleGetForeground(style))) << "style " << style;
}

// Holds the keyword elements for the syntax and for its style theme separately, so that a case can
// show how the second list changes the first.
struct KeywordCase {
    const char* label;
    const char* syntaxKeywords;
    const char* themeKeywords;
    // The styles of "alpha beta gamma delta": 5 first set, 16 second, 11 none.
    std::vector<int> styles;
};

class KeywordTest : public SyntaxEditTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordTest, KeywordSetsFromTheSyntaxAndItsStyleTheme) {
    const KeywordCase& c = GetParam();
    OneSyntax files = CppSyntax();
    files.keywords = c.syntaxKeywords;
    // The KeyWords element is written even when the case gives it no content, so an empty list in
    // the style theme must leave the syntax's words in place.
    files.themeExtra = std::string("<KeyWords>") + c.themeKeywords + "</KeyWords>";
    files.Write(m_dir);
    Install(files.PackageBody());
    m_edit->SetText("alpha beta gamma delta");
    Apply(m_edit, 0);
    // Styles the whole text at once, so the style bytes can be read without waiting for a paint.
    m_edit->Colourise(0, -1);
    std::vector<int> styles;
    // The offsets of the four words' first letters: "alpha " takes 0 to 5, "beta " 6 to 10, "gamma
    // " 11 to 16, and "delta" starts at 17.
    for (int position : {0, 6, 11, 17}) styles.push_back(m_edit->GetStyleAt(position));
    EXPECT_EQ(c.styles, styles) << c.label;
}

// The component has keyword sets 0 to 8, so 9 and -1 have nowhere to go, and their words stay
// plain identifiers with style 11. Set 1 comes before set 0 in that case, so the order of the
// elements is free. With append='0' the syntax's "alpha" is dropped from the set and turns into
// 11, while without the attribute both words get 5.
INSTANTIATE_TEST_SUITE_P(
    Sets, KeywordTest,
    ::testing::Values(
        KeywordCase{"the syntax's first set", "<keyword value='0'>alpha beta</keyword>", "", {5, 5, 11, 11}},
        KeywordCase{"sets 9 and -1 are ignored",
                    "<keyword value='9'>gamma</keyword><keyword value='-1'>delta</keyword>"
                    "<keyword value='1'>beta</keyword><keyword value='0'>alpha</keyword>",
                    "<keyword value='9'>gamma</keyword>",
                    {5, 16, 11, 11}},
        KeywordCase{
            "line breaks separate words", "<keyword value='0'>\nalpha\nbeta\n</keyword>", "", {5, 5, 11, 11}},
        KeywordCase{"the style theme adds by default",
                    "<keyword value='0'>alpha</keyword>",
                    "<keyword value='0'>gamma</keyword><keyword value='1' append='1'>\ndelta</keyword>",
                    {5, 11, 5, 16}},
        KeywordCase{"the style theme replaces with append 0",
                    "<keyword value='0'>alpha</keyword>",
                    "<keyword value='0' append='0'>gamma</keyword>",
                    {11, 11, 5, 11}}));

// expected may contain the words DEFAULTFACE or SWISSFACE, which the test replaces with font names
// of the machine it runs on.
struct RecordCase {
    const char* label;
    const char* dict;  // attributes of the sheet's style "Probe"
    std::string (*read)(Vx_Edit&);
    const char* expected;
};

// Style 1 is drawn with "Probe"; the default style is #100000 on #FAFAFA, 10 points.
std::string Font(Vx_Edit& e) {
    // The flags are listed in a fixed order and left out when unset, so a case also fails when a
    // flag appears that it does not name. Visibility is reversed: the word is added when the style
    // is not visible.
    return e.StyleGetFaceName(1).ToStdString() + " " + Num(e.StyleGetSize(1)) +
           (e.StyleGetBold(1) ? " bold" : "") + (e.StyleGetItalic(1) ? " italic" : "") +
           (e.StyleGetUnderline(1) ? " underline" : "") + (e.StyleGetVisible(1) ? "" : " hidden");
}
std::string Colours(Vx_Edit& e) {
    return Hex(e.StyleGetForeground(1)) + " " + Hex(e.StyleGetBackground(1)) + " " + Num(e.StyleGetSize(1));
}
// Asks the toolkit which face it picks for the fixed-width family at 10 points, because the name
// depends on the fonts installed.
std::string DefaultFace() {
    return wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL)
        .GetFaceName()
        .ToStdString();
}

class StyleRecordTest : public SyntaxEditTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(StyleRecordTest, RecordsReachTheComponent) {
    const RecordCase& c = GetParam();
    OneSyntax files = CppSyntax();
    // Replaces the usual states with a single one, so style 1 takes its look from Probe and from
    // the default style beneath it.
    files.lexerChildren = "<State name='Probe' value='1' />";
    files.sheetDicts = std::string("<Dict name='Probe' ") + c.dict + " />";
    // The default colours differ from black and white, so an attribute that Probe leaves out can
    // be seen to come from the package and not from the component.
    files.packageDefaultAttrs = "fg='#100000' bg='#FAFAFA'";
    files.Write(m_dir);
    Install(files.PackageBody());
    Apply(m_edit, 0);
    std::string expected = c.expected;
    const size_t face = expected.find("DEFAULTFACE");
    // 11 is the length of DEFAULTFACE; the 9 further down is that of SWISSFACE. If a placeholder
    // is renamed, its count has to change with it.
    if (face != std::string::npos) expected.replace(face, 11, DefaultFace());
    const size_t swiss = expected.find("SWISSFACE");
    if (swiss != std::string::npos)
        expected.replace(swiss, 9,
                         wxFont(13, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL)
                             .GetFaceName()
                             .ToStdString());
    EXPECT_EQ(expected, c.read(*m_edit)) << c.label;
}

// fontstyle is a sum of flags: 1 bold, 2 italic, 4 underline and 8 hidden. So 10 is 2 + 8, italic
// and hidden, and 5 is 1 + 4, bold and underlined. Sizes are limited to 1 to 400, but a negative
// size is not raised to 1: it is ignored and the default's 10 stays. "#12345" has five digits and
// is no colour, so #100000 stays too.
INSTANTIATE_TEST_SUITE_P(
    Records, StyleRecordTest,
    ::testing::Values(
        RecordCase{"fg only keeps the default's font and background", "fg='#123456'", Colours,
                   "#123456 #FAFAFA 10"},
        RecordCase{"fontstyle 10 is italic and hidden", "fontstyle='10'", Font,
                   "DEFAULTFACE 10 italic hidden"},
        RecordCase{"fontstyle 5 is bold and underlined", "fontstyle='5'", Font,
                   "DEFAULTFACE 10 bold underline"},
        RecordCase{"fontfamily 4 without a name is swiss at the record's size",
                   "fontfamily='4' fontsize='13'", Font, "SWISSFACE 13"},
        RecordCase{"neither family nor name: only the size", "fontsize='13'", Font, "DEFAULTFACE 13"},
        RecordCase{"a font name", "fontname='Serif' fontsize='9'", Font, "Serif 9"},
        RecordCase{"case and line-end fill", "lettercase='2' eolfill='1'",
                   [](Vx_Edit& e) { return Num(e.StyleGetCase(1)) + Num(e.StyleGetEOLFilled(1)); }, "21"},
        RecordCase{"font size 0 becomes 1", "fontsize='0'", Colours, "#100000 #FAFAFA 1"},
        RecordCase{"font size 10000 becomes 400", "fontsize='10000'", Colours, "#100000 #FAFAFA 400"},
        RecordCase{"negative sizes and colours that do not parse are ignored",
                   "fontsize='-3' fg='#12345' bg='nonsense' fontstyle='-1'", Colours, "#100000 #FAFAFA 10"}));

// --- applying only when something changed -------------------------------------------

TEST_F(SyntaxEditTest, StylingIsAppliedAgainOnlyWhenARevisionChanged) {
    OneSyntax files = CppSyntax();
    files.Write(m_dir);
    Install(files.PackageBody());
    Apply(m_edit, 0);
    // A colour set behind the styling's back serves as a marker. It survives as long as nothing is
    // applied and is overwritten as soon as the styles are.
    m_edit->StyleSetForeground(0, wxColour(1, 2, 3));
    m_edit->RefreshSyntaxStyling();
    EXPECT_EQ(wxColour(1, 2, 3), m_edit->StyleGetForeground(0)) << "nothing changed: nothing applied";
    // The same syntax and sheet as before. Selecting them again is enough to have them applied at
    // the next refresh.
    m_edit->SetSyntax(0, -1, false);  // a new selection
    m_edit->RefreshSyntaxStyling();
    EXPECT_NE(wxColour(1, 2, 3), m_edit->StyleGetForeground(0));
    m_edit->StyleSetForeground(0, wxColour(1, 2, 3));
    Vx_SyntaxDef& syntax = *Package().GetSyntax(0);
    // The content is committed unchanged; the revision alone makes the next refresh apply the
    // styles again.
    syntax.Commit(syntax.GetConfig());  // a new revision
    m_edit->RefreshSyntaxStyling();
    EXPECT_NE(wxColour(1, 2, 3), m_edit->StyleGetForeground(0));
}

// Applying again (another style sheet, an option changed in another editor
// of the syntax) must leave the text coloured, not marked as styled with
// the plain style.
TEST_F(SyntaxEditTest, TheTextIsColouredAgainAfterEveryApplying) {
    OneSyntax files = CppSyntax();
    files.keywords = "<keyword value='0'>int</keyword>";
    files.themesDefault = "<Dict><Link name='Comment' value='Remark' /></Dict>";
    files.Write(m_dir);
    Install(files.PackageBody());
    m_edit->SetText("int x; // note\n\n");
    m_edit->GotoLine(2);  // the caret line away from the comment
    const int note = m_edit->GetText().Find("note");
    Apply(m_edit, 0);
    // Paints now, so that the text is styled before the changes begin. The two assertions below
    // confirm this starting point; without it the loop could not tell a lost colour from one that
    // was never there.
    m_edit->Update();
    PumpEvents();
    ASSERT_EQ(5, m_edit->GetStyleAt(0));
    ASSERT_EQ(2, m_edit->GetStyleAt(note));
    Vx_SyntaxDef& syntax = *Package().GetSyntax(0);
    // Two ways to make the next refresh apply the styles. The second holds a reference to the
    // syntax, which stays good because the package is not replaced during the test.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a new selection", [this] { m_edit->SetSyntax(0, -1, false); }},
        {"a new revision", [&syntax] { syntax.Commit(syntax.GetConfig()); }},
    };
    for (const auto& [label, change] : changes) {
        change();
        m_edit->RefreshSyntaxStyling();
        // Marks the whole window for painting so that Update has something to do even if applying
        // the styles asked for no repaint.
        m_edit->Refresh();
        m_edit->Update();
        PumpEvents();
        // The style bytes are checked before PixelAt, which draws the widget again and could
        // itself style the text. Read the other way round, the checks could hide that the ordinary
        // paint had left it plain.
        EXPECT_EQ(5, m_edit->GetStyleAt(0)) << label;
        EXPECT_EQ(2, m_edit->GetStyleAt(note)) << label;
        EXPECT_EQ(wxColour(0, 192, 0), PixelAt(m_edit->PointFromPosition(note) + wxPoint(1, 1))) << label;
    }
}

// --- options and style sheets reaching the other editors -----------------------------

// Two syntaxes X (*.x) and Y (*.y) and two sheets, Light (text #100000) and
// Dark (#200000), Light the default.
std::string TwoSyntaxes(const TempDir& dir) {
    // The files are called X.xml and Y.xml after the syntaxes. Each gets an empty Default option
    // set, which is where an option changed in an editor is stored later.
    for (const auto& [name, mask] : {std::pair<const char*, const char*>{"X", "*.x"}, {"Y", "*.y"}})
        dir.Write(
            std::string(name) + ".xml",
            SyntaxXml(name,
                      std::string("<Lexer name='") + name + "' value='1' filemask='" + mask +
                          "'><State name='Default' value='0' /></Lexer><Options><Default /></Options>"));
    dir.Write("light.xml", StyleXml("Light", "<Default><Dict name='Default' fg='#100000' /></Default>"));
    dir.Write("dark.xml", StyleXml("Dark", "<Default><Dict name='Default' fg='#200000' /></Default>"));
    // Only the package's body is returned, for Install; the files it names are already in the
    // folder. The order here gives the indexes the tests use: syntax 0 is X and 1 is Y, sheet 0 is
    // Light and 1 is Dark.
    return "<SyntaxManager><Syntax filename='X.xml' name='X' filemask='*.x' />"
           "<Syntax filename='Y.xml' name='Y' filemask='*.y' /></SyntaxManager>"
           "<StylesManager><Style filename='light.xml' stylename='Light' />"
           "<Style filename='dark.xml' stylename='Dark' /></StylesManager>"
           "<Options><Global><Default lexname='Y' stylename='Light' /></Global></Options>";
}

TEST_F(SyntaxEditTest, AnOptionSwitchedInTheActiveEditorReachesTheEditorsOfItsSyntax) {
    Install(TwoSyntaxes(m_dir));
    Vx_Edit* sameSyntax = NewEdit();
    Vx_Edit* otherSyntax = NewEdit();
    m_edit->ChooseSyntaxForFile("/src/a.x");
    sameSyntax->ChooseSyntaxForFile("/src/b.x");
    otherSyntax->ChooseSyntaxForFile("/src/c.y");
    // The assertions on revisions below take index 0 for X and 1 for Y, so the choice by file mask
    // is confirmed first.
    ASSERT_EQ(0, m_edit->GetSyntaxIndex());
    ASSERT_EQ(1, otherSyntax->GetSyntaxIndex());
    // Brings the three editors up to date, so that a later change in them can come only from the
    // options switched below.
    for (Vx_Edit* edit : {m_edit, sameSyntax, otherSyntax}) edit->RefreshSyntaxStyling();
    Vx_SyntaxDef& x = *Package().GetSyntax(0);
    Vx_SyntaxDef& y = *Package().GetSyntax(1);
    // Taken after the first styling and before the switch, so that a difference found later
    // belongs to the switch alone.
    const int xRevision = x.GetRevision(), yRevision = y.GetRevision();
    const std::string xFile = m_dir.Read("X.xml");

    // Storing an option in the syntax depends on this call; sameSyntax, which never gets it, shows
    // the other behaviour further down.
    m_edit->SetActive();
    m_edit->SetWrap(true);
    EXPECT_TRUE(m_edit->IsWrap());
    // Exactly one step: the switch is committed once. The raised revision is also what makes the
    // other editors of X apply their options at the next refresh.
    EXPECT_EQ(xRevision + 1, x.GetRevision());
    EXPECT_TRUE(x.IsChanged());
    EXPECT_EQ(xFile, m_dir.Read("X.xml")) << "stored in memory, written with the changed syntax files";
    for (Vx_Edit* edit : {m_edit, sameSyntax, otherSyntax}) edit->RefreshSyntaxStyling();
    EXPECT_TRUE(m_edit->IsWrap());
    EXPECT_TRUE(sameSyntax->IsWrap());
    // The Y editor went through the same refresh, so it stays unwrapped because its own syntax was
    // not touched.
    EXPECT_FALSE(otherSyntax->IsWrap());
    EXPECT_EQ(yRevision, y.GetRevision());

    // A file of the syntax opened now opens wrapped.
    Vx_Edit* opened = NewEdit();
    opened->ChooseSyntaxForFile("/src/d.x");
    opened->RefreshSyntaxStyling();
    EXPECT_TRUE(opened->IsWrap());

    // An editor that is not the active one changes alone and stores nothing.
    sameSyntax->ShowWhiteSpace(true);
    EXPECT_TRUE(sameSyntax->IsShowWhiteSpace());
    // Still the one step from the wrap switch, so the white space setting was not committed.
    EXPECT_EQ(xRevision + 1, x.GetRevision());
    m_edit->RefreshSyntaxStyling();
    EXPECT_FALSE(m_edit->IsShowWhiteSpace());

    // Zooming the active editor is stored too.
    m_edit->SetZoom(2);
    // The new editor is not active and did not zoom; it gets the 2 from the syntax on its next
    // refresh.
    opened->RefreshSyntaxStyling();
    EXPECT_EQ(2, opened->GetZoom());

    ASSERT_TRUE(x.SaveIfChanged(true));
    auto written = Vx_Config::OpenExisting(m_dir.WxPath("X.xml"), "VexmirSyntax", 1);
    ASSERT_TRUE(written);
    // The fallback is false, so this passes only if the file really holds a true value. The white
    // space line after it also accepts a missing entry, as the option was changed in an editor
    // that stores nothing.
    EXPECT_TRUE(Vx_ConfigPath(*written, "/Options/Default/View")->ReadBool("WrapMode", false));
    EXPECT_FALSE(Vx_ConfigPath(*written, "/Options/Default/View")->ReadBool("ShowWhiteSpace", false));
}

TEST_F(SyntaxEditTest, AStyleSheetChosenForASyntaxRestylesItsOtherEditors) {
    Install(TwoSyntaxes(m_dir));
    Vx_Edit* sameSyntax = NewEdit();
    Vx_Edit* otherSyntax = NewEdit();
    m_edit->ChooseSyntaxForFile("/src/a.x");
    sameSyntax->ChooseSyntaxForFile("/src/b.x");
    otherSyntax->ChooseSyntaxForFile("/src/c.y");
    for (Vx_Edit* edit : {m_edit, sameSyntax, otherSyntax}) {
        edit->RefreshSyntaxStyling();
        EXPECT_EQ("#100000", Hex(edit->StyleGetForeground(0)));
    }

    m_edit->SetActive();
    // Index 1 is Dark. With true the choice goes to the syntax as well, which the newly opened
    // editor and the saved file confirm below.
    m_edit->SetStyleSheet(1, true);
    // What the main window does for every other editor of the syntax.
    for (Vx_Edit* edit : {sameSyntax, otherSyntax})
        if (edit->GetSyntaxIndex() == m_edit->GetSyntaxIndex())
            edit->SetSyntax(edit->GetSyntaxIndex(), m_edit->GetStyleIndex(), false);
    for (Vx_Edit* edit : {m_edit, sameSyntax, otherSyntax}) edit->RefreshSyntaxStyling();
    EXPECT_EQ("#200000", Hex(m_edit->StyleGetForeground(0)));
    EXPECT_EQ("#200000", Hex(sameSyntax->StyleGetForeground(0)));
    // The Y editor was skipped by the index test in the loop above, so its refresh finds nothing
    // new and the text stays in Light's colour.
    EXPECT_EQ("#100000", Hex(otherSyntax->StyleGetForeground(0)));
    EXPECT_EQ(Package().GetStyle(1), sameSyntax->GetStyleSheet());

    // The choice is the syntax's from now on.
    Vx_Edit* opened = NewEdit();
    // No sheet is named here, so the Dark colour can come only from what the syntax has stored.
    opened->ChooseSyntaxForFile("/src/d.x");
    opened->RefreshSyntaxStyling();
    EXPECT_EQ("#200000", Hex(opened->StyleGetForeground(0)));
    ASSERT_TRUE(Package().GetSyntax(0)->SaveIfChanged(true));
    auto written = Vx_Config::OpenExisting(m_dir.WxPath("X.xml"), "VexmirSyntax", 1);
    ASSERT_TRUE(written);
    EXPECT_EQ("Dark", Vx_ConfigPath(*written, "/Themes")->ReadString("default", wxString()));
}

// --- bad input ---------------------------------------------------------------------

struct LexerCase {
    // The lexer number as it stands in the syntax file, which need not be a number at all.
    const char* value;
    int lexer;
};

class BadLexerTest : public SyntaxEditTest, public ::testing::WithParamInterface<LexerCase> {};

// Checks the lexer number, then that no character gets a style other than 0, then that the editor
// still takes text at its end.
TEST_P(BadLexerTest, ALexerTheComponentLacksLeavesTheTextPlain) {
    const LexerCase& c = GetParam();
    OneSyntax files = CppSyntax();
    files.lexer = c.value;
    files.Write(m_dir);
    Install(files.PackageBody());
    m_edit->SetText("int x; // note \"s\"\n");
    Apply(m_edit, 0);
    // A positive number is handed on even when no lexer has it, and the editor reports it back; a
    // negative one or a word is replaced by the plain text lexer.
    EXPECT_EQ(c.lexer, m_edit->GetLexer());
    m_edit->Colourise(0, -1);
    PumpEvents();
    // An assertion and not an expectation, so that a wrong lexer stops at the first coloured
    // character instead of reporting each one.
    for (int position = 0; position < m_edit->GetLength(); ++position)
        ASSERT_EQ(0, m_edit->GetStyleAt(position)) << "position " << position;
    m_edit->DocumentEnd();
    m_edit->AddText("more");
    PumpEvents();
    EXPECT_EQ(m_edit->GetLength(), m_edit->GetCurrentPos());
}

INSTANTIATE_TEST_SUITE_P(Lexers, BadLexerTest,
                         ::testing::Values(LexerCase{"9999", 9999}, LexerCase{"-3", kPlainTextLexer},
                                           LexerCase{"2147483647", 2147483647},
                                           LexerCase{"junk", kPlainTextLexer}));

TEST_F(SyntaxEditTest, KeywordListsOfMegabytesAreTaken) {
    OneSyntax files = CppSyntax();
    std::string words;
    // Words run from kw0 upwards until the list passes four million characters. A line break
    // follows every tenth word, starting with kw0, and a space the others, so both separators
    // occur. The list ends with a separator, so the word appended after it stands alone.
    for (int i = 0; words.size() < 4'000'000; ++i) words += "kw" + std::to_string(i) + (i % 10 ? " " : "\n");
    files.keywords = "<keyword value='0'>" + words + "lastword</keyword>";
    // The same long list goes into the second set, so the numbered words are in both.
    files.themeExtra = "<KeyWords><keyword value='1'>" + words + "lasttype</keyword></KeyWords>";
    files.Write(m_dir);
    Install(files.PackageBody());
    m_edit->SetText("lastword lasttype kw12345 other");
    Apply(m_edit, 0);
    m_edit->Colourise(0, -1);
    EXPECT_EQ(5, m_edit->GetStyleAt(0));
    EXPECT_EQ(16, m_edit->GetStyleAt(9));
    // kw12345 is in both sets; the first one is looked at first, so it gets 5 and not 16. The
    // words start at 0, 9, 18 and 26, and "other" is in neither set.
    EXPECT_EQ(5, m_edit->GetStyleAt(18));
    EXPECT_EQ(11, m_edit->GetStyleAt(26));
}

TEST_F(SyntaxEditTest, ThousandsOfSyntaxesAndHostileMasksAreHandled) {
    m_dir.Write("last.xml", SyntaxXml("Last", "<Lexer name='S4999' value='3' />"));
    wxString hostile;
    // Three hundred stars, each followed by an "a", and a "b" at the end. Against a long run of
    // "a" a matcher that retries each star recursively would need an enormous number of steps
    // before finding that the "b" is missing.
    for (int i = 0; i < 300; ++i) hostile += "*a";
    hostile += "b";
    std::string body = "<SyntaxManager>";
    for (int i = 0; i < 5000; ++i) {
        // The last index is tested first because 4999 is odd and would otherwise get the hostile
        // mask. The remaining odd entries are hostile, and even ones get a mask of their own such
        // as "*.s42".
        const std::string mask = i == 4999 ? "*.last"
                                 : i % 2   ? hostile.ToStdString()
                                           : "*.s" + std::to_string(i);
        body += "<Syntax filename='" + std::string(i == 4999 ? "last.xml" : "missing.xml") + "' name='S" +
                std::to_string(i) + "' filemask='" + mask + "' />";
    }
    // The default entry names a sheet but no syntax, so a file that fits no mask ends up without
    // one.
    body +=
        "</SyntaxManager><StylesManager><Style filename='sheet.xml' stylename='Sheet' /></StylesManager>"
        "<Options><Global><Default stylename='Sheet' /></Global></Options>";
    m_dir.Write("sheet.xml", StyleXml("Sheet", ""));
    Install(body);
    ASSERT_EQ(5000, Package().GetSyntaxCount());

    // A long row of "a" with no "b", the worst input for the masks above.
    const wxString longPath = "/" + wxString('a', 4000);
    m_edit->ChooseSyntaxForFile(longPath);
    EXPECT_EQ(-1, m_edit->GetSyntaxIndex()) << "no mask matches and there is no default syntax";
    // Refreshing without any syntax selected must work too.
    m_edit->RefreshSyntaxStyling();

    m_edit->ChooseSyntaxForFile("/x/y.last");
    // The 2499 hostile masks before it are tried against this path as well, and the search still
    // has to reach the final entry.
    EXPECT_EQ(4999, m_edit->GetSyntaxIndex());
    m_edit->RefreshSyntaxStyling();
    EXPECT_EQ(3, m_edit->GetLexer());

    // A syntax whose file is missing: plain text with the editor's defaults.
    Apply(m_edit, 4000);
    EXPECT_EQ(kPlainTextLexer, m_edit->GetLexer());
    EXPECT_EQ(4, m_edit->GetTabWidth());
    m_edit->SetText("text");
    m_edit->Colourise(0, -1);
    EXPECT_EQ(0, m_edit->GetStyleAt(1));
}

TEST_F(SyntaxEditTest, UnusableSyntaxAndStyleFilesGiveThePlainDefault) {
    OneSyntax files = CppSyntax();
    files.packageDefaultAttrs = "fg='#100000'";
    files.Write(m_dir);
    std::string nested;
    // Elements nested 50000 deep and never closed. Besides being malformed, this would exhaust the
    // stack of a reader that descends without a limit.
    for (int i = 0; i < 50000; ++i) nested += "<Lexer>";
    // Written after files.Write, so it replaces the good x.xml, and the line below does the same
    // to the sheet. Only the package file remains readable.
    m_dir.Write("x.xml", SyntaxXml("X", nested));
    m_dir.Write("sheet.xml", "not a style sheet");
    Install(files.PackageBody());
    m_edit->SetText("int x;\n");
    Apply(m_edit, 0);
    EXPECT_FALSE(Package().GetSyntax(0)->IsLoaded());
    EXPECT_EQ(kPlainTextLexer, m_edit->GetLexer());
    EXPECT_EQ("#100000", Hex(m_edit->StyleGetForeground(0))) << "the package's default style";
    // Tried again at the next use, still without a crash.
    m_edit->SetSyntax(0, -1, false);
    // Selecting the syntax once more makes the refresh do its work again; without it nothing would
    // have changed and the broken file would not be asked for.
    m_edit->RefreshSyntaxStyling();
    PumpEvents();
    EXPECT_EQ(kPlainTextLexer, m_edit->GetLexer());
}

// The text is styled as it is shown, not in one pass over the whole text.
TEST_F(SyntaxEditTest, AHugeTextIsStyledAsItIsShown) {
    OneSyntax files = CppSyntax();
    files.keywords = "<keyword value='0'>int return</keyword>";
    files.Write(m_dir);
    Install(files.PackageBody());
    std::string line = "int f(int a) { return a * 2; } // a comment to make the line longer\n";
    std::string text;
    // Reserves room in advance so the text is not copied again and again while it grows to about
    // twenty million bytes.
    text.reserve(20'000'000);
    while (text.size() < 20'000'000) text += line;
    // No change events are sent while the bulk text goes in; the editor's usual mask is put back
    // right after, so later typing is reported as normal.
    m_edit->SetModEventMask(0);
    m_edit->AddTextRaw(text.data(), static_cast<int>(text.size()));
    m_edit->SetModEventMask(kModEventMask);
    // Adding text leaves the caret behind it. Going back to the start makes the first lines the
    // visible ones, which the check on position 0 depends on.
    m_edit->GotoPos(0);
    Apply(m_edit, 0);
    m_edit->Update();
    PumpEvents();
    EXPECT_EQ(5, m_edit->GetStyleAt(0)) << "the first lines are shown, so styled";
    // The bound is loose on purpose: the component may style somewhat past the visible lines, but
    // half the text would mean that it did far more than was shown.
    EXPECT_LT(m_edit->GetEndStyled(), m_edit->GetLength() / 2);
    // The expensive direction: showing the end needs the styling to catch up with everything
    // before it, and typing there must still work.
    m_edit->DocumentEnd();
    m_edit->AddText("int");
    m_edit->Update();
    PumpEvents();
    EXPECT_EQ(m_edit->GetLength(), m_edit->GetCurrentPos());
}

// Typing at the end of a coloured text repaints the typed line. The folder's
// pass that reaches the end of the text reports a fold change past the last
// line; reported during a paint it made the component abandon the paint and
// paint the whole window again, at every other key.
TEST_F(SyntaxEditTest, TypingAtTheEndOfAColouredTextRepaintsOnlyTheLine) {
    Vx_Config settings("Vexmir");
    // Puts the shipped packages into the temporary folder, so the tests work on copies and the
    // source tree is left alone.
    ASSERT_TRUE(RegisterBundledPackages(settings, wxString::FromUTF8(std::string(VX_SOURCE_DIR) + "/data"),
                                        m_dir.WxPath("themes")));
    // Set directly and not through Install, which would write a package file of its own.
    m_package = std::make_unique<CurrentPackage>(m_dir.Path("themes/Light.xml"));
    std::string text;
    // Three lines per round, 6000 in all, plus the empty line after the last break, where the keys
    // are typed.
    for (int i = 0; i < 2000; ++i)
        text += "int f" + std::to_string(i) + "(int a) {\n    return a * 2; // twice\n}\n";
    m_edit->SetModEventMask(0);
    m_edit->AddTextRaw(text.data(), static_cast<int>(text.size()));
    m_edit->SetModEventMask(kModEventMask);
    Apply(m_edit, Package().FindSyntaxForFile("a.cpp"));
    ASSERT_EQ(wxSTC_LEX_CPP, m_edit->GetLexer());
    // Folding has to be active and shown, otherwise the fold change this test is about could not
    // occur.
    ASSERT_GT(m_edit->GetMarginWidth(kMarginFolding), 0);
    m_edit->DocumentEnd();
    // Gets the jump to the end painted before the handler is bound, so that this full paint is not
    // measured.
    m_edit->Update();
    PumpEvents();

    int tallest = 0;
    // Handlers bound this way run before the editor's own. Skip passes the event on; without it
    // the editor would never paint. The update region is valid only during the paint event, so it
    // has to be read here.
    m_edit->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        tallest = std::max(tallest, m_edit->GetUpdateRegion().GetBox().height);
        event.Skip();
    });
    const int lineHeight = m_edit->TextHeight(0);
    // A full repaint must be clearly taller than the three lines allowed below, or the limit could
    // not tell the two apart.
    ASSERT_GT(m_edit->GetClientSize().y, 8 * lineHeight);
    // On the empty last line, a key at a time, each painted at once as the
    // screen shows it; a paint thrown away shows at the next key's.
    for (const char* key : {"i", "n", "t", " ", "x", ";", " ", "/", "/", " ", "n", ""}) {
        // Reset before the key, so the value covers the paints caused by this key and any left
        // over from the one before.
        tallest = 0;
        m_edit->AddText(key);
        m_edit->Update();
        // The final empty key types nothing. It gives a paint dropped at the last real key the
        // chance to show, so for it no paint at all is fine.
        if (*key) {
            EXPECT_GT(tallest, 0) << "key '" << key << "'";
        }
        // Three lines leave room for the typed line and its neighbours; a repaint of the window
        // would be at least eight.
        EXPECT_LE(tallest, 3 * lineHeight) << "key '" << key << "'";
    }
    // Styled as the paint would have styled it.
    EXPECT_EQ(m_edit->GetLength(), m_edit->GetEndStyled());
    // The keys spell "int x; // n", so the last character belongs to a line comment.
    EXPECT_EQ(wxSTC_C_COMMENTLINE, m_edit->GetStyleAt(m_edit->GetLength() - 1));
    // "int" starts the line, as it starts the text.
    EXPECT_EQ(m_edit->GetStyleAt(0),
              m_edit->GetStyleAt(m_edit->PositionFromLine(m_edit->GetLineCount() - 1)));
}

// --- the shipped packages -----------------------------------------------------------

TEST_F(SyntaxEditTest, EveryShippedSyntaxUsesALexerTheComponentHas) {
    Vx_Config settings("Vexmir");
    ASSERT_TRUE(RegisterBundledPackages(settings, wxString::FromUTF8(std::string(VX_SOURCE_DIR) + "/data"),
                                        m_dir.WxPath("themes")));
    m_package = std::make_unique<CurrentPackage>(m_dir.Path("themes/Light.xml"));
    m_edit->SetText("int main() { return 0; } // x\n");
    // The number of syntaxes shipped; it has to be raised when one is added, and it keeps the loop
    // below from passing on an empty package.
    ASSERT_EQ(25, Package().GetSyntaxCount());
    for (int i = 0; i < Package().GetSyntaxCount(); ++i) {
        for (int style = 0; style < Package().GetStyleCount(); ++style) {
            // An explicit sheet index takes precedence over the sheet the syntax names, so each
            // syntax is tried with each sheet.
            Apply(m_edit, i, style);
            Vx_SyntaxDef& syntax = *Package().GetSyntax(i);
            ASSERT_TRUE(syntax.IsLoaded()) << syntax.GetPath();
            EXPECT_EQ(syntax.GetLexer(), m_edit->GetLexer()) << syntax.GetName();
            // The component's own name for the lexer shows whether it really has one, which the
            // number alone does not: an unknown number is reported back unchanged.
            const wxString language = m_edit->GetLexerLanguage();
            EXPECT_FALSE(language.empty()) << syntax.GetName() << ": lexer " << syntax.GetLexer();
            if (syntax.GetLexer() != kPlainTextLexer) {
                // "null" is the name of the lexer that colours nothing. A syntax that asks for
                // another one must not end up with it.
                EXPECT_NE("null", language) << syntax.GetName() << ": lexer " << syntax.GetLexer();
            }
            EXPECT_EQ(Package().GetStyle(style), m_edit->GetStyleSheet());
        }
    }
    // Applying writes nothing.
    EXPECT_TRUE(SameBytes(ReadFileBytes(ShippedThemesDir() + "/syntax/cpp.xml"),
                          m_dir.Read("themes/syntax/cpp.xml")));
}

}  // namespace
