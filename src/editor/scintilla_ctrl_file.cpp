// Loading and saving the editor's text and the state saved with it. Text
// travels as editor bytes (the component's UTF-8 form, see
// encodings/editor_bytes.h) between the file and the component, in large
// pieces, never through wxString.
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "config/config.h"
#include "config/file_name.h"
#include "documents/etext_format_doc.h"
#include "documents/line_iterator.h"
#include "editor/scintilla_ctrl.h"
#include "encodings/editor_bytes.h"
#include "encodings/encoding_catalog.h"

namespace {

// The component addresses its text with 32-bit positions.
constexpr uint64_t kMaxEditorBytes = INT_MAX;
// File bytes behind one piece of ReadEditorBytes (about 1 MiB).
constexpr uint64_t kEditorPiece = 1u << 20;

// The longest line (in editor bytes) that stays editable. The component
// lays out a changed line whole, at about half a second per megabyte: a
// keystroke in a longer line keeps the window from answering for seconds,
// in a line of tens of megabytes for minutes (bench/bench_long_line).
constexpr size_t kMaxEditableLine = 1u << 20;

// Length of the longest line of the text, in bytes; the component ends a
// line at LF, CR and CR LF.
size_t LongestLine(const char* text, size_t length) {
    size_t longest = 0;
    const char* const end = text + length;
    const char* line = text;
    while (true) {
        const char* lf = static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
        const char* stop = lf ? lf : end;
        // Carriage returns only matter inside a run long enough to count.
        if (static_cast<size_t>(stop - line) > longest) {
            const char* part = line;
            while (true) {
                const char* cr =
                    static_cast<const char*>(memchr(part, '\r', static_cast<size_t>(stop - part)));
                longest = std::max(longest, static_cast<size_t>((cr ? cr : stop) - part));
                if (!cr) break;
                part = cr + 1;
            }
        }
        if (!lf) return longest;
        line = lf + 1;
    }
}

// Whether the file may be written: the system must allow it, and a file
// without any write permission bit counts as write-protected even for a
// user whom the system would let write it (root).
bool IsFileWritable(const wxString& path) {
    const wxCharBuffer name = path.fn_str();
    struct stat info;
    if (stat(name.data(), &info) != 0) return false;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return access(name.data(), W_OK) == 0;
}

// How a regular file stands on disk: its modification time (to the
// nanosecond), size and identity (device and inode); false when it cannot be
// examined or is something else.
bool ReadDiskState(const wxString& path, Vx_DiskState& state) {
    struct stat info;
    if (path.empty() || stat(path.fn_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    state.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    state.size = static_cast<int64_t>(info.st_size);
    state.device = static_cast<uint64_t>(info.st_dev);
    state.inode = static_cast<uint64_t>(info.st_ino);
    return true;
}

int EolModeOf(LineEnding lineEnding) {
    switch (lineEnding) {
        case LineEnding::kCrLf:
            return wxSTC_EOL_CRLF;
        case LineEnding::kLf:
            return wxSTC_EOL_LF;
        case LineEnding::kCr:
            return wxSTC_EOL_CR;
        default:
            return -1;  // none found: the editor keeps its mode
    }
}

}  // namespace

int Vx_ScintillaCtrl::DefaultEncodingIndex() { return GetDefaultEncodingIndex(); }

// ---------------------------------------------------------------------------
// Loading

bool Vx_ScintillaCtrl::LoadFile(const wxString& path, const wxString& encodingName) {
    const wxULongLong fileSize = wxFileName::GetSize(path);
    if (fileSize != wxInvalidSize && fileSize.GetValue() >= kMaxEditorBytes) {
        wxLogError(_("The file \"%s\" is too large to edit: files of 2 GiB or more cannot be opened."),
                   FileNameForMessage(path));
        return false;
    }

    Vx_eTextFormatDoc format;
    if (!format.Open(path, encodingName)) return false;
    const uint64_t size = format.GetDoc() ? format.GetDoc()->GetSize() : 0;
    // A file that reported no size (those of /proc) has been read by now.
    if (size >= kMaxEditorBytes) {
        wxLogError(_("The file \"%s\" is too large to edit: files of 2 GiB or more cannot be opened."),
                   FileNameForMessage(path));
        return false;
    }
    const uint64_t textSize = size - std::min<uint64_t>(size, format.GetMarkLength());
    const bool utf8 = GetEncodingKind(format.GetEncodingIndex()) == EncodingKind::kUtf8;

    // A text that the component could not hold must leave the editor as it
    // was, so a file whose editor bytes might pass the limit is measured
    // before anything changes. UTF-8 goes in byte for byte: its size is known.
    std::string bytes;
    if (!utf8 && textSize >= kMaxEditorBytes / 4) {
        uint64_t total = 0;
        format.Rewind();
        while (total < kMaxEditorBytes && format.ReadEditorBytes(bytes)) total += bytes.size();
        if (total >= kMaxEditorBytes) {
            wxLogError(_("The file \"%s\" is too large to edit: its text needs 2 GiB or more."),
                       FileNameForMessage(path));
            return false;
        }
    }

    const int eolMode = EolModeOf(format.GetLineEnding());
    if (eolMode >= 0) SetEOLMode(eolMode);
    SetEncodingByName(format.GetEncoding());
    SetWriteBom(format.GetMarkLength() > 0);

    SetReadOnly(false);
    SetUndoCollection(false);
    ClearAll();
    SetModEventMask(0);

    m_filePath = path;
    ChooseSyntaxForFile(path);

    if (textSize > 0) {
        format.Rewind();
        bool first = true;
        while (format.ReadEditorBytes(bytes)) {
            if (first) {
                // Room for the whole text at once, estimated from the first
                // piece: growing the buffer step by step copies it each time.
                first = false;
                const double expected = utf8 ? static_cast<double>(textSize)
                                             : static_cast<double>(textSize) * 1.02 *
                                                   static_cast<double>(bytes.size()) /
                                                   static_cast<double>(std::max<uint64_t>(
                                                       1, std::min<uint64_t>(textSize, kEditorPiece)));
                if (expected > static_cast<double>(bytes.size()))
                    Allocate(static_cast<int>(std::min<double>(expected + 4096, kMaxEditorBytes - 1)));
            }
            AddTextRaw(bytes.data(), static_cast<int>(bytes.size()));
        }
    }

    SetUndoCollection(true);
    EmptyUndoBuffer();
    SetModEventMask(Vx_EditIds::kModEventMask);
    ++m_textChanges;  // no modification events came while loading
    // Only a text larger than the limit can hold a line longer than it.
    const size_t longestLine = static_cast<size_t>(GetLength()) > kMaxEditableLine
                                   ? LongestLine(GetCharacterPointer(), static_cast<size_t>(GetLength()))
                                   : 0;
    const bool lineTooLong = longestLine > kMaxEditableLine;
    m_lineTooLongToEdit = lineTooLong;
    SetReadOnly(lineTooLong || !IsFileWritable(path));
    SetSavePoint();
    SetPropertyModified(false);
    GotoLine(0);
    EnsureVisible(0);

    // The file's syntax is applied when the editor is first shown (a batch of
    // files costs nothing for the ones in the background); folding on open,
    // an option of the syntax, waits for it.
    m_foldAllPending = true;

    UpdateLineNumberMargin();
    StampFileTime();
    m_saveDeclined = false;
    NotifySavedState();
    if (lineTooLong) {
        wxLogWarning(_("The file \"%s\" was opened read-only: it has a line of %s, and lines longer than %s "
                       "cannot be edited here without the window stopping to answer for seconds or minutes "
                       "at every keystroke."),
                     FileNameForMessage(path), wxFileName::GetHumanReadableSize(wxULongLong(longestLine)),
                     wxFileName::GetHumanReadableSize(wxULongLong(kMaxEditableLine)));
    }
    return true;
}

void Vx_ScintillaCtrl::ReloadFile(const wxString& encodingName) {
    const int firstVisible = GetFirstVisibleLine();
    const int caret = GetCurrentPos();
    if (LoadFile(m_filePath, encodingName)) {
        GotoPosAndScrollLeft(caret);
        ScrollToLine(firstVisible);
    }
}

// ---------------------------------------------------------------------------
// Saving

SaveTextResult Vx_ScintillaCtrl::WriteTextFile(const wxString& path, const wxString& encodingName,
                                               bool writeBom, bool strict) {
    const char* text = GetCharacterPointer();
    const size_t length = static_cast<size_t>(GetLength());
    SaveTextDetails details;
    const SaveTextResult result = Vx_eTextFormatDoc::SaveEditorBytesToFile(path, text, length, encodingName,
                                                                           writeBom, strict, &details);
    m_saveError = result == SaveTextResult::kWriteFailed ? details.message : wxString();
    return result;
}

void Vx_ScintillaCtrl::SavedAs(const wxString& path, bool chooseSyntax) {
    m_filePath = path;
    StampFileTime();
    SetSavePoint();
    SetPropertyModified(false);
    m_saveDeclined = false;
    if (chooseSyntax) ChooseSyntaxForFile(path);
    NotifySavedState();
}

void Vx_ScintillaCtrl::SetSaveDeclined() {
    m_saveDeclined = true;
    NotifySavedState();
}

void Vx_ScintillaCtrl::NotifySavedState() {
    wxCommandEvent event(VX_EVT_EDITOR_SAVED_STATE, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

SaveTextResult Vx_ScintillaCtrl::SaveFile(const wxString& path, bool chooseSyntax) {
    const bool trimmed = m_trimOnSave && TrimBlanks();
    const wxString name = GetEncodingName(m_encoding);
    SaveTextResult outcome = WriteTextFile(path, name, m_writeBom, true);
    // UTF-8 holds everything the component holds, stray bytes included.
    if (outcome == SaveTextResult::kNotEncodable && GetEncodingKind(m_encoding) == EncodingKind::kUtf8)
        outcome = WriteTextFile(path, name, m_writeBom, false);
    if (outcome == SaveTextResult::kOk) {
        SavedAs(path, chooseSyntax);
        return outcome;
    }
    // Nothing was written: the text stays as it was before the save began.
    if (trimmed) Undo();
    return outcome;
}

SaveTextResult Vx_ScintillaCtrl::SaveFileAsUtf8(const wxString& path, bool chooseSyntax) {
    const int oldEncoding = m_encoding;
    const bool oldWriteBom = m_writeBom;
    const bool oldPropertyModified = m_propertyModified;
    const bool trimmed = m_trimOnSave && TrimBlanks();
    SetEncodingByName("utf-8");
    SetWriteBom(true);
    const SaveTextResult outcome = WriteTextFile(path, GetEncodingName(m_encoding), m_writeBom, false);
    if (outcome == SaveTextResult::kOk) {
        SavedAs(path, chooseSyntax);
        return outcome;
    }
    // Nothing was written: the text and the encoding choice stay as they
    // were before the save began.
    m_encoding = oldEncoding;
    m_writeBom = oldWriteBom;
    m_propertyModified = oldPropertyModified;
    if (trimmed) Undo();
    NotifySavedState();
    return outcome;
}

// ---------------------------------------------------------------------------
// State saved with the text

void Vx_ScintillaCtrl::SetEncodingByName(const wxString& name) {
    const int index = FindEncoding(name);
    if (index != m_encoding) {
        m_encoding = index;
        SetPropertyModified(true);
        NotifySavedState();
    }
}

void Vx_ScintillaCtrl::SetWriteBom(bool on) {
    m_writeBom = on;
    SetPropertyModified(true);
    NotifySavedState();
}

bool Vx_DiskState::operator==(const Vx_DiskState& other) const {
    return modified == other.modified && size == other.size && device == other.device && inode == other.inode;
}

bool ReadFileIdentity(const wxString& path, uint64_t& device, uint64_t& inode) {
    Vx_DiskState state;
    if (!ReadDiskState(path, state)) return false;
    device = state.device;
    inode = state.inode;
    return true;
}

void Vx_ScintillaCtrl::StampFileTime() {
    m_fileKnown = ReadDiskState(m_filePath, m_fileState);
    if (!m_fileKnown) {
        m_fileState = Vx_DiskState();
        m_fileTime = wxDateTime();
        return;
    }
    // To the millisecond, as the toolkit's times go.
    const int64_t nanoseconds = m_fileState.modified;
    const int64_t seconds = nanoseconds / 1000000000 - (nanoseconds % 1000000000 < 0 ? 1 : 0);
    const int64_t rest = nanoseconds - seconds * 1000000000;
    m_fileTime = wxDateTime(wxLongLong(seconds) * 1000 + static_cast<long>(rest / 1000000));
}

Vx_ScintillaCtrl::DiskChange Vx_ScintillaCtrl::GetDiskChange() const {
    Vx_DiskState state;
    if (!ReadDiskState(m_filePath, state)) return DiskChange::kGone;
    // Another time (earlier ones too), size or file (replaced by a rename).
    if (!m_fileKnown || !(state == m_fileState)) return DiskChange::kChanged;
    return DiskChange::kNone;
}

void Vx_ScintillaCtrl::MarkDiskChangeSeen() { m_seenKnown = ReadDiskState(m_filePath, m_seenState); }

bool Vx_ScintillaCtrl::IsDiskChangeSeen() const {
    Vx_DiskState state;
    return m_seenKnown && ReadDiskState(m_filePath, state) && state == m_seenState;
}

bool Vx_ScintillaCtrl::GetDiskState(Vx_DiskState& state) const {
    if (!m_fileKnown) return false;
    state = m_fileState;
    return true;
}

bool Vx_ScintillaCtrl::GetFileIdentity(uint64_t& device, uint64_t& inode) const {
    if (!m_fileKnown) return false;
    device = m_fileState.device;
    inode = m_fileState.inode;
    return true;
}

void Vx_ScintillaCtrl::SetPropertyModified(bool on) {
    if (m_propertyModified == on) return;
    m_propertyModified = on;
    if (!on) SetSavePoint();
    NotifySavedState();
}

bool Vx_ScintillaCtrl::IsUnicodeEncoding() const { return ::IsUnicodeEncoding(m_encoding); }

void Vx_ScintillaCtrl::TrimTrailingBlanks() { TrimBlanks(); }

bool Vx_ScintillaCtrl::TrimBlanks() {
    if (GetReadOnly()) return false;
    bool changed = false;
    BeginUndoAction();
    // From the last line up, so that the gap of the component's buffer stays
    // near the place being changed and earlier positions stay valid.
    for (int line = GetLineCount() - 1; line >= 0; --line) {
        const int lineStart = PositionFromLine(line);
        const int lineEnd = GetLineEndPosition(line);
        int blankStart = lineEnd;
        while (blankStart > lineStart) {
            const int ch = GetCharAt(blankStart - 1);
            if (ch != ' ' && ch != '\t') break;
            --blankStart;
        }
        if (blankStart < lineEnd) {
            SetTargetStart(blankStart);
            SetTargetEnd(lineEnd);
            ReplaceTarget(wxString());
            changed = true;
        }
    }
    EndUndoAction();
    return changed;
}
