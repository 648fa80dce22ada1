// Writing and reading journal files (see journal_format.h).
#include "recovery/journal_format.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Encodes a journal of a text and its later edits, and rebuilds the text from it. The file holds a
// magic and version, an identity record, a text record and then edit records; a record is a type
// byte, a 32-bit length, the payload and a CRC-32C over all of these. ReadJournal checks and opens
// the file, and ReadJournalFrom verifies the records in order and replays the edits on a GapText.
// A bad identity or text record fails the read, whereas a bad edit record only ends the replay.
// Numbers are little-endian, so encoders and readers must change together.
std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0x82F63B78u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Advances the raw register; the inversions before and after are left to JournalCrc32c. The table
// is built on the first call and shared by later ones.
uint32_t Crc32cTable(const unsigned char* bytes, size_t length, uint32_t crc) {
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    for (size_t i = 0; i < length; ++i) crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >> 8);
    return crc;
}

#if defined(__x86_64__)
// The attribute allows SSE4.2 in this function alone, so the rest still runs on processors without
// it. Call it only after the processor check in JournalCrc32c. It must give the same result as the
// table version, since a journal may be read by the other path.
__attribute__((target("sse4.2"))) uint32_t Crc32cInstruction(const unsigned char* bytes, size_t length,
                                                             uint32_t crc) {
    uint64_t wide = crc;
    // Takes eight bytes at a time and the rest singly: 21 bytes make two wide steps and five
    // single ones.
    for (; length >= 8; bytes += 8, length -= 8) {
        uint64_t word;
        // Copied rather than read through a cast pointer, because the bytes need not be aligned.
        std::memcpy(&word, bytes, 8);
        wide = __builtin_ia32_crc32di(wide, word);
    }
    crc = static_cast<uint32_t>(wide);
    for (; length > 0; ++bytes, --length) crc = __builtin_ia32_crc32qi(crc, *bytes);
    return crc;
}
#endif

