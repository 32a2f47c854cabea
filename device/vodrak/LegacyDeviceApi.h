// LegacyDeviceApi: the exported flat functions of Vodrak through which the print engine (KTX)
// reaches the main control board. Vodrak maps each call onto Ombel's DeviceApi; it keeps a cache of
// the hardware configuration, the enabled print cards and the linked head-driver boards. One board
// per process; any thread may call any function. 1 means success and 0 failure unless a function
// says otherwise; a failed read of a register or information word gives 0xFFFFFFFF.
//
// A head-driver board is named by its global index g = card x D + driver (D: 16 on card type 12,
// otherwise the drivers per card of card 0). Card masks have bit c for print card c.
//
// Traces go to drive D ("D:\\veklogo.txt", "D:\\veka.txt"), which the platform layer maps to a folder.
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
// Resets the board's system (all outputs off).
ZIRA_C_API INT SYS_ResetControlCard(...);
ZIRA_C_API INT SYS_UsbComIsOk();
// One of the three results below: negative means the board cannot be used.
ZIRA_C_API INT SYS_DevIsLoaded();
namespace vodrak {
inline constexpr INT kDeviceLoaded = 0;        // connected, and its main FPGA version is accepted
inline constexpr INT kDeviceNotConnected = -1; // lost or never opened
inline constexpr INT kDeviceOtherFpga = -2;    // connected with a main FPGA of another version
} // namespace vodrak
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
ZIRA_C_API DWORD SYS_GetMBCfgWord();
// Loads an FPGA image file (unscrambled first when `scrambled` is non-zero). Ombel's own
// SYS_LoadFPGA2 serves the callers of the second name.
ZIRA_C_API INT SYS_LoadFPGA(const char *path, INT scrambled);
ZIRA_C_API INT SYS_EnableUsbCtlMotion(INT on);
// EPROM chip 0 in pieces of 32 bytes; 0 at the first failed piece (*length: the bytes read).
ZIRA_C_API INT SYS_EPROM_Write(const void *data, UINT address, INT length);
ZIRA_C_API INT SYS_EPROM_Read(void *data, UINT address, INT *length);
// The initialised mark in register 14.
ZIRA_C_API INT SYS_SetInitedFlag(INT on);
ZIRA_C_API INT SYS_QueryInitedResult();
// Usage counters (registers 208..222) into counters[0..14]; 0 when any could not be read.
ZIRA_C_API INT SYS_GetUsageInfo(INT *counters);
// Sets the bits of `mask` in register 223; 0 (nothing written) when it cannot be read.
ZIRA_C_API INT SYS_ResetUsageCount(UINT mask);
ZIRA_C_API DWORD IMG_GetUsbMemDataCrc(UINT address, INT length);
ZIRA_C_API INT SYS_SetChannelCnt(INT count);
// No keys on this board: 0xFFFF.
ZIRA_C_API DWORD SYS_GetKeyState();

