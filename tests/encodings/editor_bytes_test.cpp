// Editor bytes: decoding files into the editor's UTF-8 form and encoding it
// back, in one piece or many, strict and lenient.
#include "encodings/editor_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "encodings/encoding_catalog.h"

namespace {

// Feeds the file to one decoder in steps of piece bytes, so a character cut between two Append
// calls has to be held by the decoder until its other bytes come. Finish runs once, after the last
// piece, and gives out what still waits. An empty input makes no Append call, and piece must not
// be 0, or the loop would not advance.
std::string DecodeInPieces(const wxString& encoding, const std::string& bytes, size_t piece) {
    EditorBytesDecoder decoder(encoding);
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += piece)
        decoder.Append(bytes.data() + at, std::min(piece, bytes.size() - at), out);
    decoder.Finish(out);
    return out;
}

// The counterpart of DecodeInPieces. Each call must report success in lenient mode as well, so
// this helper fits only texts that encode to the end; the expectations are not fatal, and the
// output is returned either way.
std::string EncodeInPieces(const wxString& encoding, const std::string& editor, size_t piece,
                           bool strict = true) {
    EditorBytesEncoder encoder(encoding, strict);
    std::string out;
    for (size_t at = 0; at < editor.size(); at += piece)
        EXPECT_TRUE(encoder.Append(editor.data() + at, std::min(piece, editor.size() - at), out));
    EXPECT_TRUE(encoder.Finish(out));
    return out;
}

TEST(EditorBytes, RepresentationOfCharactersAndStrayBytes) {
    // Each row is checked in both directions. A byte that makes no character becomes a four-byte
    // escape: F4 90 82 81 carries the value 0x110081, which is kRawByteBase plus the byte 81. In
    // the UTF-16LE row the unit D83D has no partner and becomes ED A0 BD, and the odd last byte 41
    // becomes F4 90 81 81. UTF-8 needs no escapes, since there the editor holds the file's own
    // bytes.
    struct Case {
        const char* encoding;
        std::string file;
        std::string editor;
    } cases[] = {
        {"UTF-8", "a\xE9\xC3\xA9\xED\xA0\x80", "a\xE9\xC3\xA9\xED\xA0\x80"},  // byte for byte
        {"WINDOWS-1252", "\xE9\x80\x81", "\xC3\xA9\xE2\x82\xAC\xF4\x90\x82\x81"},
        {"UTF-16LE", std::string("A\x00\x3D\xD8\x41", 5), "A\xED\xA0\xBD\xF4\x90\x81\x81"},
        {"UTF-16BE", std::string("\xD8\x3D\xDE\x00", 4), "\xF0\x9F\x98\x80"},
        {"UTF-32LE", std::string("\xE9\x00\x00\x00\x01\x02", 6), "\xC3\xA9\xF4\x90\x80\x81\xF4\x90\x80\x82"},
        {"SHIFT-JIS", "\x82\xA0\x82", "\xE3\x81\x82\xF4\x90\x82\x82"},
        {"WINDOWS-1251", std::string("\0\xC0", 2), std::string("\0\xD0\x90", 3)},
    };
    for (const Case& item : cases) {
        // Steps of 1, 2 and 3 bytes cut units and escapes at different places; 1000 is longer than
        // any row and gives the uncut result.
        for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(1000)}) {
            EXPECT_EQ(DecodeInPieces(item.encoding, item.file, piece), item.editor)
                << item.encoding << " " << piece;
            EXPECT_EQ(EncodeInPieces(item.encoding, item.editor, piece), item.file)
                << item.encoding << " " << piece;
        }
    }
}

// Editor bytes read for another target: invalid bytes are raw bytes, the
// escapes give their byte, lone surrogates their unit.
TEST(EditorBytes, ReadingEditorBytesForOtherTargets) {
    // E9 is followed by A, so it starts no character and counts as a raw byte. As more text
    // follows, it is filled up with a zero to the unit E9 00, and the escape F4 90 83 BF gives FF
    // 00 in the same way. The lone surrogate D800 is written as its unit, 00 D8.
    EXPECT_EQ(EncodeInPieces("UTF-16LE",
                             "\xE9"
                             "A\xF4\x90\x83\xBF\xED\xA0\x80",
                             1000),
              std::string("\xE9\x00\x41\x00\xFF\x00\x00\xD8", 8));
    // The C3 at the end lacks its second byte; only Finish can know that nothing follows, and it
    // comes out as the raw byte C3.
    EXPECT_EQ(EncodeInPieces("WINDOWS-1252", "\xC3\xA9\xF4\x90\x82\x81\xC3", 1000), "\xE9\x81\xC3");
    // The ten bytes hold four characters of 2, 1, 3 and 4 bytes. The length is asserted before the
    // characters are indexed.
    wxString text = EditorBytesToText("\xC3\xA9\xFF\xED\xB0\x80\xF4\x90\x80\x80", 10);
    ASSERT_EQ(text.length(), 4u);
    EXPECT_EQ(text[0].GetValue(), 0xE9u);
    EXPECT_EQ(text[1].GetValue(), kRawByteBase + 0xFF);
    EXPECT_EQ(text[2].GetValue(), 0xDC00u);
    EXPECT_EQ(text[3].GetValue(), kRawByteBase);
    std::string back;
    // The way back is not byte for byte: the bare FF is now written as its escape F4 90 83 BF,
    // while an escape that was there already stays as it was.
    AppendTextAsEditorBytes(text, back);
    EXPECT_EQ(back, "\xC3\xA9\xF4\x90\x83\xBF\xED\xB0\x80\xF4\x90\x80\x80");
}

