// The over-jet mask: where the nozzles of stacked heads overlap, the lines of the overlapping
// nozzles are thinned row by row with the distance into the overlap, so that the zone does not
// print twice the ink.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

namespace tarnix {

class OverJetMask {
public:
    static constexpr int kRows = 100;

    // Type 0: no mask; 1: a grey ramp from the grey-to-1-bit module; 2: alternating 0xAA and 0x55
    // rows; 3: random vertical runs; any other type: all rows clear. widen (bits per pixel x X
    // step x over-jet factor) of 2 or more widens every bit. False when the ramp could not be made
    // (no mask then).
    bool InitOverJetMask(unsigned type, int widen);
    void Release();
    bool Built() const { return !m_rows.empty(); }
    const BYTE *Row(int i) const;
    int RowBytes() const { return m_rowBytes; }

    // One overlapping nozzle's line: distance (from 1) into the overlap, positive on the side
    // that keeps its row's dots; zoneRows: rows of the overlap; headCount: the head's over-jet
    // nozzle count, previousCount the previous head's (negative: none). Lines without a mask are
    // kept or cleared by the counts. True when the line then takes the feather ink level at the
    // distance: always with a mask, without one when the distance is the over-jet count.
    bool OverJetProc(BYTE *line, int bytes, int distance, int zoneRows, int headCount,
               int previousCount) const;

private:
    unsigned m_type = 0;
    int m_rowBytes = 0;
    std::vector<BYTE> m_rows;
};

} // namespace tarnix
