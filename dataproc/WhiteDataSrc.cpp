#include "dataproc/WhiteDataSrc.h"

#include "platform/Path.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads exactly count bytes at an offset; false on a short read or an error.
bool ReadAt(int fd, void *destination, size_t count, INT64 offset) {
    auto *out = static_cast<BYTE *>(destination);
    while (count > 0) {
        ssize_t got = pread(fd, out, count, off_t(offset));
        if (got <= 0) return false;
        out += got;
        count -= size_t(got);
        offset += got;
    }
    return true;
}

} // namespace

CWhiteDataSrc::~CWhiteDataSrc() {
    Close();
}

int CWhiteDataSrc::Open(const char *path, int rowBytes, unsigned mode) {
    Close();
    if (!path || rowBytes <= 0 || rowBytes > (1 << 24)) return 0;
    std::string resolved = plat::ResolvePath(path);
    int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat info {};
    BYTE header[kHeaderSize];
    const INT64 record = INT64(rowBytes) * kRowsPerLine;
    // The line count is the file length over the record length; the header is a record's share
    // only when a record is shorter than it, so a file without one whole record has no lines.
    if (fstat(fd, &info) != 0 || INT64(info.st_size) < kHeaderSize + record ||
        !ReadAt(fd, header, sizeof header, 0)) {
        ::close(fd);
        return 0;
    }
    m_fd = fd;
    m_path = path;
    m_recordLength = int(record);
    m_lines = int((INT64(info.st_size) - kHeaderSize) / record);
    m_bottomUp = (mode & 4u) != 0;
    std::memcpy(&m_headerWord, header, 4);
    m_position = kHeaderSize;
    return 1;
}

int CWhiteDataSrc::ReadLine(BYTE *destination, int line) {
    if (m_fd < 0 || !destination || line < 0 || line >= m_lines) return 0;
    int stored = m_bottomUp ? m_lines - 1 - line : line;
    INT64 offset = kHeaderSize + INT64(stored) * m_recordLength;
    if (!ReadAt(m_fd, destination, size_t(m_recordLength), offset)) return 0;
    m_position = offset + m_recordLength;
    return 1;
}

void CWhiteDataSrc::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_lines = 0;
    m_recordLength = 0;
    m_position = 0;
    m_headerWord = 0;
    m_path.clear();
}
