// What the search-in-files tests share: running the engine without a window
// and reading what it queued.
#pragma once

#include <wx/string.h>

#include <ostream>
#include <string>
#include <vector>

#include "searchinfiles/search_in_files.h"

namespace vxtest {

// One hit as the tests compare it: the path below the searched folder, the
// line number and the text shown.
struct Found {
    std::string path;
    long long line;
    std::string text;
    bool operator==(const Found& other) const {
        return path == other.path && line == other.line && text == other.text;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << found.path << ":" << found.line << ": " << found.text;
}

// An engine whose messages are recorded instead of shown.
class RecordingSearch : public Vx_SearchInFiles {
public:
    std::vector<wxString> shown;

    // Sets the usual properties of a search below folder.
    void Configure(const std::string& folder, const wxString& text, bool subfolders = true) {
        SetString(SearchProperty::kSearchPath, wxString::FromUTF8(folder));
        SetString(SearchProperty::kFindString, text);
        SetBool(SearchProperty::kSubDir, subfolders);
        SetBool(SearchProperty::kShowInformation, true);
    }

    // Every queued hit; paths relative to prefix.
    std::vector<Found> Collect(const std::string& prefix) {
        std::vector<Found> found;
        size_t record = 0;
        size_t position = 0;
        wxString path;
        std::vector<SearchHit> batch;
        while (TakeHits(record, position, 1000, path, batch)) {
            std::string bytes = path.utf8_str().data();
            if (bytes.compare(0, prefix.size(), prefix) == 0) bytes = bytes.substr(prefix.size());
            for (const SearchHit& hit : batch) found.push_back(Found{bytes, hit.line, hit.text});
        }
        return found;
    }

protected:
    void ShowMessage(const SearchMessage& message) override { shown.push_back(message.text); }
};

}  // namespace vxtest
