// The 16 x 16 pin picture drawn in the bookmark margin for bookmarks and
// search marks.
#pragma once

#include <wx/bitmap.h>

// The picture as XPM rows (header line, colours, 16 pixel rows).
const char* const* Vx_BookmarkPinXpm();
wxBitmap Vx_BookmarkPinBitmap();
