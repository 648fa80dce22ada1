// The piece list and the cursor of the editable document.
#include "documents/edoc.h"

#include <algorithm>

// Keeps a document as a list of buffer ranges and reads it through a cursor made of a raw window
// pointer and a step count. SetCursor is where a window is obtained from a buffer; the slow read
// path and longer moves go through it. The position label is kept apart from the place, so a
// window change folds the step into the label and a caller that really moves sets the label
// afterwards.
Vx_eDoc::Vx_eDoc() { ResetPieces(); }

Vx_eDoc::~Vx_eDoc() = default;

void Vx_eDoc::SetPieces(std::vector<Piece> pieces) {
    ResetCursor();
    m_pieces = std::move(pieces);
    if (m_pieces.empty()) m_pieces.push_back({nullptr, 0, 0});
    m_size = 0;
    for (const Piece& piece : m_pieces) m_size += piece.length;
    // ResetCursor parked the cursor by the old piece count; the parked index must match the new
    // one.
    m_piece = m_pieces.size();
}

void Vx_eDoc::ResetPieces() { SetPieces({}); }

uint64_t Vx_eDoc::ReadBytes(void* destination, uint64_t length) {
    auto* out = static_cast<unsigned char*>(destination);
    uint64_t copied = 0;
    for (const Piece& piece : m_pieces) {
        if (copied >= length) break;
        if (!piece.buffer || piece.length == 0) continue;
        uint64_t part = std::min(piece.length, length - copied);
        piece.buffer->Read(piece.start, out + copied, part, false);
        copied += part;
    }
    return copied;
}

void Vx_eDoc::Clear() {
    if (m_readOnly) return;
    ResetPieces();
    m_positionBase = 0;
    m_step = 0;
}

bool Vx_eDoc::SetCursor(size_t piece, uint64_t offset) {
    // Carries an offset past the piece's end into later pieces and skips empty ones: with pieces
    // of 10 and 5 bytes, (0, 12) becomes piece 1, offset 2.
    while (piece < m_pieces.size() && offset >= m_pieces[piece].length) {
        offset -= m_pieces[piece].length;
        ++piece;
    }
    if (piece >= m_pieces.size()) {
        ResetCursor();
        return false;
    }
    const Piece& found = m_pieces[piece];
    uint64_t inBlock = found.start + offset;
    const unsigned char* data = nullptr;
    uint64_t count = found.buffer ? found.buffer->GetChunk(inBlock, data) : 0;
    if (count == 0) {  // a piece that reaches past its buffer
        ResetCursor();
        return false;
    }
    m_positionBase += m_step;
    m_step = 0;
    m_piece = piece;
    m_offsetInPiece = offset;
    m_window = data;
    // GetChunk has turned inBlock into the offset inside the block. Both counts stop at the nearer
    // of block border and piece border, since neighbouring bytes in the buffer may not belong to
    // this piece.
    m_ahead = std::min(count, found.length - offset);
    m_behind = std::min(offset, inBlock);
    return true;
}

bool Vx_eDoc::Rewind() { return SetCursor(0, 0); }

void Vx_eDoc::ResetCursor() {
    m_positionBase += m_step;
    m_step = 0;
    m_piece = m_pieces.size();
    m_offsetInPiece = 0;
    m_window = nullptr;
    m_ahead = 0;
    m_behind = 0;
}

unsigned char Vx_eDoc::ReadByteSlow() {
    if (m_piece >= m_pieces.size()) return 0;
    // Skip may have carried m_step beyond the window; the sum still names the right byte, and
    // SetCursor finds its piece.
    if (!SetCursor(m_piece, m_offsetInPiece + m_step)) return 0;
    return m_window[m_step++];
}

bool Vx_eDoc::PeekByteSlow(uint64_t at, unsigned char& byte) {
    size_t piece = m_piece;
    uint64_t offset = m_offsetInPiece + at;
    while (piece < m_pieces.size() && offset >= m_pieces[piece].length) {
        offset -= m_pieces[piece].length;
        ++piece;
    }
    if (piece >= m_pieces.size()) return false;
    const Piece& found = m_pieces[piece];
    byte = found.buffer->GetByte(found.start + offset);
    return true;
}

uint64_t Vx_eDoc::CursorOffset() const {
    if (m_piece >= m_pieces.size()) return m_size;
    uint64_t offset = m_offsetInPiece + m_step;
    for (size_t i = 0; i < m_piece; ++i) offset += m_pieces[i].length;
    return offset;
}

bool Vx_eDoc::MoveCursor(int64_t delta) {
    uint64_t target = GetPosition() + static_cast<uint64_t>(delta);
    // Target relative to the window pointer.
    int64_t relative = static_cast<int64_t>(m_step) + delta;
    // Measured from the window pointer, not the cursor: with m_step 3, a delta of -5 gives -2,
    // which needs two bytes behind.
    if (m_window && relative >= -static_cast<int64_t>(m_behind) && relative < static_cast<int64_t>(m_ahead)) {
        m_window += relative;
        m_ahead -= relative;
        m_behind += relative;
        m_offsetInPiece += relative;
        m_step = 0;
        m_positionBase = target;
        return true;
    }
    if (relative >= 0) {
        // No byte there: the cursor stays where it is.
        if (delta >= 0 && CursorOffset() + static_cast<uint64_t>(delta) >= m_size) return false;
        // The end was tested first because a failing SetCursor parks the cursor.
        if (!SetCursor(m_piece, m_offsetInPiece + static_cast<uint64_t>(relative))) return false;
        m_positionBase = target;
        return true;
    }
    // Behind the window: walk the pieces backwards.
    uint64_t labelOfStart = GetPosition() - CursorOffset();
    size_t piece = m_piece;
    int64_t offset = static_cast<int64_t>(m_offsetInPiece) + relative;
    // With pieces of 10 and 5 bytes, going back 4 from piece 1, offset 2 gives -2, then piece 0,
    // offset 8. A parked cursor starts from the end in the same way.
    while (offset < 0) {
        if (piece == 0) {
            Rewind();
            // A cursor labelled 100 at offset 4, moved by -10, ends at the start with label 96.
            m_positionBase = labelOfStart - m_step;
            return false;
        }
        --piece;
        offset += static_cast<int64_t>(m_pieces[piece].length);
    }
    if (!SetCursor(piece, static_cast<uint64_t>(offset))) return false;
    m_positionBase = target;
    return true;
}
