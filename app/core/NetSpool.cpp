#include "app/core/NetSpool.h"

#include "platform/FileMapping.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace zira {

namespace {

template <class T> T Load(T &field) {
    return std::atomic_ref<T>(field).load(std::memory_order_acquire);
}
template <class T> void Store(T &field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_release);
}

} // namespace

NetSpool::~NetSpool() {
    CloseNetSpool();
}

BOOL NetSpool::CreateNetSpool(const char *name) {
    CloseNetSpool();
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       SPOOL_MAPPING_SIZE, name);
    if (!mapping) return FALSE;
    // Another live process of the session (a second ZIRA receiving) holds the spool: its header
    // and ring are that process's job, never to be set up anew under it.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mapping);
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // The mapping's pages take their room in the session's folder only when first written,
    // and a write that finds the folder full kills the process: the room is taken now. The ring
    // may wait for it (each job asks again), the header written here may not.
    if (!Commit(mapping, SPOOL_MAPPING_SIZE) && !Commit(mapping, sizeof(tag_SPOOL_HEADER))) {
        const DWORD error = GetLastError();
        CloseHandle(mapping);
        SetLastError(error);
        return FALSE;
    }
    void *view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, SPOOL_MAPPING_SIZE);
    if (!view) {
        CloseHandle(mapping);
        return FALSE;
    }
    m_mapping = mapping;
    m_path = plat::MappingPath(name);
    m_view = static_cast<BYTE *>(view);
    m_ownView = true;
    InitHeader();
    return TRUE;
}

bool NetSpool::Commit(HANDLE mapping, UINT64 bytes) {
    return m_commit ? m_commit(mapping, bytes) : plat::CommitMapping(mapping, bytes);
}

void NetSpool::AttachMemory(void *memory) {
    CloseNetSpool();
    m_view = static_cast<BYTE *>(memory);
    m_ownView = false;
    InitHeader();
}

void NetSpool::InitHeader() {
    tag_SPOOL_HEADER *h = Header();
    Store(h->ringSize, SPOOL_RING_SIZE);
    Store(h->bytesWritten, UINT64{0});
    Store(h->bytesConsumed, UINT64{0});
    Store(h->writePos, UINT32{0});
    Store(h->readPos, UINT32{0});
    Store(h->state, UINT32{SPOOL_STATE_IDLE});
    Store(h->magic, SPOOL_MAGIC);
    m_written = 0;
    m_writePos = 0;
}

BOOL NetSpool::BeginSpoolJob(const tag_RIPCALL_REQUEST &request) {
    if (!m_view) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    tag_SPOOL_HEADER *h = Header();
    if (Load(h->state) == SPOOL_STATE_READING) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    // Taken again for each job (nothing when it is taken already): a job whose raster would
    // find the folder full is refused here rather than kill the process at its first write.
    if (m_mapping && !Commit(m_mapping, SPOOL_MAPPING_SIZE)) return FALSE;
    Store(h->state, UINT32{SPOOL_STATE_STARTED});
    std::memcpy(m_view + sizeof(tag_SPOOL_HEADER), &request, sizeof request);
    Store(h->finished, UINT32{0});
    Store(h->bytesConsumed, UINT64{0});
    Store(h->readPos, UINT32{0});
    m_writePos = sizeof request;
    Store(h->writePos, m_writePos);
    Store(h->totalSize, static_cast<UINT64>(RipCallTotal(request)));
    // Last, so that a reader that sees the bytes also sees the request in the ring.
    m_written = sizeof request;
    Store(h->bytesWritten, m_written);
    return TRUE;
}

int NetSpool::WriteSpool(const void *data, int length) {
    if (!m_view) return -2;
    tag_SPOOL_HEADER *h = Header();
    const UINT32 state = Load(h->state);
    if (state != SPOOL_STATE_STARTED && state != SPOOL_STATE_READING) return -1;
    const UINT64 consumed = Load(h->bytesConsumed);
    // The reader never takes more than was written, nor leaves more than the ring holds: a
    // header that says otherwise is not trusted with a copy.
    if (consumed > m_written || m_written - consumed > SPOOL_RING_SIZE) return -1;
    const UINT64 room = SPOOL_RING_SIZE - (m_written - consumed);
    const int n = static_cast<int>(length < 0 ? length : std::min<UINT64>(UINT64(length), room));
    if (n < 1) return n;
    BYTE *ring = m_view + sizeof(tag_SPOOL_HEADER);
    const auto *bytes = static_cast<const BYTE *>(data);
    const UINT32 first = std::min<UINT32>(UINT32(n), SPOOL_RING_SIZE - m_writePos);
    std::memcpy(ring + m_writePos, bytes, first);
    std::memcpy(ring, bytes + first, UINT32(n) - first);
    m_writePos = (m_writePos + UINT32(n)) % SPOOL_RING_SIZE;
    Store(h->writePos, m_writePos);
    m_written += UINT64(n);
    Store(h->bytesWritten, m_written);
    return n;
}

void NetSpool::EndSpoolJob() {
    if (m_view) Store(Header()->finished, UINT32{1});
}

void NetSpool::CloseNetSpool() {
    if (m_view) {
        Store(Header()->finished, UINT32{1});
        if (m_ownView) UnmapViewOfFile(m_view);
    }
    m_view = nullptr;
    m_ownView = false;
    if (m_mapping) CloseHandle(m_mapping);
    m_mapping = nullptr;
    m_path.clear();
}

} // namespace zira
