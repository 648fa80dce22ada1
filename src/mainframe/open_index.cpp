/*
 * Finds open documents by path or by device and inode, from tables that Add and AddFile fill.
 * Paths and folders pass through FilePathKey both when stored and when looked up, so the keys
 * agree. Find only returns groups whose document 0 has been recorded, since that is what files a
 * group under a folder.
 */
#include "mainframe/open_index.h"

#include <algorithm>

#include "tabs/file_identity.h"

void Vx_OpenIndex::Add(int group, int document, const wxString& path) {
    if (group < 0 || document < 0) return;
    if (static_cast<size_t>(group) >= m_groups.size()) m_groups.resize(group + 1);
    Group& entry = m_groups[group];
    if (document == 0) {
        const wxString directory = FilePathKey(FileDirectory(path));
        // Refiling only on a change keeps a group from being listed twice. The old entry goes
        // first, while entry.directory still names its list.
        if (!entry.filed || entry.directory != directory) {
            if (entry.filed) {
                std::vector<int>& old = m_groupsByDirectory[entry.directory];
                old.erase(std::remove(old.begin(), old.end(), group), old.end());
            }
            std::vector<int>& groups = m_groupsByDirectory[directory];
            // Inserting 3 into {1, 4} gives {1, 3, 4}; Find needs this order for its binary search
            // and for front().
            groups.insert(std::lower_bound(groups.begin(), groups.end(), group), group);
            entry.directory = directory;
            entry.filed = true;
        }
    }
    // An untitled document has no path to record, but its group has been filed above.
    if (path.empty()) return;
    std::vector<std::pair<int, int>>& documents = m_documents[FilePathKey(path)];
    for (const auto& known : documents)
        if (known.first == group) return;
    documents.emplace_back(group, document);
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
    // A list can be left empty when its last group moves to another folder.
    if (found == m_groupsByDirectory.end() || found->second.empty()) return {};
    const std::vector<int>& groups = found->second;
    const wxString& directory = found->first;
    const auto documents = m_documents.find(FilePathKey(path));
    if (documents != m_documents.end()) {
        // The first group of the folder that holds the path.
        const std::pair<int, int>* first = nullptr;
        for (const auto& known : documents->second) {
            const Group& group = m_groups[known.first];
            // A group may hold files of other folders. With /a/x.c open in group 0 showing /b and
            // in group 2 showing /a, the answer is group 2.
            if (group.filed && group.directory == directory && (!first || known.first < first->first))
                first = &known;
        }
        if (first) return {Vx_DocumentMatch::Kind::kOpen, first->first, first->second};
    }
    // For groups {1, 3}, selected group 3 is kept, while selected group 2 gives 1.
    const bool selectedShows = std::binary_search(groups.begin(), groups.end(), selectedGroup);
    return {Vx_DocumentMatch::Kind::kDirectoryGroup, selectedShows ? selectedGroup : groups.front(), -1};
}
