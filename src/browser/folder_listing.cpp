// Folder listing over opendir/readdir: the entry type from readdir where the
// file system gives it, fstatat only for links and unknown types.
#include "browser/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <numeric>
#include <string>

#include "config/file_name.h"
#include "config/unicode_text.h"

namespace {

// Entries looked at by HasSubfolder before it gives up and says yes.
constexpr int kSubfolderProbeLimit = 256;

// Closes the listing when the scope ends.
class FolderHandle {
public:
    explicit FolderHandle(const wxString& folder) {
        const std::string bytes = FileNameToBytes(folder);
        if (!bytes.empty()) m_dir = opendir(bytes.c_str());
    }
    ~FolderHandle() {
        if (m_dir) closedir(m_dir);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    DIR* get() const { return m_dir; }

private:
    DIR* m_dir = nullptr;
};

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

enum class EntryKind { kFolder, kOther, kGone };

// What the entry is, following links: a link to a folder is a folder, a
// broken link is an entry of its own, an entry removed meanwhile is gone.
EntryKind KindOf(DIR* dir, const dirent* entry) {
    switch (entry->d_type) {
        case DT_DIR:
            return EntryKind::kFolder;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return EntryKind::kOther;
    }
    struct stat info;
    if (fstatat(dirfd(dir), entry->d_name, &info, 0) == 0)
        return S_ISDIR(info.st_mode) ? EntryKind::kFolder : EntryKind::kOther;
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) return EntryKind::kOther;
    return EntryKind::kGone;
}

}  // namespace

bool ListFolder(const wxString& folder, Vx_FolderEntries kind, std::vector<wxString>& names) {
    FolderHandle handle(folder);
    DIR* dir = handle.get();
    if (!dir) return false;
    const EntryKind wanted = kind == Vx_FolderEntries::kFolders ? EntryKind::kFolder : EntryKind::kOther;
    while (const dirent* entry = readdir(dir)) {
        if (IsDotOrDotDot(entry->d_name)) continue;
        if (KindOf(dir, entry) != wanted) continue;
        names.push_back(FileNameFromBytes(entry->d_name, std::strlen(entry->d_name)));
    }
    return true;
}

bool HasSubfolder(const wxString& folder) {
    FolderHandle handle(folder);
    DIR* dir = handle.get();
    if (!dir) return false;
    int looked = 0;
    while (const dirent* entry = readdir(dir)) {
        if (IsDotOrDotDot(entry->d_name)) continue;
        if (KindOf(dir, entry) == EntryKind::kFolder) return true;
        if (++looked >= kSubfolderProbeLimit) return true;
    }
    return false;
}

bool CanListFolder(const wxString& folder) { return FolderHandle(folder).get() != nullptr; }

bool IsFolderAvailable(const wxString& path) {
    if (path.empty()) return true;
    const std::string bytes = FileNameToBytes(path);
    struct stat info;
    if (bytes.empty() || stat(bytes.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    return access(bytes.c_str(), X_OK) == 0;
}

namespace {

// Whether names sort by the collation of the user's locale: LC_COLLATE names
// one other than "C" and "POSIX" (whose order, like C.UTF-8's, is that of
// the code points).
bool CollatesByLocale() {
    const char* name = setlocale(LC_COLLATE, nullptr);
    if (!name) return false;
    const std::string locale(name);
    return locale != "C" && locale != "POSIX" && locale.compare(0, 2, "C.") != 0;
}

// The key a name sorts by: the locale's collation key, or the name folded.
std::wstring SortKey(const wxString& name, bool collate) {
    if (!collate) return unicode::FoldCase(name).ToStdWstring();
    const std::wstring text = name.ToStdWstring();
    std::wstring key(text.size() * 4 + 16, L'\0');
    size_t needed = wcsxfrm(&key[0], text.c_str(), key.size());
    if (needed >= key.size()) {
        key.resize(needed + 1);
        needed = wcsxfrm(&key[0], text.c_str(), key.size());
    }
    key.resize(needed);
    return key;
}

}  // namespace

int CompareNamesNoCase(const wxString& a, const wxString& b) {
    int order;
    if (CollatesByLocale())
        order = wcscoll(a.wc_str(), b.wc_str());
    else
        order = unicode::CompareNoCase(a, b);
    if (order == 0) order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void SortNamesNoCase(std::vector<wxString>& names) {
    // The keys are made once: comparing them is then a plain comparison.
    const bool collate = CollatesByLocale();
    std::vector<std::wstring> keys;
    keys.reserve(names.size());
    for (const wxString& name : names) keys.push_back(SortKey(name, collate));
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int byKey = keys[a].compare(keys[b]);
        return byKey != 0 ? byKey < 0 : names[a].compare(names[b]) < 0;
    });
    std::vector<wxString> sorted;
    sorted.reserve(names.size());
    for (size_t index : order) sorted.push_back(std::move(names[index]));
    names.swap(sorted);
}
