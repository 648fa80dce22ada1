// Vx_Doc: the read-side document. It opens a file through a file buffer and
// exposes it as a sequence of bytes (one segment over the whole file); the
// text-format layer (text_format_doc.h) listens to it.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "documents/file_buffer.h"
#include "documents/handler_notify.h"

class Vx_Doc : public Vx_HandlerNotify {
public:
    // A range of a buffer.
    struct Segment {
        Vx_Buffer* buffer = nullptr;
        uint64_t start = 0;
        uint64_t length = 0;
    };

    Vx_Doc() = default;
    // Opens the file at once (clearing the document when that fails).
    explicit Vx_Doc(const wxString& fileName);
    ~Vx_Doc() override;

    virtual bool IsReadOnly() const { return m_readOnly; }
    virtual wxString GetFileName() const { return m_fileName; }
    virtual uint64_t GetSize() const { return m_size; }
    // Open with the document's own file name.
    virtual bool Reopen() { return Open(m_fileName, true); }
    // Opens the file in place of the current one and tells the listeners.
    // When it cannot be opened: false; with clearOnFailure the document is
    // emptied under the new name (listeners are not told), otherwise it
    // stays as it was.
    virtual bool Open(const wxString& fileName, bool clearOnFailure = true);
    // The file is closed at once when this drops the last reference, even
    // when the object itself waits for deferred deletion.
    bool Release() override;

    // Empties the document under the given name and closes the file.
    void Close(const wxString& name);
    // Copies up to length bytes from the start; returns how many were copied.
    uint64_t ReadBytes(void* destination, uint64_t length);

    bool HasBuffer() const { return m_buffer != nullptr; }
    const std::vector<Segment>& GetSegments() const { return m_segments; }

private:
    wxString m_fileName;
    bool m_readOnly = false;
    uint64_t m_size = 0;
    std::vector<Segment> m_segments;
    std::unique_ptr<Vx_FileBuffer> m_buffer;
};
