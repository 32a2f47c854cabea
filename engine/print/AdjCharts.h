// The print manager's calibration charts: each is written as a raster print file (".adj") into
// the "TstFile" folder of the program folder, with a companion text file (the raster's path with
// ".ini" appended) that tells the print data processing how to print it: pass directions, head
// combination, step rate, line unit and the nozzle rows allowed per range of lines. The
// application then queues the file like any image.
#pragma once

#include "editors/common/PrintHeadOpt.h"
#include "records/PrintParam.h"
#include "platform/WinTypes.h"

#include <string>

namespace ktx {

// The chart types (the type argument of GenerateAdjRaster).
inline constexpr UINT32 kAdjVerticalStep = 1;          // a = pass count
inline constexpr UINT32 kAdjStepLine = 2;              // c = passes
inline constexpr UINT32 kAdjColourOffset = 3;          // a non-zero: the C1 file
inline constexpr UINT32 kAdjBidirectional = 4;         // b = speed level
inline constexpr UINT32 kAdjHeadYOffset = 5;
inline constexpr UINT32 kAdjColourOffsetPerHead = 6;   // one channel per head
inline constexpr UINT32 kAdjBidirectionalMasks = 7;    // with the per-channel masks
inline constexpr UINT32 kAdjColourGroups = 8;          // a: file variant, b: group count
inline constexpr UINT32 kAdjHeadYOffsetOneRow = 9;
inline constexpr UINT32 kAdjVerticalStepMasks = 10;    // with the per-channel masks

// What the charts are drawn from: the printer parameters (resolutions, nozzle layout, head type,
// X direction word, encoder resolution), the head configuration record (colour names; may be
// null) and the program folder (with or without a trailing separator).
struct AdjChartSetup {
    const tag_PRINT_PARAM *param = nullptr;
    const tag_PrintHeadOpt *heads = nullptr;
    std::string programFolder;
};

// Writes the chart of a type (1..10) and its companion file; returns the raster file's path, or
// an empty path for a type outside 1..10, no program folder, parameters no chart can be drawn from,
// or a raster file that cannot be written (then no companion file is written).
ZIRA_EXPORT std::string GenerateAdjRaster(const AdjChartSetup &setup, UINT32 type, INT32 a,
                                          UINT32 b, INT32 c);

} // namespace ktx
