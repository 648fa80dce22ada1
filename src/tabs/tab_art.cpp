// The tab arts of the document notebook, the group strips and the output
// notebook.
#include "tabs/tab_art.h"

#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "editor/edit.h"
#include "tabs/logs_tab_art.h"
#include "tabs/page_group.h"

namespace {

// Brightness of a colour, 0 to 255.
int Luminance(const wxColour& colour) {
    // The weights add up to 1000, so the result stays within 0 to 255: white gives 255, pure red
    // 255 * 299 / 1000 = 76. The callers take values below 128 as dark.
    return (colour.Red() * 299 + colour.Green() * 587 + colour.Blue() * 114) / 1000;
}

// A colour between two others: weight 0 gives a, 1 gives b.
wxColour Blend(const wxColour& a, const wxColour& b, double weight) {
    // Adding 0.5 rounds to the nearest value before the cast cuts the fraction off: from 0 to 255
    // at weight 0.55 is 140.25 + 0.5, which gives 140. The weight must lie between 0 and 1, or the
    // result can leave the range of a byte.
    auto mix = [weight](int x, int y) { return static_cast<unsigned char>(x + (y - x) * weight + 0.5); };
    return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()));
}

// Records the id of the first menu command that reaches it and stops it,
// while a popup menu of a window is up.
class Vx_AuiCommandCapture : public wxEvtHandler {
public:
    int GetCommandId() const { return m_id; }
    bool ProcessEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MENU) {
            if (m_id == wxID_NONE) m_id = event.GetId();
            return true;
        }
        // Events other than menu commands go on down the handler chain. The capture sits in front
        // of the window's own handler, so dropping them here would keep them from the window while
        // the menu is up.
        return GetNextHandler() ? GetNextHandler()->ProcessEvent(event) : false;
    }

private:
    int m_id = wxID_NONE;
};

int PopupAndCapture(wxWindow* window, wxMenu& menu, const wxPoint& point) {
    auto* capture = new Vx_AuiCommandCapture;
    window->PushEventHandler(capture);
    window->PopupMenu(&menu, point);
    // The id has to be read before the next line, since PopEventHandler(true) deletes the capture.
    // It is still wxID_NONE when the menu was closed without a choice.
    const int id = capture->GetCommandId();
    window->PopEventHandler(true);
    return id;
}

// A menu label shows "&" only doubled.
wxString MenuLabel(const wxString& text) {
    // "R&D.txt" becomes "R&&D.txt" and shows as "R&D.txt"; a single "&" would vanish and make the
    // D a shortcut letter.
    wxString label = text;
    label.Replace("&", "&&");
    return label;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared pieces

const Vx_Edit* TabEditor(const wxAuiNotebookPage& page) {
    // The page window is an editor in a group strip and a group in the document notebook. Pending
    // is tested before GetActiveDocument is called, because that call would read the file just to
    // paint its tab. Null leads to the plain text colour.
    if (const auto* editor = dynamic_cast<const Vx_Edit*>(page.window)) return editor;
    // A file not read yet draws as an unmodified one.
    if (const auto* group = dynamic_cast<const Vx_PageGroup*>(page.window))
        return group->IsPending() ? nullptr : group->GetActiveDocument();
    return nullptr;
}

wxColour TabTextColour(const Vx_Edit* editor, const wxColour& text, const wxColour& background) {
    if (!editor) return text;
    // Read-only: the name fades towards the background. Modified: a red
    // that stands out on light and dark tabs alike.
    if (editor->IsReadOnly()) return Blend(text, background, 0.55);
    // Reached only for writable documents: one that is both read-only and modified keeps the faded
    // colour. On a white tab, brightness 255, the dark red is taken; below 128 the light one.
    if (editor->IsModified())
        return Luminance(background) < 128 ? wxColour(255, 120, 110) : wxColour(190, 20, 10);
    return text;
}

wxString ChopTabText(wxDC& dc, const wxString& text, int maxWidth) {
    // The room can be zero or negative when the text starts close to the end of a narrow tab. The
    // width is measured in the font set in dc, so callers must select the font first.
    if (maxWidth <= 0) return wxString();
    wxCoord width = 0, height = 0;
    dc.GetTextExtent(text, &width, &height);
    if (width <= maxWidth) return text;
    // The longest start that fits with the ellipsis.
    size_t low = 0, high = text.length();
    // Binary search: low is the longest length accepted so far, high the longest not yet ruled
    // out. With 10 characters of which 6 fit, middle runs 5, 8, 6, 7 and both ends meet at 6.
    // Middle is rounded up so that low = middle makes progress; rounded down, low 6 and high 7
    // would give 6 for ever.
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        dc.GetTextExtent(text.Left(middle) + "...", &width, &height);
        if (width <= maxWidth)
            low = middle;
        else
            high = middle - 1;
    }
    // When not even one character fits, low is 0 and the ellipsis alone is returned, even if it is
    // wider than maxWidth.
    return text.Left(low) + "...";
}

