// A most-recently-used list of short texts with an optional integer key per
// entry: the recent files, encodings and syntaxes. Menus mirror it through
// HistoryMenu (mainframe/history_menu.h), told of every change.
#pragma once

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <functional>

class Vx_Config;

class HistoryList {
public:
    explicit HistoryList(unsigned int maximum);

    void AddEntry(const wxString& text);
    void AddEntry(const wxString& text, int key);
    void RemoveAt(size_t index);
    void RemoveEntry(const wxString& text);
    void RemoveByKey(int key);
    void Clear();

    size_t GetCount() const { return m_entries.GetCount(); }
    unsigned int GetMaximum() const { return m_maximum; }
    const wxString& GetEntry(size_t index) const { return m_entries[index]; }
    int GetKey(size_t index) const { return m_keys[index]; }
    // Index of the entry equal to the text (ignoring case unless the list has
    // a comparison of its own), or -1.
    int FindEntry(const wxString& text) const;
    // The comparison of entries, for lists of file paths (case-sensitive on
    // Linux: the program's file-identity helper).
    void SetSameEntry(std::function<bool(const wxString&, const wxString&)> same) {
        m_sameEntry = std::move(same);
    }
    // Called after every change of the entries (one observer: the menu).
    void SetOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    // Reads and writes File children of the document's current element.
    void Load(Vx_Config& config);
    void Save(Vx_Config& config) const;

private:
    void Insert(const wxString& text, int key, int existing);
    void Changed() const {
        if (m_onChange) m_onChange();
    }

    wxArrayString m_entries;
    wxArrayInt m_keys;
    unsigned int m_maximum;
    std::function<bool(const wxString&, const wxString&)> m_sameEntry;
    std::function<void()> m_onChange;
};
