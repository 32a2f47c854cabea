// The printer information record: the run-time state of the printer (device versions, the print
// status and pass counters of the print manager, the Y-encoder recount totals, data read back from
// the head-driver boards and their microcontrollers, per-channel head states and the caller's
// current print task). The device controller keeps one for the process (KtxGlobals.h) and the print
// manager hands it out (CKTX::GetCurPrinterInfo); the application reads it and keeps its usage
// counters in it in place. Nothing stores the record as a whole; the application stores its usage
// record (bytes 12896..15335) itself.
//
// Who writes what, and how the readers on other threads reach it (no lock guards the record as a
// whole):
// - The device controller (on whichever thread runs a device call, under the caller's device
//   lock) writes the versions, the head-driver readings (identities, voltage words, temperatures,
//   voltages, channel states, driver information, VCOM and microcontroller words) and the
//   reconnect request printState[0]. Words that the status poll or a set-up page reads while a
//   device call may write them go through ktx::SharedLoad / ktx::SharedStore (SharedField.h).
// - The print manager (its print thread, and the caller's thread that starts a task or a test
//   print) writes printStatus, the pass counters, completedTasks, mediaStep, imageStartDistance,
//   printSpeedLevel (also a step calibration's class) and currentTask with SharedStore/SharedAdd;
//   readers on other threads use SharedLoad. manualMoveFlag is raised by a manual move of the
//   device controller and cleared by the print manager, both with SharedStore. The Y recount
//   fields (72..96) change only under the device controller's recount lock (m_yRecountLock),
//   together.
// - The reconnect hand-shake printState[0..1]: the print thread (or a motion call that lost the
//   board) raises printState[0]; the main window's status poll answers with printState[1] = 1 and
//   clears printState[0]; all through SharedStore/SharedLoad.
// - The usage record (12896..15335): the application's user-interface thread loads it at start,
//   adds a job's usage in place at the job's end, refreshes the board's device usage counters
//   (deviceUsageTotal, deviceUsageCounter) on request, and stores it. The print thread adds the
//   ink counters in place at the end of a run, before it reports the run's end, and at the start
//   of the next task once the previous run's thread is idle. So the two never write at once: the
//   end report (a posted message) orders the print thread's writes before the application's,
//   and no lock is needed.
//
// Several fields are read under two names by different users of the record; the second reading is
// given as "also read as". Fields that share bytes on purpose are marked "SHARED BYTES".
#pragma once

#include "platform/WinTypes.h"

#include <cstring>

struct tag_PRINT_TASKITEM; // the print manager's task record

namespace ktx {
inline constexpr int kMaxDrivers = 32;    // head-driver boards over both print cards
inline constexpr int kInfoChannels = 256; // print channels
inline constexpr int kDeviceUsageChannels = 12;

// Print status (printStatus, offset 52).
inline constexpr INT32 kPrintIdle = 0;
inline constexpr INT32 kPrintPrinting = 1;
inline constexpr INT32 kPrintPaused = 2;
} // namespace ktx