TEST(EditorBytes, StrictModeStopsAtTheFirstCharacterWithoutBytes) {
    // The bad character takes bytes 4 to 6. Pieces of 1 byte split it, and a piece of 4 makes it
    // the start of the second piece, so the offset 4 must count from the start of the whole text
    // and not of the piece.
    for (size_t piece : {size_t(1), size_t(4), size_t(1000)}) {
        EditorBytesEncoder encoder(wxString("windows-1252"), true);
        std::string editor =
            "ab\xC3\xA9\xE4\xB8\xAD"
            "cd";  // a, b, é, 中, c, d
        std::string out;
        bool ok = true;
        for (size_t at = 0; at < editor.size() && ok; at += piece)
            ok = encoder.Append(editor.data() + at, std::min(piece, editor.size() - at), out);
        // Finish is called only when no Append failed; after a failure the encoder is just asked
        // where it stopped.
        if (ok) ok = encoder.Finish(out);
        EXPECT_FALSE(ok) << piece;
        EXPECT_TRUE(encoder.Failed());
        EXPECT_EQ(encoder.BadOffset(), 4u) << piece;
        EXPECT_EQ(encoder.BadChar(), 0x4E2Du);
        // What came before the bad character is already written, and nothing of the character
        // itself or of the text after it.
        EXPECT_EQ(out, "ab\xE9");
    }
    // Lenient mode writes one question mark per character, not per byte. Pieces of 3 cut both the
    // Chinese character and the lone surrogate.
    EXPECT_EQ(EncodeInPieces("windows-1252",
                             "a\xE4\xB8\xAD"
                             "b\xED\xA0\x80",
                             3, false),
              "a?b?");
    EXPECT_EQ(EncodeInPieces("SHIFT-JIS", "a\xE4\xB8\xAD\xC3\xA9", 1000, false), "a\x92\x86?");
}

// Random bytes in every encoding (UTF-7 aside) survive file -> editor ->
// file in any piece size, and agree with the wide-string decoder.
TEST(EditorBytes, ArbitraryBytesSurviveInEveryEncoding) {
    std::mt19937 random(11);
    std::string bytes;
    // About one byte in seven is drawn from 80 to BF, the UTF-8 continuation bytes, on top of
    // those the plain random bytes bring. The fixed seed makes each run use the same data.
    for (int i = 0; i < 3000; ++i)
        bytes.push_back(static_cast<char>(random() % 7 == 0 ? 0x80 + random() % 64 : random() & 0xFF));
    for (int index = 0; index < GetEncodingCount(); ++index) {
        // UTF-7 can spell the same text in several ways, so the exact bytes cannot be expected
        // back.
        if (GetEncodingKind(index) == EncodingKind::kUtf7) continue;
        const wxString name = GetEncodingName(index);
        for (size_t piece : {size_t(1), size_t(7), size_t(4096)}) {
            std::string editor = DecodeInPieces(name, bytes, piece);
            EXPECT_EQ(EncodeInPieces(name, editor, piece), bytes) << name << " " << piece;
        }
        // UTF-8 is left out because its editor bytes are the file itself: F4 90 82 81 in a file is
        // one escape to EditorBytesToText but four raw bytes to DecodeBytes.
        if (GetEncodingKind(index) != EncodingKind::kUtf8) {
            EncodingConverter converter(index);
            wxString text;
            converter.DecodeBytes(bytes.data(), bytes.size(), text);
            EXPECT_TRUE(text == EditorBytesToText(DecodeInPieces(name, bytes, 4096).data(),
                                                  DecodeInPieces(name, bytes, 4096).size()))
                << name;
        }
    }
}

