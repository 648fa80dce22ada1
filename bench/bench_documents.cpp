// Reading speed of the document layer on a 1 GiB file with a warm page
// cache: plain fread into a buffer (the baseline), a walk through
// Vx_FileBuffer::GetChunk, every byte through the Vx_eDocument cursor, and
// for comparison a scan through the cursor's window.
// Prints MB/s and the ratios to the baseline (targets: GetChunk >= 0.8,
// ReadByte >= 0.25). Usage: bench_documents [size in MiB, default 1024]
#include <unistd.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "documents/edocument.h"
#include "documents/file_buffer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fills the file with a byte pattern in large writes.
bool WriteFile(const std::string& path, uint64_t size) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    // One 4 MiB block is filled once and written again and again, so memory use does not grow with
    // the file size.
    std::vector<unsigned char> chunk(4 << 20);
    // The low byte of i * 7 repeats every 256 bytes; i / 4093 shifts it by one every 4093 bytes.
    // At i = 4093 the sum is 28652, stored as 236.
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<unsigned char>(i * 7 + i / 4093);
    bool ok = true;
    // The counter goes up by a whole chunk even when the last part is shorter, which only ends the
    // loop: for 1 MiB, one write of 1 MiB takes it to 4 MiB.
    for (uint64_t written = 0; ok && written < size; written += chunk.size()) {
        size_t part = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - written));
        ok = fwrite(chunk.data(), 1, part, file) == part;
    }
    // fclose comes first so the file is closed after a failed write too; it also flushes, so its
    // own failure counts as a failed write.
    return fclose(file) == 0 && ok;
}

// The best of several runs, in seconds; the checksum keeps the work alive.
double Measure(int runs, const std::function<uint64_t()>& run, uint64_t& checksum) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        // Each run overwrites the checksum, so the caller gets that of the last run.
        checksum = run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

uint64_t FreadAll(const std::string& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return 0;
    std::vector<unsigned char> buffer(Vx_Buffer::kBlockSize);
    uint64_t total = 0, sum = 0;
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        total += got;
        // Only the two end bytes of a block are added, so the time is that of reading and not of
        // summing. ChunkWalk does the same with its chunks.
        sum += buffer[0] + buffer[got - 1];
    }
    fclose(file);
    return total + sum;
}

uint64_t ChunkWalk(const std::string& path) {
    // The buffer is opened anew in each run, so opening is part of the measured time, as fopen is
    // in FreadAll.
    Vx_FileBuffer buffer(wxString::FromUTF8(path.c_str()));
    if (!buffer.IsOpened()) return 0;
    uint64_t pos = 0, sum = 0;
    const uint64_t size = buffer.GetSize();
    while (pos < size) {
        uint64_t offset = pos;
        const unsigned char* data = nullptr;
        uint64_t count = buffer.GetChunk(offset, data);
        // A count of 0 before the end would repeat the loop forever and make data[count - 1] index
        // out of range.
        if (count == 0) break;
        sum += data[0] + data[count - 1];
        pos += count;
    }
    return pos + sum;
}

uint64_t ReadByteLoop(const std::string& path) {
    Vx_eDocument doc;
    if (!doc.Load(wxString::FromUTF8(path.c_str()))) return 0;
    const uint64_t size = doc.GetSize();
    uint64_t sum = 0;
    for (uint64_t i = 0; i < size; ++i) sum += doc.ReadByte();
    return size + sum;
}

// How a scanner that looks around the cursor reads: whole windows through
// ByteAtWindow, then MoveCursor past them.
uint64_t WindowScan(const std::string& path) {
    Vx_eDocument doc;
    if (!doc.Load(wxString::FromUTF8(path.c_str()))) return 0;
    const uint64_t size = doc.GetSize();
    uint64_t sum = 0, pos = 0;
    while (pos < size) {
        // The window can differ in length from round to round, so it is asked for again after each
        // move.
        int ahead = doc.AheadCount();
        if (ahead <= 0) break;
        for (int k = 0; k < ahead; ++k) sum += doc.ByteAtWindow(k);
        pos += static_cast<uint64_t>(ahead);
        // No move is made once the last byte has been read.
        if (pos < size && !doc.MoveCursor(ahead)) break;
    }
    return pos + sum;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer initializer;
    uint64_t mebibytes = argc > 1 ? strtoull(argv[1], nullptr, 10) : 1024;
    // Text that is not a number gives 0 from strtoull and so also falls back to 1024.
    if (mebibytes == 0) mebibytes = 1024;
    const uint64_t size = mebibytes << 20;

    const char* base = getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/vxbench-XXXXXX";
    // mkdtemp writes the final name over the X characters in place, so the path of the data file
    // can be built only afterwards.
    if (!mkdtemp(&folder[0])) {
        perror("mkdtemp");
        return 1;
    }
    std::string path = folder + "/data.bin";
    printf("bench_documents: %llu MiB file in %s\n", static_cast<unsigned long long>(mebibytes),
           folder.c_str());
    if (!WriteFile(path, size)) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        unlink(path.c_str());
        rmdir(folder.c_str());
        return 1;
    }
    uint64_t checksum = 0;
    FreadAll(path);  // warm the page cache

    const int runs = 5;
    // This local hides the C function fread for the rest of main.
    double fread = Measure(
        runs, [&] { return FreadAll(path); }, checksum);
    uint64_t freadSum = checksum;
    double chunk = Measure(
        runs, [&] { return ChunkWalk(path); }, checksum);
    uint64_t chunkSum = checksum;
    double byteLoop = Measure(
        3, [&] { return ReadByteLoop(path); }, checksum);
    uint64_t byteSum = checksum;
    double window = Measure(
        runs, [&] { return WindowScan(path); }, checksum);
    uint64_t windowSum = checksum;

    // The file goes first, as rmdir removes only an empty folder.
    unlink(path.c_str());
    rmdir(folder.c_str());

    // MB here means 10^6 bytes while the size is given in MiB: 1024 MiB in 0.5 s prints as 2147
    // MB/s.
    auto rate = [size](double seconds) { return static_cast<double>(size) / seconds / 1e6; };
    printf("%-34s %10s %10s %8s\n", "", "seconds", "MB/s", "ratio");
    printf("%-34s %10.3f %10.0f %8.2f\n", "fread into a 256 KiB buffer", fread, rate(fread), 1.0);
    // The ratio is baseline time over own time, so higher is faster: 0.20 s against 0.25 s gives
    // 0.80.
    printf("%-34s %10.3f %10.0f %8.2f  (target >= 0.80)\n", "Vx_FileBuffer::GetChunk walk", chunk,
           rate(chunk), fread / chunk);
    printf("%-34s %10.3f %10.0f %8.2f  (target >= 0.25)\n", "Vx_eDocument::ReadByte loop", byteLoop,
           rate(byteLoop), fread / byteLoop);
    printf("%-34s %10.3f %10.0f %8.2f  (for comparison)\n", "Vx_eDocument window scan", window, rate(window),
           fread / window);
    // The last two sums cover the size and every byte, so they agree when both scans reach the
    // end. The first two depend on where blocks begin and end, and agree with each other only if
    // the chunks match the fread blocks.
    printf("checksums: %llx %llx %llx %llx\n", static_cast<unsigned long long>(freadSum),
           static_cast<unsigned long long>(chunkSum), static_cast<unsigned long long>(byteSum),
           static_cast<unsigned long long>(windowSum));
    return 0;
}
