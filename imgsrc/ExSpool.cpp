#include "imgsrc/ExSpool.h"

#include "platform/Clock.h"
#include "platform/FileMapping.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

// The header's words are shared with the producer, possibly in another process.
template <class T> T Load(T &field) {
    return std::atomic_ref<T>(field).load(std::memory_order_acquire);
}
template <class T> void Store(T &field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_release);
}

constexpr int kMaxWaitStep = 20;

} // namespace

CExSpool::~CExSpool() {
    std::lock_guard lock(m_lock);
    Detach(SPOOL_STATE_DESTROYED);
}

void CExSpool::Detach(UINT32 state) {
    if (m_view != nullptr) {
        Store(Header()->state, state);
        UnmapViewOfFile(m_view);
        m_view = nullptr;
        m_ring = nullptr;
    }
    if (m_mapping != nullptr) {
        CloseHandle(m_mapping);
        m_mapping = nullptr;
    }
}

int CExSpool::Open(const char * /*path*/, int /*forward*/) {
    std::lock_guard lock(m_lock);
    if (m_view != nullptr) return 0;
    m_mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, SPOOL_MAPPING_NAME);
    if (m_mapping == nullptr) {
        MessageBox(nullptr, "MAP FILE", "ExSpool", MB_OK);
        return 0;
    }
    m_view = MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, SPOOL_MAPPING_SIZE);
    if (m_view == nullptr) {
        CloseHandle(m_mapping);
        m_mapping = nullptr;
        MessageBox(nullptr, "MapViewOfFile", "ExSpool", MB_OK);
        return 0;
    }
    m_ring = static_cast<BYTE *>(m_view) + sizeof(tag_SPOOL_HEADER);
    Store(Header()->state, UINT32{SPOOL_STATE_READING});
    ++m_openCount;
    m_position = 0;
    m_positionCopy = 0;
    m_open = 1;
    return 1;
}

int CExSpool::CopyStep(char *destination, int wanted) {
    std::lock_guard lock(m_lock);
    if (m_view == nullptr) return -1;
    tag_SPOOL_HEADER *header = Header();
    // The ring size and position come from shared memory: only a ring inside the mapped view is
    // read.
    const UINT32 ringSize = Load(header->ringSize);
    const UINT32 readPos = Load(header->readPos);
    if (ringSize == 0 || ringSize > SPOOL_RING_SIZE || readPos >= ringSize) return -1;
    const UINT64 consumed = Load(header->bytesConsumed);
    INT32 available = static_cast<INT32>(static_cast<UINT32>(Load(header->bytesWritten)) -
                                         static_cast<UINT32>(consumed));
    if (available <= 0) {
        if (!Load(header->finished)) return 0;
        // Finished: bytes written before the flag are visible now; take them before stopping.
        available = static_cast<INT32>(static_cast<UINT32>(Load(header->bytesWritten)) -
                                       static_cast<UINT32>(consumed));
        if (available <= 0) return -1;
    }
    const int count =
        static_cast<int>(std::min<INT64>({available, INT64{ringSize} - readPos, INT64{wanted}}));
    if (destination != nullptr)
        std::memcpy(destination, m_ring + readPos, static_cast<size_t>(count));
    Store(header->readPos, static_cast<UINT32>((readPos + static_cast<UINT32>(count)) % ringSize));
    Store(header->bytesConsumed, consumed + static_cast<UINT64>(count));
    return count;
}

int CExSpool::Read(char *destination, int length) {
    if (destination == nullptr) return 0;
    return Take(destination, length);
}

int CExSpool::Take(char *destination, int length) {
    if (length <= 0) return 0;
    int delivered = 0;
    int waitStep = 0;
    while (delivered < length) {
        const int copied =
            CopyStep(destination ? destination + delivered : nullptr, length - delivered);
        if (copied < 0) break;
        if (copied > 0) {
            delivered += copied;
            m_position += copied;
            waitStep = 0;
            continue;
        }
        Sleep(static_cast<DWORD>(10 * waitStep + 1));
        if (waitStep < kMaxWaitStep) ++waitStep;
        {
            std::lock_guard lock(m_lock);
            if (m_view == nullptr || Load(Header()->state) > SPOOL_STATE_READING) break;
        }
        if (m_cancel.load()) break;
    }
    return delivered;
}

INT64 CExSpool::Seek(INT64 offset, int origin) {
    INT64 target;
    if (origin == 1)
        target = m_position + offset;
    else if (origin == 2)
        return m_position;
    else
        target = offset;
    while (target > m_position) {
        const int piece = static_cast<int>(std::min<INT64>(INT32_MAX, target - m_position));
        if (Take(nullptr, piece) < piece)
            break; // the spool stopped: the position stays where the data ended
    }
    m_positionCopy = m_position;
    return m_position;
}

INT64 CExSpool::GetSize() {
    std::lock_guard lock(m_lock);
    if (m_view == nullptr) return 0;
    // Written by another process: a size no stream can have reads as none.
    const UINT64 total = Load(Header()->totalSize);
    return total <= static_cast<UINT64>(INT64_MAX) ? static_cast<INT64>(total) : 0;
}

void CExSpool::Close(int state) {
    {
        std::lock_guard lock(m_lock);
        const bool finished = m_view != nullptr && Load(Header()->finished) != 0;
        Detach(finished ? UINT32{SPOOL_STATE_DONE} : static_cast<UINT32>(state));
    }
    m_open = 0;
}
