// FileSearcher: finds the hit lines of one file. The file is read in blocks
// into one buffer kept for the whole search, its encoding is detected as the
// editor detects it, and the bytes are searched for an anchor that every hit
// line contains (byte_anchor.h); only the lines that hold it are decoded and
// matched (line_matcher.h). The lines, their numbers and the hits are those
// that decoding every line with the document line iterator would give.
// A line longer than kMaxLineBytes is matched in pieces of that size (one
// hit at most, under the line's number). The worker's stop flag is looked
// at between lines and between blocks.
#pragma once

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "searchinfiles/byte_anchor.h"

class EncodingConverter;
class LineMatcher;

// One hit line: its number (from 1) and what the list shows of it.
struct SearchHit {
    int64_t line = 0;
    std::string text;  // UTF-8 (see HitExcerpt)
};

// What a list shows of a hit line: the whole line when it has at most
// kExcerptChars characters, otherwise that many around the hit, with an
// ellipsis where the line was cut. Characters that cannot be shown (bytes
// that formed no character, lone surrogates, NUL) become U+FFFD.
std::string HitExcerpt(const wxString& line, size_t hitStart, size_t hitLength);
constexpr size_t kExcerptChars = 500;

class FileSearcher {
public:
    static constexpr size_t kBlockSize = 1 << 20;
    static constexpr size_t kMaxLineBytes = 4 << 20;
    // Hits handed to the flush function at a time, so that a file with very
    // many hits shows them as they come and is not held whole.
    static constexpr size_t kFlushHits = 4096;

    enum class Outcome { kDone, kStopped };

    // The matcher must be prepared; it and the flag outlive the searcher.
    FileSearcher(LineMatcher& matcher, const std::atomic<bool>& stop);
    ~FileSearcher();

    // Called with the hits gathered so far when kFlushHits are waiting; it
    // takes them (empties the vector) and returns false to stop the search.
    void SetFlush(std::function<bool(std::vector<SearchHit>&)> flush) { m_flush = std::move(flush); }

    // Searches a regular file open for reading whose size the system
    // reported (0: read it to its end) and appends its hits.
    Outcome SearchDescriptor(int fd, uint64_t size, std::vector<SearchHit>& hits);
    // The same over bytes in memory.
    Outcome SearchBytes(const void* data, size_t length, std::vector<SearchHit>& hits);

    // The encoding the last file was read in; empty when it was passed over
    // without detection (it cannot have a hit).
    const wxString& GetEncodingName() const { return m_encodingName; }

private:
    struct Source;
    struct Encoding;

    Outcome Search(Source& source, uint64_t size, std::vector<SearchHit>& hits);
    Outcome SearchDecodedWhole(std::vector<SearchHit>& hits);
    Encoding& EncodingFor(const wxString& name);
    // Whether the buffer holds the anchor as some encoding that detection
    // could choose for a file stores it (true when that is not known).
    bool AnyEncodingCouldHit();
    // Appends up to one block; false when nothing more came.
    bool Fill();
    // Moves [from, filled) to the buffer's start.
    void Shift(size_t from);

    bool IsCr(size_t at) const;
    bool IsLf(size_t at) const;
    // The first line-ending unit at or after from (a unit boundary), or
    // npos when there is none in the buffer.
    size_t FindEnding(size_t from);
    // The start of the line that holds the byte before `at`, not before lo.
    size_t FindLineStart(size_t lo, size_t at) const;
    // Line endings in [from, to), where `to` starts a line inside the buffer.
    int64_t CountEndings(size_t from, size_t to) const;
    // Units of the ending at `at`: 2 for CR LF, 1 otherwise, 0 when the
    // unit after a CR has not been read yet.
    size_t EndingUnits(size_t at) const;
    // Decodes [from, to) and matches it; false when the flush said stop.
    bool MatchLine(size_t from, size_t to, int64_t lineNumber, std::vector<SearchHit>& hits, bool& hit);
    bool AddHit(int64_t lineNumber, size_t hitStart, size_t hitLength, std::vector<SearchHit>& hits);

    LineMatcher& m_matcher;
    const std::atomic<bool>& m_stop;
    std::function<bool(std::vector<SearchHit>&)> m_flush;

    std::map<wxString, std::unique_ptr<Encoding>> m_encodings;
    wxString m_asciiEncodingName;       // what detection says of plain ASCII
    std::vector<Encoding*> m_possible;  // detection's answers, one per distinct anchor
    bool m_possibleBuilt = false;
    bool m_possibleUnknown = false;
    wxString m_encodingName;
    Encoding* m_encoding = nullptr;
    size_t m_unit = 1;
    int m_layoutRow = 0;  // 0 one byte, 1/2 UTF-16 LE/BE, 3/4 UTF-32 LE/BE

    std::vector<unsigned char> m_buffer;  // kept for every file of the search
    size_t m_filled = 0;
    Source* m_source = nullptr;
    uint64_t m_expected = 0;  // bytes the file holds (0: unknown)
    uint64_t m_read = 0;
    bool m_eof = false;
    size_t m_nextCr = 0;  // remembered places (one-byte units), valid up to m_filled
    size_t m_nextLf = 0;
    bool m_endingsKnown = false;

    std::vector<wchar_t> m_wide;
    wxString m_line;
};
