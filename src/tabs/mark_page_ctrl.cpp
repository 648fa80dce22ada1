// The tab strip of a page group.
#include "tabs/mark_page_ctrl.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "tabs/e_aui_notebook.h"

// clang-format off
wxBEGIN_EVENT_TABLE(Vx_MarkPageCtrl, wxPanel)
    EVT_PAINT(Vx_MarkPageCtrl::OnPaint)
    EVT_ERASE_BACKGROUND(Vx_MarkPageCtrl::OnEraseBackground)
    EVT_SIZE(Vx_MarkPageCtrl::OnSize)
    EVT_LEFT_DOWN(Vx_MarkPageCtrl::OnLeftDown)
    EVT_LEFT_DCLICK(Vx_MarkPageCtrl::OnLeftDClick)
    EVT_LEFT_UP(Vx_MarkPageCtrl::OnLeftUp)
    EVT_MIDDLE_DOWN(Vx_MarkPageCtrl::OnMiddleDown)
    EVT_MIDDLE_UP(Vx_MarkPageCtrl::OnMiddleUp)
    EVT_RIGHT_DOWN(Vx_MarkPageCtrl::OnRightDown)
    EVT_RIGHT_UP(Vx_MarkPageCtrl::OnRightUp)
    EVT_MOTION(Vx_MarkPageCtrl::OnMotion)
    EVT_LEAVE_WINDOW(Vx_MarkPageCtrl::OnLeaveWindow)
    EVT_AUINOTEBOOK_BUTTON(wxID_ANY, Vx_MarkPageCtrl::OnButton)
    EVT_SET_FOCUS(Vx_MarkPageCtrl::OnFocus)
    EVT_KILL_FOCUS(Vx_MarkPageCtrl::OnFocus)
    EVT_CHAR(Vx_MarkPageCtrl::OnChar)
    EVT_MOUSE_CAPTURE_LOST(Vx_MarkPageCtrl::OnCaptureLost)
wxEND_EVENT_TABLE()
    // clang-format on

    Vx_MarkPageCtrl::Vx_MarkPageCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style)
    : wxPanel(parent, id, pos, size, style) {
    // The tab container base starts with left, right, window-list and close buttons. What stays
    // are the two scroll buttons that OnButton handles.
    RemoveButton(wxAUI_BUTTON_WINDOWLIST);
    RemoveButton(wxAUI_BUTTON_CLOSE);
    // One row of tabs.
    SetMinSize(wxSize(-1, GetCharHeight() + 12));
}

Vx_MarkPageCtrl::~Vx_MarkPageCtrl() {
    // wxWidgets does not allow a window to be destroyed while it still holds the mouse capture.
    if (HasCapture()) ReleaseMouse();
}

// Refresh only marks the window for painting; Update paints it before returning, so a changed
// button state or tab offset shows at once.
void Vx_MarkPageCtrl::RepaintNow() {
    Refresh();
    Update();
}

