#include "imgsrc/ExFile.h"

#include <algorithm>

CExFile::~CExFile() {
    Close(0);
}

int CExFile::Open(const char *path, int forward) {
    Close(0);
    if (path == nullptr || !m_file.Open(path)) return 0;
    m_fileSize = static_cast<INT64>(m_file.Size());
    const INT64 first = std::min(m_fileSize, kWindowSize);
    if (first <= 0 || !m_file.Map(0, static_cast<size_t>(first))) {
        Close(0);
        return 0;
    }
    m_base = m_file.View();
    m_windowStart = 0;
    m_windowLength = static_cast<UINT32>(first);
    m_position = 0;
    m_failedMappings = 0;
    m_forward = forward;
    m_path = path;
    return 1;
}

bool CExFile::MoveWindow(INT64 position) {
    const INT64 granule = static_cast<INT64>(plat::MappedFile::kGranularity);
    INT64 start;
    if (m_forward)
        start = position / granule * granule;
    else
        start = position <= kBackwardReach ? 0 : (position - kBackwardReach) / granule * granule;
    const INT64 length = std::min(kWindowSize, m_fileSize - start);
    m_base = nullptr;
    m_windowLength = 0;
    if (m_file.IsOpen() && length > 0 &&
        m_file.Map(static_cast<uint64_t>(start), static_cast<size_t>(length))) {
        m_base = m_file.View();
        m_windowStart = start;
        m_windowLength = static_cast<UINT32>(length);
        return true;
    }
    if (++m_failedMappings >= kMapFailuresBeforeReopen) {
        // The mapping keeps failing: start over on the same file; the caller retries the read.
        const CString path = m_path;
        const int forward = m_forward;
        const INT64 resumeAt = m_position;
        if (Open(path, forward)) m_position = resumeAt;
    }
    return false;
}

int CExFile::Read(char *destination, int length) {
    if (destination == nullptr || length <= 0 || m_position < 0 || m_position >= m_fileSize)
        return 0;
    const INT64 windowEnd = m_windowStart + m_windowLength;
    const bool outside = m_base == nullptr || m_position < m_windowStart ||
                         (m_position + length > windowEnd && windowEnd < m_fileSize);
    if (outside && !MoveWindow(m_position)) return 0;
    const INT64 available = m_windowStart + m_windowLength - m_position;
    const int count = static_cast<int>(std::min<INT64>(length, available));
    if (count <= 0) return 0;
    if (!m_file.Copy(static_cast<uint64_t>(m_position), destination, static_cast<size_t>(count))) {
        // The file shrank under the mapping or could not be read: give up this reader's window.
        Close(0);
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
    m_base = nullptr;
    m_windowLength = 0;
    m_windowStart = 0;
}
