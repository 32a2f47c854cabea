// The board's image memory: a byte store of a fixed size, reserved whole but taking memory only
// where data reached it (bytes never written read as 0). It is one reservation rather than a map
// of pages so that a pass lands with one plain copy, as the board's own memory takes it, and on
// huge pages where the system offers them.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <vector>

namespace boardsim {

class ImageMemory {
public:
    explicit ImageMemory(ULONGLONG size);
    ~ImageMemory();
    ImageMemory(const ImageMemory &) = delete;
    ImageMemory &operator=(const ImageMemory &) = delete;

    // The size asked for; 0 when the system would not reserve it (every write then falls short).
    ULONGLONG Size() const { return size_; }
    // Writes what fits below the end; returns the bytes written. A stretch of the memory data
    // reaches for the first time gets its pages from the system first (timed apart: a real
    // board's memory has them from its start).
    size_t Write(ULONGLONG address, const BYTE *data, size_t length);
    // The real seconds spent so far giving pages to stretches written for the first time.
    double FreshPageSeconds() const { return freshSeconds_; }
    // Reads what lies below the end; returns the bytes read.
    size_t Read(ULONGLONG address, BYTE *out, size_t length) const;
    // The system's image checksum (reflected CRC-32 0xEDB88320, start all ones, no final
    // complement) over bytes that lie below the end.
    DWORD Crc(ULONGLONG address, ULONGLONG length) const;

private:
    void Populate(ULONGLONG from, ULONGLONG to);

    ULONGLONG size_;
    BYTE *bytes_ = nullptr;
    std::vector<bool> reached_; // per stretch of kStretch bytes: data has been written there
    double freshSeconds_ = 0;
};

// The CRC step of the image checksum, continued from `crc`.
DWORD CrcUpdate(DWORD crc, const BYTE *data, size_t length);

} // namespace boardsim
