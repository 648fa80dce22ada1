// The byte-level editable document: an ordered list of pieces (ranges of
// byte buffers) read through a cursor that keeps a raw pointer into the
// current buffer block, so that decoding costs no call per byte. GUI thread
// only.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

#include "documents/buffer.h"
#include "documents/handler_notify.h"

class Vx_eDoc : public Vx_HandlerNotify {
public:
    // A range of a buffer; the document is the concatenation of its pieces.
    struct Piece {
        Vx_Buffer* buffer;
        uint64_t start;
        uint64_t length;
    };

    // Upper bound of the forward and backward counts handed to scanners.
    static constexpr int kReach = 10240;

    Vx_eDoc();
    ~Vx_eDoc() override;

    virtual uint64_t GetSize() const { return m_size; }
    virtual wxString GetFileName() const { return m_fileName; }
    virtual bool IsReadOnly() const { return m_readOnly; }
    // Replaces the content with the file; false (content unchanged) when the
    // file cannot be opened. Listeners are told after a successful load.
    virtual bool Load(const wxString& fileName) = 0;
    // Copies up to length bytes from the start of the document; returns how
    // many were copied. The cursor does not move.
    virtual uint64_t ReadBytes(void* destination, uint64_t length);
    // Empties a document that is not read-only; the position becomes 0.
    virtual void Clear();

    // Cursor. The reported position (GetPosition) is a label: it continues
    // across window changes and can be relabelled with SetPosition.

    // Moves the cursor by delta bytes and labels the new place with the old
    // position + delta. False when no byte lies at the target: past the end
    // the cursor stays where it was, before the start it goes to the start
    // (labelled consistently with the old place).
    virtual bool MoveCursor(int64_t delta);
    // Places the cursor offset bytes into the document from the start of
    // the given piece; false (cursor reset) when that is at or past the end.
    virtual bool SetCursor(size_t piece, uint64_t offset);
    // SetCursor at the start of the document.
    virtual bool Rewind();
    // Parks the cursor after the last piece; nothing can be read until the
    // next SetCursor.
    virtual void ResetCursor();

    // The byte under the cursor, which then moves on; 0 past the end.
    unsigned char ReadByte() {
        if (m_step < m_ahead) return m_window[m_step++];
        return ReadByteSlow();
    }
    // The byte k places after the cursor (k up to 255) without moving; false
    // past the end.
    bool PeekByte(unsigned k, unsigned char& byte) {
        uint64_t at = m_step + k;
        if (at < m_ahead) {
            byte = m_window[at];
            return true;
        }
        return PeekByteSlow(at, byte);
    }
    // PeekByte that gives 0 for a missing byte.
    unsigned char ByteAt(unsigned k) {
        unsigned char byte = 0;
        return PeekByte(k, byte) ? byte : 0;
    }
    // Moves the cursor n bytes on (n up to 255; the caller peeked them).
    void Skip(unsigned n) { m_step += n; }
    // Labels the cursor's place as document position p; the cursor stays.
    virtual void SetPosition(uint64_t position) { m_positionBase = position - m_step; }
    uint64_t GetPosition() const { return m_positionBase + m_step; }

    // The window: bytes that can be read through the window pointer
    // (ByteAtWindow) without a buffer call, forward (0 .. AheadCount() - 1)
    // and backward (-BehindCount() .. -1), each bounded to kReach.
    int AheadCount() const { return static_cast<int>(m_ahead < kReach ? m_ahead : kReach); }
    int BehindCount() const { return static_cast<int>(m_behind < kReach ? m_behind : kReach); }
    // No check: k must lie within -BehindCount() .. AheadCount() - 1.
    unsigned char ByteAtWindow(int64_t k) const { return m_window[k]; }

    // Size 0 and one empty piece; the cursor is reset with them.
    virtual void ResetPieces();

    const std::vector<Piece>& GetPieces() const { return m_pieces; }

protected:
    // Replaces the pieces (and the size); the cursor is reset.
    void SetPieces(std::vector<Piece> pieces);
    // Tells every Vx_eDocEvent listener that the content changed.
    void NotifyChanged() { NotifyDocChanged<Vx_eDocEvent>(this); }

    wxString m_fileName;
    bool m_readOnly = false;

private:
    unsigned char ReadByteSlow();
    // at: the wanted byte's distance from the window pointer.
    bool PeekByteSlow(uint64_t at, unsigned char& byte);
    // The cursor's distance from the start of the document.
    uint64_t CursorOffset() const;

    std::vector<Piece> m_pieces;
    uint64_t m_size = 0;

    // Cursor: piece index (m_pieces.size() when reset), where the window
    // pointer stands in that piece, the bytes readable through the pointer
    // forward and backward inside the piece and the block, how far the
    // cursor moved past the pointer, and the position label of the pointer.
    size_t m_piece = 0;
    uint64_t m_offsetInPiece = 0;
    const unsigned char* m_window = nullptr;
    uint64_t m_ahead = 0;
    uint64_t m_behind = 0;
    uint64_t m_step = 0;
    uint64_t m_positionBase = 0;
};