// A UTF-16 or UTF-32 file that ends 1 to 3 bytes short of a whole unit:
// the stray bytes come back as they were, and text typed after them starts
// on a unit of its own, so that it reads back as typed, whichever coder
// (editor bytes in pieces, or wide text in blocks) writes it.
TEST(EditorBytes, TextTypedAfterStrayTrailingBytesReadsBackAsTyped) {
    const std::string typed = "\xC3\xA9\xC3\x9F \xD0\x96 \xE4\xB8\xAD \xF0\x9F\x98\x80\n";  // é ß Ж 中 😀
    for (const char* encoding : {"UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"}) {
        const EncodingKind kind = GetEncodingKind(FindEncoding(encoding));
        const int width = CodeUnitWidth(kind);
        const std::string text = EncodeInPieces(encoding, "Aé\xF0\x9F\x98\x80", 1000);
        // UTF-16 can only be one byte short of a unit, UTF-32 one to three. The text before is 8
        // bytes in UTF-16, so the file there has 9.
        for (int stray = 1; stray < width; ++stray) {
            const std::string file = text + std::string("\x7E\xD8\x01", static_cast<size_t>(stray));
            const std::string label = std::string(encoding) + " + " + std::to_string(stray);
            for (size_t piece : {size_t(1), size_t(3), size_t(1000)}) {
                const std::string editor = DecodeInPieces(encoding, file, piece);
                EXPECT_EQ(EncodeInPieces(encoding, editor, piece), file) << label << ", unchanged";

                // In UTF-16 the 9 bytes of the file are filled up to 10, and the typed text adds
                // 10 units, which makes 30 bytes.
                const std::string saved = EncodeInPieces(encoding, editor + typed, piece);
                EXPECT_EQ(saved.compare(0, file.size(), file), 0) << label << ": the stray bytes stay";
                EXPECT_EQ(saved.size() % static_cast<size_t>(width), 0u) << label;
                // Once filled up, the stray bytes read as an ordinary unit, in UTF-16LE 7E 00 as a
                // tilde. That is why only the end of the text is compared.
                const std::string back = DecodeInPieces(encoding, saved, 1000);
                // Without this stop a shorter result would make the start position of substr wrap
                // around.
                ASSERT_GE(back.size(), typed.size()) << label;
                EXPECT_EQ(back.substr(back.size() - typed.size()), typed) << label << ", piece " << piece;
            }

            // The same through wide text, encoded in blocks of 1 and 2 characters.
            EncodingConverter converter{wxString(encoding)};
            wxString wide;
            converter.DecodeBytes(file.data(), file.size(), wide);
            const wxString typedWide = EditorBytesToText(typed.data(), typed.size());
            const wxString whole = wide + typedWide;
            // The blocks part the stray bytes from the text typed after them, so the need to fill
            // up a unit has to outlast a single EncodeText call. A last block of 2 may reach past
            // the end of the text and must still succeed.
            for (size_t block : {size_t(1), size_t(2)}) {
                EncodingConverter encoder{wxString(encoding)};
                std::string saved;
                for (size_t at = 0; at < whole.length(); at += block)
                    ASSERT_TRUE(encoder.EncodeText(whole, at, block, saved, true));
                EXPECT_EQ(saved.compare(0, file.size(), file), 0) << label;
                wxString back;
                EncodingConverter decoder{wxString(encoding)};
                decoder.DecodeBytes(saved.data(), saved.size(), back);
                EXPECT_TRUE(back.EndsWith(typedWide)) << label << ", block " << block;
            }
        }
    }
}

// An empty piece while a cut character waits changes nothing.
TEST(EditorBytes, EmptyPiecesAfterACutCharacter) {
    // 3D D8 is a whole unit but only the first half of a pair. Were the empty piece taken for the
    // end of the text, it would come out as a lone surrogate instead of joining 00 DE.
    EditorBytesDecoder decoder{wxString("UTF-16LE")};
    std::string out;
    decoder.Append("\x3D\xD8", 2, out);
    decoder.Append("", 0, out);
    decoder.Append("\x00\xDE", 2, out);
    decoder.Finish(out);
    EXPECT_EQ(out, "\xF0\x9F\x98\x80");
    EditorBytesEncoder encoder{wxString("UTF-16LE"), true};
    std::string bytes;
    EXPECT_TRUE(encoder.Append("\xF0\x9F", 2, bytes));
    EXPECT_TRUE(encoder.Append("", 0, bytes));
    EXPECT_TRUE(encoder.Append("\x98\x80", 2, bytes));
    EXPECT_TRUE(encoder.Finish(bytes));
    EXPECT_EQ(bytes, std::string("\x3D\xD8\x00\xDE", 4));
}

TEST(EditorBytes, Utf7GoesThroughAsAWhole) {
    std::string editor = "Hi \xE2\x98\xBA \xF0\x9F\x98\x80!";
    // Pieces of 2 bytes split the three-byte and the four-byte character of the text. Only the
    // text is compared after the round trip, not one exact UTF-7 spelling.
    std::string file = EncodeInPieces("UTF-7", editor, 2);
    EXPECT_EQ(file.find_first_of("\x80\xFF"), std::string::npos);
    EXPECT_EQ(DecodeInPieces("UTF-7", file, 3), editor);
}

}  // namespace
