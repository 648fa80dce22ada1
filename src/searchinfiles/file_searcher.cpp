// Searching one file: reading, detection, the anchor scan and the lines.
#include "searchinfiles/file_searcher.h"

#include <errno.h>
#include <unistd.h>
#include <wx/intl.h>

#include <algorithm>
#include <cstring>

#include "config/text_primitives.h"
#include "documents/line_iterator.h"
#include "encodings/charset_detect.h"
#include "encodings/decode_loops.h"
#include "encodings/encoding_catalog.h"
#include "encodings/encoding_converter.h"
#include "searchinfiles/line_matcher.h"

namespace {

constexpr size_t kNoPlace = static_cast<size_t>(-1);
// Bytes past the filled part that stay readable, so that the ending counter
// may look one unit ahead.
constexpr size_t kSlack = 16;
// A file read by the system without a size (those of /proc) is read at most
// this far.
constexpr uint64_t kMaxUnsizedBytes = 1ull << 31;
// A UTF-7 file is decoded whole; a larger one is left out.
constexpr uint64_t kMaxWholeDecodeBytes = 64ull << 20;

// Whether detection takes the sample for plain ASCII: no byte beyond 7 bits,
// no NUL, nothing that starts an escape-based encoding (ESC, "~{"). Every
// such sample is detected the same way, so the answer is asked once.
bool IsPlainAscii(const unsigned char* sample, size_t length) {
    unsigned char previous = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char b = sample[i];
        if (b == 0 || b >= 0x80 || b == 0x1B || (b == '{' && previous == '~')) return false;
        previous = b;
    }
    return true;
}

void PutUtf8(char32_t c, std::string& out) {
    uint8_t bytes[4];
    const int count = PutGeneralUtf8(c, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
}

}  // namespace

std::string HitExcerpt(const wxString& line, size_t hitStart, size_t hitLength) {
    const size_t length = line.length();
    size_t from = 0;
    size_t to = length;
    if (length > kExcerptChars) {
        hitStart = std::min(hitStart, length);
        const size_t shown = std::min(hitLength, kExcerptChars);
        const size_t context = (kExcerptChars - shown) / 2;
        from = hitStart > context ? hitStart - context : 0;
        to = std::min(length, from + kExcerptChars);
        from = to - kExcerptChars;
    }
    std::string out;
    out.reserve((to - from) + 8);
    static const char kEllipsis[] = "\xE2\x80\xA6";
    if (from > 0) out += kEllipsis;
    for (size_t i = from; i < to; ++i) {
        auto c = static_cast<char32_t>(line[i].GetValue());
        if (c == 0 || c > kMaxCodePoint || IsSurrogate(c)) c = 0xFFFD;
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            PutUtf8(c, out);
    }
    if (to < length) out += kEllipsis;
    return out;
}

// Where the bytes of a file come from.
struct FileSearcher::Source {
    int fd = -1;
    const unsigned char* memory = nullptr;
    size_t memoryLength = 0;
    size_t memoryPosition = 0;

    // Up to max bytes; 0 at the end or on an error.
    size_t Read(unsigned char* to, size_t max) {
        if (fd < 0) {
            const size_t count = std::min(max, memoryLength - memoryPosition);
            memcpy(to, memory + memoryPosition, count);
            memoryPosition += count;
            return count;
        }
        for (;;) {
            const ssize_t got = read(fd, to, max);
            if (got >= 0) return static_cast<size_t>(got);
            if (errno != EINTR) return 0;  // EAGAIN of an unsized file, EIO: the end
        }
    }
};

// An encoding met in the search: its coder and the anchor in its bytes.
struct FileSearcher::Encoding {
    explicit Encoding(const wxString& name) : converter(name) {}
    EncodingConverter converter;
    ByteAnchor anchor;
};

FileSearcher::FileSearcher(LineMatcher& matcher, const std::atomic<bool>& stop)
    : m_matcher(matcher), m_stop(stop) {}

FileSearcher::~FileSearcher() = default;

FileSearcher::Encoding& FileSearcher::EncodingFor(const wxString& name) {
    auto it = m_encodings.find(name);
    if (it != m_encodings.end()) return *it->second;
    auto encoding = std::make_unique<Encoding>(name);
    encoding->anchor.Build(m_matcher.GetRequiredTexts(), m_matcher.IgnoresCase(), m_matcher.IsRegex(),
                           encoding->converter);
    Encoding& result = *encoding;
    m_encodings[name] = std::move(encoding);
    return result;
}

