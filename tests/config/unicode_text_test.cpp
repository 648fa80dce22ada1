// Unicode text rules: case folding, word characters, case mapping and the
// comparison of names, the same in every locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "config/text_locale.h"
#include "config/unicode_text.h"

namespace {

wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

TEST(UnicodeTextTest, FoldingMakesCasesOfOneLetterEqualInEveryScript) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"CAFÉ", "café", true},
        {"ПРИВЕТ мир", "привет МИР", true},
        {"ΟΔΟΣ", "οδος", true},
        {"ΟΔΟΣ", "οδοσ", true},        // final and medial sigma fold alike
        {"\u212A", "k", true},         // KELVIN SIGN
        {"\u017F", "s", true},         // LONG S
        {"\u1E9E", "ß", true},         // capital sharp s
        {"STRASSE", "straße", false},  // simple folding maps one to one
        {"I", "ı", false},             // no Turkish rules
        {"\u0130", "i", false},
        {"\U00010400", "\U00010428", true},  // Deseret, beyond 16 bits
        {"中文😀", "中文😀", true},
        {"Ǆ", "ǆ", true},
        {"ǅ", "ǆ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, unicode::FoldCase(U(c.a)) == unicode::FoldCase(U(c.b))) << c.a << " / " << c.b;
    // What is no character folds to itself: raw byte escapes, surrogates.
    for (char32_t c : {char32_t{0x110041}, char32_t{0x1100FF}, char32_t{0xD800}, char32_t{0xDFFF}})
        EXPECT_EQ(c, unicode::FoldCase(c));
}

TEST(UnicodeTextTest, OnlyKAndSAreFoldedIntoAsciiFromOutside) {
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        const char32_t folded = unicode::FoldCase(c);
        if (folded < 0x80) {
            EXPECT_FALSE(unicode::FoldsOnlyFromAscii(folded)) << std::hex << c;
        }
    }
    EXPECT_TRUE(unicode::FoldsOnlyFromAscii('e'));
    EXPECT_TRUE(unicode::FoldsOnlyFromAscii('i'));
}

TEST(UnicodeTextTest, WordCharactersAreLettersMarksDigitsAndUnderscore) {
    for (const char* word : {"é", "ß", "Ж", "中", "ا", "\u0301", "\u064B", "٣", "_", "Z", "7", "𐐀"})
        EXPECT_TRUE(unicode::IsWordCharacter(static_cast<char32_t>(U(word)[0].GetValue()))) << word;
    for (const char* other : {" ", "-", "'", "€", "😀", "\u00A0", "。", "\t"})
        EXPECT_FALSE(unicode::IsWordCharacter(static_cast<char32_t>(U(other)[0].GetValue()))) << other;
    EXPECT_FALSE(unicode::IsWordCharacter(0x110041));
    EXPECT_FALSE(unicode::IsWordCharacter(0xD800));
}

TEST(UnicodeTextTest, CaseMappingUsesTheFullMappingsAndTheFinalSigma) {
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {"café", "CAFÉ", "café"},
        {"Straße", "STRASSE", "straße"},
        {"ĳssel", "ĲSSEL", "ĳssel"},
        {"ǅ", "Ǆ", "ǆ"},
        {"ΟΔΟΣ ΣΑΣ", "ΟΔΟΣ ΣΑΣ", "οδος σας"},
        {"Σ", "Σ", "σ"},           // no letter before: not the end of a word
        {"ΑΣ'Α", "ΑΣ'Α", "ασ'α"},  // an apostrophe inside a word is skipped
        {"ΑΣ.", "ΑΣ.", "ας."},
        {"ﬁ", "FI", "ﬁ"},
        {"Привет", "ПРИВЕТ", "привет"},
        {"iI", "II", "ii"},  // no Turkish rules
        {"中😀", "中😀", "中😀"},
        {"\U00010428", "\U00010400", "\U00010428"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U(c.upper), unicode::ToUpperCase(U(c.text))) << c.text;
        EXPECT_EQ(U(c.lower), unicode::ToLowerCase(U(c.text))) << c.text;
    }
}

TEST(UnicodeTextTest, NamesCompareByFoldedCharactersThenExactly) {
    EXPECT_LT(unicode::CompareNoCase("apple", "Banana"), 0);
    EXPECT_GT(unicode::CompareNoCase("b", "A"), 0);
    EXPECT_EQ(unicode::CompareNoCase(U("Été"), U("été")) == 0, false);  // a fixed order for equal folds
    EXPECT_EQ(unicode::CompareNoCase(U("Été"), U("été")), -unicode::CompareNoCase(U("été"), U("Été")));
    EXPECT_LT(unicode::CompareNoCase(U("ЖУК"), U("жука")), 0);
    EXPECT_EQ(unicode::CompareNoCase("same", "same"), 0);
}

// The C library's categories as the program sets them from an environment.
class TextLocaleTest : public ::testing::Test {
protected:
    void TearDown() override {
        setlocale(LC_ALL, "C");
        SetUpTextLocale();
    }
    // Starts as the toolkit leaves a process ("C") with LC_ALL=name.
    static void StartUnder(const char* name) {
        setlocale(LC_ALL, "C");
        setenv("LC_ALL", name, 1);
        SetUpTextLocale();
        unsetenv("LC_ALL");
    }
};

TEST_F(TextLocaleTest, EveryEnvironmentGivesUnicodeClassesWithNeutralCaseAndNumbersInC) {
    for (const char* name :
         {"C", "POSIX", "C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "tr_TR.UTF-8", "xx_YY.UTF-8"}) {
        StartUnder(name);
        EXPECT_TRUE(HasNeutralUnicodeCharacterClasses()) << name;
        EXPECT_STREQ("C", setlocale(LC_NUMERIC, nullptr)) << name;
        EXPECT_EQ(wxString::Format("%.1f", 1.5), "1.5") << name;
    }
    StartUnder("de_DE.UTF-8");
    EXPECT_STREQ("de_DE.UTF-8", setlocale(LC_CTYPE, nullptr)) << "a usable locale of the user's is kept";
    EXPECT_STREQ("de_DE.UTF-8", setlocale(LC_COLLATE, nullptr));
    StartUnder("tr_TR.UTF-8");
    EXPECT_STREQ("C.UTF-8", setlocale(LC_CTYPE, nullptr)) << "dotted and dotless i are not applied";
    EXPECT_STREQ("tr_TR.UTF-8", setlocale(LC_COLLATE, nullptr)) << "sorting still follows the user";
}

}  // namespace
