// The lossless mapping between file-name bytes and wxString.
#include "config/file_name.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr wxUint32 kRawByteBase = 0x100000;
// Stray bytes are never ASCII, so only these code points stand for bytes.
constexpr wxUint32 kFirstRawByte = kRawByteBase + 0x80;
constexpr wxUint32 kLastRawByte = kRawByteBase + 0xFF;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid, shortest-form UTF-8 sequence at text (at most
// available bytes long) and its code point; 0 when the first byte starts no
// valid sequence.
size_t DecodeSequence(const unsigned char* text, size_t available, wxUint32& codePoint) {
    const unsigned char lead = text[0];
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    size_t length;
    wxUint32 value;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (available < length) return 0;
    if (text[1] < low || text[1] > high) return 0;
    for (size_t i = 1; i < length; ++i) {
        if (!IsContinuation(text[i])) return 0;
        value = (value << 6) | (text[i] & 0x3F);
    }
    codePoint = value;
    return length;
}

size_t EncodeCodePoint(wxUint32 codePoint, char* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

}  // namespace

size_t Vx_FileNameConv::ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen) const {
    if (!src) return wxCONV_FAILED;
    // Without a length the text ends at its NUL, which is converted too.
    const bool terminated = srcLen == wxNO_LEN;
    if (terminated) srcLen = std::strlen(src) + 1;
    const auto* text = reinterpret_cast<const unsigned char*>(src);
    size_t written = 0;
    size_t i = 0;
    while (i < srcLen) {
        wxUint32 codePoint;
        size_t length = DecodeSequence(text + i, srcLen - i, codePoint);
        if (length == 0 || (codePoint >= kFirstRawByte && codePoint <= kLastRawByte)) {
            codePoint = text[i] < 0x80 ? text[i] : kRawByteBase + text[i];
            length = 1;
        }
        if (dst) {
            if (written >= dstLen) return wxCONV_FAILED;
            dst[written] = static_cast<wchar_t>(codePoint);
        }
        ++written;
        i += length;
    }
    return written;
}

size_t Vx_FileNameConv::FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen) const {
    if (!src) return wxCONV_FAILED;
    if (srcLen == wxNO_LEN) srcLen = std::wcslen(src) + 1;
    size_t written = 0;
    char bytes[4];
    for (size_t i = 0; i < srcLen; ++i) {
        const auto codePoint = static_cast<wxUint32>(src[i]);
        size_t length;
        if (codePoint >= kFirstRawByte && codePoint <= kLastRawByte) {
            bytes[0] = static_cast<char>(codePoint - kRawByteBase);
            length = 1;
        } else if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
            // No file name holds these.
            return wxCONV_FAILED;
        } else {
            length = EncodeCodePoint(codePoint, bytes);
        }
        if (dst) {
            if (written + length > dstLen) return wxCONV_FAILED;
            std::memcpy(dst + written, bytes, length);
        }
        written += length;
    }
    return written;
}

Vx_FileNameConv& FileNameConv() {
    static Vx_FileNameConv conv;
    return conv;
}

void InstallFileNameConv() { wxConvFileName = &FileNameConv(); }

std::string FileNameToBytes(const wxString& name) {
    const wxCharBuffer bytes = name.mb_str(FileNameConv());
    return std::string(bytes.data(), bytes.length());
}

wxString FileNameFromBytes(const char* bytes, size_t length) {
    return wxString(bytes, FileNameConv(), length);
}

wxString FileNameForDisplay(const wxString& name) {
    wxString shown;
    shown.reserve(name.length());
    for (wxUniChar c : name) {
        const wxUint32 codePoint = c.GetValue();
        shown += codePoint >= kFirstRawByte && codePoint <= kLastRawByte ? wxUniChar(0xFFFD) : c;
    }
    return shown;
}

wxString FileNameForMessage(const wxString& name, size_t maxLength) {
    const wxString shown = FileNameLabel(name);
    maxLength = std::max<size_t>(maxLength, 9);
    if (shown.length() <= maxLength) return shown;
    const wxString ellipsis(wxUniChar(0x2026));
    const size_t room = maxLength - ellipsis.length();
    // The file name whole when it leaves room for a little of the folders,
    // else a head and a tail of equal length.
    const size_t slash = shown.rfind('/');
    const size_t nameLength = slash == wxString::npos ? shown.length() : shown.length() - slash;
    const size_t tail = nameLength + 8 <= room ? nameLength : room / 2;
    const size_t head = room - tail;
    return shown.substr(0, head) + ellipsis + shown.substr(shown.length() - tail);
}

wxString FileNameLabel(const wxString& name) {
    wxString label = FileNameForDisplay(name);
    for (wxString::iterator it = label.begin(); it != label.end(); ++it) {
        const wxUint32 c = (*it).GetValue();
        if (c < 0x20)
            *it = wxUniChar(0x2400 + c);  // the control pictures block
        else if (c == 0x7F)
            *it = wxUniChar(0x2421);
    }
    return label;
}
