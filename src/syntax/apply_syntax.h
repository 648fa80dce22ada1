// Putting a syntax and a style sheet onto an editor control: the default
// style, the lexer, the state styles and the keyword sets, and the working
// options document with the merged editor options and special styles that
// the editor applies itself.
#pragma once

#include <memory>

class Vx_Config;
class Vx_SyntaxDef;
class Vx_SyntaxStyle;
class wxStyledTextCtrl;

// The special-style elements, in the order they are applied.
extern const char* const kSpecialStyleElements[9];

// Styles the control and returns the working options document: /Default
// holds the default style record, /Options the editor options in force and
// /Styles the special styles. The control's text is not styled here: the
// component styles what it shows as it paints.
std::unique_ptr<Vx_Config> ApplySyntax(Vx_SyntaxDef& syntax, wxStyledTextCtrl& editor,
                                       Vx_Config* packageDocument, Vx_SyntaxStyle& styleSheet);
