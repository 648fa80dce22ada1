// The caret positions of the files most recently closed: the caret and the
// first visible line per path, most recent first, at most MaxCount entries.
// Kept under /CaretPos of the settings.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <list>
#include <unordered_map>

class Vx_Config;

class CaretPosStore {
public:
    explicit CaretPosStore(int capacity = 25) : m_capacity(capacity) {}

    void Remember(const wxString& path, int64_t position, int topLine);
    bool Lookup(const wxString& path, int64_t& position, int& topLine) const;
    // Read and write the values of the config's current element.
    void Save(Vx_Config& config) const;
    void Load(Vx_Config& config);

    int GetCapacity() const { return m_capacity; }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // The paths from the most recent on.
    wxArrayString GetPaths() const;

private:
    struct Entry {
        wxString path;
        int64_t position;
        int topLine;
    };
    int m_capacity;
    std::list<Entry> m_entries;
    std::unordered_map<std::wstring, std::list<Entry>::iterator> m_index;
};
