// Colours as text in the forms the settings use.
#include "config/color.h"

#include <gtest/gtest.h>

// Checks the two directions between colours and text. A set of flags says which forms may be used:
// writing gives text in a permitted form, and reading accepts a text when its form is among them.
// Reading reports twice, through a success flag and through the colour itself, so the table holds
// an expectation for both.
TEST(ColorText, WritesNamesHexAndEmpty) {
    EXPECT_EQ(Vx_Color(255, 0, 0).ToString(Vx_Color::kAllForms), "red");
    EXPECT_EQ(Vx_Color(18, 52, 86).ToString(Vx_Color::kAllForms), "#123456");
    EXPECT_EQ(Vx_Color(18, 52, 86).ToString(Vx_Color::kRgb), "rgb(18, 52, 86)");
    EXPECT_EQ(Vx_Color().ToString(Vx_Color::kAllForms), "");
    wxString text;
    EXPECT_FALSE(Vx_Color::ToString(wxColour(), text, Vx_Color::kHex));
}

TEST(ColorText, ReadsEachForm) {
    struct Case {
        const char* text;
        int flags;
        bool ok;
        wxColour colour;
    } cases[] = {
        {"#123456", Vx_Color::kAllForms, true, wxColour(18, 52, 86)},
        {"#12345", Vx_Color::kAllForms, false, wxColour()},
        {"#12zz56", Vx_Color::kAllForms, true, wxColour(0, 0, 0x12)},  // reading stops at z
        {"#zz3456", Vx_Color::kAllForms, false, wxColour()},
        {"rgb(300, -5, 7)", Vx_Color::kAllForms, true, wxColour(255, 0, 7)},
        {"RGB(1,2,3)", Vx_Color::kAllForms, true, wxColour(1, 2, 3)},
        {"rgb(1, 2)", Vx_Color::kAllForms, false, wxColour()},
        {"red", Vx_Color::kAllForms, true, wxColour(255, 0, 0)},
        {"red", Vx_Color::kHex, false, wxColour()},
        {"", Vx_Color::kAllForms, true, wxColour()},
        {"", Vx_Color::kHex, false, wxColour()},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected result, so a FromString that left it unset would
        // fail.
        bool ok = !c.ok;
        Vx_Color colour = Vx_Color::FromString(c.text, c.flags, ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        // Separate from ok: empty text under kAllForms succeeds yet yields an invalid colour.
        EXPECT_EQ(colour.IsOk(), c.colour.IsOk()) << c.text;
        if (c.colour.IsOk()) {
            EXPECT_EQ(wxColour(colour), c.colour) << c.text;
        }
    }
}
