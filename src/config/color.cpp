// Colours as text.
#include "config/color.h"

#include <wx/gdicmn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// The toolkit creates its colour database with the GUI application; programs
// without a display (tools, tests) get one of their own.
wxColourDatabase* Database() {
    if (wxTheColourDatabase) return wxTheColourDatabase;
    // Built on the first call that finds no toolkit database and kept until the program ends, so
    // the returned pointer stays valid between calls.
    static wxColourDatabase standalone;
    return &standalone;
}
}  // namespace

bool Vx_Color::ToString(const wxColour& colour, wxString& text, int flags) {
    text.clear();
    if (!colour.IsOk()) return (flags & kEmptyForUnset) != 0;
    if ((flags & kNames) && Database()) {
        // The lookup colour is rebuilt from three channels, so alpha takes no part in the match,
        // nor in the text.
        wxString name = Database()->FindName(wxColour(colour.Red(), colour.Green(), colour.Blue()));
        if (!name.empty()) text = name.Lower();
    }
    if (text.empty()) {
        // Hex is tested before rgb, so with both flags set an unnamed colour such as 255, 128, 0
        // becomes "#FF8000". With neither flag set the text stays empty and the call returns
        // false.
        if (flags & kHex)
            text.Printf("#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
        else if (flags & kRgb)
            text.Printf("rgb(%d, %d, %d)", colour.Red(), colour.Green(), colour.Blue());
    }
    return !text.empty();
}

wxString Vx_Color::ToString(int flags) const {
    wxString text;
    ToString(*this, text, flags);
    return text;
}

Vx_Color Vx_Color::FromString(const wxString& text, int flags, bool& ok) {
    ok = false;
    if (text.empty()) {
        ok = (flags & kEmptyForUnset) != 0;
        return Vx_Color();
    }
    if ((flags & kHex) && text[0] == '#' && text.length() == 7) {
        unsigned long value = 0;
        std::string digits(text.Mid(1).utf8_str());
        char* end = nullptr;
        value = std::strtoul(digits.c_str(), &end, 16);
        // Reading stops at the first character that is not a hex digit.
        if (end == digits.c_str() || digits[0] == '-' || digits[0] == '+' ||
            isspace((unsigned char)digits[0]))
            return Vx_Color();
        ok = true;
        // "#FF8000" arrives here as 0xFF8000, and the shifts give red 255, green 128 and blue 0.
        return Vx_Color((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    }
    if ((flags & kRgb) && (text.StartsWith("rgb") || text.StartsWith("RGB"))) {
        int red = 0, green = 0, blue = 0;
        std::string rest(text.Mid(3).utf8_str());
        if (std::sscanf(rest.c_str(), " (%d ,%d ,%d )", &red, &green, &blue) == 3) {
            // Channels out of range are pulled to the nearest end instead of rejecting the text:
            // "rgb(300, -5, 16)" gives 255, 0, 16. A bare cast would turn 300 into 44.
            auto clamp = [](int value) { return static_cast<unsigned char>(std::clamp(value, 0, 255)); };
            ok = true;
            return Vx_Color(clamp(red), clamp(green), clamp(blue));
        }
        return Vx_Color();
    }
    if ((flags & kNames) && Database()) {
        wxColour found = Database()->Find(text);
        if (found.IsOk()) {
            ok = true;
            return Vx_Color(found);
        }
    }
    return Vx_Color();
}
