// The shipped theme packages, read from the source tree (never written):
// every syntax file loads, every state is drawn with a style both style
// sheets have, both packages offer the same syntaxes, and common file names
// choose the syntax one expects.
#include <memory>
#include <string>
#include <vector>

#include "support/gui_util.h"
#include "support/syntax_files.h"
#include "syntax/style_attr.h"
#include "syntax/syntax_def.h"
#include "syntax/syntax_style.h"
#include "syntax/syntax_theme_package.h"

using namespace vxtest;

namespace {

// The load is checked with EXPECT rather than ASSERT because a gtest ASSERT can only return from a
// void function. A failed load is therefore recorded under the package's name, and the caller
// still gets a non-null package and goes on with it.
std::unique_ptr<Vx_SyntaxThemePackage> Shipped(const char* name) {
    auto package = std::make_unique<Vx_SyntaxThemePackage>(
        wxString::FromUTF8(ShippedThemesDir() + "/" + name + ".xml"), "");
    EXPECT_TRUE(package->Load(true)) << name;
    return package;
}

// Tells whether a record still holds nothing: invalid colours, an empty font name and negative
// numbers stand for "not set". Zero counts as set, so a record whose only content is m_eolFill ==
// 0 is not unset. The state test passes a fresh record to Resolve and takes one that stays unset
// as a link the sheet lacks.
bool IsUnset(const Vx_StyleAttr& record) {
    return !record.m_fg.IsOk() && !record.m_bg.IsOk() && record.m_fontName.empty() &&
           record.m_fontFamily < 0 && record.m_fontStyle < 0 && record.m_fontSize < 0 &&
           record.m_letterCase < 0 && record.m_eolFill < 0;
}

TEST(ShippedDataTest, BothPackagesOfferTheSameSyntaxesAndSheets) {
    auto light = Shipped("Light");
    auto dark = Shipped("Dark");
    EXPECT_EQ("Light", light->GetName());
    EXPECT_EQ("Dark", dark->GetName());
    // Has to be an ASSERT: the loop below indexes both packages with the light one's count and
    // dereferences each result.
    ASSERT_EQ(light->GetSyntaxCount(), dark->GetSyntaxCount());
    // A literal count, so adding or removing a shipped syntax means changing this number too, even
    // when both packages agree.
    EXPECT_EQ(25, light->GetSyntaxCount());
    for (int i = 0; i < light->GetSyntaxCount(); ++i) {
        // Entries are paired by index, so the packages must list the syntaxes in the same order,
        // not merely the same set. This is also what gives the comparison of the default indices
        // further down its meaning.
        const Vx_SyntaxDef& a = *light->GetSyntax(i);
        const Vx_SyntaxDef& b = *dark->GetSyntax(i);
        EXPECT_EQ(a.GetName(), b.GetName());
        EXPECT_EQ(a.GetDescription(), b.GetDescription());
        EXPECT_EQ(a.GetFileMask(), b.GetFileMask());
        EXPECT_EQ(a.GetPath(), b.GetPath());
    }
    ASSERT_EQ(2, light->GetStyleCount());
    ASSERT_EQ(2, dark->GetStyleCount());
    EXPECT_EQ("Light", light->GetDefaultStyleName());
    EXPECT_EQ("Dark", dark->GetDefaultStyleName());
    EXPECT_EQ(light->GetDefaultSyntaxIndex(), dark->GetDefaultSyntaxIndex());
    EXPECT_EQ("Text", light->GetDefaultSyntax()->GetName());
}

// Walks every syntax against every sheet and resolves the link of each state. Only the Light
// package is walked; the test above compares its syntax paths with Dark's one by one.
TEST(ShippedDataTest, EverySyntaxLoadsAndEveryStateIsDrawnWithAStyleOfBothSheets) {
    auto package = Shipped("Light");
    std::vector<Vx_SyntaxStyle*> sheets;
    for (int i = 0; i < package->GetStyleCount(); ++i) {
        Vx_SyntaxStyle* sheet = package->GetStyle(i);
        ASSERT_TRUE(sheet->Load()) << sheet->GetPath();
        EXPECT_EQ(package->GetStyle(i)->GetName(), sheet->GetName());
        sheets.push_back(sheet);
    }
    for (int i = 0; i < package->GetSyntaxCount(); ++i) {
        Vx_SyntaxDef& syntax = *package->GetSyntax(i);
        // Copied before Load, while they are still the values from the package's list. After Load
        // the getters are compared with these copies, which shows whether the syntax file itself
        // says the same.
        const wxString listedName = syntax.GetName(), listedMask = syntax.GetFileMask();
        ASSERT_TRUE(syntax.Load()) << syntax.GetPath();
        const std::string label = syntax.GetPath().utf8_string();
        EXPECT_EQ(listedName, syntax.GetName()) << label;
        EXPECT_EQ(listedMask, syntax.GetFileMask()) << label << ": the package lists the file's own masks";
        EXPECT_GE(syntax.GetLexer(), kPlainTextLexer) << label;
        EXPECT_FALSE(syntax.GetStates().empty()) << label;
        for (Vx_SyntaxStyle* sheet : sheets) {
            // The same syntax object meets each sheet in turn, and the same sheet serves every
            // syntax, so theme and group are chosen anew for each pair before states are read or
            // links resolved.
            syntax.SelectTheme(sheet->GetName());
            sheet->SelectGroup(syntax.GetName());
            for (const auto& [name, state] : syntax.GetStates()) {
                // A new record for each state; a reused one would keep the attributes of the state
                // before and hide a missing style.
                Vx_StyleAttr record;
                sheet->Resolve(state.m_link, record);
                EXPECT_FALSE(IsUnset(record))
                    << label << ": state " << name << " drawn with \"" << state.m_link << "\", which sheet "
                    << sheet->GetName() << " lacks";
                // Style numbers must fit 0 to 255 and stay out of 32 to 39: 31 and 40 pass, 32 and
                // 39 fail.
                for (int number : state.m_styleNumbers) {
                    EXPECT_TRUE(number >= 0 && number <= 255 && (number < 32 || number > 39))
                        << label << ": state " << name << " style " << number;
                }
            }
            Vx_Config& document = *syntax.GetConfig();
            // A default style is optional: a syntax without this path, or with an empty link,
            // passes. A link that is given must resolve in each sheet just like a state's.
            if (document.HasPath("/Options/Global/Default")) {
                const wxString link =
                    Vx_ConfigPath(document, "/Options/Global/Default")->ReadString("Link", wxString());
                if (!link.empty()) {
                    Vx_StyleAttr record;
                    sheet->Resolve(link, record);
                    EXPECT_FALSE(IsUnset(record)) << label << ": default style \"" << link << "\"";
                }
            }
        }
    }
}

struct ChoiceCase {
    const char* fileName;
    const char* syntax;
};

class ShippedChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ShippedChoiceTest, FileNamesChooseTheExpectedSyntax) {
    const ChoiceCase& c = GetParam();
    auto package = Shipped("Light");
    const int index = package->FindSyntaxForFile(wxString::FromUTF8(c.fileName));
    // Stops here on a null syntax, since the next line dereferences it.
    ASSERT_NE(nullptr, package->GetSyntax(index)) << c.fileName;
    EXPECT_EQ(c.syntax, package->GetSyntax(index)->GetName()) << c.fileName;
}

