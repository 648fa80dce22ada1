// UTF-7 through the toolkit's coder, and what it takes to make it keep every
// byte: see utf7_workaround.h.
#include "encodings/utf7_workaround.h"

#include <wx/log.h>
#include <wx/strconv.h>

#include <vector>

#include "config/text_primitives.h"

namespace {

// The toolkit's coder keeps state between calls and works in 16-bit units,
// so each conversion gets a fresh coder and surrogate pairs are joined and
// split here.
bool DecodeUtf7Run(const char* bytes, size_t length, wxString& text) {
    size_t count = wxMBConvUTF7().ToWChar(nullptr, 0, bytes, length);
    if (count == wxCONV_FAILED) return false;
    std::vector<wchar_t> wide(count + 1);
    count = wxMBConvUTF7().ToWChar(wide.data(), wide.size(), bytes, length);
    if (count == wxCONV_FAILED) return false;
    std::wstring joined;
    joined.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t c = static_cast<char32_t>(wide[i]);
        if (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(static_cast<char32_t>(wide[i + 1]))) {
            c = CombineSurrogates(c, static_cast<char32_t>(wide[i + 1]));
            ++i;
        }
        joined.push_back(static_cast<wchar_t>(c));
    }
    text.append(joined.data(), joined.size());
    return true;
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// True when UTF-7 bytes end inside a base64 run.
bool EndsInBase64(const char* bytes, size_t length) {
    bool inBase64 = false;
    for (size_t i = 0; i < length; ++i) {
        if (!inBase64) {
            if (bytes[i] == '+') {
                if (i + 1 < length && bytes[i + 1] == '-')
                    ++i;
                else
                    inBase64 = true;
            }
        } else if (!IsBase64Char(bytes[i])) {
            inBase64 = false;
        }
    }
    return inBase64;
}

}  // namespace

void DecodeUtf7(const uint8_t* data, size_t length, wxString& text) {
    wxLogNull noLog;
    size_t runStart = 0;
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && data[i] < 0x80) continue;
        // Seven-bit runs go through the toolkit; a run it rejects, and every
        // byte with the high bit set, keep their bytes.
        const char* run = reinterpret_cast<const char*>(data + runStart);
        if (i > runStart && !DecodeUtf7Run(run, i - runStart, text))
            for (size_t k = runStart; k < i; ++k) text.append(1, static_cast<wchar_t>(data[k]));
        if (i < length) text.append(1, static_cast<wchar_t>(RawByteEscape(data[i])));
        runStart = i + 1;
    }
}

bool EncodeUtf7(const wxString& text, size_t start, size_t count, std::string& out, size_t* badIndex) {
    wxLogNull noLog;
    const wchar_t* wide = text.wc_str();
    size_t runStart = start;
    const size_t end = start + count;
    std::wstring units;
    for (size_t i = start; i <= end; ++i) {
        bool raw = i < end && IsRawByteEscape(static_cast<char32_t>(wide[i]));
        if (i < end && !raw) {
            char32_t c = static_cast<char32_t>(wide[i]);
            if (c > kMaxCodePoint) {
                if (badIndex) *badIndex = i;
                return false;
            }
            if (c >= kFirstSupplementary) {
                units.push_back(static_cast<wchar_t>(HighSurrogateOf(c)));
                units.push_back(static_cast<wchar_t>(LowSurrogateOf(c)));
            } else {
                units.push_back(static_cast<wchar_t>(c));
            }
            continue;
        }
        if (!units.empty()) {
            // The toolkit leaves the last bits of a base64 run unwritten at
            // the end of its input: a direct character after the run makes
            // it flush, and is taken off again.
            units.push_back(L'A');
            size_t needed = wxMBConvUTF7().FromWChar(nullptr, 0, units.data(), units.size());
            std::vector<char> bytes(needed == wxCONV_FAILED ? 0 : needed + 4);
            size_t written = needed == wxCONV_FAILED ? wxCONV_FAILED
                                                     : wxMBConvUTF7().FromWChar(bytes.data(), bytes.size(),
                                                                                units.data(), units.size());
            if (written == wxCONV_FAILED) {
                if (badIndex) *badIndex = runStart;
                return false;
            }
            while (written > 0 && bytes[written - 1] == 0) --written;  // a terminating NUL
            if (written > 0 && bytes[written - 1] == 'A') --written;
            out.append(bytes.data(), written);
            // Close a base64 run so that a raw byte after it stands alone.
            if (raw && EndsInBase64(bytes.data(), written)) out.push_back('-');
            units.clear();
        }
        if (raw) out.push_back(static_cast<char>(RawByteOf(static_cast<char32_t>(wide[i]))));
        runStart = i + 1;
    }
    return true;
}
