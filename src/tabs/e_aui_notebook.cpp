// The document notebook.
#include "tabs/e_aui_notebook.h"

#include <wx/wupdlock.h>

#include <vector>

wxDEFINE_EVENT(VX_EVT_NOTEBOOK_TAB_DCLICK, wxAuiNotebookEvent);

Vx_eAuiNotebook::Vx_eAuiNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 long style)
    : wxAuiNotebook(parent, id, pos, size, style) {
    wxEvtHandler::AddFilter(this);
}

Vx_eAuiNotebook::~Vx_eAuiNotebook() { wxEvtHandler::RemoveFilter(this); }

bool Vx_eAuiNotebook::FindPageTab(size_t page, wxAuiTabCtrl** control, int* index) {
    if (page >= GetPageCount()) return false;
    return FindTab(GetPage(page), control, index);
}

void Vx_eAuiNotebook::MakePageTabVisible(size_t page) {
    wxAuiTabCtrl* control = nullptr;
    int index = 0;
    if (!FindPageTab(page, &control, &index)) return;
    DoSizing();
    control->DoShowHide();
    control->MakeTabVisible(index, control);
}

void Vx_eAuiNotebook::DestroyAllPages() {
    if (GetPageCount() == 0) return;
    wxWindowUpdateLocker lock(this);
    // Removing pages one by one selects the next page each time, which lays
    // the tabs out, measures them and sends events: the pages leave the tab
    // controls first (the last first, so each removal is cheap), and only
    // then are the windows destroyed.
    std::vector<wxWindow*> pages;
    pages.reserve(GetPageCount());
    for (size_t i = 0; i < GetPageCount(); ++i) pages.push_back(GetPage(i));
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
        wxWindow* page = *it;
        wxAuiTabCtrl* control = nullptr;
        int index = 0;
        if (FindTab(page, &control, &index)) control->RemovePage(page);
        m_tabs.RemovePage(page);
        page->Hide();
    }
    m_curPage = wxNOT_FOUND;
    RemoveEmptyTabFrames();
    for (wxWindow* page : pages) page->Destroy();
}

int Vx_eAuiNotebook::FilterEvent(wxEvent& event) {
    if (event.GetEventType() != wxEVT_LEFT_DCLICK) return Event_Skip;
    auto* control = wxDynamicCast(event.GetEventObject(), wxAuiTabCtrl);
    if (!control || control->GetParent() != this) return Event_Skip;
    const auto& mouse = static_cast<wxMouseEvent&>(event);
    wxWindow* hit = nullptr;
    if (!control->TabHitTest(mouse.GetX(), mouse.GetY(), &hit) || !hit) return Event_Skip;
    const int page = GetPageIndex(hit);
    if (page == wxNOT_FOUND) return Event_Skip;
    wxAuiNotebookEvent tabEvent(VX_EVT_NOTEBOOK_TAB_DCLICK, GetId());
    tabEvent.SetSelection(page);
    tabEvent.SetEventObject(this);
    GetEventHandler()->ProcessEvent(tabEvent);
    return Event_Processed;
}
