// A most-recently-used list mirrored into a menu.
#include "config/history_list.h"

#include "config/config.h"
#include "config/file_name.h"

#include <wx/intl.h>
#include <wx/menu.h>

HistoryList::HistoryList(unsigned int maximum, wxMenu* menu, int firstId)
    : m_menu(menu), m_maximum(maximum), m_firstId(firstId) {
    m_entries.Alloc(maximum);
    m_keys.Alloc(maximum);
}

wxString HistoryList::MakeLabel(size_t index, const wxString& text) {
    // A menu label treats "&" as a mnemonic marker: double it so that the text
    // shows as it stands. A tab would start an accelerator taken from the
    // rest of the text: it shows as a space. A file name's stray bytes show
    // as replacement characters.
    wxString shown = FileNameForDisplay(text);
    shown.Replace("&", "&&");
    shown.Replace("\t", " ");
    return wxString::Format("%zu ", index + 1) + shown;
}

int HistoryList::FindEntry(const wxString& text) const {
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
        if (m_sameEntry ? m_sameEntry(m_entries[i], text) : m_entries[i].IsSameAs(text, false))
            return static_cast<int>(i);
    return -1;
}

void HistoryList::Insert(const wxString& text, int key, int existing) {
    if (m_maximum == 0) return;
    if (existing >= 0) {
        m_entries.RemoveAt(existing);
        m_keys.RemoveAt(existing);
    } else if (m_entries.GetCount() >= m_maximum) {
        m_entries.RemoveAt(m_entries.GetCount() - 1);
        m_keys.RemoveAt(m_keys.GetCount() - 1);
    } else if (m_menu) {
        m_menu->Append(m_firstId + static_cast<int>(m_entries.GetCount()), _("[Empty]"));
    }
    m_entries.Insert(text, 0);
    m_keys.Insert(key, 0);
    RewriteLabels();
}

void HistoryList::AddEntry(const wxString& text) { Insert(text, 0, FindEntry(text)); }

void HistoryList::AddEntry(const wxString& text, int key) {
    int existing = m_keys.Index(key);
    Insert(text, key, existing == wxNOT_FOUND ? -1 : existing);
}

void HistoryList::RemoveAt(size_t index) {
    if (index >= m_entries.GetCount()) return;
    m_entries.RemoveAt(index);
    m_keys.RemoveAt(index);
    if (m_menu) {
        if (wxMenuItem* item = m_menu->FindItem(m_firstId + static_cast<int>(m_entries.GetCount())))
            m_menu->Destroy(item);
        RewriteLabels();
    }
}

void HistoryList::RemoveEntry(const wxString& text) {
    int index = FindEntry(text);
    if (index >= 0) RemoveAt(index);
}

void HistoryList::RemoveByKey(int key) {
    int index = m_keys.Index(key);
    if (index != wxNOT_FOUND) RemoveAt(index);
}

void HistoryList::Clear() {
    while (!m_entries.IsEmpty()) RemoveAt(0);
}

void HistoryList::RewriteLabels() {
    if (!m_menu) return;
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
        if (wxMenuItem* item = m_menu->FindItem(m_firstId + static_cast<int>(i)))
            item->SetItemLabel(MakeLabel(i, m_entries[i]));
}

void HistoryList::AddEntriesToMenu(wxMenu* menu) const {
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
        menu->Append(m_firstId + static_cast<int>(i), MakeLabel(i, m_entries[i]));
}

void HistoryList::Load(Vx_Config& config) {
    Vx_ConfigIterator iterator;
    wxString text;
    unsigned int read = 0;
    while (read < m_maximum && config.NextChildText("File", text, iterator)) {
        // A File child without text leaves the previous text in place, which
        // counts as that entry once more.
        if (text.empty()) continue;
        AddEntry(text);
        ++read;
    }
}

void HistoryList::Save(Vx_Config& config) const {
    config.RemoveChildren("File");
    Vx_ConfigIterator iterator;
    for (size_t i = m_entries.GetCount(); i-- > 0;) config.AppendTextChild("File", m_entries[i], iterator, true);
}
