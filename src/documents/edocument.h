// The concrete editable document: a file loaded as one piece of a file
// buffer, plus a cell buffer for bytes that do not come from the file.
#pragma once

#include <memory>

#include "documents/cell_buffer.h"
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
    // When this drops the last reference the file is closed at once, even
    // when the object itself waits for deferred deletion.
    bool Release(bool immediately) override;

    Vx_FileBuffer* GetFileBuffer() const { return m_fileBuffer.get(); }
    Vx_CellBuffer* GetCellBuffer() const { return m_cellBuffer.get(); }

private:
    std::unique_ptr<Vx_FileBuffer> m_fileBuffer;
    std::unique_ptr<Vx_CellBuffer> m_cellBuffer;
};