// ---------------------------------------------------------------------------
// The document notebook

Vx_AuiDefaultTabArt::Vx_AuiDefaultTabArt(Vx_WindowListHooks hooks) : m_hooks(std::move(hooks)) {}

wxAuiTabArt* Vx_AuiDefaultTabArt::Clone() { return new Vx_AuiDefaultTabArt(*this); }

wxSize Vx_AuiDefaultTabArt::GetTabSize(wxDC& dc, wxWindow* window, const wxString& caption,
                                       const wxBitmapBundle& bitmap, bool active, int closeButtonState,
                                       int* xExtent) {
    // What the size depends on besides the fonts (a change of font or flags
    // forgets every size).
    const wxSize picture = bitmap.IsOk() && window ? bitmap.GetPreferredLogicalSizeFor(window) : wxSize();
    // The fixed width enters the key only under its flag. Otherwise a change of m_fixedTabWidth
    // would split the entries of tabs whose size does not use it.
    const int fixedWidth = (m_flags & wxAUI_NB_TAB_FIXED_WIDTH) ? m_fixedTabWidth : 0;
    const double scale = window ? window->GetDPIScaleFactor() : 1.0;
    // The close button counts only as hidden or not, so hovering or pressing it finds the same
    // entry. The caption comes last, after a fixed number of fields, so digits or spaces in it
    // cannot be mistaken for another field. An active tab with a button, a 16 by 16 picture, no
    // fixed width and scale 1 has the key "1 1 16 16 0 1 a.txt".
    const wxString key = wxString::Format("%d %d %d %d %d %g ", active ? 1 : 0,
                                          closeButtonState == wxAUI_BUTTON_STATE_HIDDEN ? 0 : 1, picture.x,
                                          picture.y, fixedWidth, scale) +
                         caption;
    const auto known = m_measuredTabs.find(key);
    if (known != m_measuredTabs.end()) {
        if (xExtent) *xExtent = known->second.extent;
        return known->second.size;
    }
    MeasuredTab measured;
    // The extent goes into the entry and not straight to xExtent, which may be null: a later call
    // that does ask for it must find it stored.
    measured.size = wxAuiGenericTabArt::GetTabSize(dc, window, caption, bitmap, active, closeButtonState,
                                                   &measured.extent);
    // Captions come and go with the documents: the sizes of those gone are
    // forgotten now and then.
    constexpr size_t kMeasuredLimit = 20000;
    // The whole table is dropped, as the entries carry no age; tabs still in use are measured
    // again when next drawn. Clearing comes before the insertion so that the new size is kept.
    if (m_measuredTabs.size() >= kMeasuredLimit) m_measuredTabs.clear();
    m_measuredTabs.emplace(key, measured);
    if (xExtent) *xExtent = measured.extent;
    return measured.size;
}

void Vx_AuiDefaultTabArt::SetFlags(unsigned int flags) {
    m_measuredTabs.clear();
    wxAuiGenericTabArt::SetFlags(flags);
}

