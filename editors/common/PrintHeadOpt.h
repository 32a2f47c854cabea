// One head configuration record of a ".pcm" file: how the heads of one carriage arrangement are
// wired (colour, group and split channels), their X and Y offsets, the supported pass counts and
// the colour channels. The printer control application hands one of them to the print engine.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

namespace headcfg {

inline constexpr int kColors = 16;   // colour channels c
inline constexpr int kGroups = 8;    // head groups g
inline constexpr int kSplits = 16;   // splits (nozzle rows per colour in a group) s
inline constexpr int kPassRows = 24; // pass rows p
inline constexpr int kChannels = 256;

// Pass row word: bit 0 = the pass count is offered; bits 8..15 = the pass count shown.
inline constexpr UINT32 kPassRowSupported = 0x0001;

// Kinds of a colour channel.
inline constexpr BYTE kKindColor = 1;
inline constexpr BYTE kKindWhite = 2;
inline constexpr BYTE kKindVarnish = 4;

} // namespace headcfg

// 45128 bytes. X offsets are in micrometres (1/1000 mm), Y offsets in 1/48 of a nozzle pitch,
// positions in millimetres. Only cells below the colour, group and split counts are meaningful.
// Character fields come from files and need not hold a NUL: read them with a bound.
struct tag_PrintHeadOpt {
    FLOAT headDpi;                          // "PH Physical DPI"
    FLOAT standardStep[headcfg::kPassRows]; // carried, not edited
    UINT32 passRow[headcfg::kPassRows];     // see headcfg::kPassRowSupported
    UINT32 colorCount;                      // "Support Colors:", 1..16
    UINT32 groupCount;                      // "Groups:", 1..8
    UINT32 jetsPerGroup;                    // "Jets Per Group:"
    UINT32 splitCount;                      // "Split Count:", 1..16
    UINT32 reserved212;                     // 1 in a new record, 0 once a page is stored
    UINT32 dataLines;                       // "Data Lines:", 1..4096
    UINT32 dataLineOffset;                  // "Data Line Offset:", 0..4096
    UINT32 channel[headcfg::kColors][headcfg::kGroups][headcfg::kSplits]; // physical channel 0..255
    UINT32 channelInUse[headcfg::kChannels]; // 1 when some cell of the channel map names it
    UINT32 spotColorCount;                   // "Spot Color count:"
    UINT32 jetRate;                          // "Jet Rate:"
    BYTE reserved9448[512];                  // kept
    FLOAT groupXPos[headcfg::kColors][headcfg::kGroups]; // X position of colour c in group g, mm
    INT32 xOffset[headcfg::kColors][headcfg::kGroups][headcfg::kSplits][2];  // both directions
    INT32 yOffset[headcfg::kColors][headcfg::kGroups];                       // 1/48 jet
    INT32 xOffset2[headcfg::kColors][headcfg::kGroups][headcfg::kSplits][2]; // second table
    INT32 yOffset2[headcfg::kColors][headcfg::kGroups];                      // second table
    CHAR passComment[headcfg::kPassRows][16];
    CHAR colorName[headcfg::kColors][16];
    COLORREF colorRef[headcfg::kColors]; // display colour
    BYTE colorKind[headcfg::kColors];    // headcfg::kKind...
    BYTE colorGid[headcfg::kColors];     // "Color GID": id of "globalink.tbl"
    BYTE dataIndex[headcfg::kColors];    // "Data Index": data plane 0..15
    BYTE reserved45016[16];              // kept
    FLOAT rowXPos[headcfg::kSplits];     // X position of each nozzle row of the head type, mm
    CHAR name[32];                       // configuration name, the tab text
};
ZIRA_RECORD_SIZE(tag_PrintHeadOpt, 45128);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, headDpi, 0);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, standardStep, 4);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, passRow, 100);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, colorCount, 196);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, groupCount, 200);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, jetsPerGroup, 204);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, splitCount, 208);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, reserved212, 212);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, dataLines, 216);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, dataLineOffset, 220);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, channel, 224);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, channelInUse, 8416);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, spotColorCount, 9440);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, jetRate, 9444);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, reserved9448, 9448);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, groupXPos, 9960);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, xOffset, 10472);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, yOffset, 26856);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, xOffset2, 27368);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, yOffset2, 43752);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, passComment, 44264);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, colorName, 44648);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, colorRef, 44904);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, colorKind, 44968);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, colorGid, 44984);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, dataIndex, 45000);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, reserved45016, 45016);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, rowXPos, 45032);
ZIRA_RECORD_OFFSET(tag_PrintHeadOpt, name, 45096);
