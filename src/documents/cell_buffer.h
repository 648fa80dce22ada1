// A byte buffer in memory, kept in cells of one block each, that only grows
// at its end. Holds bytes of a document that do not come from its file.
#pragma once

#include <memory>
#include <vector>

#include "documents/buffer.h"

class Vx_CellBuffer : public Vx_Buffer {
public:
    Vx_CellBuffer() : Vx_Buffer(Kind::kCellBuffer) {}

    unsigned char GetByte(uint64_t pos) override;
    uint64_t GetChunk(uint64_t& pos, const unsigned char*& data) override;
    // Copies what lies inside the buffer; the rest of the destination is
    // left unchanged.
    void Read(uint64_t pos, void* destination, uint64_t length, bool useCache) override;
    // Appends at the end and returns the old size.
    uint64_t Append(const void* data, uint64_t length) override;

    size_t CellCount() const { return m_cells.size(); }

private:
    std::vector<std::unique_ptr<unsigned char[]>> m_cells;
};
