#include "dataproc/WidestJob.h"

#include "dataproc/CardGroups.h"
#include "records/Figures.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <climits>

namespace tarnix {

namespace {

// Grey: the most bits a dot the machine's own jobs are planned for.
constexpr int kGreyBits = 2;
// A job's columns, its colour bars and copies included, fit the window; its rows' shifts come on
// top. This is room for the rounding of the X scale and of a line's bytes.
constexpr UINT64 kSpareColumns = 64;
constexpr UINT64 kSpareLineBytes = 64;
constexpr UINT64 kPassBufferHead = 0x480000; // as the job's plan adds to every pass buffer
constexpr int kKJNozzles = 2656;
// No buffer of a machine's widest job is larger: beyond it nothing is taken ahead, and the job
// takes what it needs at its start.
constexpr UINT64 kLargestBuffer = 0xFFFFFFFFu;

// The machine's figures are checked where they are read, but a record may come from elsewhere:
// every size is worked out in 64 bits from figures at least 0, a sum or product held at the
// largest value rather than wrapping.
UINT64 Plus(UINT64 a, UINT64 b) {
    UINT64 sum;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}
UINT64 Times(UINT64 a, UINT64 b) {
    UINT64 product;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}
UINT64 AtLeast0(INT64 v) {
    return v > 0 ? UINT64(v) : 0;
}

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
    const INT64 columnBits = std::max(P.channelColumnBits, 0);
    const INT64 rows = std::clamp(P.rowsPerHead, 1, ktx::kMaxRowsPerHead);
    const INT64 perChannel = (std::max<INT64>(P.nozzlesPerRow, 0) + rows - 1) / rows;
    // Nozzles with unused ones between their blocks: the converter takes a row's nozzles.
    const INT64 converterRows = type.nozzleBlockGap != 0 ? perChannel : columnBits;
    // A head that places a row's nozzles from both ends of a 400-row layout needs room for both.
    const bool bothEnds = type.rowPlacement == heads::RowPlacement::kFromBothEnds;
    const INT64 spare = std::clamp<INT64>(P.dataLineOffset, 0, columnBits);
    const INT64 slotRows = std::max({converterRows, perChannel, INT64{type.kj ? kKJNozzles : 0},
                                     bothEnds ? perChannel + 210 : 0}) +
                           spare + 16;
    return int(std::min<INT64>(slotRows, INT_MAX));
}

WidestJob WidestJobOf(const tag_PRINT_PARAM &P) {
    WidestJob w;
    const heads::HeadTypeDesc &type = heads::Of(P.headType);
    const UINT64 window = AtLeast0(P.carriageWindowWidth);
    const UINT64 columnBits = AtLeast0(P.channelColumnBits);
    CardGrouping groups;
    BuildCardGrouping(P, groups);
    const INT64 channels = groups.usedChannels > 0 ? groups.usedChannels : P.channelCount;
    if (window == 0 || columnBits == 0 || channels <= 0) return w;

    const UINT64 columnBytes = UINT64(kGreyBits) * columnBits / 8;
    UINT64 columns = Plus(window + AtLeast0(WidestRowShift(P)), kSpareColumns);
    if (type.kj) {
        // The KJ block offsets widen with the encoder's resolution (a resolution that is no
        // number counts as none).
        const UINT64 scale = std::max<INT32>(ktx::HeldInt(double(P.xDpi) / 600), 1);
        columns = Plus(columns, Times(AtLeast0(type.kjOffsetColumns), scale));
    }
    const UINT64 passBuf =
        Plus(Times(UINT64(channels), Plus(Times(columns, columnBytes), 4096)), kPassBufferHead);
    const UINT64 lineBytes = (window * kGreyBits + 7) / 8 + kSpareLineBytes;
    const UINT64 slotIn = Times(UINT64(SlotRows(P)), lineBytes);
    // The word converter writes the pass buffer itself; the plain byte converter needs a slot of
    // converted columns (KJ and slanted heads size theirs by their own offsets: not taken here).
    const bool word = (columnBits * kGreyBits) % 32 == 0 && type.nozzleBlockGap == 0;
    const UINT64 slotOut = !word && !type.kj && !type.slanted
                               ? Plus(Times(window + 1, std::max<UINT64>(columnBytes, 4)), 64)
                               : 0;
    if (passBuf > kLargestBuffer || slotIn > kLargestBuffer || slotOut > kLargestBuffer) return w;
    w.passBufSize = UINT32(passBuf);
    w.slotIn = size_t(slotIn);
    w.slotOut = size_t(slotOut);
    return w;
}

} // namespace tarnix