// Lowest byte first on any machine: 0x01020304 is written as 04 03 02 01.
void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void PutU64(std::string& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// The length goes in front, so the bytes may hold anything, zeros included; an empty string is
// four zero bytes.
void PutBytes(std::string& out, const std::string& bytes) {
    PutU32(out, static_cast<uint32_t>(bytes.size()));
    out += bytes;
}

uint32_t GetU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t GetU64(const unsigned char* p) { return uint64_t(GetU32(p)) | uint64_t(GetU32(p + 4)) << 32; }

// Opens a record: type and length, with the checksum started over them.
size_t BeginRecord(std::string& out, uint8_t type, uint64_t payloadLength) {
    // An offset rather than a pointer, since appending the payload may move the string's storage.
    const size_t start = out.size();
    out.push_back(static_cast<char>(type));
    PutU32(out, static_cast<uint32_t>(payloadLength));
    return start;
}

// Call it once the whole payload is appended. The checksum is computed before its four bytes are
// added, so it does not cover itself.
void EndRecord(std::string& out, size_t start) {
    PutU32(out, JournalCrc32c(out.data() + start, out.size() - start));
}

// Reads exactly length bytes; false at the end of the file or on an error.
bool ReadExact(int fd, void* buffer, size_t length) {
    char* at = static_cast<char*>(buffer);
    while (length > 0) {
        // Asks for at most 16 MiB at a time. A read may return less than that, so the loop goes on
        // from where it stopped.
        const ssize_t got = read(fd, at, std::min<size_t>(length, 1u << 24));
        // A signal that interrupts the read is no error; the same request is made again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

// A record as read: false when it is cut short, too long for what is left
// of the file, or its checksum fails.
bool ReadRecord(int fd, uint64_t& left, uint8_t& type, std::string& payload) {
    unsigned char head[5];
    // Testing the remaining size first also keeps the subtraction two lines below from wrapping
    // around.
    if (left < vx_journal::kRecordOverhead || !ReadExact(fd, head, sizeof head)) return false;
    const uint64_t length = GetU32(head + 1);
    // Checked before the resize, so a damaged length cannot ask for more memory than the file
    // could fill.
    if (length > vx_journal::kMaxPayload || length > left - vx_journal::kRecordOverhead) return false;
    payload.resize(length);
    unsigned char tail[4];
    if (!ReadExact(fd, payload.data(), length) || !ReadExact(fd, tail, sizeof tail)) return false;
    left -= length + vx_journal::kRecordOverhead;
    // Passing the head's checksum as the start value gives the same result as one pass over head
    // and payload together.
    const uint32_t crc = JournalCrc32c(payload.data(), payload.size(), JournalCrc32c(head, sizeof head));
    if (crc != GetU32(tail)) return false;
    // The type is set only for a record that passed; the payload and the remaining size may have
    // changed even on failure.
    type = head[0];
    return true;
}

// Takes the fields of an identity record in turn; false past its end.
class FieldReader {
public:
    // Keeps pointers into the payload, which must stay alive and unchanged while fields are taken.
    explicit FieldReader(const std::string& payload)
        : m_at(reinterpret_cast<const unsigned char*>(payload.data())), m_end(m_at + payload.size()) {}
    bool U8(uint8_t& value) {
        if (m_end - m_at < 1) return false;
        value = *m_at++;
        return true;
    }
    bool U64(uint64_t& value) {
        if (m_end - m_at < 8) return false;
        value = GetU64(m_at);
        m_at += 8;
        return true;
    }
    bool Bytes(std::string& value) {
        if (m_end - m_at < 4) return false;
        const uint32_t length = GetU32(m_at);
        m_at += 4;
        // The stored length is compared with what is left before anything is copied. On failure
        // the four length bytes are already consumed, so reading should not go on.
        if (static_cast<uint64_t>(m_end - m_at) < length) return false;
        value.assign(reinterpret_cast<const char*>(m_at), length);
        m_at += length;
        return true;
    }

private:
    const unsigned char* m_at;
    const unsigned char* m_end;
};

// Takes the fields in the order in which EncodeJournalHead puts them. On failure some strings may
// already be set, so the identity is usable only after true.
bool ParseIdentity(const std::string& payload, Vx_JournalIdentity& identity) {
    FieldReader fields(payload);
    uint8_t bom = 0, eol = 0, known = 0;
    uint64_t size = 0, modified = 0;
    if (!fields.Bytes(identity.path) || !fields.Bytes(identity.caption) || !fields.Bytes(identity.encoding) ||
        !fields.U8(bom) || !fields.U8(eol) || !fields.U8(known) || !fields.U64(size) || !fields.U64(modified))
        return false;
    // Rejects values the encoder does not write: flags are 0 or 1, and the line-end mode is 0 to
    // 2.
    if (bom > 1 || eol > 2 || known > 1) return false;
    identity.bom = bom != 0;
    identity.eolMode = eol;
    identity.fileKnown = known != 0;
    identity.fileSize = static_cast<int64_t>(size);
    identity.fileModified = static_cast<int64_t>(modified);
    return true;
}

// The text with a movable gap, so that edits near each other cost the
// distance between them rather than the length of the text.
class GapText {
public:
    // The gap starts empty at the end of the text. m_gapStart is initialised from m_buffer, which
    // therefore has to be declared before it.
    explicit GapText(std::string&& text) : m_buffer(std::move(text)), m_gapStart(m_buffer.size()) {
        m_gapEnd = m_buffer.size();
    }
    size_t Length() const { return m_buffer.size() - (m_gapEnd - m_gapStart); }
    // False, changing nothing, when the edit does not fit the text.
    bool Apply(uint64_t position, uint64_t deleted, const char* inserted, size_t length) {
        const size_t current = Length();
        // Written as a subtraction because position + deleted could overflow with numbers from a
        // damaged file.
        if (position > current || deleted > current - position) return false;
        if (current - deleted + length > vx_journal::kMaxPayload) return false;
        MoveGap(static_cast<size_t>(position));
        // Deleting just widens the gap over the bytes after it. For "abcdef", position 2, 3
        // deleted and "XY" inserted, the gap becomes 2..5, the copy moves its start to 4, and the
        // text reads "abXYf".
        m_gapEnd += static_cast<size_t>(deleted);
        if (m_gapEnd - m_gapStart < length) Grow(length);
        std::memcpy(&m_buffer[m_gapStart], inserted, length);
        m_gapStart += length;
        return true;
    }
    // Closes the gap and hands the buffer over, so the object must not be used afterwards.
    std::string Take() {
        m_buffer.erase(m_gapStart, m_gapEnd - m_gapStart);
        return std::move(m_buffer);
    }

private:
    void MoveGap(size_t position) {
        // Moves only the bytes between the old and the new place of the gap. The ranges overlap
        // when the gap is smaller than that distance, hence memmove.
        if (position < m_gapStart) {
            const size_t count = m_gapStart - position;
            std::memmove(&m_buffer[m_gapEnd - count], &m_buffer[position], count);
            m_gapStart -= count;
            m_gapEnd -= count;
        } else if (position > m_gapStart) {
            const size_t count = position - m_gapStart;
            std::memmove(&m_buffer[m_gapStart], &m_buffer[m_gapEnd], count);
            m_gapStart += count;
            m_gapEnd += count;
        }
    }
    void Grow(size_t needed) {
        const size_t after = m_buffer.size() - m_gapEnd;
        // Grows by at least a quarter plus 4096 bytes, so that many small inserts do not each
        // resize the buffer: 8000 bytes with 10 needed grow by 6096.
        const size_t extra = std::max(needed, m_buffer.size() / 4 + 4096);
        m_buffer.resize(m_buffer.size() + extra);
        // The text after the gap moves to the new end of the buffer, which leaves the added space
        // inside the gap.
        if (after > 0) std::memmove(&m_buffer[m_buffer.size() - after], &m_buffer[m_gapEnd], after);
        m_gapEnd = m_buffer.size() - after;
    }

    std::string m_buffer;
    size_t m_gapStart;
    size_t m_gapEnd;
};

}  // namespace

// Inverts the register on the way in and out. The two inversions cancel between calls, so a result
// passed as crc continues the same checksum over the next piece.
uint32_t JournalCrc32c(const void* data, size_t length, uint32_t crc) {
    const auto* bytes = static_cast<const unsigned char*>(data);
#if defined(__x86_64__)
    // The processor is asked once and the answer kept for later calls.
    static const bool instruction = __builtin_cpu_supports("sse4.2");
    if (instruction) return ~Crc32cInstruction(bytes, length, ~crc);
#endif
    return ~Crc32cTable(bytes, length, ~crc);
}

bool Vx_JournalIdentity::operator==(const Vx_JournalIdentity& other) const {
    return path == other.path && caption == other.caption && encoding == other.encoding && bom == other.bom &&
           eolMode == other.eolMode && fileKnown == other.fileKnown && fileSize == other.fileSize &&
           fileModified == other.fileModified;
}

// Ends inside the text record, after its type and length. The caller must follow it with exactly
// textLength bytes of text and then with EncodeJournalTextEnd.
std::string EncodeJournalHead(const Vx_JournalIdentity& identity, size_t textLength) {
    std::string out;
    out.append(vx_journal::kMagic, sizeof vx_journal::kMagic);
    PutU32(out, vx_journal::kVersion);
    // Collected apart from the output, because the record's length has to be written before its
    // fields.
    std::string fields;
    PutBytes(fields, identity.path);
    PutBytes(fields, identity.caption);
    PutBytes(fields, identity.encoding);
    fields.push_back(identity.bom ? 1 : 0);
    // A mode outside 0..2 is written as 2, since ParseIdentity would refuse the whole journal for
    // it.
    fields.push_back(
        static_cast<char>(identity.eolMode >= 0 && identity.eolMode <= 2 ? identity.eolMode : 2));
    fields.push_back(identity.fileKnown ? 1 : 0);
    PutU64(fields, static_cast<uint64_t>(identity.fileSize));
    PutU64(fields, static_cast<uint64_t>(identity.fileModified));
    const size_t start = BeginRecord(out, vx_journal::kIdentityRecord, fields.size());
    out += fields;
    EndRecord(out, start);
    BeginRecord(out, vx_journal::kTextRecord, textLength);
    return out;
}

// Builds the record's five leading bytes again just to checksum them, so the text need not be
// copied. The length must be the one given to EncodeJournalHead.
std::string EncodeJournalTextEnd(const char* text, size_t length) {
    std::string head;
    BeginRecord(head, vx_journal::kTextRecord, length);
    std::string out;
    PutU32(out, JournalCrc32c(text, length, JournalCrc32c(head.data(), head.size())));
    return out;
}

std::string EncodeJournalStart(const Vx_JournalIdentity& identity, const char* text, size_t length) {
    std::string out = EncodeJournalHead(identity, length);
    out.append(text, length);
    out += EncodeJournalTextEnd(text, length);
    return out;
}

// The payload is two 8-byte numbers and the inserted bytes, so inserting 3 bytes makes 19.
// Positions refer to the text as the earlier edits left it, so records must be appended in the
// order of the edits.
void AppendEditRecord(std::string& out, uint64_t position, uint64_t deleted, const char* inserted,
                      size_t length) {
    const size_t start = BeginRecord(out, vx_journal::kEditRecord, 16 + length);
    PutU64(out, position);
    PutU64(out, deleted);
    out.append(inserted, length);
    EndRecord(out, start);
}

const char* DescribeJournalError(Vx_JournalError error) {
    switch (error) {
        case Vx_JournalError::kNone:
            return "";
        case Vx_JournalError::kUnreadable:
            return "it cannot be read";
        case Vx_JournalError::kLink:
            return "it is a symbolic link";
        case Vx_JournalError::kNotRegular:
            return "it is not a regular file";
        case Vx_JournalError::kOtherOwner:
            return "it belongs to another user";
        case Vx_JournalError::kTooLarge:
            return "it is too large to be a journal";
        case Vx_JournalError::kNotJournal:
            return "it is not a journal of unsaved changes";
        case Vx_JournalError::kOtherVersion:
            return "it was written by another version of the program";
        case Vx_JournalError::kDamaged:
            return "its beginning is damaged";
    }
    return "";
}

Vx_JournalError ReadJournal(int dirFd, const std::string& name, Vx_JournalContents& contents) {
    struct stat info;
    // Looks at the name itself without following a link, so a link or a device is turned away
    // before anything is opened.
    if (fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Vx_JournalError::kUnreadable;
    if (S_ISLNK(info.st_mode)) return Vx_JournalError::kLink;
    if (!S_ISREG(info.st_mode)) return Vx_JournalError::kNotRegular;
    // Non-blocking: a FIFO put in its place meanwhile does not hang the open.
    const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // With O_NOFOLLOW, ELOOP means that the name has become a symbolic link since the check above.
    if (fd < 0) return errno == ELOOP ? Vx_JournalError::kLink : Vx_JournalError::kUnreadable;
    Vx_JournalError result = Vx_JournalError::kNone;
    // Asks again through the open descriptor, because the name may lead to another file by now;
    // owner and size are therefore judged on the file that is read.
    if (fstat(fd, &info) != 0)
        result = Vx_JournalError::kUnreadable;
    else if (!S_ISREG(info.st_mode))
        result = Vx_JournalError::kNotRegular;
    else if (info.st_uid != geteuid())
        result = Vx_JournalError::kOtherOwner;
    else if (static_cast<uint64_t>(info.st_size) > vx_journal::kMaxJournalBytes)
        result = Vx_JournalError::kTooLarge;
    else {
        // A text of gigabytes may not fit in memory next to everything else.
        try {
            result = ReadJournalFrom(fd, static_cast<uint64_t>(info.st_size), contents);
        } catch (const std::bad_alloc&) {
            // Drops a partly read identity or text, so the caller does not get half a result.
            contents = Vx_JournalContents();
            result = Vx_JournalError::kUnreadable;
        }
    }
    close(fd);
    return result;
}

// The descriptor must stand at the start of the file. No more than fileSize bytes are read, so
// records appended meanwhile are left out.
Vx_JournalError ReadJournalFrom(int fd, uint64_t fileSize, Vx_JournalContents& contents) {
    contents = Vx_JournalContents();
    unsigned char start[12];
    const size_t have = static_cast<size_t>(std::min<uint64_t>(fileSize, sizeof start));
    if (!ReadExact(fd, start, have)) return Vx_JournalError::kUnreadable;
    // Judged before the length, so 5 bytes are not a journal at all, while 10 bytes that begin
    // with the magic are a damaged one.
    if (have < sizeof vx_journal::kMagic ||
        std::memcmp(start, vx_journal::kMagic, sizeof vx_journal::kMagic) != 0)
        return Vx_JournalError::kNotJournal;
    if (have < sizeof start) return Vx_JournalError::kDamaged;
    if (GetU32(start + 8) != vx_journal::kVersion) return Vx_JournalError::kOtherVersion;
    uint64_t left = fileSize - sizeof start;
    uint8_t type = 0;
    std::string payload;
    if (!ReadRecord(fd, left, type, payload) || type != vx_journal::kIdentityRecord ||
        !ParseIdentity(payload, contents.identity))
        return Vx_JournalError::kDamaged;
    std::string text;
    if (!ReadRecord(fd, left, type, text) || type != vx_journal::kTextRecord)
        return Vx_JournalError::kDamaged;
    GapText edited(std::move(text));
    // Reaches zero only when the last record ends exactly at the end of the file.
    while (left > 0) {
        // The edits before a bad record still count. Those after it are given up, because their
        // positions depend on the edit that was lost.
        if (!ReadRecord(fd, left, type, payload) || type != vx_journal::kEditRecord || payload.size() < 16) {
            contents.tailIgnored = true;
            break;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(payload.data());
        // Apply leaves the text unchanged when an edit does not fit, so the result is the state
        // after the last good one.
        if (!edited.Apply(GetU64(p), GetU64(p + 8), payload.data() + 16, payload.size() - 16)) {
            contents.tailIgnored = true;
            break;
        }
        ++contents.edits;
    }
    contents.text = edited.Take();
    return Vx_JournalError::kNone;
}
