// The journal of a document's unsaved changes: what is written while the
// user works and read back at the next start after the program was killed.
//
// A journal file is the magic "VXJOURN\n", a 32-bit version and a sequence
// of records. Each record is its type (one byte), its payload length (32
// bits, little endian), the payload and a CRC-32 of the type, length and
// payload (CRC-32C). The first record is the document's identity, the second the
// whole text as the editor held it then (its UTF-8 bytes); every later one
// is an edit of that text (position, deleted length, inserted bytes). A
// record that is cut short or whose checksum fails ends the journal: what
// came before it is the text recovered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vx_journal {
constexpr char kMagic[8] = {'V', 'X', 'J', 'O', 'U', 'R', 'N', '\n'};
constexpr uint32_t kVersion = 1;
// The component holds at most INT_MAX bytes of text: no payload is larger.
constexpr uint64_t kMaxPayload = 0x7fffffffu;
// A journal holds one text and edits up to about its size before it is
// started afresh; anything much larger is not one of ours.
constexpr uint64_t kMaxJournalBytes = uint64_t(6) << 30;
constexpr uint8_t kIdentityRecord = 'I';
constexpr uint8_t kTextRecord = 'T';
constexpr uint8_t kEditRecord = 'E';
// Bytes a record adds around its payload: type, length, checksum.
constexpr size_t kRecordOverhead = 9;
// The name of a journal file ends so.
constexpr const char* kSuffix = ".vxj";
}  // namespace vx_journal

// CRC-32C (Castagnoli, as in iSCSI and ext4), continued from crc; with the
// processor's instruction where there is one, so that the checksum of a
// large text costs little next to writing it.
uint32_t JournalCrc32c(const void* data, size_t length, uint32_t crc = 0);

// What a document needs to be saved back as it would have been: the path
// as bytes (empty for an untitled document), the untitled caption, the
// encoding's catalogue name, the byte-order mark, the line-end mode (the
// component's: 0 CR LF, 1 CR, 2 LF) and the file as the editor last saw it.
struct Vx_JournalIdentity {
    std::string path;
    std::string caption;
    std::string encoding;
    bool bom = false;
    int eolMode = 2;
    bool fileKnown = false;
    int64_t fileSize = -1;
    int64_t fileModified = 0;  // nanoseconds since the epoch
    bool operator==(const Vx_JournalIdentity& other) const;
};

// The start of a journal: magic, version, identity and text records.
std::string EncodeJournalStart(const Vx_JournalIdentity& identity, const char* text, size_t length);
// The same in three parts, so that a large text is written from where it
// is: the start up to the text's bytes, then the text, then the end.
std::string EncodeJournalHead(const Vx_JournalIdentity& identity, size_t textLength);
std::string EncodeJournalTextEnd(const char* text, size_t length);
// Appends one edit record to out.
void AppendEditRecord(std::string& out, uint64_t position, uint64_t deleted, const char* inserted,
                      size_t length);

// What a journal gives back.
struct Vx_JournalContents {
    Vx_JournalIdentity identity;
    std::string text;
    // Edit records applied to the text.
    size_t edits = 0;
    // Bytes after the last whole record were left out (a write cut short).
    bool tailIgnored = false;
};

enum class Vx_JournalError {
    kNone,
    kUnreadable,    // cannot be opened or read
    kLink,          // a symbolic link
    kNotRegular,    // a FIFO, device, socket or folder
    kOtherOwner,    // owned by another user
    kTooLarge,      // larger than any journal we write
    kNotJournal,    // no magic
    kOtherVersion,  // written by another version of the program
    kDamaged,       // its identity or text record is cut short or corrupt
};

// A sentence for the user about why a journal was skipped.
const char* DescribeJournalError(Vx_JournalError error);

// Reads the journal named name in the folder dirFd (AT_FDCWD: a path),
// refusing links, anything but a regular file and files of other users. It
// never blocks on a FIFO and never reads more than the file holds.
Vx_JournalError ReadJournal(int dirFd, const std::string& name, Vx_JournalContents& contents);
// The same from an open descriptor of a regular file (checked already).
Vx_JournalError ReadJournalFrom(int fd, uint64_t fileSize, Vx_JournalContents& contents);
