// The producer's side of the spool for tests: creates "#TAM_JO_SPOOL#" as the application's
// network receiver does and writes into its ring.
#pragma once

#include "imgsrc/SpoolHeader.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <cstddef>
#include <thread>

namespace qelt::test {

// Writes n bytes into the ring of a mapped spool view, waiting (yielding) while the ring is full.
// Allocates nothing and calls no library, so that a forked child may use it. next(i) gives byte i
// of the stream counted from the producer's first byte.
template <class NextByte> void SpoolWrite(BYTE *view, UINT64 from, UINT64 n, NextByte next) {
    auto *header = reinterpret_cast<tag_SPOOL_HEADER *>(view);
    BYTE *ring = view + sizeof(tag_SPOOL_HEADER);
    std::atomic_ref<UINT64> written(header->bytesWritten);
    std::atomic_ref<UINT64> consumed(header->bytesConsumed);
    std::atomic_ref<UINT32> writePos(header->writePos);
    const UINT32 ringSize = header->ringSize;
    for (UINT64 i = 0; i < n;) {
        const UINT64 room = ringSize - (written.load() - consumed.load());
        if (room == 0) {
            std::this_thread::yield();
            continue;
        }
        UINT32 pos = writePos.load();
        UINT64 chunk = room < n - i ? room : n - i;
        if (chunk > ringSize - pos) chunk = ringSize - pos;
        for (UINT64 k = 0; k < chunk; ++k)
            ring[pos + k] = next(from + i + k);
        writePos.store(static_cast<UINT32>((pos + chunk) % ringSize));
        written.fetch_add(chunk, std::memory_order_release);
        i += chunk;
    }
}

class SpoolProducer {
public:
    // Creates the spool with the given ring size in its header (the mapping always has room for
    // the full ring) and announces a raster of totalSize bytes.
    explicit SpoolProducer(UINT32 ringSize = SPOOL_RING_SIZE, UINT64 totalSize = 0);
    ~SpoolProducer();
    SpoolProducer(const SpoolProducer &) = delete;
    SpoolProducer &operator=(const SpoolProducer &) = delete;

    bool Ok() const { return m_view != nullptr; }
    BYTE *View() const { return m_view; }
    tag_SPOOL_HEADER *Header() const { return reinterpret_cast<tag_SPOOL_HEADER *>(m_view); }

    template <class NextByte> void Write(UINT64 n, NextByte next) {
        SpoolWrite(m_view, m_sent, n, next);
        m_sent += n;
    }
    void Write(const BYTE *data, size_t n) {
        const UINT64 base = m_sent;
        Write(n, [data, base](UINT64 i) { return data[i - base]; });
    }
    void Finish();
    UINT32 State() const;

private:
    HANDLE m_mapping = nullptr;
    BYTE *m_view = nullptr;
    UINT64 m_sent = 0;
};

} // namespace qelt::test
