// Pattern checks that follow the compiler of the component's own regular
// expressions (tagged groups \( \), word bounds \< \>, back references \1 to
// \9, classes [...], closures * + ?), so that a pattern it refuses is reported
// instead of being "not found".
#include "find/regex_check.h"

#include <wx/intl.h>

namespace {

// The compiled form of a pattern has room for this many bytes; the compiler
// gives up before a pattern character once it has used more.
constexpr size_t kCompiledRoom = 4096 - 32 - 10;
// Bytes taken by one compiled element (the smallest where it varies, so that
// the estimate never exceeds what the compiler uses).
constexpr size_t kCharBytes = 2;        // one character, matching case
constexpr size_t kClassBytes = 1 + 32;  // a class; also any character when ignoring case
constexpr size_t kOpBytes = 1;          // ., ^, $, \< and \>
constexpr size_t kTagBytes = 2;         // \(, \) and \1 to \9
constexpr size_t kClosureBytes = 2;
// Tagged groups are numbered 1 to 9.
constexpr int kMaxTags = 10;

// The element a closure would apply to.
enum class Previous {
    kNone,
    kOrdinary,
    kClosure,
    kLineStart,
    kGroupStart,
    kGroupEnd,
    kWordStart,
    kWordEnd,
    kBackRef
};

}  // namespace

wxString CheckEditorRegex(const std::string& pattern, bool matchCase) {
    size_t used = 0;
    Previous previous = Previous::kNone;
    int tagStack[kMaxTags + 1] = {0};
    int openTags = 0;
    int nextTag = 1;
    const size_t length = pattern.size();
    for (size_t i = 0; i < length; ++i) {
        if (used > kCompiledRoom) return _("the pattern is too long");
        const char c = pattern[i];
        switch (c) {
            case '.':
                used += kOpBytes;
                previous = Previous::kOrdinary;
                break;
            case '^':
                if (i == 0) {
                    used += kOpBytes;
                    previous = Previous::kLineStart;
                } else {
                    used += matchCase ? kCharBytes : kClassBytes;
                    previous = Previous::kOrdinary;
                }
                break;
            case '$':
                used += i + 1 == length ? kOpBytes : (matchCase ? kCharBytes : kClassBytes);
                previous = Previous::kOrdinary;
                break;
            case '[': {
                size_t at = i + 1;
                if (at < length && pattern[at] == '^') ++at;
                // A leading "-" or "]" stands for itself.
                if (at < length && pattern[at] == '-') ++at;
                if (at < length && pattern[at] == ']') ++at;
                while (at < length && pattern[at] != ']') {
                    // An escaped character inside a class never ends it.
                    if (pattern[at] == '\\' && at + 1 < length) ++at;
                    ++at;
                }
                if (at >= length) return _("a character class [ has no closing ]");
                i = at;
                used += kClassBytes;
                previous = Previous::kOrdinary;
                break;
            }
            case '*':
            case '+':
            case '?':
                if (i == 0) return wxString::Format(_("%c has nothing to repeat"), c);
                switch (previous) {
                    case Previous::kClosure:
                        break;  // a repeated repeat is the same repeat
                    case Previous::kLineStart:
                    case Previous::kGroupStart:
                    case Previous::kGroupEnd:
                    case Previous::kWordStart:
                    case Previous::kWordEnd:
                    case Previous::kBackRef:
                        return wxString::Format(_("%c cannot repeat what stands before it"), c);
                    default:
                        used += kClosureBytes;
                        previous = Previous::kClosure;
                        break;
                }
                break;
            case '\\': {
                if (i + 1 >= length) {
                    // A trailing backslash stands for itself.
                    used += matchCase ? kCharBytes : kClassBytes;
                    previous = Previous::kOrdinary;
                    break;
                }
                const char escaped = pattern[++i];
                if (escaped == '<') {
                    used += kOpBytes;
                    previous = Previous::kWordStart;
                } else if (escaped == '>') {
                    if (previous == Previous::kWordStart) return _("\\<\\> encloses nothing");
                    used += kOpBytes;
                    previous = Previous::kWordEnd;
                } else if (escaped >= '1' && escaped <= '9') {
                    const int tag = escaped - '0';
                    if (openTags > 0 && tagStack[openTags] == tag)
                        return wxString::Format(_("\\%c refers to the group it stands in"), escaped);
                    if (tag >= nextTag)
                        return wxString::Format(_("\\%c refers to no group before it"), escaped);
                    used += kTagBytes;
                    previous = Previous::kBackRef;
                } else if (escaped == '(') {
                    if (nextTag >= kMaxTags) return _("more than nine \\( groups");
                    tagStack[++openTags] = nextTag++;
                    used += kTagBytes;
                    previous = Previous::kGroupStart;
                } else if (escaped == ')') {
                    if (previous == Previous::kGroupStart) return _("\\(\\) encloses nothing");
                    if (openTags == 0) return _("\\) has no \\( before it");
                    --openTags;
                    used += kTagBytes;
                    previous = Previous::kGroupEnd;
                } else {
                    // An escaped character or a class such as \d or \w.
                    used += matchCase ? kCharBytes : kClassBytes;
                    previous = Previous::kOrdinary;
                }
                break;
            }
            default:
                used += matchCase ? kCharBytes : kClassBytes;
                previous = Previous::kOrdinary;
                break;
        }
    }
    if (openTags > 0) return _("\\( has no closing \\)");
    return wxString();
}
