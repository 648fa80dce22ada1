// Editor bytes (the component's UTF-8, see encodings/editor_bytes.h) where
// they meet the toolkit's strings: case mapping and the clipboard. Bytes
// that form no character must survive both, and the toolkit's conversions
// drop them.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

// The text with every well-formed UTF-8 character mapped to upper (lower)
// case by the full Unicode mappings, the same in every locale ("ß" becomes
// "SS", a capital sigma ending a word "ς"). Everything else (raw byte
// escapes, lone surrogates, stray bytes) is copied unchanged.
std::string MapCaseOfEditorBytes(const char* text, size_t length, bool upper);

// True when the text goes to the clipboard and comes back unchanged: every
// byte belongs to a well-formed UTF-8 character other than NUL.
bool IsClipboardSafe(const char* text, size_t length);

// The text as characters for the clipboard, each byte that forms no
// character (and NUL) given as U+FFFD.
wxString ClipboardTextOf(const char* text, size_t length);