void Vx_AuiDefaultTabArt::SetNormalFont(const wxFont& font) {
    m_measuredTabs.clear();
    wxAuiGenericTabArt::SetNormalFont(font);
}

void Vx_AuiDefaultTabArt::SetSelectedFont(const wxFont& font) {
    m_measuredTabs.clear();
    wxAuiGenericTabArt::SetSelectedFont(font);
}

void Vx_AuiDefaultTabArt::SetMeasuringFont(const wxFont& font) {
    m_measuredTabs.clear();
    wxAuiGenericTabArt::SetMeasuringFont(font);
}

void Vx_AuiDefaultTabArt::DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect) {
    const wxColour top = m_baseColour.ChangeLightness(90);
    const wxColour bottom = m_baseColour.ChangeLightness(170);
    const bool atBottom = (m_flags & wxAUI_NB_BOTTOM) != 0;
    // For tabs on top the gradient stops 3 rows short, where the band below takes over. At height
    // 30 it fills rows 0 to 26, the band covers 26 to 29 and the border line lies on row 26.
    const wxRect fill = atBottom ? rect : wxRect(rect.x, rect.y, rect.width, rect.height - 3);
    dc.GradientFillLinear(fill, top, bottom, wxSOUTH);

    const int width = rect.GetWidth();
    const int height = rect.GetHeight();
    if (atBottom) {
        dc.SetPen(m_borderPen);
        dc.SetBrush(wxBrush(bottom));
        // Starting at -1 and drawing 2 wider puts the left and right border of the rectangle
        // outside the strip, so only its horizontal lines show.
        dc.DrawRectangle(-1, 0, width + 2, 4);
    } else {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(bottom));
        dc.DrawRectangle(-1, height - 4, width + 2, 4);
        dc.SetPen(m_borderPen);
        dc.DrawLine(-1, height - 4, width + 2, height - 4);
    }
}

