// The order in which the page groups appear on screen: by the screen position
// of the tab control that shows each page (top to bottom, then left to
// right), then by the tab's place in that control; ties keep page order.
#pragma once

#include <vector>

class Vx_eAuiNotebook;

std::vector<int> ComputeVisualOrder(Vx_eAuiNotebook* notebook);
