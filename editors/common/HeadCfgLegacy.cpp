#include "editors/common/HeadCfgLegacy.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace headcfg {

// In the ".cfg" record the 64-word channel-in-use source at 1192 would run into the X offset table
// at 1320, which fills exactly the room up to the Y offsets at 2344. The bytes from 1320 are taken
// as X offsets and only the 32 words before them as channel-in-use entries; the editor sets the
// remaining entries from the channel map when it stores the page.
const LegacyLayout kCfgLayout = {
    .headerSize = 164,
    .recordSize = 4168,
    .headType = 120,
    .machineType = 140,
    .channel = 168,
    .channelColor = 64,
    .channelGroup = 16,
    .channelInUse = 1192,
    .channelInUseWords = 32,
    .xOffset = 1320,
    .xOffset2 = 2472,
    .xColor = 128,
    .xGroup = 32,
    .yOffset = 2344,
    .yOffset2 = 3496,
    .passComment = 3624,
    .colorName = 3880,
    .colorRef = 4008,
    .name = 4136,
};

const LegacyLayout kPhmLayout = {
    .headerSize = 196,
    .recordSize = 13960,
    .headType = 152,
    .machineType = 172,
    .channel = 168,
    .channelColor = 128,
    .channelGroup = 32,
    .channelInUse = 4264,
    .channelInUseWords = 64,
    .xOffset = 4520,
    .xOffset2 = 8872,
    .xColor = 256,
    .xGroup = 64,
    .yOffset = 8616,
    .yOffset2 = 12968,
    .passComment = 13224,
    .colorName = 13480,
    .colorRef = 13736,
    .name = 13928,
};

namespace {

constexpr int kOldColors = 8;
constexpr int kOldGroups = 4;
constexpr int kOldSplits = 4;
constexpr int kOldPassRows = 16;

template <typename T> T Get(const BYTE *base, size_t offset) {
    T value;
    std::memcpy(&value, base + offset, sizeof value);
    return value;
}

INT32 DotsToMicrometres(INT32 dots, float dpi) {
    // Whole tenths times 100: exact, where a float product could land a hair below.
    const double um = DotsToTenthsOfMm(dots, dpi) * 100.0;
    if (um >= static_cast<double>(std::numeric_limits<INT32>::max()))
        return std::numeric_limits<INT32>::max();
    if (um <= static_cast<double>(std::numeric_limits<INT32>::min()))
        return std::numeric_limits<INT32>::min();
    return static_cast<INT32>(um);
}

void ConvertXTable(const BYTE *old, size_t base, const LegacyLayout &layout, float dpi,
                   INT32 (&table)[kColors][kGroups][kSplits][2]) {
    for (int c = 0; c < kOldColors; ++c)
        for (int g = 0; g < kOldGroups; ++g)
            for (int s = 0; s < kOldSplits; ++s)
                for (int d = 0; d < 2; ++d)
                    table[c][g][s][d] =
                        DotsToMicrometres(Get<INT32>(old, base + layout.xColor * c +
                                                              layout.xGroup * g + 8 * s + 4 * d),
                                          dpi);
}

void CopyYTable(const BYTE *old, size_t base, INT32 (&table)[kColors][kGroups]) {
    for (int c = 0; c < kOldColors; ++c)
        for (int g = 0; g < kOldGroups; ++g)
            table[c][g] = Get<INT32>(old, base + 16 * c + 4 * g);
}

} // namespace

double DotsToTenthsOfMm(INT32 dots, float dpi) {
    if (!std::isfinite(dpi) || dpi <= 0.0f) return 0.0;
    const double mm = dots * 25.4 / dpi;
    return std::trunc((mm + (dots < 0 ? -0.05 : 0.05)) * 10.0);
}

bool LegacyDpiUsable(const BYTE *oldHeader) {
    const float dpi = Get<float>(oldHeader, kLegacyEncoderDpi);
    return std::isfinite(dpi) && dpi > 0.0f;
}

void ConvertLegacyHeader(const BYTE *old, const LegacyLayout &layout, tag_PrintHeadCfg &out) {
    std::memset(&out, 0, sizeof out);
    out.encoderDpi = Get<float>(old, kLegacyEncoderDpi);
    out.recordCount = Get<UINT32>(old, kLegacyRecordCount);
    out.totalControlGroups = Get<UINT32>(old, 36);
    out.maxFireFrequency = Get<UINT32>(old, 72);
    std::memcpy(out.comment, old + 40, sizeof out.comment);
    std::memcpy(out.colorTank, old + 76, 8 * sizeof(UINT32));
    out.headType = Get<UINT32>(old, layout.headType);
    out.machineType = Get<UINT32>(old, layout.machineType);
    out.deviceCode = 0;
    out.controlGroups = 1;
    out.converted = 1;
    out.calibrationRowsUnit = 1;
}

void ConvertLegacyRecord(const BYTE *old, const LegacyLayout &layout, float dpi,
                         tag_PrintHeadOpt &out) {
    std::memset(&out, 0, sizeof out);
    out.headDpi = Get<float>(old, 0);
    std::memcpy(out.standardStep, old + 12, kOldPassRows * sizeof(FLOAT));
    std::memcpy(out.passRow, old + 76, kOldPassRows * sizeof(UINT32));
    // Colours, groups, jets per group, splits, reserved word, data lines, data line offset.
    std::memcpy(&out.colorCount, old + 140, 7 * sizeof(UINT32));
    for (int c = 0; c < kOldColors; ++c)
        for (int g = 0; g < kOldGroups; ++g)
            for (int s = 0; s < kOldSplits; ++s)
                out.channel[c][g][s] = Get<UINT32>(old, layout.channel + layout.channelColor * c +
                                                            layout.channelGroup * g + 4 * s);
    std::memcpy(out.channelInUse, old + layout.channelInUse,
                layout.channelInUseWords * sizeof(UINT32));
    ConvertXTable(old, layout.xOffset, layout, dpi, out.xOffset);
    ConvertXTable(old, layout.xOffset2, layout, dpi, out.xOffset2);
    CopyYTable(old, layout.yOffset, out.yOffset);
    CopyYTable(old, layout.yOffset2, out.yOffset2);
    std::memcpy(out.passComment, old + layout.passComment, kOldPassRows * 16);
    std::memcpy(out.colorName, old + layout.colorName, kOldColors * 16);
    std::memcpy(out.colorRef, old + layout.colorRef, kOldColors * sizeof(COLORREF));
    std::memcpy(out.name, old + layout.name, sizeof out.name);
    for (int c = 0; c < kColors; ++c) {
        out.colorKind[c] = kKindColor;
        out.colorGid[c] = static_cast<BYTE>(c);
        out.dataIndex[c] = static_cast<BYTE>(c);
    }
}

} // namespace headcfg
