// The file buffer: opening rules, the two-block cache at block borders,
// 64-bit positions, appending, and files changed by another program.
#include "documents/file_buffer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "documents_test_util.h"

namespace {

using doctest::kBlock;
using doctest::PatternByte;

// Each test gets a fresh folder. Make fills a file so that the byte at position i is
// PatternByte(i), which lets a test check any position without keeping a copy of the content.
struct FileBufferTest : testing::Test {
    vxtest::TempDir dir;

    wxString Make(const std::string& name, uint64_t size) {
        dir.Write(name, doctest::Pattern(size));
        return dir.WxPath(name);
    }
};

TEST_F(FileBufferTest, WholeFileInOneBlock) {
    Vx_FileBuffer buffer(Make("a", kBlock));
    ASSERT_TRUE(buffer.IsOpened());
    EXPECT_EQ(buffer.GetKind(), Vx_Buffer::Kind::kFileBuffer);
    EXPECT_EQ(buffer.GetSize(), kBlock);
    EXPECT_FALSE(buffer.IsReadOnly());
    EXPECT_EQ(buffer.GetName(), dir.WxPath("a"));
    // Opening already loads the first block into A. A start of -1 marks a slot that holds no
    // block.
    EXPECT_EQ(buffer.BlockAStart(), 0);
    EXPECT_EQ(buffer.BlockBStart(), -1);

    uint64_t pos = kBlock - 1;
    const unsigned char* data = nullptr;
    // GetChunk turns `pos` from a file position into an offset within the block, and returns how
    // many bytes remain up to the end of the block. At the last byte that is 1, and the offset
    // equals the position because the block starts at 0.
    EXPECT_EQ(buffer.GetChunk(pos, data), 1u);
    EXPECT_EQ(pos, kBlock - 1);
    EXPECT_EQ(*data, PatternByte(kBlock - 1));
    // The pointer leads into the cached block itself, so bytes before it can be reached as well.
    // The position is unsigned and has to be cast before it is negated.
    EXPECT_EQ(data[-static_cast<int64_t>(kBlock - 1)], PatternByte(0));
    EXPECT_EQ(buffer.BlockLoads(), 1u);  // all from the block read at opening
}

TEST_F(FileBufferTest, SecondBlockMovesTheFirstToBlockB) {
    Vx_FileBuffer buffer(Make("a", kBlock + 1));
    ASSERT_TRUE(buffer.IsOpened());
    // The second block holds a single byte, the smallest that needs a load of its own. Loading it
    // pushes block 0 from A to B.
    EXPECT_EQ(buffer.GetByte(kBlock), PatternByte(kBlock));
    EXPECT_EQ(buffer.BlockAStart(), static_cast<int64_t>(kBlock));
    EXPECT_EQ(buffer.BlockBStart(), 0);
    EXPECT_EQ(buffer.BlockLoads(), 2u);
    // Alternating between the two blocks reads nothing more from the file.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buffer.GetByte(5), PatternByte(5));
        EXPECT_EQ(buffer.GetByte(kBlock), PatternByte(kBlock));
    }
    EXPECT_EQ(buffer.BlockLoads(), 2u);
    EXPECT_EQ(buffer.GetByte(kBlock + 1), 0);  // past the end
}

TEST_F(FileBufferTest, ReadAcrossABlockBorderGoesStraightToTheFile) {
    Vx_FileBuffer buffer(Make("a", 3 * kBlock));
    ASSERT_TRUE(buffer.IsOpened());
    std::string expected = doctest::Pattern(3 * kBlock);
    // The rows run in order on one buffer, so `blockA` and `loads` describe the state left by all
    // rows so far. The last one covers block 2 from its first to its last byte; since it crosses
    // no border, it goes through the cache.
    struct Case {
        uint64_t pos, length;
        bool useCache;
        int64_t blockA;  // block A afterwards
        uint64_t loads;  // blocks loaded so far
    } cases[] = {
        {kBlock - 4, 10, true, 0, 1},                // spans two blocks: direct
        {kBlock + 4, 10, false, 0, 1},               // no cache asked: direct
        {kBlock + 4, 10, true, int64_t(kBlock), 2},  // inside block 1: cached
        {20, 3 * kBlock - 40, true, int64_t(kBlock), 2},
        {2 * kBlock, kBlock, true, int64_t(2 * kBlock), 3},
    };
    for (const Case& c : cases) {
        // The destination starts out as "x", so bytes that a read failed to deliver would show in
        // the comparison.
        std::string out(c.length, 'x');
        buffer.Read(c.pos, &out[0], c.length, c.useCache);
        EXPECT_EQ(out, expected.substr(c.pos, c.length)) << c.pos;
        EXPECT_EQ(buffer.BlockAStart(), c.blockA) << c.pos;
        EXPECT_EQ(buffer.BlockLoads(), c.loads) << c.pos;
    }
}

