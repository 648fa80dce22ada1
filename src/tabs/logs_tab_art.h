// The tab art of the output notebook: plain tabs, drawn at the bottom and
// hanging from the line under the pages.
#pragma once

#include "tabs/tab_art.h"

class Vx_LogsTabArt : public Vx_SimpleTabArtBase {
public:
    Vx_LogsTabArt() = default;
    wxAuiTabArt* Clone() override;
    void DrawBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override;
    void DrawTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page, const wxRect& rect,
                 int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) override;
};
