// FolderWalker: the traversal of a search in files. It walks a folder with
// the system's directory calls: names as bytes, symbolic links followed,
// every folder entered once (by device and inode, so a link to a parent or
// two links to one folder end rather than loop), named pipes, sockets and
// devices passed over without being opened. Within a folder the entries go
// in byte order of their names, the subfolders (each walked whole) before
// the files.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

class FolderWalker {
public:
    // What the walk reports; returning false from either ends it.
    class Sink {
    public:
        virtual ~Sink() = default;
        // A subfolder about to be entered (its path).
        virtual bool OnDir(const std::string& path) = 0;
        // A file that was a regular file when listed: its folder (open), its
        // name in it and its path.
        virtual bool OnFile(int folder, const char* name, const std::string& path) = 0;
    };

    enum class Result {
        kDone,
        kStopped,     // a sink call returned false
        kMissing,     // the folder does not exist or is no folder
        kUnreadable,  // the folder cannot be opened or listed
    };

    // subfolders: walk below the folder; hidden: take entries whose name
    // starts with "." too. Folders below that cannot be opened are passed over.
    FolderWalker(bool subfolders, bool hidden) : m_subfolders(subfolders), m_hidden(hidden) {}

    Result Walk(const std::string& folder, Sink& sink);

private:
    // Walks the open folder (taking the descriptor); false when stopped.
    bool WalkFolder(int fd, const std::string& path, Sink& sink);

    bool m_subfolders;
    bool m_hidden;
    std::set<std::pair<dev_t, ino_t>> m_entered;
};
