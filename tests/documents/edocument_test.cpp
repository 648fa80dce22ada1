// The editable document: loading, the cursor across block and piece borders
// and at the end, peeking, moving, and closing the file on release.
#include "documents/edocument.h"
#include "documents/cell_buffer.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "documents_test_util.h"

namespace {

using doctest::kBlock;
using doctest::PatternByte;

// How many descriptors of this process are open on the path.
int OpenDescriptorsOn(const std::string& path) {
    int count = 0;
    // Each entry here is a symbolic link to what the descriptor has open. A failure gives -1,
    // which no expected count can match.
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return -1;
    while (dirent* entry = readdir(fds)) {
        char target[PATH_MAX];
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
        // readlink does not terminate the text, so its length comes from n; "." and ".." are no
        // links and give -1. The match is by prefix, so a file whose longer name begins with this
        // path is counted too.
        if (n > 0 && std::string(target, n).rfind(path, 0) == 0) ++count;
    }
    closedir(fds);
    return count;
}

// Keeps the number of notifications and the size the document reports during the call, so a test
// can see that the new content is already in place when listeners hear of it.
class LoadListener : public Vx_eDocEvent {
public:
    void OnDocChanged(Vx_eDoc* doc) override {
        ++calls;
        sizeSeen = doc->GetSize();
    }
    int calls = 0;
    uint64_t sizeSeen = 0;
};

// A document whose pieces a test lays out by hand.
class PieceDoc : public Vx_eDoc {
public:
    using Vx_eDoc::SetPieces;
    // Content comes only from SetPieces, which the using-declaration makes callable from the
    // tests.
    bool Load(const wxString&) override { return false; }
};

struct EDocumentTest : testing::Test {
    vxtest::TempDir dir;

