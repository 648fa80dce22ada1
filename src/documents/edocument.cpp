// The editable document over a file buffer.
#include "documents/edocument.h"

Vx_eDocument::Vx_eDocument() = default;

Vx_eDocument::~Vx_eDocument() = default;

bool Vx_eDocument::Load(const wxString& fileName) {
    std::unique_ptr<Vx_FileBuffer> buffer(new Vx_FileBuffer(fileName));
    if (!buffer->IsOpened()) return false;
    ResetPieces();  // no cursor may point into the old buffer
    m_fileBuffer = std::move(buffer);
    m_fileName = fileName;
    m_readOnly = m_fileBuffer->IsReadOnly();
    SetPieces({{m_fileBuffer.get(), 0, m_fileBuffer->GetSize()}});
    Rewind();
    SetPosition(0);
    NotifyChanged();
    return true;
}

bool Vx_eDocument::Release() {
    if (GetRefCount() == 1) {
        ResetPieces();
        m_fileBuffer.reset();
    }
    return Vx_eDoc::Release();
}
