// The media record (".mat", 17312 bytes): a snapshot of the media calibration of the printer
// parameters, stored per medium in the media library and applied again by the calibration page.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

namespace zira {
inline constexpr int kMediumPassCounts = 24;
inline constexpr int kMediumSpeeds = 4; // speed index blocks of the channel offsets
inline constexpr int kMediumChannels = 256;
inline constexpr int kMediumSpeedLevels = 5;
} // namespace zira

// Each field copies the printer parameters' field at the offset named beside it.
struct tag_Medium_Property {
    UINT32 id;                                 // a new medium: the library's counter + 1
    FLOAT stepFactor[zira::kMediumPassCounts]; // media step factor per pass count 1..24
    INT32 stepWord;                            // printer parameters +104, as stored
    FLOAT baseStepFactor;                      // printer parameters +88
    BYTE reserved108[4];                       //
    INT32 headY[16][8];                        // 1/48 dot (+59308)
    INT32 channelX[zira::kMediumSpeeds][zira::kMediumChannels][2];     // both directions (+59820)
    INT32 grayChannelX[zira::kMediumSpeeds][zira::kMediumChannels][2]; // gray mode (+68012)
    INT32 grayBidir[zira::kMediumSpeedLevels];                         // gray mode (+76204)
    INT32 bidir[zira::kMediumSpeedLevels];                             // normal mode (+17128)
    CHAR name[32];           // NUL-terminated, at most 31 bytes
    BYTE reserved17080[228]; //
    UINT32 checksum;         // byte sum of bytes 0..17307
};
ZIRA_RECORD_SIZE(tag_Medium_Property, 17312);
ZIRA_RECORD_OFFSET(tag_Medium_Property, stepFactor, 4);
ZIRA_RECORD_OFFSET(tag_Medium_Property, stepWord, 100);
ZIRA_RECORD_OFFSET(tag_Medium_Property, baseStepFactor, 104);
ZIRA_RECORD_OFFSET(tag_Medium_Property, headY, 112);
ZIRA_RECORD_OFFSET(tag_Medium_Property, channelX, 624);
ZIRA_RECORD_OFFSET(tag_Medium_Property, grayChannelX, 8816);
ZIRA_RECORD_OFFSET(tag_Medium_Property, grayBidir, 17008);
ZIRA_RECORD_OFFSET(tag_Medium_Property, bidir, 17028);
ZIRA_RECORD_OFFSET(tag_Medium_Property, name, 17048);
ZIRA_RECORD_OFFSET(tag_Medium_Property, checksum, 17308);
