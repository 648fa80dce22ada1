// History lists mirrored into menus.
#include "mainframe/history_menu.h"

#include "config/file_name.h"
#include "config/history_list.h"

HistoryMenu::HistoryMenu(HistoryList& list, wxMenu* menu, int firstId)
    : m_list(list), m_menu(menu), m_firstId(firstId) {
    m_list.SetOnChange([this] { Update(); });
    Update();
}

HistoryMenu::~HistoryMenu() { m_list.SetOnChange({}); }

wxString HistoryMenu::MakeLabel(size_t index, const wxString& text) {
    // A menu label treats "&" as a mnemonic marker: double it so that the text
    // shows as it stands. A tab would start an accelerator taken from the
    // rest of the text: it shows as a space. A file name's stray bytes show
    // as replacement characters, other control characters as their symbols.
    wxString shown = FileNameForDisplay(text);
    shown.Replace("&", "&&");
    shown.Replace("\t", " ");
    shown = FileNameLabel(shown);
    return wxString::Format("%zu ", index + 1) + shown;
}

void HistoryMenu::Update() {
    wxMenu* menu = m_menu.get();
    if (!menu) return;
    const size_t count = m_list.GetCount();
    for (; m_shown > count; --m_shown)
        if (wxMenuItem* item = menu->FindItem(m_firstId + static_cast<int>(m_shown - 1))) menu->Destroy(item);
    for (; m_shown < count; ++m_shown) menu->Append(m_firstId + static_cast<int>(m_shown), wxString(" "));
    for (size_t i = 0; i < count; ++i)
        if (wxMenuItem* item = menu->FindItem(m_firstId + static_cast<int>(i)))
            item->SetItemLabel(MakeLabel(i, m_list.GetEntry(i)));
}

void HistoryMenu::AddEntriesToMenu(wxMenu* menu) const {
    for (size_t i = 0; i < m_list.GetCount(); ++i)
        menu->Append(m_firstId + static_cast<int>(i), MakeLabel(i, m_list.GetEntry(i)));
}
