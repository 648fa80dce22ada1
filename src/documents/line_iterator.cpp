// Line iterators over read-side documents.
#include "documents/line_iterator.h"

#include <cstring>

#include "encodings/decode_loops.h"

// Splits a document into lines and reports how each one ended. A handle forwards its calls to a
// reference-counted implementation, which either scans a byte range chunk by chunk or walks text
// that is already decoded. The byte scanner first tries to take a whole line out of the current
// chunk; failing that, it gathers the line unit by unit across chunks and then decodes it. A unit
// read past a lone CR stays held and opens the next line, so each call continues from the state
// the last one left.
wxString LineEndingText(LineEnding ending) {
    switch (ending) {
        case LineEnding::kCrLf:
            return "\r\n";
        case LineEnding::kLf:
            return "\n";
        case LineEnding::kCr:
            return "\r";
        default:
            return wxString();
    }
}

// ---------------------------------------------------------------------------
// The handle

Vx_LineFormatIterator::Vx_LineFormatIterator(Vx_LineFormatIterator* implementation) {
    m_implementation = implementation;
    // The count lives in the implementation and starts at 0, so the first handle brings it to 1.
    if (implementation) ++implementation->m_refCount;
}

void Vx_LineFormatIterator::Assign(const Vx_LineFormatIterator& other) {
    Vx_LineFormatIterator* shared = other.IsEmpty() ? nullptr : other.m_implementation;
    if (shared) ++shared->m_refCount;  // first, in case other shares ours
    Destroy();
    m_implementation = shared;
}

void Vx_LineFormatIterator::Destroy() {
    // The implementation's own m_implementation is null, so the Destroy in its destructor does
    // nothing further.
    if (!IsEmpty() && --m_implementation->m_refCount == 0) delete m_implementation;
    m_implementation = nullptr;
}

bool Vx_LineFormatIterator::HasMore() { return !IsEmpty() && m_implementation->HasMore(); }

int Vx_LineFormatIterator::GetLineNumber() { return IsEmpty() ? 0 : m_implementation->GetLineNumber(); }

LineEnding Vx_LineFormatIterator::NextLine(wxString& text) {
    if (IsEmpty()) {
        text.clear();
        return LineEnding::kNone;
    }
    return m_implementation->NextLine(text);
}

LineEnding Vx_LineFormatIterator::NextLine(wxString& text, bool withoutEnding) {
    // This call is virtual, so one body serves the handle and both implementations. A last line
    // without an ending gets nothing appended, as kNone has no characters.
    const LineEnding ending = NextLine(text);
    if (!withoutEnding) text += LineEndingText(ending);
    return ending;
}

// ---------------------------------------------------------------------------
// Document iterator

Vx_DocLineIterator::Vx_DocLineIterator(Vx_Buffer* buffer, uint64_t start, uint64_t length,
                                       const wxString& encodingName)
    : m_converter(encodingName), m_buffer(buffer), m_start(start), m_length(buffer ? length : 0) {
    switch (m_converter.GetKind()) {
        case EncodingKind::kUtf8:
            m_unitLayout = UnitLayout::kUtf8;
            break;
        case EncodingKind::kUtf16LE:
            m_unitLayout = UnitLayout::kUtf16LE;
            break;
        case EncodingKind::kUtf16BE:
            m_unitLayout = UnitLayout::kUtf16BE;
            break;
        case EncodingKind::kUtf32LE:
            m_unitLayout = UnitLayout::kUtf32LE;
            break;
        case EncodingKind::kUtf32BE:
            m_unitLayout = UnitLayout::kUtf32BE;
            break;
        // Encodings outside the UTF-8, UTF-16 and UTF-32 kinds share the one-byte CR and LF.
        default:
            m_unitLayout = UnitLayout::kOther;
            break;
    }
    m_unitWidth = CodeUnitWidth(m_converter.GetKind());
}

// A held unit is already behind m_position. With UTF-16 "a\rb", the first line leaves b held and
// the position at the end, yet one more line is due.
bool Vx_DocLineIterator::HasMore() { return m_held || m_position < m_length; }

bool Vx_DocLineIterator::LoadChunk() {
    // A null buffer has length 0, so this return also keeps m_buffer from being dereferenced.
    if (m_position >= m_length) return false;
    if (m_chunk && m_position >= m_chunkStart && m_position < m_chunkStart + m_chunkCount) return true;
    uint64_t pos = m_start + m_position;
    const unsigned char* data = nullptr;
    uint64_t count = m_buffer->GetChunk(pos, data);
    if (count == 0 || !data) {
        m_position = m_length;  // the file shrank: nothing more to read
        return false;
    }
    m_chunk = data;
    m_chunkStart = m_position;
    // A chunk can reach beyond the range: with 100 bytes left and 4096 delivered, only 100 count.
    m_chunkCount = std::min(count, m_length - m_position);
    // The cached hits point into the previous chunk and would mislead FindLineEnd in this one.
    m_nextCr = m_nextLf = nullptr;
    return true;
}

