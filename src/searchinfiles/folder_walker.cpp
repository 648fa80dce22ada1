// The folder traversal of a search in files.
#include "searchinfiles/folder_walker.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

std::string ChildPath(const std::string& folder, const char* name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

}  // namespace

FolderWalker::Result FolderWalker::Walk(const std::string& folder, Sink& sink) {
    m_entered.clear();
    // The name as given, without the slashes at its end (but "/" itself).
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) return Result::kMissing;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return errno == EACCES ? Result::kUnreadable : Result::kMissing;
    int fd = open(path.c_str(), kFolderFlags);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? Result::kMissing : Result::kUnreadable;
    if (fstat(fd, &info) == 0) m_entered.insert({info.st_dev, info.st_ino});
    return WalkFolder(fd, path, sink) ? Result::kDone : Result::kStopped;
}

bool FolderWalker::WalkFolder(int fd, const std::string& path, Sink& sink) {
    // The entries are read first, so the folder's listing is not held open
    // while its subfolders are walked; the descriptor stays for openat.
    struct Entry {
        std::string name;
        unsigned char type;
    };
    std::vector<Entry> entries;
    {
        int listing = dup(fd);
        DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
        if (!dir) {
            if (listing >= 0) close(listing);
            close(fd);
            return true;
        }
        while (const dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            if (name[0] == '.' && !m_hidden) continue;
            entries.push_back(Entry{name, entry->d_type});
        }
        closedir(dir);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

    // Links and file systems that do not give the type are asked (the link
    // followed); pipes, sockets and devices are left alone.
    std::vector<const Entry*> folders;
    std::vector<const Entry*> files;
    for (Entry& entry : entries) {
        unsigned char type = entry.type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat info;
            if (fstatat(fd, entry.name.c_str(), &info, 0) != 0) continue;  // a dangling link
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
            entry.type = type;
        }
        if (type == DT_DIR)
            folders.push_back(&entry);
        else if (type == DT_REG)
            files.push_back(&entry);
    }

    bool goOn = true;
    if (m_subfolders) {
        for (const Entry* entry : folders) {
            const std::string childPath = ChildPath(path, entry->name.c_str());
            if (!sink.OnDir(childPath)) {
                goOn = false;
                break;
            }
            const int child = openat(fd, entry->name.c_str(), kFolderFlags);
            if (child < 0) continue;
            struct stat info;
            if (fstat(child, &info) != 0 || !m_entered.insert({info.st_dev, info.st_ino}).second) {
                close(child);  // entered before: through a link, or a loop
                continue;
            }
            if (!WalkFolder(child, childPath, sink)) {
                goOn = false;
                break;
            }
        }
    }
    if (goOn) {
        for (const Entry* entry : files) {
            if (!sink.OnFile(fd, entry->name.c_str(), ChildPath(path, entry->name.c_str()))) {
                goOn = false;
                break;
            }
        }
    }
    close(fd);
    return goOn;
}
