// The grey pin of the bookmark margin, drawn as an XPM image.
#include "editor/bookmark_pin.h"

namespace {

// A round grey head lit from the upper left, a darker collar, and a needle
// running down to the lower left.
// clang-format off
const char* const kPinXpm[] = {
    "16 16 6 1",
    "  c None",
    ". c #3C3C3C",
    "+ c #9A9A9A",
    "@ c #DCDCDC",
    "# c #6E6E6E",
    "$ c #BEBEBE",
    "                ",
    "        ....    ",
    "       .@@$+.   ",
    "      .@@$+++.  ",
    "      .@$++++.  ",
    "      .$+++++.  ",
    "      .++++#.   ",
    "      ..####.   ",
    "      .#....    ",
    "     .#.        ",
    "    .#.         ",
    "   .#.          ",
    "  .#.           ",
    "  ..            ",
    "                ",
    "                ",
};
// clang-format on

}  // namespace

const char* const* Vx_BookmarkPinXpm() { return kPinXpm; }

wxBitmap Vx_BookmarkPinBitmap() { return wxBitmap(kPinXpm); }
