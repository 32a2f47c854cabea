#include "dataproc/WidestJob.h"

#include "dataproc/CardGroups.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>

namespace tarnix {

namespace {

// Grey: the most bits a dot the machine's own jobs are planned for.
constexpr int kGreyBits = 2;
// A job's columns, its colour bars and copies included, fit the window; its rows' shifts come on
// top. This is room for the rounding of the X scale and of a line's bytes.
constexpr INT64 kSpareColumns = 64;
constexpr INT64 kSpareLineBytes = 64;
constexpr UINT64 kPassBufferHead = 0x480000; // as the job's plan adds to every pass buffer
constexpr int kKJNozzles = 2656;

// The widest shift of a mapped row across the carriage, in either direction, in X dots.
INT64 WidestRowShift(const tag_PRINT_PARAM &P) {
    const int colours = std::clamp(P.colourCount, 0, ktx::kMaxColours);
    const int heads = std::clamp(P.headsPerColour, 0, ktx::kMaxHeadsPerColour);
    const int rows = std::clamp(P.rowsPerHead, 1, ktx::kMaxRowsPerHead);
    INT64 widest = 0;
    for (int c = 0; c < colours; ++c)
        for (int h = 0; h < heads; ++h)
            for (int r = 0; r < rows; ++r)
                if (P.channelMap[c][h][r] >= 0 && P.channelMap[c][h][r] < ktx::kChannelUnset)
                    for (int d = 0; d < 2; ++d)
                        widest = std::max<INT64>(widest, P.rowXOffset[c][h][r][d]);
    return widest;
}

} // namespace

std::bitset<ktx::kMaxChannels> MappedChannels(const tag_PRINT_PARAM &P) {
    const int colours = std::clamp(P.colourCount, 0, ktx::kMaxColours);
    const int heads = std::clamp(P.headsPerColour, 0, ktx::kMaxHeadsPerColour);
    const int rows = std::clamp(P.rowsPerHead, 1, ktx::kMaxRowsPerHead);
    const int channels = std::clamp(P.channelCount, 0, ktx::kMaxChannels);
    std::bitset<ktx::kMaxChannels> mapped;
    for (int c = 0; c < colours; ++c)
        for (int h = 0; h < heads; ++h)
            for (int r = 0; r < rows; ++r) {
                const UINT32 ch = UINT32(P.channelMap[c][h][r]);
                if (ch < UINT32(ktx::kChannelUnset) && ch < UINT32(channels)) mapped.set(ch);
            }
    return mapped;
}

int SlotRows(const tag_PRINT_PARAM &P) {
    const heads::HeadTypeDesc &type = heads::Of(P.headType);
    const int columnBits = std::max(P.channelColumnBits, 0);
    const int rows = std::clamp(P.rowsPerHead, 1, ktx::kMaxRowsPerHead);
    const int perChannel = (std::max(P.nozzlesPerRow, 0) + rows - 1) / rows;
    // Nozzles with unused ones between their blocks: the converter takes a row's nozzles.
    const int converterRows = type.nozzleBlockGap != 0 ? perChannel : columnBits;
    // A head that places a row's nozzles from both ends of a 400-row layout needs room for both.
    const bool bothEnds = type.rowPlacement == heads::RowPlacement::kFromBothEnds;
    const int spare = std::clamp(P.dataLineOffset, 0, columnBits);
    return std::max({converterRows, perChannel, type.kj ? kKJNozzles : 0,
                     bothEnds ? perChannel + 210 : 0}) +
           spare + 16;
}

WidestJob WidestJobOf(const tag_PRINT_PARAM &P) {
    WidestJob w;
    const heads::HeadTypeDesc &type = heads::Of(P.headType);
    const INT64 window = std::max(P.carriageWindowWidth, 0);
    const int columnBits = std::max(P.channelColumnBits, 0);
    CardGrouping groups;
    BuildCardGrouping(P, groups);
    const int channels = groups.usedChannels > 0 ? groups.usedChannels : P.channelCount;
    if (window == 0 || columnBits == 0 || channels <= 0) return w;

    const INT64 columnBytes = INT64(kGreyBits) * columnBits / 8;
    INT64 columns = window + WidestRowShift(P) + kSpareColumns;
    if (type.kj) columns += INT64(type.kjOffsetColumns) * std::max(INT64(P.xDpi / 600), INT64(1));
    const UINT64 passBuf =
        UINT64(channels) * UINT64(columns * columnBytes + 4096) + kPassBufferHead;
    if (passBuf > 0xFFFFFFFFu) return w; // no job's pass buffer is this large
    w.passBufSize = UINT32(passBuf);

    const INT64 lineBytes = (window * kGreyBits + 7) / 8 + kSpareLineBytes;
    w.slotIn = size_t(SlotRows(P)) * size_t(lineBytes);
    // The word converter writes the pass buffer itself; the plain byte converter needs a slot of
    // converted columns (KJ and slanted heads size theirs by their own offsets: not taken here).
    const bool word = (columnBits * kGreyBits) % 32 == 0 && type.nozzleBlockGap == 0;
    if (!word && !type.kj && !type.slanted)
        w.slotOut = size_t(window + 1) * size_t(std::max<INT64>(columnBytes, 4)) + 64;
    return w;
}

} // namespace tarnix