bool FileSearcher::AnyEncodingCouldHit() {
    if (!m_possibleBuilt) {
        m_possibleBuilt = true;
        // Every answer detection can give: the Unicode forms, what the
        // charset detector's names map to, and the system's encoding.
        std::vector<wxFontEncoding> values = {
            wxFONTENCODING_UTF8,    wxFONTENCODING_UTF16LE, wxFONTENCODING_UTF16BE,
            wxFONTENCODING_UTF32LE, wxFONTENCODING_UTF32BE, wxFONTENCODING_CP936,
            wxFONTENCODING_CP950,   wxFONTENCODING_CP932,   wxFONTENCODING_EUC_JP,
            wxFONTENCODING_CP949,   wxFONTENCODING_KOI8,    wxLocale::GetSystemEncoding()};
        for (int n = 1; n <= 15; ++n)
            values.push_back(static_cast<wxFontEncoding>(wxFONTENCODING_ISO8859_1 + n - 1));
        for (int n = 0; n <= 8; ++n) values.push_back(static_cast<wxFontEncoding>(wxFONTENCODING_CP1250 + n));
        for (wxFontEncoding value : values) {
            Encoding& encoding = EncodingFor(GetEncodingNameByValue(value));
            if (encoding.anchor.GetKind() == ByteAnchor::Kind::kNone ||
                encoding.converter.GetKind() == EncodingKind::kUtf7) {
                m_possibleUnknown = true;  // some encoding gives no anchor: detect every time
                break;
            }
            if (encoding.anchor.GetKind() == ByteAnchor::Kind::kImpossible) continue;
            bool known = false;
            for (const Encoding* other : m_possible)
                known = known || other->anchor.SameBytes(encoding.anchor);
            if (!known) m_possible.push_back(&encoding);
        }
    }
    if (m_possibleUnknown) return true;
    for (Encoding* encoding : m_possible) {
        encoding->anchor.Reset();
        if (encoding->anchor.Find(m_buffer.data(), 0, m_filled) < m_filled) return true;
    }
    return false;
}

FileSearcher::Outcome FileSearcher::SearchDescriptor(int fd, uint64_t size, std::vector<SearchHit>& hits) {
    Source source;
    source.fd = fd;
    return Search(source, size == 0 ? 0 : size, hits);
}

FileSearcher::Outcome FileSearcher::SearchBytes(const void* data, size_t length,
                                                std::vector<SearchHit>& hits) {
    Source source;
    source.memory = static_cast<const unsigned char*>(data);
    source.memoryLength = length;
    return Search(source, length, hits);
}

bool FileSearcher::Fill() {
    if (m_eof) return false;
    const uint64_t limit = m_expected ? m_expected : kMaxUnsizedBytes;
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kBlockSize, limit - m_read));
    if (m_buffer.size() < m_filled + wanted + kSlack)
        m_buffer.resize(std::max(m_filled + wanted + kSlack, 2 * kBlockSize + kSlack));
    const size_t got = wanted ? m_source->Read(m_buffer.data() + m_filled, wanted) : 0;
    m_filled += got;
    m_read += got;
    if (got == 0 || m_read >= limit) m_eof = true;
    m_endingsKnown = false;
    if (m_encoding) m_encoding->anchor.Reset();
    return got > 0;
}

void FileSearcher::Shift(size_t from) {
    from = std::min(from, m_filled);
    if (from > 0) memmove(m_buffer.data(), m_buffer.data() + from, m_filled - from);
    m_filled -= from;
    m_endingsKnown = false;
    if (m_encoding) m_encoding->anchor.Reset();
}

bool FileSearcher::IsCr(size_t at) const {
    static const unsigned char kCr[5][4] = {{0x0D}, {0x0D, 0}, {0, 0x0D}, {0x0D, 0, 0, 0}, {0, 0, 0, 0x0D}};
    return at + m_unit <= m_filled && memcmp(m_buffer.data() + at, kCr[m_layoutRow], m_unit) == 0;
}

bool FileSearcher::IsLf(size_t at) const {
    static const unsigned char kLf[5][4] = {{0x0A}, {0x0A, 0}, {0, 0x0A}, {0x0A, 0, 0, 0}, {0, 0, 0, 0x0A}};
    return at + m_unit <= m_filled && memcmp(m_buffer.data() + at, kLf[m_layoutRow], m_unit) == 0;
}

