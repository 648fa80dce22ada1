// A most-recently-used list.
#include "config/history_list.h"

#include "config/config.h"

// Keeps texts and keys in two parallel arrays, newest first, so one index describes one entry in
// both. Adding looks for an existing entry by text or by key, and Insert then moves it to the
// front. Changes end in the observer callback. Load and Save carry only the texts, so loaded
// entries get key 0.
HistoryList::HistoryList(unsigned int maximum) : m_maximum(maximum) {
    m_entries.Alloc(maximum);
    m_keys.Alloc(maximum);
}

int HistoryList::FindEntry(const wxString& text) const {
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
        if (m_sameEntry ? m_sameEntry(m_entries[i], text) : m_entries[i].IsSameAs(text, false))
            return static_cast<int>(i);
    return -1;
}

// The old entry goes before the new one enters, so existing still fits and the count stays within
// the maximum: with maximum 3, adding d to c, b, a gives d, c, b.
void HistoryList::Insert(const wxString& text, int key, int existing) {
    if (m_maximum == 0) return;
    if (existing >= 0) {
        m_entries.RemoveAt(existing);
        m_keys.RemoveAt(existing);
    } else if (m_entries.GetCount() >= m_maximum) {
        m_entries.RemoveAt(m_entries.GetCount() - 1);
        m_keys.RemoveAt(m_keys.GetCount() - 1);
    }
    m_entries.Insert(text, 0);
    m_keys.Insert(key, 0);
    Changed();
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
    Changed();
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
    if (m_entries.IsEmpty()) return;
    m_entries.Clear();
    m_keys.Clear();
    Changed();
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
        // Duplicates count towards the limit too, though they add no entry.
        ++read;
    }
}

void HistoryList::Save(Vx_Config& config) const {
    config.RemoveChildren("File");
    Vx_ConfigIterator iterator;
    // Oldest first, because Load puts each text in front: c, b, a is written as a, b, c and loads
    // as c, b, a.
    for (size_t i = m_entries.GetCount(); i-- > 0;)
        config.AppendTextChild("File", m_entries[i], iterator, true);
}
