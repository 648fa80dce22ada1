// The lossless mapping between file-name bytes and wxString.
#include "config/file_name.h"

#include <algorithm>
#include <cstring>

#include "config/text_primitives.h"

namespace {

// A byte of a name that is no part of a UTF-8 character stands for itself as
// kNameByteBase + byte. Not the editor's escape (kRawByteBase, past the last
// code point): names are also written to the settings as UTF-8, where only
// code points can go. Stray bytes are never ASCII, so only these stand for
// bytes.
constexpr char32_t kNameByteBase = 0x100000;
constexpr char32_t kFirstNameByte = kNameByteBase + 0x80;
constexpr char32_t kLastNameByte = kNameByteBase + 0xFF;

// Length of the character at text (at most available bytes long) and its
// code point; 0 when the first byte starts no well-formed UTF-8 character.
size_t DecodeSequence(const uint8_t* text, size_t available, char32_t& codePoint) {
    if (text[0] < kUtf8TwoByteMin) {
        codePoint = text[0];
        return 1;
    }
    return DecodeWellFormedUtf8(text, available, codePoint);
}

}  // namespace

size_t Vx_FileNameConv::ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen) const {
    if (!src) return wxCONV_FAILED;
    // Without a length the text ends at its NUL, which is converted too.
    const bool terminated = srcLen == wxNO_LEN;
    if (terminated) srcLen = std::strlen(src) + 1;
    const auto* text = reinterpret_cast<const uint8_t*>(src);
    size_t written = 0;
    size_t i = 0;
    while (i < srcLen) {
        char32_t codePoint = 0;
        size_t length = DecodeSequence(text + i, srcLen - i, codePoint);
        if (length == 0 || (codePoint >= kFirstNameByte && codePoint <= kLastNameByte)) {
            codePoint = text[i] < kUtf8TwoByteMin ? text[i] : kNameByteBase + text[i];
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
    uint8_t bytes[4];
    for (size_t i = 0; i < srcLen; ++i) {
        const auto codePoint = static_cast<char32_t>(src[i]);
        size_t length;
        if (codePoint >= kFirstNameByte && codePoint <= kLastNameByte) {
            bytes[0] = static_cast<uint8_t>(codePoint - kNameByteBase);
            length = 1;
        } else if (IsSurrogate(codePoint) || codePoint > kMaxCodePoint) {
            // No file name holds these.
            return wxCONV_FAILED;
        } else {
            length = static_cast<size_t>(PutGeneralUtf8(codePoint, bytes));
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
        shown += codePoint >= kFirstNameByte && codePoint <= kLastNameByte ? wxUniChar(0xFFFD) : c;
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
