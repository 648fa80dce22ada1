// The document notebook: an AUI notebook that lays itself out on request,
// tells which tab control shows a page, and reports double clicks on tabs.
#pragma once

#include <wx/aui/auibook.h>
#include <wx/eventfilter.h>

// Sent by Vx_eAuiNotebook (with its id) when a tab is double-clicked; the
// event's selection is the page index of that tab. Group strips send the same
// event with their own id.
wxDECLARE_EVENT(VX_EVT_NOTEBOOK_TAB_DCLICK, wxAuiNotebookEvent);

class Vx_eAuiNotebook : public wxAuiNotebook, private wxEventFilter {
public:
    Vx_eAuiNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~Vx_eAuiNotebook() override;

    // Lays the tab controls out again (after pages changed while frozen).
    void Relayout() { DoSizing(); }
    // Scrolls the tab control that shows the page so that its tab is visible.
    void MakePageTabVisible(size_t page);
    // The tab control showing the page and the tab's index in it.
    bool FindPageTab(size_t page, wxAuiTabCtrl** control, int* index);
    // While held, the tab height stays as it is: adding a page or changing
    // a tab's bitmap does not measure every tab again. Releasing measures
    // the tabs once.
    void HoldTabHeight(bool hold) { SetTabCtrlHeight(hold ? GetTabCtrlHeight() : -1); }
    // Destroys every page at once: no page is selected, laid out or
    // repainted on the way, and no page-changed event is sent.
    void DestroyAllPages();

private:
    // Sees double clicks on our tab controls before they handle them.
    int FilterEvent(wxEvent& event) override;
};