// The rows include names where several rules could compete: CMakeLists.txt must give CMake
// although notes.txt gives Text, a.H has an upper-case extension, and Makefile and .bashrc are
// known by their whole name. The test creates none of these paths.
INSTANTIATE_TEST_SUITE_P(
    Files, ShippedChoiceTest,
    ::testing::Values(ChoiceCase{"/x/main.cpp", "Cpp"}, ChoiceCase{"/x/include/a.H", "Cpp"},
                      ChoiceCase{"/x/Makefile", "Makefile"}, ChoiceCase{"/x/rules.mk", "Makefile"},
                      ChoiceCase{"/x/CMakeLists.txt", "CMake"}, ChoiceCase{"/home/u/.bashrc", "Bash"},
                      ChoiceCase{"/x/build.sh", "Bash"}, ChoiceCase{"a.py", "Python"},
                      ChoiceCase{"notes.txt", "Text"}, ChoiceCase{"/x/page.html", "HTML"},
                      ChoiceCase{"/x/fix.patch", "Diff"}, ChoiceCase{"/x/data.unknownext", "Text"},
                      ChoiceCase{"/x/README", "Text"}));

// Compares indices instead of the name "Text", so it keeps its meaning if the default syntax
// changes. An empty file name must fall back in the same way.
TEST(ShippedDataTest, AnUnknownExtensionGetsTheDefaultSyntax) {
    auto package = Shipped("Light");
    EXPECT_EQ(package->GetDefaultSyntaxIndex(), package->FindSyntaxForFile("/x/data.unknownext"));
    EXPECT_EQ(package->GetDefaultSyntaxIndex(), package->FindSyntaxForFile(wxString()));
}

}  // namespace
