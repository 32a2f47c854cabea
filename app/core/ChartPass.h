// The pass rule of the calibration charts: how many passes cover the heads' nozzles at the
// printer's Y resolution, and the task flag words of the charts.
#pragma once

#include "records/PrintParam.h"

namespace zira {

struct ChartPass {
    int yPrime; // the Y resolution the chart's lines are spaced at
    int n;      // passes over the heads' nozzles at that resolution
};

// y := Y resolution truncated; y' := y / 3 above 900, y / 2 from 351 to 900, else y; n :=
// trunc(jet rate x channels per group x y' / Y resolution).
ZIRA_EXPORT ChartPass ChartPassRule(const tag_PRINT_PARAM &p);

// The nozzle-status chart's printing direction (0 or 1) for the operator's direction 0 or 1:
// the other one on a machine whose head data runs the other way (reversed).
ZIRA_EXPORT int StatusPrintDirection(int direction, bool reversed);

// Task flag words of the charts (bit 1 stops the queue after the chart).
inline constexpr UINT32 kParallelismChartFlags = 0x21030302;
inline constexpr UINT32 kHeadYOffsetChartFlags = 0x80005102;
inline constexpr UINT32 kColourChartFlags = 0x11102;
inline constexpr UINT32 kBidirChartFlags = 0x14F02;
inline constexpr UINT32 kChartWidthLimited =
    0x20000000; // the level's width limit is below the job's
inline constexpr UINT32 kChartAlternative = 0x800000;

} // namespace zira
