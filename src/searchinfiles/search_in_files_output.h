// Vx_SearchInFilesOutput: a result page of the search in files. It is the
// list that shows the hits (one row per hit line: file, line, text), the
// search itself (Vx_SearchInFiles) and the notifier that tells its starters
// when a threaded search has ended. A threaded search's hits are taken from
// the queue on a timer. The list is virtual: it holds its rows itself and
// the control asks only for the visible ones, so a million hits stay cheap.
#pragma once

#include <wx/listctrl.h>
#include <wx/timer.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "documents/handler_notify.h"
#include "searchinfiles/search_in_files.h"

// Told when a threaded search in files has ended. The sender is the
// notifier of the page (a listener unregisters itself there).
class Vx_SearchInFilesOutputEvent : public Vx_Event {
public:
    ~Vx_SearchInFilesOutputEvent() override = default;
    virtual void OnSearchInFilesEnd(Vx_HandlerNotify* sender) = 0;
};

class Vx_SearchInFilesOutput;

// What the result pages need from the main window.
class Vx_SearchHitOpener {
public:
    virtual ~Vx_SearchHitOpener() = default;
    // Opens the file (or brings its tab forward) and shows the line; false
    // when the file could not be opened and shown.
    virtual bool OpenSearchHit(const wxString& path, int64_t line) = 0;
    // The page that keeps the hits opened so far (History), or null.
    virtual Vx_SearchInFilesOutput* GetSearchHistoryPage() = 0;
};

class Vx_SearchInFilesOutput : public wxListCtrl, public Vx_SearchInFiles, public Vx_HandlerNotify {
public:
    static constexpr int kTimerPeriodMs = 100;
    // Hits taken from the queue at a time.
    static constexpr size_t kBatchHits = 5000;
    // Milliseconds a tick may spend taking hits before it leaves the rest
    // to the next one.
    static constexpr int kTickBudgetMs = 30;

    // opener may be null (no file is opened then); history: the page shows
    // full paths.
    Vx_SearchInFilesOutput(wxWindow* parent, wxWindowID id, Vx_SearchHitOpener* opener, bool history = false);
    ~Vx_SearchInFilesOutput() override;

    // Stops an earlier search, empties the list and starts the search the
    // properties describe (the starter registered itself first).
    void StartSearch() override;
    // Stops the search and drops what it queued; the timer runs on, so that
    // its next tick ends the search with the notification.
    void StopSearch() override;
    // Removes every row and column and puts the three columns back.
    void ResetColumns();
    // Takes queued hits into the list, up to kBatchHits at a time (while
    // there are some, with loop). True when the last take added rows.
    bool TakePendingHits(bool loop);
    // Tells every listener that the search has ended.
    void NotifySearchEnd();
    // Opens the hit of a row and records it on the History page, as
    // activating the row does.
    void ActivateRow(long row);
    // Puts an opened hit at the top of this page; the row that was
    // activated on this page (or the same hit further down) goes.
    void AddHistoryRow(const wxString& path, int64_t line, const std::string& text, long activatedRow = -1);

    const wxString& GetBasePath() const { return m_basePath; }
    bool IsTimerRunning() const { return m_timer.IsRunning(); }
    size_t GetRowCount() const { return m_rows.size(); }
    // A row's file (as the search reached it), line and text.
    const wxString& GetRowPath(size_t row) const { return m_files[m_rows[row].file].path; }
    int64_t GetRowLine(size_t row) const { return m_rows[row].line; }
    wxString GetRowText(size_t row) const { return wxString::FromUTF8(m_rows[row].text); }

protected:
    wxString OnGetItemText(long item, long column) const override;
    void ShowMessage(const SearchMessage& message) override;

private:
    struct FileEntry {
        wxString path;
        wxString shown;  // column 0
    };
    struct Row {
        size_t file;
        int64_t line;
        std::string text;  // UTF-8
    };

    // Adds the batch's hits as rows (the caller sets the item count);
    // positionBefore 0 means they start a file.
    bool AppendHits(const wxString& path, std::vector<SearchHit>& batch, size_t positionBefore);
    wxString ShownPath(const wxString& path) const;
    void OnTimer(wxTimerEvent& event);
    void OnItemActivated(wxListEvent& event);

    Vx_SearchHitOpener* m_opener;
    bool m_history;
    wxString m_basePath;
    wxTimer m_timer;
    bool m_inTimer = false;
    size_t m_recordIndex = 0;
    size_t m_recordPosition = 0;
    size_t m_currentFile = 0;
    std::vector<FileEntry> m_files;
    std::deque<Row> m_rows;
    std::vector<SearchHit> m_batch;
};
