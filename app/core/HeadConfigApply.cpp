/*
 * Fills the printer parameters and the calibration pattern settings from a head configuration. The
 * header's figures and option bits are applied on every call. When a record is given, its layout
 * tables, counts and jet rate follow, and with defaults also the offset tables per speed level.
 * The header's option word is split into single-bit fields and also rebuilt into the machine
 * option word.
 */
#include "app/core/HeadConfigApply.h"

#include "app/res/TextIds.h"

#include <algorithm>
#include <cstring>

namespace zira {

// Labels 8 and 9 are W then V here; a reversed head swaps them.
std::array<UINT32, 10> DefaultCalibLabels() {
    return {IDS_CALIB_LABEL_C,  IDS_CALIB_LABEL_M,  IDS_CALIB_LABEL_Y,  IDS_CALIB_LABEL_K,
            IDS_CALIB_LABEL_LC, IDS_CALIB_LABEL_LM, IDS_CALIB_LABEL_LK, IDS_CALIB_LABEL_LY,
            IDS_CALIB_LABEL_W,  IDS_CALIB_LABEL_V};
}

namespace {

template <class T> T Bit(UINT32 word, UINT32 bit) {
    return static_cast<T>((word & bit) ? 1 : 0);
}

// A resolution as a whole number; one that is no number or beyond any machine gives 0.
INT32 WholeDots(FLOAT dpi) {
    return dpi > -1e9f && dpi < 1e9f ? static_cast<INT32>(dpi) : 0;
}

} // namespace

HeadConfigFlags ApplyHeadConfigTo(tag_PRINT_PARAM &p, const tag_PrintHeadCfg &h,
                                  tag_PrintHeadOpt *r, bool applyDefaults, INT32 hotQuick,
                                  CalibPatternSettings &calib) {
    const UINT32 opt = h.options;
    HeadConfigFlags flags;
    p.xDpi = h.encoderDpi;
    if (applyDefaults) {
        p.xTravel = 3200;
        p.xOriginOffset = 200;
        p.wipeXPos = 100.0f;
        p.pulseWidthArg1 = static_cast<INT32>(h.reserved24);
        p.mediaEdgeDistance = WholeDots(h.encoderDpi);
    }
    p.headGroupSplit = (opt & headcfg::kOptGroupIndependentPrint) ? 0 : 1;
    p.unknown24 = 0;
    // The main card type is at least 6: a header value of 2 gives 6, and 9 stays 9.
    p.mainCardType = std::max<INT32>(static_cast<INT32>(h.usbCardType), 6);
    p.cardType = static_cast<UINT16>(h.printerCardType);
    p.driverType = static_cast<UINT16>(h.driverCardType);
    p.mainFpgaVersion = h.version;
    p.channelCount = static_cast<INT32>(h.totalControlGroups);
    p.fireFrequency = static_cast<INT32>(h.maxFireFrequency);
    p.grayFireFrequency = static_cast<INT32>(h.grayFireFrequency);
    p.headType = static_cast<INT32>(h.headType);
    p.machineKind = static_cast<INT32>(h.machineType);
    p.yTransportMode = static_cast<INT32>(h.applicationTypeId);
    // Only 2 to 4 control groups count as several print cards; 0, 1 or 5 give 1.
    p.printCardCount =
        (h.controlGroups >= 2 && h.controlGroups <= 4) ? static_cast<INT32>(h.controlGroups) : 1;
    p.headOption = Bit<INT32>(opt, headcfg::kOptHomeInRightSide);
    flags.headReverse = p.headOption != 0;
    flags.rollCapable = (opt & headcfg::kOptSupportRollAndFlatBed) != 0;
    flags.thicknessCheckBefore = (opt & headcfg::kOptEnableCarriageLift) != 0;
    p.headMirror = Bit<INT32>(opt, headcfg::kOptVerticalDataReverse);
    p.axisFlags = (p.axisFlags & ~0x40u) | ((opt & headcfg::kOptPrintPhaseReverse) ? 0x40u : 0u);
    // Bits 8 to 23 of the header options pass through unchanged. The low byte is rebuilt from the
    // bits below, so the header's own low bits never reach the machine options.
    UINT32 options = opt & 0xFFFF00u;
    if (opt & headcfg::kOptEnableCarriageLift) options |= 0x10;
    if (opt & headcfg::kOptGroupIndependentPrint) options |= 0x20;
    if (opt & headcfg::kOptHomeInRightSide) options |= 0x04;
    if (flags.rollCapable) options |= 0x40;
    if (hotQuick != 0) options |= 0x80;
    p.machineOptions = options;
    // The encoder resolution word holds the calibration resolution as a float.
    std::memcpy(&p.testPrintSetting, &h.calibrationDpi, sizeof(FLOAT));
    // A calibration resolution under 500 dpi, zero included, is taken as 720; 1440 stays 1440.
    calib.resolution = h.calibrationDpi < 500.0f ? 720.0f : h.calibrationDpi;
    // Newer headers name the encoder source. Older ones derive it from the encoder resolution:
    // above 5000 gives 0, otherwise 1.
    if (h.version > 0x20180101u)
        p.printEncoderSource = static_cast<INT32>(h.encoderSource);
    else
        p.printEncoderSource = h.encoderDpi > 5000.0f ? 0 : 1;
    p.inkChannelsShown = static_cast<INT32>(h.inkSupplyCount);
    // Held to at least 1 so that the channel division below never divides by zero.
    calib.groupDivisor = std::max<INT32>(static_cast<INT32>(h.calibrationRowsUnit), 1);
    p.customColourArrangement = 1;

    if (flags.headReverse) {
        calib.labels[8] = IDS_CALIB_LABEL_V;
        calib.labels[9] = IDS_CALIB_LABEL_W;
    }
    if (!r) return flags;

    if (calib.groupDivisor > 1) {
        // A record of no channels per head leaves the divisor at 1 (it divides below).
        const INT32 channels = static_cast<INT32>(r->splitCount);
        // With divisor 4 and 8 channels, 8/4 is 2, so the four group labels are used. With 6
        // channels, 6/4 is 1, so label 0 becomes the all label.
        calib.groupDivisor = std::max<INT32>(1, std::min(calib.groupDivisor, channels));
        if (channels / calib.groupDivisor >= 2) {
            for (int i = 0; i < 4; ++i)
                calib.labels[size_t(i)] = IDS_CALIB_GROUP1 + UINT32(i);
            static_assert(IDS_CALIB_GROUP4 == IDS_CALIB_GROUP1 + 3);
        } else {
            calib.labels[0] = IDS_CALIB_LABEL_ALL;
        }
    }
    p.spotGroupCount = static_cast<INT32>(r->spotColorCount);
    static_assert(sizeof p.colourLayout == sizeof r->passRow);
    std::memcpy(p.colourLayout, r->passRow, sizeof p.colourLayout);
    static_assert(sizeof p.channelMap == sizeof r->channel);
    std::memcpy(p.channelMap, r->channel, sizeof p.channelMap);
    static_assert(sizeof p.channelValue == sizeof r->channelInUse);
    std::memcpy(p.channelValue, r->channelInUse, sizeof p.channelValue);
    // The four per-colour byte tables from the record's colour kinds on.
    std::memcpy(p.colourFlags, r->colorKind, 64);
    // The jet rate is written back into the record too: 0 becomes 1 and 3 becomes 2.
    r->jetRate = std::clamp<UINT32>(r->jetRate, 1, 2);
    p.headRepeatCount = static_cast<INT32>(r->jetRate);
    p.yDpi = r->headDpi;
    p.nozzlesPerRow = static_cast<INT32>(r->jetsPerGroup);
    p.headsPerColour = static_cast<INT32>(r->groupCount);
    p.rowsPerHead = static_cast<INT32>(r->splitCount);
    p.unknown17416 = 0;
    p.colourCount = static_cast<INT32>(r->colorCount);
    p.dataLineOffset = static_cast<INT32>(r->dataLineOffset);
    p.channelColumnBits = static_cast<INT32>(r->dataLines);
    p.headRaiseBeforeCure = 0.0f;

    if (applyDefaults) {
        p.yAccelFactor = 1.0f;
        p.yEncoderScale = 1.0f;
        const int heads = std::clamp<INT32>(p.colourCount, 0, ktx::kMaxColours);
        const int groups = std::clamp<INT32>(p.headsPerColour, 0, ktx::kMaxHeadsPerColour);
        const int channels = std::clamp<INT32>(p.rowsPerHead, 0, ktx::kMaxRowsPerHead);
        for (int hd = 0; hd < heads; ++hd)
            for (int g = 0; g < groups; ++g) {
                p.calibrationHeadY[hd][g] = r->yOffset2[hd][g];
                for (int c = 0; c < channels; ++c) {
                    const INT32 k = p.channelMap[hd][g][c];
                    // A negative or too large map entry would index past the offset table, so that
                    // channel is skipped.
                    if (k < 0 || k >= ktx::kMaxChannels) continue;
                    // The record's current X offsets of a channel go into all three speed levels
                    // alike, for both directions.
                    for (int level = 0; level < 3; ++level)
                        for (int j = 0; j < 2; ++j)
                            p.channelXOffset[level][k][j] = r->xOffset2[hd][g][c][j];
                }
            }
    }
    return flags;
}

} // namespace zira
