// Fuzz target for the text path: charset detection, every decoder (wide
// string, one character at a time and editor bytes, in pieces) with the
// promise that decoding and encoding in the same encoding gives the bytes
// back, and the read-side line iterator.
//
// Build and run: scripts/fuzz.sh fuzz_text [seconds]
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "documents/cell_buffer.h"
#include "documents/line_iterator.h"
#include "encodings/charset_detect.h"
#include "encodings/decode_loops.h"
#include "encodings/editor_bytes.h"
#include "encodings/encoding_catalog.h"
#include "encodings/encoding_converter.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Takes the bytes to text and back, first whole, then character by character, then in two pieces
// cut at split, which must lie in 0..size.
void RoundTrip(int index, const uint8_t* data, size_t size, size_t split) {
    EncodingConverter converter(index);
    // UTF-7 can spell the same text in several ways, so its bytes need not come back identical; it
    // is run without the equality checks.
    const bool utf7 = converter.GetKind() == EncodingKind::kUtf7;

    wxString text;
    converter.DecodeBytes(data, size, text);
    std::string encoded;
    bool ok = converter.EncodeText(text, encoded, true);
    if (converter.GetKind() == EncodingKind::kUtf8) {
        // The buffer has a character per input byte plus 16 spare, so &wide[0] is valid even for
        // empty input; resize then trims it to the returned count.
        std::wstring wide(size + 16, L'\0');
        wide.resize(decode_loops::DecodeUtf8Wide(data, size, &wide[0]));
        Check(wxString(wide) == text);
    }
    if (!utf7) {
        Check(ok && encoded == std::string(reinterpret_cast<const char*>(data), size));
        // One character at a time gives the same text.
        MemoryByteSource source(data, size);
        size_t at = 0;
        while (!source.AtEnd()) {
            char32_t c = converter.Decode(source);
            // The length test comes first so that a decoder yielding too many characters traps
            // instead of indexing past the text.
            Check(at < text.length() && static_cast<char32_t>(text[at].GetValue()) == c);
            ++at;
        }
        Check(at == text.length());
    }

    EditorBytesDecoder decoder(index);
    std::string editor;
    // The cut can fall inside a multi-byte character, so the decoder has to carry the partial
    // bytes from one Append to the next.
    decoder.Append(data, split, editor);
    decoder.Append(data + split, size - split, editor);
    decoder.Finish(editor);
    EditorBytesEncoder encoder(index, true);
    std::string back;
    // split counts input bytes and may exceed the editor text: with split 3 and 2 editor bytes,
    // this call takes 2 and the next takes 0.
    ok = encoder.Append(editor.data(), std::min(split, editor.size()), back);
    ok = ok && encoder.Append(editor.data() + std::min(split, editor.size()),
                              editor.size() - std::min(split, editor.size()), back);
    ok = ok && encoder.Finish(back);
    if (!utf7) Check(ok && back == std::string(reinterpret_cast<const char*>(data), size));
    (void)EditorBytesToText(editor.data(), editor.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static wxInitializer initializer;
    wxLog::EnableLogging(false);
    // The catalog must exist before the first input, which takes a remainder by the encoding
    // count.
    BuildEncodingCatalog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int count = GetEncodingCount();
    const int chosen = data[0] % count;
    // The second byte sets the cut but also stays in the text. With size 5 and a second byte of 7,
    // split is 2 and 4 bytes remain to decode.
    const size_t split = size > 1 ? data[1] % size : 0;
    data += 1;
    size -= 1;

    (void)DetectEncoding(data, std::min<size_t>(size, kDetectionSampleSize), wxFONTENCODING_CP1252);
    (void)GuessChineseEncoding(data, size);

    const char* always[] = {"UTF-8",    "UTF-16LE",  "UTF-16BE", "UTF-32LE",
                            "UTF-32BE", "SHIFT-JIS", "GBK",      "UTF-7"};
    for (const char* name : always) RoundTrip(FindEncoding(name), data, size, std::min(split, size));
    RoundTrip(chosen, data, size, std::min(split, size));

    // Editor bytes read as such.
    for (size_t at = 0; at < size;) {
        char32_t c = 0;
        size_t used = NextEditorChar(data + at, size - at, true, c);
        // A result of 0 would keep this loop from ever ending.
        Check(used >= 1 && used <= 4);
        at += used;
    }

    // Lines of the bytes in the chosen encoding.
    Vx_CellBuffer buffer;
    buffer.Append(data, size);
    Vx_LineFormatIterator lines(new Vx_DocLineIterator(&buffer, 0, size, GetEncodingName(chosen)));
    // Allows one line per byte plus a final empty one, so 3 bytes give at most 4 lines; an
    // iterator that stops advancing traps here instead of hanging.
    int guard = 0;
    while (lines.HasMore()) {
        wxString line;
        lines.NextLine(line, false);
        Check(++guard <= static_cast<int>(size) + 1);
    }
    return 0;
}
