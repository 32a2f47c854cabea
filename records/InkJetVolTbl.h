// The application's ink jet volume table: per colour and head an ink factor, feather factors, an
// over-jet nozzle count and nozzle ranges with their own factors. The application owns the one
// table of the process (and stores it as "inkjetctl.dat"); the printer parameter record points at
// it and the print data processing reads it through that pointer. A factor of 1.0 means no change.
#pragma once

#include "platform/WinTypes.h"

namespace ktx {

inline constexpr int kInkVolColours = 16;
inline constexpr int kInkVolHeads = 8;
inline constexpr int kInkVolRanges = 32;
inline constexpr int kInkVolDefectiveJets = 32;

// One nozzle range of a head. Readers that take the ranges from record offset 28 see each as
// {first, last, factor, the next range's mode word}: the same bytes.
struct InkVolRange {
    UINT32 mode;       // 0 'A', 1 'S', 2 'N', 3 'L' (the editor's letters)
    INT32 firstNozzle; // 0-based
    INT32 lastNozzle;  // 0-based, inclusive
    FLOAT factor;      // ink factor of the range
};
ZIRA_RECORD_SIZE(InkVolRange, 16);

// The 664-byte ink record of one head.
struct InkVolHead {
    FLOAT headFactor;         // ink factor of the whole head (the volume ratio)
    INT32 overJetNozzles;     // over-jet nozzle count of the head
    FLOAT startFeatherFactor; // feather zone at the start of the head's nozzle window
    FLOAT endFeatherFactor;   // feather zone at its end
    INT32 rangeCount;         // at most 32
    UINT32 defectiveJetCount; // at most 32; kept by the application, not read by the processing
    InkVolRange range[kInkVolRanges];
    UINT32 defectiveJet[kInkVolDefectiveJets]; // 1-based, ascending
};
ZIRA_RECORD_SIZE(InkVolHead, 664);
ZIRA_RECORD_OFFSET(InkVolHead, headFactor, 0);
ZIRA_RECORD_OFFSET(InkVolHead, overJetNozzles, 4);
ZIRA_RECORD_OFFSET(InkVolHead, startFeatherFactor, 8);
ZIRA_RECORD_OFFSET(InkVolHead, endFeatherFactor, 12);
ZIRA_RECORD_OFFSET(InkVolHead, rangeCount, 16);
ZIRA_RECORD_OFFSET(InkVolHead, defectiveJetCount, 20);
ZIRA_RECORD_OFFSET(InkVolHead, range, 24);
static_assert(offsetof(InkVolHead, range) + offsetof(InkVolRange, firstNozzle) == 28);
ZIRA_RECORD_OFFSET(InkVolHead, defectiveJet, 536);

} // namespace ktx

// 85008 bytes, also the exact content of "inkjetctl.dat". Colour c, head h lies at
// 12 + (c x 8 + h) x 664: per colour 5312 bytes.
struct tag_InkJetVolTbl {
    UINT32 format;       // 0x1001, written on every save
    INT32 overJetType;   // over-jet mask: 0 none, 1 grey ramp, 2 checkerboard, 3 random runs
    INT32 overJetFactor; // repeat factor of the over-jet mask (the processing clamps it to 1..32)
    ktx::InkVolHead head[ktx::kInkVolColours][ktx::kInkVolHeads];
    UINT32 checksum; // of bytes 0..85003, made by the application's file writer
};
ZIRA_RECORD_SIZE(tag_InkJetVolTbl, 85008);
ZIRA_RECORD_OFFSET(tag_InkJetVolTbl, format, 0);
ZIRA_RECORD_OFFSET(tag_InkJetVolTbl, overJetType, 4);
ZIRA_RECORD_OFFSET(tag_InkJetVolTbl, overJetFactor, 8);
ZIRA_RECORD_OFFSET(tag_InkJetVolTbl, head, 12);
static_assert(sizeof(ktx::InkVolHead) * ktx::kInkVolHeads == 5312, "one colour is 5312 bytes");
ZIRA_RECORD_OFFSET(tag_InkJetVolTbl, checksum, 85004);
