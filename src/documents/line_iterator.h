// Line iteration over a read-side document: a shared handle
// (Vx_LineFormatIterator) over an implementation that either scans the
// document's bytes for line-ending code units and decodes one line at a time
// (Vx_DocLineIterator), or walks text decoded as a whole
// (Vx_TextLineIterator, for UTF-7).
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "documents/buffer.h"
#include "encodings/encoding_converter.h"

// How a line ended; also the line ending of a whole document (its first
// one). The values are the program's fixed line-ending codes.
enum class LineEnding {
    kNone = 0,  // end of the text, or nothing found
    kCrLf = 1,
    kLf = 2,
    kCr = 3,
};

// The characters of a line ending ("" for LineEnding::kNone).
wxString LineEndingText(LineEnding ending);

// A handle with shared ownership of an implementation iterator. A default
// handle is empty: HasMore is false and NextLine gives nothing.
class Vx_LineFormatIterator {
public:
    Vx_LineFormatIterator() = default;
    // Takes ownership of a new implementation.
    explicit Vx_LineFormatIterator(Vx_LineFormatIterator* implementation);
    Vx_LineFormatIterator(const Vx_LineFormatIterator& other) { Assign(other); }
    Vx_LineFormatIterator& operator=(const Vx_LineFormatIterator& other) {
        Assign(other);
        return *this;
    }
    virtual ~Vx_LineFormatIterator() { Destroy(); }

    // Shares the other handle's implementation (an empty one makes this
    // handle empty); the old implementation goes with its last handle.
    virtual void Assign(const Vx_LineFormatIterator& other);
    // Lets go of the implementation; the handle becomes empty.
    virtual void Destroy();
    virtual bool HasMore();
    // Lines returned so far (1 after the first NextLine).
    virtual int GetLineNumber();
    // The next line without its line-ending characters, and how it ended.
    virtual LineEnding NextLine(wxString& text);
    // As above; unless withoutEnding, the ending's characters are appended.
    virtual LineEnding NextLine(wxString& text, bool withoutEnding);

    bool IsEmpty() const { return m_implementation == nullptr || m_implementation == this; }

protected:
    int m_refCount = 0;
    Vx_LineFormatIterator* m_implementation = nullptr;
};

// Scans a range of a buffer in units of the encoding (1 byte for UTF-8 and
// code pages, 2 for UTF-16, 4 for UTF-32) and decodes each line.
class Vx_DocLineIterator : public Vx_LineFormatIterator {
public:
    Vx_DocLineIterator(Vx_Buffer* buffer, uint64_t start, uint64_t length, const wxString& encodingName);

    bool HasMore() override;
    int GetLineNumber() override { return m_lineNumber; }
    LineEnding NextLine(wxString& text) override;
    using Vx_LineFormatIterator::NextLine;

private:
    enum UnitClass { kOther = 0, kLf = 1, kCr = 2 };
    // How line-ending units look in the encoding: the row of the CR and LF
    // unit tables.
    enum class UnitLayout { kUtf8 = 0, kUtf16LE = 1, kUtf16BE = 2, kUtf32LE = 3, kUtf32BE = 4, kOther = 5 };
    // Reads the next unit into m_unit; false at the end.
    bool ReadUnit();
    // Makes m_chunk cover the read position; false at the end.
    bool LoadChunk();
    void FinishLine(wxString& text);
    // The common case of one-byte units: the whole line and its ending in
    // the current chunk, taken in one step. False when it does not apply.
    bool NextLineInChunk(wxString& text, LineEnding& ending);
    // The first CR or LF in at..end (end when none), with cached searches.
    const unsigned char* FindLineEnd(const unsigned char* at, const unsigned char* end);
    // Appends the run of ordinary bytes that starts at the read position
    // (one-byte units only).
    void TakeRun();

    EncodingConverter m_converter;
    int m_unitWidth = 1;
    UnitLayout m_unitLayout = UnitLayout::kOther;
    Vx_Buffer* m_buffer;
    uint64_t m_start;
    uint64_t m_length;
    uint64_t m_position = 0;  // read position inside the range

    const unsigned char* m_chunk = nullptr;  // bytes from m_chunkStart on
    uint64_t m_chunkStart = 0;
    uint64_t m_chunkCount = 0;
    const unsigned char* m_nextCr = nullptr;  // cached searches in the chunk
    const unsigned char* m_nextLf = nullptr;

    unsigned char m_unit[4] = {0, 0, 0, 0};
    bool m_held = false;
    int m_heldClass = kOther;
    std::string m_lineBytes;
    const unsigned char* m_span = nullptr;  // the line inside the chunk, when it is
    size_t m_spanLength = 0;
    std::vector<wchar_t> m_wide;
    int m_lineNumber = 0;
};

// Walks decoded text.
class Vx_TextLineIterator : public Vx_LineFormatIterator {
public:
    explicit Vx_TextLineIterator(const wxString& text) : m_text(text) {}

    bool HasMore() override { return m_position < m_text.length(); }
    int GetLineNumber() override { return m_lineNumber; }
    LineEnding NextLine(wxString& text) override;
    using Vx_LineFormatIterator::NextLine;

private:
    wxString m_text;
    size_t m_position = 0;
    int m_lineNumber = 0;
};
