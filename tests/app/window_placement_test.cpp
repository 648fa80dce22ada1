// Keeping the stored window placement on the current displays.
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Runs FitToWorkAreas over a table of stored rectangles and compares each answer with the
// rectangle the window should get. Some placements stay as they are, even when only two displays
// together hold them; others are moved or shrunk into a single work area. The loop prints the case
// name and the rectangle it got, since a failing comparison alone would not tell which row broke.
TEST(WindowPlacement, PlacementsOnTheDisplaysAreKeptOthersAreBroughtOntoOne) {
    // A laptop screen with a panel at the top and a larger screen to its right.
    const std::vector<wxRect> two = {wxRect(0, 32, 1366, 736), wxRect(1366, 0, 1920, 1080)};
    const std::vector<wxRect> one = {wxRect(0, 0, 1600, 1200)};
    const std::vector<wxRect> none;
    const struct {
        const char* name;
        const std::vector<wxRect>& areas;
        // An index into areas. The last row passes 0 with an empty list, so the index means
        // nothing until the list is known to hold something.
        size_t primary;
        wxRect stored;
        // A window pushed back from the far side ends at the area's edge: x is 1600 - 700 = 900, y
        // is 1200 - 500 = 700.
        wxRect shown;
    } cases[] = {
        {"inside one display", one, 0, wxRect(120, 90, 700, 500), wxRect(120, 90, 700, 500)},
        {"filling the work area", one, 0, wxRect(0, 0, 1600, 1200), wxRect(0, 0, 1600, 1200)},
        {"inside the second display", two, 0, wxRect(2000, 100, 800, 600), wxRect(2000, 100, 800, 600)},
        {"across both displays", two, 0, wxRect(1000, 100, 800, 600), wxRect(1000, 100, 800, 600)},
        {"far to the right", one, 0, wxRect(50000, 10, 700, 500), wxRect(900, 10, 700, 500)},
        {"wrapped to the left", one, 0, wxRect(-15536, 10, 700, 500), wxRect(0, 10, 700, 500)},
        {"largest size", one, 0, wxRect(0, 0, INT_MAX, INT_MAX), wxRect(0, 0, 1600, 1200)},
        {"largest position and size", one, 0, wxRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX),
         wxRect(0, 0, 1600, 1200)},
        {"partly off the bottom", one, 0, wxRect(100, 1000, 700, 500), wxRect(100, 700, 700, 500)},
        {"taller than the work area", one, 0, wxRect(10, 10, 700, 5000), wxRect(10, 0, 700, 1200)},
        // Where a third display was: the window goes to the primary one,
        // below its panel.
        {"on a display that is gone", two, 0, wxRect(4000, -20, 800, 600), wxRect(566, 32, 800, 600)},
        {"on no display, primary second", two, 1, wxRect(-9000, 5000, 800, 600), wxRect(1366, 480, 800, 600)},
        {"under the laptop's panel", two, 0, wxRect(10, 0, 800, 600), wxRect(10, 32, 800, 600)},
        {"no displays known", none, 0, wxRect(50000, 10, 700, 500), wxRect(50000, 10, 700, 500)},
    };
    for (const auto& c : cases) {
        const wxRect shown = FitToWorkAreas(c.stored, c.areas, c.primary);
        EXPECT_TRUE(shown == c.shown)
            << c.name << ": " << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
    }
}

}  // namespace
