#include "mainframe/open_index.h"

#include <algorithm>

#include "tabs/file_identity.h"

void Vx_OpenIndex::Add(int group, int document, const wxString& path) {
    if (group < 0 || document < 0) return;
    if (static_cast<size_t>(group) >= m_groups.size()) m_groups.resize(group + 1);
    Group& entry = m_groups[group];
    if (document == 0) {
        const wxString directory = FilePathKey(FileDirectory(path));
        if (!entry.filed || entry.directory != directory) {
            if (entry.filed) {
                std::vector<int>& old = m_groupsByDirectory[entry.directory];
                old.erase(std::remove(old.begin(), old.end(), group), old.end());
            }
            std::vector<int>& groups = m_groupsByDirectory[directory];
            groups.insert(std::lower_bound(groups.begin(), groups.end(), group), group);
            entry.directory = directory;
            entry.filed = true;
        }
    }
    if (!path.empty()) entry.documents.emplace(FilePathKey(path), document);
}

void Vx_OpenIndex::AddFile(int group, int document, uint64_t device, uint64_t inode) {
    if (group < 0 || document < 0) return;
    m_files.emplace(std::make_pair(device, inode), std::make_pair(group, document));
}

Vx_DocumentMatch Vx_OpenIndex::FindFile(uint64_t device, uint64_t inode) const {
    const auto found = m_files.find(std::make_pair(device, inode));
    if (found == m_files.end()) return {};
    return {Vx_DocumentMatch::Kind::kOpen, found->second.first, found->second.second};
}

Vx_DocumentMatch Vx_OpenIndex::Find(const wxString& path, int selectedGroup) const {
    const auto found = m_groupsByDirectory.find(FilePathKey(FileDirectory(path)));
    if (found == m_groupsByDirectory.end() || found->second.empty()) return {};
    const std::vector<int>& groups = found->second;
    const wxString key = FilePathKey(path);
    for (int group : groups) {
        const auto& documents = m_groups[group].documents;
        const auto document = documents.find(key);
        if (document != documents.end()) return {Vx_DocumentMatch::Kind::kOpen, group, document->second};
    }
    const bool selectedShows = std::binary_search(groups.begin(), groups.end(), selectedGroup);
    return {Vx_DocumentMatch::Kind::kDirectoryGroup, selectedShows ? selectedGroup : groups.front(), -1};
}