size_t FileSearcher::FindEnding(size_t from) {
    const unsigned char* data = m_buffer.data();
    if (m_unit == 1) {
        // The places of the next CR and LF are kept while they lie ahead.
        constexpr size_t kUnknown = kNoPlace - 1;
        if (!m_endingsKnown) {
            m_nextCr = m_nextLf = kUnknown;
            m_endingsKnown = true;
        }
        auto look = [&](size_t& place, unsigned char byte) {
            if (place == kUnknown || (place != kNoPlace && place < from)) {
                const void* found = from < m_filled ? memchr(data + from, byte, m_filled - from) : nullptr;
                place =
                    found ? static_cast<size_t>(static_cast<const unsigned char*>(found) - data) : kNoPlace;
            }
        };
        look(m_nextCr, '\r');
        look(m_nextLf, '\n');
        return std::min(m_nextCr, m_nextLf);
    }
    for (size_t at = from; at + m_unit <= m_filled; at += m_unit)
        if (IsCr(at) || IsLf(at)) return at;
    return kNoPlace;
}

size_t FileSearcher::FindLineStart(size_t lo, size_t at) const {
    if (at <= lo) return lo;
    const unsigned char* data = m_buffer.data();
    if (m_unit == 1) {
        const void* cr = memrchr(data + lo, '\r', at - lo);
        const void* lf = memrchr(data + lo, '\n', at - lo);
        const unsigned char* last =
            std::max(static_cast<const unsigned char*>(cr), static_cast<const unsigned char*>(lf));
        return last ? static_cast<size_t>(last - data) + 1 : lo;
    }
    for (size_t unitAt = at - m_unit;; unitAt -= m_unit) {
        if (IsCr(unitAt) || IsLf(unitAt)) return unitAt + m_unit;
        if (unitAt < lo + m_unit) return lo;
    }
}

int64_t FileSearcher::CountEndings(size_t from, size_t to) const {
    const unsigned char* p = m_buffer.data();
    int64_t count = 0;
    if (m_unit == 1) {
        // Every LF, and every CR that no LF follows; the byte after `to` is
        // readable (the slack), and `to` never follows a CR of a CR LF.
        size_t n = 0;
        for (size_t i = from; i < to; ++i) n += (p[i] == '\n') | ((p[i] == '\r') & (p[i + 1] != '\n'));
        return static_cast<int64_t>(n);
    }
    for (size_t at = from; at + m_unit <= to; at += m_unit) {
        if (IsLf(at))
            ++count;
        else if (IsCr(at) && !IsLf(at + m_unit))
            ++count;
    }
    return count;
}

size_t FileSearcher::EndingUnits(size_t at) const {
    if (IsLf(at)) return 1;
    // A CR: a CR LF when the next unit is LF; unknown while it is not read.
    if (at + 2 * m_unit <= m_filled) return IsLf(at + m_unit) ? 2 : 1;
    return m_eof ? 1 : 0;
}

bool FileSearcher::AddHit(int64_t lineNumber, size_t hitStart, size_t hitLength,
                          std::vector<SearchHit>& hits) {
    hits.push_back(SearchHit{lineNumber, HitExcerpt(m_line, hitStart, hitLength)});
    if (hits.size() >= kFlushHits && m_flush) return m_flush(hits);
    return true;
}

bool FileSearcher::MatchLine(size_t from, size_t to, int64_t lineNumber, std::vector<SearchHit>& hits,
                             bool& hit) {
    const size_t length = to - from;
    // A line has at most one character per byte.
    if (m_wide.size() < length + 8) m_wide.resize(length + 8);
    const uint8_t* bytes = m_buffer.data() + from;
    if (m_encoding->converter.GetKind() == EncodingKind::kUtf8) {
        m_line.assign(m_wide.data(), decode_loops::DecodeUtf8Wide(bytes, length, m_wide.data()));
    } else {
        decode_loops::WideOut out{m_wide.data()};
        decode_loops::DecodeRange(m_encoding->converter, bytes, length, true, out);
        m_line.assign(m_wide.data(), static_cast<size_t>(out.p - m_wide.data()));
    }
    size_t hitStart = 0;
    size_t hitLength = 0;
    hit = m_matcher.Match(m_line, hitStart, hitLength);
    return !hit || AddHit(lineNumber, hitStart, hitLength, hits);
}