// Kept for the older interface: they send nothing and return the fixed result named (the
// arguments, where any, are not read).
ZIRA_C_API INT SYS_PHBComIsOk(INT card);
ZIRA_C_API INT SYS_RestartDSP();
ZIRA_C_API INT SYS_SetPVDCapStatck(INT a, INT b, INT c);
ZIRA_C_API INT SYS_SetRevOutMask(UINT mask);
ZIRA_C_API INT SYS_SetTicklingMode(INT on, INT value);
ZIRA_C_API void MOV_SetOrientParam(INT value);
// The serial channel (RS485) to an auxiliary controller: this board has none, so every call
// fails (0) and delivers nothing. SYS_MRS_Read's length: in, the size of `piece`; out, the bytes
// of the piece read (0 here).
ZIRA_C_API INT SYS_MRS_Reset();
ZIRA_C_API INT SYS_MRS_Write(const BYTE *data, INT length);
ZIRA_C_API INT SYS_MRS_Read(BYTE *piece, INT *length);
ZIRA_C_API INT SYS_GetRsBufData(BYTE *buffer, INT length);
// Result 0.
ZIRA_C_API INT FPGAWrite(...);
ZIRA_C_API INT IMG_ReadImgMemory(...);
ZIRA_C_API INT IMG_SetManualPrt(...);
ZIRA_C_API INT MOV_ClearRunFlag(...);
ZIRA_C_API INT MOV_GetYEncValue(...);
ZIRA_C_API INT MOV_SetAxisPresetValue(...);
ZIRA_C_API INT SYS_GetDoorSwitchState(...);
ZIRA_C_API INT SYS_GetPaperState(...);
ZIRA_C_API INT SYS_SetCycyleDelay(...);
ZIRA_C_API INT SYS_SetPhTemperature(...);
ZIRA_C_API INT SYS_SetPrintPulseWidth2(...);
ZIRA_C_API INT SYS_SetSptOutTbl(...);
ZIRA_C_API INT SYS_SetXDualBank(...);
// Result 1.
ZIRA_C_API INT IMG_SetFlashParam(...);
ZIRA_C_API INT IMG_VirtualPrint(...);
ZIRA_C_API INT MCA_LockMecHeight(...);
ZIRA_C_API INT MOV_MoveCapLifter(...);
ZIRA_C_API INT MOV_XIsSecurity(...);
ZIRA_C_API INT SYS_GetMovRevInuput(...);
ZIRA_C_API INT SYS_GetScraperLifterState(...);
ZIRA_C_API INT SYS_GetSystemID(...);
ZIRA_C_API INT SYS_GetUVShadeState(...);
ZIRA_C_API INT SYS_OWASetAccMode(...);
ZIRA_C_API INT SYS_SetBluePrintUVStepWorkMode(...);
ZIRA_C_API INT SYS_SetHVState(...);
ZIRA_C_API INT SYS_SetPhWorkMode(...);
ZIRA_C_API INT SYS_SetScrapMotionRun(...);
// No result.
ZIRA_C_API void DBG_SetVirtualPrint(...);
ZIRA_C_API void SYS_SetShoveInk(...);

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
// Moves in machine units with a named speed (0..4: the axis's speed table; other values as they
// are). A negative distance inverts the direction.
ZIRA_C_API INT MOV_MoveX(INT direction, INT speed, INT distance, INT wait);
ZIRA_C_API INT MOV_MoveY(INT direction, INT speed, INT distance, INT wait, INT option);
ZIRA_C_API INT MOV_WaitUntilYStop();
ZIRA_C_API INT MOV_XIsMoving(INT *lastDirection);
ZIRA_C_API INT MOV_YIsMoving(INT *lastDirection, INT *remaining);
ZIRA_C_API INT MOV_ZIsMoving(INT *lastDirection, UINT *remaining);
ZIRA_C_API INT MOV_CapLifterIsMoving(INT *lastDirection, UINT *remaining);
ZIRA_C_API INT MOV_StopXMove(INT mode);
ZIRA_C_API INT MOV_StopYMove(INT mode);
ZIRA_C_API INT MOV_StopAll(INT mode);
ZIRA_C_API INT MOV_StopCappingMove();
ZIRA_C_API INT MOV_GetYPosition();
ZIRA_C_API INT MOV_GetZPosition();
ZIRA_C_API DWORD MOV_GetZRevPluse();
ZIRA_C_API INT MOV_GetLastYPluseIns();
// Limit, zero and crash switches (1 when active).
ZIRA_C_API DWORD MOV_GetXPosiLmt();
ZIRA_C_API DWORD MOV_GetXNegaLmt();
ZIRA_C_API DWORD MOV_GetLSNState();
ZIRA_C_API DWORD MOV_GetRSNState();
ZIRA_C_API DWORD MOV_GetYPosiLmt();
ZIRA_C_API DWORD MOV_GetYNegaLmt();
ZIRA_C_API DWORD MOV_GetXZeroSignal();
ZIRA_C_API DWORD MOV_GetYZeroSignal();
ZIRA_C_API DWORD MOV_GetZZeroSignal();
ZIRA_C_API DWORD MOV_GetCrashStopState();
// 3 when the dual roll axis is ready, else 0.
ZIRA_C_API INT MOV_GetRollDubleAxisIsReady();
ZIRA_C_API INT MOV_EnableZeroLmtNegaMov(INT x, INT y);
ZIRA_C_API INT MOV_EnablePosCntResetByZero(INT x, INT y);
ZIRA_C_API INT MOV_EnableYEmgValid(INT enable, INT option);
ZIRA_C_API INT MOV_EnableYOutput(INT first, INT second);
ZIRA_C_API INT MOV_QuerySyncOffset();
ZIRA_C_API INT MOV_QuerySyncError();
ZIRA_C_API INT MOV_HWExtHWModuleReset(INT value);
ZIRA_C_API INT MOV_MoveRollClip(INT direction, FLOAT distance);
ZIRA_C_API INT MOV_StopRollClip();
ZIRA_C_API INT MOV_RollIsMoving();
ZIRA_C_API INT MOV_StopRollMove();
ZIRA_C_API INT MOV_MoveSpcAxis(INT axis, INT direction, INT speed, INT pulses, INT wait,
                               INT speedFactorThousandths);
