// A quick look at XML text before the parser sees it.
#include "config/xml_guard.h"

#include <cctype>
#include <cstring>

namespace {

// What the parser takes as the first character of an element name: a letter,
// "_", or any byte of a multi-byte character.
bool StartsElementName(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalpha(byte) || byte == '_';
}

}  // namespace

bool IsXmlNestingSane(const std::string& text, int maxDepth) {
    const size_t size = text.size();
    int depth = 0;
    size_t i = 0;
    auto skipPast = [&](const char* terminator) {
        size_t found = text.find(terminator, i);
        i = found == std::string::npos ? size : found + std::strlen(terminator);
    };
    while (i < size) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0) {
            i += 4;
            skipPast("-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i += 9;
            skipPast("]]>");
        } else if (text.compare(i, 2, "<?") == 0) {
            // The parser ends a declaration or an instruction at the first
            // ">", not at "?>": whatever follows is markup to it.
            i += 2;
            skipPast(">");
        } else if (text.compare(i, 2, "<!") == 0) {
            i += 2;
            skipPast(">");
        } else if (text.compare(i, 2, "</") == 0) {
            if (depth > 0) --depth;
            i += 2;
            skipPast(">");
        } else if (!StartsElementName(i + 1 < size ? text[i + 1] : '\0')) {
            // Markup that is no element: the parser reads it up to the first
            // ">", quotes or not.
            ++i;
            skipPast(">");
        } else {
            // A start tag: find its end outside quoted values.
            ++i;
            char quote = 0;
            char previous = 0;
            while (i < size) {
                char c = text[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
                previous = c;
                ++i;
            }
            ++i;
            if (previous != '/' && ++depth > maxDepth) return false;
        }
    }
    return true;
}
