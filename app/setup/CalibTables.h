// The calibration tables of the printer parameters as the calibration page and the wizard use
// them: the resolution factor, the used cells of the head layout, the offset tables by mode and
// speed, the stored form of a correction, and the head configuration record a page holds before
// one is loaded.
#pragma once

#include "editors/common/PrintHeadOpt.h"
#include "records/PrintParam.h"

#include <vector>

namespace zira::calib {

// The X offsets of one speed index of a mode's table: [channel][direction].
using SpeedTable = INT32[ktx::kMaxChannels][2];

// (int)(X resolution / calibration resolution + 0.1), at least 1: a machine printing coarser than
// its calibration charts would otherwise divide by 0.
ZIRA_EXPORT int ResolutionFactor(float xDpi, float calibrationDpi);

// A shown correction in dots: trunc(factor x value + 0.1), - 0.1 for a negative value.
ZIRA_EXPORT INT32 StoredCorrection(int factor, float value);

// The gray or normal offset table, bidirectional correction and second correction table.
ZIRA_EXPORT INT32 (*OffsetTable(tag_PRINT_PARAM &p, bool gray))[ktx::kMaxChannels][2];
ZIRA_EXPORT INT32 *BidirTable(tag_PRINT_PARAM &p, bool gray);
ZIRA_EXPORT INT32 *SecondTable(tag_PRINT_PARAM &p, bool gray);

// Calls f(g, h, c, ch) for every used cell of the parameters' layout: group, head and channel
// below the parameters' counts (held to the tables' sizes), with the channel map's index below
// 256.
template <class F> void ForEachCell(const tag_PRINT_PARAM &p, F f) {
    const int groups = p.colourCount < 0 ? 0 : (p.colourCount > 16 ? 16 : p.colourCount);
    const int heads = p.headsPerColour < 0 ? 0 : (p.headsPerColour > 8 ? 8 : p.headsPerColour);
    const int channels = p.rowsPerHead < 0 ? 0 : (p.rowsPerHead > 16 ? 16 : p.rowsPerHead);
    for (int g = 0; g < groups; ++g)
        for (int h = 0; h < heads; ++h)
            for (int c = 0; c < channels; ++c) {
                const UINT32 ch = static_cast<UINT32>(p.channelMap[g][h][c]);
                if (ch < static_cast<UINT32>(ktx::kMaxChannels)) f(g, h, c, static_cast<int>(ch));
            }
}

// Calls f(g, h) for every head of the parameters' layout.
template <class F> void ForEachHead(const tag_PRINT_PARAM &p, F f) {
    const int groups = p.colourCount < 0 ? 0 : (p.colourCount > 16 ? 16 : p.colourCount);
    const int heads = p.headsPerColour < 0 ? 0 : (p.headsPerColour > 8 ? 8 : p.headsPerColour);
    for (int g = 0; g < groups; ++g)
        for (int h = 0; h < heads; ++h)
            f(g, h);
}

// The record's current offset pairs from the mode's table at `speed` (0..3), with `headY` its
// head Y positions too.
ZIRA_EXPORT void LoadCells(tag_PrintHeadOpt &record, tag_PRINT_PARAM &p, bool gray, int speed,
                           bool headY);
// The record's current offset pairs into the mode's table at `speed`; a channel at or above the
// installed count gets {0, 0} in both modes' tables. With `headY` the head Y positions too.
ZIRA_EXPORT void StoreCells(const tag_PrintHeadOpt &record, tag_PRINT_PARAM &p, bool gray,
                            int speed, bool headY);
// Every entry of the mode's table at speed `from` copied to speed `to` (both 0..2).
ZIRA_EXPORT void CopySpeedTable(tag_PRINT_PARAM &p, bool gray, int from, int to);

// The parameter fields the calibration page shows, as bytes: the X resolution, the head layout,
// both modes' offset tables and corrections, the head Y positions and the step factors. Two
// equal results mean the page would show the same.
ZIRA_EXPORT std::vector<BYTE> ShownFields(const tag_PRINT_PARAM &p);

// The record a page holds until a head configuration is loaded: 4 groups, 1 head of 384
// nozzles, 3 channels, 128 data lines, pass counts 1, 2, 4 and 8 offered, the channel map
// numbered in order.
ZIRA_EXPORT void DefaultRecord(tag_PrintHeadOpt &record);

} // namespace zira::calib
