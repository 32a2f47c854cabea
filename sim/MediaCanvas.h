// The media canvas: what the simulated printer put on the media. Every nozzle a print channel
// fires lands as a drop at the carriage position (print encoder) and media position (media axis
// encoder) of that moment, with its channel and its row (the bit of the column record that fired
// it). Positions are kept in cells of a size the test chooses, so that a test can compare the
// canvas with a raster at the raster's own resolution; drops in the same cell add up.
#pragma once

#include "platform/WinTypes.h"

#include <map>
#include <tuple>
#include <vector>

namespace boardsim {

struct Dot {
    int channel = 0; // print channel (card)
    int row = 0;     // bit of the column record: byte k bit i is row 8 k + i
    LONG x = 0;      // carriage cell
    LONG y = 0;      // media cell
    auto Key() const { return std::tie(channel, row, x, y); }
    bool operator<(const Dot &o) const { return Key() < o.Key(); }
    bool operator==(const Dot &o) const { return Key() == o.Key(); }
};

// A pass as a print channel began to fire it: its channel, its direction (reverse: the carriage
// running up) and the media cell it fired at.
struct CanvasPass {
    int channel = 0;
    bool reverse = false;
    LONG y = 0;
};

class MediaCanvas {
public:
    // Cell size in encoder counts along the carriage and the media (at least 1); clears the
    // canvas.
    void SetCellSize(LONG xCounts, LONG yCounts);
    // Where a whole column record lands: every set bit (byte k bit i is row 8 k + i) a drop.
    void LandColumn(int channel, const BYTE *record, size_t bytes, LONG carriage, LONG media);
    void LandColumn(int channel, const std::vector<BYTE> &record, LONG carriage, LONG media) {
        LandColumn(channel, record.data(), record.size(), carriage, media);
    }
    void Land(int channel, int row, LONG carriage, LONG media);
    // Off: the drops are only counted, no cell is kept (a long job's canvas would not fit in
    // memory). On at the start.
    void KeepCells(bool on) { keep_ = on; }
    void PassBegun(int channel, bool reverse, LONG media);
    void Clear();
    // Every cell that holds drops, in (channel, row, x, y) order.
    std::vector<Dot> Dots() const;
    // Drops in one cell.
    DWORD DropsAt(const Dot &cell) const;
    ULONGLONG TotalDrops() const { return total_; }
    // The passes fired, in order.
    const std::vector<CanvasPass> &Passes() const { return passes_; }

private:
    LONG cellX_ = 1, cellY_ = 1;
    std::map<Dot, DWORD> cells_;
    ULONGLONG total_ = 0;
    bool keep_ = true;
    std::vector<CanvasPass> passes_;
};

} // namespace boardsim