void Vx_AuiDefaultTabArt::DrawTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page,
                                  const wxRect& rect, int closeButtonState, wxRect* outTabRect,
                                  wxRect* outButtonRect, int* xExtent) {
    wxCoord selectedWidth = 0, selectedHeight = 0, normalWidth = 0, normalHeight = 0;
    // An empty caption is measured as "Xj", whose tall letter and descender give a full line
    // height; the text drawn later stays empty.
    const wxString measured = page.caption.empty() ? wxString("Xj") : page.caption;
    dc.SetFont(m_selectedFont);
    dc.GetTextExtent(measured, &selectedWidth, &selectedHeight);
    dc.SetFont(m_normalFont);
    dc.GetTextExtent(measured, &normalWidth, &normalHeight);

    const wxSize tabSize =
        GetTabSize(dc, window, page.caption, page.bitmap, page.active, closeButtonState, xExtent);
    // The height comes from the strip, not from the measured size. A rect 30 high gives a tab of
    // 27 that starts 3 rows below the top.
    const wxCoord tabHeight = rect.height - 3;
    const wxCoord tabWidth = tabSize.x;
    const wxCoord tabX = rect.x;
    const wxCoord tabY = rect.y + rect.height - tabHeight;
    dc.SetFont(page.active ? m_selectedFont : m_normalFont);
    const wxCoord textHeight = page.active ? selectedHeight : normalHeight;

    int clipWidth = tabWidth;
    if (tabX + clipWidth > rect.x + rect.width) clipWidth = rect.x + rect.width - tabX;
    // One column wider than the tab, because the right outline is drawn at tabX + tabWidth itself.
    // The height ends on the outline's lowest row, tabY + tabHeight - 4.
    dc.SetClippingRegion(tabX, tabY, clipWidth + 1, tabHeight - 3);

    // The rounded outline, opening towards the page.
    wxPoint border[6];
    if (m_flags & wxAUI_NB_BOTTOM) {
        border[0] = wxPoint(tabX, tabY);
        border[1] = wxPoint(tabX, tabY + tabHeight - 6);
        border[2] = wxPoint(tabX + 2, tabY + tabHeight - 4);
        border[3] = wxPoint(tabX + tabWidth - 2, tabY + tabHeight - 4);
        border[4] = wxPoint(tabX + tabWidth, tabY + tabHeight - 6);
        border[5] = wxPoint(tabX + tabWidth, tabY);
    } else {
        border[0] = wxPoint(tabX, tabY + tabHeight - 4);
        border[1] = wxPoint(tabX, tabY + 2);
        border[2] = wxPoint(tabX + 2, tabY);
        border[3] = wxPoint(tabX + tabWidth - 2, tabY);
        border[4] = wxPoint(tabX + tabWidth, tabY + 2);
        border[5] = wxPoint(tabX + tabWidth, tabY + tabHeight - 4);
    }
    // For tabs at the bottom, border[0] lies above border[1], so drawnHeight is negative and
    // drawnTop is the lower end. drawnTop + drawnHeight / 2 is the middle both ways: with
    // tabHeight 27 it is tabY + 2 + 10 = 12 rows down on top, and tabY + 21 - 10 = 11 rows down at
    // the bottom.
    const int drawnTop = border[1].y;
    const int drawnHeight = border[0].y - border[1].y;

    if (page.active) {
        wxRect r(tabX, tabY, tabWidth, tabHeight);
        dc.SetPen(wxPen(m_baseColour));
        dc.SetBrush(wxBrush(m_baseColour));
        dc.DrawRectangle(r.x + 1, r.y + 1, r.width - 1, r.height - 4);
        dc.SetPen(*wxWHITE_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(r.x + 2, r.y + 1, r.width - 3, r.height - 4);
        dc.SetPen(wxPen(m_baseColour));
        // The fills are square, so the two upper corner pixels are set back to the base colour to
        // fit the rounded outline.
        dc.DrawPoint(r.x + 2, r.y + 1);
        dc.DrawPoint(r.x + r.width - 2, r.y + 1);
        // The lower half runs from the base colour into white at the
        // bottom edge, so that the tab merges into the editor below it.
        r.SetHeight(r.GetHeight() / 2);
        r.x += 2;
        r.width -= 3;
        r.y += r.height;
        r.y -= 2;
        // With tabHeight 27 the half is 13 rows high and starts at tabY + 11, so it ends at tabY +
        // 23, the row of the base line.
        dc.GradientFillLinear(r, m_baseColour, *wxWHITE, wxSOUTH);
    } else {
        wxRect r(tabX, tabY + 1, tabWidth, tabHeight - 3);
        r.x += 3;
        r.y++;
        r.width -= 4;
        r.height /= 2;
        r.height--;
        dc.GradientFillLinear(r, m_baseColour.ChangeLightness(160), m_baseColour, wxNORTH);
        r.y += r.height;
        r.y--;
        // Equal colours at both ends make this a flat fill; only the upper half of an inactive tab
        // is shaded.
        dc.GradientFillLinear(r, m_baseColour, m_baseColour, wxSOUTH);
    }

    dc.SetPen(m_borderPen);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Drawn after the fills so that they cannot cover the outline, and with a transparent brush so
    // that it does not cover them.
    dc.DrawPolygon(WXSIZEOF(border), border);

    // The base line does not run under the active tab.
    if (page.active) {
        if (m_flags & wxAUI_NB_BOTTOM)
            dc.SetPen(wxPen(m_baseColour.ChangeLightness(170)));
        else
            dc.SetPen(m_baseColourPen);
        // DrawPolygon closes the shape with an edge from border[5] back to border[0]. This line
        // paints over that edge, starting one pixel in to keep the left outline whole.
        dc.DrawLine(border[0].x + 1, border[0].y, border[5].x, border[5].y);
    }

    int textX = tabX + window->FromDIP(8);
    int bitmapX = 0;
    wxBitmap bitmap;
    if (page.bitmap.IsOk()) {
        bitmap = page.bitmap.GetBitmapFor(window);
        bitmapX = tabX + window->FromDIP(8);
        dc.DrawBitmap(bitmap, bitmapX, drawnTop + drawnHeight / 2 - bitmap.GetLogicalHeight() / 2, true);
        // At normal scale with a picture 16 wide the text starts at tabX + 8 + 16 + 3 = 27. Unlike
        // GetTabSize, this method needs a window that is not null, as distances and pictures are
        // scaled for it.
        textX = bitmapX + bitmap.GetLogicalWidth() + window->FromDIP(3);
    }

    int closeWidth = 0;
    // With a hidden button *outButtonRect keeps whatever the caller put there, and closeWidth
    // stays 0 so the text gets the room.
    if (closeButtonState != wxAUI_BUTTON_STATE_HIDDEN) {
        const bool lit =
            closeButtonState == wxAUI_BUTTON_STATE_HOVER || closeButtonState == wxAUI_BUTTON_STATE_PRESSED;
        const wxBitmap close = (lit ? m_activeCloseBmp : m_disabledCloseBmp).GetBitmapFor(window);
        wxRect buttonRect(tabX + tabWidth - close.GetLogicalWidth() - window->FromDIP(1),
                          tabY + tabHeight / 2 - close.GetLogicalHeight() / 2, close.GetLogicalWidth(),
                          tabHeight);
        if (closeButtonState == wxAUI_BUTTON_STATE_PRESSED) buttonRect.Offset(window->FromDIP(wxPoint(1, 1)));
        dc.DrawBitmap(close, buttonRect.x, buttonRect.y, true);
        *outButtonRect = buttonRect;
        closeWidth = close.GetLogicalWidth();
    }

    // The room left between text start and button: a tab 120 wide with text at 27 and a button of
    // 16 leaves 77. The font measured with is the one selected above for the active state.
    const wxString text = ChopTabText(dc, page.caption, tabWidth - (textX - tabX) - closeWidth);
    const wxColour background = page.active ? *wxWHITE : m_baseColour;
    dc.SetTextForeground(
        TabTextColour(TabEditor(page), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), background));
    const int textY = drawnTop + drawnHeight / 2 - textHeight / 2 - 1;
    dc.DrawText(text, textX, textY);

    if (page.active && wxWindow::FindFocus() == window) {
        wxRect focus(textX, textY, selectedWidth, selectedHeight);
        if (bitmap.IsOk()) {
            const wxRect bitmapRect(bitmapX, drawnTop + drawnHeight / 2 - bitmap.GetLogicalHeight() / 2,
                                    bitmap.GetLogicalWidth(), bitmap.GetLogicalHeight());
            // Without any text only the picture is framed; otherwise one frame surrounds both.
            focus = text.empty() ? bitmapRect : focus.Union(bitmapRect);
        }
        focus.Inflate(2, 2);
        wxRendererNative::Get().DrawFocusRect(window, dc, focus, 0);
    }

    *outTabRect = wxRect(tabX, tabY, tabWidth, tabHeight);
    // The clipping belongs to this tab alone; left in place, it would cut off whatever is drawn
    // next on the same dc.
    dc.DestroyClippingRegion();
}

