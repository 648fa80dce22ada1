// A byte buffer over an open file, read through a cache of two aligned
// blocks of 256 KiB, so that documents stand on files of any size without
// loading them. The file stays open for reading while the buffer lives; it
// is opened for writing only when something is appended, so that viewing a
// file never looks like a change to programs that watch it.
#pragma once

#include <cstdio>
#include <memory>
#include <vector>

#include "documents/buffer.h"

class Vx_FileBuffer : public Vx_Buffer {
public:
    // Opens the file for reading; test IsOpened() and discard the buffer
    // when it is false (a missing file, a directory or anything but a
    // regular file, or a file that cannot be read). A file that this
    // process may not write is read-only. A regular file that reports no
    // size (those of /proc) is read to its end at once and held in memory;
    // of one that is longer than kMaxInMemory the buffer holds that much,
    // which is more than the editor takes.
    explicit Vx_FileBuffer(const wxString& fileName);
    ~Vx_FileBuffer() override;

    bool IsOpened() const { return m_opened; }

    unsigned char GetByte(uint64_t pos) override;
    uint64_t GetChunk(uint64_t& pos, const unsigned char*& data) override;
    // Bytes that the file no longer holds (it was shortened since it was
    // opened) leave the destination unchanged.
    void Read(uint64_t pos, void* destination, uint64_t length, bool useCache) override;
    // Writes at the write position (0 after opening, over the existing
    // content; the file is not shortened), advances it by what was written
    // and empties the cache. Returns the old write position. Nothing is
    // written to a read-only buffer, to a buffer held in memory, or when the
    // name no longer leads to the file that was opened.
    uint64_t Append(const void* data, uint64_t length) override;

    // Start positions of the cached blocks, -1 for an empty block (tests).
    int64_t BlockAStart() const { return m_blockAStart; }
    int64_t BlockBStart() const { return m_blockBStart; }
    // How many blocks were read from the file so far (tests).
    uint64_t BlockLoads() const { return m_blockLoads; }
    // Whether the content was read into memory at opening (tests).
    bool IsInMemory() const { return m_inMemory; }

    // The most a file without a reported size is read into memory: as much
    // as the editor refuses (its texts stay below 2 GiB).
    static constexpr uint64_t kMaxInMemory = 1ull << 31;

private:
    // The open file: a C stream on the file name, with 64-bit positions.
    class FileHandle {
    public:
        FileHandle() = default;
        FileHandle(const FileHandle&) = delete;
        FileHandle& operator=(const FileHandle&) = delete;
        ~FileHandle() { Close(); }

        // mode "rb" or "r+b"; only regular files open.
        bool Open(const wxString& name, const char* mode);
        bool Close();
        bool IsOpen() const { return m_file != nullptr; }
        int Descriptor() const { return m_file ? fileno(m_file) : -1; }
        size_t Read(void* buffer, size_t count);
        size_t Write(const void* buffer, size_t count);
        bool Flush();
        bool Seek(int64_t pos, int origin);
        // The size the system reports, -1 when it cannot be asked.
        int64_t Size();
        // Whether both handles stand on the same file.
        bool SameFile(FileHandle& other);

    private:
        FILE* m_file = nullptr;
        wxString m_name;
    };

    // Returns the cached byte at pos, loading its block when neither cached
    // block holds it. The block served last becomes block A, so a pointer
    // handed out by GetChunk survives one further block load.
    const unsigned char* Cached(uint64_t pos);
    // Reads the open file from its start to its end (at most kMaxInMemory
    // bytes) into m_memory; false when reading fails.
    bool ReadIntoMemory();

    FileHandle m_file;
    // Opened for the first Append.
    FileHandle m_writeFile;
    bool m_opened = false;
    bool m_inMemory = false;
    std::vector<unsigned char> m_memory;
    std::unique_ptr<unsigned char[]> m_blockA;
    int64_t m_blockAStart = -1;
    std::unique_ptr<unsigned char[]> m_blockB;
    int64_t m_blockBStart = -1;
    uint64_t m_writePosition = 0;
    uint64_t m_blockLoads = 0;
};
