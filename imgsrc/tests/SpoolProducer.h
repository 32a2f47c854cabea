// The producer's side of the spool for tests: creates "#TAM_JO_SPOOL#" as the application's
// network receiver does and writes into its ring.
#pragma once

#include "imgsrc/SpoolHeader.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

namespace qelt::test {

// How long a producer waits for room in a full ring before it gives up (a reader that stopped
// taking must not leave a test, or a forked producer, spinning for ever).
constexpr std::chrono::seconds kSpoolWriteLimit{30};

// Writes n bytes into the ring of a mapped spool view, waiting (yielding) while the ring is full;
// false when the ring stayed full for kSpoolWriteLimit. Allocates nothing and takes no lock (the
// steady clock, not the platform clock), so that a forked child may use it. next(i) gives byte i
// of the stream counted from the producer's first byte.
template <class NextByte> bool SpoolWrite(BYTE *view, UINT64 from, UINT64 n, NextByte next) {
    auto *header = reinterpret_cast<tag_SPOOL_HEADER *>(view);
    BYTE *ring = view + sizeof(tag_SPOOL_HEADER);
    std::atomic_ref<UINT64> written(header->bytesWritten);
    std::atomic_ref<UINT64> consumed(header->bytesConsumed);
    std::atomic_ref<UINT32> writePos(header->writePos);
    const UINT32 ringSize = header->ringSize;
    auto deadline = std::chrono::steady_clock::now() + kSpoolWriteLimit;
    for (UINT64 i = 0; i < n;) {
        const UINT64 room = ringSize - (written.load() - consumed.load());
        if (room == 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
            continue;
        }
        deadline = std::chrono::steady_clock::now() + kSpoolWriteLimit;
        UINT32 pos = writePos.load();
        UINT64 chunk = room < n - i ? room : n - i;
        if (chunk > ringSize - pos) chunk = ringSize - pos;
        for (UINT64 k = 0; k < chunk; ++k)
            ring[pos + k] = next(from + i + k);
        writePos.store(static_cast<UINT32>((pos + chunk) % ringSize));
        written.fetch_add(chunk, std::memory_order_release);
        i += chunk;
    }
    return true;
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

    // False when the reader left the ring full for kSpoolWriteLimit.
    template <class NextByte> bool Write(UINT64 n, NextByte next) {
        const bool written = SpoolWrite(m_view, m_sent, n, next);
        m_sent += n;
        return written;
    }
    bool Write(const BYTE *data, size_t n) {
        const UINT64 base = m_sent;
        return Write(n, [data, base](UINT64 i) { return data[i - base]; });
    }
    void Finish();
    UINT32 State() const;

private:
    HANDLE m_mapping = nullptr;
    BYTE *m_view = nullptr;
    UINT64 m_sent = 0;
};

} // namespace qelt::test
