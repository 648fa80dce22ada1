// Syntax theme packages, syntax definitions and style sheets read from small
// files: look-ups, unusable files, links, the style-sheet choice, option
// sets, the syntax menu history, the menus and writing the package back.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/menu.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/app_paths.h"
#include "config/config.h"
#include "config/history_list.h"
#include "support/gui_util.h"
#include "support/syntax_files.h"
#include "syntax/syntax_def.h"
#include "syntax/syntax_style.h"
#include "syntax/syntax_theme_package.h"

using namespace vxtest;

namespace {

// FromUTF8 decodes the bytes as UTF-8 whatever the locale is, so that paths and names holding
// non-ASCII characters compare equal on different machines.
wxString Wx(const std::string& text) { return wxString::FromUTF8(text); }

// A package loaded from a file of the test's folder.
std::unique_ptr<Vx_SyntaxThemePackage> LoadPackage(const std::string& path, const wxString& name = "Given") {
    // The name given here is a fallback: a name in the package file replaces it. Load(false) makes
    // an empty package of a file that is missing or unusable, so the result is not checked and
    // callers see such a failure through their own expectations on the contents.
    auto package = std::make_unique<Vx_SyntaxThemePackage>(Wx(path), name);
    package->Load(false);
    return package;
}

// The package list, emptied before and after a test that fills it.
class PackageListGuard {
public:
    // Resetting in the constructor as well drops what an earlier test in the same process may have
    // left in the statics. A test declares the guard before it fills the list, so that the
    // destructor also runs when an ASSERT returns early.
    PackageListGuard() { Reset(); }
    ~PackageListGuard() { Reset(); }

private:
    static void Reset() {
        // The current package is a plain pointer into s_packages, so it is cleared before the list
        // that keeps its target alive.
        Vx_SyntaxThemePackage::s_currentPackage = nullptr;
        Vx_SyntaxThemePackage::s_currentPackageIndex = -1;
        Vx_SyntaxThemePackage::s_packages.clear();
    }
};

// Two syntaxes share the name C and the mask *.c, at indexes 0 and 1. A look-up by name gives 1,
// the later one, while a look-up by file name gives 0, the first match. The two search directions
// differ on purpose in the expectations, so a change that unifies them fails here.
TEST(SyntaxPackageTest, LookupsByNameFindTheLaterOfTwoEntries) {
    TempDir dir;
    const std::string path = dir.Write("p.xml", PackageXml("P", R"(
        <SyntaxManager>
            <Syntax filename="a.xml" name="C" desc="First C" filemask="*.c" />
            <Syntax filename="b.xml" name="C" desc="Second C" filemask="*.c" />
            <Syntax filename="/elsewhere/t.xml" name="T" desc="" filemask="*.txt" />
        </SyntaxManager>
        <StylesManager>
            <Style filename="s1.xml" stylename="S" />
            <Style filename="s2.xml" stylename="S" />
        </StylesManager>
        <Options><Global><Default lexname="C" stylename="S" /></Global></Options>)"));
    auto package = LoadPackage(path);
    ASSERT_EQ(3, package->GetSyntaxCount());
    EXPECT_EQ(1, package->FindSyntaxByName("C"));
    // The default is stored as a name, not an index: lexname "C" goes through the same name
    // look-up and therefore also lands on entry 1. The default style "S" is resolved in the same
    // way.
    EXPECT_EQ(1, package->GetDefaultSyntaxIndex());
    EXPECT_EQ(package->GetSyntax(1), package->GetDefaultSyntax());
    EXPECT_EQ(1, package->FindStyleByName("S"));
    EXPECT_EQ(1, package->GetDefaultStyleIndex());
    EXPECT_EQ(package->GetStyle(1), package->GetDefaultStyle());
    // The file masks are searched from the start.
    EXPECT_EQ(0, package->FindSyntaxForFile("/x/a.c"));
    EXPECT_EQ("Second C", package->GetSyntax(1)->GetDescription());
    EXPECT_EQ("T", package->GetSyntax(2)->GetDescription()) << "an empty description is the name";
    // A relative file name is resolved against the folder of the package file, giving <dir>/a.xml,
    // while the absolute /elsewhere/t.xml is kept as it stands. None of these files exist, so the
    // paths are built without touching them.
    EXPECT_EQ(Wx(dir.Path("a.xml")), package->GetSyntax(0)->GetPath());
    EXPECT_EQ("/elsewhere/t.xml", package->GetSyntax(2)->GetPath());
    EXPECT_EQ(Wx(dir.Path("s2.xml")), package->GetStyle(1)->GetPath());
    // Indexes just outside the range, 3 with three entries and -1, give null instead of an entry.
    // Callers that take an index from a menu or the settings can rely on that.
    EXPECT_EQ(nullptr, package->GetSyntax(3));
    EXPECT_EQ(nullptr, package->GetStyle(-1));
}

// One case of a package file that cannot be used. The label also becomes part of the test's name,
// so it has to differ from the other labels once blanks are replaced.
struct UnusableFile {
    const char* label;
    // When false, no file is written and `bytes` is ignored; the test then also expects that no
    // file has appeared.
    bool exists;
    // A std::string and not a C string, because the binary case contains a zero byte.
    std::string bytes;
};

// Builds balanced tags, for example <a><a></a></a> inside the root for a depth of 2. The text is
// well-formed and has the right root and version, so the depth alone is what makes the loader turn
// it down.
std::string DeeplyNested(int depth) {
    std::string text = XmlHeader() + "<SyntaxThemePackage version=\"1\">";
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text + "</SyntaxThemePackage>";
}

class UnusablePackageTest : public ::testing::TestWithParam<UnusableFile> {};

// Takes one package object through both kinds of loading. Load(true) must fail and leave it
// unloaded; Load(false) on the same object must then succeed with an empty package, whose getters
// and look-ups are tried one after the other. The file is compared last, so the loading and the
// look-ups are both covered by that check.
TEST_P(UnusablePackageTest, GivesAnEmptyPackageWithPlaceholdersAndLeavesTheFileAlone) {
    const UnusableFile& c = GetParam();
    TempDir dir;
    const std::string path = dir.Path("p.xml");
    if (c.exists) {
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    }

    Vx_SyntaxThemePackage package(Wx(path), "Given");
    EXPECT_FALSE(package.Load(true)) << "open only: nothing is made up";
    EXPECT_FALSE(package.IsLoaded());

    EXPECT_TRUE(package.Load(false));
    ASSERT_TRUE(package.IsLoaded());
    EXPECT_EQ(0, package.GetSyntaxCount());
    EXPECT_EQ(0, package.GetStyleCount());
    EXPECT_EQ(-1, package.GetDefaultSyntaxIndex());
    EXPECT_EQ(-1, package.GetDefaultStyleIndex());
    // The default index is -1, yet the default syntax and style are still objects. Code that draws
    // or asks for a lexer can therefore use them without a null check, even when the package has
    // no entries.
    ASSERT_NE(nullptr, package.GetDefaultSyntax());
    ASSERT_NE(nullptr, package.GetDefaultStyle());
    EXPECT_EQ("Given", package.GetName());
    EXPECT_EQ(-1, package.FindSyntaxForFile("/x/a.c"));
    // The vector starts with a leftover pair to show that ListSyntaxesForFile empties its output
    // first and does not append to it, also when it finds nothing.
    std::vector<std::pair<wxString, wxString>> pairs{{"stale", "entry"}};
    EXPECT_EQ(0, package.ListSyntaxesForFile(pairs, wxString(), false));
    EXPECT_TRUE(pairs.empty());

    // Both indexes are passed in and out. With no entries to fall back on they stay at -1, so a
    // caller still has to handle -1 after ResolveSyntax.
    int syntax = -1, style = -1;
    package.ResolveSyntax(syntax, style, false);
    EXPECT_EQ(-1, syntax);
    EXPECT_EQ(-1, style);
    // The placeholder syntax has no options set to store into, so the returned node tests as
    // false. Callers must check the node before they use its config or element.
    EXPECT_FALSE(package.GetSyntaxOptions(*package.GetDefaultSyntax()));
    EXPECT_EQ(kPlainTextLexer, package.GetDefaultSyntax()->GetLexer());
    HistoryList history(9);
    package.LoadSyntaxHistory(history);
    EXPECT_EQ(0u, history.GetCount());

    if (c.exists)
        EXPECT_TRUE(SameBytes(c.bytes, ReadFileBytes(path))) << "loading never writes";
    else
        EXPECT_FALSE(FileExists(path)) << "loading never writes";
}

// The binary case passes the length 5 explicitly, since a std::string made from the literal alone
// would stop at the leading zero byte and repeat the empty case. The case with version 2 lists a
// syntax, so its expected count of 0 shows that the contents of a file with another version are
// not taken over.
INSTANTIATE_TEST_SUITE_P(
    Files, UnusablePackageTest,
    ::testing::Values(
        UnusableFile{"missing", false, ""}, UnusableFile{"empty", true, ""},
        UnusableFile{"not XML", true, "this is <not xml"},
        UnusableFile{"binary", true, std::string("\x00\xff\xfe<\x01", 5)},
        UnusableFile{"other root", true, XmlHeader() + "<Other version=\"1\"><SyntaxManager /></Other>"},
        UnusableFile{"other version", true,
                     XmlHeader() + "<SyntaxThemePackage version=\"2\" name=\"X\"><SyntaxManager>"
                                   "<Syntax filename=\"a.xml\" name=\"A\" /></SyntaxManager>"
                                   "</SyntaxThemePackage>"},
        UnusableFile{"nested too deep", true, DeeplyNested(100000)}),
    [](const ::testing::TestParamInfo<UnusableFile>& file) {
        // GoogleTest allows only letters, digits and underscores in the name of a parameterized
        // test, so "not XML" becomes "not_XML". A label with other punctuation would need more
        // than this replacement.
        std::string name = file.param.label;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// The name passed to the constructor stands for the one in the settings. It survives loading when
// the root element has no name attribute, as in a.xml, and gives way to the file's own name in
// b.xml.
TEST(SyntaxPackageTest, APackageFileWithoutNameKeepsTheNameFromTheSettings) {
    TempDir dir;
    auto unnamed =
        LoadPackage(dir.Write("a.xml", XmlHeader() + "<SyntaxThemePackage version=\"1\" />"), "Mine");
    EXPECT_EQ("Mine", unnamed->GetName());
    auto named = LoadPackage(dir.Write("b.xml", PackageXml("Theirs", "")), "Mine");
    EXPECT_EQ("Theirs", named->GetName());
}

// --- syntax definitions -----------------------------------------------------

TEST(SyntaxDefTest, StatesTakeTheirNumbersAndNamesFromTheLexer) {
    TempDir dir;
    // The syntax file itself gets an empty description, and its name comes from the Lexer element.
    // The constructor arguments all differ from the file's values, so a value that Load fails to
    // replace shows up in the expectations below.
    const std::string path = dir.Write("d.xml", SyntaxXml("", R"(
        <Lexer name="Demo" filemask="*.d">
            <State name="Pair" value="1,,3" />
            <State name="Odd" value="12abc,x,-4" />
            <State name="Empty" value="" />
            <State name="" value="9" />
            <State value="8" />
        </Lexer>)"));
    Vx_SyntaxDef syntax(Wx(path), "FromPackage", "From package", "*.p");
    EXPECT_EQ("*.p", syntax.GetFileMask()) << "the package's values until the file is read";
    ASSERT_TRUE(syntax.Load());
    EXPECT_EQ("Demo", syntax.GetName());
    EXPECT_EQ("Demo", syntax.GetDescription()) << "an empty description is the name";
    EXPECT_EQ("*.d", syntax.GetFileMask());
    EXPECT_EQ(kPlainTextLexer, syntax.GetLexer()) << "a lexer without a value colours nothing";
    const auto& states = syntax.GetStates();
    // Five State elements are written and three are kept: the one with an empty name and the one
    // without a name attribute are both dropped.
    ASSERT_EQ(3u, states.size()) << "states without a name are ignored";
    // The number list is split at commas and empty pieces are left out, so "1,,3" gives {1, 3} and
    // not {1, 0, 3}.
    EXPECT_EQ((std::vector<int>{1, 3}), states.at("Pair").m_styleNumbers);
    // A piece counts as its leading number: 12abc gives 12, x has no digits and gives 0, and -4
    // keeps its sign. Malformed pieces therefore keep their place in the list, unlike empty ones.
    EXPECT_EQ((std::vector<int>{12, 0, -4}), states.at("Odd").m_styleNumbers);
    EXPECT_TRUE(states.at("Empty").m_styleNumbers.empty());
    EXPECT_EQ("Pair", states.at("Pair").m_link) << "a state is drawn with its own name by default";
}

// One lexer look-up. The body goes inside the syntax file's root element.
struct LexerCase {
    const char* label;
    const char* body;  // null: no file
    // The expected number. A missing or negative value, a missing Lexer element and a missing file
    // all give 1, the same fallback as for a lexer without a value in the test above, where it is
    // called kPlainTextLexer.
    int lexer;
};

class SyntaxLexerTest : public ::testing::TestWithParam<LexerCase> {};

// Load is deliberately not called: GetLexer has to read the file by itself on first use, and must
// still give a usable number when there is no file to read.
TEST_P(SyntaxLexerTest, LexerNumber) {
    const LexerCase& c = GetParam();
    TempDir dir;
    const std::string path = c.body ? dir.Write("s.xml", SyntaxXml("S", c.body)) : dir.Path("missing.xml");
    Vx_SyntaxDef syntax(Wx(path), "S", "S", "");
    EXPECT_EQ(c.lexer, syntax.GetLexer()) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Lexers, SyntaxLexerTest,
                         ::testing::Values(LexerCase{"given", "<Lexer name='S' value='3' />", 3},
                                           LexerCase{"no value", "<Lexer name='S' />", 1},
                                           LexerCase{"negative", "<Lexer name='S' value='-3' />", 1},
                                           LexerCase{"no Lexer element", "<KeyWords />", 1},
                                           LexerCase{"no file", nullptr, 1}));

// Links to be tried under different sheets. The Default block sends Comment to Remark, names a
// state that does not exist (Ghost) and gives Word an empty target; Code has no link. Theme Dark
// overrides the link of Comment, while theme Light exists but holds no links of its own.
const char* const kLinkedSyntax = R"(
    <Lexer name="L" value="3">
        <State name="Comment" value="1" />
        <State name="Code" value="0" />
        <State name="Word" value="5" />
    </Lexer>
    <Themes default="">
        <Default>
            <Dict>
                <Link name="Comment" value="Remark" />
                <Link name="Ghost" value="Remark" />
                <Link name="Word" value="" />
            </Dict>
        </Default>
        <Theme name="Dark"><Dict><Link name="Comment" value="Shadow" /></Dict></Theme>
        <Theme name="Light" />
    </Themes>)";

// One sheet name to select, whether the syntax file has a Theme element of that name, and the
// style the Comment state must then be drawn with.
struct LinkCase {
    const char* sheet;
    bool hasTheme;
    const char* commentLink;
};

class SyntaxLinkTest : public ::testing::TestWithParam<LinkCase> {};

// Links are layered: a state starts out linked to its own name, the Default block is laid over
// that, and the chosen theme over both. For Comment under Dark this gives Comment, then Remark,
// then Shadow; under Light or the unknown Blue it ends at Remark.
TEST_P(SyntaxLinkTest, DefaultLinksHoldUnderEverySheetUnlessItsThemeLinksElsewhere) {
    const LinkCase& c = GetParam();
    TempDir dir;
    Vx_SyntaxDef syntax(Wx(dir.Write("l.xml", SyntaxXml("L", kLinkedSyntax))), "L", "L", "");
    ASSERT_TRUE(syntax.Load());
    EXPECT_EQ(c.hasTheme, syntax.SelectTheme(c.sheet));
    // Selecting a sheet without a theme returns false and leaves the theme name empty. The name
    // that was asked for is not kept, so GetThemeName tells whether a theme is in force.
    EXPECT_EQ(c.hasTheme ? wxString(c.sheet) : wxString(), syntax.GetThemeName());
    const auto& states = syntax.GetStates();
    EXPECT_EQ(c.commentLink, states.at("Comment").m_link);
    EXPECT_EQ("Code", states.at("Code").m_link);
    EXPECT_EQ("Word", states.at("Word").m_link) << "an empty link value is ignored";
    EXPECT_EQ(0u, states.count("Ghost")) << "a link to a state that does not exist makes none";
}

INSTANTIATE_TEST_SUITE_P(Sheets, SyntaxLinkTest,
                         ::testing::Values(LinkCase{"", false, "Remark"}, LinkCase{"Blue", false, "Remark"},
                                           LinkCase{"Light", true, "Remark"},
                                           LinkCase{"Dark", true, "Shadow"}));

// The default attribute of Themes names the theme, so Load applies it without a call to
// SelectTheme. With append 1 the text is joined to the lexer's mask as it stands, "*.d" and
// ";*.dk" giving "*.d;*.dk"; with 0 it replaces the mask, and the leading semicolon stays.
TEST(SyntaxDefTest, TheStyleThemeChosenInTheFileExtendsOrReplacesTheMask) {
    TempDir dir;
    // The first element spells out its type so that the compiler can deduce the list's element
    // type; the second can then be a bare brace list.
    for (const auto& [append, expected] :
         {std::pair<const char*, const char*>{"1", "*.d;*.dk"}, {"0", ";*.dk"}}) {
        const std::string body = std::string(R"(<Lexer name="D" filemask="*.d" />
            <Themes default="Dark"><Theme name="Dark"><FileMask append=")") +
                                 append + R"(">;*.dk</FileMask></Theme></Themes>)";
        Vx_SyntaxDef syntax(Wx(dir.Write("d.xml", SyntaxXml("D", body))), "D", "D", "");
        ASSERT_TRUE(syntax.Load());
        EXPECT_EQ("Dark", syntax.GetThemeName());
        EXPECT_EQ(expected, syntax.GetFileMask()) << "append " << append;
    }
}

// A package with three style sheets, one named like the syntax, and the
// syntax file `syntaxBody` as its only syntax.
std::unique_ptr<Vx_SyntaxThemePackage> PackageWithSheets(const TempDir& dir, const std::string& syntaxBody,
                                                         const std::string& packageOptions = "") {
    // demo.xml has to be written under the very name the package entry uses, as the entry is
    // resolved against the package's folder. The style sheets are entries without files, which is
    // enough because sheets are chosen by index and name.
    dir.Write("demo.xml", SyntaxXml("Demo", syntaxBody));
    // The sheets get the indexes Light 0, Dark 1 and Demo 2, and the tests rely on this order. The
    // package default is Light and the syntax is called Demo, so a fallback to the package default
    // (0) can be told from a match by name (2). packageOptions is spliced into the Options tag and
    // must be empty or complete attributes.
    return LoadPackage(dir.Write(
        "p.xml",
        PackageXml("P", R"(
        <SyntaxManager><Syntax filename="demo.xml" name="Demo" desc="" filemask="*.demo" /></SyntaxManager>
        <StylesManager>
            <Style filename="light.xml" stylename="Light" />
            <Style filename="dark.xml" stylename="Dark" />
            <Style filename="demo-sheet.xml" stylename="Demo" />
        </StylesManager>
        <Options )" + packageOptions +
                            R"(><Global><Default lexname="Demo" stylename="Light" /></Global></Options>)")));
}

// Follows one choice from memory to disk: pick a sheet without persisting, persist another one,
// repeat it, look it up again through both SelectStyleSheet and ResolveSyntax, then save and read
// the file afresh.
TEST(SyntaxDefTest, ChoosingAStyleSheetWithPersistWritesItIntoTheSyntaxFile) {
    TempDir dir;
    auto package = PackageWithSheets(dir, R"(<Lexer name="Demo" value="3" /><Themes default="" />)");
    Vx_SyntaxDef& syntax = *package->GetSyntax(0);
    const std::string before = dir.Read("demo.xml");

    // Nothing chosen and nothing in the file: the sheet named like the syntax.
    int style = -1;
    // The style index is passed in and out: -1 asks for a choice and comes back as the sheet
    // chosen. Without persist the choice touches neither the revision nor the changed state.
    syntax.SelectStyleSheet(*package, style, false);
    EXPECT_EQ(2, style);
    // Taken after the first selection, so that the later comparisons count just the persisted
    // choices.
    const int revision = syntax.GetRevision();
    EXPECT_FALSE(syntax.IsChanged());

    style = 1;
    syntax.SelectStyleSheet(*package, style, true);
    EXPECT_EQ(1, style);
    // One persisted change raises the revision by exactly one. Code that keeps the last revision
    // it saw can tell from this that the syntax has to be looked at again.
    EXPECT_EQ(revision + 1, syntax.GetRevision());
    EXPECT_TRUE(syntax.IsChanged());
    EXPECT_EQ(before, dir.Read("demo.xml")) << "written at the next save, not at once";
    style = 1;
    syntax.SelectStyleSheet(*package, style, true);
    EXPECT_EQ(revision + 1, syntax.GetRevision()) << "the same choice again changes nothing";

    // Nothing chosen now means the sheet the file names.
    style = -1;
    // The file's default now says Dark in memory, so it wins over the sheet named like the syntax:
    // the same call that gave 2 at the start gives 1. An index passed in comes first, then the
    // file's choice, then the name match.
    syntax.SelectStyleSheet(*package, style, false);
    EXPECT_EQ(1, style);
    int syntaxIndex = 5;  // not a syntax: the package's default one
    // Set back to -1 so that ResolveSyntax has to find the sheet itself. Index 5 is out of range
    // with one syntax and becomes 0, and the sheet is then the one this syntax names, not the
    // package's default Light.
    style = -1;
    package->ResolveSyntax(syntaxIndex, style, false);
    EXPECT_EQ(0, syntaxIndex);
    EXPECT_EQ(1, style);

    EXPECT_TRUE(syntax.SaveIfChanged(true));
    // Opened as a new document, so the value is read from the disk and not from the syntax's own
    // copy in memory.
    auto written = Vx_Config::OpenExisting(Wx(dir.Path("demo.xml")), "VexmirSyntax", 1);
    ASSERT_TRUE(written);
    EXPECT_EQ("Dark", Vx_ConfigPath(*written, "/Themes")->ReadString("default", wxString()));
}

// The file names a sheet, Gone, that the package does not list, and no sheet is called Other, so
// the first two sources fail. The default is Dark at index 1 and not the first sheet, so falling
// back to index 0 would be noticed.
TEST(SyntaxDefTest, ASheetNamedNowhereFallsBackToThePackageDefault) {
    TempDir dir;
    dir.Write("other.xml", SyntaxXml("Other", R"(<Lexer name="Other" /><Themes default="Gone" />)"));
    auto package = LoadPackage(dir.Write("p.xml", PackageXml("P", R"(
        <SyntaxManager><Syntax filename="other.xml" name="Other" /></SyntaxManager>
        <StylesManager>
            <Style filename="light.xml" stylename="Light" />
            <Style filename="dark.xml" stylename="Dark" />
        </StylesManager>
        <Options><Global><Default lexname="Other" stylename="Dark" /></Global></Options>)")));
    int style = -1;
    package->GetSyntax(0)->SelectStyleSheet(*package, style, false);
    EXPECT_EQ(1, style);
}

// One way of deciding which options set of a syntax is used. Both the package and the syntax can
// name a set in a theme attribute, and the last two fields say which element must be chosen.
struct OptionSetCase {
    const char* label;
    const char* packageOptions;  // attributes of the package's /Options
    const char* syntaxOptions;   // the syntax's /Options element
    const char* elementName;
    const char* setName;  // the name attribute of the element, empty for Default
};

class SyntaxOptionsTest : public ::testing::TestWithParam<OptionSetCase> {};

// Finds the options set in force, writes a value into it, commits the change and looks for the
// value in the saved file. GetSyntaxOptions and CommitSyntaxOptions belong together: the first
// hands out a place in the syntax's document, the second tells the syntax that its document has
// changed.
TEST_P(SyntaxOptionsTest, OptionsAreStoredInTheSetInForceAndCommittedToTheSyntax) {
    const OptionSetCase& c = GetParam();
    TempDir dir;
    auto package = PackageWithSheets(dir, std::string(R"(<Lexer name="Demo" value="3" />)") + c.syntaxOptions,
                                     c.packageOptions);
    Vx_SyntaxDef& syntax = *package->GetSyntax(0);
    // The node pairs the document with an element in it. The document is the syntax's own, not a
    // copy, so what is written through the node is what SaveIfChanged later saves. Sets that do
    // not exist yet are made by this call.
    const Vx_ConfigNode node = package->GetSyntaxOptions(syntax);
    ASSERT_TRUE(node) << c.label;
    ASSERT_EQ(syntax.GetConfig(), node.config);
    {
        // Moves the document's position to the set; the block ends this before the commit, so the
        // calls that follow do not depend on a position left inside the options.
        Vx_ConfigPath at(*node.config, node.element);
        EXPECT_EQ(wxString("/Options/") + c.elementName, node.config->GetPath()) << c.label;
        EXPECT_EQ(c.setName, node.config->ReadString("name", wxString())) << c.label;
        Vx_ConfigPath(*node.config, "View")->WriteInt("WrapMode", 1);
    }
    const int revision = syntax.GetRevision();
    // Passing the package's document has to be refused without any effect. Otherwise the syntax
    // would be marked as changed for a write that went somewhere else.
    EXPECT_FALSE(package->CommitSyntaxOptions(package->GetConfig(), syntax)) << "not the syntax's document";
    EXPECT_EQ(revision, syntax.GetRevision());
    // Writing the value alone does not announce the change; the commit raises the revision by one,
    // and the save that follows then puts it into demo.xml.
    EXPECT_TRUE(package->CommitSyntaxOptions(node.config, syntax));
    EXPECT_EQ(revision + 1, syntax.GetRevision());
    EXPECT_TRUE(syntax.SaveIfChanged(true));

    auto written = Vx_Config::OpenExisting(Wx(dir.Path("demo.xml")), "VexmirSyntax", 1);
    ASSERT_TRUE(written);
    Vx_ConfigPath options(*written, "/Options");
    // An empty set name means the Default element, which is found by its tag. A Theme element has
    // to be found by its name attribute, as several may stand side by side. Both calls move to the
    // element, and the read of View below starts from there.
    if (*c.setName) {
        ASSERT_TRUE(written->FindPath(c.elementName, "name", c.setName)) << c.label;
    } else {
        ASSERT_TRUE(written->GoTo(c.elementName)) << c.label;
    }
    EXPECT_EQ(1, Vx_ConfigPath(*written, "View")->ReadInt("WrapMode", 0)) << c.label;
}

// The second case names Wide in the package and Mine in the syntax, and Wide must win. In the
// third Mine is made although a Default exists, since a named set is not replaced by the default
// one. In the last case nothing is named, so Default is used even though a Theme comes first.
INSTANTIATE_TEST_SUITE_P(
    Sets, SyntaxOptionsTest,
    ::testing::Values(
        OptionSetCase{"none named: the default set is made", "", "", "Default", ""},
        OptionSetCase{"the package names one", "theme=\"Wide\"", "<Options theme=\"Mine\" />", "Theme",
                      "Wide"},
        OptionSetCase{"the syntax names one", "", "<Options theme=\"Mine\"><Default /></Options>", "Theme",
                      "Mine"},
        OptionSetCase{
            "an existing default set", "",
            "<Options><Theme name=\"Other\" /><Default><View ShowWhiteSpace=\"1\" /></Default></Options>",
            "Default", ""}));

// --- the syntax menu history --------------------------------------------------

const char* const kThreeSyntaxes = R"(
    <SyntaxManager>
        <Syntax filename="a.xml" name="A" desc="Ay" />
        <Syntax filename="b.xml" name="B" desc="Bee" />
        <Syntax filename="c.xml" name="C" desc="Cee" />
    </SyntaxManager>)";

// Flattens a history to pairs of text and index in its own order, so that a single comparison
// covers order, texts and indexes and a failure prints both lists.
std::vector<std::pair<wxString, int>> Entries(const HistoryList& history) {
    std::vector<std::pair<wxString, int>> entries;
    for (size_t i = 0; i < history.GetCount(); ++i)
        entries.emplace_back(history.GetEntry(i), history.GetKey(i));
    return entries;
}

// The entries are added with the indexes 0, 2, 1, so neither a sorted nor a reversed list would
// pass for the saved order.
TEST(SyntaxHistoryTest, TheOrderSurvivesSavingAndLoadingThePackage) {
    TempDir dir;
    const std::string path = dir.Write("p.xml", PackageXml("P", kThreeSyntaxes));
    HistoryList history(9);
    history.AddEntry("Ay", 0);
    history.AddEntry("Cee", 2);
    history.AddEntry("Bee", 1);
    {
        // The package lives in a block of its own and is gone before the file is loaded again.
        // SaveSyntaxHistory alone only hands the order to the package; Save writes the file, so
        // both are needed here.
        auto package = LoadPackage(path);
        package->SaveSyntaxHistory(history);
        ASSERT_TRUE(package->Save());
    }
    auto package = LoadPackage(path);
    HistoryList loaded(9);
    package->LoadSyntaxHistory(loaded);
    EXPECT_EQ(Entries(history), Entries(loaded));
}

TEST(SyntaxHistoryTest, StaleEntriesAreFoundByNameAndUnknownOnesSkipped) {
    TempDir dir;
    // Oldest first, as written: the last entry ends up at the top.
    const std::string path = dir.Write("p.xml", PackageXml("P", std::string(kThreeSyntaxes) + R"(
        <Options><SyntaxMenuHistory>
            <File ID="0">Gone</File>
            <File ID="9">C</File>
            <File ID="1">B</File>
            <File ID="-4">A</File>
        </SyntaxMenuHistory></Options>)"));
    auto package = LoadPackage(path);
    // The ID is a hint and the name decides. Gone matches no syntax and is dropped although its ID
    // 0 is a valid index; C with ID 9 and A with ID -4 are found by name at 2 and 0; B is where
    // its ID says. Read in file order, C, B, A, with the last on top, this gives Ay, Bee, Cee,
    // shown by description.
    HistoryList history(9);
    package->LoadSyntaxHistory(history);
    EXPECT_EQ((std::vector<std::pair<wxString, int>>{{"Ay", 0}, {"Bee", 1}, {"Cee", 2}}), Entries(history));

    // With room for two, the first two usable entries in file order are kept, C and then B, and A
    // no longer fits. If the dropped Gone took a place, Bee would be lost too.
    HistoryList small(2);
    package->LoadSyntaxHistory(small);
    EXPECT_EQ((std::vector<std::pair<wxString, int>>{{"Bee", 1}, {"Cee", 2}}), Entries(small))
        << "skipped entries do not count towards the capacity";
}

// --- menus ---------------------------------------------------------------------

TEST(SyntaxMenuTest, MenusHoldAtMost222Entries) {
    // Both lists are made larger than a menu may become, with 300 entries each, so the limit is
    // what decides the number of items.
    TempDir dir;
    // The description is R&D once the XML is read. In a menu label a single ampersand marks the
    // shortcut letter, so the label has to be escaped when the menu is filled; otherwise the label
    // text checked below would come out as RD.
    std::string syntaxes = "<SyntaxManager><Syntax filename='0.xml' name='S0' desc='R&amp;D' />";
    std::string styles = "<StylesManager>";
    // Starts at 1 because S0 is already written above with its special description, which makes
    // 300 syntaxes together.
    for (int i = 1; i < 300; ++i)
        syntaxes += "<Syntax filename='" + std::to_string(i) + ".xml' name='S" + std::to_string(i) + "' />";
    for (int i = 0; i < 300; ++i)
        styles += "<Style filename='" + std::to_string(i) + ".css' stylename='T" + std::to_string(i) + "' />";
    auto package = LoadPackage(
        dir.Write("p.xml", PackageXml("P", syntaxes + "</SyntaxManager>" + styles + "</StylesManager>")));
    ASSERT_EQ(300, package->GetSyntaxCount());
    ASSERT_EQ(300, package->GetStyleCount());

    // The same limit is checked for the syntax menu and the style-sheet menu. With 222 entries the
    // first base gives the IDs 6770 to 6991 and the second 6537 to 6758, so the two ranges do not
    // meet; they would from a capacity of 234 on.
    for (const auto& [base, sheets] : {std::pair<int, bool>{6770, false}, {6537, true}}) {
        wxMenu menu;
        package->FillSyntaxMenu(base, &menu, sheets);
        ASSERT_EQ(static_cast<size_t>(kSyntaxMenuCapacity), menu.GetMenuItemCount());
        EXPECT_EQ(base, menu.FindItemByPosition(0)->GetId());
        EXPECT_EQ(base + kSyntaxMenuCapacity - 1, menu.FindItemByPosition(kSyntaxMenuCapacity - 1)->GetId());
        // The ID right after the last one must not be in use, which shows that the entries beyond
        // the limit are left out and not added under further IDs.
        EXPECT_EQ(nullptr, menu.FindItem(base + kSyntaxMenuCapacity));
        EXPECT_TRUE(menu.FindItemByPosition(0)->IsRadio());
        EXPECT_EQ(sheets ? "T0" : "R&D", menu.FindItemByPosition(0)->GetItemLabelText());
    }
}

// --- writing the package -------------------------------------------------------

TEST(SyntaxPackageSaveTest, FileNamesAreWrittenRelativeAndEqualDescriptionsEmpty) {
    TempDir dir;
    // This file really exists, because the test loads it. Its mask *.aa differs from the package's
    // *.a so that the saved entry shows which of the two was written.
    dir.Write("pkg/syntax/a.xml", SyntaxXml("", R"(<Lexer name="A" filemask="*.aa" />)"));
    // The package lies in a subfolder so that ../shared/b.xml points outside its folder. Paths are
    // made absolute in memory, and saving has to turn them back into the same relative form,
    // including the step upwards.
    const std::string path = dir.Write("pkg/p.xml", PackageXml("P", R"(
        <SyntaxManager>
            <Syntax filename="syntax/a.xml" name="A" desc="A" filemask="*.a" />
            <Syntax filename="../shared/b.xml" name="B" desc="Bee" filemask="*.b" />
        </SyntaxManager>
        <StylesManager><Style filename="styles/s.xml" stylename="S" /></StylesManager>)"));
    auto package = LoadPackage(path);
    ASSERT_TRUE(package->GetSyntax(0)->Load());  // the file's mask replaces the package's
    ASSERT_TRUE(package->Save());

    auto written = Vx_Config::OpenExisting(Wx(path), "SyntaxThemePackage", 1);
    ASSERT_TRUE(written);
    std::vector<std::vector<wxString>> rows;
    {
        Vx_ConfigPath manager(*written, "/SyntaxManager");
        Vx_ConfigIterator it;
        // The iterator keeps the place among the Syntax children, while the inner guard enters one
        // of them for a single turn and ends before the next child is asked for.
        while (written->NextChild("Syntax", it)) {
            Vx_ConfigPath entry(*written, it);
            // The default "?" tells an attribute that is not there from one that is empty. The
            // empty description expected for A thus means that desc was written, with nothing in
            // it.
            rows.push_back({written->ReadString("filename", "?"), written->ReadString("name", "?"),
                            written->ReadString("desc", "?"), written->ReadString("filemask", "?")});
        }
    }
    // A has its description dropped because it equals the name, which loading restores, and
    // carries the mask from its loaded file. B was not loaded, so its values come back as the
    // package had them.
    EXPECT_EQ((std::vector<std::vector<wxString>>{{"syntax/a.xml", "A", "", "*.aa"},
                                                  {"../shared/b.xml", "B", "Bee", "*.b"}}),
              rows);
    Vx_ConfigPath style(*written, "/StylesManager/Style");
    EXPECT_EQ("styles/s.xml", written->ReadString("filename", "?"));
    EXPECT_EQ("S", written->ReadString("stylename", "?"));
}

TEST(SyntaxPackageSaveTest, AnUnchangedPackageIsNotRewrittenAndAMissingOneIsCreated) {
    TempDir dir;
    // Written in a layout of its own: a rewrite would show.
    const std::string original = PackageXml("P",
                                            "\n  <!-- mine -->\n  <SyntaxManager>\n    "
                                            "<Syntax filename='a.xml' name='A' desc='' filemask='*.a'/>"
                                            "\n  </SyntaxManager>\n  <StylesManager/>\n");
    const std::string path = dir.Write("p.xml", original);
    auto package = LoadPackage(path);
    // Save reports success when there is nothing to write. A true result therefore does not mean
    // that the file was touched, which is why the bytes are compared next.
    ASSERT_TRUE(package->Save());
    EXPECT_TRUE(SameBytes(original, dir.Read("p.xml")));

    HistoryList history(9);
    history.AddEntry("A", 0);
    package->SaveSyntaxHistory(history);
    ASSERT_TRUE(package->Save());
    EXPECT_NE(original, dir.Read("p.xml")) << "a changed history is written";

    // Loading a missing file gives a package in memory and creates nothing. The file appears at
    // the first Save, even though nothing was changed in between.
    auto fresh = LoadPackage(dir.Path("new.xml"));
    EXPECT_FALSE(FileExists(dir.Path("new.xml")));
    EXPECT_TRUE(fresh->Save());
    EXPECT_TRUE(Vx_Config::OpenExisting(Wx(dir.Path("new.xml")), "SyntaxThemePackage", 1) != nullptr);
}

// --- the package list ------------------------------------------------------------

// Names the current package and lists (name, file in dir) entries in order.
void WritePackageList(Vx_Config& settings, const char* current, const TempDir& dir,
                      std::initializer_list<std::pair<const char*, const char*>> packages) {
    // The layout that LoadPackageList expects: the current package's name on the element itself,
    // and below it one SyntaxPackage child with a name and a path for each package, in list order.
    Vx_ConfigPath list(settings, "/Options/Global/SyntaxThemePackage");
    settings.WriteString("name", current);
    Vx_ConfigIterator it;
    for (const auto& [name, file] : packages) {
        settings.AppendChild("SyntaxPackage", it);
        // This guard ends with each turn of the loop, so the next AppendChild adds a sibling and
        // not a child of the entry just written.
        Vx_ConfigPath entry(settings, it);
        settings.WriteString("name", name);
        settings.WriteString("path", Wx(dir.Path(file)));
    }
}

// Entries 0 and 2 are both called P, and the later one must win, as with look-ups in a package.
// p2.xml has no name of its own, so the package keeps the P from the settings.
TEST(PackageListTest, TheLastPackageWithTheCurrentNameBecomesCurrent) {
    PackageListGuard guard;
    TempDir dir;
    dir.Write("p2.xml", XmlHeader() + "<SyntaxThemePackage version=\"1\" />");
    Vx_Config settings("Vexmir");
    WritePackageList(settings, "P", dir, {{"P", "p1.xml"}, {"Q", "q.xml"}, {"P", "p2.xml"}});
    Vx_SyntaxThemePackage::LoadPackageList(settings);
    ASSERT_EQ(3u, Vx_SyntaxThemePackage::s_packages.size());
    EXPECT_EQ(2, Vx_SyntaxThemePackage::s_currentPackageIndex);
    ASSERT_EQ(Vx_SyntaxThemePackage::s_packages[2].get(), Vx_SyntaxThemePackage::s_currentPackage);
    EXPECT_TRUE(Vx_SyntaxThemePackage::s_currentPackage->IsLoaded());
    EXPECT_EQ(Wx(dir.Path("p2.xml")), Vx_SyntaxThemePackage::s_currentPackage->GetPath());
    EXPECT_EQ("P", Vx_SyntaxThemePackage::s_currentPackage->GetName());
    EXPECT_FALSE(Vx_SyntaxThemePackage::s_packages[0]->IsLoaded()) << "only the current one is read";

    // The second call replaces the list made by the first. A current name that no entry carries
    // leads to index 0, so a list with entries still gets a current package.
    Vx_ConfigPath(settings, "/Options/Global/SyntaxThemePackage")->WriteString("name", "Nobody");
    Vx_SyntaxThemePackage::LoadPackageList(settings);
    EXPECT_EQ(0, Vx_SyntaxThemePackage::s_currentPackageIndex);
}

// The program defers the list until something needs it (the first window
// shows nothing of it): nothing is read before, and it is read only once.
TEST(PackageListTest, ADeferredListIsReadAtItsFirstUseAndOnlyThen) {
    PackageListGuard guard;
    TempDir dir;
    dir.Write("q.xml", XmlHeader() + "<SyntaxThemePackage version=\"1\" />");
    Vx_Config settings("Vexmir");
    WritePackageList(settings, "Q", dir, {{"P", "p.xml"}, {"Q", "q.xml"}});
    Vx_SyntaxThemePackage::DeferPackageList(settings);
    EXPECT_TRUE(Vx_SyntaxThemePackage::s_packages.empty());
    EXPECT_EQ(nullptr, Vx_SyntaxThemePackage::s_currentPackage);
    // The first need for the list reads it from the settings passed to DeferPackageList and loads
    // the current package, here Q at index 1. Until then the list is empty and the current pointer
    // null, so code that uses the statics has to call this first.
    Vx_SyntaxThemePackage::EnsurePackageList();
    ASSERT_EQ(2u, Vx_SyntaxThemePackage::s_packages.size());
    EXPECT_EQ(1, Vx_SyntaxThemePackage::s_currentPackageIndex);
    EXPECT_TRUE(Vx_SyntaxThemePackage::s_currentPackage->IsLoaded());

    // A later use finds the list as the user left it, not read again.
    ASSERT_TRUE(Vx_SyntaxThemePackage::SwitchPackage(0, settings, nullptr));
    Vx_SyntaxThemePackage::EnsurePackageList();
    EXPECT_EQ(0, Vx_SyntaxThemePackage::s_currentPackageIndex);

    // Never read before the end: the end neither reads nor writes it (a
    // package read from a missing file would be written as a new one).
    Vx_SyntaxThemePackage::SavePackagesAndDestroy();
    // A second set of settings, deferred and then ended without a use in between. r.xml does not
    // exist, so had the list been read and saved at the end, the file would have been created.
    Vx_Config unread("Vexmir");
    WritePackageList(unread, "R", dir, {{"R", "r.xml"}});
    Vx_SyntaxThemePackage::DeferPackageList(unread);
    Vx_SyntaxThemePackage::SavePackagesAndDestroy();
    // Ending the run also cancels the deferral: a late call to EnsurePackageList must not bring
    // the list back.
    Vx_SyntaxThemePackage::EnsurePackageList();
    EXPECT_TRUE(Vx_SyntaxThemePackage::s_packages.empty());
    EXPECT_FALSE(FileExists(dir.Path("r.xml")));
}

// Reads back what is registered in the settings, in order. It looks at the settings alone, so it
// also shows entries whose files have not been loaded.
std::vector<std::pair<wxString, wxString>> RegisteredPackages(Vx_Config& settings) {
    std::vector<std::pair<wxString, wxString>> packages;
    Vx_ConfigPath list(settings, "/Options/Global/SyntaxThemePackage");
    Vx_ConfigIterator it;
    while (settings.NextChild("SyntaxPackage", it)) {
        Vx_ConfigPath entry(settings, it);
        packages.emplace_back(settings.ReadString("name", wxString()),
                              settings.ReadString("path", wxString()));
    }
    return packages;
}

TEST(PackageListTest, BundledPackagesAreCopiedKeepingTheUsersFilesAndLightIsCurrent) {
    PackageListGuard guard;
    TempDir dir;
    const std::string user = dir.Path("themes");
    const std::string mine = "<!-- my own colours -->";
    // The user's file has the same relative name as a shipped one and is there before the copy is
    // made, so an overwriting copy would replace it.
    dir.Write("themes/styles/light.xml", mine);

    Vx_Config settings("Vexmir");
    ASSERT_TRUE(RegisterBundledPackages(settings, Wx(std::string(VX_SOURCE_DIR) + "/data"), Wx(user)));
    EXPECT_EQ(mine, dir.Read("themes/styles/light.xml")) << "a file the user has is kept";
    // A sample from each level of the copied tree, compared byte by byte with the shipped files.
    // styles/light.xml is left out because the user's own version of it has been kept.
    for (const char* file : {"Light.xml", "Dark.xml", "styles/dark.xml", "syntax/cpp.xml", "syntax/text.xml"})
        EXPECT_TRUE(SameBytes(ReadFileBytes(ShippedThemesDir() + "/" + file),
                              dir.Read(std::string("themes/") + file)))
            << file;
    EXPECT_EQ("Light", Vx_ConfigPath(settings, "/Options/Global/SyntaxThemePackage")->ReadString("name", ""));
    EXPECT_EQ((std::vector<std::pair<wxString, wxString>>{{"Light", Wx(user + "/Light.xml")},
                                                          {"Dark", Wx(user + "/Dark.xml")}}),
              RegisteredPackages(settings));

    Vx_SyntaxThemePackage::LoadPackageList(settings);
    ASSERT_NE(nullptr, Vx_SyntaxThemePackage::s_currentPackage);
    EXPECT_EQ("Light", Vx_SyntaxThemePackage::s_currentPackage->GetName());
    // The number of syntaxes listed in the shipped Light package. Whoever adds or removes one
    // there has to change this number and the one in CheckShippedPackagesInPlace.
    EXPECT_EQ(25, Vx_SyntaxThemePackage::s_currentPackage->GetSyntaxCount());
}

// Three ways to fail: a data folder that does not exist, an empty data path, and a target folder
// below a regular file, which cannot be created. The same settings go through all three, and none
// may leave an entry behind that points to packages that were not copied.
TEST(PackageListTest, NothingIsRegisteredWithoutShippedPackagesOrAWritableFolder) {
    TempDir dir;
    dir.Write("blocker", "a file where a folder should be");
    Vx_Config settings("Vexmir");
    EXPECT_FALSE(RegisterBundledPackages(settings, Wx(dir.Path("nodata")), Wx(dir.Path("themes"))));
    EXPECT_FALSE(RegisterBundledPackages(settings, wxString(), Wx(dir.Path("themes"))));
    EXPECT_FALSE(RegisterBundledPackages(settings, Wx(std::string(VX_SOURCE_DIR) + "/data"),
                                         Wx(dir.Path("blocker/themes"))));
    EXPECT_FALSE(settings.HasPath("/Options/Global/SyntaxThemePackage"));
}

// A copy of the shipped data in the test's folder: a write into it would
// show, and the source tree is never at risk.
std::string CopyOfShippedData(const TempDir& dir) {
    // The parent folder is made first, since the recursive copy creates its target folder but not
    // the folders above it. The returned path is the data folder itself; the packages lie in its
    // subfolder themes.
    std::filesystem::create_directories(dir.Path("data"));
    std::filesystem::copy(ShippedThemesDir(), dir.Path("data/themes"),
                          std::filesystem::copy_options::recursive);
    return dir.Path("data");
}

// Every file below the folder, with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
    // A map sorted by path, so that two snapshots compare equal whatever order the directory is
    // read in. Added, removed and altered files all make a difference; empty folders do not.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = ReadFileBytes(entry.path().string());
    return files;
}

// A first start with these settings, which cannot be saved: the shipped
// packages are used in place, read-only and unregistered, Light current,
// with the reason reported; what the user changes never reaches the shipped
// files. Empty when all holds, else what did not.
std::string CheckShippedPackagesInPlace(const std::string& settingsPath, const std::string& data,
                                        const wxString& reason) {
    // The problem text is shared by the whole process, so what an earlier check reported is
    // removed first. The function gives back a text instead of using assertions because some
    // callers run it in a child process.
    ClearSettingsProblem();
    const std::map<std::string, std::string> before = FilesBelow(data);
    std::unique_ptr<Vx_Config> settings = Vx_Config::Create(Wx(settingsPath), "Vexmir", 1);
    Vx_SyntaxThemePackage::LoadPackageList(*settings, Wx(data));
    const auto& packages = Vx_SyntaxThemePackage::s_packages;
    // Names and read-only marks are gathered into one string, so that a single comparison checks
    // number, order and state, and a failure shows the whole list. An early return leaves the
    // packages in the statics, where the caller's guard removes them.
    std::string names;
    for (const auto& package : packages)
        names += package->GetName().utf8_string() + (package->IsReadOnly() ? " (read-only) " : " ");
    if (names != "Light (read-only) Dark (read-only) ") return "packages: " + names;
    Vx_SyntaxThemePackage* current = Vx_SyntaxThemePackage::s_currentPackage;
    if (current != packages[0].get() || !current->IsLoaded() || current->GetSyntaxCount() != 25)
        return "Light is not current with its 25 syntaxes";
    if (!GetSettingsProblem().Contains(reason)) return "reason: " + GetSettingsProblem().utf8_string();
    if (settings->HasPath("/Options/Global/SyntaxThemePackage/SyntaxPackage")) return "packages registered";

    // Changes stay in memory: a style sheet chosen for good, another
    // package, the end of the run.
    int style = 1;
    // Persist is true, as for a choice the user wants kept. In a package that is not read-only
    // this would end up in the syntax file at the next save.
    current->GetSyntax(0)->SelectStyleSheet(*current, style, true);
    // For a read-only package the save has to report success although nothing is written; a
    // failure here would make the user see an error for files that are not his to change.
    if (!current->GetSyntax(0)->SaveIfChanged(true)) return "saving a syntax failed";
    Vx_SyntaxThemePackage::SwitchPackage(1, *settings, nullptr);
    Vx_SyntaxThemePackage::SavePackagesAndDestroy();
    ClearSettingsProblem();
    // Compared last, after the switch and the end of the run, because both are moments at which
    // changed packages are written.
    if (FilesBelow(data) != before) return "the shipped files changed";
    return std::string();
}

// Runs the function in a child process that first applies `prepare`; true
// when both succeed.
bool RunInChild(const std::function<bool()>& prepare, const std::function<bool()>& function) {
    // Empties the output buffers before the fork; otherwise text still waiting in them could be
    // printed by the parent and the child both.
    fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    // The function runs only if `prepare` succeeded. _exit ends the child without running
    // destructors or exit handlers, so the child does not clean up objects that the parent is
    // still using.
    if (pid == 0) _exit(prepare() && function() ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status and counts as a failure, as does one that
    // returned false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Settings that cannot be saved (a file where their folder should be, a
// FIFO, a folder the user may not write, a write limit that the copy of the
// packages runs into as into a full disk) still give colours, line numbers
// and fonts: the shipped packages in place. Nothing is made beside a
// settings path that is not a regular file in a writable folder.
TEST(PackageListTest, ShippedPackagesAreUsedInPlaceWhenTheSettingsCannotBeSaved) {
    PackageListGuard guard;
    TempDir dir;
    const std::string data = CopyOfShippedData(dir);

    // A regular file takes the place of the folder, so opening anything below it fails with "Not a
    // directory", the system's own error text that the reported reason must contain.
    dir.Write("blocker", "a file where a folder should be");
    EXPECT_EQ("", CheckShippedPackagesInPlace(dir.Path("blocker/Vexmir.xml"), data, "Not a directory"));

    const std::string fifo = dir.Path("settings.fifo");
    // Opening a FIFO for reading waits until someone writes to it. The kind of file therefore has
    // to be checked before it is opened; without that this test would hang rather than fail.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    EXPECT_EQ("", CheckShippedPackagesInPlace(fifo, data, "is not a regular file"));
    EXPECT_FALSE(FileExists(dir.Path("themes"))) << "nothing beside a FIFO";

    // A folder this user may not write: the test runs as root, whom no
    // permission stops, so the check runs in a child that gives up root.
    ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0755));
    // The test folder was opened to everyone just above so that the unprivileged child can reach
    // this one. Mode 0555 lets it enter and list the folder but not create files in it.
    ASSERT_EQ(0, ::mkdir(dir.Path("locked").c_str(), 0555));
    EXPECT_TRUE(RunUnprivileged([&] {
        const std::string failure =
            CheckShippedPackagesInPlace(dir.Path("locked/Vexmir.xml"), data, "Permission denied");
        // Assertions made in the child would not reach the parent's test result, so the reason
        // goes to stderr and only success or failure is passed back.
        if (!failure.empty()) fprintf(stderr, "unprivileged: %s\n", failure.c_str());
        return failure.empty();
    }));
    EXPECT_FALSE(FileExists(dir.Path("locked/themes")));

    // Writes that fail part way (here a file-size limit, as a full disk
    // fails them): the copy is given up and the shipped packages used.
    ASSERT_EQ(0, ::mkdir(dir.Path("limited").c_str(), 0755));
    // The limit is set in a child because it holds for the whole process, and lowering the hard
    // limit cannot be undone without privileges. SIGXFSZ is ignored since it would otherwise kill
    // the process; with it ignored, a write beyond 100 bytes fails with an error that the copying
    // code can handle.
    EXPECT_TRUE(RunInChild(
        [] {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{100, 100};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        [&] {
            const std::string failure =
                CheckShippedPackagesInPlace(dir.Path("limited/Vexmir.xml"), data, "cannot be copied");
            if (!failure.empty()) fprintf(stderr, "write limit: %s\n", failure.c_str());
            return failure.empty();
        }));
}

// With settings that can be saved, nothing is reported and the copy is
// registered as before.
TEST(PackageListTest, SettingsThatCanBeSavedGetTheirOwnCopy) {
    PackageListGuard guard;
    ClearSettingsProblem();
    TempDir dir;
    const std::string data = CopyOfShippedData(dir);
    // The settings file does not exist yet, but its folder can be written. This is the counterpart
    // of the cases above: the packages are copied to a themes folder beside the settings file and
    // registered from there.
    std::unique_ptr<Vx_Config> settings = Vx_Config::Create(Wx(dir.Path("Vexmir.xml")), "Vexmir", 1);
    EXPECT_EQ("", SettingsStorageProblem(settings->GetFileName()));
    Vx_SyntaxThemePackage::LoadPackageList(*settings, Wx(data));
    EXPECT_EQ("", GetSettingsProblem());
    ASSERT_EQ(2u, Vx_SyntaxThemePackage::s_packages.size());
    // The user's own copy may be changed, unlike the shipped packages used in place, so it must
    // not be marked read-only.
    EXPECT_FALSE(Vx_SyntaxThemePackage::s_currentPackage->IsReadOnly());
    EXPECT_EQ(Wx(dir.Path("themes/Light.xml")), Vx_SyntaxThemePackage::s_currentPackage->GetPath());
    EXPECT_TRUE(settings->HasPath("/Options/Global/SyntaxThemePackage/SyntaxPackage"));
}

}  // namespace

namespace {

// Two packages of one syntax each, P1 current.
void WriteTwoPackages(const TempDir& dir, Vx_Config& settings) {
    // Each package gets its own syntax, s1 or s2, and the sheets L and D at the indexes 0 and 1.
    // The default of Themes is empty at first, so a sheet name found there later was written by
    // the test's actions.
    for (const char* name : {"1", "2"}) {
        const std::string syntax = std::string("s") + name;
        dir.Write(syntax + ".xml",
                  SyntaxXml(syntax, "<Lexer name='" + syntax + "' value='3' /><Themes default='' />"));
        dir.Write(std::string("p") + name + ".xml",
                  PackageXml(std::string("P") + name,
                             "<SyntaxManager><Syntax filename='" + syntax + ".xml' name='" + syntax +
                                 "' /></SyntaxManager><StylesManager><Style filename='l.xml' stylename='L' />"
                                 "<Style filename='d.xml' stylename='D' /></StylesManager>"));
    }
    Vx_ConfigPath list(settings, "/Options/Global/SyntaxThemePackage");
    settings.WriteString("name", "P1");
    Vx_ConfigIterator it;
    for (const char* name : {"1", "2"}) {
        settings.AppendChild("SyntaxPackage", it);
        Vx_ConfigPath entry(settings, it);
        settings.WriteString("name", std::string("P") + name);
        settings.WriteString("path", Wx(dir.Path(std::string("p") + name + ".xml")));
    }
}

// Reads the saved sheet choice from the disk and keeps three outcomes apart: the value, which may
// be empty, "?" when the attribute is not there, and "unreadable" when the file cannot be opened.
wxString ThemesDefault(const TempDir& dir, const char* file) {
    auto written = Vx_Config::OpenExisting(Wx(dir.Path(file)), "VexmirSyntax", 1);
    return written ? Vx_ConfigPath(*written, "/Themes")->ReadString("default", "?") : wxString("unreadable");
}

TEST(PackageListTest, SwitchingSavesTheOutgoingPackageAndLoadsTheNewOne) {
    PackageListGuard guard;
    TempDir dir;
    Vx_Config settings("Vexmir");
    WriteTwoPackages(dir, settings);
    Vx_SyntaxThemePackage::LoadPackageList(settings);
    Vx_SyntaxThemePackage* first = Vx_SyntaxThemePackage::s_currentPackage;
    ASSERT_EQ("P1", first->GetName());
    int style = 1;
    // Makes a pending change in s1.xml, sheet D, that is not yet on the disk. Together with the
    // history below it is what the switch has to save.
    first->GetSyntax(0)->SelectStyleSheet(*first, style, true);
    HistoryList history(9);
    history.AddEntry("s1", 0);

    // Index 2 is one past the end of two packages. The refusal has to come before anything is
    // saved or replaced, so the current package and s1.xml are checked right after it.
    EXPECT_FALSE(Vx_SyntaxThemePackage::SwitchPackage(2, settings, &history));
    EXPECT_EQ(first, Vx_SyntaxThemePackage::s_currentPackage);
    EXPECT_EQ("", ThemesDefault(dir, "s1.xml")) << "a refused switch saves nothing";

    // The switch does its work in one call: it stores the history in the outgoing package, writes
    // that package and its changed syntaxes, loads the new one and records its name in the
    // settings.
    ASSERT_TRUE(Vx_SyntaxThemePackage::SwitchPackage(1, settings, &history));
    EXPECT_EQ(1, Vx_SyntaxThemePackage::s_currentPackageIndex);
    Vx_SyntaxThemePackage* second = Vx_SyntaxThemePackage::s_currentPackage;
    EXPECT_EQ(Vx_SyntaxThemePackage::s_packages[1].get(), second);
    EXPECT_TRUE(second->IsLoaded());
    EXPECT_EQ("P2", Vx_ConfigPath(settings, "/Options/Global/SyntaxThemePackage")->ReadString("name", ""));
    EXPECT_EQ("D", ThemesDefault(dir, "s1.xml")) << "the outgoing package's changed syntax files are written";
    // A separate package object read from p1.xml, as `first` still holds the history in memory and
    // would prove nothing about the file.
    auto written = LoadPackage(dir.Path("p1.xml"));
    HistoryList reloaded(9);
    written->LoadSyntaxHistory(reloaded);
    EXPECT_EQ(Entries(history), Entries(reloaded)) << "and its syntax history";
    EXPECT_TRUE(first->IsLoaded()) << "a package once loaded stays loaded";

    style = 0;
    // The second package is changed but not switched away from, so its change can reach s2.xml
    // only through the save at the end of the run.
    second->GetSyntax(0)->SelectStyleSheet(*second, style, true);
    // This empties the list the packages belong to, so `first` and `second` must not be used from
    // here on; what follows looks at the files and the statics.
    Vx_SyntaxThemePackage::SavePackagesAndDestroy();
    EXPECT_EQ("L", ThemesDefault(dir, "s2.xml"));
    EXPECT_TRUE(Vx_SyntaxThemePackage::s_packages.empty());
    EXPECT_EQ(nullptr, Vx_SyntaxThemePackage::s_currentPackage);
}

}  // namespace
