// Encoding editor bytes into code pages: the encoder's table loops against
// the per-character path (NextEditorChar + EncodingConverter::Encode) on
// random editor bytes, strict and lenient, in pieces of every kind of size.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "encodings/editor_bytes.h"
#include "encodings/encoding_catalog.h"

namespace {

struct Encoded {
    std::string bytes;  // strict failure: the bytes before the character
    bool ok = true;
    uint64_t badOffset = 0;
    char32_t badChar = 0;
};

bool operator==(const Encoded& a, const Encoded& b) {
    return a.bytes == b.bytes && a.ok == b.ok && a.badOffset == b.badOffset && a.badChar == b.badChar;
}

std::ostream& operator<<(std::ostream& stream, const Encoded& e) {
    stream << (e.ok ? "ok" : "failed at ");
    if (!e.ok)
        stream << e.badOffset << " (U+" << std::hex << static_cast<uint32_t>(e.badChar) << std::dec << ")";
    return stream << ", " << e.bytes.size() << " bytes";
}

// One character at a time, by the rules of editor bytes.
Encoded EncodeOneByOne(const wxString& encoding, const std::string& editor, bool strict) {
    EncodingConverter converter(encoding);
    uint8_t question[4];
    const int questionLength = converter.Encode('?', question);
    Encoded result;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(editor.data());
    for (size_t i = 0; i < editor.size();) {
        char32_t c = 0;
        const size_t used = NextEditorChar(data + i, editor.size() - i, true, c);
        uint8_t bytes[4];
        const int n = converter.Encode(c, bytes);
        if (n > 0) {
            result.bytes.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
        } else if (strict) {
            result.ok = false;
            result.badOffset = i;
            result.badChar = c;
            return result;
        } else {
            result.bytes.append(reinterpret_cast<const char*>(question), static_cast<size_t>(questionLength));
        }
        i += used;
    }
    return result;
}

Encoded EncodeWithEncoder(const wxString& encoding, const std::string& editor, size_t piece, bool strict) {
    EditorBytesEncoder encoder(encoding, strict);
    Encoded result;
    for (size_t at = 0; at < editor.size() && result.ok; at += piece) {
        // Each piece in memory of its own size, so that a sanitizer sees
        // any read beyond it.
        const std::vector<char> bytes(editor.begin() + at,
                                      editor.begin() + at + std::min(piece, editor.size() - at));
        result.ok = encoder.Append(bytes.data(), bytes.size(), result.bytes);
    }
    if (result.ok) result.ok = encoder.Finish(result.bytes);
    EXPECT_EQ(result.ok, !encoder.Failed());
    if (!result.ok) {
        result.badOffset = encoder.BadOffset();
        result.badChar = encoder.BadChar();
    }
    return result;
}

// Random editor bytes: runs of ASCII, characters of the code page (most of
// the text), and now and then everything else editor bytes can hold.
class EditorBytesMaker {
public:
    EditorBytesMaker(const wxString& encoding, uint32_t seed) : m_random(seed) {
        EncodingConverter converter(encoding);
        std::set<char32_t> held;
        for (int byte = 1; byte < 256; ++byte) {
            char32_t c = converter.GetKind() == EncodingKind::kSingleByte
                             ? converter.SingleByte(static_cast<uint8_t>(byte))
                             : converter.SingleOfLead(static_cast<uint8_t>(byte));
            if (!IsRawByteEscape(c) && c != 0) held.insert(c);
        }
        if (converter.GetKind() == EncodingKind::kDoubleByte)
            for (int lead = 0x81; lead < 0xFF; lead += 3)
                for (int trail = 0x40; trail < 0xFF; trail += 5)
                    if (uint16_t pair =
                            converter.PairValue(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)))
                        held.insert(pair);
        m_held.assign(held.begin(), held.end());
        for (char32_t c : held)
            if (c >= 0x80) m_heldHigh.push_back(c);
        // A code page the system cannot convert holds nothing: its texts
        // are made of characters it cannot hold.
        if (m_held.empty()) m_held.push_back('A');
        if (m_heldHigh.empty()) m_heldHigh.push_back(0xA0);
    }

    // About `strange` pieces of the text are something else than ASCII or
    // characters of the code page.
    std::string Make(size_t length, size_t strange) {
        const size_t rate = strange * 9000000 / length;  // per million pieces of about 9 bytes
        std::string out;
        while (out.size() < length) {
            if (Below(1000000) < rate) {
                AddStrange(out);
            } else if (Below(3) == 0) {
                for (size_t n = 1 + Below(24); n > 0; --n)
                    out += static_cast<char>(Below(5) == 0 ? ' ' : 'a' + Below(26));
            } else {
                for (size_t n = 1 + Below(12); n > 0; --n) Put(m_heldHigh[Below(m_heldHigh.size())], out);
                if (Below(4) == 0) Put(m_held[Below(m_held.size())], out);
            }
        }
        // Sometimes a character cut at the very end.
        if (Below(4) == 0) out += "\xD0\xE2\x82\xF4\x90"[Below(5)];
        return out;
    }

private:
    size_t Below(size_t n) { return static_cast<size_t>(m_random() % n); }