// The 64-bit field at 8364 is not on an 8-byte boundary: the record packs to 4 bytes.
#pragma pack(push, 4)
struct tag_Printer_Info {
    // 0: the 64-bit value 8192, written when KTX loads. SHARED BYTES: the reserved word at 4 is
    // its high half, which the application reads as the device type word.
    union {
        UINT64 loadMark;
        struct {
            UINT32 loadMarkLow;
            UINT32 deviceType;
        } words;
    };
    UINT32 mainFpgaVersion;        // 8: also read as: FPGA date (day, month, 16-bit year)
    UINT32 moveCardFpgaVersion[4]; // 12
    UINT32 headBoardStatus[2];     // 28: bank 0, bank 1, read from the microcontrollers
    BYTE reserved36[8];
    UINT32 usbVersion; // 44: USB version word of the board
    BYTE reserved48[4];
    INT32 printStatus; // 52: ktx::kPrint* (idle, printing, paused)
    INT32 reserved56;
    INT32 manualMoveFlag;      // 60: set by manual moves, cleared by the print manager
    INT32 completedTasks;      // 64
    INT32 taskValue;           // 68: taken from the current task when it starts
    INT32 yRecountStarted;     // 72: Y recount fields 72..96 change under the recount lock
    INT32 usb3;                // 76: 1 when the board is connected at USB 3 speed
    INT32 yRecountLastEncoder; // 80: last Y encoder reading of the recount
    INT32 yRecountTotal;       // 84: Y travel since the recount started, encoder counts
    INT32 inkCounter;          // 88
    INT32 areaCounter;         // 92
    INT32 yRecountStep;        // 96: Y travel of the last recount step
    BYTE reserved100[4];
    FLOAT derivedYScale;      // 104: derived when the parameters are handed over
    INT32 imageStartDistance; // 108
    INT32 passCounter[3];     // 112, 116, 120: pass counters of the current task
    // 124: written by the print manager's media step; 1000 when KTX loads. Held as 32 bits so that
    // a write never reaches the task identifier at 128.
    INT32 mediaStep;
    INT32 lastTaskId;         // 128
    INT32 headHeightPosition; // 132: measured head-height encoder position; 0x8000 is zero
    // 136: per head-driver board an identity text of up to 12 letters. The 1024 bytes from 136
    // (these texts and identitySpare) are cleared before the texts are read.
    CHAR driverIdentity[ktx::kMaxDrivers][16];
    BYTE identitySpare[512];
    BYTE reserved1160[32];
    // 1192: per-channel voltage words read back from the head-board microcontrollers; for the
    // Epson head-driver boards the word of a board's first channel is its head temperature in
    // degrees Celsius and that of its second channel the temperature its last waveform download
    // used. Also read as: temperature per channel.
    INT32 mcuVoltageWord[ktx::kInfoChannels];
    BYTE reserved2216[1024];
    FLOAT headTemperature[ktx::kInfoChannels]; // 3240: degrees Celsius, from the microcontrollers
    FLOAT headVoltage[ktx::kInfoChannels];     // 4264: volts, from the microcontrollers
    INT32 channelState[ktx::kInfoChannels];    // 5288: bit 0x4: the driver's readback failed
    BYTE reserved6312[1024];
    INT32 channelValue[ktx::kInfoChannels]; // 7336: zeroed by every device start
    INT32 value8360;       // 8360: cleared at load; also read as: voltage adjustment off
    UINT64 value8364;      // 8364: cleared at load
    UINT32 failedLinkMask; // 8372: head-driver links that failed to open
    // 8376: driver information words, one per board from index 0; the VCOM states follow as
    // entries 256 + board (driverVcomState).
    INT32 driverInfo[ktx::kInfoChannels];
    INT32 driverVcomState[ktx::kInfoChannels];  // 9400: per board its VCOM state
    UINT32 driverMcuStatus[ktx::kInfoChannels]; // 10424: per board its microcontroller status word
    FLOAT epsonDownloadTemperature[ktx::kMaxDrivers]; // 11448: of the last Epson download
    UINT32 epsonWarningFlags[ktx::kMaxDrivers];       // 11576: a board with flags is not loaded
    FLOAT headIdentityValue[ktx::kMaxDrivers][8];     // 11704: parsed from the head identity data
    BYTE reserved12728[128];
    INT32 x1001ClockDivider; // 12856: 16 at load
    INT32 printSpeedLevel;   // 12860: also read as: step class of a step calibration
    INT32 printState[2];     // 12864, 12868: also read as: reconnect request, reconnect done
    INT32 value12872;        // 12872: cleared at load
    INT32 reserved12876;
    INT32 value12880; // 12880: cleared at load
    BYTE reserved12884[4];
    tag_PRINT_TASKITEM *currentTask; // 12888: the caller's current task while one runs, else null
    // 12896..15335: the application's usage record (kUsageRecordOffset, kUsageRecordSize). The
    // device control never touches it; the bytes 14784..14955 are reserved for the application.
    // SHARED BYTES: the print manager writes the device usage counters read from the board into
    // the record's last part (deviceUsageTotal, deviceUsageCounter), so the application stores them
    // with its usage record.
    BYTE usageRecord[2268];
    INT32 deviceUsageTotal[3]; // 15164, 15168, 15172: from the board, divided by 10
    INT32 deviceUsageCounter[ktx::kDeviceUsageChannels]; // 15176: per channel, divided by 10
    BYTE usageRecordTail[112];
    BYTE reserved15336[8];
};
#pragma pack(pop)

