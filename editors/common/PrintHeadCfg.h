// The header of a head configuration file (".pcm"): the printer-level settings in front of the
// head configuration records (PrintHeadOpt.h). Written by the head configuration editor, read by it
// and by the printer control application.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

namespace headcfg {

// First word of a ".pcm" file (not part of the header, not summed).
inline constexpr UINT32 kFileMagic = 0x20160101u;
// First word of the older ".phm" layout.
inline constexpr UINT32 kPhmMagic = 0x20051016u;
// Version word the editor stores on every save.
inline constexpr UINT32 kVersionWritten = 0x20190101u;
// Files with a version word below this one keep the X offset tables in 1/100 mm instead of
// micrometres; the editor multiplies those tables by 10 when it reads them.
inline constexpr UINT32 kVersionMicrometres = 0x20160501u;
// Which version words mark the older unit. The two programs differ on that one version word:
// the editor reads it in micrometres, the printer control application in 1/100 mm.
enum class OldUnitRule : int {
    kBeforeMicrometres,  // version words below kVersionMicrometres (the editor)
    kThroughMicrometres, // version words up to and including it (the printer control application)
};
inline constexpr bool InOldUnits(UINT32 version, OldUnitRule rule) {
    return rule == OldUnitRule::kThroughMicrometres ? version <= kVersionMicrometres
                                                    : version < kVersionMicrometres;
}
// Files with a version word above this one may carry the row-layout flag in bit 0 of the word at
// header offset 4.
inline constexpr UINT32 kVersionRowLayoutFlag = 0x20171001u;

// Option bits at header offset 144 (the check boxes of the editor's header form).
inline constexpr UINT32 kOptSpotColorHalfFire = 0x0001;
inline constexpr UINT32 kOptLifterBackPrintHeight = 0x0002;
inline constexpr UINT32 kOptGroupIndependentPrint = 0x0004;
inline constexpr UINT32 kOptVerticalDataReverse = 0x0008;
inline constexpr UINT32 kOptPrintPhaseReverse = 0x0010;
inline constexpr UINT32 kOptEnableCarriageLift = 0x0020;
// Also decides which word of each X offset pair is shown and edited: word 0 when set, else word 1.
inline constexpr UINT32 kOptHomeInRightSide = 0x0040;
inline constexpr UINT32 kOptSupportRollAndFlatBed = 0x0080;
inline constexpr UINT32 kOptCleanValid = 0x0100;
inline constexpr UINT32 kOptCappingValid = 0x0200;
inline constexpr UINT32 kOptMediaDetection = 0x0400;
inline constexpr UINT32 kOptMediaExceptionMonitor = 0x0800;
inline constexpr UINT32 kOptUvLampControl = 0x1000;
inline constexpr UINT32 kOptEnableDoublePrint = 0x2000;
inline constexpr UINT32 kOptStepAdjustByPrintLength = 0x4000;
inline constexpr UINT32 kOptEnablePlcComm = 0x8000;

inline constexpr int kColorTanks = 16;

} // namespace headcfg

// 200 bytes. Character fields come from files and need not hold a NUL: read them with a bound.
struct tag_PrintHeadCfg {
    UINT32 version;            // see headcfg::kVersion...
    UINT32 deviceCode;         // "Device Code:"; bit 0 is also the row-layout flag of newer files
    FLOAT encoderDpi;          // "Print Encoder DPI:"
    UINT32 controlGroups;      // "Control Groups:" as entered
    UINT32 converted;          // 1 after an older layout was converted
    UINT32 maxFireFrequency;   // "Max fire frequence:"
    UINT32 reserved24;         // written as 0
    UINT32 reserved28;         // written as 0
    UINT32 reserved32;         // kept as read
    UINT32 recordCount;        // records that follow the header
    UINT32 selectedRecord;     // record whose tab is selected on opening
    UINT32 totalControlGroups; // computed by the header form
    CHAR comment[32];          // "Comment:"
    UINT32 colorTank[headcfg::kColorTanks]; // ink tank of colour channels C1..C16
    UINT32 options;                         // headcfg::kOpt... bits; bits 16..31 kept as read
    FLOAT calibrationDpi;                   // "Calibration File DPI:"
    UINT32 reserved152;                     // written as 0
    UINT32 headType;                        // "PrintHead type:"
    UINT32 reserved160;                     // written as 0
    UINT32 applicationTypeId;               // "Application Type ID:"
    UINT32 calibrationRowsUnit;             // "Calibration Rows Unit:"
    UINT32 machineType;                     // 0 "Polt", 1 "FlatBed", 2 "Roll"
    UINT32 grayFireFrequency;               // "Gray Fire Frequence:"
    UINT32 inkSupplyCount;                  // "Ink Supply Count:"
    UINT32 encoderSource;                   // 0 "MainBoard", 1 "Printer Board", 2 "Oher"
    UINT32 usbCardType;                     // main board list index + 1
    UINT32 printerCardType;                 // printer board list index + 1
    UINT32 driverCardType;                  // head driver board list index, 0 = "None"
};
ZIRA_RECORD_SIZE(tag_PrintHeadCfg, 200);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, version, 0);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, deviceCode, 4);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, encoderDpi, 8);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, controlGroups, 12);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, converted, 16);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, maxFireFrequency, 20);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, reserved24, 24);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, reserved28, 28);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, reserved32, 32);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, recordCount, 36);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, selectedRecord, 40);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, totalControlGroups, 44);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, comment, 48);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, colorTank, 80);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, options, 144);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, calibrationDpi, 148);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, reserved152, 152);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, headType, 156);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, reserved160, 160);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, applicationTypeId, 164);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, calibrationRowsUnit, 168);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, machineType, 172);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, grayFireFrequency, 176);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, inkSupplyCount, 180);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, encoderSource, 184);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, usbCardType, 188);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, printerCardType, 192);
ZIRA_RECORD_OFFSET(tag_PrintHeadCfg, driverCardType, 196);
