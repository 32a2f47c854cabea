// The board's image memory: a sparse byte store of a fixed size. Only the 64 KiB pages that data
// reached take memory; bytes never written read as 0.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace boardsim {

class ImageMemory {
public:
    explicit ImageMemory(ULONGLONG size);

    ULONGLONG Size() const { return size_; }
    // Writes what fits below the end; returns the bytes written.
    size_t Write(ULONGLONG address, const BYTE *data, size_t length);
    // Reads what lies below the end; returns the bytes read.
    size_t Read(ULONGLONG address, BYTE *out, size_t length) const;
    // The system's image checksum (reflected CRC-32 0xEDB88320, start all ones, no final
    // complement) over bytes that lie below the end.
    DWORD Crc(ULONGLONG address, ULONGLONG length) const;
    void Clear() { pages_.clear(); }
    size_t PagesInUse() const { return pages_.size(); }

private:
    static constexpr size_t kPage = 0x10000;
    const ULONGLONG size_;
    std::unordered_map<ULONGLONG, std::unique_ptr<BYTE[]>> pages_;
};

// The CRC step of the image checksum, continued from `crc`.
DWORD CrcUpdate(DWORD crc, const BYTE *data, size_t length);

} // namespace boardsim
