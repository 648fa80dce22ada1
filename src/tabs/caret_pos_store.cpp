// The caret-position store.
#include "tabs/caret_pos_store.h"

#include <wx/arrstr.h>

#include "config/config.h"
#include "tabs/file_identity.h"

namespace {
// Keeps the caret position and first visible line per path in a list whose front is the entry
// remembered last, with a map from path key to list iterator so that finding a path needs no scan.
// List and map must change together: Remember moves, adds and evicts in both, and Load trims both
// before feeding the stored entries through Remember. Lookup leaves the order alone.
std::wstring KeyOf(const wxString& path) { return FilePathKey(path).ToStdWstring(); }
}  // namespace

void CaretPosStore::Remember(const wxString& path, int64_t position, int topLine) {
    const std::wstring key = KeyOf(path);
    auto found = m_index.find(key);
    if (found != m_index.end()) {
        // A known path is taken out and added again at the front, so the size does not grow and no
        // other entry is evicted.
        m_entries.erase(found->second);
        m_index.erase(found);
    } else if (static_cast<int>(m_entries.size()) >= m_capacity) {
        // Full while empty means a capacity of 0: nothing is stored.
        if (m_entries.empty()) return;
        // The key comes from the stored path, so the index entry has to go before the list entry.
        m_index.erase(KeyOf(m_entries.back().path));
        m_entries.pop_back();
    }
    m_entries.push_front({path, position, topLine});
    // List iterators stay valid while other entries come and go, which lets the map hold them.
    m_index[key] = m_entries.begin();
}

bool CaretPosStore::Lookup(const wxString& path, int64_t& position, int& topLine) const {
    auto found = m_index.find(KeyOf(path));
    if (found == m_index.end()) return false;
    position = found->second->position;
    topLine = found->second->topLine;
    return true;
}

wxArrayString CaretPosStore::GetPaths() const {
    wxArrayString paths;
    for (const Entry& entry : m_entries) paths.Add(entry.path);
    return paths;
}

void CaretPosStore::Save(Vx_Config& config) const {
    config.WriteInt("MaxCount", m_capacity);
    config.RemoveChildren("data");
    Vx_ConfigIterator iterator;
    for (const Entry& entry : m_entries) {
        if (!config.AppendTextChild("data", entry.path, iterator, true)) continue;
        config.SetCurrent(iterator, false);
        config.WriteInt("caretpos", static_cast<int>(entry.position));
        config.WriteInt("topline", entry.topLine);
        config.SetCurrent(iterator, true);
    }
}

void CaretPosStore::Load(Vx_Config& config) {
    m_capacity = config.ReadInt("MaxCount", m_capacity);
    if (m_capacity < 0) m_capacity = 0;
    // A smaller capacity drops the oldest entries at once.
    while (static_cast<int>(m_entries.size()) > m_capacity) {
        m_index.erase(KeyOf(m_entries.back().path));
        m_entries.pop_back();
    }
    Vx_ConfigIterator iterator;
    int taken = 0;
    wxString path;
    while (taken < m_capacity) {
        path.clear();
        if (!config.NextChildText("data", path, iterator)) break;
        config.SetCurrent(iterator, false);
        const int topLine = config.ReadInt("topline", 0);
        const int position = config.ReadInt("caretpos", 0);
        config.SetCurrent(iterator, true);
        // An empty path is passed over without counting towards the capacity.
        if (path.empty()) continue;
        Remember(path, position, topLine);
        ++taken;
    }
}