    // Writes the bytes into the test's own temporary directory and returns the full path in the
    // form that Load takes.
    wxString Make(const std::string& name, const std::string& bytes) {
        dir.Write(name, bytes);
        return dir.WxPath(name);
    }
    wxString MakePattern(const std::string& name, uint64_t size) {
        return Make(name, doctest::Pattern(size));
    }
};

TEST_F(EDocumentTest, EmptyDocumentAndEmptyFile) {
    Vx_eDocument doc;
    EXPECT_EQ(doc.GetSize(), 0u);
    // Even without content there is one piece, of length 0 after loading an empty file, so the
    // piece list is not empty.
    ASSERT_EQ(doc.GetPieces().size(), 1u);
    EXPECT_EQ(doc.ReadByte(), 0);

    LoadListener listener;
    doc.AddListener(&listener);
    ASSERT_TRUE(doc.Load(Make("empty", "")));
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(doc.GetSize(), 0u);
    ASSERT_EQ(doc.GetPieces().size(), 1u);
    EXPECT_EQ(doc.GetPieces()[0].length, 0u);
    EXPECT_EQ(doc.ReadByte(), 0);
    EXPECT_EQ(doc.GetPosition(), 0u);
    unsigned char byte = 'x';
    EXPECT_FALSE(doc.PeekByte(0, byte));
    EXPECT_EQ(doc.GetFileName(), dir.WxPath("empty"));
    EXPECT_FALSE(doc.IsReadOnly());
}

TEST_F(EDocumentTest, FailedLoadKeepsTheContent) {
    Vx_eDocument doc;
    LoadListener listener;
    doc.AddListener(&listener);
    ASSERT_TRUE(doc.Load(Make("a", "abc")));
    // A directory can be opened for reading on Linux, so it tests another way to fail than a
    // missing name does.
    mkdir(dir.Path("sub").c_str(), 0700);
    for (const char* name : {"missing", "sub"}) {
        EXPECT_FALSE(doc.Load(dir.WxPath(name))) << name;
        EXPECT_EQ(doc.GetFileName(), dir.WxPath("a"));
        EXPECT_EQ(doc.GetSize(), 3u);
    }
    // Only the first, successful load notified the listener.
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(doc.ReadByte(), 'a');
    char out[8] = {};
    // ReadBytes copies from the start of the document, whatever the cursor: the ReadByte above has
    // already taken the 'a', yet all three bytes arrive. The zeroed array supplies the terminator
    // for the string comparison.
    EXPECT_EQ(doc.ReadBytes(out, sizeof(out)), 3u);
    EXPECT_STREQ(out, "abc");
}

TEST_F(EDocumentTest, ByteByByteAcrossBlockBorders) {
    const uint64_t size = 600000;
    Vx_eDocument doc;
    LoadListener listener;
    doc.AddListener(&listener);
    ASSERT_TRUE(doc.Load(MakePattern("a", size)));
    EXPECT_EQ(listener.sizeSeen, size);
    for (uint64_t i = 0; i < size; ++i) {
        ASSERT_EQ(doc.GetPosition(), i);
        ASSERT_EQ(doc.ReadByte(), PatternByte(i)) << i;
    }
    EXPECT_EQ(doc.GetPosition(), size);
    // Reading at the end gives 0 and leaves the position alone, so a 0 by itself does not tell the
    // end from a zero byte; the position does.
    EXPECT_EQ(doc.ReadByte(), 0);
    EXPECT_EQ(doc.ReadByte(), 0);
    EXPECT_EQ(doc.GetPosition(), size);
    // 600000 bytes cover two full blocks and 75712 bytes of a third. The two reads at the end must
    // not load anything more.
    EXPECT_EQ(doc.GetFileBuffer()->BlockLoads(), 3u);  // one buffer call per block
}

TEST_F(EDocumentTest, PeekingNearTheEnd) {
    Vx_eDocument doc;
    ASSERT_TRUE(doc.Load(Make("a", "0123456789")));
    ASSERT_TRUE(doc.MoveCursor(8));
    unsigned char byte = 0;
    EXPECT_TRUE(doc.PeekByte(1, byte));
    EXPECT_EQ(byte, '9');
    // Offsets count from the cursor, so 3 means position 11 in a file of 10 bytes. PeekByte
    // reports this with false, ByteAt with 0, and neither moves the cursor.
    EXPECT_FALSE(doc.PeekByte(3, byte));
    EXPECT_EQ(doc.ByteAt(3), 0);
    EXPECT_EQ(doc.ByteAt(0), '8');
    EXPECT_EQ(doc.GetPosition(), 8u);
}

TEST_F(EDocumentTest, PeekAndSkipAcrossABlockBorder) {
    const uint64_t size = 2 * kBlock + 100;
    Vx_eDocument doc;
    ASSERT_TRUE(doc.Load(MakePattern("a", size)));
    ASSERT_TRUE(doc.MoveCursor(kBlock - 3));
    // Offsets 0 to 2 lie in the first block and 3 to 254 in the second.
    for (unsigned k = 0; k < 255; ++k) ASSERT_EQ(doc.ByteAt(k), PatternByte(kBlock - 3 + k)) << k;
    // The peek beyond the window loaded the next block; the window's bytes
    // are still those of the first block.
    EXPECT_EQ(doc.ReadByte(), PatternByte(kBlock - 3));
    // The read above left the cursor at kBlock - 2, so skipping 200 ends at kBlock + 198.
    doc.Skip(200);
    EXPECT_EQ(doc.GetPosition(), kBlock + 198);
    EXPECT_EQ(doc.ReadByte(), PatternByte(kBlock + 198));
    EXPECT_EQ(doc.ReadByte(), PatternByte(kBlock + 199));
}

TEST_F(EDocumentTest, PositionRelabelledAfterAMark) {
    Vx_eDocument doc;
    ASSERT_TRUE(doc.Load(Make("bom", "\xEF\xBB\xBFxyz")));
    doc.Skip(3);
    // SetPosition changes only the number that GetPosition reports, not the byte the cursor stands
    // on. The loop below ends by that number, so it must agree with the 3 bytes skipped.
    doc.SetPosition(3);
    std::string text;
    while (doc.GetPosition() < doc.GetSize()) text += static_cast<char>(doc.ReadByte());
    EXPECT_EQ(text, "xyz");

    // Rewind returns to the first byte but keeps the reported position, here 6 after the whole
    // file was read. SetPosition(0) is needed to make the two agree again.
    ASSERT_TRUE(doc.Rewind());  // the label continues
    EXPECT_EQ(doc.GetPosition(), 6u);
    doc.SetPosition(0);
    EXPECT_EQ(doc.ReadByte(), 0xEF);
    EXPECT_EQ(doc.GetPosition(), 1u);
}

TEST_F(EDocumentTest, MoveCursor) {
    const uint64_t size = 3 * kBlock + 10;
    Vx_eDocument doc;
    ASSERT_TRUE(doc.Load(MakePattern("a", size)));
    // The cases form one path: each delta starts where the case before it left the cursor, so
    // their order matters. For example, kBlock + 100 less 150 gives kBlock - 50, and 20 more gives
    // kBlock - 30.
    struct Case {
        int64_t delta;
        bool ok;
        uint64_t position;  // where the cursor stands afterwards
    } cases[] = {
        {100, true, 100},                       // inside the first window
        {int64_t(kBlock), true, kBlock + 100},  // into the next block
        {-150, true, kBlock - 50},              // back across the border
        {20, true, kBlock - 30},                // inside the window again
        {int64_t(2 * kBlock) + 39, true, size - 1},
        {1, false, size - 1},        // no byte there: stays
        {-int64_t(size), false, 0},  // before the start: rewound
        {int64_t(size) - 1, true, size - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        EXPECT_EQ(doc.MoveCursor(c.delta), c.ok);
        EXPECT_EQ(doc.GetPosition(), c.position);
        EXPECT_EQ(doc.ByteAt(0), PatternByte(c.position));
    }
    // ReadByte may step past the last byte to position size, where MoveCursor(1) refused to go.
    // From there, moving by -2 lands on size - 2.
    EXPECT_EQ(doc.ReadByte(), PatternByte(size - 1));
    EXPECT_EQ(doc.ReadByte(), 0);
    // Back from the parked cursor at the end.
    ASSERT_TRUE(doc.MoveCursor(-2));
    EXPECT_EQ(doc.GetPosition(), size - 2);
    EXPECT_EQ(doc.ReadByte(), PatternByte(size - 2));
}

TEST_F(EDocumentTest, WindowCountsAreBounded) {
    Vx_eDocument doc;
    ASSERT_TRUE(doc.Load(MakePattern("a", kBlock + 5000)));
    // AheadCount includes the byte under the cursor, BehindCount does not. Both are limited by
    // kReach and by the borders of the loaded block.
    EXPECT_EQ(doc.AheadCount(), Vx_eDoc::kReach);
    EXPECT_EQ(doc.BehindCount(), 0);
    ASSERT_TRUE(doc.MoveCursor(kBlock - 3000));
    EXPECT_EQ(doc.AheadCount(), 3000);  // the window ends with the block
    EXPECT_EQ(doc.BehindCount(), Vx_eDoc::kReach);
    // Window index 0 is the cursor's byte, so valid indexes run from -BehindCount() to
    // AheadCount() - 1; every seventh is sampled.
    for (int k = -doc.BehindCount(); k < doc.AheadCount(); k += 7)
        ASSERT_EQ(doc.ByteAtWindow(k), PatternByte(kBlock - 3000 + k)) << k;
    // The cursor now stands on the first byte of the second block: nothing lies behind it in this
    // window, and the 5000 bytes ahead are the rest of the file.
    ASSERT_TRUE(doc.MoveCursor(3000));
    EXPECT_EQ(doc.AheadCount(), 5000);
    EXPECT_EQ(doc.BehindCount(), 0);
}

TEST_F(EDocumentTest, CursorAcrossPieces) {
    // Pieces: part of a cell buffer, an empty piece, a range of a file that
    // straddles a block border, and another cell buffer.
    Vx_CellBuffer first, last;
    std::string firstBytes = "0123456789abcdefghij";
    first.Append(firstBytes.data(), firstBytes.size());
    last.Append("XYZ", 3);
    Vx_FileBuffer file(MakePattern("a", 2 * kBlock));
    ASSERT_TRUE(file.IsOpened());
    PieceDoc doc;
    // A piece is a buffer, a start in it and a length. The file range has 40 bytes before the
    // block border and 60 after it, and the total is 10 + 100 + 3 = 113. The pieces point to
    // buffers declared before the document, which therefore outlive it.
    doc.SetPieces({{&first, 5, 10}, {nullptr, 0, 0}, {&file, kBlock - 40, 100}, {&last, 0, 3}});
    std::string expected = firstBytes.substr(5, 10);
    for (uint64_t i = 0; i < 100; ++i) expected += static_cast<char>(PatternByte(kBlock - 40 + i));
    expected += "XYZ";
    ASSERT_EQ(doc.GetSize(), expected.size());

    std::string copy(expected.size() + 5, '\0');
    // 118 bytes are asked for; the count returned is the 113 that exist.
    EXPECT_EQ(doc.ReadBytes(&copy[0], copy.size()), expected.size());
    EXPECT_TRUE(copy.compare(0, expected.size(), expected) == 0);

    ASSERT_TRUE(doc.Rewind());
    doc.SetPosition(0);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Peeking across every piece border on the way.
        ASSERT_EQ(doc.ByteAt(3), i + 3 < expected.size() ? static_cast<unsigned char>(expected[i + 3]) : 0)
            << i;
        ASSERT_EQ(doc.ReadByte(), static_cast<unsigned char>(expected[i])) << i;
    }
    EXPECT_EQ(doc.ReadByte(), 0);
    EXPECT_EQ(doc.GetPosition(), expected.size());

    // Backwards from the end across all pieces, then forward again.
    for (int64_t back : {1, 3, 4, 50, 103, 113}) {
        // Rewind alone would leave the old position number, and the position check below would
        // then fail.
        ASSERT_TRUE(doc.Rewind());
        doc.SetPosition(0);
        ASSERT_TRUE(doc.MoveCursor(static_cast<int64_t>(expected.size()) - 1));
        // From the last byte, at 112, the targets are 112 (no move), 110 (first byte of the last
        // piece), 109 (last of the file piece), 63 (inside the file, past its block border), 10
        // (first of the file piece) and 0.
        ASSERT_TRUE(doc.MoveCursor(1 - back)) << back;
        size_t at = expected.size() - back;
        EXPECT_EQ(doc.GetPosition(), at);
        EXPECT_EQ(doc.ReadByte(), static_cast<unsigned char>(expected[at])) << back;
    }
    // SetCursor takes a piece index and an offset in that piece. The empty piece counts as index
    // 1, so piece 2 begins at 10 and offset 99 is byte 109.
    EXPECT_TRUE(doc.SetCursor(2, 99));
    EXPECT_EQ(doc.ReadByte(), static_cast<unsigned char>(expected[109]));
    // Offset 3 is just past the last piece's three bytes. The call fails and also leaves the
    // cursor at the end: had it stayed after byte 109, the next read would give 'X'.
    EXPECT_FALSE(doc.SetCursor(3, 3));
    EXPECT_EQ(doc.ReadByte(), 0);
}

TEST_F(EDocumentTest, ReadOnlyFileCannotBeCleared) {
    wxString name = Make("ro", "content");
    // The file must be protected before Load, because the document is expected to report read-only
    // once it is loaded.
    doctest::ReadOnlyFile readOnly(dir.Path("ro"));
    if (!readOnly.Ok()) GTEST_SKIP() << "this file system lets the file be written";
    Vx_eDocument doc;
    ASSERT_TRUE(doc.Load(name));
    EXPECT_TRUE(doc.IsReadOnly());
    // Clear leaves a read-only document as it is, with all 7 bytes.
    doc.Clear();
    EXPECT_EQ(doc.GetSize(), 7u);

    Vx_eDocument writable;
    ASSERT_TRUE(writable.Load(Make("rw", "content")));
    // Moving off the start first shows that Clear also brings the cursor back to 0.
    writable.MoveCursor(3);
    writable.Clear();
    EXPECT_EQ(writable.GetSize(), 0u);
    EXPECT_EQ(writable.GetPosition(), 0u);
    EXPECT_EQ(writable.ReadByte(), 0);
}

TEST_F(EDocumentTest, LastReleaseClosesTheFileAtOnce) {
    Make("a", "content");
    std::string path = dir.Path("a");
    // The document is on the heap because the last Release deletes it; the pointer must not be
    // used after that.
    auto* doc = new Vx_eDocument;
    doc->AddRef();
    ASSERT_TRUE(doc->Load(dir.WxPath("a")));
    EXPECT_EQ(OpenDescriptorsOn(path), 1);
    doc->AddRef();
    // Two references are held, so the first Release returns false and the file stays open. The
    // second returns true, and the descriptor is gone by the time it returns.
    EXPECT_FALSE(doc->Release());
    EXPECT_EQ(OpenDescriptorsOn(path), 1);
    EXPECT_TRUE(doc->Release());
    EXPECT_EQ(OpenDescriptorsOn(path), 0);
}

TEST_F(EDocumentTest, SparseFileNearItsEnd) {
    const uint64_t size = doctest::kFiveGiB + 7;
    // 'X' lies at 4294967295, the highest offset that fits in 32 bits, and 'Y' one further. An
    // offset cut to 32 bits would read position 0 instead, which holds a zero.
    if (!doctest::MakeSparseFile(dir.Path("big"), size, {{size - 5, "tail!"}, {(4ull << 30) - 1, "XY"}}))
        GTEST_SKIP() << "no sparse files here";
    Vx_eDocument doc;
    ASSERT_TRUE(doc.Load(dir.WxPath("big")));
    EXPECT_EQ(doc.GetSize(), size);
    ASSERT_TRUE(doc.MoveCursor((4ll << 30) - 1));
    EXPECT_EQ(doc.ReadByte(), 'X');
    EXPECT_EQ(doc.ReadByte(), 'Y');  // beyond 4 GiB
    EXPECT_EQ(doc.GetPosition(), (4ull << 30) + 1);
    // The distance is 1 GiB + 1 byte, from just after 'Y' to the 't' of the tail.
    ASSERT_TRUE(doc.MoveCursor(static_cast<int64_t>(size - 5 - doc.GetPosition())));
    std::string tail;
    while (doc.GetPosition() < doc.GetSize()) tail += static_cast<char>(doc.ReadByte());
    EXPECT_EQ(tail, "tail!");
    EXPECT_EQ(doc.ReadByte(), 0);
    // Six back from the end is the last zero byte before the tail, so the next two reads give 0
    // and then 't'.
    ASSERT_TRUE(doc.MoveCursor(-6));
    EXPECT_EQ(doc.ReadByte(), 0);
    EXPECT_EQ(doc.ReadByte(), 't');
}

}  // namespace
