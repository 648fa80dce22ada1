// A sized, addressable run of bytes with 64-bit positions: the lowest layer
// under every document. Documents refer to ranges of buffers; buffers know
// nothing of text. A buffer is used by one thread at a time (even reading
// may move a file position and swap cache blocks).
#pragma once

#include <wx/string.h>

#include <cstdint>

class Vx_Buffer {
public:
    // Both kinds work in blocks of this size; block n holds the positions
    // n * kBlockSize to (n + 1) * kBlockSize - 1.
    static constexpr uint64_t kBlockSize = 0x40000;  // 256 KiB

    // What stands behind the bytes.
    enum class Kind : uint32_t { kCellBuffer = 1, kFileBuffer = 2 };

    Vx_Buffer(const Vx_Buffer&) = delete;
    Vx_Buffer& operator=(const Vx_Buffer&) = delete;
    virtual ~Vx_Buffer();

    // The byte at pos; 0 when pos is not below the size.
    virtual unsigned char GetByte(uint64_t pos) = 0;
    // Points `data` at the byte at pos and returns how many bytes can be read
    // from there on inside the same block, never past the size; pos becomes
    // the number of bytes before the pointer inside the block, so the reader
    // may walk backward that far too. The bytes stay valid until the buffer
    // is changed or has to load two other blocks. Returns 0 (data null, pos
    // 0) when pos is not below the size.
    virtual uint64_t GetChunk(uint64_t& pos, const unsigned char*& data) = 0;
    // Copies length bytes starting at pos. A file buffer goes through its
    // cache only when useCache is set and the range lies inside one block.
    virtual void Read(uint64_t pos, void* destination, uint64_t length, bool useCache) = 0;
    // Writes the bytes and returns the position they were written at.
    virtual uint64_t Append(const void* data, uint64_t length) = 0;

    Kind GetKind() const { return m_kind; }
    uint64_t GetSize() const { return m_size; }
    bool IsReadOnly() const { return m_readOnly; }
    // The file name of a file buffer; empty for a cell buffer.
    const wxString& GetName() const { return m_name; }

protected:
    explicit Vx_Buffer(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    uint64_t m_size = 0;
    bool m_readOnly = false;
    wxString m_name;
};
