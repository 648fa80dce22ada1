// Vx_Doc: the read-side document over a file buffer.
#include "documents/doc.h"

#include <algorithm>

// Holds one file buffer and a segment list that points into it without owning it. Open replaces
// both together, Close and the last Release drop both, and ReadBytes walks the segments; the list
// is cleared before its buffer goes.
Vx_Doc::Vx_Doc(const wxString& fileName) { Open(fileName, true); }

Vx_Doc::~Vx_Doc() { Close(wxString()); }

bool Vx_Doc::Open(const wxString& fileName, bool clearOnFailure) {
    auto buffer = std::make_unique<Vx_FileBuffer>(fileName);
    // The new buffer is tried before anything is changed, which lets a failed open leave the
    // current content in place.
    if (!buffer->IsOpened()) {
        buffer.reset();
        if (clearOnFailure) Close(fileName);
        return false;
    }
    m_segments.clear();
    m_buffer = std::move(buffer);
    m_fileName = fileName;
    m_readOnly = m_buffer->IsReadOnly();
    m_size = m_buffer->GetSize();
    m_segments.push_back(Segment{m_buffer.get(), 0, m_size});
    // Comes last so that listeners find the new name, size and segments set.
    NotifyDocChanged<Vx_DocEvent>(this);
    return true;
}

void Vx_Doc::Close(const wxString& name) {
    m_size = 0;
    m_fileName = name;
    m_readOnly = false;
    m_segments.clear();
    m_buffer.reset();
}

uint64_t Vx_Doc::ReadBytes(void* destination, uint64_t length) {
    unsigned char* out = static_cast<unsigned char*>(destination);
    uint64_t copied = 0;
    for (const Segment& segment : m_segments) {
        if (copied >= length) break;
        uint64_t take = std::min(segment.length, length - copied);
        if (take == 0) continue;
        segment.buffer->Read(segment.start, out + copied, take, true);
        copied += take;
    }
    return copied;
}

bool Vx_Doc::Release() {
    if (GetRefCount() == 1) {
        m_segments.clear();
        m_buffer.reset();
    }
    return Vx_HandlerNotify::Release();
}
