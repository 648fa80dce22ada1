// The search in files: the job that walks and searches, its worker thread,
// and the queue between them and the results list.
#include "searchinfiles/search_in_files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "config/file_mask.h"
#include "config/file_name.h"
#include "encodings/encoding_catalog.h"
#include "searchinfiles/folder_walker.h"
#include "searchinfiles/line_matcher.h"

namespace {

std::function<void(const std::string&)>& FileHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

}  // namespace

void SetSearchFileHookForTesting(std::function<void(const std::string& path)> hook) {
    FileHook() = std::move(hook);
}

// What a search was asked to do, read from the properties when it starts.
struct SearchOptions {
    SearchSpec wanted;
    bool showInformation = false;
    wxString folder;
    wxString includeMasks;  // ";"-joined, empty: every file
    wxString excludeMasks;  // ";"-joined, empty: none
    bool subfolders = false;
    bool hidden = false;
    bool threaded = false;
};

// One run of a search, shared by the engine and its worker. The mutex
// guards the queue, the messages and the two flags; the rest belongs to
// the thread that runs the search.
class SearchJob : public FolderWalker::Sink {
public:
    explicit SearchJob(const SearchOptions& options)
        : m_options(options), m_condition(m_mutex), m_searcher(m_matcher, m_stop) {
        m_searcher.SetFlush([this](std::vector<SearchHit>& hits) { return Push(hits); });
    }

    // The search itself; on whichever thread runs it.
    void Run();

    // The engine's side (GUI thread).
    void MarkStarted(bool threaded) {
        wxMutexLocker lock(m_mutex);
        m_executing = true;
        m_threadRunning = threaded;
    }
    void MarkFinished() {
        wxMutexLocker lock(m_mutex);
        m_executing = false;
        m_threadRunning = false;
        m_condition.Broadcast();
    }
    void RequestStop() {
        m_stop = true;
        wxMutexLocker lock(m_mutex);
        m_threadRunning = false;
    }
    // Waits until the search has left Run, at most milliseconds; true when it has.
    bool WaitUntilIdle(int milliseconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        wxMutexLocker lock(m_mutex);
        while (m_executing) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            m_condition.WaitTimeout(static_cast<unsigned long>(left.count()));
        }
        return true;
    }
    bool IsExecuting() {
        wxMutexLocker lock(m_mutex);
        return m_executing;
    }
    bool IsThreadRunning() {
        wxMutexLocker lock(m_mutex);
        return m_threadRunning;
    }
    void ClearPending() {
        std::vector<std::unique_ptr<SearchHitRecord>> dropped;
        {
            wxMutexLocker lock(m_mutex);
            dropped.swap(m_pending);
        }
    }
    bool TakeHits(size_t& recordIndex, size_t& recordPosition, size_t maxHits, wxString& path,
                  std::vector<SearchHit>& batch);
    std::vector<SearchMessage> TakeMessages() {
        wxMutexLocker lock(m_mutex);
        std::vector<SearchMessage> messages;
        messages.swap(m_messages);
        return messages;
    }
    bool ShowsInformation() const { return m_options.showInformation; }
    size_t QueuedHits() {
        wxMutexLocker lock(m_mutex);
        size_t count = 0;
        for (const auto& record : m_pending) count += record->hits.size();
        return count;
    }

    // FolderWalker::Sink
    bool OnDir(const std::string& path) override { return !m_stop; }
    bool OnFile(int folder, const char* name, const std::string& path) override;

private:
    void SearchFiles();
    // Queues the hits of the current file (emptying hits); false when the
    // search is to end.
    bool Push(std::vector<SearchHit>& hits);
    // Leaves a message for the user, when the search says what went wrong
    // and has not been told to stop.
    void Report(const wxString& text);

    const SearchOptions m_options;
    std::atomic<bool> m_stop{false};
    wxMutex m_mutex;
    wxCondition m_condition;
    std::vector<std::unique_ptr<SearchHitRecord>> m_pending;
    std::vector<SearchMessage> m_messages;
    bool m_executing = false;
    bool m_threadRunning = false;

    LineMatcher m_matcher;
    FileSearcher m_searcher;
    std::vector<SearchHit> m_hits;
    std::string m_currentPath;
    size_t m_hitCount = 0;
};

void SearchJob::Report(const wxString& text) {
    if (!m_options.showInformation || m_stop) return;
    wxMutexLocker lock(m_mutex);
    m_messages.push_back(SearchMessage{text, _("Error")});
}

void SearchJob::Run() {
    // The regular-expression engine logs the lines it gives up on; the
    // search reports its own problems. (In a worker this holds for the
    // worker alone.)
    wxLogNull silence;
    SearchFiles();
    MarkFinished();
}

