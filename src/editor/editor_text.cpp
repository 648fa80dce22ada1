// Editor bytes where they meet the toolkit's strings.
#include "editor/editor_text.h"

#include "config/unicode_text.h"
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

}  // namespace

std::string MapCaseOfEditorBytes(const char* text, size_t length, bool upper) {
    std::string out;
    out.reserve(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // The character at i and its size; a byte that forms none is 0xFFFFFFFF
    // (neither cased nor case-ignorable), one byte long.
    auto characterAt = [&](size_t i, size_t& size) -> char32_t {
        char32_t value = bytes[i];
        size = 1;
        if (value < 0x80) return value;
        size = DecodeCharacter(bytes + i, length - i, value);
        if (size != 0) return value;
        size = 1;
        return 0xFFFFFFFF;
    };
    bool casedBefore = false;  // the last character that is not case-ignorable is cased
    char32_t mapped[3];
    for (size_t i = 0; i < length;) {
        size_t size = 0;
        const char32_t value = characterAt(i, size);
        bool finalSigma = false;
        if (value == unicode::kCapitalSigma && casedBefore && !upper) {
            size_t next = i + size;
            size_t nextSize = 0;
            char32_t after = 0;
            bool more = false;
            while (next < length) {
                after = characterAt(next, nextSize);
                more = true;
                if (!unicode::IsCaseIgnorable(after)) break;
                more = false;
                next += nextSize;
            }
            finalSigma = !more || !unicode::IsCased(after);
        }
        if (!unicode::IsCaseIgnorable(value)) casedBefore = unicode::IsCased(value);
        const size_t count = value == 0xFFFFFFFF ? 0 : unicode::MapCase(value, upper, finalSigma, mapped);
        if (count == 0 || (count == 1 && mapped[0] == value)) {
            out.append(text + i, size);
        } else {
            for (size_t m = 0; m < count; ++m) {
                uint8_t encoded[4];
                out.append(reinterpret_cast<const char*>(encoded),
                           static_cast<size_t>(PutGeneralUtf8(mapped[m], encoded)));
            }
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
