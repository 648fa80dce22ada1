// Files dropped on the main window or its document notebook are opened one
// after another in the order of the dropped list.
#pragma once

#include <wx/dnd.h>

#include <functional>

class Vx_eFileDropTarget : public wxFileDropTarget {
public:
    explicit Vx_eFileDropTarget(std::function<void(const wxString&)> open) : m_open(std::move(open)) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    std::function<void(const wxString&)> m_open;
};