TEST_F(FileBufferTest, ChunkWalkLoadsEachBlockOnce) {
    const uint64_t size = 3 * kBlock + 12345;
    Vx_FileBuffer buffer(Make("a", size));
    ASSERT_TRUE(buffer.IsOpened());
    uint64_t pos = 0, chunks = 0;
    while (pos < size) {
        uint64_t offset = pos;
        const unsigned char* data = nullptr;
        uint64_t count = buffer.GetChunk(offset, data);
        ASSERT_GT(count, 0u);
        // The offset within the block is the position modulo the block size, and the walk steps
        // from border to border. With 12345 bytes after three full blocks this takes four chunks
        // and four loads.
        EXPECT_EQ(offset, pos % kBlock);
        for (uint64_t i = 0; i < count; ++i) ASSERT_EQ(data[i], PatternByte(pos + i)) << pos + i;
        pos += count;
        ++chunks;
    }
    EXPECT_EQ(pos, size);
    EXPECT_EQ(chunks, 4u);
    EXPECT_EQ(buffer.BlockLoads(), 4u);
    // Walking back from the end: block 2 is still cached (block B).
    uint64_t back = 2 * kBlock + 7;
    const unsigned char* data = nullptr;
    // The walk ended with block 3 in A and block 2 in B, so this step back is answered without a
    // load. From offset 7, kBlock - 7 bytes remain.
    EXPECT_EQ(buffer.GetChunk(back, data), kBlock - 7);
    EXPECT_EQ(*data, PatternByte(2 * kBlock + 7));
    EXPECT_EQ(buffer.BlockLoads(), 4u);
}

TEST_F(FileBufferTest, ChunkPointerSurvivesTheNextBlockLoad) {
    Vx_FileBuffer buffer(Make("a", 6 * kBlock));
    ASSERT_TRUE(buffer.IsOpened());
    // This sets up the risky case: the pointer taken next leads into slot B, the older of the two.
    // If the next load simply replaced B, it would overwrite those bytes, so the block used last
    // has to be the one that stays.
    buffer.GetByte(2 * kBlock);  // A = block 2, B = block 0
    uint64_t pos = 5;
    const unsigned char* data = nullptr;
    ASSERT_EQ(buffer.GetChunk(pos, data), kBlock - 5);  // block 0, served from B
    // A reader peeking one block ahead must not overwrite the bytes it
    // holds a pointer to.
    EXPECT_EQ(buffer.GetByte(3 * kBlock), PatternByte(3 * kBlock));
    // Checking every 997th byte samples the whole block and would reveal it being overwritten by
    // block 3.
    for (uint64_t i = 0; i < kBlock - 5; i += 997) ASSERT_EQ(data[i], PatternByte(5 + i)) << i;
}

TEST_F(FileBufferTest, WhatDoesNotOpen) {
    // An ordinary open of a fifo for reading waits until somebody writes to it. The buffer has to
    // turn it down without waiting, or this test would hang instead of fail.
    ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    mkdir(dir.Path("sub").c_str(), 0700);
    for (const char* name : {"missing", "sub", "sub/", "fifo"}) {
        Vx_FileBuffer buffer(dir.WxPath(name));
        EXPECT_FALSE(buffer.IsOpened()) << name;
        // Reading from a buffer that did not open is allowed and gives 0, as a read past the end
        // does.
        EXPECT_EQ(buffer.GetByte(0), 0);
    }
    Vx_FileBuffer empty(wxEmptyString);
    EXPECT_FALSE(empty.IsOpened());
    Vx_FileBuffer device(wxT("/dev/zero"));
    EXPECT_FALSE(device.IsOpened());
}

TEST_F(FileBufferTest, FileThatOpensOnlyForReadingIsReadOnly) {
    wxString name = Make("ro", 1000);
    // Some file systems, and users with extra rights, allow the write anyway. The read-only case
    // cannot be produced there, so the test is skipped.
    doctest::ReadOnlyFile readOnly(dir.Path("ro"));
    if (!readOnly.Ok()) GTEST_SKIP() << "this file system lets the file be written";
    Vx_FileBuffer buffer(name);
    ASSERT_TRUE(buffer.IsOpened());
    EXPECT_TRUE(buffer.IsReadOnly());
    EXPECT_EQ(buffer.GetByte(999), PatternByte(999));
    // Append returns the position it wrote at, and 0 is also what a first successful call returns.
    // Only the unchanged size and first byte below show that nothing was written.
    EXPECT_EQ(buffer.Append("abc", 3), 0u);  // writes nothing
    EXPECT_EQ(buffer.GetSize(), 1000u);
    EXPECT_EQ(buffer.GetByte(0), PatternByte(0));
}

