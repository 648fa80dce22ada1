// The numbered menu items that mirror a history list: entry i is the item
// with id firstId + i, labelled "<i + 1> <text>". The menu is tracked, so a
// menu destroyed before the mirror is never touched.
#pragma once

#include <wx/menu.h>
#include <wx/weakref.h>

class HistoryList;

class HistoryMenu {
public:
    // Mirrors the list into the menu from now on; the list must outlive the
    // mirror.
    HistoryMenu(HistoryList& list, wxMenu* menu, int firstId);
    ~HistoryMenu();
    HistoryMenu(const HistoryMenu&) = delete;
    HistoryMenu& operator=(const HistoryMenu&) = delete;

    wxMenu* GetMenu() const { return m_menu.get(); }
    int GetFirstId() const { return m_firstId; }
    // Appends the list's items to another menu (a popup).
    void AddEntriesToMenu(wxMenu* menu) const;

    // The label of entry i: its number, a space and the text as it stands.
    static wxString MakeLabel(size_t index, const wxString& text);

private:
    // Brings the menu's items to the list's entries.
    void Update();

    HistoryList& m_list;
    wxWeakRef<wxMenu> m_menu;
    int m_firstId;
    // Items of ours in the menu.
    size_t m_shown = 0;
};