ZIRA_C_API INT SYS_SwitchRicohXAxisMask(INT select);
ZIRA_C_API INT MCA_SetCarVmPos(INT position);
// Card 0's information word of the position; 0xFFFFFFFF when card 0 is not enabled.
ZIRA_C_API DWORD MCA_GetCarVmPos();
ZIRA_C_API INT MCA_CarVmMov(INT direction, INT speed, INT pulses);
ZIRA_C_API INT MCA_StopCarVmMov(INT mode);
ZIRA_C_API DWORD MCA_GetCarVmLmtState();
ZIRA_C_API INT MCA_EnableZeroResetEncVal(INT on);
// Lowers (in) or retracts the head-height detector.
ZIRA_C_API INT MCA_SetMHDetectorPos(INT in);
ZIRA_C_API INT MCA_GetMHDectorState();
ZIRA_C_API INT SYS_IsSataMovCard();

// --- Image memory and print channels ------------------------------------------------------------

// Banks 0..2 of image memory start at bank x 256 MiB (512 MiB on main card type 9); any other bank
// number gives 0x0F000000. The bank's address goes to *address (when given).
ZIRA_C_API INT IMG_WriteImgMemory(void *buffer, INT bank, INT length, INT *address);
ZIRA_C_API INT IMG_WriteImgMemory2(void *buffer, INT length, UINT address);
ZIRA_C_API INT IMG_WritePDIsOver();
ZIRA_C_API INT IMG_AbortWritePD();
ZIRA_C_API INT IMG_VerifyLastWD();
ZIRA_C_API DWORD IMG_GetMemWrtAddress();
// Points channel `channel` (print card) at a pass; 1 when the channel took it (and, on head types 2
// and 3, its card the print-mode word).
ZIRA_C_API INT IMG_SetPrintParams(INT bank, INT geometry1, INT geometry2, INT reverse,
                                  INT channel, INT offset);
ZIRA_C_API INT IMG_SetPrintParams2(UINT address, INT geometry1, INT geometry2, INT reverse,
                                   INT channel, INT offset);
// 1 when done or flash printing, 0 while printing, paused or unreadable.
ZIRA_C_API INT IMG_PrintIsOver(UINT channel, INT *position);
ZIRA_C_API void IMG_EnableZeroFlash(INT on, INT mask);
// Applies the rate at once to the enabled channels of the mask with their column data lengths.
ZIRA_C_API void IMG_SetPrintRate(FLOAT rate, INT mask);
ZIRA_C_API INT SYS_SetDrvDataLen(INT length, INT mask);
// Card 0's information word 4.
ZIRA_C_API DWORD SYS_GetCarriagePos();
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

// Card words through the legacy interface: 1 when echoed. Loops over a card mask visit the
// enabled cards of it only and succeed when no card was visited.
ZIRA_C_API INT SYS_SendMovCommand(INT word, INT card);
// 1 unless card 0's information word 1 cannot be read.
ZIRA_C_API INT SYS_IsFiberComed();
ZIRA_C_API INT SYS_SetCarRevOutput(INT bits, INT ignored);
ZIRA_C_API INT SYS_GetSataCardDrvCount();
// Opens (on) or closes the card-level settings of the enabled cards of the mask.
ZIRA_C_API INT SYS_EnableMovSet(INT on, INT cardMask);
ZIRA_C_API INT SYS_SetPHBPower(INT on, INT cardMask);
// A word relayed to board g; 1 without sending for an unlinked board.
ZIRA_C_API INT SYS_SendDrvCmd(INT word, INT g);
// Row delays of a Ricoh board inside its settings bracket; 0 when the bracket cannot be opened or
// a delay word was refused.
ZIRA_C_API INT SYS_SetRicohJetRowDelay(INT g, UINT rowMask, const INT *delays);
// Ombel's waveform download to board g; 0 for an unlinked board, else Ombel's result code.
ZIRA_C_API INT SYS_LoadWaveForm(const char *path, INT g, INT grayCount, INT colour,
                                float *voltages, INT options);
