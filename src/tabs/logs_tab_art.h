// The tab art of the output notebook: plain tabs, drawn at the bottom.
#pragma once

#include <wx/aui/tabart.h>

class Vx_LogsTabArc : public wxAuiSimpleTabArt {
public:
    Vx_LogsTabArc() = default;
    wxAuiTabArt* Clone() override { return new Vx_LogsTabArc(*this); }
};
