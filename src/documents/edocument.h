// The concrete editable document: a file loaded as one piece of a file
// buffer.
#pragma once

#include <memory>

#include "documents/edoc.h"
#include "documents/file_buffer.h"

class Vx_eDocument : public Vx_eDoc {
public:
    Vx_eDocument();
    ~Vx_eDocument() override;

    // Opens the file through a new file buffer; on success the old one is
    // closed, the document becomes one piece over the whole file, the
    // cursor stands at the start with position 0 and listeners are told.
    bool Load(const wxString& fileName) override;
    // Closes the file when this drops the last reference.
    bool Release() override;

    Vx_FileBuffer* GetFileBuffer() const { return m_fileBuffer.get(); }

private:
    std::unique_ptr<Vx_FileBuffer> m_fileBuffer;
};