bool Vx_DocLineIterator::ReadUnit() {
    if (m_position >= m_length) return false;
    const int width = m_unitWidth;
    int have = 0;
    // Goes byte by byte because a unit may straddle two chunks; LoadChunk switches to the next one
    // in the middle of the unit.
    while (have < width) {
        if (!LoadChunk()) break;
        m_unit[have++] = m_chunk[m_position - m_chunkStart];
        ++m_position;
    }
    if (have < width) {
        // A cut unit at the end is an ordinary unit of its own bytes.
        m_unitWidth = have;
        // A 5-byte UTF-16 range yields units of 2, 2 and 1 bytes. The last is text even if its
        // byte is 0x0D, and the narrowed m_unitWidth makes NextLine append just that byte.
        m_heldClass = kOther;
        m_held = true;
        return true;
    }
    // By UnitLayout, kUtf8 to kUtf32BE (kOther has one-byte units as kUtf8).
    static const unsigned char kCrUnits[5][4] = {
        {0x0D}, {0x0D, 0}, {0, 0x0D}, {0x0D, 0, 0, 0}, {0, 0, 0, 0x0D}};
    static const unsigned char kLfUnits[5][4] = {
        {0x0A}, {0x0A, 0}, {0, 0x0A}, {0x0A, 0, 0, 0}, {0, 0, 0, 0x0A}};
    // kOther is 5, one past the last table row, so it is mapped to row 0.
    const int row = m_unitLayout == UnitLayout::kOther ? 0 : static_cast<int>(m_unitLayout);
    // Wider units must match in full: in UTF-16LE, 0D 01 is an ordinary character and only 0D 00
    // is a CR.
    if (width == 1)
        m_heldClass = m_unit[0] == 0x0D ? kCr : m_unit[0] == 0x0A ? kLf : kOther;
    else
        m_heldClass = std::memcmp(m_unit, kCrUnits[row], static_cast<size_t>(width)) == 0   ? kCr
                      : std::memcmp(m_unit, kLfUnits[row], static_cast<size_t>(width)) == 0 ? kLf
                                                                                            : kOther;
    m_held = true;
    return true;
}

void Vx_DocLineIterator::TakeRun() {
    // NextLine has already put the line's first byte into m_lineBytes. A run that reaches the end
    // of a chunk is appended and goes on in the next one.
    while (LoadChunk()) {
        const unsigned char* at = m_chunk + (m_position - m_chunkStart);
        const unsigned char* end = m_chunk + m_chunkCount;
        const unsigned char* stop = FindLineEnd(at, end);
        if (stop < end && m_lineBytes.size() == 1 && m_position - 1 >= m_chunkStart) {
            // The whole line lies in this chunk (its first byte just before
            // the run): it is decoded from there, without a copy. The block
            // stays loaded until two other blocks have been read.
            m_span = at - 1;
            m_spanLength = static_cast<size_t>(stop - at) + 1;
            m_position += static_cast<uint64_t>(stop - at);
            return;
        }
        m_lineBytes.append(reinterpret_cast<const char*>(at), static_cast<size_t>(stop - at));
        m_position += static_cast<uint64_t>(stop - at);
        // The CR or LF stays unread, so that ReadUnit classifies it and NextLine can tell CR from
        // CRLF.
        if (stop < end) return;
    }
}

void Vx_DocLineIterator::FinishLine(wxString& text) {
    // A line has at most one character per byte.
    const size_t length = m_span ? m_spanLength : m_lineBytes.size();
    // The buffer only grows and is reused from line to line. The extra 8 keeps its data pointer
    // usable for an empty line too.
    if (m_wide.size() < length + 8) m_wide.resize(length + 8);
    const uint8_t* bytes = m_span ? m_span : reinterpret_cast<const uint8_t*>(m_lineBytes.data());
    if (m_unitLayout == UnitLayout::kUtf8) {
        text.assign(m_wide.data(), decode_loops::DecodeUtf8Wide(bytes, length, m_wide.data()));
        return;
    }
    // out.p starts at the front of m_wide and moves on with the output, so its distance from there
    // is the text length.
    decode_loops::WideOut out{m_wide.data()};
    decode_loops::DecodeRange(m_converter, bytes, length, true, out);
    text.assign(m_wide.data(), static_cast<size_t>(out.p - m_wide.data()));
}

