#include "platform/LargeBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace plat {

namespace {

// Below this a buffer comes from the heap.
constexpr size_t kMapped = size_t(1) << 20;
// The bookkeeping before the bytes handed out: a page, so that a mapped buffer's bytes start on a
// page boundary.
constexpr size_t kHeader = 4096;

struct Header {
    size_t size;   // asked for
    size_t length; // mapped, with the header; 0 for a heap buffer
};
static_assert(sizeof(Header) <= kHeader);

Header *HeaderOf(const BYTE *buffer) {
    return reinterpret_cast<Header *>(const_cast<BYTE *>(buffer) - kHeader);
}

} // namespace

BYTE *AllocLarge(size_t size) {
    if (size == 0 || size > (size_t(1) << 48)) return nullptr;
    BYTE *base;
    size_t length = 0;
    if (size >= kMapped) {
        length = size + kHeader;
        void *view =
            ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (view == MAP_FAILED) return nullptr;
        // Where the system offers transparent huge pages, fewer faults for the same bytes.
        ::madvise(view, length, MADV_HUGEPAGE);
        base = static_cast<BYTE *>(view);
    } else {
        base = static_cast<BYTE *>(std::calloc(1, size + kHeader));
        if (!base) return nullptr;
    }
    auto *header = reinterpret_cast<Header *>(base);
    header->size = size;
    header->length = length;
    return base + kHeader;
}

void FreeLarge(BYTE *buffer) {
    if (!buffer) return;
    Header *header = HeaderOf(buffer);
    if (header->length)
        ::munmap(header, header->length);
    else
        std::free(header);
}

size_t LargeSize(const BYTE *buffer) {
    return buffer ? HeaderOf(buffer)->size : 0;
}

bool PopulateLarge(BYTE *buffer, size_t size, size_t from) {
#if !defined(MADV_POPULATE_WRITE)
    constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14
#endif
    if (!buffer || !HeaderOf(buffer)->length) return false;
    size = std::min(size, HeaderOf(buffer)->size);
    // Whole pages: the buffer's start lies on a page boundary.
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    from = from / page * page;
    return from >= size || ::madvise(buffer + from, size - from, MADV_POPULATE_WRITE) == 0;
}

bool LargeBuffer::Reserve(size_t size) {
    m_fresh = false;
    if (size == 0 || (m_data && Size() >= size)) return true;
    Release();
    m_data = AllocLarge(size);
    m_fresh = m_data != nullptr;
    return m_fresh;
}

void LargeBuffer::Release() {
    FreeLarge(m_data);
    m_data = nullptr;
    m_fresh = false;
}

} // namespace plat