FileSearcher::Outcome FileSearcher::SearchDecodedWhole(std::vector<SearchHit>& hits) {
    while (!m_eof && m_filled <= kMaxWholeDecodeBytes) Fill();
    if (m_filled > kMaxWholeDecodeBytes) return Outcome::kDone;
    wxString text;
    m_encoding->converter.DecodeBytes(m_buffer.data(), m_filled, text);
    Vx_TextLineIterator lines(text);
    while (lines.HasMore()) {
        if (m_stop.load(std::memory_order_relaxed)) return Outcome::kStopped;
        lines.NextLine(m_line);
        size_t hitStart = 0;
        size_t hitLength = 0;
        if (m_matcher.Match(m_line, hitStart, hitLength) &&
            !AddHit(lines.GetLineNumber(), hitStart, hitLength, hits))
            return Outcome::kStopped;
    }
    return Outcome::kDone;
}

FileSearcher::Outcome FileSearcher::Search(Source& source, uint64_t size, std::vector<SearchHit>& hits) {
    m_source = &source;
    m_expected = size;
    m_read = 0;
    m_filled = 0;
    m_eof = false;
    m_encoding = nullptr;
    m_encodingName.clear();
    m_endingsKnown = false;
    if (m_matcher.NeverMatches()) return Outcome::kDone;

    // The detection sample: the first kDetectionSampleSize bytes.
    const size_t sampleSize =
        static_cast<size_t>(std::min<uint64_t>(size ? size : kDetectionSampleSize, kDetectionSampleSize));
    while (!m_eof && m_filled < sampleSize) Fill();
    if (m_filled == 0) return Outcome::kDone;  // no lines
    const size_t sampleLength = std::min(m_filled, kDetectionSampleSize);
    // A file read whole that holds the anchor in no encoding detection could
    // choose has no hit: it is passed over without detection (which costs
    // far more than the look, for a file in a code page).
    if (m_eof && !AnyEncodingCouldHit()) return Outcome::kDone;
    if (IsPlainAscii(m_buffer.data(), sampleLength)) {
        if (m_asciiEncodingName.empty())
            m_asciiEncodingName = DetectEncoding("plain text", 10, wxLocale::GetSystemEncoding());
        m_encodingName = m_asciiEncodingName;
    } else {
        m_encodingName = DetectEncoding(m_buffer.data(), sampleLength, wxLocale::GetSystemEncoding());
    }
    m_encoding = &EncodingFor(m_encodingName);
    ByteAnchor& anchor = m_encoding->anchor;
    anchor.Reset();
    if (anchor.GetKind() == ByteAnchor::Kind::kImpossible) return Outcome::kDone;
    const EncodingKind kind = m_encoding->converter.GetKind();
    if (kind == EncodingKind::kUtf7) return SearchDecodedWhole(hits);
    m_unit = static_cast<size_t>(CodeUnitWidth(kind));
    switch (kind) {
        case EncodingKind::kUtf16LE:
            m_layoutRow = 1;
            break;
        case EncodingKind::kUtf16BE:
            m_layoutRow = 2;
            break;
        case EncodingKind::kUtf32LE:
            m_layoutRow = 3;
            break;
        case EncodingKind::kUtf32BE:
            m_layoutRow = 4;
            break;
        default:
            m_layoutRow = 0;
            break;
    }
    const bool anchored = anchor.GetKind() == ByteAnchor::Kind::kAnchor;
    const size_t overlap = anchored ? (anchor.Length() - 1 + m_unit - 1) / m_unit * m_unit : 0;
    auto alignDown = [this](size_t at) { return at - at % m_unit; };

    size_t lineStart = 0;    // the first line not counted yet (or a piece of a long line)
    int64_t lineNumber = 1;  // the number of the line at lineStart
    size_t scanPos = 0;      // where the anchor is looked for next
    size_t clearTo = 0;      // [lineStart, clearTo) holds no line ending: not searched again
    bool skipping = false;   // the rest of a long line that had its hit is passed over

    // Reads on. The bytes before `keep` are let go when the buffer has no
    // room for another block; the kept ones are moved only then, so a long
    // line is not copied at every block.
    auto readOn = [&](size_t keep) {
        if (m_buffer.size() - m_filled < kBlockSize + kSlack && keep > 0) {
            Shift(keep);
            lineStart = lineStart > keep ? lineStart - keep : 0;
            scanPos = scanPos > keep ? scanPos - keep : 0;
            clearTo = clearTo > keep ? clearTo - keep : 0;
        }
        Fill();
    };

    for (;;) {
        if (m_stop.load(std::memory_order_relaxed)) return Outcome::kStopped;
        if (skipping) {
            const size_t ending = FindEnding(lineStart);
            if (ending == kNoPlace) {
                if (m_eof) return Outcome::kDone;
                lineStart = scanPos = clearTo = alignDown(m_filled);
                readOn(lineStart);
                continue;
            }
            const size_t units = EndingUnits(ending);
            if (units == 0) {
                lineStart = scanPos = clearTo = ending;
                readOn(ending);
                continue;
            }
            lineStart = scanPos = clearTo = ending + units * m_unit;
            ++lineNumber;
            skipping = false;
            continue;
        }

        // The next line to match: one that holds the anchor, or simply the next one.
        size_t candidate = kNoPlace;
        if (anchored) {
            const size_t found = anchor.Find(m_buffer.data(), scanPos, m_filled);
            if (found < m_filled) candidate = found;
        } else if (lineStart < m_filled) {
            candidate = lineStart;
        }
        size_t candidateStart = lineStart;
        size_t ending = kNoPlace;
        if (candidate != kNoPlace) {
            if (anchored && clearTo < candidate)
                candidateStart = FindLineStart(std::max(lineStart, clearTo), candidate);
            if (candidateStart == std::max(lineStart, clearTo))
                candidateStart = lineStart;  // none in between
            ending = FindEnding(std::max(candidate, alignDown(clearTo)));
            size_t units = 0;
            bool complete;
            if (ending == kNoPlace) {
                complete = m_eof;
                if (complete) ending = m_filled;
            } else {
                units = EndingUnits(ending);
                complete = units != 0;
            }
            if (complete) {
                lineNumber += CountEndings(lineStart, candidateStart);
                bool hit = false;
                if (!MatchLine(candidateStart, ending, lineNumber, hits, hit)) return Outcome::kStopped;
                if (ending >= m_filled) return Outcome::kDone;  // that was the last line
                lineStart = scanPos = clearTo = ending + units * m_unit;
                ++lineNumber;
                continue;
            }
        }
        if (m_eof) return Outcome::kDone;

        // More bytes are needed. What is kept is the line that is not
        // complete yet: the candidate's, or the last one in the buffer (a CR
        // at the very end may still be the start of a CR LF).
        size_t searched;  // the end of what is known to hold no line ending
        if (candidate == kNoPlace && anchored) {
            size_t tail = alignDown(m_filled);
            if (tail >= m_unit && IsCr(tail - m_unit)) tail -= m_unit;
            const size_t from = std::max(lineStart, clearTo);
            candidateStart = from < tail ? FindLineStart(from, tail) : from;
            if (candidateStart == from) candidateStart = lineStart;  // no ending after clearTo
            const size_t reach = m_filled > overlap ? alignDown(m_filled - overlap) : 0;
            scanPos = std::max(candidateStart, reach);
            searched = tail;
        } else {
            if (anchored) scanPos = candidate;
            searched = ending != kNoPlace ? ending : alignDown(m_filled);
        }
        lineNumber += CountEndings(lineStart, candidateStart);
        lineStart = candidateStart;
        scanPos = std::max(scanPos, lineStart);
        clearTo = std::max(searched, lineStart);

        if (m_filled - lineStart > kMaxLineBytes) {
            // A line without end in sight: this piece of it is matched as a
            // line; a hit ends the matching of the line.
            size_t pieceEnd = alignDown(m_filled);
            if (pieceEnd - lineStart > m_unit && IsCr(pieceEnd - m_unit)) pieceEnd -= m_unit;
            if (kind == EncodingKind::kUtf8) {
                // Not through a character.
                for (int k = 0; k < 3 && pieceEnd > lineStart + 1 && IsUtf8Continuation(m_buffer[pieceEnd]);
                     ++k)
                    --pieceEnd;
            }
            bool hit = false;
            if (!anchored || anchor.Find(m_buffer.data(), lineStart, pieceEnd) < pieceEnd) {
                if (!MatchLine(lineStart, pieceEnd, lineNumber, hits, hit)) return Outcome::kStopped;
            }
            skipping = hit;
            const size_t keep =
                hit ? pieceEnd : std::max(lineStart, alignDown(pieceEnd - std::min(pieceEnd, overlap)));
            Shift(keep);
            lineStart = scanPos = 0;
            clearTo = alignDown(m_filled);
            Fill();
            continue;
        }
        readOn(lineStart);
    }
}