ZIRA_RECORD_SIZE(tag_Printer_Info, 15344);
ZIRA_RECORD_OFFSET(tag_Printer_Info, loadMark, 0);
ZIRA_RECORD_OFFSET(tag_Printer_Info, words.deviceType, 4);
ZIRA_RECORD_OFFSET(tag_Printer_Info, mainFpgaVersion, 8);
ZIRA_RECORD_OFFSET(tag_Printer_Info, moveCardFpgaVersion, 12);
ZIRA_RECORD_OFFSET(tag_Printer_Info, headBoardStatus, 28);
ZIRA_RECORD_OFFSET(tag_Printer_Info, usbVersion, 44);
ZIRA_RECORD_OFFSET(tag_Printer_Info, printStatus, 52);
ZIRA_RECORD_OFFSET(tag_Printer_Info, reserved56, 56);
ZIRA_RECORD_OFFSET(tag_Printer_Info, manualMoveFlag, 60);
ZIRA_RECORD_OFFSET(tag_Printer_Info, completedTasks, 64);
ZIRA_RECORD_OFFSET(tag_Printer_Info, taskValue, 68);
ZIRA_RECORD_OFFSET(tag_Printer_Info, yRecountStarted, 72);
ZIRA_RECORD_OFFSET(tag_Printer_Info, usb3, 76);
ZIRA_RECORD_OFFSET(tag_Printer_Info, yRecountLastEncoder, 80);
ZIRA_RECORD_OFFSET(tag_Printer_Info, yRecountTotal, 84);
ZIRA_RECORD_OFFSET(tag_Printer_Info, inkCounter, 88);
ZIRA_RECORD_OFFSET(tag_Printer_Info, areaCounter, 92);
ZIRA_RECORD_OFFSET(tag_Printer_Info, yRecountStep, 96);
ZIRA_RECORD_OFFSET(tag_Printer_Info, derivedYScale, 104);
ZIRA_RECORD_OFFSET(tag_Printer_Info, imageStartDistance, 108);
ZIRA_RECORD_OFFSET(tag_Printer_Info, passCounter, 112);
ZIRA_RECORD_OFFSET(tag_Printer_Info, mediaStep, 124);
ZIRA_RECORD_OFFSET(tag_Printer_Info, lastTaskId, 128);
ZIRA_RECORD_OFFSET(tag_Printer_Info, headHeightPosition, 132);
ZIRA_RECORD_OFFSET(tag_Printer_Info, driverIdentity, 136);
ZIRA_RECORD_OFFSET(tag_Printer_Info, identitySpare, 648);
ZIRA_RECORD_OFFSET(tag_Printer_Info, mcuVoltageWord, 1192);
ZIRA_RECORD_OFFSET(tag_Printer_Info, headTemperature, 3240);
ZIRA_RECORD_OFFSET(tag_Printer_Info, headVoltage, 4264);
ZIRA_RECORD_OFFSET(tag_Printer_Info, channelState, 5288);
ZIRA_RECORD_OFFSET(tag_Printer_Info, channelValue, 7336);
ZIRA_RECORD_OFFSET(tag_Printer_Info, value8360, 8360);
ZIRA_RECORD_OFFSET(tag_Printer_Info, value8364, 8364);
ZIRA_RECORD_OFFSET(tag_Printer_Info, failedLinkMask, 8372);
ZIRA_RECORD_OFFSET(tag_Printer_Info, driverInfo, 8376);
ZIRA_RECORD_OFFSET(tag_Printer_Info, driverVcomState, 9400);
ZIRA_RECORD_OFFSET(tag_Printer_Info, driverMcuStatus, 10424);
ZIRA_RECORD_OFFSET(tag_Printer_Info, epsonDownloadTemperature, 11448);
ZIRA_RECORD_OFFSET(tag_Printer_Info, epsonWarningFlags, 11576);
ZIRA_RECORD_OFFSET(tag_Printer_Info, headIdentityValue, 11704);
ZIRA_RECORD_OFFSET(tag_Printer_Info, x1001ClockDivider, 12856);
ZIRA_RECORD_OFFSET(tag_Printer_Info, printSpeedLevel, 12860);
ZIRA_RECORD_OFFSET(tag_Printer_Info, printState, 12864);
ZIRA_RECORD_OFFSET(tag_Printer_Info, value12872, 12872);
ZIRA_RECORD_OFFSET(tag_Printer_Info, reserved12876, 12876);
ZIRA_RECORD_OFFSET(tag_Printer_Info, value12880, 12880);
ZIRA_RECORD_OFFSET(tag_Printer_Info, currentTask, 12888);
ZIRA_RECORD_OFFSET(tag_Printer_Info, usageRecord, 12896);
ZIRA_RECORD_OFFSET(tag_Printer_Info, deviceUsageTotal, 15164);
ZIRA_RECORD_OFFSET(tag_Printer_Info, deviceUsageCounter, 15176);
ZIRA_RECORD_OFFSET(tag_Printer_Info, usageRecordTail, 15224);

namespace ktx {

inline constexpr size_t kPrinterInfoSize = sizeof(tag_Printer_Info);
inline constexpr size_t kUsageRecordOffset = 12896;
inline constexpr size_t kUsageRecordSize = 2440;
inline constexpr size_t kIdentityClearSize = 1024; // bytes cleared from driverIdentity

// The application's usage record inside the information record (kUsageRecordSize bytes).
inline BYTE *UsageRecord(tag_Printer_Info &info) {
    return reinterpret_cast<BYTE *>(&info) + kUsageRecordOffset;
}

// Zeroes the record and gives it the load-time defaults: 8192 at 0 (64-bit), 1000 at 124,
// 0x8000 at 132, 16 at 12856, no current task.
inline void InitPrinterInfoDefaults(tag_Printer_Info &info) {
    std::memset(&info, 0, sizeof(info));
    info.loadMark = 8192;
    info.mediaStep = 1000;
    info.headHeightPosition = 0x8000;
    info.x1001ClockDivider = 16;
    info.currentTask = nullptr;
}

} // namespace ktx
