// The tab arts of the document notebook and of the group strips, drawn over
// the toolkit's generic AUI arts (the stock art on GTK is the native one). A
// tab tells at a glance what state its document is in: a modified document
// has "*" before its name and the name in a warning colour, a read-only one
// has its name greyed.
#pragma once

#include <wx/aui/auibook.h>
#include <wx/aui/tabart.h>

#include <functional>
#include <unordered_map>

class Vx_Edit;
class wxMenu;

// The colour of a tab's text for the document's state, from the colour of
// plain text and the tab's background.
wxColour TabTextColour(const Vx_Edit* editor, const wxColour& text, const wxColour& background);
// The editor a tab stands for: the page itself (a strip tab) or the active
// document of the page group (a notebook tab); null for other pages.
const Vx_Edit* TabEditor(const wxAuiNotebookPage& page);
// The text cut to the width, ending in "..." when it had to be cut.
wxString ChopTabText(wxDC& dc, const wxString& text, int maxWidth);

// What the document notebook's window list needs from the main window.
struct Vx_WindowListHooks {
    // Makes the document (tab order) of the group (notebook page) current.
    std::function<void(int group, int document)> activateDocument;
    std::function<bool()> pageGroupsEnabled;
    // Shows the menu at the point of the window and returns the id of the
    // chosen command, or wxID_NONE. Empty: popped up and waited for.
    std::function<int(wxWindow* window, wxMenu& menu, const wxPoint& point)> popup;
};

// The art of the document notebook: a gradient background, the active tab
// shading into the editor below it, and a window list of every document of
// every page group.
class Vx_AuiDefaultTabArt : public wxAuiGenericTabArt {
public:
    explicit Vx_AuiDefaultTabArt(Vx_WindowListHooks hooks);

    wxAuiTabArt* Clone() override;
    void DrawBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override;
    void DrawTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page, const wxRect& rect,
                 int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) override;
    // Lists the documents of every page group of the notebook the window
    // belongs to and activates the one chosen. Always -1: the notebook
    // leaves its selection to the activation.
    int ShowDropDown(wxWindow* window, const wxAuiNotebookPageArray& pages, int activeIndex) override;

    // The menu of the window list: item ids from kFirstListId, one check
    // item per document, a separator between groups when page groups are
    // on. The active document of each group (page groups on) or of the
    // active page is checked.
    static constexpr int kFirstListId = 1001;
    void BuildWindowList(wxWindow* window, const wxAuiNotebookPageArray& pages, int activeIndex,
                         wxMenu& menu) const;
    // Activates the document that the list's item id stands for; false for
    // an id of no item.
    bool ActivateListItem(wxWindow* window, const wxAuiNotebookPageArray& pages, int id) const;

    // A tab's size is measured once for its caption and state: the notebook
    // measures every tab at each paint and selection, which with thousands
    // of documents was most of the time spent opening them.
    wxSize GetTabSize(wxDC& dc, wxWindow* window, const wxString& caption, const wxBitmapBundle& bitmap,
                      bool active, int closeButtonState, int* xExtent) override;
    void SetFlags(unsigned int flags) override;
    void SetNormalFont(const wxFont& font) override;
    void SetSelectedFont(const wxFont& font) override;
    void SetMeasuringFont(const wxFont& font) override;

private:
    Vx_WindowListHooks m_hooks;
    struct MeasuredTab {
        wxSize size;
        int extent = 0;
    };
    std::unordered_map<wxString, MeasuredTab> m_measuredTabs;
};

// The toolkit's simple tabs, drawn either way up and with the caption in a
// colour of the caller's choice.
class Vx_SimpleTabArtBase : public wxAuiSimpleTabArt {
protected:
    // The simple art's tab; atBottom turns it upside down, hanging from the
    // top of the strip. The caption is written in textColour.
    void DrawSimpleTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page, const wxRect& rect,
                       int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect, int* xExtent,
                       bool atBottom, const wxColour& textColour);
    // Black or white, whichever stands out on the tab's background.
    wxColour PlainTextColour(const wxAuiNotebookPage& page) const;
};

// The art of a group strip: simple tabs on a two-band gradient.
class Vx_EditsTabArt : public Vx_SimpleTabArtBase {
public:
    Vx_EditsTabArt();

    wxAuiTabArt* Clone() override;
    void DrawBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override;
    void DrawTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page, const wxRect& rect,
                 int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) override;

    const wxColour& GetBaseColour() const { return m_baseColour; }

private:
    wxColour m_baseColour;
};
