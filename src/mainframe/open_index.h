// Where the open documents are, for a batch of files: the answers of a walk
// over every group and document, without the walk for each file.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

// Where a path stands among the open documents.
struct Vx_DocumentMatch {
    enum class Kind {
        kOpen,            // open as document `document` of group `group`
        kDirectoryGroup,  // not open; group `group` shows its directory
        kNone,            // not open; no group shows its directory
    };
    Kind kind = Kind::kNone;
    int group = -1;
    int document = -1;
};

// A batch of files only adds documents (at the end of a group, or as a new
// last group) and gives an untitled document a path, so the index is made
// once when the batch starts and grows with it.
class Vx_OpenIndex {
public:
    // Records the document at its place. A group's folder is its first
    // document's (the empty folder for an untitled one); recording the
    // first document again moves the group to its new folder.
    void Add(int group, int document, const wxString& path);
    // What the walk finds: the first group of the path's folder that holds
    // the path; else the selected group when it shows that folder, else
    // the first that does.
    Vx_DocumentMatch Find(const wxString& path, int selectedGroup) const;
    // Records the file (device and inode) a document shows; the first
    // document recorded for a file is kept.
    void AddFile(int group, int document, uint64_t device, uint64_t inode);
    // The document recorded for the file, or kNone.
    Vx_DocumentMatch FindFile(uint64_t device, uint64_t inode) const;

private:
    struct Group {
        // Filed under the folder of its first document once that is recorded.
        bool filed = false;
        wxString directory;
    };
    std::vector<Group> m_groups;
    // Path key -> the documents recorded for it, (group, document) in the
    // order recorded, the first of each group only: a file is mostly open
    // once, while one folder may have thousands of groups.
    std::unordered_map<wxString, std::vector<std::pair<int, int>>> m_documents;
    // Folder key -> its groups, in ascending order.
    std::unordered_map<wxString, std::vector<int>> m_groupsByDirectory;
    // (device, inode) -> (group, document).
    std::map<std::pair<uint64_t, uint64_t>, std::pair<int, int>> m_files;
};
