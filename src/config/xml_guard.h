// A quick look at XML text before the parser sees it: the parser recurses
// once per nesting level, so text nested deeper than any document of ours is
// refused up front instead of exhausting the stack.
#pragma once

#include <string>

// Deepest element nesting accepted in a document the program reads.
constexpr int kMaxXmlNesting = 256;

// False when elements nest deeper than maxDepth (comments, CDATA sections,
// declarations and quoted attribute values are skipped).
bool IsXmlNestingSane(const std::string& text, int maxDepth = kMaxXmlNesting);
