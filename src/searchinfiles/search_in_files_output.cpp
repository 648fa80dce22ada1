// The result pages of the search in files.
#include "searchinfiles/search_in_files_output.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/time.h>

#include "config/file_name.h"

Vx_SearchInFilesOutput::Vx_SearchInFilesOutput(wxWindow* parent, wxWindowID id, Vx_SearchHitOpener* opener,
                                               bool history)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_SUNKEN),
      m_opener(opener),
      m_history(history),
      m_timer(this) {
    SetMinSize(wxSize(100, 100));
    ResetColumns();
    Bind(wxEVT_TIMER, &Vx_SearchInFilesOutput::OnTimer, this, m_timer.GetId());
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &Vx_SearchInFilesOutput::OnItemActivated, this);
}

Vx_SearchInFilesOutput::~Vx_SearchInFilesOutput() {
    m_timer.Stop();
    Vx_SearchInFiles::StopSearch();
    ClearPending();
}

void Vx_SearchInFilesOutput::ResetColumns() {
    ClearAll();
    m_rows.clear();
    m_files.clear();
    SetItemCount(0);
    // Header texts are not translated.
    InsertColumn(0, "Files", wxLIST_FORMAT_LEFT, 100);
    InsertColumn(1, "Line", wxLIST_FORMAT_RIGHT, 50);
    InsertColumn(2, "Text", wxLIST_FORMAT_LEFT, 510);
}

void Vx_SearchInFilesOutput::StopSearch() {
    Vx_SearchInFiles::StopSearch();
    ClearPending();
    m_recordIndex = 0;
    m_recordPosition = 0;
}

void Vx_SearchInFilesOutput::StartSearch() {
    StopSearch();
    m_basePath = GetString(SearchProperty::kSearchPath);
    ResetColumns();
    const bool threaded = GetBool(SearchProperty::kThreadSearch);
    Vx_SearchInFiles::StartSearch();
    if (threaded) {
        // The listeners of a search that this one replaces hear of its end now.
        if (m_timer.IsRunning()) NotifySearchEnd();
        m_timer.Start(kTimerPeriodMs);
    }
    TakePendingHits(!threaded);
}

bool Vx_SearchInFilesOutput::TakePendingHits(bool loop) {
    // One take gathers up to kBatchHits hits, from as many records (files)
    // as that needs, so that a search with hits in many files is listed as
    // fast as one with many hits in a file.
    bool added = false;
    do {
        added = false;
        size_t taken = 0;
        while (taken < kBatchHits) {
            const size_t before = m_recordPosition;
            wxString path;
            if (!TakeHits(m_recordIndex, m_recordPosition, kBatchHits - taken, path, m_batch)) break;
            taken += m_batch.size();
            added = AppendHits(path, m_batch, before) || added;
        }
        if (added) SetItemCount(static_cast<long>(m_rows.size()));
    } while (loop && added);
    return added;
}

wxString Vx_SearchInFilesOutput::ShownPath(const wxString& path) const {
    if (m_history || m_basePath.empty()) return FileNameForDisplay(path);
    // The traversal's paths continue the folder's: the rest is the relative
    // path, found without the cost of a file-name object per file.
    const wxString prefix = m_basePath.EndsWith("/") ? m_basePath : m_basePath + "/";
    if (path.StartsWith(prefix) && path.length() > prefix.length())
        return FileNameForDisplay(path.substr(prefix.length()));
    wxFileName name(path);
    name.MakeRelativeTo(m_basePath);
    return FileNameForDisplay(name.GetFullPath());
}

bool Vx_SearchInFilesOutput::AppendHits(const wxString& path, std::vector<SearchHit>& batch,
                                        size_t positionBefore) {
    if (batch.empty()) return false;
    if (positionBefore == 0 || m_files.empty()) {
        m_files.push_back(FileEntry{path, ShownPath(path)});
        m_currentFile = m_files.size() - 1;
    }
    for (SearchHit& hit : batch) m_rows.push_back(Row{m_currentFile, hit.line, std::move(hit.text)});
    batch.clear();
    return true;
}

void Vx_SearchInFilesOutput::NotifySearchEnd() {
    NotifyListeners([this](Vx_Event* listener) {
        if (auto* ended = dynamic_cast<Vx_SearchInFilesOutputEvent*>(listener))
            ended->OnSearchInFilesEnd(this);
    });
}

void Vx_SearchInFilesOutput::OnTimer(wxTimerEvent&) {
    // A message box shown from here runs the event loop, and with it this
    // timer: the nested ticks wait for this one.
    if (m_inTimer) return;
    m_inTimer = true;
    for (const SearchMessage& message : TakeMessages()) ShowMessage(message);
    // Takes stop early when a tick has used its share of the window's time.
    const wxLongLong start = wxGetLocalTimeMillis();
    auto timeLeft = [&] { return wxGetLocalTimeMillis() - start < kTickBudgetMs; };
    for (int i = 0; i < 3 && timeLeft(); ++i)
        if (TakePendingHits(false)) break;
    if (!IsThreadRunning()) {
        bool more = true;
        for (int i = 0; i < 3 && more && timeLeft(); ++i) more = TakePendingHits(false);
        if (!TakePendingHits(false)) {
            m_timer.Stop();
            for (const SearchMessage& message : TakeMessages()) ShowMessage(message);
            m_inTimer = false;
            NotifySearchEnd();
            return;
        }
    }
    m_inTimer = false;
}

wxString Vx_SearchInFilesOutput::OnGetItemText(long item, long column) const {
    if (item < 0 || static_cast<size_t>(item) >= m_rows.size()) return wxString();
    const Row& row = m_rows[static_cast<size_t>(item)];
    switch (column) {
        case 0:
            return m_files[row.file].shown;
        case 1:
            return wxString::Format("%lld", static_cast<long long>(row.line));
        default:
            return wxString::FromUTF8(row.text);
    }
}

void Vx_SearchInFilesOutput::ShowMessage(const SearchMessage& message) {
    wxMessageBox(message.text, message.caption, wxOK | wxICON_ERROR, wxGetTopLevelParent(this));
}

void Vx_SearchInFilesOutput::OnItemActivated(wxListEvent& event) { ActivateRow(event.GetIndex()); }

void Vx_SearchInFilesOutput::ActivateRow(long row) {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || !m_opener) return;
    const Row hit = m_rows[static_cast<size_t>(row)];
    wxFileName name(m_files[hit.file].path);
    // The traversal's path is relative when the folder was given so.
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    const wxString path = name.GetFullPath();
    if (!m_opener->OpenSearchHit(path, hit.line)) return;
    if (Vx_SearchInFilesOutput* history = m_opener->GetSearchHistoryPage())
        history->AddHistoryRow(path, hit.line, hit.text, history == this ? row : -1);
}

void Vx_SearchInFilesOutput::AddHistoryRow(const wxString& path, int64_t line, const std::string& text,
                                           long activatedRow) {
    if (activatedRow >= 0 && static_cast<size_t>(activatedRow) < m_rows.size())
        m_rows.erase(m_rows.begin() + activatedRow);
    // The same hit further down moves up rather than standing twice.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].line == line && m_files[m_rows[i].file].path == path) {
            m_rows.erase(m_rows.begin() + static_cast<long>(i));
            break;
        }
    }
    m_files.push_back(FileEntry{path, FileNameForDisplay(path)});
    m_rows.push_front(Row{m_files.size() - 1, line, text});
    SetItemCount(static_cast<long>(m_rows.size()));
    RefreshItems(0, static_cast<long>(m_rows.size()) - 1);
}
