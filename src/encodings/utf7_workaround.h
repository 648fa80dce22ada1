// UTF-7 through the toolkit's coder, with the work-arounds it needs: fresh
// coders per run, surrogate pairs joined and split here, the last bits of a
// base64 run flushed, raw byte escapes passed between the converted runs.
// Used by EncodingConverter only.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Decodes UTF-7 bytes, appending to text: seven-bit runs through the
// toolkit; a run it rejects, and every byte with the high bit set, keep
// their bytes (bytes with the high bit as raw byte escapes).
void DecodeUtf7(const uint8_t* data, size_t length, wxString& text);
// Encodes count characters of text from start as UTF-7, appending to out.
// False (badIndex set when given) when the toolkit refuses a run or a
// character lies beyond kMaxCodePoint and is no raw byte escape.
bool EncodeUtf7(const wxString& text, size_t start, size_t count, std::string& out, size_t* badIndex);
