#include "sim/MediaCanvas.h"

#include <algorithm>
#include <bit>

namespace boardsim {

namespace {

// Floor division, so that cells are equally wide on both sides of 0.
LONG Cell(LONG position, LONG size) {
    LONG q = position / size;
    return (position % size != 0 && position < 0) ? q - 1 : q;
}

} // namespace

void MediaCanvas::SetCellSize(LONG xCounts, LONG yCounts) {
    cellX_ = std::max<LONG>(1, xCounts);
    cellY_ = std::max<LONG>(1, yCounts);
    Clear();
}

void MediaCanvas::LandColumn(int channel, const std::vector<BYTE> &record, LONG carriage,
                             LONG media) {
    if (!keep_) {
        for (BYTE b : record)
            total_ += ULONGLONG(std::popcount(b));
        return;
    }
    for (size_t byte = 0; byte < record.size(); ++byte)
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
