// A most-recently-used list of short texts with an optional integer key per
// entry, mirrored into numbered menu items with consecutive command ids.
#pragma once

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <functional>

class wxMenu;
class Vx_Config;

class HistoryList {
public:
    HistoryList(unsigned int maximum, wxMenu* menu, int firstId);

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
    void SetSameEntry(std::function<bool(const wxString&, const wxString&)> same) { m_sameEntry = std::move(same); }
    wxMenu* GetMenu() const { return m_menu; }
    void SetMenu(wxMenu* menu) { m_menu = menu; }
    int GetFirstId() const { return m_firstId; }

    void AddEntriesToMenu(wxMenu* menu) const;
    // Reads and writes File children of the document's current element.
    void Load(Vx_Config& config);
    void Save(Vx_Config& config) const;

    // The label of entry i: its number, a space and the text as it stands.
    static wxString MakeLabel(size_t index, const wxString& text);

private:
    void Insert(const wxString& text, int key, int existing);
    void RewriteLabels();

    wxArrayString m_entries;
    wxArrayInt m_keys;
    wxMenu* m_menu;
    unsigned int m_maximum;
    int m_firstId;
    std::function<bool(const wxString&, const wxString&)> m_sameEntry;
};