// Numbers the documents of all groups in one run from kFirstListId, in page order and then tab
// order. ActivateListItem turns an id back by walking the same pages and counts, so a change in
// the order or in what is skipped here must be made there too.
void Vx_AuiDefaultTabArt::BuildWindowList(wxWindow* window, const wxAuiNotebookPageArray& pages,
                                          int activeIndex, wxMenu& menu) const {
    const bool groups = m_hooks.pageGroupsEnabled && m_hooks.pageGroupsEnabled();
    auto* notebook = window ? wxDynamicCast(window->GetParent(), wxAuiNotebook) : nullptr;
    // Every group of the notebook, also those shown by another tab control
    // of a split notebook; the active one is the active page given.
    const Vx_PageGroup* activeGroup = activeIndex >= 0 && static_cast<size_t>(activeIndex) < pages.GetCount()
                                          ? dynamic_cast<const Vx_PageGroup*>(pages[activeIndex].window)
                                          : nullptr;
    // Without a notebook as parent, the pages given are the list, and the positions handed to
    // activateDocument then count in that array.
    const size_t count = notebook ? notebook->GetPageCount() : pages.GetCount();
    int id = kFirstListId;
    for (size_t i = 0; i < count; ++i) {
        const auto* group =
            dynamic_cast<const Vx_PageGroup*>(notebook ? notebook->GetPage(i) : pages[i].window);
        if (!group) continue;
        if (groups && i > 0) menu.AppendSeparator();
        const int active = group->GetActiveIndex();
        for (size_t j = 0; j < group->GetDocumentCount(); ++j, ++id) {
            // GetDocument would read a pending file, so opening the menu takes the stored caption
            // for such a group.
            const wxString caption = group->IsPending() ? group->GetDocumentCaption(j)
                                                        : Vx_PageGroup::MakeCaption(group->GetDocument(j));
            menu.AppendCheckItem(id, MenuLabel(caption));
            // With groups on, each group has its own active document checked. With groups off the
            // list reads as one, so only the active document of the active group is checked.
            if (static_cast<int>(j) == active && (groups || group == activeGroup)) menu.Check(id, true);
        }
    }
}

