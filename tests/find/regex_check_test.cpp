// The pattern check agrees with the component: every pattern it refuses is
// one the component cannot compile (it finds nothing even in a text that
// holds the pattern itself), and every pattern it accepts the component
// compiles (it finds the given text).
#include "find/regex_check.h"
#include "find_fixture.h"

namespace vxtest {
namespace {

class RegexCheckTest : public FindTest {
protected:
    // Where the component finds the pattern in the text, or -1.
    int ComponentFinds(const std::string& pattern, const std::string& text, bool matchCase) {
        SetText(Active(), text);
        Active()->SetSearchFlags(wxSTC_FIND_REGEXP | (matchCase ? wxSTC_FIND_MATCHCASE : 0));
        Active()->SetTargetRange(0, Active()->GetLength());
        return Active()->SearchInTarget(wxString::FromUTF8(pattern));
    }
};

TEST_F(RegexCheckTest, RefusesExactlyWhatTheComponentCannotCompile) {
    struct Case {
        const char* pattern;
        const char* text;  // valid: a text it matches; invalid: one holding the pattern
        bool valid;
    };
    const Case cases[] = {
        {"a*", "xa", true},
        {"a?", "ab", true},
        {"a]", "a]", true},
        {"[]a]", "]", true},
        {"[^]a]", "b", true},
        {"[a-]", "-", true},
        {"[\\]]", "]", true},
        {"\\", "\\", true},
        {"a\\", "a\\", true},
        {"a**", "aa", true},
        {"a+*", "aa", true},
        {"(a)", "(a)", true},
        {"a|b", "a|b", true},
        {"a^b", "a^b", true},
        {"a$b", "a$b", true},
        {"\\(a\\)\\1", "aa", true},
        {"\\(\\(a\\)\\)", "a", true},
        {"\\<a\\>", "b a c", true},
        {"\\d+", "x42", true},
        {"\\(a\\)\\(b\\)\\(c\\)\\(d\\)\\(e\\)\\(f\\)\\(g\\)\\(h\\)\\(i\\)", "abcdefghi", true},
        {"*a", "*a", false},
        {"?a", "?a", false},
        {"+a", "+a", false},
        {"[a", "[a", false},
        {"[\\", "[\\", false},
        {"[a-", "[a-", false},
        {"[^", "[^", false},
        {"\\(a", "(a", false},
        {"a\\)", "a)", false},
        {"\\(\\)", "()", false},
        {"^*", "*", false},
        {"\\(*\\)", "*", false},
        {"\\(a\\)*", "a", false},
        {"\\1", "1", false},
        {"\\(a\\1\\)", "aa", false},
        {"\\(a\\)\\2", "a2", false},
        {"\\(a\\)\\1*", "aa", false},
        {"\\<\\>", "<>", false},
        {"\\<*", "a", false},
        {"a\\>*", "a", false},
        {"\\(a\\)\\(b\\)\\(c\\)\\(d\\)\\(e\\)\\(f\\)\\(g\\)\\(h\\)\\(i\\)\\(j\\)", "abcdefghij", false},
    };
    for (const Case& c : cases) {
        const wxString error = CheckEditorRegex(c.pattern, true);
        EXPECT_EQ(error.empty(), c.valid) << c.pattern << ": " << error;
        const int found = ComponentFinds(c.pattern, c.text, true);
        if (c.valid)
            EXPECT_GE(found, 0) << c.pattern << " in " << c.text;
        else
            EXPECT_EQ(found, -1) << c.pattern << " in " << c.text;
    }
}

TEST_F(RegexCheckTest, TheLengthLimitIsTheComponentsOwn) {
    struct Case {
        char character;
        bool matchCase;
        size_t longest;  // the longest run of the character the component compiles
    };
    // One byte per ".", two per character, a class of 33 bytes per character
    // when case is ignored.
    const Case cases[] = {{'.', true, 4055}, {'a', true, 2028}, {'a', false, 123}, {'1', false, 123}};
    for (const Case& c : cases) {
        const std::string fits(c.longest, c.character);
        const std::string tooLong(c.longest + 1, c.character);
        const std::string text(c.longest + 1, c.character == '.' ? 'z' : c.character);
        EXPECT_TRUE(CheckEditorRegex(fits, c.matchCase).empty()) << c.character << c.longest;
        EXPECT_FALSE(CheckEditorRegex(tooLong, c.matchCase).empty()) << c.character << c.longest;
        EXPECT_GE(ComponentFinds(fits, text, c.matchCase), 0) << c.character << c.longest;
        EXPECT_EQ(ComponentFinds(tooLong, text, c.matchCase), -1) << c.character << c.longest;
    }
}

}  // namespace
}  // namespace vxtest
