// The editor option keys, by group, as option sets hold them.
#pragma once

#include <initializer_list>

// Tells CopyOptions which attributes to carry over: for a group found in an option set, its keys
// are copied one by one into the same-named element under /Options, so an option missing from this
// table is not carried over.
struct Vx_EditorOptionGroup {
    const char* name;
    // Refers to an array it does not own. Braces in a static table keep that array alive as long
    // as the table.
    std::initializer_list<const char*> keys;
};

inline const Vx_EditorOptionGroup kEditorOptionGroups[] = {
    {"General", {"TrimTrailingSpacesOnSave", "FoldAllOnOpen", "CaretPeriod"}},
    {"View",
     {"Zoom", "ShowWrapSymbol", "MarkBracePair", "ShowWhiteSpace", "ShowEndOfLine", "ShowCaretLine",
      "ShowIndentationGuides", "EdgeMode", "EdgeColumn", "WrapMode", "styling.within.preprocessor"}},
    {"Fold",
     {"fold", "fold.html", "fold.html.preprocessor", "fold.comment.python", "fold.quotes.python",
      "fold.comment", "fold.compact", "fold.at.else", "fold.preprocessor", "UnderFoldLine"}},
    {"Margin",
     {"ShowBookmarkMargin", "LineNumbersWidth", "DynamicWidthLineNumbers", "ShowLineNumbers",
      "ShowFoldMargin", "FoldSymbolStyle"}},
    {"TabAndIndent", {"UseTab", "TabWidth", "TabIndent", "BackSpaceUnIndents"}},
};
