#include "sim/ImageMemory.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace boardsim {

namespace {

const std::array<DWORD, 256> &CrcTable() {
    static const std::array<DWORD, 256> table = [] {
        std::array<DWORD, 256> t{};
        for (DWORD n = 0; n < 256; ++n) {
            DWORD c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

} // namespace

DWORD CrcUpdate(DWORD crc, const BYTE *data, size_t length) {
    const std::array<DWORD, 256> &table = CrcTable();
    for (size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFF];
    return crc;
}

ImageMemory::ImageMemory(ULONGLONG size) : size_(size) {}

size_t ImageMemory::Write(ULONGLONG address, const BYTE *data, size_t length) {
    if (address >= size_) return 0;
    length = static_cast<size_t>(std::min<ULONGLONG>(length, size_ - address));
    size_t done = 0;
    while (done < length) {
        ULONGLONG at = address + done;
        ULONGLONG page = at / kPage;
        size_t offset = static_cast<size_t>(at % kPage);
        size_t n = std::min(length - done, kPage - offset);
        std::unique_ptr<BYTE[]> &p = pages_[page];
        // A new page that the write covers whole is not cleared first; one it covers in part is,
        // so that the rest reads 0 as memory never written does.
        if (!p)
            p = n == kPage ? std::make_unique_for_overwrite<BYTE[]>(kPage)
                           : std::make_unique<BYTE[]>(kPage);
        std::memcpy(p.get() + offset, data + done, n);
        done += n;
    }
    return done;
}

size_t ImageMemory::Read(ULONGLONG address, BYTE *out, size_t length) const {
    if (address >= size_) return 0;
    length = static_cast<size_t>(std::min<ULONGLONG>(length, size_ - address));
    size_t done = 0;
    while (done < length) {
        ULONGLONG at = address + done;
        size_t offset = static_cast<size_t>(at % kPage);
        size_t n = std::min(length - done, kPage - offset);
        auto it = pages_.find(at / kPage);
        if (it == pages_.end())
            std::memset(out + done, 0, n);
        else
            std::memcpy(out + done, it->second.get() + offset, n);
        done += n;
    }
    return done;
}

DWORD ImageMemory::Crc(ULONGLONG address, ULONGLONG length) const {
    DWORD crc = 0xFFFFFFFFu;
    if (address >= size_) return crc;
    length = std::min<ULONGLONG>(length, size_ - address);
    static const BYTE zeros[kPage] = {};
    ULONGLONG done = 0;
    while (done < length) {
        ULONGLONG at = address + done;
        size_t offset = static_cast<size_t>(at % kPage);
        size_t n = static_cast<size_t>(std::min<ULONGLONG>(length - done, kPage - offset));
        auto it = pages_.find(at / kPage);
        crc = CrcUpdate(crc, it == pages_.end() ? zeros : it->second.get() + offset, n);
        done += n;
    }
    return crc;
}

} // namespace boardsim
