#include "imgsrc/tests/SpoolProducer.h"

#include "platform/FileMapping.h"

#include <cstring>

namespace qelt::test {

SpoolProducer::SpoolProducer(UINT32 ringSize, UINT64 totalSize) {
    m_mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                  SPOOL_MAPPING_SIZE, SPOOL_MAPPING_NAME);
    if (m_mapping == nullptr) return;
    m_view = static_cast<BYTE *>(
        MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, SPOOL_MAPPING_SIZE));
    if (m_view == nullptr) return;
    std::memset(m_view, 0, sizeof(tag_SPOOL_HEADER));
    tag_SPOOL_HEADER *header = Header();
    header->magic = SPOOL_MAGIC;
    header->ringSize = ringSize;
    header->totalSize = totalSize;
    header->state = SPOOL_STATE_STARTED;
}

SpoolProducer::~SpoolProducer() {
    if (m_view != nullptr) UnmapViewOfFile(m_view);
    if (m_mapping != nullptr) CloseHandle(m_mapping);
}

void SpoolProducer::Finish() {
    std::atomic_ref<UINT32>(Header()->finished).store(1, std::memory_order_release);
}

UINT32 SpoolProducer::State() const {
    return std::atomic_ref<UINT32>(Header()->state).load(std::memory_order_acquire);
}

} // namespace qelt::test
