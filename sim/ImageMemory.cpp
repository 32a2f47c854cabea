/*
 * Gives the board a large image store backed by one anonymous private mapping, so that pages take
 * memory only once they are touched. The first write into each huge-page-sized stretch populates
 * the whole stretch, and the time that takes is measured separately so it can be kept out of the
 * board's timing. Reads, writes and the CRC all clip at the end of the store, and a failed
 * reservation leaves a size of 0, so that every call returns early.
 */
#include "sim/ImageMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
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

ImageMemory::ImageMemory(ULONGLONG size) : size_(size) {
    // A size of 0 maps nothing and leaves bytes_ null; every access then stops at the size check.
    if (size_ == 0) return;
    // Address space only: the system gives pages (zero-filled) where they are first written, and
    // reading a page never written maps nothing.
    void *view = size_ > SIZE_MAX
                     ? MAP_FAILED
                     : ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (view == MAP_FAILED) {
        size_ = 0;
        return;
    }
    ::madvise(view, static_cast<size_t>(size_), MADV_HUGEPAGE);
    bytes_ = static_cast<BYTE *>(view);
}

ImageMemory::~ImageMemory() {
    if (bytes_) ::munmap(bytes_, static_cast<size_t>(size_));
}

namespace {
constexpr ULONGLONG kStretch = 2u << 20; // a huge page
constexpr ULONGLONG kPage = 4096;
} // namespace

void ImageMemory::Populate(ULONGLONG from, ULONGLONG to) {
    // Populating for writing allocates the stretch's pages in one call.
    if (::madvise(bytes_ + from, static_cast<size_t>(to - from), MADV_POPULATE_WRITE) == 0) return;
    // A system without that advice: each page written with what it holds.
    for (ULONGLONG at = from; at < to; at += kPage) {
        // The volatile access keeps the read and write-back, which is what makes each page be
        // allocated.
        volatile BYTE *byte = bytes_ + at;
        *byte = *byte;
    }
}

size_t ImageMemory::Write(ULONGLONG address, const BYTE *data, size_t length) {
    if (address >= size_) return 0;
    length = static_cast<size_t>(std::min<ULONGLONG>(length, size_ - address));
    if (length == 0) return 0;
    // Sized on first use: for example, a 5 MiB store has (5 + 2 − 1) / 2 = 3 stretches.
    if (reached_.empty()) reached_.resize(static_cast<size_t>((size_ + kStretch - 1) / kStretch));
    // A write that crosses a stretch boundary populates every stretch it touches; for example, 2
    // bytes at 2 MiB − 1 reach stretches 0 and 1.
    for (ULONGLONG s = address / kStretch; s <= (address + length - 1) / kStretch; ++s) {
        if (reached_[static_cast<size_t>(s)]) continue;
        reached_[static_cast<size_t>(s)] = true;
        const auto t0 = std::chrono::steady_clock::now();
        // The last stretch is clipped at the size.
        Populate(s * kStretch, std::min(size_, (s + 1) * kStretch));
        freshSeconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    std::memcpy(bytes_ + address, data, length);
    return length;
}

size_t ImageMemory::Read(ULONGLONG address, BYTE *out, size_t length) const {
    if (address >= size_) return 0;
    length = static_cast<size_t>(std::min<ULONGLONG>(length, size_ - address));
    std::memcpy(out, bytes_ + address, length);
    return length;
}

DWORD ImageMemory::Crc(ULONGLONG address, ULONGLONG length) const {
    // Past the end, the start value comes back, the same as a CRC over no bytes.
    if (address >= size_) return 0xFFFFFFFFu;
    length = std::min<ULONGLONG>(length, size_ - address);
    return CrcUpdate(0xFFFFFFFFu, bytes_ + address, static_cast<size_t>(length));
}

} // namespace boardsim
