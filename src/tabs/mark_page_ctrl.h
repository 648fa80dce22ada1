// The tab strip of a page group: the AUI tab container drawn on a panel of
// its own, with the AUI tab control's mouse and keyboard behaviour. It sends
// AUI notebook events with its id, the tab index as selection and itself as
// event object; they travel up to the main window.
#pragma once

#include <wx/aui/auibook.h>
#include <wx/panel.h>

class Vx_MarkPageCtrl : public wxPanel, public wxAuiTabContainer {
public:
    Vx_MarkPageCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = 0);
    ~Vx_MarkPageCtrl() override;

    // Scrolls the strip so that the tab is visible (the first tab offset at
    // which it is) and repaints.
    void MakeTabVisible(int index);
    // The same after laying the tabs out by rendering them once, for tabs
    // that were just added.
    void MakeTabVisibleAfterLayout(int index);

private:
    void SendEvent(wxEventType type, int selection);
    // Sends the event for the tab under the pointer; nothing off the tabs.
    void SendTabEventAt(wxEventType type, const wxMouseEvent& mouse);
    void ResetClickState();
    void RepaintNow();

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event) {}
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void OnMiddleUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnButton(wxAuiNotebookEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event) {}

    wxPoint m_clickPoint = wxDefaultPosition;
    wxWindow* m_clickTab = nullptr;
    bool m_dragging = false;
    wxAuiTabContainerButton* m_hoverButton = nullptr;
    wxAuiTabContainerButton* m_pressedButton = nullptr;

    wxDECLARE_EVENT_TABLE();
};