bool Vx_AuiDefaultTabArt::ActivateListItem(wxWindow* window, const wxAuiNotebookPageArray& pages,
                                           int id) const {
    // This also turns away a closed menu's id when it lies below kFirstListId.
    if (id < kFirstListId || !m_hooks.activateDocument) return false;
    auto* notebook = window ? wxDynamicCast(window->GetParent(), wxAuiNotebook) : nullptr;
    const size_t count = notebook ? notebook->GetPageCount() : pages.GetCount();
    int item = kFirstListId;
    for (size_t i = 0; i < count; ++i) {
        const auto* group =
            dynamic_cast<const Vx_PageGroup*>(notebook ? notebook->GetPage(i) : pages[i].window);
        if (!group) continue;
        const int documents = static_cast<int>(group->GetDocumentCount());
        // item is the id of this group's first document. With groups of 2 and 3 documents and the
        // id kFirstListId + 3, the first group ends before it and item moves on by 2; the second
        // group holds it, as document 3 - 2 = 1.
        if (id < item + documents) {
            m_hooks.activateDocument(static_cast<int>(i), id - item);
            return true;
        }
        item += documents;
    }
    return false;
}

int Vx_AuiDefaultTabArt::ShowDropDown(wxWindow* window, const wxAuiNotebookPageArray& pages,
                                      int activeIndex) {
    wxMenu menu;
    BuildWindowList(window, pages, activeIndex, menu);
    // The menu opens under the mouse horizontally, but at the lower edge of the strip.
    const wxPoint point(window->ScreenToClient(wxGetMousePosition()).x, window->GetClientSize().y);
    const int id = m_hooks.popup ? m_hooks.popup(window, menu, point) : PopupAndCapture(window, menu, point);
    ActivateListItem(window, pages, id);
    // -1 tells the tab control that there is no page for it to select; the activateDocument hook
    // has already done the switch.
    return -1;
}

// ---------------------------------------------------------------------------
// The group strips

Vx_EditsTabArt::Vx_EditsTabArt() {
    m_baseColour = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
    // Very light face colours are darkened a little, since the strip's gradients are made as
    // lighter and darker shades of this one. 240 in each channel adds up to 720 and is darkened;
    // 235 in each gives 705 and stays.
    if (m_baseColour.Red() + m_baseColour.Green() + m_baseColour.Blue() >= 706)
        m_baseColour = m_baseColour.ChangeLightness(92);
}

wxAuiTabArt* Vx_EditsTabArt::Clone() { return new Vx_EditsTabArt(*this); }

