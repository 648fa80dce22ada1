// Keeping the main window on the current displays.
#include "app/window_placement.h"

#include <wx/display.h>

#include <algorithm>
#include <cstdint>

namespace {

// Stored values can be anything: all arithmetic is done in 64 bits.
bool Contains(const wxRect& area, int64_t x, int64_t y) {
    // The right and bottom edges are outside: an area at 0 of width 1920 contains 1919 but not
    // 1920.
    return x >= area.x && y >= area.y && x < int64_t(area.x) + area.width &&
           y < int64_t(area.y) + area.height;
}

int64_t OverlapArea(const wxRect& a, const wxRect& b) {
    const int64_t left = std::max<int64_t>(a.x, b.x);
    const int64_t top = std::max<int64_t>(a.y, b.y);
    const int64_t right = std::min(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    const int64_t bottom = std::min(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    // Rectangles that merely touch or lie apart give 0 instead of a product of negative sides.
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

}  // namespace

std::vector<wxRect> CurrentWorkAreas(size_t& primary) {
    std::vector<wxRect> areas;
    primary = 0;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        wxDisplay display(i);
        if (!display.IsOk()) continue;
        wxRect area = display.GetClientArea();
        if (area.IsEmpty()) area = display.GetGeometry();
        if (area.IsEmpty()) continue;
        // The index is taken before the area is added, so displays skipped above do not shift it.
        if (display.IsPrimary()) primary = areas.size();
        areas.push_back(area);
    }
    return areas;
}

wxRect FitToWorkAreas(const wxRect& stored, const std::vector<wxRect>& workAreas, size_t primary) {
    if (workAreas.empty() || stored.width <= 0 || stored.height <= 0) return stored;
    // This is the last pixel inside the window, to match Contains: x 100 and width 50 give 149.
    const int64_t right = int64_t(stored.x) + stored.width - 1;
    const int64_t bottom = int64_t(stored.y) + stored.height - 1;
    auto onSomeArea = [&workAreas](int64_t x, int64_t y) {
        for (const wxRect& area : workAreas)
            if (Contains(area, x, y)) return true;
        return false;
    };
    // The corners may lie on different areas, so a window spread over two displays is left where
    // it is.
    if (onSomeArea(stored.x, stored.y) && onSomeArea(right, stored.y) && onSomeArea(stored.x, bottom) &&
        onSomeArea(right, bottom))
        return stored;

    // Without an overlap the primary area is used; on a tie the earlier one wins, as only a larger
    // overlap replaces it.
    size_t chosen = primary < workAreas.size() ? primary : 0;
    int64_t best = 0;
    for (size_t i = 0; i < workAreas.size(); ++i) {
        const int64_t overlap = OverlapArea(stored, workAreas[i]);
        if (overlap > best) {
            best = overlap;
            chosen = i;
        }
    }
    const wxRect& area = workAreas[chosen];
    wxRect shown;
    shown.width = std::min(stored.width, area.width);
    shown.height = std::min(stored.height, area.height);
    // The size is cut to the area first, so the upper bound is not below the lower one, as clamp
    // needs. In an area at 0 of width 1920, a window at 1800 of width 800 moves to 1120.
    shown.x =
        static_cast<int>(std::clamp<int64_t>(stored.x, area.x, int64_t(area.x) + area.width - shown.width));
    shown.y =
        static_cast<int>(std::clamp<int64_t>(stored.y, area.y, int64_t(area.y) + area.height - shown.height));
    return shown;
}