void SearchJob::SearchFiles() {
    if (m_options.wanted.findText.empty()) {
        Report(_("Can't find anything with empty string"));
        return;
    }
    const std::string folder = FileNameToBytes(m_options.folder);
    struct stat info;
    const bool found = !folder.empty() && stat(folder.c_str(), &info) == 0;
    if (!found || !S_ISDIR(info.st_mode)) {
        // errno tells why only when stat itself failed.
        if (!folder.empty() && !found && errno == EACCES)
            Report(_("The selected directory cannot be read."));
        else
            Report(_("The selected directory does not exist."));
        return;
    }
    if (m_matcher.Prepare(m_options.wanted) == LineMatcher::Problem::kBadRegex) {
        Report(_("Bad regular expression."));
        return;
    }
    if (m_stop) return;
    FolderWalker walker(m_options.subfolders, m_options.hidden);
    switch (walker.Walk(folder, *this)) {
        case FolderWalker::Result::kMissing:
            Report(_("The selected directory does not exist."));
            break;
        case FolderWalker::Result::kUnreadable:
            Report(_("The selected directory cannot be read."));
            break;
        default:
            break;
    }
    if (m_hitCount >= Vx_SearchInFiles::kMaxHits)
        Report(wxString::Format(_("The search stopped after %zu matching lines."), m_hitCount));
}

bool SearchJob::OnFile(int folder, const char* name, const std::string& path) {
    if (m_stop) return false;
    if (!m_options.includeMasks.empty() || !m_options.excludeMasks.empty()) {
        const wxString fileName = FileNameFromBytes(path);
        if (!m_options.includeMasks.empty() && !MatchFileMask(m_options.includeMasks, fileName)) return true;
        if (!m_options.excludeMasks.empty() && MatchFileMask(m_options.excludeMasks, fileName)) return true;
        if (m_stop) return false;
    }
    // Not blocking: a name that became a pipe since it was listed must not
    // hold the search; it is refused below like anything but a regular file.
    const int fd = openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return true;  // gone, or not readable: passed over
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return true;
    }
    m_currentPath = path;
    m_hits.clear();
    if (FileHook()) FileHook()(path);
    const FileSearcher::Outcome outcome =
        m_searcher.SearchDescriptor(fd, static_cast<uint64_t>(info.st_size), m_hits);
    close(fd);
    const bool goOn = m_hits.empty() || Push(m_hits);
    return goOn && outcome == FileSearcher::Outcome::kDone && !m_stop;
}

bool SearchJob::Push(std::vector<SearchHit>& hits) {
    auto record = std::make_unique<SearchHitRecord>();
    record->path = FileNameFromBytes(m_currentPath);
    record->hits.swap(hits);
    hits.clear();
    m_hitCount += record->hits.size();
    {
        wxMutexLocker lock(m_mutex);
        // A search told to stop queues nothing more.
        if (!m_stop) m_pending.push_back(std::move(record));
    }
    return !m_stop && m_hitCount < Vx_SearchInFiles::kMaxHits;
}

bool SearchJob::TakeHits(size_t& recordIndex, size_t& recordPosition, size_t maxHits, wxString& path,
                         std::vector<SearchHit>& batch) {
    batch.clear();
    wxMutexLocker lock(m_mutex);
    if (recordIndex >= m_pending.size()) return false;
    SearchHitRecord& record = *m_pending[recordIndex];
    path = record.path;
    const size_t start = std::min(recordPosition, record.hits.size());
    const size_t count = std::min(maxHits, record.hits.size() - start);
    // Each hit is taken once: its text moves to the list, and a record taken
    // whole gives its memory back at once (a queue of 2,000,000 hits would
    // otherwise stay until the next search).
    for (size_t i = start; i < start + count; ++i) batch.push_back(std::move(record.hits[i]));
    if (start + count >= record.hits.size()) std::vector<SearchHit>().swap(record.hits);
    if (start + count >= record.hits.size() && recordIndex + 1 < m_pending.size()) {
        ++recordIndex;
        recordPosition = 0;
    } else {
        recordPosition = start + count;
    }
    return !batch.empty();
}

// ---------------------------------------------------------------------------
// The engine

Vx_SearchInFiles::Vx_SearchInFiles() = default;

Vx_SearchInFiles::~Vx_SearchInFiles() {
    Vx_SearchInFiles::StopSearch();
    Vx_SearchInFiles::ClearPending();
}

bool Vx_SearchInFiles::IsSearching() const { return m_job && m_job->IsExecuting(); }

bool Vx_SearchInFiles::IsThreadRunning() const { return m_job && m_job->IsThreadRunning(); }

void Vx_SearchInFiles::StopSearch() {
    if (!m_job) return;
    m_job->RequestStop();
    if (!m_job->WaitUntilIdle(kStopWaitMs)) {
        // Still inside a read or a match: the worker finishes on its own and
        // what it queues is dropped with the job.
        m_job.reset();
    }
}

void Vx_SearchInFiles::ClearPending() {
    if (m_job) m_job->ClearPending();
}