void Vx_EditsTabArt::DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect) {
    const int width = rect.GetWidth();
    const int height = rect.GetHeight();
    dc.GradientFillLinear(wxRect(-1, -1, width + 2, height / 2), m_baseColour.ChangeLightness(200),
                          m_baseColour.ChangeLightness(160), wxSOUTH);
    // The lower gradient begins on the last row of the upper one, so no row between them stays
    // unpainted: at height 30 the upper covers rows -1 to 13 and the lower starts at 13. It is as
    // tall as the whole strip, so its darkest end falls below the visible part.
    dc.GradientFillLinear(wxRect(-1, height / 2 - 2, width + 2, height), m_baseColour.ChangeLightness(150),
                          m_baseColour.ChangeLightness(90), wxSOUTH);
    dc.SetPen(*wxGREY_PEN);
    dc.DrawLine(0, height - 1, width, height - 1);
}

void Vx_EditsTabArt::DrawTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page, const wxRect& rect,
                             int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) {
    // The same brush fills the tab in DrawSimpleTab, so the fading and the choice of red are
    // judged against the colour really behind the text.
    const wxColour background = (page.active ? m_selectedBkBrush : m_normalBkBrush).GetColour();
    DrawSimpleTab(dc, window, page, rect, closeButtonState, outTabRect, outButtonRect, xExtent, false,
                  TabTextColour(TabEditor(page), PlainTextColour(page), background));
}

// ---------------------------------------------------------------------------
// The output notebook: the simple tabs turned upside down, hanging from the
// line that separates them from the pages above

wxAuiTabArt* Vx_LogsTabArt::Clone() { return new Vx_LogsTabArt(*this); }

void Vx_LogsTabArt::DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect) {
    dc.SetBrush(m_bkBrush);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(-1, -1, rect.GetWidth() + 2, rect.GetHeight() + 2);
    dc.SetPen(*wxGREY_PEN);
    dc.DrawLine(0, 0, rect.GetWidth(), 0);
}

void Vx_LogsTabArt::DrawTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page, const wxRect& rect,
                            int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) {
    // The true turns the tab upside down. Pages here get the plain colour, with no editor state
    // looked up.
    DrawSimpleTab(dc, window, page, rect, closeButtonState, outTabRect, outButtonRect, xExtent, true,
                  PlainTextColour(page));
}

// ---------------------------------------------------------------------------
// The simple tabs

wxColour Vx_SimpleTabArtBase::PlainTextColour(const wxAuiNotebookPage& page) const {
    const wxColour background = (page.active ? m_selectedBkBrush : m_normalBkBrush).GetColour();
    return Luminance(background) < 128 ? *wxWHITE : *wxBLACK;
}

