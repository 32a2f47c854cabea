// The print-mode record as the print data processing reads it (a copy of it lies inside the
// processing record of every task), and the OEM custom mask definition a print mode may point at.
// Both are filled by the application; only the fields the processing reads are named here, the
// other bytes belong to the application's print-mode library and are carried through unchanged.
#pragma once

#include "platform/WinTypes.h"

namespace ktx {
inline constexpr int kSpotLayers = 4;
inline constexpr int kOemMasks = 16;
inline constexpr int kOemMediaSteps = 16;
} // namespace ktx

// OEM custom mask definition (568 bytes, in memory only; the application builds it from a mask
// description text and mask files in the print mode's folder and calls it the mode description).
struct tag_PRTMODE_DESC {
    CHAR fileDirectory[32];             // folder of the mask files (application)
    INT32 maskCount;                    // at most 16
    INT32 phases[ktx::kOemMasks];       // rows factor A of mask j (its number of phases)
    INT32 rowsPerPhase[ktx::kOemMasks]; // rows factor B; the mask has A x B rows
    INT32 rowStride[ktx::kOemMasks];    // source row stride in bytes
    INT32 rowBits[ktx::kOemMasks];      // source row length in bits (the pattern repeats)
    BYTE reserved292[4];
    BYTE *bits[ktx::kOemMasks]; // 1-bit source rows, most significant bit first
    INT32 key[ktx::kOemMasks];  // 0..255, matched against a colour's key byte
    INT32 mediaStepCount;       // number of media step entries
    INT32 yDpi;                 // resolution the masks are made for (Y dpi)
    INT32 baseMediaStep;
    INT32 mediaStep[ktx::kOemMediaSteps];
    INT32 disable; // the definition is used only while this is 0
};
ZIRA_RECORD_SIZE(tag_PRTMODE_DESC, 568);
ZIRA_RECORD_OFFSET(tag_PRTMODE_DESC, maskCount, 32);
ZIRA_RECORD_OFFSET(tag_PRTMODE_DESC, phases, 36);
ZIRA_RECORD_OFFSET(tag_PRTMODE_DESC, rowsPerPhase, 100);
ZIRA_RECORD_OFFSET(tag_PRTMODE_DESC, rowStride, 164);
ZIRA_RECORD_OFFSET(tag_PRTMODE_DESC, rowBits, 228);
ZIRA_RECORD_OFFSET(tag_PRTMODE_DESC, bits, 296);
ZIRA_RECORD_OFFSET(tag_PRTMODE_DESC, key, 424);
ZIRA_RECORD_OFFSET(tag_PRTMODE_DESC, mediaStepCount, 488);
ZIRA_RECORD_OFFSET(tag_PRTMODE_DESC, yDpi, 492);
ZIRA_RECORD_OFFSET(tag_PRTMODE_DESC, baseMediaStep, 496);
ZIRA_RECORD_OFFSET(tag_PRTMODE_DESC, mediaStep, 500);
ZIRA_RECORD_OFFSET(tag_PRTMODE_DESC, disable, 564);

// The 768-byte print-mode record (the application's ".pmc" file). The pointers at 400 and 408
// have a meaning in memory only: whoever reads a record from a file sets them before use.
struct tag_PRTMODE_PARAM {
    BYTE application0[288];
    INT32 spotSplitMode[ktx::kSpotLayers]; // per spot layer i: 1 = no split
    FLOAT spotEdgeFactor[ktx::kSpotLayers];
    FLOAT spotFeatherFactor[ktx::kSpotLayers]; // feather rows = pass count x factor
    FLOAT spotDensity[ktx::kSpotLayers];       // percent
    BYTE application352[48];
    void *deviceControlData;      // in memory only; handed to the device controller
    tag_PRTMODE_DESC *customMask; // in memory only; used when non-null and enabled
    BYTE application416[352];     // the application's byte sum lies at 760
};
ZIRA_RECORD_SIZE(tag_PRTMODE_PARAM, 768);
ZIRA_RECORD_OFFSET(tag_PRTMODE_PARAM, spotSplitMode, 288);
ZIRA_RECORD_OFFSET(tag_PRTMODE_PARAM, spotEdgeFactor, 304);
ZIRA_RECORD_OFFSET(tag_PRTMODE_PARAM, spotFeatherFactor, 320);
ZIRA_RECORD_OFFSET(tag_PRTMODE_PARAM, spotDensity, 336);
ZIRA_RECORD_OFFSET(tag_PRTMODE_PARAM, deviceControlData, 400);
ZIRA_RECORD_OFFSET(tag_PRTMODE_PARAM, customMask, 408);
