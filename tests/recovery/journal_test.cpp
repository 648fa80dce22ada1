// Journal files: what is written reads back as the text it describes, and a
// damaged, foreign or strange file is refused or read up to its damage,
// never more.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "recovery/journal_format.h"
#include "recovery/journal_store.h"
#include "support/test_util.h"

namespace vxtest {
namespace {

// One edit as a journal record holds it. Position and lengths count bytes, and the position refers
// to the text as the earlier edits left it, so edits make sense only in order.
struct Edit {
    uint64_t position;
    uint64_t deleted;
    std::string inserted;
};

// The model the reader is compared with: it applies the first count edits to its own copy of the
// text. A position past the end would make replace throw.
std::string Applied(std::string text, const std::vector<Edit>& edits, size_t count) {
    for (size_t i = 0; i < count; ++i) text.replace(edits[i].position, edits[i].deleted, edits[i].inserted);
    return text;
}

// The bytes of a whole journal: the start with identity and full text, then one record per edit in
// order. Tests can cut or damage them before they reach a file.
std::string Journal(const Vx_JournalIdentity& identity, const std::string& text,
                    const std::vector<Edit>& edits) {
    std::string bytes = EncodeJournalStart(identity, text.data(), text.size());
    for (const Edit& edit : edits)
        AppendEditRecord(bytes, edit.position, edit.deleted, edit.inserted.data(), edit.inserted.size());
    return bytes;
}

Vx_JournalError ReadFile(const std::string& path, Vx_JournalContents& contents) {
    return ReadJournal(AT_FDCWD, path, contents);
}

// Characters of one to four bytes with both kinds of line end, so that byte offsets and character
// counts differ. The literal is split before "e" because the hex escape would swallow that letter
// as another digit.
const std::string kText =
    "caf\xC3\xA9 Stra\xC3\x9F"
    "e\n\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n"
    "\xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80\n";

// Bit by bit, as the checksum is defined.
uint32_t ReferenceCrc32c(const std::string& bytes) {
    // The register starts with all bits set and is inverted at the end, as CRC-32C asks; each byte
    // goes in low bit first, which is why the constant is the reflected polynomial.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? 0x82F63B78u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

TEST(JournalFormat, ChecksumIsCrc32cInPiecesAndWhole) {
    std::mt19937 random(32);
    std::string large(1 << 20, '\0');
    for (char& byte : large) byte = static_cast<char>(random());
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"check string", "123456789"},
        {"odd length", kText},
        {"a megabyte", large},
    };
    // The well-known check value of CRC-32C for these nine digits. It ties the code to the
    // standard and not just to ReferenceCrc32c, which could share a mistake.
    EXPECT_EQ(JournalCrc32c("123456789", 9), 0xE3069283u);
    for (const auto& c : cases) {
        EXPECT_EQ(JournalCrc32c(c.bytes.data(), c.bytes.size()), ReferenceCrc32c(c.bytes)) << c.label;
        // Splits just past the middle: 9 bytes into 5 and 4, a megabyte at the odd offset 524289.
        // For the empty input 1 would lie past the end, so the split is at 0.
        const size_t half = c.bytes.size() / 2 + 1 <= c.bytes.size() ? c.bytes.size() / 2 + 1 : 0;
        const uint32_t first = JournalCrc32c(c.bytes.data(), half);
        // The first piece's checksum is handed on as the start value; going on from it must give
        // the same result as one pass.
        EXPECT_EQ(JournalCrc32c(c.bytes.data() + half, c.bytes.size() - half, first),
                  ReferenceCrc32c(c.bytes))
            << c.label;
    }
}

TEST(JournalFormat, WhatIsWrittenReadsBackAsTheEditedText) {
    struct Case {
        const char* label;
        Vx_JournalIdentity identity;
        std::string text;
        std::vector<Edit> edits;
    };
    Vx_JournalIdentity file;
    file.path = "/home/\xC3\xA9l\xC3\xA8ve/notes.txt";
    file.encoding = "windows-1251";
    file.eolMode = 0;
    file.fileKnown = true;
    file.fileSize = 12345;
    file.fileModified = 1700000000123456789;
    Vx_JournalIdentity untitled;
    untitled.caption = "Untitled 3";
    untitled.encoding = "utf-8";
    untitled.bom = true;
    untitled.eolMode = 2;
    Vx_JournalIdentity strayName = file;
    strayName.path = "/tmp/\xFF\xFEname";  // not UTF-8: kept as bytes
    strayName.eolMode = 1;
    const std::string withNul("a\0b\0c", 5);
    // The edits lean on each other. "typing at the end" adds 2 to its second position because the
    // first character takes two bytes. "empty text grows" goes from nothing to "x", then to 6
    // bytes with the five of withNul, and its last edit deletes those 6.
    const Case cases[] = {
        {"no edits", file, kText, {}},
        {"typing at the end",
         untitled,
         kText,
         {{kText.size(), 0, "\xC3\x9F"}, {kText.size() + 2, 0, "\xF0\x9F\x98\x80"}}},
        {"delete and replace", strayName, kText, {{0, 5, ""}, {3, 2, "\xD0\x96"}, {0, 0, "start "}}},
        {"empty text grows", untitled, "", {{0, 0, "x"}, {1, 0, withNul}, {0, 6, ""}}},
        {"bytes with NUL", file, withNul, {{2, 1, std::string("\0\0", 2)}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path =
            dir.Write(std::string(c.label) + ".vxj", Journal(c.identity, c.text, c.edits));
        Vx_JournalContents contents;
        ASSERT_EQ(ReadFile(path, contents), Vx_JournalError::kNone) << c.label;
        EXPECT_TRUE(contents.identity == c.identity) << c.label;
        EXPECT_TRUE(SameBytes(Applied(c.text, c.edits, c.edits.size()), contents.text)) << c.label;
        EXPECT_EQ(contents.edits, c.edits.size()) << c.label;
        EXPECT_FALSE(contents.tailIgnored) << c.label;
    }
}

TEST(JournalFormat, ManyScatteredEditsApplyInOrder) {
    std::mt19937 random(28);
    std::string text(200000, 'a');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + random() % 26);
    std::vector<Edit> edits;
    std::string expected = text;
    for (int i = 0; i < 3000; ++i) {
        const uint64_t position = random() % (expected.size() + 1);
        // About one edit in four may delete, at most 49 bytes and never more than are left. The
        // added 1 keeps the divisor above zero: at the end of the text it is 1 and the result 0.
        const uint64_t deleted =
            random() % 4 == 0 ? random() % std::min<uint64_t>(50, expected.size() - position + 1) : 0;
        // The fill is x, y or a lone 0xC3, so the text soon stops being valid UTF-8 and has to be
        // treated as bytes.
        const std::string inserted =
            random() % 3 == 0 ? std::string() : std::string(random() % 20, "xy\xC3\xA9"[i % 3]);
        edits.push_back({position, deleted, inserted});
        expected.replace(position, deleted, inserted);
    }
    TempDir dir;
    const std::string path = dir.Write("many.vxj", Journal(Vx_JournalIdentity(), text, edits));
    Vx_JournalContents contents;
    ASSERT_EQ(ReadFile(path, contents), Vx_JournalError::kNone);
    EXPECT_TRUE(SameBytes(expected, contents.text));
}

// A journal cut after any byte: refused while its start is incomplete,
// afterwards the text with the whole edit records before the cut.
TEST(JournalFormat, CutAtEveryByteGivesTheWholeRecordsBeforeTheCut) {
    Vx_JournalIdentity identity;
    identity.path = "/tmp/\xD0\xBA.txt";
    identity.encoding = "windows-1251";
    const std::vector<Edit> edits = {{3, 0, "\xC3\xA9"}, {0, 2, ""}, {5, 1, "\xF0\x9F\x98\x80!"}};
    const std::string whole = Journal(identity, kText, edits);
    const size_t startLength = EncodeJournalStart(identity, kText.data(), kText.size()).size();
    // Entry n is the offset at which the file holds exactly n whole records; entry 0 is the end of
    // the start.
    std::vector<size_t> recordEnds = {startLength};
    for (const Edit& edit : edits) {
        std::string record;
        AppendEditRecord(record, edit.position, edit.deleted, edit.inserted.data(), edit.inserted.size());
        recordEnds.push_back(recordEnds.back() + record.size());
    }
    TempDir dir;
    const std::string path = dir.Path("cut.vxj");
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        ASSERT_TRUE(WriteFileBytes(path, whole.substr(0, cut)));
        Vx_JournalContents contents;
        const Vx_JournalError error = ReadFile(path, contents);
        // Without the full magic the file cannot be told from any other; with it, a start that
        // breaks off is a damaged journal.
        if (cut < sizeof vx_journal::kMagic) {
            EXPECT_EQ(error, Vx_JournalError::kNotJournal) << cut;
            continue;
        }
        if (cut < startLength) {
            EXPECT_EQ(error, Vx_JournalError::kDamaged) << cut;
            continue;
        }
        ASSERT_EQ(error, Vx_JournalError::kNone) << cut;
        size_t whole_records = 0;
        while (whole_records < edits.size() && recordEnds[whole_records + 1] <= cut) ++whole_records;
        EXPECT_EQ(contents.edits, whole_records) << cut;
        EXPECT_EQ(contents.text, Applied(kText, edits, whole_records)) << cut;
        // A cut exactly on a record's end leaves nothing over, and one elsewhere leaves a partial
        // record that must be reported as ignored.
        EXPECT_EQ(contents.tailIgnored, recordEnds[whole_records] != cut) << cut;
    }
}

TEST(JournalFormat, DamagedForeignAndStrangeFilesAreRefusedOrReadUpToTheDamage) {
    Vx_JournalIdentity identity;
    identity.encoding = "utf-8";
    // Each edit inserts at 0, so the text shows how many were applied: after two it begins "two
    // one ".
    const std::vector<Edit> edits = {{0, 0, "one "}, {0, 0, "two "}, {0, 0, "three "}};
    const std::string good = Journal(identity, kText, edits);
    const size_t startLength = EncodeJournalStart(identity, kText.data(), kText.size()).size();
    std::string firstEdit;
    AppendEditRecord(firstEdit, 0, 0, "one ", 4);

    auto flipped = [&](size_t at) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
        return bytes;
    };
    std::string otherVersion = good;
    otherVersion[8] = 2;
    // An edit record claiming 2 GiB in a small file.
    std::string hugeLength = good.substr(0, startLength + firstEdit.size());
    // The four bytes after "E" are the length, lowest byte first: 0x7FFFFFFF, one less than 2 GiB.
    // It has to be checked against the bytes that are left in the file.
    hugeLength += std::string("E\xff\xff\xff\x7f", 5) + "short";
    // A well-formed record whose position lies past the text.
    std::string outside = good.substr(0, startLength + firstEdit.size());
    AppendEditRecord(outside, kText.size() + 100, 0, "x", 1);
    // This record is sound in itself, but reading ends at the one before it: a later edit relies
    // on the text that the failed one should have made.
    AppendEditRecord(outside, 0, 0, "never", 5);

