// The in-memory cell buffer: appending across cells, chunks and reads.
#include "documents/cell_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "documents_test_util.h"

namespace {

using doctest::kBlock;

TEST(CellBuffer, AppendFillsCellsAndReturnsTheOldSize) {
    Vx_CellBuffer buffer;
    EXPECT_EQ(buffer.GetKind(), Vx_Buffer::Kind::kCellBuffer);
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_FALSE(buffer.IsReadOnly());
    EXPECT_TRUE(buffer.GetName().empty());

    std::string bytes = doctest::Pattern(600000);
    // Append returns the size from before the call, which is the position where the new bytes
    // begin.
    EXPECT_EQ(buffer.Append(bytes.data(), 300000), 0u);
    EXPECT_EQ(buffer.GetSize(), 300000u);
    EXPECT_EQ(buffer.CellCount(), 2u);  // one full cell and 37856 bytes of a second
    // The second append first fills the 224288 bytes still free in the second cell, then puts
    // 75712 into a third.
    EXPECT_EQ(buffer.Append(bytes.data() + 300000, 300000), 300000u);
    EXPECT_EQ(buffer.Append(bytes.data(), 0), 600000u);
    EXPECT_EQ(buffer.GetSize(), 600000u);
    EXPECT_EQ(buffer.CellCount(), 3u);

    for (uint64_t pos :
         {uint64_t(0), kBlock - 1, kBlock, uint64_t(299999), uint64_t(300000), 2 * kBlock, uint64_t(599999)})
        EXPECT_EQ(buffer.GetByte(pos), doctest::PatternByte(pos)) << pos;
    // One past the end reads as 0; the pattern would give 159 there, so the zero cannot be pattern
    // data.
    EXPECT_EQ(buffer.GetByte(600000), 0);
}

// GetChunk takes a buffer position in pos and replaces it with the offset inside the cell. It
// returns the bytes left up to the cell's end or the buffer's end: position 299999 gives offset
// 37855 and count 1.
TEST(CellBuffer, ChunksStopAtCellBordersAndTheEnd) {
    Vx_CellBuffer buffer;
    std::string bytes = doctest::Pattern(300000);
    buffer.Append(bytes.data(), bytes.size());
    struct Case {
        uint64_t pos, count, offset;
    } cases[] = {
        {0, kBlock, 0},
        {kBlock - 1, 1, kBlock - 1},
        {kBlock, 300000 - kBlock, 0},
        {299999, 1, 299999 - kBlock},
    };
    for (const Case& c : cases) {
        uint64_t pos = c.pos;
        const unsigned char* data = nullptr;
        EXPECT_EQ(buffer.GetChunk(pos, data), c.count) << c.pos;
        EXPECT_EQ(pos, c.offset) << c.pos;
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(*data, doctest::PatternByte(c.pos));
        // The bytes before the pointer inside the block are readable too.
        if (c.offset) {
            // The offset is unsigned, so it is cast before negation to give a true negative index,
            // back to the cell's first byte.
            EXPECT_EQ(data[-static_cast<int64_t>(c.offset)], doctest::PatternByte(c.pos - c.offset));
        }
    }
    uint64_t pos = 300000;
    const unsigned char* data = nullptr;
    EXPECT_EQ(buffer.GetChunk(pos, data), 0u);
    EXPECT_EQ(data, nullptr);
}

TEST(CellBuffer, ReadCrossesCellsAndStopsAtTheEnd) {
    Vx_CellBuffer buffer;
    std::string bytes = doctest::Pattern(3 * kBlock + 5);
    buffer.Append(bytes.data(), bytes.size());
    std::string out(2 * kBlock + 12, 'x');
    // The range takes 10 bytes of the first cell, the whole second and third, and 2 bytes of the
    // fourth.
    buffer.Read(kBlock - 10, &out[0], out.size(), true);
    // Counting up to the first difference makes a failure print one index instead of two
    // half-megabyte strings.
    size_t mismatch = 0;
    while (mismatch < out.size() && out[mismatch] == bytes[kBlock - 10 + mismatch]) ++mismatch;
    EXPECT_EQ(mismatch, out.size()) << "first wrong byte";

    // Only 4 bytes remain before the end, so the other 6 must keep their 'x' filling.
    std::string tail(10, 'x');
    buffer.Read(bytes.size() - 4, &tail[0], tail.size(), false);
    EXPECT_EQ(tail, bytes.substr(bytes.size() - 4) + "xxxxxx");
}

}  // namespace