// 1 when Ombel set every board of the mask.
ZIRA_C_API INT SYS_SetX1001PhaseDir(INT globalMask, INT reverse);
ZIRA_C_API INT SYS_SetX1001ClkCfg(INT globalMask, UINT clock, UINT rate);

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
// print card `card`. Addresses are byte addresses in its memory, lengths byte counts. Reads and
// writes are tried up to six times. An unlinked board gives 0 (a read fills `data` with zeros);
// a failed command of a board's microcontroller leaves a line in "D:\\veka.txt".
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
// Output switches (bit: cleaner 0, pump 1, alarm and X fixture 12, run-out 13, Y fixture 13 on
// when `on` is 0, scraper 14, notify 15, print-out 16, UV power 17, cap up 20 / down 21).
ZIRA_C_API INT SYS_SetCleaner(INT on);
ZIRA_C_API INT SYS_SetPumpInk(INT on);
ZIRA_C_API INT SYS_VelmoTcmSetXFixture(INT on);
ZIRA_C_API INT SYS_VelmoTcmSetSwitch(INT value);
ZIRA_C_API INT SYS_VelmoTcmSetYFixture(INT on);
ZIRA_C_API INT SYS_SetScrapDevicePos(INT on);
ZIRA_C_API INT SYS_SetExtNotifySig(INT on);
ZIRA_C_API INT UV_SetPowerMode(INT on);
ZIRA_C_API INT SYS_SetCapPos(INT up);
ZIRA_C_API INT SYS_SetOutputIO(UINT value);
// Input, logic-state and output readings.
ZIRA_C_API DWORD SYS_GetCleanerState();
ZIRA_C_API DWORD SYS_GetManualPurgeState();
ZIRA_C_API DWORD SYS_GetCapState();
ZIRA_C_API DWORD SYS_GetScrapState();
ZIRA_C_API DWORD SYS_GetManualYStart();
ZIRA_C_API DWORD SYS_GetCleanWipeHomeState();
ZIRA_C_API DWORD SYS_GetCleanWipeWorkState();
// Read until two readings in a row agree (a bounded number of readings).
ZIRA_C_API DWORD SYS_GetBRQReadyState();
ZIRA_C_API DWORD SYS_GetBRQOriginState();
ZIRA_C_API DWORD SYS_GetWorkReadyState();
ZIRA_C_API DWORD SYS_GetSensor();
ZIRA_C_API DWORD SYS_CarEmgIsValid();
ZIRA_C_API DWORD SYS_GetInkPosition();
ZIRA_C_API DWORD SYS_GetSensorPosition();
ZIRA_C_API DWORD SYS_GetOutputIO();
ZIRA_C_API DWORD UV_GetPowerState();
// The packed legacy input word.
ZIRA_C_API DWORD SYS_GetInputIO();
ZIRA_C_API INT SYS_EnableEmgStopFun(INT on);
ZIRA_C_API INT UV_SetLamp1WorkRange(INT start, INT end);
ZIRA_C_API INT UV_SetLamp2WorkRange(INT start, INT end);
ZIRA_C_API DWORD SYS_GetTrigCount();
ZIRA_C_API INT SYS_SetPosTrigParam(INT rising, INT optionA, INT optionB, INT optionC, UINT value);
// The serial port behind the board.
ZIRA_C_API INT SYS_UART_ClearFIFO();
ZIRA_C_API INT SYS_UART_ResetCtl();
// Bytes received within 5 s.
ZIRA_C_API INT SYS_UARTRead(char *buffer, INT length);
ZIRA_C_API INT SYS_UARTWrite(const BYTE *data, INT count);

// --- Gray modes and fire pulses -------------------------------------------------------------------
// Words of each head family. A driver word to an unlinked board counts as sent.

