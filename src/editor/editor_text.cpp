// Editor bytes where they meet the toolkit's strings.
#include "editor/editor_text.h"

#include <locale.h>
#include <wctype.h>

#include <cwctype>

#include "encodings/text_primitives.h"

namespace {

// Length of the well-formed UTF-8 character at text (its value in value),
// or 0 when the bytes there form none.
size_t DecodeCharacter(const unsigned char* text, size_t available, char32_t& value) {
    const unsigned char lead = text[0];
    const int trail = Utf8TrailCount(lead);
    if (trail == 0 || static_cast<size_t>(trail) >= available) return 0;
    for (int i = 1; i <= trail; ++i)
        if (!IsUtf8Continuation(text[i])) return 0;
    switch (trail) {
        case 1:
            value = Utf8Value2(lead, text[1]);
            return 2;
        case 2:
            value = Utf8Value3(lead, text[1], text[2]);
            return value >= kUtf8ThreeByteMin && !IsSurrogate(value) ? 3 : 0;
        default:
            value = Utf8Value4(lead, text[1], text[2], text[3]);
            return value >= kUtf8FourByteMin && value <= kMaxCodePoint ? 4 : 0;
    }
}

// The C library's Unicode case tables. The process's own locale stays the
// C one unless the program loads a translation, and the C locale changes
// the case of ASCII letters only: "é" would stay as it is.
locale_t UnicodeCaseLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

char32_t MapCharacter(char32_t c, bool upper) {
    const wint_t wide = static_cast<wint_t>(c);
    const locale_t locale = UnicodeCaseLocale();
    wint_t mapped = 0;
    if (locale)
        mapped = upper ? towupper_l(wide, locale) : towlower_l(wide, locale);
    else
        mapped = upper ? std::towupper(wide) : std::towlower(wide);
    const char32_t result = static_cast<char32_t>(mapped);
    // A mapping must give a character again.
    if (result == 0 || result > kMaxCodePoint || IsSurrogate(result)) return c;
    return result;
}

}  // namespace

std::string MapCaseOfEditorBytes(const char* text, size_t length, bool upper) {
    std::string out;
    out.reserve(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const unsigned char first = upper ? 'a' : 'A';
    size_t i = 0;
    while (i < length) {
        const unsigned char byte = bytes[i];
        if (byte < 0x80) {
            out += static_cast<char>(static_cast<unsigned>(byte - first) < 26u ? byte ^ 0x20 : byte);
            ++i;
            continue;
        }
        char32_t value = 0;
        const size_t size = DecodeCharacter(bytes + i, length - i, value);
        if (size == 0) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        const char32_t mapped = MapCharacter(value, upper);
        if (mapped == value) {
            out.append(text + i, size);
        } else {
            uint8_t encoded[4];
            out.append(reinterpret_cast<const char*>(encoded),
                       static_cast<size_t>(PutGeneralUtf8(mapped, encoded)));
        }
        i += size;
    }
    return out;
}

bool IsClipboardSafe(const char* text, size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char byte = bytes[i];
        if (byte != 0 && byte < 0x80) {
            ++i;
            continue;
        }
        char32_t value = 0;
        const size_t size = byte == 0 ? 0 : DecodeCharacter(bytes + i, length - i, value);
        if (size == 0) return false;
        i += size;
    }
    return true;
}

wxString ClipboardTextOf(const char* text, size_t length) {
    wxString out;
    out.reserve(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char byte = bytes[i];
        if (byte != 0 && byte < 0x80) {
            out += wxUniChar(static_cast<unsigned>(byte));
            ++i;
            continue;
        }
        char32_t value = 0;
        const size_t size = byte == 0 ? 0 : DecodeCharacter(bytes + i, length - i, value);
        if (size == 0) {
            out += wxUniChar(0xFFFD);
            ++i;
            continue;
        }
        out += wxUniChar(static_cast<unsigned>(value));
        i += size;
    }
    return out;
}
