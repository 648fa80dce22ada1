// Style records: layering, reading and writing, and applying to the component.
#include "syntax/style_attr.h"

#include <wx/font.h>
#include <wx/stc/stc.h>

#include <algorithm>

#include "config/color.h"
#include "config/config.h"

namespace {

// Moves style records between configuration attributes, each other and the editor component. A
// record is built up by reading or overlaying one layer after another, and a field that a layer
// leaves unset keeps the value below it. Unset means an invalid colour, an empty font name or a
// negative number, and the same tests decide what finally reaches the component. The attribute
// names here are shared by reading and writing, so both sides stay in step.
const char* const kFg = "fg";
const char* const kBg = "bg";
const char* const kFontName = "fontname";
const char* const kFontFamily = "fontfamily";
const char* const kFontStyle = "fontstyle";
const char* const kFontSize = "fontsize";
const char* const kLetterCase = "lettercase";
const char* const kEolFill = "eolfill";

// A missing attribute or text that does not parse leaves `colour` as the earlier layer set it.
void ReadColour(const Vx_Config& config, const char* name, wxColour& colour) {
    if (!config.HasAttribute(name)) return;
    bool ok = false;
    const Vx_Color parsed =
        Vx_Color::FromString(config.ReadString(name, wxString()), Vx_Color::kAllForms, ok);
    if (ok && parsed.IsOk()) colour = parsed;
}

// The fallback of -1 makes a missing attribute look like a negative one, and both are skipped. 0
// counts as a value.
void ReadNonNegative(const Vx_Config& config, const char* name, int& value) {
    const int read = config.ReadInt(name, -1);
    if (read >= 0) value = read;
}

// Also called with -1, when a record has a font name but no family; that ends in the default case.
wxFontFamily FamilyOf(int family) {
    switch (family) {
        case 1:
            return wxFONTFAMILY_DECORATIVE;
        case 2:
            return wxFONTFAMILY_ROMAN;
        case 3:
            return wxFONTFAMILY_SCRIPT;
        case 4:
            return wxFONTFAMILY_SWISS;
        case 5:
            return wxFONTFAMILY_MODERN;
        case 6:
            return wxFONTFAMILY_TELETYPE;
        default:
            return wxFONTFAMILY_DEFAULT;
    }
}

}  // namespace

// Zero overrides too: a fontstyle of 0 laid over 3 removes bold and italic, while -1 over 3 keeps
// both. A layer can therefore change a field but cannot make it unset again.
void Vx_StyleAttr::Overlay(const Vx_StyleAttr& other) {
    if (other.m_fg.IsOk()) m_fg = other.m_fg;
    if (other.m_bg.IsOk()) m_bg = other.m_bg;
    if (!other.m_fontName.empty()) m_fontName = other.m_fontName;
    if (other.m_fontFamily >= 0) m_fontFamily = other.m_fontFamily;
    if (other.m_fontStyle >= 0) m_fontStyle = other.m_fontStyle;
    if (other.m_fontSize >= 0) m_fontSize = other.m_fontSize;
    if (other.m_letterCase >= 0) m_letterCase = other.m_letterCase;
    if (other.m_eolFill >= 0) m_eolFill = other.m_eolFill;
}

void Vx_StyleAttr::ReadAttributes(const Vx_Config& config) {
    ReadColour(config, kFg, m_fg);
    ReadColour(config, kBg, m_bg);
    const wxString fontName = config.ReadString(kFontName, wxString());
    if (!fontName.empty()) m_fontName = fontName;
    ReadNonNegative(config, kFontFamily, m_fontFamily);
    ReadNonNegative(config, kFontStyle, m_fontStyle);
    ReadNonNegative(config, kFontSize, m_fontSize);
    ReadNonNegative(config, kLetterCase, m_letterCase);
    ReadNonNegative(config, kEolFill, m_eolFill);
}

void Vx_StyleAttr::WriteAttributes(Vx_Config& config) const {
    wxString text;
    Vx_Color::ToString(m_fg, text, Vx_Color::kEmptyForUnset | Vx_Color::kHex);
    config.WriteString(kFg, text);
    Vx_Color::ToString(m_bg, text, Vx_Color::kEmptyForUnset | Vx_Color::kHex);
    config.WriteString(kBg, text);
    config.WriteString(kFontName, m_fontName);
    // Unset numbers are written as -1, which ReadAttributes skips, so they are still unset after a
    // round trip.
    config.WriteInt(kFontFamily, m_fontFamily);
    config.WriteInt(kFontStyle, m_fontStyle);
    config.WriteInt(kFontSize, m_fontSize);
    config.WriteInt(kLetterCase, m_letterCase);
    config.WriteInt(kEolFill, m_eolFill);
}

void Vx_StyleAttr::ApplyToStyle(wxStyledTextCtrl& editor, int n) const {
    // A size of 0 would make the component divide by zero in its metrics;
    // huge sizes freeze the layout.
    const int size = m_fontSize < 0 ? -1 : std::clamp(m_fontSize, 1, kMaxFontSize);
    // Must run before the fontstyle block: StyleSetFont also sets size, bold, italic and underline
    // from the wxFont, which is built plain here and would wipe those bits.
    if (!m_fontName.empty() || m_fontFamily >= 0) {
        // A wxFont needs a point size, so an unset one is taken from the system's normal font.
        const int points = size < 0 ? wxNORMAL_FONT->GetPointSize() : size;
        const wxFont font(points, FamilyOf(m_fontFamily), wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                          m_fontName, wxFONTENCODING_DEFAULT);
        editor.StyleSetFont(n, font);
    } else if (size >= 0) {
        editor.StyleSetSize(n, size);
    }
    if (m_fg.IsOk()) editor.StyleSetForeground(n, m_fg);
    if (m_bg.IsOk()) editor.StyleSetBackground(n, m_bg);
    if (m_fontStyle >= 0) {
        editor.StyleSetBold(n, (m_fontStyle & 1) != 0);
        editor.StyleSetItalic(n, (m_fontStyle & 2) != 0);
        editor.StyleSetUnderline(n, (m_fontStyle & 4) != 0);
        // Bit 3 means hidden, so the test is reversed: 9 gives bold, invisible text, and 1 gives
        // bold, visible text.
        editor.StyleSetVisible(n, (m_fontStyle & 8) == 0);
    }
    if (m_letterCase >= 0) editor.StyleSetCase(n, m_letterCase);
    if (m_eolFill >= 0) editor.StyleSetEOLFilled(n, m_eolFill != 0);
}