ZIRA_C_API INT SYS_SetKJPrtTickInterVal(INT card, INT interval);
ZIRA_C_API INT SYS_SetKjTickingColData(INT card, INT index, INT data);
ZIRA_C_API INT SYS_SetKJGrayMode(INT flag, INT card, UINT value);
ZIRA_C_API INT SYS_SetKmGrayMode(INT flag, INT card, INT flag2, INT b, INT c, UINT d, UINT e);
ZIRA_C_API INT SYS_SetKmDrvGrayMode(INT g, INT flag, INT flag2, INT b, UINT d);
// `table`: at least 64 values; entries 28.. and 46.. are the two sets of fire timings.
ZIRA_C_API INT SYS_SetKmDrvFireWave(INT g, const short *table, INT set);
ZIRA_C_API INT SYS_SetKmFireParam3(INT card, const short *table);
// `values`: eight timings.
ZIRA_C_API INT SYS_SetKmFireParam(INT card, const INT *values);
ZIRA_C_API INT SYS_SetPrintPulseWidth(UINT a, FLOAT b, UINT c, double ignored, INT cardMask);
ZIRA_C_API INT SYS_AdvSetPWParam(UINT a, UINT b, UINT c, UINT d, INT cardMask);
// `entries`: 8 bytes each, a byte at 0 and a 32-bit value at 4.
ZIRA_C_API INT SYS_SetPQFireWidth(const void *entries, INT count, INT card);
ZIRA_C_API INT SYS_SetFJMPFirePluseWidth(INT g, const UINT *widths, INT ignored);
// Two heads per board; a head whose width was sent before is not sent again.
ZIRA_C_API INT SYS_SetSGFirePluseWidth(const INT *widths, INT count, UINT factors);
ZIRA_C_API INT SYS_SetSGGrayParam(INT grayCount, INT pulseCount, UINT c, UINT d, UINT e,
                                  INT cardMask);
// Converts the eight values of `a` and `b` in place into the board's units (callers pass fresh
// values on a retry).
ZIRA_C_API INT DRV_SetSG_2HParam(INT g, UINT level, UINT *a, UINT *b, INT type);
ZIRA_C_API INT SYS_SetMovarGrayParam(INT grayCount, INT pulseCount, UINT grayWord, INT cardMask);

// --- Ricoh and Epson heads ----------------------------------------------------------------------
// Head index h: driver board h / 4, head h AND 3 on it.

ZIRA_C_API INT SYS_SetRicohGrayParam(INT grayCount, INT pulseCount, UINT grayWord, INT cardMask);
ZIRA_C_API INT SYS_SetRicohVoltageRange(UINT h, FLOAT low, FLOAT high);
ZIRA_C_API INT SYS_SetRicohWaveMNValue(UINT h, UINT m, UINT n);
// The board's CRC of the segment data; 0 on failure.
ZIRA_C_API DWORD SYS_GetRicohWaveSegDataCrc(UINT h);
// `word` (optional) receives the segment word's 18 data bits, `error` the slope's rounding error.
ZIRA_C_API INT SYS_SetRicohWaveSegParam(UINT h, UINT step, FLOAT slope, FLOAT time, INT *word,
                                        FLOAT *error);
ZIRA_C_API INT SYS_SetRicohWaveSegParam2(UINT h, UINT step, INT amount, FLOAT time, INT *word);
ZIRA_C_API INT SYS_SetEpsonDrvWaveSelection(INT g, INT selection);
ZIRA_C_API INT SYS_SetEpsonWaveSelection(UINT selection);
ZIRA_C_API INT SYS_EnableEpsonVstOutput(UINT h, INT on);
ZIRA_C_API INT SYS_SetEpsonWaveVstAndVB(UINT h, UINT second, UINT value);
ZIRA_C_API DWORD SYS_GetEpsonVstAndVB();
// `data`: bytes 0..7 and 16..23 are the two tables.
ZIRA_C_API INT SYS_UpdateEpsonMNTbl(UINT h, const BYTE *data);
// Waveform tables of 128 points (18 bits), each checked against the board's CRC after its commit;
// three tries are shared by all tables of a call. Board level (head types 27 to 29: h a global
// driver index, heads of `headMask` with 256 points per head) or card level.
ZIRA_C_API INT SYS_DownEpsonWaveData(UINT h, const INT *tables, const INT *vst, const INT *vb,
                                     INT headMask);
// Head type 29 on the print cards: 1 when every requested table was checked.
ZIRA_C_API INT SYS_SetEpsonPrtWaveData(const INT *tables, const INT *vst, const INT *vb,
                                       const UINT *headMasks, const BYTE *mn);
