// Editor bytes where they meet the toolkit's strings.
#include "editor/editor_text.h"

#include "config/text_primitives.h"
#include "config/unicode_text.h"

// Walks editor text character by character, to map its case or to carry it to the clipboard. The
// two clipboard functions put each byte to the same test, so text that IsClipboardSafe accepts
// passes through ClipboardTextOf with no replacement put in. Text comes as pointer and length, so
// a NUL does not end it.
std::string MapCaseOfEditorBytes(const char* text, size_t length, bool upper) {
    std::string out;
    out.reserve(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // Bytes that form no character come as their raw byte escapes: neither
    // cased nor case-ignorable, mapped to themselves.
    unicode::MapCaseOfText(
        length, upper, [&](size_t i, size_t& size) { return EditorCharacterAt(bytes + i, length - i, size); },
        [&](size_t i, size_t size, char32_t c, const char32_t* mapped, size_t count) {
            // A character mapped to itself keeps its source bytes; encoding its value again could
            // alter a raw byte escape.
            if (count == 1 && mapped[0] == c) {
                out.append(text + i, size);
                return;
            }
            for (size_t m = 0; m < count; ++m) {
                uint8_t encoded[4];
                out.append(reinterpret_cast<const char*>(encoded),
                           static_cast<size_t>(PutGeneralUtf8(mapped[m], encoded)));
            }
        });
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
        const size_t size = byte == 0 ? 0 : DecodeWellFormedUtf8(bytes + i, length - i, value);
        // NUL gets size 0 without being decoded, so it fails just as a malformed sequence does;
        // empty text skips the loop and passes.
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
        const size_t size = byte == 0 ? 0 : DecodeWellFormedUtf8(bytes + i, length - i, value);
        if (size == 0) {
            out += wxUniChar(0xFFFD);
            // Skips a single byte, so decoding resumes right after it: bytes 61 FF FF 62 give "a",
            // two U+FFFD, "b".
            ++i;
            continue;
        }
        out += wxUniChar(static_cast<unsigned>(value));
        i += size;
    }
    return out;
}
