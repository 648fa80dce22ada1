// The file buffer and its two-block cache.
#include "documents/file_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

static_assert(sizeof(off_t) == 8, "file positions must be 64-bit");

bool Vx_FileBuffer::FileHandle::Open(const wxString& name, const char* mode) {
    Close();
    wxCharBuffer path = name.fn_str();
    if (!path.data() || !*path.data()) return false;
    bool write = strchr(mode, '+') != nullptr;
    // O_NONBLOCK keeps a named pipe from blocking the open; it is refused
    // below like every other file that is not a regular one.
    int fd = open(path.data(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_file = fdopen(fd, mode);
    if (!m_file) {
        close(fd);
        return false;
    }
    // Reads go in whole blocks or straight into the caller's memory; a
    // stream buffer would only add a copy.
    setvbuf(m_file, nullptr, _IONBF, 0);
    m_name = name;
    return true;
}

bool Vx_FileBuffer::FileHandle::Close() {
    if (!m_file) return true;
    bool ok = fclose(m_file) == 0;
    m_file = nullptr;
    return ok;
}

size_t Vx_FileBuffer::FileHandle::Read(void* buffer, size_t count) {
    return m_file ? fread(buffer, 1, count, m_file) : 0;
}

size_t Vx_FileBuffer::FileHandle::Write(const void* buffer, size_t count) {
    return m_file ? fwrite(buffer, 1, count, m_file) : 0;
}

bool Vx_FileBuffer::FileHandle::Flush() { return m_file && fflush(m_file) == 0; }

bool Vx_FileBuffer::FileHandle::Seek(int64_t pos, int origin) {
    return m_file && fseeko(m_file, pos, origin) == 0;
}

int64_t Vx_FileBuffer::FileHandle::Size() {
    struct stat info;
    if (!m_file || fstat(fileno(m_file), &info) != 0) return -1;
    return static_cast<int64_t>(info.st_size);
}

bool Vx_FileBuffer::FileHandle::SameFile(FileHandle& other) {
    struct stat mine, theirs;
    return m_file && other.m_file && fstat(fileno(m_file), &mine) == 0 &&
           fstat(fileno(other.m_file), &theirs) == 0 && mine.st_dev == theirs.st_dev &&
           mine.st_ino == theirs.st_ino;
}

namespace {

// Whether this process may write the file (effective ids, as open checks
// them; an immutable file or a read-only file system answer no), asked
// without opening the file for writing.
bool MayWrite(const wxString& name) {
    wxCharBuffer path = name.fn_str();
    return path.data() && *path.data() && faccessat(AT_FDCWD, path.data(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

Vx_FileBuffer::Vx_FileBuffer(const wxString& fileName) : Vx_Buffer(Kind::kFileBuffer) {
    m_name = fileName;
    if (wxDirExists(fileName)) return;
    // Reading only: a descriptor opened for writing makes the system report
    // a written file when it is closed, whether anything was written or not.
    if (!m_file.Open(fileName, "rb")) return;
    m_readOnly = !MayWrite(fileName);
    int64_t length = m_file.Size();
    if (length < 0) {
        m_file.Close();
        return;
    }
    m_size = static_cast<uint64_t>(length);
    if (m_size == 0) {
        // Files the kernel makes up as they are read report no size; an
        // empty file simply reads nothing here.
        if (!ReadIntoMemory()) {
            m_file.Close();
            return;
        }
        if (m_inMemory) {
            m_opened = true;
            return;
        }
    }
    // Block B is allocated when it is first needed: most files fit in one.
    m_blockA.reset(new unsigned char[kBlockSize]);
    size_t first = static_cast<size_t>(std::min(m_size, kBlockSize));
    size_t got = m_file.Read(m_blockA.get(), first);
    if (got < first) memset(m_blockA.get() + got, 0, first - got);
    m_blockAStart = 0;
    m_blockLoads = 1;
    m_opened = true;
}

bool Vx_FileBuffer::ReadIntoMemory() {
    std::vector<unsigned char> memory;
    uint64_t used = 0;
    while (used < kMaxInMemory) {
        if (memory.size() == used)
            memory.resize(
                static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(2 * used, 65536), kMaxInMemory)));
        ssize_t got;
        do {
            got = read(m_file.Descriptor(), memory.data() + used, memory.size() - used);
        } while (got < 0 && errno == EINTR);
        if (got < 0) return false;
        if (got == 0) break;
        used += static_cast<uint64_t>(got);
    }
    if (used == 0) return true;  // an empty file
    memory.resize(static_cast<size_t>(used));
    memory.shrink_to_fit();
    m_memory = std::move(memory);
    m_size = used;
    m_inMemory = true;
    m_file.Close();  // everything is here
    return true;
}

Vx_FileBuffer::~Vx_FileBuffer() {
    m_writeFile.Close();
    m_file.Close();
}

const unsigned char* Vx_FileBuffer::Cached(uint64_t pos) {
    if (m_inMemory) return m_memory.data() + pos;
    uint64_t offset = pos % kBlockSize;
    auto start = static_cast<int64_t>(pos - offset);
    if (start == m_blockAStart) return m_blockA.get() + offset;
    if (start != m_blockBStart) {
        // Load into the older block's memory; block A becomes block B.
        if (m_blockAStart >= 0) {
            std::swap(m_blockA, m_blockB);
            std::swap(m_blockAStart, m_blockBStart);
        }
        if (!m_blockA) m_blockA.reset(new unsigned char[kBlockSize]);
        size_t wanted = static_cast<size_t>(std::min(kBlockSize, m_size - start));
        size_t got = m_file.Seek(start, SEEK_SET) ? m_file.Read(m_blockA.get(), wanted) : 0;
        // A file shortened by another program reads short: the missing
        // bytes read as zeros rather than stale memory.
        if (got < wanted) memset(m_blockA.get() + got, 0, wanted - got);
        m_blockAStart = start;
        ++m_blockLoads;
        return m_blockA.get() + offset;
    }
    // Served from block B, which becomes the most recently used block.
    std::swap(m_blockA, m_blockB);
    std::swap(m_blockAStart, m_blockBStart);
    return m_blockA.get() + offset;
}

unsigned char Vx_FileBuffer::GetByte(uint64_t pos) {
    if (!m_opened || pos >= m_size) return 0;
    return *Cached(pos);
}

uint64_t Vx_FileBuffer::GetChunk(uint64_t& pos, const unsigned char*& data) {
    if (!m_opened || pos >= m_size) {
        pos = 0;
        data = nullptr;
        return 0;
    }
    data = Cached(pos);
    uint64_t offset = pos % kBlockSize;
    uint64_t count = std::min(kBlockSize - offset, m_size - pos);
    pos = offset;
    return count;
}

void Vx_FileBuffer::Read(uint64_t pos, void* destination, uint64_t length, bool useCache) {
    if (!m_opened || length == 0) return;
    constexpr auto kMaxPos = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (pos > kMaxPos || length > kMaxPos - pos) return;
    uint64_t last = pos + length - 1;
    if (useCache && last < m_size && pos / kBlockSize == last / kBlockSize) {
        memcpy(destination, Cached(pos), length);
        return;
    }
    if (m_inMemory) {
        if (pos < m_size) memcpy(destination, m_memory.data() + pos, std::min(length, m_size - pos));
        return;
    }
    if (!m_file.Seek(static_cast<int64_t>(pos), SEEK_SET)) return;
    m_file.Read(destination, length);
}

uint64_t Vx_FileBuffer::Append(const void* data, uint64_t length) {
    uint64_t start = m_writePosition;
    if (!m_opened || m_readOnly || m_inMemory || length == 0) return start;
    if (!m_writeFile.IsOpen()) {
        // The name may lead elsewhere by now: only the file that is being
        // read is written.
        if (!m_writeFile.Open(m_name, "r+b")) return start;
        if (!m_writeFile.SameFile(m_file)) {
            m_writeFile.Close();
            return start;
        }
    }
    if (!m_writeFile.Seek(static_cast<int64_t>(m_writePosition), SEEK_SET)) return start;
    size_t written = m_writeFile.Write(data, length);
    m_writeFile.Flush();
    m_writePosition += written;
    if (m_writePosition > m_size) m_size = m_writePosition;
    m_blockAStart = -1;
    m_blockBStart = -1;
    return start;
}