    static void Put(char32_t c, std::string& out) {
        uint8_t bytes[4];
        out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(PutGeneralUtf8(c, bytes)));
    }

    void AddStrange(std::string& out) {
        switch (Below(9)) {
            case 0:
                out += '\0';
                break;
            case 1:  // any two-byte character, held or not
                Put(0x80 + static_cast<char32_t>(Below(0x780)), out);
                break;
            case 2:  // any character of the BMP outside the surrogates
                Put(0x800 + static_cast<char32_t>(Below(0xD000)), out);
                break;
            case 3:  // lone surrogate
                Put(0xD800 + static_cast<char32_t>(Below(0x800)), out);
                break;
            case 4:  // raw byte escape
                Put(kRawByteBase + static_cast<char32_t>(Below(256)), out);
                break;
            case 5:  // beyond the BMP
                Put(0x10000 + static_cast<char32_t>(Below(0x100000)), out);
                break;
            case 6:  // stray continuation, C0, C1, F5..FF
                out += static_cast<char>("\x80\xBF\xC0\xC1\xF5\xFF\xA5"[Below(7)]);
                break;
            case 7:  // a lead without its trail, or a cut three-byte form
                out += Below(2) == 0 ? "\xD0" : "\xE2\x82";
                break;
            default:  // overlong forms and escapes beyond the raw bytes
                out += Below(2) == 0 ? std::string("\xE0\x80\x80", 3) : std::string("\xF4\x90\x84\x80", 4);
                break;
        }
    }

    std::mt19937 m_random;
    std::vector<char32_t> m_held, m_heldHigh;
};

void CompareOnRandomText(const wxString& encoding, uint32_t seed, int texts, size_t length,
                         const std::vector<size_t>& pieces) {
    EditorBytesMaker maker(encoding, seed);
    for (int k = 0; k < texts; ++k) {
        // Strict runs want few strange pieces so that failures fall anywhere.
        const bool strict = k % 2 == 0;
        const std::string editor = maker.Make(length, strict ? 2 : length / 100);
        // The encoder first: characters of a double-byte code page that no
        // one asked for yet are not in the shared table.
        std::vector<Encoded> results;
        for (size_t piece : pieces)
            results.push_back(
                EncodeWithEncoder(encoding, editor, piece == 0 ? editor.size() + 1 : piece, strict));
        const Encoded expected = EncodeOneByOne(encoding, editor, strict);
        for (size_t n = 0; n < pieces.size(); ++n)
            EXPECT_EQ(results[n], expected) << encoding << " text " << k << (strict ? " strict" : " lenient")
                                            << " pieces of " << pieces[n];
    }
}

TEST(EditorBytesEncode, EveryCodePageAgreesWithThePerCharacterPath) {
    for (int index = 0; index < GetEncodingCount(); ++index) {
        const EncodingKind kind = GetEncodingKind(index);
        if (kind != EncodingKind::kSingleByte && kind != EncodingKind::kDoubleByte) continue;
        CompareOnRandomText(GetEncodingName(index), 100 + static_cast<uint32_t>(index), 4, 1500,
                            {1, 7, 17, 0});
    }
}

// The save of a Cyrillic document: long texts across the encoder's blocks,
// cut anywhere by the pieces.
TEST(EditorBytesEncode, Windows1251AgreesWithThePerCharacterPath) {
    CompareOnRandomText("WINDOWS-1251", 7, 8, 5000, {1, 2, 3, 5, 16, 33, 4096, 0});
    CompareOnRandomText("WINDOWS-1251", 8, 4, 200000, {65536 + 3, 1 << 20, 0});
}

// Hand-made cases at the borders of the 16-byte steps.
TEST(EditorBytesEncode, Windows1251Cases) {
    const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
    const std::string file = "\xCF\xF0\xE8\xE2\xE5\xF2";
    struct Case {
        std::string editor;
        std::string file;    // lenient result
        uint64_t badOffset;  // strict: offset of the first character without bytes, or npos
    } cases[] = {
        {cyrillic + cyrillic + cyrillic + "abc", file + file + file + "abc", ~0ull},
        {"a" + cyrillic + cyrillic + cyrillic, "a" + file + file + file, ~0ull},
        {"abcdefghijklmno" + cyrillic + "pqrstuvwxyz0123456789",
         "abcdefghijklmno" + file + "pqrstuvwxyz0123456789", ~0ull},
        // U+03A9 (Greek) is no windows-1251 character: at the start, middle and end of a step.
        {"\xCE\xA9" + cyrillic + cyrillic, "?" + file + file, 0},
        {cyrillic + "abc\xCE\xA9" + cyrillic, file + "abc?" + file, 15},
        {"abcdefghijklmn\xCE\xA9" + cyrillic + cyrillic, "abcdefghijklmn?" + file + file, 14},
        // NUL, a raw byte, a lone surrogate and "№" (three bytes) amid Cyrillic.
        {cyrillic + std::string("\0", 1) + cyrillic + cyrillic, file + std::string("\0", 1) + file + file,
         ~0ull},
        {cyrillic + "\xF4\x90\x82\x98" + cyrillic + cyrillic, file + "\x98" + file + file, ~0ull},
        {cyrillic + "\xED\xA0\x80" + cyrillic + cyrillic, file + "?" + file + file, 12},
        {cyrillic + "\xE2\x84\x96" + cyrillic + cyrillic, file + "\xB9" + file + file, ~0ull},
        // Invalid bytes stay themselves.
        {cyrillic +
             "\xD0"
             "a" +
             cyrillic + "\x80\xC1" + cyrillic,
         file +
             "\xD0"
             "a" +
             file + "\x80\xC1" + file,
         ~0ull},
    };
    for (const Case& item : cases) {
        for (size_t piece : {size_t(1), size_t(5), size_t(1000)}) {
            EXPECT_EQ(EncodeWithEncoder("WINDOWS-1251", item.editor, piece, false).bytes, item.file) << piece;
            const Encoded strict = EncodeWithEncoder("WINDOWS-1251", item.editor, piece, true);
            EXPECT_EQ(strict.ok, item.badOffset == ~0ull) << piece;
            if (!strict.ok) {
                EXPECT_EQ(strict.badOffset, item.badOffset) << piece;
            }
        }
    }
}

}  // namespace
