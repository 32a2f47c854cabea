// Buffers of megabytes (pass buffers, read-ahead rings, slot buffers): each is a mapping of its
// own, so that its pages come zero-filled from the system on first touch (no pass of clearing),
// are backed by huge pages where the system offers them (a page fault per 2 MiB instead of per
// 4 KiB, which on some machines is most of what a fresh buffer costs), and go back to the system
// when freed. Small ones come from the heap, zero-filled as well.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

namespace plat {

// size zero-filled bytes, or null when the memory is not there (also for size 0).
BYTE *AllocLarge(size_t size);
// Frees what AllocLarge gave; null is left alone.
void FreeLarge(BYTE *buffer);
// The size AllocLarge was asked for, 0 for null.
size_t LargeSize(const BYTE *buffer);
// Has the system back the first `size` bytes of a mapped buffer of AllocLarge with pages now,
// zero-filled, leaving the pages already there and their bytes as they are: safe while other
// threads write the buffer. So a buffer can be made ready off the path that first writes it,
// where every first write of a page would wait for the system to clear it. False for a heap
// buffer or where the system cannot (its pages then come on first touch, as before). With
// `from`, only the pages from that byte on (a long buffer made ready a piece at a time).
bool PopulateLarge(BYTE *buffer, size_t size, size_t from = 0);

// A large buffer kept for reuse: it grows when more is asked of it and keeps its memory (and
// whatever its last user left in it) otherwise.
class LargeBuffer {
public:
    LargeBuffer() = default;
    ~LargeBuffer() { Release(); }
    LargeBuffer(const LargeBuffer &) = delete;
    LargeBuffer &operator=(const LargeBuffer &) = delete;

    // Holds at least size bytes: the memory held when it is as large, else new zero-filled memory
    // (Fresh() says which). False, holding nothing, when the memory is not there.
    bool Reserve(size_t size);
    void Release();
    BYTE *Data() const { return m_data; }
    size_t Size() const { return LargeSize(m_data); }
    // The last Reserve gave new memory: every byte is 0.
    bool Fresh() const { return m_fresh; }

private:
    BYTE *m_data = nullptr;
    bool m_fresh = false;
};

} // namespace plat
