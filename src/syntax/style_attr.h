// A text style record: colours, font, case and line-end fill, every field of
// which may be unset. Records are layered: a later layer overrides only the
// fields it sets.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

class Vx_Config;
class wxStyledTextCtrl;

class Vx_StyleAttr {
public:
    Vx_StyleAttr() = default;
    explicit Vx_StyleAttr(const wxString& name) : m_name(name) {}

    // Every set field of other replaces the same field here (not the name).
    void Overlay(const Vx_StyleAttr& other);
    // Reads the attributes of the document's cursor element: colours that
    // parse, a non-empty font name, integers that are numbers and not negative.
    void ReadAttributes(const Vx_Config& config);
    // Writes all eight attributes to the cursor element, unset ones included.
    void WriteAttributes(Vx_Config& config) const;
    // Puts the set fields onto the component's style number n.
    void ApplyToStyle(wxStyledTextCtrl& editor, int n) const;

    wxString m_name;
    wxColour m_fg;
    wxColour m_bg;
    wxString m_fontName;
    // 1 decorative, 2 roman, 3 script, 4 swiss, 5 modern, 6 teletype; other
    // values: the toolkit's default family.
    int m_fontFamily = -1;
    // Bit 0 bold, bit 1 italic, bit 2 underline, bit 3 hidden.
    int m_fontStyle = -1;
    int m_fontSize = -1;
    // The component's case modes: 0 mixed, 1 upper, 2 lower.
    int m_letterCase = -1;
    int m_eolFill = -1;
};

// The largest font size a style takes: beyond it the component spends its
// time laying out glyphs nobody can read, and sizes overflow.
constexpr int kMaxFontSize = 400;
