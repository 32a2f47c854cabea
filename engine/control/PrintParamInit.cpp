#include "records/PrintParamInit.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ktx {
namespace {

// Millimetre points of the derived distance tables.
constexpr double kXDistanceMm[kSpeedLevels] = {200, 400, 600, 800, 1000};
constexpr double kYDistanceMm[kSpeedLevels] = {10, 20, 30, 40, 50};

void SetScalarDefaults(tag_PRINT_PARAM &p) {
    p.xDpi = 720.0f;
    p.yDpi = 180.0f;
    p.ySyncMaxOffset = 5.0f;
    p.xSpeedLevel = 1;
    p.ySpeedLevel = 1;
    p.xTravel = 85039;
    p.unknown24 = 8504;
    p.xOriginOffset = 2835;
    p.wipeXPos = 10.0f;
    p.rightAccelDistance = 500;
    p.xAccelFactor = 1.0f;
    p.yAccelFactor = 1.0f;
    p.xAccelDistance = 300;
    p.yAccelDistance = 300;
    p.printCardCount = 1;
    p.carriageWindowHigh = 79999500;
    p.unknown220 = 1.0f;
    p.unknown224 = 90.0f;

    p.unknown17340 = 1;
    p.frameMarksOn = 1;
    p.purgePassLength = 10.0f;
    p.frameMarkSetting2 = 10.0f;
    p.frameMarkSetting3 = 10.0f;
    p.originMode = 3;
    p.printOriginX = 30.0f;
    p.margin = 5.0f;
    p.colourCount = 6;
    p.headsPerColour = 1;
    p.nozzlesPerRow = 256;
    p.rowsPerHead = 2;
    p.unknown17416 = 1;
    p.channelColumnBits = 128;

    // Overwritten by the application's stored record before any head-height move. The value is 1
    // (mm): the defaults keep the plain number 1 in this float field.
    p.detectorGapLimit = 1.0f;
    p.rollClip = 200.0f;
    p.cleanCycles = 3;
    p.cleaningInterval = 300;
    p.flashFrequency = 2.0f;
    p.options2 = 0x20000000;
    p.pulseWidthArg1 = 5200;

    p.optionCount = 8;
}

void SetDerivedDistances(tag_PRINT_PARAM &p) {
    for (int i = 0; i < kSpeedLevels; ++i) {
        p.xDistance[i] = MmToDots(kXDistanceMm[i], p.xDpi);
        p.xPassValue[i] = 0;
        p.yDistance[i] = MmToYUnits(kYDistanceMm[i], p.yDpi);
    }
    p.carriageWindowWidth = MmToDots(2000, p.xDpi);
    p.carriageWindowLow = 79999500 - p.carriageWindowWidth;
    p.carriageWindowHigh = 79999500;
    p.mediaEdgeDistance = MmToDots(30, p.xDpi);
    p.xTestDistance = MmToDots(1000, p.xDpi);
    p.ySearchDistance = MmToYUnits(600, p.yDpi);
    p.mediaDistance = MmToYUnits(1000, p.yDpi);
}

void SetColourTables(tag_PRINT_PARAM &p) {
    for (int i = 0; i < kColourTableEntries; ++i) {
        p.colourFactor[i] = 1.0f;
        p.colourLayout[i] = i * 256 + 1;
    }
}

// The waveform block the device controller starts from until the application hands over its own.
void SetRicohWaveDefaults(tag_GHWAVECFG &w) {
    std::memset(&w, 0, sizeof(w));
    w.format = 0x1003;
    const struct {
        INT32 pulseCount;
        UINT32 grayValue;
        UINT32 grayBits;
        FLOAT baseVoltage;
    } tables[3] = {{1, 1672, 1, 20.0f}, {3, 1616, 2, 15.0f}, {7, 1672, 4, 15.0f}};
    for (int t = 0; t < 3; ++t) {
        tag_GHWAVETIMESEG &seg = w.gray[t];
        seg.pulseCount = tables[t].pulseCount;
        seg.grayValue = tables[t].grayValue;
        seg.grayBits = tables[t].grayBits;
        for (int c = 0; c < 8; ++c)
            seg.color[c].baseVoltage = tables[t].baseVoltage;
    }
    // The eight words after the fourth gray table hold the bit pattern 0x07150E07 each (the
    // temperature floats of a waveform file; this block's own words in the defaults).
    for (int i = 0; i < 8; ++i)
        w.inkTemperature[i] = std::bit_cast<FLOAT>(UINT32{0x07150E07});
    w.fixed7 = 7;
}

// Channel c, head h, row r gets the running number n (in that nesting) and n + 128 in the second
// map; the rows' X offsets and the heads' Y offsets are cleared. Counts beyond the record's
// dimensions are clamped.
void SetChannelMaps(tag_PRINT_PARAM &p) {
    const int colours = std::clamp(p.colourCount, 0, kMaxColours);
    const int heads = std::clamp(p.headsPerColour, 0, kMaxHeadsPerColour);
    const int rows = std::clamp(p.rowsPerHead, 0, kMaxRowsPerHead);
    INT32 n = 0;
    for (int c = 0; c < colours; ++c) {
        for (int h = 0; h < heads; ++h) {
            for (int r = 0; r < rows; ++r) {
                p.rowXOffset[c][h][r][0] = 0;
                p.rowXOffset[c][h][r][1] = 0;
                p.channelMap[c][h][r] = n;
                p.channelMap2[c][h][r] = n + 128;
                ++n;
            }
            p.headYOffset[c][h] = 0;
        }
    }
}

} // namespace

void InitPrintParamDefaults(tag_PRINT_PARAM &p) {
    std::memset(&p, 0, sizeof(p));
    SetScalarDefaults(p);
    SetDerivedDistances(p);
    SetColourTables(p);
    SetRicohWaveDefaults(p.ricohWave);
    SetChannelMaps(p);
}

size_t TakeInPrintParam(tag_PRINT_PARAM &dst, const void *image, size_t length,
                        tag_InkJetVolTbl *liveTable) {
    const size_t n = image ? std::min(length, kPrintParamSize) : 0;
    // The image may be the record itself (a record handed back to its owner).
    if (n > 0) std::memmove(static_cast<void *>(&dst), image, n);
    dst.inkVolTable = liveTable;
    return n;
}

void PrintParamFileImage(const tag_PRINT_PARAM &src, void *out) {
    std::memmove(out, static_cast<const void *>(&src), kPrintParamSize);
    std::memset(static_cast<BYTE *>(out) + kInkVolTableOffset, 0, sizeof(src.inkVolTable));
}

} // namespace ktx