bool Vx_DocLineIterator::NextLineInChunk(wxString& text, LineEnding& ending) {
    // A held unit lies before m_position and would be lost here. Each false return comes before
    // m_lineNumber and m_span are set, so NextLine can build the line the slow way.
    if (m_unitWidth != 1 || m_held || !LoadChunk()) return false;
    const unsigned char* at = m_chunk + (m_position - m_chunkStart);
    const unsigned char* end = m_chunk + m_chunkCount;
    const unsigned char* stop = FindLineEnd(at, end);
    // The line and what ends it must lie in this chunk; a CR needs the byte
    // after it too. Leaving a unit unread is the same as holding it here.
    if (stop >= end || (*stop == '\r' && stop + 1 >= end)) return false;
    // For "ab\r\n" this is 3, then 4 once the LF is seen, while the span keeps length 2.
    size_t used = static_cast<size_t>(stop - at) + 1;
    if (*stop == '\n') {
        ending = LineEnding::kLf;
    } else if (stop[1] == '\n') {
        ending = LineEnding::kCrLf;
        ++used;
    } else {
        ending = LineEnding::kCr;
    }
    ++m_lineNumber;
    m_span = at;
    m_spanLength = static_cast<size_t>(stop - at);
    m_position += used;
    FinishLine(text);
    return true;
}

const unsigned char* Vx_DocLineIterator::FindLineEnd(const unsigned char* at, const unsigned char* end) {
    // A hit at or after the start is still the nearest one, and a miss is stored as end. In a
    // chunk with only LFs the CR search thus runs once, not once per line. This relies on the
    // start never moving back within a chunk.
    if (!m_nextCr || m_nextCr < at) {
        const void* found = std::memchr(at, '\r', static_cast<size_t>(end - at));
        m_nextCr = found ? static_cast<const unsigned char*>(found) : end;
    }
    if (!m_nextLf || m_nextLf < at) {
        const void* found = std::memchr(at, '\n', static_cast<size_t>(end - at));
        m_nextLf = found ? static_cast<const unsigned char*>(found) : end;
    }
    return std::min(m_nextCr, m_nextLf);
}

LineEnding Vx_DocLineIterator::NextLine(wxString& text) {
    // FinishLine prefers m_span over m_lineBytes, so a span left from the last line would be
    // decoded again.
    m_lineBytes.clear();
    m_span = nullptr;
    LineEnding ending = LineEnding::kNone;
    if (NextLineInChunk(text, ending)) return ending;
    // A unit held by the previous call is used first. At the end nothing is counted, so
    // m_lineNumber stays at the last line.
    if (!m_held && !ReadUnit()) {
        text.clear();
        return LineEnding::kNone;
    }
    int previous = kOther;
    ++m_lineNumber;
    // For UTF-16 "a\rb", a is appended, CR is only remembered in previous, and b then ends the
    // line as kCr and stays held. An LF in place of b would be consumed and give kCrLf.
    for (;;) {
        if (m_heldClass == kLf) {
            m_held = false;
            FinishLine(text);
            return previous == kCr ? LineEnding::kCrLf : LineEnding::kLf;
        }
        if (previous == kCr) {  // a CR, or anything else, after a CR: it stays held
            FinishLine(text);
            return LineEnding::kCr;
        }
        if (m_heldClass == kCr) {
            previous = kCr;
        } else {
            m_lineBytes.append(reinterpret_cast<const char*>(m_unit), static_cast<size_t>(m_unitWidth));
            if (m_unitWidth == 1) TakeRun();
        }
        m_held = false;
        if (!ReadUnit()) break;
    }
    // Reached when the range runs out. A CR as the very last unit also ends here: it is left out
    // of the text and the line reports kNone, as in Vx_TextLineIterator.
    FinishLine(text);
    return LineEnding::kNone;
}

// ---------------------------------------------------------------------------
// Text iterator

LineEnding Vx_TextLineIterator::NextLine(wxString& text) {
    const size_t end = m_text.length();
    if (m_position >= end) {
        text.clear();
        return LineEnding::kNone;
    }
    // Counted after the end check, so calls past the end do not raise the number.
    ++m_lineNumber;
    const wchar_t* wide = m_text.wc_str();
    size_t stop = m_position;
    while (stop < end && wide[stop] != L'\r' && wide[stop] != L'\n') ++stop;
    text.assign(wide + m_position, stop - m_position);
    if (stop >= end) {
        m_position = end;
        return LineEnding::kNone;
    }
    if (wide[stop] == L'\n') {
        m_position = stop + 1;
        return LineEnding::kLf;
    }
    // The bound is tested first, so a CR in last place does not look past the text. For "a\r\nb"
    // stop is 1 and the next line starts at 3.
    if (stop + 1 < end && wide[stop + 1] == L'\n') {
        m_position = stop + 2;
        return LineEnding::kCrLf;
    }
    m_position = stop + 1;
    // A CR at the very end closes the last line without an ending of its own.
    return m_position >= end ? LineEnding::kNone : LineEnding::kCr;
}
