// LegacyDeviceApi: the exported flat functions of Vodrak through which the print engine (KTX)
// reaches the main control board. Vodrak maps each call onto Ombel's DeviceApi; it keeps a cache of
// the hardware configuration, the enabled print cards and the linked head-driver boards. One board
// per process; any thread may call any function. 1 means success and 0 failure unless a function
// says otherwise; a failed read of a register or information word gives 0xFFFFFFFF.
//
// A head-driver board is named by its global index g = card x D + driver (D: 16 on card type 12,
// otherwise the drivers per card of card 0). Card masks have bit c for print card c.
//
// This header lists the functions the print engine calls.
#pragma once

#include "platform/WinTypes.h"

// --- Start-up, configuration and frame ------------------------------------------------------------

// Opens the board (`folder`: the program folder); 1 when open.
ZIRA_C_API INT SYS_Initialize(void *window, const char *folder, INT boardVariant);
ZIRA_C_API INT SYS_SetHwConfig(INT mainCardType, INT cardType, INT driverType, INT headType,
                               INT flags, INT flags2);
// The older set-up by head type alone.
ZIRA_C_API INT SYS_SetPHType(INT headType, INT ignored, INT flags, ...);
// Binds the optional outside motion module; 1.
ZIRA_C_API INT SYS_InitHwDevice(...);
ZIRA_C_API INT SYS_DestoryDevice();
ZIRA_C_API INT SYS_UsbComIsOk();
// 0 when the main FPGA version is accepted, -1 not connected, -2 another FPGA version.
ZIRA_C_API INT SYS_DevIsLoaded();
ZIRA_C_API DWORD SYS_GetMainFpgaVerion();
// 1 when the last open loaded the FPGA.
ZIRA_C_API INT SYS_IsUsb30FirstPower();
// 1 on a SuperSpeed (USB 3) link.
ZIRA_C_API INT SYS_IsSuperDeivce();
// The firmware version packed from four reply bytes; 0 when the board did not answer.
ZIRA_C_API DWORD SYS_QueryUsbVersion();
ZIRA_C_API DWORD FPGARead(INT reg);
// CRC-32 of the host data (reflected 0xEDB88320, start all ones, no final complement).
ZIRA_C_API DWORD SYS_CalDataCrc(const void *data, INT length);
// Appends a line to the legacy trace file; 0 when it cannot be opened.
ZIRA_C_API INT SYS_ErrorTrace(INT code, const char *text);
// Kept for the older interface: they send nothing and return 1 (MOV_SetOrientParam nothing).
ZIRA_C_API INT SYS_PHBComIsOk(INT card);
ZIRA_C_API INT SYS_RestartDSP();
ZIRA_C_API INT SYS_SetPVDCapStatck(INT a, INT b, INT c);
ZIRA_C_API INT SYS_SetRevOutMask(UINT mask);
ZIRA_C_API INT SYS_SetTicklingMode(INT on, INT value);
ZIRA_C_API void MOV_SetOrientParam(INT value);

// --- Motion ---------------------------------------------------------------------------------------

// Sets up the axes from the 88-byte axis configuration record (null: nothing).
ZIRA_C_API INT MOV_UpdateConfig(const void *record, INT xResolution);
ZIRA_C_API INT MOV_WaitUntilXStop();
ZIRA_C_API INT MOV_GetXPosition();
ZIRA_C_API INT MOV_SetXPosition(INT position);
// Loads the Y axis with `y` and the second Y axis with `second` (with `y` when `second` is 0).
ZIRA_C_API INT MOV_SetYPosition(INT y, INT second);
ZIRA_C_API INT MOV_EnableRun(INT on);
ZIRA_C_API INT MOV_SetMaxSyncOffset(INT offset);
ZIRA_C_API INT SYS_EnableYLimitFun(INT on);
ZIRA_C_API INT SYS_SetRollWorkMode(INT on);
ZIRA_C_API INT MCA_InitCarVmCtl();
ZIRA_C_API INT MCA_EnableNegLimit(INT on);

// --- Image memory and print channels ------------------------------------------------------------

