// The visual order of page groups.
#include "tabs/visual_order.h"

#include <algorithm>
#include <tuple>

#include "tabs/e_aui_notebook.h"

// Gives each page a key of its control's screen origin and tab index, sorts the keys and returns
// the page numbers. A page for which no control is found keeps the origin (0, 0) and tab 0.
std::vector<int> ComputeVisualOrder(Vx_eAuiNotebook* notebook) {
    struct Key {
        int y, x, tab, page;
    };
    std::vector<Key> keys;
    const int count = static_cast<int>(notebook->GetPageCount());
    keys.reserve(count);
    for (int page = 0; page < count; ++page) {
        wxAuiTabCtrl* control = nullptr;
        int tab = 0;
        wxPoint origin;
        if (notebook->FindPageTab(page, &control, &tab) && control)
            origin = control->ClientToScreen(wxPoint(0, 0));
        keys.push_back({origin.y, origin.x, tab, page});
    }
    // Keys were added in page order, which only a stable sort keeps for equal ones.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return std::tie(a.y, a.x, a.tab) < std::tie(b.y, b.x, b.tab);
    });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const Key& key : keys) order.push_back(key.page);
    return order;
}
