// The in-memory byte buffer made of fixed cells.
#include "documents/cell_buffer.h"

#include <algorithm>
#include <cstring>

// Stores its bytes in separately allocated blocks and maps a position to a block by division and
// an offset by remainder. Append is the one writer: it adds blocks as the size grows, and the
// readers rely on each position below m_size having one. Growing the list moves the block pointers
// but not the blocks, so pointers from GetChunk survive an Append.
unsigned char Vx_CellBuffer::GetByte(uint64_t pos) {
    if (pos >= m_size) return 0;
    return m_cells[pos / kBlockSize][pos % kBlockSize];
}

uint64_t Vx_CellBuffer::GetChunk(uint64_t& pos, const unsigned char*& data) {
    if (pos >= m_size) {
        pos = 0;
        data = nullptr;
        return 0;
    }
    uint64_t offset = pos % kBlockSize;
    data = m_cells[pos / kBlockSize].get() + offset;
    uint64_t count = std::min(kBlockSize - offset, m_size - pos);
    pos = offset;
    return count;
}

void Vx_CellBuffer::Read(uint64_t pos, void* destination, uint64_t length, bool /*useCache*/) {
    if (pos >= m_size) return;
    length = std::min(length, m_size - pos);
    auto* out = static_cast<unsigned char*>(destination);
    while (length > 0) {
        uint64_t offset = pos % kBlockSize;
        uint64_t part = std::min(length, kBlockSize - offset);
        memcpy(out, m_cells[pos / kBlockSize].get() + offset, part);
        out += part;
        pos += part;
        length -= part;
    }
}

uint64_t Vx_CellBuffer::Append(const void* data, uint64_t length) {
    uint64_t start = m_size;
    auto* in = static_cast<const unsigned char*>(data);
    while (length > 0) {
        uint64_t cell = m_size / kBlockSize;
        uint64_t offset = m_size % kBlockSize;
        // Reached with offset 0 when the size is a multiple of kBlockSize. Appending 3 bytes at
        // size 0x3FFFF puts one in cell 0, then allocates cell 1 for two.
        if (cell >= m_cells.size()) m_cells.emplace_back(new unsigned char[kBlockSize]);
        uint64_t part = std::min(length, kBlockSize - offset);
        memcpy(m_cells[cell].get() + offset, in, part);
        in += part;
        m_size += part;
        length -= part;
    }
    return start;
}
