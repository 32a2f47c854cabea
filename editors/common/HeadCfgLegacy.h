// The two older head configuration layouts (".cfg" and ".phm") and their conversion to the current
// records. Nothing writes these layouts any more; the head configuration manager reads them.
#pragma once

#include "editors/common/PrintHeadCfg.h"
#include "editors/common/PrintHeadOpt.h"

#include <cstddef>

namespace headcfg {

// Where the fields lie in one older layout. Both have 8 colours and 4 groups; the ".cfg" record
// has 4 splits per group, the ".phm" record 8 split slots of which the first 4 are taken.
struct LegacyLayout {
    size_t headerSize;
    size_t recordSize;
    size_t headType;    // in the header
    size_t machineType; // in the header
    // Record: channel of c, g, s at channel + channelColor c + channelGroup g + 4 s.
    size_t channel, channelColor, channelGroup;
    size_t channelInUse; // first entries of the channel-in-use table
    int channelInUseWords;
    // X offset of c, g, s, d at xOffset + xColor c + xGroup g + 8 s + 4 d; same strides for
    // xOffset2.
    size_t xOffset, xOffset2, xColor, xGroup;
    size_t yOffset, yOffset2; // Y offset of c, g at yOffset + 16 c + 4 g
    size_t passComment, colorName, colorRef, name;
};

extern const LegacyLayout kCfgLayout;
extern const LegacyLayout kPhmLayout;

// Offsets in both older headers.
inline constexpr size_t kLegacyEncoderDpi = 0;
inline constexpr size_t kLegacyRecordCount = 28;

// Whether an older header's encoder dpi can convert dots to millimetres (finite and above 0).
bool LegacyDpiUsable(const BYTE *oldHeader);

// The new header for an older one: cleared, then filled from the old fields; device code 0,
// control groups 1, converted mark 1, calibration rows unit 1, version 0.
void ConvertLegacyHeader(const BYTE *oldHeader, const LegacyLayout &layout, tag_PrintHeadCfg &out);

// The new record for an older one: zeroed, then filled from the old fields; X offsets from carriage
// dots at the old encoder dpi to micrometres rounded to 0.1 mm; every colour of kind "Color",
// colour id and data index c for colour c.
void ConvertLegacyRecord(const BYTE *oldRecord, const LegacyLayout &layout, float dpi,
                         tag_PrintHeadOpt &out);

// Tenths of a millimetre of a count of dots at a dpi, rounded half away from zero; 0 when the dpi
// is not finite or not above 0.
double DotsToTenthsOfMm(INT32 dots, float dpi);

} // namespace headcfg