// The handlers run before this returns, so they may already have changed the pages or the active
// page when the caller goes on. The old selection is the tab that was active when the event was
// built.
void Vx_MarkPageCtrl::SendEvent(wxEventType type, int selection) {
    wxAuiNotebookEvent event(type, GetId());
    event.SetSelection(selection);
    event.SetOldSelection(GetActivePage());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

// wxDefaultPosition stands for "no press on a tab"; OnMotion tests for it before it considers a
// drag.
void Vx_MarkPageCtrl::ResetClickState() {
    m_clickPoint = wxDefaultPosition;
    m_clickTab = nullptr;
    m_dragging = false;
}

void Vx_MarkPageCtrl::OnPaint(wxPaintEvent&) {
    // The paint DC is created even for an empty strip, because a paint handler must create one to
    // validate the damaged area.
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    if (GetPageCount() > 0) Render(&dc, this);
}

void Vx_MarkPageCtrl::OnSize(wxSizeEvent& event) {
    const wxSize size = event.GetSize();
    // The container base is not a window and learns its area only through this call.
    SetRect(wxRect(0, 0, size.x, size.y), this);
    RepaintNow();
}

void Vx_MarkPageCtrl::OnLeftDown(wxMouseEvent& event) {
    // With the capture, motion and the button release arrive even when the pointer has left the
    // strip. OnLeftUp and the destructor give it back.
    CaptureMouse();
    ResetClickState();
    wxWindow* hit = nullptr;
    if (TabHitTest(event.GetX(), event.GetY(), &hit) && hit) {
        // Sent also for the active tab: clicking it activates its document.
        SendEvent(wxEVT_AUINOTEBOOK_PAGE_CHANGING, GetIdxFromWindow(hit));
        // Set only when a tab was hit, so a press on the empty strip or on a button cannot begin a
        // drag.
        m_clickPoint = event.GetPosition();
        m_clickTab = hit;
    }
    // OnMotion keeps the enabled button under the pointer here, so a press needs no hit test of
    // its own for buttons.
    if (m_hoverButton) {
        m_pressedButton = m_hoverButton;
        m_pressedButton->curState = wxAUI_BUTTON_STATE_PRESSED;
        RepaintNow();
    }
}

void Vx_MarkPageCtrl::OnLeftUp(wxMouseEvent& event) {
    if (HasCapture()) ReleaseMouse();
    if (m_dragging) {
        m_dragging = false;
        // The index is looked up from the window at the time of sending, so it stays right if the
        // tabs were reordered during the drag. It is -1 without a tab.
        SendEvent(wxEVT_AUINOTEBOOK_END_DRAG, m_clickTab ? GetIdxFromWindow(m_clickTab) : -1);
        return;
    }
    if (m_pressedButton) {
        wxAuiTabContainerButton* button = nullptr;
        if (!ButtonHitTest(event.GetX(), event.GetY(), &button)) return;
        // Released over another button than the one pressed: the click is dropped.
        if (button != m_pressedButton) {
            m_pressedButton = nullptr;
            return;
        }
        RepaintNow();
        if (!(m_pressedButton->curState & wxAUI_BUTTON_STATE_DISABLED)) {
            wxAuiNotebookEvent buttonEvent(wxEVT_AUINOTEBOOK_BUTTON, GetId());
            buttonEvent.SetSelection(GetIdxFromWindow(m_clickTab));
            buttonEvent.SetInt(m_pressedButton->id);
            buttonEvent.SetEventObject(this);
            // This strip's own event table sees the event first: OnButton consumes the scroll
            // buttons and lets other ids travel on.
            GetEventHandler()->ProcessEvent(buttonEvent);
        }
        m_pressedButton = nullptr;
    }
    ResetClickState();
}

void Vx_MarkPageCtrl::OnLeftDClick(wxMouseEvent& event) {
    wxWindow* hit = nullptr;
    wxAuiTabContainerButton* button = nullptr;
    // Tabs are tried first, then buttons. A double click on a button sends nothing, and only what
    // is left counts as background.
    if (TabHitTest(event.GetX(), event.GetY(), &hit) && hit)
        SendEvent(VX_EVT_NOTEBOOK_TAB_DCLICK, GetIdxFromWindow(hit));
    else if (!ButtonHitTest(event.GetX(), event.GetY(), &button))
        SendEvent(wxEVT_AUINOTEBOOK_BG_DCLICK, -1);
}

void Vx_MarkPageCtrl::SendTabEventAt(wxEventType type, const wxMouseEvent& mouse) {
    wxWindow* hit = nullptr;
    if (TabHitTest(mouse.GetX(), mouse.GetY(), &hit) && hit) SendEvent(type, GetIdxFromWindow(hit));
}

void Vx_MarkPageCtrl::OnMiddleDown(wxMouseEvent& event) {
    SendTabEventAt(wxEVT_AUINOTEBOOK_TAB_MIDDLE_DOWN, event);
}
void Vx_MarkPageCtrl::OnMiddleUp(wxMouseEvent& event) {
    SendTabEventAt(wxEVT_AUINOTEBOOK_TAB_MIDDLE_UP, event);
}
void Vx_MarkPageCtrl::OnRightDown(wxMouseEvent& event) {
    SendTabEventAt(wxEVT_AUINOTEBOOK_TAB_RIGHT_DOWN, event);
}
void Vx_MarkPageCtrl::OnRightUp(wxMouseEvent& event) {
    SendTabEventAt(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP, event);
}

void Vx_MarkPageCtrl::OnMotion(wxMouseEvent& event) {
    const wxPoint position = event.GetPosition();
    wxAuiTabContainerButton* button = nullptr;
    // A disabled button is treated like no button: control goes to the else branch, which clears
    // an earlier highlight.
    if (ButtonHitTest(position.x, position.y, &button) && !(button->curState & wxAUI_BUTTON_STATE_DISABLED)) {
        if (m_hoverButton && button != m_hoverButton) {
            m_hoverButton->curState = wxAUI_BUTTON_STATE_NORMAL;
            m_hoverButton = nullptr;
            RepaintNow();
        }
        // Repainting only on a change of state avoids a repaint for every pixel the pointer moves
        // within the button.
        if (button->curState != wxAUI_BUTTON_STATE_HOVER) {
            button->curState = wxAUI_BUTTON_STATE_HOVER;
            RepaintNow();
            m_hoverButton = button;
            return;
        }
    } else if (m_hoverButton) {
        m_hoverButton->curState = wxAUI_BUTTON_STATE_NORMAL;
        m_hoverButton = nullptr;
        RepaintNow();
    }

    if (!event.LeftIsDown() || m_clickPoint == wxDefaultPosition) return;
    if (m_dragging) {
        SendEvent(wxEVT_AUINOTEBOOK_DRAG_MOTION, m_clickTab ? GetIdxFromWindow(m_clickTab) : -1);
        return;
    }
    const int dragX = wxSystemSettings::GetMetric(wxSYS_DRAG_X, this);
    const int dragY = wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this);
    // Moving past the system threshold on either axis is enough. With a threshold of 4 and a press
    // at x = 100, x = 104 is still a click and x = 105 begins the drag.
    if (abs(position.x - m_clickPoint.x) > dragX || abs(position.y - m_clickPoint.y) > dragY) {
        SendEvent(wxEVT_AUINOTEBOOK_BEGIN_DRAG, m_clickTab ? GetIdxFromWindow(m_clickTab) : -1);
        // This motion sends only the begin event; the drag motion events start with the next one.
        m_dragging = true;
    }
}