TEST_F(FileBufferTest, EmptyFileOpens) {
    Vx_FileBuffer buffer(Make("empty", 0));
    ASSERT_TRUE(buffer.IsOpened());
    EXPECT_EQ(buffer.GetSize(), 0u);
    uint64_t pos = 0;
    const unsigned char* data = nullptr;
    EXPECT_EQ(buffer.GetChunk(pos, data), 0u);
    std::string out(4, 'x');
    // With nothing to read, the destination stays untouched; it is not filled with zeros.
    buffer.Read(0, &out[0], 4, true);
    EXPECT_EQ(out, "xxxx");
}

TEST_F(FileBufferTest, FilesThatReportNoSizeAreReadIntoMemory) {
    struct Case {
        std::string path;
        const char* start;  // what the content starts with
        bool inMemory;
    } cases[] = {
        {"/proc/self/status", "Name:", true},
        {"/proc/cpuinfo", "", true},
        {Make("empty", 0).ToStdString(), "", false},  // an ordinary empty file stays empty
    };
    for (const Case& c : cases) {
        Vx_FileBuffer buffer(wxString::FromUTF8(c.path));
        ASSERT_TRUE(buffer.IsOpened()) << c.path;
        EXPECT_EQ(buffer.IsInMemory(), c.inMemory) << c.path;
        EXPECT_EQ(buffer.GetSize() > 0, c.inMemory) << c.path;
        // Every way of reading gives the same bytes.
        std::string walked;
        for (uint64_t pos = 0; pos < buffer.GetSize();) {
            uint64_t offset = pos;
            const unsigned char* data = nullptr;
            uint64_t count = buffer.GetChunk(offset, data);
            ASSERT_GT(count, 0u);
            // Content held in memory is handed out in block-sized chunks too, so callers see the
            // same offsets as for a file on disk.
            EXPECT_EQ(offset, pos % kBlock);
            walked.append(reinterpret_cast<const char*>(data), count);
            pos += count;
        }
        // Three bytes more than the content are asked for. They must still be "x" afterwards,
        // which shows that the read stops at the end and leaves the rest alone.
        std::string direct(buffer.GetSize() + 3, 'x');
        buffer.Read(0, &direct[0], direct.size(), false);
        EXPECT_EQ(direct, walked + "xxx") << c.path;
        EXPECT_EQ(walked.rfind(c.start, 0), 0u) << c.path;
        if (c.inMemory) {
            EXPECT_EQ(walked.back(), '\n') << c.path;
            EXPECT_EQ(buffer.GetByte(buffer.GetSize() - 1), '\n') << c.path;
        }
        EXPECT_EQ(buffer.GetByte(buffer.GetSize()), 0) << c.path;
    }
}

TEST_F(FileBufferTest, AppendWritesOverTheStartWithoutShortening) {
    wxString name = Make("a", kBlock + 100);
    {
        Vx_FileBuffer buffer(name);
        ASSERT_TRUE(buffer.IsOpened());
        buffer.GetByte(kBlock);
        // The first write lands at position 0, not at the end of the file, and each further one
        // continues where the last stopped: "hello" at 0, " world" at 5.
        EXPECT_EQ(buffer.Append("hello", 5), 0u);
        // Both cached blocks are dropped after the write, because they could still hold the old
        // bytes and GetByte would return those.
        EXPECT_EQ(buffer.BlockAStart(), -1);
        EXPECT_EQ(buffer.BlockBStart(), -1);
        EXPECT_EQ(buffer.Append(" world", 6), 5u);
        EXPECT_EQ(buffer.GetSize(), kBlock + 100);
        EXPECT_EQ(buffer.GetByte(0), 'h');
        EXPECT_EQ(buffer.GetByte(10), 'd');
        // The eleven bytes of "hello world" fill positions 0 to 10, so position 11 is the first
        // that still has its old content.
        EXPECT_EQ(buffer.GetByte(11), PatternByte(11));
    }
    std::string content = dir.Read("a");
    EXPECT_EQ(content.size(), kBlock + 100);
    EXPECT_EQ(content.substr(0, 12), std::string("hello world") + char(PatternByte(11)));

    // Past the end the file and the size grow.
    wxString small = Make("b", 3);
    Vx_FileBuffer buffer(small);
    // Five bytes written from position 0 over a file of three leave a size of 5, not 8.
    EXPECT_EQ(buffer.Append("12345", 5), 0u);
    EXPECT_EQ(buffer.GetSize(), 5u);
    EXPECT_EQ(dir.Read("b"), "12345");

    // Once another file took the name, nothing is written to it.
    Vx_FileBuffer replaced(Make("c", 3));
    dir.Write("other", "new file");
    ASSERT_EQ(rename(dir.Path("other").c_str(), dir.Path("c").c_str()), 0);
    EXPECT_EQ(replaced.Append("12345", 5), 0u);
    EXPECT_EQ(replaced.GetSize(), 3u);
    EXPECT_EQ(dir.Read("c"), "new file");
}

