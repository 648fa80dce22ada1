// Where the main window appears: the placement stored by the last run when
// it lies on the current displays, else moved onto one of them and made to
// fit its work area (the desk without panels and docks).
#pragma once

#include <wx/gdicmn.h>

#include <vector>

// The work areas of the displays now connected, the primary one's index in
// primary (0 when none is marked primary).
std::vector<wxRect> CurrentWorkAreas(size_t& primary);

// The rectangle to show a window stored at stored, given the work areas.
// Returned unchanged when every corner lies on some work area (also across
// side-by-side displays). Otherwise the window goes to the work area it
// overlaps most (the primary one when it overlaps none), no larger than that
// area and moved inside it. Without work areas the stored rectangle stays.
wxRect FitToWorkAreas(const wxRect& stored, const std::vector<wxRect>& workAreas, size_t primary);