void Vx_MarkPageCtrl::OnLeaveWindow(wxMouseEvent&) {
    // Without this a button would stay highlighted, as no further motion arrives to clear it once
    // the pointer is outside.
    if (m_hoverButton) {
        m_hoverButton->curState = wxAUI_BUTTON_STATE_NORMAL;
        m_hoverButton = nullptr;
        RepaintNow();
    }
}

void Vx_MarkPageCtrl::OnButton(wxAuiNotebookEvent& event) {
    // The table entry accepts any id, so events from other objects are passed on untouched.
    if (event.GetEventObject() != this) {
        event.Skip();
        return;
    }
    const int button = event.GetInt();
    if (button == wxAUI_BUTTON_LEFT || button == wxAUI_BUTTON_RIGHT) {
        if (button == wxAUI_BUTTON_LEFT) {
            // The offset is the index of the first tab shown, so it stops at 0.
            if (GetTabOffset() > 0) SetTabOffset(GetTabOffset() - 1);
        } else {
            SetTabOffset(GetTabOffset() + 1);
        }
        RepaintNow();
        return;
    }
    event.Skip();
}

void Vx_MarkPageCtrl::OnFocus(wxFocusEvent& event) {
    Refresh();
    event.Skip();
}

void Vx_MarkPageCtrl::OnChar(wxKeyEvent& event) {
    if (GetActivePage() == -1) {
        event.Skip();
        return;
    }
    int key = event.GetKeyCode();
    // Keypad keys are mapped to their plain counterparts, so the tests below need one code per
    // key.
    switch (key) {
        case WXK_NUMPAD_PAGEUP:
            key = WXK_PAGEUP;
            break;
        case WXK_NUMPAD_PAGEDOWN:
            key = WXK_PAGEDOWN;
            break;
        case WXK_NUMPAD_HOME:
            key = WXK_HOME;
            break;
        case WXK_NUMPAD_END:
            key = WXK_END;
            break;
        case WXK_NUMPAD_LEFT:
            key = WXK_LEFT;
            break;
        case WXK_NUMPAD_RIGHT:
            key = WXK_RIGHT;
            break;
        default:
            break;
    }
    const int count = static_cast<int>(GetPageCount());
    // These keys are left to other handlers, and with fewer than two tabs there is nowhere to
    // move.
    if (key == WXK_TAB || key == WXK_PAGEUP || key == WXK_PAGEDOWN || count < 2) {
        event.Skip();
        return;
    }
    const int active = GetActivePage();
    // -1 means no move, and the ends do not wrap: with 3 tabs, Right on tab 2 and Left on tab 0
    // both leave it at -1.
    int next = -1;
    if (key == WXK_RIGHT)
        next = active == -1 ? 0 : (active + 1 < count ? active + 1 : -1);
    else if (key == WXK_LEFT)
        next = active == -1 ? count - 1 : active - 1;
    else if (key == WXK_HOME)
        next = 0;
    else if (key == WXK_END)
        next = count - 1;
    else {
        event.Skip();
        return;
    }
    // This only announces the wish to change. The strip does not set its active page here; that is
    // up to whoever handles the event.
    if (next >= 0) SendEvent(wxEVT_AUINOTEBOOK_PAGE_CHANGING, next);
}

void Vx_MarkPageCtrl::MakeTabVisible(int index) {
    if (index < 0 || index >= static_cast<int>(GetPageCount())) return;
    wxClientDC dc(this);
    // A tab that is already visible keeps the current offset, so the strip does not jump.
    if (!IsTabVisible(index, static_cast<int>(GetTabOffset()), &dc, this)) {
        // Offsets are tried from 0 upwards and the first that shows the tab wins, which keeps as
        // many earlier tabs in view as possible.
        for (int offset = 0; offset <= static_cast<int>(GetPageCount()); ++offset) {
            if (IsTabVisible(index, offset, &dc, this)) {
                SetTabOffset(offset);
                break;
            }
        }
    }
    Refresh();
}

void Vx_MarkPageCtrl::MakeTabVisibleAfterLayout(int index) {
    {
        // The visibility test relies on tab sizes that rendering works out. The inner block ends
        // this DC before MakeTabVisible creates its own on the same window.
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        if (GetPageCount() > 0) Render(&dc, this);
    }
    MakeTabVisible(index);
}