void Vx_SimpleTabArtBase::DrawSimpleTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page,
                                        const wxRect& rect, int closeButtonState, wxRect* outTabRect,
                                        wxRect* outButtonRect, int* xExtent, bool atBottom,
                                        const wxColour& textColour) {
    wxCoord textWidth = 0, textHeight = 0;
    dc.SetFont(page.active ? m_selectedFont : m_normalFont);
    dc.GetTextExtent(page.caption.empty() ? wxString("Xj") : page.caption, &textWidth, &textHeight);
    const wxSize tabSize =
        GetTabSize(dc, window, page.caption, page.bitmap, page.active, closeButtonState, xExtent);
    const wxCoord tabHeight = tabSize.y;
    const wxCoord tabWidth = tabSize.x;
    const wxCoord tabX = rect.x;
    // The tab touches the edge of the strip that faces the pages: the top edge when upside down,
    // the bottom edge otherwise.
    const wxCoord tabY = atBottom ? rect.y : rect.y + rect.height - tabHeight;

    dc.SetPen(page.active ? m_selectedBkPen : m_normalBkPen);
    dc.SetBrush(page.active ? m_selectedBkBrush : m_normalBkBrush);
    // A slanted left edge away from the pages, the open side towards them.
    // Turned upside down, y runs from the strip's top edge.
    auto at = [&](int x, int fromEdge) {
        // fromEdge counts rows from the side away from the pages. With tabHeight 20, rows 0 and 19
        // map to tabY and tabY + 19 upright, and to tabY + 19 and tabY upside down, so one set of
        // points serves both.
        return wxPoint(x, atBottom ? tabY + tabHeight - 1 - fromEdge : tabY + fromEdge);
    };
    wxPoint points[7];
    points[0] = at(tabX, tabHeight - 1);
    points[1] = at(tabX + tabHeight - 3, 2);
    points[2] = at(tabX + tabHeight + 3, 0);
    points[3] = at(tabX + tabWidth - 2, 0);
    points[4] = at(tabX + tabWidth, 2);
    points[5] = at(tabX + tabWidth, tabHeight - 1);
    // DrawPolygon closes the shape by itself and takes 6 points; DrawLines does not, so the first
    // point is repeated as the seventh.
    points[6] = points[0];
    dc.SetClippingRegion(rect);
    dc.DrawPolygon(6, points);
    dc.SetPen(*wxGREY_PEN);
    dc.DrawLines(7, points);
    // Upside down, the active tab is one with the page above it.
    if (atBottom && page.active) {
        dc.SetPen(m_selectedBkPen);
        dc.DrawLine(points[0].x + 1, points[0].y, points[5].x, points[5].y);
    }

    int closeWidth = 0;
    int textX = 0;
    if (closeButtonState != wxAUI_BUTTON_STATE_HIDDEN) {
        // The width is taken from the active picture even when the other one is drawn, so the text
        // does not shift as the mouse enters the button.
        closeWidth = m_activeCloseBmp.GetBitmapFor(window).GetLogicalWidth();
        textX = tabX + tabHeight / 2 + (tabWidth - closeWidth) / 2 - textWidth / 2;
    } else {
        textX = tabX + tabHeight / 3 + tabWidth / 2 - textWidth / 2;
    }
    // Text may not start on the slanted edge, which is about as wide as the tab is high. With
    // tabHeight 20, tabWidth 120, a button of 16 and text 100 wide, centring gives 10 + 52 - 50 =
    // 12, raised here to 20; the text is then cut to 120 - 20 - 16 = 84.
    if (textX < tabX + tabHeight) textX = tabX + tabHeight;
    const wxString text = ChopTabText(dc, page.caption, tabWidth - (textX - tabX) - closeWidth);
    const int textY = tabY + (tabHeight - textHeight) / 2 + (atBottom ? 0 : 1);
    dc.SetTextForeground(textColour);
    dc.DrawText(text, textX, textY);

    if (page.active && wxWindow::FindFocus() == window) {
        wxRect focus(textX, textY, textWidth, textHeight);
        focus.Inflate(2, 1);
        wxRendererNative::Get().DrawFocusRect(window, dc, focus, 0);
    }

    if (closeButtonState != wxAUI_BUTTON_STATE_HIDDEN) {
        const bool lit =
            closeButtonState == wxAUI_BUTTON_STATE_HOVER || closeButtonState == wxAUI_BUTTON_STATE_PRESSED;
        const wxBitmap close = (lit ? m_activeCloseBmp : m_disabledCloseBmp).GetBitmapFor(window);
        wxRect buttonRect(tabX + tabWidth - close.GetLogicalWidth() - 1,
                          tabY + (tabHeight - close.GetLogicalHeight()) / 2, close.GetLogicalWidth(),
                          close.GetLogicalHeight());
        // The shift by one pixel makes the button look pushed in, and the rectangle reported to
        // the caller moves with it.
        if (closeButtonState == wxAUI_BUTTON_STATE_PRESSED) buttonRect.Offset(1, 1);
        dc.DrawBitmap(close, buttonRect.x, buttonRect.y, true);
        *outButtonRect = buttonRect;
    }

    *outTabRect = wxRect(tabX, tabY, tabWidth, tabHeight);
    dc.DestroyClippingRegion();
}