TEST_F(FileBufferTest, FileShortenedByAnotherProgram) {
    const uint64_t size = 3 * kBlock;
    wxString name = Make("a", size);
    Vx_FileBuffer buffer(name);
    ASSERT_TRUE(buffer.IsOpened());
    // The cut goes through block 1, which keeps its first 1000 bytes. At this point only block 0
    // has been read.
    ASSERT_EQ(truncate(dir.Path("a").c_str(), kBlock + 1000), 0);

    EXPECT_EQ(buffer.GetSize(), size);  // the length measured at opening
    EXPECT_EQ(buffer.GetByte(kBlock + 999), PatternByte(kBlock + 999));
    EXPECT_EQ(buffer.GetByte(kBlock + 1000), 0);  // gone: reads as zero
    uint64_t pos = 2 * kBlock + 10;
    const unsigned char* data = nullptr;
    // The count still follows the length measured at opening, so a whole block's remainder is
    // reported. The part the file no longer has must be zeros and not leftovers of the block
    // loaded before.
    ASSERT_EQ(buffer.GetChunk(pos, data), kBlock - 10);
    for (uint64_t i = 0; i < kBlock - 10; i += 4099) EXPECT_EQ(data[i], 0);

    // A direct read stops short and leaves the rest of the destination.
    std::string out(2000, 'x');
    // A read through the cache sees zeros for the missing part, while this direct one writes only
    // the 1000 bytes it found. Callers cannot rely on the rest of their destination being cleared.
    buffer.Read(kBlock, &out[0], out.size(), false);
    EXPECT_EQ(out.substr(0, 1000), doctest::Pattern(kBlock + 1000).substr(kBlock));
    EXPECT_EQ(out.substr(1000), std::string(1000, 'x'));

    ASSERT_EQ(truncate(dir.Path("a").c_str(), 0), 0);
    EXPECT_EQ(buffer.GetByte(kBlock + 5), PatternByte(kBlock + 5));  // block 1 still cached
    EXPECT_EQ(buffer.GetByte(size - 1), 0);
}

TEST_F(FileBufferTest, FileDeletedByAnotherProgram) {
    wxString name = Make("a", 2 * kBlock);
    Vx_FileBuffer buffer(name);
    ASSERT_TRUE(buffer.IsOpened());
    // Only the first block was loaded at opening, so the second one has to come from the file
    // after its name is gone.
    ASSERT_EQ(unlink(dir.Path("a").c_str()), 0);
    // The open file keeps its content until it is closed.
    EXPECT_EQ(buffer.GetByte(2 * kBlock - 1), PatternByte(2 * kBlock - 1));
    EXPECT_EQ(buffer.GetByte(3), PatternByte(3));
}

TEST_F(FileBufferTest, SparseFileBeyondFourGiB) {
    const uint64_t size = doctest::kFiveGiB + 123;
    // The text "ABCDE" is written two bytes earlier, so this position holds "C". Cut to 32 bits
    // the position would become 3, which lies in a hole and reads as 0.
    const uint64_t past4G = (4ull << 30) + 3;
    if (!doctest::MakeSparseFile(dir.Path("big"), size,
                                 {{past4G - 2, "ABCDE"}, {size - 5, "tail!"}, {1ull << 31, "2G"}}))
        GTEST_SKIP() << "no sparse files here";
    Vx_FileBuffer buffer(dir.WxPath("big"));
    ASSERT_TRUE(buffer.IsOpened());
    EXPECT_EQ(buffer.GetSize(), size);
    EXPECT_EQ(buffer.GetByte(size - 1), '!');
    EXPECT_EQ(buffer.GetByte(past4G), 'C');
    // 2^31 is the first position that does not fit a signed 32-bit integer, so a conversion to int
    // on the way would miss the "2".
    EXPECT_EQ(buffer.GetByte(1ull << 31), '2');
    EXPECT_EQ(buffer.GetByte(size - 6), 0);

    uint64_t pos = size - 5;
    const unsigned char* data = nullptr;
    ASSERT_EQ(buffer.GetChunk(pos, data), 5u);
    EXPECT_EQ(pos, (size - 5) % kBlock);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 5), "tail!");

    // A direct read across the 4 GiB line.
    std::string out(5, 'x');
    buffer.Read(past4G - 2, &out[0], 5, false);
    EXPECT_EQ(out, "ABCDE");
    out.assign(8, 'x');
    // Eight bytes are asked for where five remain. The five arrive, and the last three characters
    // of the destination stay as they were.
    buffer.Read(size - 5, &out[0], 8, true);  // past the end: direct, short
    EXPECT_EQ(out, "tail!xxx");
}

}  // namespace
