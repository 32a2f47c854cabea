#include "imgsrc/ExFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Blocks start on page boundaries of the file.
constexpr INT64 kPage = 4096;

} // namespace

CExFile::~CExFile() {
    Close(0);
}

int CExFile::Open(const char *path, int forward) {
    Close(0);
    if (path == nullptr || !m_file.Open(path)) return 0;
    m_fileSize = static_cast<INT64>(m_file.Size());
    if (m_fileSize <= 0) {
        Close(0);
        return 0;
    }
    m_position = 0;
    m_failedReads = 0;
    m_forward = forward;
    m_path = path;
    return 1;
}

bool CExFile::FillBlock(INT64 position, int count) {
    m_blockLength = 0;
    // Forward the block starts on the page of the read; backward it starts on the first page
    // boundary that still lets it reach the read's end.
    INT64 start = m_forward ? position / kPage * kPage
                            : (position + count - kBlockSize + kPage - 1) / kPage * kPage;
    start = std::max<INT64>(start, 0);
    const INT64 length = std::min<INT64>(kBlockSize, m_fileSize - start);
    if (m_block.size() < size_t(kBlockSize)) m_block.resize(size_t(kBlockSize));
    const size_t got = m_file.ReadAt(uint64_t(start), m_block.data(), size_t(length));
    // The file is shorter now than the bytes asked for.
    if (INT64(got) < position + count - start) return false;
    m_blockStart = start;
    m_blockLength = int(got);
    return true;
}

void CExFile::Fail() {
    const INT64 position = m_position;
    Close(0);
    m_position = position;
}

int CExFile::Read(char *destination, int length) {
    if (destination == nullptr || length <= 0 || m_position < 0 || m_position >= m_fileSize)
        return 0;
    if (!m_file.IsOpen()) {
        // The file was given up: start over on the same path after the fifth failed read; the
        // caller retries the read.
        if (++m_failedReads >= kFailuresBeforeReopen) {
            const CString path = m_path;
            const int forward = m_forward;
            const INT64 resumeAt = m_position;
            if (Open(path, forward)) m_position = resumeAt;
        }
        return 0;
    }
    const int count = int(std::min<INT64>(length, m_fileSize - m_position));
    if (count < kNarrowRead) {
        const bool held = m_blockLength > 0 && m_position >= m_blockStart &&
                          m_position + count <= m_blockStart + m_blockLength;
        if (!held && !FillBlock(m_position, count)) {
            Fail();
            return 0;
        }
        std::memcpy(destination, m_block.data() + (m_position - m_blockStart), size_t(count));
    } else if (m_file.ReadAt(uint64_t(m_position), destination, size_t(count)) != size_t(count)) {
        // The file shrank under the reader or could not be read.
        Fail();
        return 0;
    }
    m_position += count;
    return count;
}

INT64 CExFile::Seek(INT64 offset, int origin) {
    switch (origin) {
    case 0:
        m_position = offset;
        break;
    case 1:
        m_position += offset;
        break;
    case 2:
        m_position = m_fileSize - offset;
        break;
    default:
        break;
    }
    return m_position;
}

void CExFile::Close(int /*state*/) {
    m_file.Close();
    m_blockLength = 0;
    m_blockStart = 0;
}
