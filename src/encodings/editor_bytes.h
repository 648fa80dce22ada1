// Fast conversions between a file's bytes in any catalogue encoding and
// "editor bytes", the UTF-8 byte form in which the editor component holds
// its text, without a trip through wxString.
//
// Editor bytes: valid UTF-8 is text; a lone surrogate is its 3-byte form
// (ED A0..BF xx); a raw byte escape kRawByteBase + b (text_primitives.h,
// encoding_converter.h) is its 4-byte form F4 90 80..83 xx. The one exception is UTF-8 itself: a
// file decoded as UTF-8 goes into the editor byte for byte (stray bytes stay
// themselves), and editor bytes saved as UTF-8 are written as they are.
// Read for any other target, editor bytes give: valid UTF-8 -> that
// character; ED A0..BF xx -> the lone surrogate; F4 90 80..83 xx -> the raw
// byte b; any other invalid byte -> that byte itself.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "encodings/encoding_converter.h"

// Reads one character of editor bytes at data (available > 0) into c and
// returns the bytes it takes. An invalid byte comes back as its raw byte
// escape with length 1. Unless final, 0 means that the bytes at the end may
// begin a character continued in the next piece.
size_t NextEditorChar(const uint8_t* data, size_t available, bool final, char32_t& c);

// Text as editor bytes (appended). Values beyond the raw byte escapes, which
// no decoder makes, become "?".
void AppendTextAsEditorBytes(const wxString& text, std::string& out);
// Editor bytes as text, read by the rules above.
wxString EditorBytesToText(const void* data, size_t length);

// Decodes a file's bytes into editor bytes, piece by piece: feed the file in
// any number of Append calls, then Finish.
class EditorBytesDecoder {
public:
    // Unknown indexes and names give the catalogue's default entry.
    explicit EditorBytesDecoder(int encodingIndex);
    explicit EditorBytesDecoder(const wxString& encodingName);

    // Appends the editor bytes of the data to out; the bytes of a character
    // cut at the end wait for the next call.
    void Append(const void* data, size_t length, std::string& out);
    // The end of the file: waiting bytes are written out (as raw bytes when
    // they form no character). UTF-7 is converted here as a whole.
    void Finish(std::string& out);

    EncodingConverter& Converter() { return m_converter; }

private:
    size_t DecodePiece(const uint8_t* data, size_t length, bool final, std::string& out);

    EncodingConverter m_converter;
    std::string m_carry;
};

// Encodes editor bytes into an encoding, piece by piece. In strict mode the
// first character the encoding cannot hold stops the encoder: Append and
// Finish return false, nothing of that character is written and BadOffset
// tells where it stood; otherwise "?" is written in its place.
class EditorBytesEncoder {
public:
    EditorBytesEncoder(int encodingIndex, bool strict);
    EditorBytesEncoder(const wxString& encodingName, bool strict);

    bool Append(const void* data, size_t length, std::string& out);
    bool Finish(std::string& out);

    bool Failed() const { return m_failed; }
    // Offset in the editor bytes (counted over all Append calls) and code
    // point of the character that could not be encoded.
    uint64_t BadOffset() const { return m_badOffset; }
    char32_t BadChar() const { return m_badChar; }

    EncodingConverter& Converter() { return m_converter; }

private:
    void Setup();
    size_t EncodePiece(const uint8_t* data, size_t length, bool final, std::string& out);

    EncodingConverter m_converter;
    bool m_strict;
    bool m_asciiSame = false;  // bytes 1..127 encode to themselves
    uint8_t m_narrow[kUtf8ThreeByteMin] =
        {};  // kSingleByte: the byte of each one- or two-byte unit, 0 = none
    std::string m_question;
    std::string m_carry;        // bytes of a character cut at a piece end
    uint64_t m_carryStart = 0;  // offset of the carried bytes
    uint64_t m_total = 0;       // editor bytes appended so far
    uint64_t m_base = 0;        // offset of the piece being encoded
    // UTF-16 and UTF-32: raw bytes written since the last whole code unit;
    // the next character first fills the unit with zero bytes.
    int m_rawRun = 0;
    bool m_failed = false;
    uint64_t m_badOffset = 0;
    char32_t m_badChar = 0;
};
