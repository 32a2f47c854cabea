/*
 * Fills the print record's derived offsets from its calibration tables in two passes over the
 * clamped heads, groups and rows. The first pass finds the lowest calibrated group Y and, for each
 * direction, the smallest X offset over every named channel. The second pass writes each group's Y
 * and each row's X relative to those minima. Both passes read X offsets from the same table row,
 * chosen by the speed level and the grey flag.
 */
#include "app/core/DerivedOffsets.h"

#include <algorithm>

namespace zira {

namespace {

// The multiple of 48 nearest to d, halves away from zero.
INT64 RoundTo48(INT64 d) {
    // Examples: 23 gives 0, 24 gives 48, 71 gives 48, and -24 gives -48.
    const INT64 q = d >= 0 ? (d + 24) / 48 : -((-d + 24) / 48);
    return q * 48;
}

INT32 Wrap(INT64 v) {
    // Keeps only the low 32 bits, so a result outside the INT32 range wraps instead of being
    // clamped.
    return static_cast<INT32>(static_cast<UINT32>(static_cast<UINT64>(v)));
}

} // namespace

INT32 ComputeDerivedOffsets(tag_PRINT_PARAM &p, int grey, int recompute) {
    const auto &table = grey ? p.grayChannelXOffset : p.channelXOffset;
    // Speed levels 1 to 3 select table rows 0 to 2. Any other level uses row 2.
    int level = p.xSpeedLevel - 1;
    if (level < 0 || level > 2) level = 2;
    const int heads = std::clamp<INT32>(p.colourCount, 0, ktx::kMaxColours);
    const int groups = std::clamp<INT32>(p.headsPerColour, 0, ktx::kMaxHeadsPerColour);
    const int channels = std::clamp<INT32>(p.rowsPerHead, 0, ktx::kMaxRowsPerHead);
    auto channelOf = [&](int h, int g, int c) { return p.channelMap[h][g][c]; };
    auto named = [](INT32 k) { return k >= 0 && k < ktx::kMaxChannels; };

    // These start values stay in place when nothing is found. With no named channel both X minima
    // stay at 2,000,000, which gives the 4,000,000 sum.
    INT32 groupMin = 20000;
    INT32 least[2] = {2000000, 2000000};
    for (int h = 0; h < heads; ++h)
        for (int g = 0; g < groups; ++g) {
            groupMin = std::min(groupMin, p.calibrationHeadY[h][g]);
            for (int c = 0; c < channels; ++c) {
                const INT32 k = channelOf(h, g, c);
                if (!named(k)) continue;
                for (int j = 0; j < 2; ++j)
                    least[j] = std::min(least[j], table[level][k][j]);
            }
        }
    const INT32 sum = Wrap(INT64{least[0]} + least[1]);
    // Without heads no offsets are written; only the sum is stored.
    if (heads == 0) {
        p.offsetMinimaSum = sum;
        return sum;
    }
    // Group 0 is always written before the later groups of its head, so its fresh Y serves as
    // their anchor.
    const bool keepSteps = recompute && p.headGroupSplit != 0;
    for (int h = 0; h < heads; ++h) {
        for (int g = 0; g < groups; ++g) {
            INT64 y = INT64{p.calibrationHeadY[h][g]} - groupMin;
            if (keepSteps && g >= 1) {
                const INT64 first = p.headYOffset[h][0];
                // Example: first 10 and plain Y 75. The difference 65 rounds to 48, so the group
                // gets 58.
                y = first + RoundTo48(y - first);
            }
            p.headYOffset[h][g] = Wrap(y);
            for (int c = 0; c < channels; ++c) {
                const INT32 k = channelOf(h, g, c);
                if (!named(k)) continue;
                for (int j = 0; j < 2; ++j)
                    p.rowXOffset[h][g][c][j] = Wrap(INT64{table[level][k][j]} - least[j]);
            }
        }
    }
    p.offsetMinimaSum = sum;
    return sum;
}

} // namespace zira