ZIRA_C_API INT IMG_SetPrintState(INT start, INT mask);
// 0 done, 1 printing, 2 flash printing, 3 paused, 4 unreadable.
ZIRA_C_API INT IMG_GetPrintState(UINT channel, INT *position, INT *status2);
ZIRA_C_API INT IMG_SetFlashPrint(FLOAT frequency, FLOAT timeA, FLOAT timeB, INT mask);
// Sends the interval when 5001 <= interval <= 99999; 1 and nothing sent outside that range.
ZIRA_C_API INT SYS_SetFireInteVal(INT interval);
ZIRA_C_API INT IMG_SetColDataLen(INT length, INT channel);
ZIRA_C_API INT IMG_SetPrtDrvDataParam2(UINT value, INT length);
ZIRA_C_API INT IMG_SetValidDataMask(UINT mask, INT card);
ZIRA_C_API INT SYS_SetPrtEncodeSrc(INT source);

// --- Print cards and head-driver boards ---------------------------------------------------------

// Enables the print cards and reads the driver link mask; 1 when some card answered.
ZIRA_C_API INT SYS_EnableFilberCom(INT on);
// Reads and returns the driver link mask (bit g for each linked board).
ZIRA_C_API DWORD SYS_GetDrvLinkState();
// versions[c] = the FPGA version of each enabled card c (0, 1); returns the last one read.
ZIRA_C_API DWORD SYS_GetMovCrdFpgaVerion(INT *versions);
ZIRA_C_API INT SYS_MovCardInit(INT cardMask);
// Information word n of a card; 0xFFFFFFFF for a card that is not enabled.
ZIRA_C_API DWORD SYS_QueryMovInfomation(INT n, INT card);
// Information word n of a board; 0 for an unlinked board.
ZIRA_C_API DWORD SYS_QueryDrvInfomation(INT g, INT n);
ZIRA_C_API INT SYS_EnableDrvSet(UINT g, INT on);
ZIRA_C_API INT SYS_EnableDrvCom(INT g, INT on);
// The board's state word (18 bits).
ZIRA_C_API DWORD SYS_GetDrvVcomState(INT g);
ZIRA_C_API INT SYS_EnableXHotProtect(INT g, INT on);
ZIRA_C_API INT SYS_EnableDrvVcomOut(INT target, INT on, INT optionA, INT optionB);
ZIRA_C_API INT SYS_SetDrvDelay(INT g, INT flag);
ZIRA_C_API INT SYS_SetSGDrv1H2CMode(INT g, INT ignored, INT optionA, INT optionB);

// Head-driver microcontrollers: g a global board index, or negative for the microcontroller of
// print card `card`. Addresses are byte addresses in its memory, lengths byte counts.
ZIRA_C_API INT SYS_McuRead(void *data, INT address, INT length, INT g, INT card);
ZIRA_C_API INT SYS_McuWrite(const void *data, INT address, INT length, INT g, INT card);
ZIRA_C_API INT SYS_McuExecute(INT command, INT g, INT card);

// --- Inputs, outputs and ink --------------------------------------------------------------------

ZIRA_C_API INT SYS_EnableOutput(INT on);
ZIRA_C_API INT SYS_EnableSupply(INT on, UINT channels);
ZIRA_C_API INT SYS_SetInkCyclePump(INT channels, INT onMs, INT offMs);
ZIRA_C_API INT SYS_EnableExtInkTimer(INT enable, INT onTime, INT offTime);
ZIRA_C_API INT SYS_SetRunOutFlag(INT on);
ZIRA_C_API INT SYS_SetAlarmFlag(INT on);
ZIRA_C_API INT SYS_SetPrtOutFlag(INT on);
// 1 while the media-fault input is active.
ZIRA_C_API INT SYS_GetMediumException();
ZIRA_C_API INT UV_SetLampDoor(INT a, INT b, INT on);
ZIRA_C_API INT SYS_EnableCarEmgStop(INT on);
ZIRA_C_API INT SYS_ResetCarEmgSig();

// --- Gray modes and fire pulses -------------------------------------------------------------------

ZIRA_C_API INT SYS_SetKmGrayMode(INT flag, INT card, INT flag2, INT b, INT c, UINT d, UINT e);
ZIRA_C_API INT SYS_SetKmFireParam3(INT card, const short *table);
ZIRA_C_API INT SYS_SetPrintPulseWidth(UINT a, FLOAT b, UINT c, double ignored, INT cardMask);