void Vx_SearchInFiles::StartSearch() {
    StopSearch();
    SearchOptions options;
    options.wanted.findText = GetString(SearchProperty::kFindString);
    options.showInformation = GetBool(SearchProperty::kShowInformation);
    options.folder = GetString(SearchProperty::kSearchPath);
    options.excludeMasks = wxJoin(SplitString(GetString(SearchProperty::kExcludeMask), ";", false), ';', 0);
    options.includeMasks = wxJoin(SplitString(GetString(SearchProperty::kIncludeMask), ";", false), ';', 0);
    // "*" takes every name: no need to match it.
    if (options.includeMasks == "*") options.includeMasks.clear();
    options.wanted.regex = GetBool(SearchProperty::kRegEx);
    options.wanted.matchCase = GetBool(SearchProperty::kMatchCase);
    options.wanted.wholeWord = GetBool(SearchProperty::kMatchWord);
    options.wanted.wordStart = GetBool(SearchProperty::kMatchWordStart);
    options.subfolders = GetBool(SearchProperty::kSubDir);
    options.hidden = GetBool(SearchProperty::kSearchHidden);
    options.threaded = GetBool(SearchProperty::kThreadSearch);
    ClearPending();
    // The catalogue is built here, on the GUI thread, before a worker looks
    // anything up in it.
    BuildEncodingCatalog();
    m_job = std::make_shared<SearchJob>(options);
    if (!options.threaded) {
        m_job->MarkStarted(false);
        m_job->Run();
        for (const SearchMessage& message : TakeMessages()) ShowMessage(message);
        return;
    }
    m_job->MarkStarted(true);
    auto* thread = new Vx_ThreadSearchInFilesImpl(m_job);
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        delete thread;
        m_job->MarkFinished();
        m_job.reset();
        if (options.showInformation) ShowMessage(SearchMessage{_("Can't create thread!"), _("Error")});
    }
}

bool Vx_SearchInFiles::TakeHits(size_t& recordIndex, size_t& recordPosition, size_t maxHits, wxString& path,
                                std::vector<SearchHit>& batch) {
    batch.clear();
    return m_job && m_job->TakeHits(recordIndex, recordPosition, maxHits, path, batch);
}

size_t Vx_SearchInFiles::QueuedHits() const { return m_job ? m_job->QueuedHits() : 0; }

std::vector<SearchMessage> Vx_SearchInFiles::TakeMessages() {
    return m_job ? m_job->TakeMessages() : std::vector<SearchMessage>();
}

void Vx_SearchInFiles::ShowMessage(const SearchMessage& message) {
    wxMessageBox(message.text, message.caption, wxOK | wxICON_ERROR);
}

wxArrayString Vx_SearchInFiles::SplitString(const wxString& text, const wxString& separator, bool trim) {
    wxArrayString tokens;
    size_t start = 0;
    while (start <= text.length()) {
        size_t end = separator.empty() ? wxString::npos : text.find(separator, start);
        if (end == wxString::npos) end = text.length();
        wxString token = text.substr(start, end - start);
        if (trim) token.Trim(true).Trim(false);
        if (!token.empty()) tokens.Add(token);
        start = end + std::max<size_t>(separator.length(), 1);
    }
    return tokens;
}

// ---------------------------------------------------------------------------
// The worker

namespace {

// The workers that exist, whether their page still waits for them or let
// them go. Never freed: a worker may end after the program's statics.
struct SearchWorkers {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

SearchWorkers& Workers() {
    static auto* workers = new SearchWorkers;
    return *workers;
}

}  // namespace

bool WaitForSearchWorkers(int milliseconds) {
    SearchWorkers& workers = Workers();
    std::unique_lock<std::mutex> lock(workers.mutex);
    return workers.ended.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                  [&] { return workers.count == 0; });
}

Vx_ThreadSearchInFilesImpl::Vx_ThreadSearchInFilesImpl(std::shared_ptr<SearchJob> job)
    : wxThread(wxTHREAD_DETACHED), m_job(std::move(job)) {
    std::lock_guard<std::mutex> lock(Workers().mutex);
    ++Workers().count;
}

Vx_ThreadSearchInFilesImpl::~Vx_ThreadSearchInFilesImpl() {
    // The last the worker does with anything of the program's: the job
    // went with the end of Entry.
    m_job.reset();
    SearchWorkers& workers = Workers();
    std::lock_guard<std::mutex> lock(workers.mutex);
    if (--workers.count == 0) workers.ended.notify_all();
}

wxThread::ExitCode Vx_ThreadSearchInFilesImpl::Entry() {
    // The worker gives way to the window's thread when both want the
    // processor (a thread's nice value is its own on Linux).
    const auto self = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, self);
    if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(nice + 5, 19));
    m_job->Run();
    m_job.reset();
    return nullptr;
}
