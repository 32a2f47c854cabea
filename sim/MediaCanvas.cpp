#include "sim/MediaCanvas.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace boardsim {

namespace {

// Floor division, so that cells are equally wide on both sides of 0.
LONG Cell(LONG position, LONG size) {
    LONG q = position / size;
    return (position % size != 0 && position < 0) ? q - 1 : q;
}

// The set bits of a record, a 64-bit word at a time.
inline ULONGLONG CountBitsBody(const BYTE *data, size_t bytes) {
    ULONGLONG n = 0;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        UINT64 w;
        std::memcpy(&w, data + i, 8);
        n += ULONGLONG(__builtin_popcountll(w));
    }
    for (; i < bytes; ++i)
        n += ULONGLONG(std::popcount(data[i]));
    return n;
}

// Counting drops is most of what a long job's firing costs when no cells are kept: where the
// processor has a popcount instruction it is used, else the compiler's own bit count.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("popcnt"))) ULONGLONG CountBitsPopcnt(const BYTE *data, size_t bytes) {
    return CountBitsBody(data, bytes);
}

ULONGLONG CountBits(const BYTE *data, size_t bytes) {
    static const bool popcnt = __builtin_cpu_supports("popcnt");
    return popcnt ? CountBitsPopcnt(data, bytes) : CountBitsBody(data, bytes);
}
#else
ULONGLONG CountBits(const BYTE *data, size_t bytes) {
    return CountBitsBody(data, bytes);
}
#endif

} // namespace

void MediaCanvas::SetCellSize(LONG xCounts, LONG yCounts) {
    cellX_ = std::max<LONG>(1, xCounts);
    cellY_ = std::max<LONG>(1, yCounts);
    Clear();
}

void MediaCanvas::LandColumn(int channel, const BYTE *record, size_t bytes, LONG carriage,
                             LONG media) {
    if (!keep_) {
        total_ += CountBits(record, bytes);
        return;
    }
    for (size_t byte = 0; byte < bytes; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            if (record[byte] & (1u << bit)) Land(channel, int(byte * 8) + bit, carriage, media);
}

void MediaCanvas::Land(int channel, int row, LONG carriage, LONG media) {
    ++cells_[Dot{channel, row, Cell(carriage, cellX_), Cell(media, cellY_)}];
    ++total_;
}

void MediaCanvas::PassBegun(int channel, bool reverse, LONG media) {
    passes_.push_back({channel, reverse, Cell(media, cellY_)});
}

void MediaCanvas::Clear() {
    cells_.clear();
    total_ = 0;
    passes_.clear();
}

std::vector<Dot> MediaCanvas::Dots() const {
    std::vector<Dot> out;
    out.reserve(cells_.size());
    for (const auto &[dot, count] : cells_)
        out.push_back(dot);
    return out;
}

DWORD MediaCanvas::DropsAt(const Dot &cell) const {
    auto it = cells_.find(cell);
    return it == cells_.end() ? 0 : it->second;
}

} // namespace boardsim
