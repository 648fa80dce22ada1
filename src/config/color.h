// Colours as text: a colour-database name, "#RRGGBB" or "rgb(r, g, b)".
#pragma once

#include <wx/colour.h>

class Vx_Color : public wxColour {
public:
    // Which text forms are written and read.
    enum Form {
        kEmptyForUnset = 1,  // an unset colour is the empty text
        kNames = 2,          // names of the toolkit's colour database
        kRgb = 4,            // "rgb(%d, %d, %d)"
        kHex = 8,            // "#%02X%02X%02X"
        kAllForms = 15,
    };

    Vx_Color() = default;
    Vx_Color(const wxColour& colour) : wxColour(colour) {}
    Vx_Color(unsigned char red, unsigned char green, unsigned char blue) : wxColour(red, green, blue) {}

    virtual wxString ToString(int flags) const;
    static bool ToString(const wxColour& colour, wxString& text, int flags);
    // An unset colour when nothing matched; ok tells whether the text was accepted.
    static Vx_Color FromString(const wxString& text, int flags, bool& ok);
};
