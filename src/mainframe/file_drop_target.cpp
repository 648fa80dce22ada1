// Dropping files on the main window and its editors.
#include "mainframe/file_drop_target.h"

#include <wx/stc/stc.h>

#include <string>

#include "config/file_name.h"

namespace {

// Gives -1 for a character that is not a hex digit, so that the decoder below can leave a
// malformed escape as it stands.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

wxArrayString FilesFromUriList(const char* data, size_t length) {
    wxArrayString files;
    const std::string text(data, length);
    size_t start = 0;
    while (start < text.size()) {
        // A CR or an LF ends a line, so a CRLF pair yields an empty line in between, which is
        // skipped below.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Some sources end the list with a NUL.
        line = line.substr(0, line.find('\0'));
        if (line.empty() || line[0] == '#') continue;
        static const std::string kScheme = "file://";
        if (line.compare(0, kScheme.size(), kScheme) != 0) continue;
        std::string rest = line.substr(kScheme.size());
        const size_t slash = rest.find('/');
        if (slash == std::string::npos) continue;
        const std::string host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") continue;
        std::string name;
        for (size_t i = slash; i < rest.size(); ++i) {
            int high, low;
            // Both digits must lie within the text. "%41" becomes 4 * 16 + 1 = 65, an "A", while
            // "%4" at the end or "%zz" is copied literally.
            if (rest[i] == '%' && i + 2 < rest.size() && (high = HexValue(rest[i + 1])) >= 0 &&
                (low = HexValue(rest[i + 2])) >= 0) {
                name += static_cast<char>(high * 16 + low);
                i += 2;
            } else {
                name += rest[i];
            }
        }
        // An escaped "%00" passes the earlier cut at a NUL and appears only after decoding; no
        // path can hold one, so the entry is dropped.
        if (name.find('\0') != std::string::npos) continue;
        files.Add(FileNameFromBytes(name));
    }
    return files;
}

// Replaces the previous list and reports success even when no usable file URI was found, so the
// list may be empty.
bool Vx_FileDataObject::SetData(size_t length, const void* data) {
    m_filenames = FilesFromUriList(static_cast<const char*>(data), length);
    return true;
}

Vx_eFileDropTarget::Vx_eFileDropTarget(std::function<void(const wxArrayString&)> open)
    : m_open(std::move(open)) {
    // The target takes ownership of the data object, which replaces the toolkit's own file object.
    SetDataObject(new Vx_FileDataObject);
}

bool Vx_eFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    m_open(files);
    return true;
}

Vx_eEditorDropTarget::Vx_eEditorDropTarget(wxStyledTextCtrl* editor,
                                           std::function<void(const wxArrayString&)> open)
    : m_editor(editor), m_open(std::move(open)) {
    m_data = new wxDataObjectComposite;
    m_files = new Vx_FileDataObject;
    m_text = new wxTextDataObject;
    // Files are the preferred format, so a drag that offers both files and text opens the files.
    // The composite owns both parts and the target owns the composite; the member pointers only
    // give access.
    m_data->Add(m_files, true);
    m_data->Add(m_text);
    SetDataObject(m_data);
}

wxDragResult Vx_eEditorDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def) {
    return m_editor->DoDragEnter(x, y, def);
}

wxDragResult Vx_eEditorDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def) {
    return m_editor->DoDragOver(x, y, def);
}

void Vx_eEditorDropTarget::OnLeave() { m_editor->DoDragLeave(); }

wxDragResult Vx_eEditorDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def) {
    // GetData fills the composite; only then do the received format and the parts' contents
    // describe this drop.
    if (!GetData()) return wxDragNone;
    if (m_data->GetReceivedFormat().GetType() == wxDF_FILENAME) {
        // Copy first: opening may replace this editor's drop target.
        const wxArrayString files = m_files->GetFilenames();
        m_open(files);
        return wxDragCopy;
    }
    return m_editor->DoDropText(x, y, m_text->GetText()) ? def : wxDragNone;
}