    struct Case {
        const char* label;
        std::string bytes;
        Vx_JournalError error;
        size_t edits;  // applied, when readable
        bool tailIgnored;
    };
    // Damage in the start costs the whole journal, damage in a record only that record and those
    // after it: with the second edit corrupt, the intact third is not applied either.
    const Case cases[] = {
        {"intact", good, Vx_JournalError::kNone, 3, false},
        {"empty file", "", Vx_JournalError::kNotJournal, 0, false},
        {"some other file", "just some text that is not a journal\n", Vx_JournalError::kNotJournal, 0, false},
        {"another version", otherVersion, Vx_JournalError::kOtherVersion, 0, false},
        {"identity corrupt", flipped(20), Vx_JournalError::kDamaged, 0, false},
        {"text corrupt", flipped(startLength - 10), Vx_JournalError::kDamaged, 0, false},
        {"second edit corrupt", flipped(startLength + firstEdit.size() + 12), Vx_JournalError::kNone, 1,
         true},
        {"record length past the end", hugeLength, Vx_JournalError::kNone, 1, true},
        {"edit outside the text", outside, Vx_JournalError::kNone, 1, true},
        {"garbage after the records", good + "\x01\x02\x03", Vx_JournalError::kNone, 3, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.Write(std::string(c.label) + ".vxj", c.bytes);
        Vx_JournalContents contents;
        const Vx_JournalError error = ReadFile(path, contents);
        EXPECT_EQ(error, c.error) << c.label;
        if (error != Vx_JournalError::kNone) continue;
        EXPECT_EQ(contents.edits, c.edits) << c.label;
        EXPECT_EQ(contents.text, Applied(kText, edits, c.edits)) << c.label;
        EXPECT_EQ(contents.tailIgnored, c.tailIgnored) << c.label;
    }
}

TEST(JournalFormat, LinksFifosFoldersHugeAndForeignFilesAreRefusedWithoutReading) {
    TempDir dir;
    Vx_JournalIdentity identity;
    // A valid journal, so the link to it is refused for being a link and not for what it leads to.
    const std::string good = dir.Write("good.vxj", Journal(identity, kText, {}));
    ASSERT_EQ(symlink(good.c_str(), dir.Path("link.vxj").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.Path("fifo.vxj").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.Path("folder.vxj").c_str(), 0700), 0);
    {
        const int fd = open(dir.Path("huge.vxj").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // Makes a sparse file, one byte over the limit, without writing its content.
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(vx_journal::kMaxJournalBytes + 1)), 0);
        close(fd);
    }
    struct Case {
        const char* name;
        Vx_JournalError error;
    };
    std::vector<Case> cases = {
        {"link.vxj", Vx_JournalError::kLink},          {"fifo.vxj", Vx_JournalError::kNotRegular},
        {"folder.vxj", Vx_JournalError::kNotRegular},  {"huge.vxj", Vx_JournalError::kTooLarge},
        {"missing.vxj", Vx_JournalError::kUnreadable},
    };
    // Another user's file can only be made by root.
    if (geteuid() == 0) {
        const std::string foreign = dir.Write("foreign.vxj", Journal(identity, kText, {}));
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        cases.push_back({"foreign.vxj", Vx_JournalError::kOtherOwner});
    }
    for (const Case& c : cases) {
        Vx_JournalContents contents;
        EXPECT_EQ(ReadFile(dir.Path(c.name), contents), c.error) << c.name;
        EXPECT_NE(DescribeJournalError(c.error)[0], '\0') << c.name;
    }
}

}  // namespace
}  // namespace vxtest
