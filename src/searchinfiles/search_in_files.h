// Vx_SearchInFiles: the search in files. It is configured through its
// properties (property.h), walks the folder (folder_walker.h), searches each
// file whose name passes the masks (file_searcher.h) and queues one record
// per file with hits, from which the results list takes them. It runs at
// once on the calling thread or in a worker thread (Vx_ThreadSearchInFilesImpl).
//
// The running search is a SearchJob shared by the engine and its worker: the
// worker touches nothing else, so a page that is stopped or destroyed while
// its worker is still busy (a slow disk) never waits longer than a moment,
// and the worker's late records go nowhere.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "searchinfiles/file_searcher.h"
#include "searchinfiles/property.h"

// The hits of one file (or of a stretch of one that has very many).
struct SearchHitRecord {
    wxString path;  // the file as the traversal reached it
    std::vector<SearchHit> hits;
};

// A message a search leaves for the user; shown by the GUI thread.
struct SearchMessage {
    wxString text;
    wxString caption;
};

class SearchJob;

class Vx_SearchInFiles : public Vx_Property {
public:
    // A search stops, and says so, once it has found this many hit lines.
    static constexpr size_t kMaxHits = 2000000;

    Vx_SearchInFiles();
    // Stops the search and drops what it queued.
    ~Vx_SearchInFiles() override;

    // The search function is running (on this thread or in the worker).
    virtual bool IsSearching() const;
    // A threaded search is under way and has not been told to stop.
    virtual bool IsThreadRunning() const;
    // Tells the search to stop and waits until it has left the search, at
    // most kStopWaitMs: a worker still busy after that is let go, and what
    // it finds later is dropped. GUI thread.
    virtual void StopSearch();
    // Reads the properties and searches: at once (unthreaded; every record
    // is queued when this returns) or in a new worker thread.
    virtual void StartSearch();
    // Drops every queued record.
    virtual void ClearPending();

    // Takes up to maxHits hits of queued record recordIndex from hit
    // recordPosition on into batch, with the record's path, and moves the
    // two indices on: to the next record once this one is taken whole and
    // another follows, otherwise within this one. False when there was
    // nothing to take. GUI thread.
    bool TakeHits(size_t& recordIndex, size_t& recordPosition, size_t maxHits, wxString& path,
                  std::vector<SearchHit>& batch);
    // The messages the search left, once each.
    std::vector<SearchMessage> TakeMessages();
    // Hits queued and not taken yet.
    size_t QueuedHits() const;

    // Texts between separators, in order, empty ones left out; with trim the
    // spaces at both ends of each are removed.
    static wxArrayString SplitString(const wxString& text, const wxString& separator, bool trim);

    static constexpr int kStopWaitMs = 250;

protected:
    // Shows a message of the search (a message box with an error icon).
    virtual void ShowMessage(const SearchMessage& message);

private:
    std::shared_ptr<SearchJob> m_job;
};

// Waits until no search worker exists any more, at most milliseconds; true
// when none does. Workers let go by a stop end on their own: the shared
// tables they read (the encoding catalogue) may be freed only after this
// said true. GUI thread.
bool WaitForSearchWorkers(int milliseconds);

// Tests only: a function every search calls, on the thread that searches,
// before it reads a file (a file that takes long to read). Set while no
// search runs; nullptr removes it.
void SetSearchFileHookForTesting(std::function<void(const std::string& path)> hook);

// The worker thread of a threaded search: runs the job and deletes itself.
class Vx_ThreadSearchInFilesImpl : public wxThread {
public:
    explicit Vx_ThreadSearchInFilesImpl(std::shared_ptr<SearchJob> job);
    ~Vx_ThreadSearchInFilesImpl() override;

protected:
    ExitCode Entry() override;

private:
    std::shared_ptr<SearchJob> m_job;
};
