// DeviceApi: the exported flat functions of Ombel, the library that talks to the main control
// board over USB. One board per process; any thread may call any function. 1 means success and 0
// failure unless a function says otherwise; a failed register read gives 0xFFFFFFFF.
#pragma once

#include "platform/WinTypes.h"

// --- Transport and register access ------------------------------------------------------------

// The register's value, or 0xFFFFFFFF when the read failed (a register that holds 0xFFFFFFFF
// reads the same).
ZIRA_C_API DWORD USB_RegRead(INT reg);
ZIRA_C_API INT USB_RegWrite(INT reg, INT value);
// EPROM access on chip select `chip` (0..3); `address` must be a multiple of 16.
ZIRA_C_API INT USB_EPROM_Write(UINT chip, UINT address, const void *data, INT length);
// Reads *length bytes; on success *length keeps the requested length.
ZIRA_C_API INT USB_EPROM_Read(UINT chip, UINT address, void *data, INT *length);
// Fills 8 bytes with the firmware version reply.
ZIRA_C_API INT USB_QueryVersion(void *out);
// Motion control by USB on (non-zero) or off.
ZIRA_C_API INT USB_EnableConCtlMotion(INT on);
// 1 when the open device runs on a SuperSpeed link; 0 otherwise and while closed.
ZIRA_C_API INT USB_IsSuperDevice();
// Register 255, the board's USB configuration word, or 0 when it cannot be read.
ZIRA_C_API DWORD SYS_GetUsbCfgWord();
// CRC-32 (reflected polynomial 0xEDB88320, start all ones, no final complement); "abc" gives
// 0xCADBBE3D.
ZIRA_C_API DWORD IMG_CalDataCrc(const void *data, INT length);
// The same CRC over the first four bytes of every block of 2^(step + 6) bytes (step 1..6), or
// over every byte for any other step.
ZIRA_C_API DWORD IMG_CalDataIntCrc(const BYTE *data, INT length, INT step);

// --- Device open, firmware and FPGA -------------------------------------------------------------

// Opens the board: 1 when it is open and its FPGA configured. `window` (may be null) gets the
// bus's device-change notices (WM_DEVICECHANGE) until the next open or the close; `folder` is
// the program folder ending with a path separator (null keeps the stored paths); `fpgaFile` is a
// file name in it (null: "wosp.dll").
ZIRA_C_API INT SYS_OpenDevice(void *window, const char *folder, const char *fpgaFile);
ZIRA_C_API INT SYS_CloseDevice();
// 1 when register 0 can be read.
ZIRA_C_API INT SYS_DeviceIsConnected();
// Register 15, the main FPGA version, or 0xFFFFFFFF.
ZIRA_C_API DWORD SYS_GetMainCardVersion();
// 1 when the last open had to load the FPGA.
ZIRA_C_API INT SYS_IsFirstPower();
// Loads an FPGA image file (unscrambled first when `scrambled` is non-zero).
ZIRA_C_API INT SYS_LoadFPGA2(const char *path, INT scrambled);

// --- Image-memory download ----------------------------------------------------------------------

// Starts the download of `length` bytes (cut to whole 64 KiB units) of `buffer` to byte
// `address` of image memory on a worker thread; 1 when armed (and started). The buffer stays the
// caller's and must stay untouched until IMG_WriteIsOver gives 1.
ZIRA_C_API INT IMG_WriteImgData(void *buffer, INT length, UINT address);
// 1 when no download is running.
ZIRA_C_API INT IMG_WriteIsOver();
// 1 when the last download sent all its bytes; 0 when it failed, timed out or was aborted.
ZIRA_C_API INT IMG_CheckLastWdIsOk();
// Stops a running download and resets the bulk endpoint; returns 1.
ZIRA_C_API INT IMG_AbortWriteData();
// The board's checksum of `length` bytes of image memory at `address`; 0xFFFFFFFF on a failure,
// 0xFFFFFFFE when the length register cannot be written.
ZIRA_C_API DWORD IMG_GetMemDataCrc(UINT address, INT length);

// --- Cards and head-driver boards
// -----------------------------------------------------------------

// The hardware configuration: set once after the open, before any card command.
ZIRA_C_API void SYS_SetHwDrvIndex(INT mainCardType, INT cardType, INT driverType, INT model,
                                  UINT flags);
// Copies row `row` (0..20) of the built-in hardware type table; 0 for a row outside it.
ZIRA_C_API INT SYS_SetHwDrvType(UINT row, INT flags);
// Copies the configuration out (each pointer may be null); returns 1.
ZIRA_C_API INT CTL_GetHwCardType(INT *mainCardType, INT *cardType, INT *driverType);
// The drivers per card of card 0.
ZIRA_C_API INT CTL_GetMovDrvMaxCount();

// A command word to a card; 1 when the card echoed it.
ZIRA_C_API INT PRT_SendCommand(INT card, INT word);
// Card status word n (1..14), or 0xFFFFFFFF when unreadable.
ZIRA_C_API DWORD PRT_GetStatus(UINT card, UINT n);
// Card information word n, or 0xFFFFFFFF.
ZIRA_C_API DWORD PRT_GetInfo(INT card, INT n);
// The carriage card's reverse-output bits (10 bits).
ZIRA_C_API INT PRT_SetRevOutput(INT bits);
// A command word relayed to a head-driver board; 1 when the driver echoed it. A driver that the
// card reports unlinked fails without a word sent.
ZIRA_C_API INT DRV_SendCommand(INT card, INT driver, INT word);
// The driver's status word (driver -1: the selected driver's, without a selection); -2 when the
// selection failed, -1 when unreadable.
ZIRA_C_API INT DRV_GetStatus(INT card, INT driver);
// Driver information word n, or 0xFFFFFFFF.
ZIRA_C_API DWORD DRV_GetInfo(INT card, INT driver, INT n);

// Enables (non-zero) or disables the linked cards; the mask of cards that acknowledged.
ZIRA_C_API INT CTL_EnablePrtModule(INT on);
// Enables or disables the linked drivers of a card; the mask of drivers that acknowledged.
ZIRA_C_API INT CTL_EnablePrtDrv(UINT card, INT on);
// The linked drivers by global driver index; 0 when register 1 is unreadable.
ZIRA_C_API DWORD CTL_GetDrvLinkState();
// Opens (non-zero) or closes the settings bracket of a driver by global index; 1 or 0.
ZIRA_C_API INT DRV_EnableDrvSet(UINT globalDriver, INT on);
// Kept for callers of the interface: they do nothing (0 and 1).
ZIRA_C_API INT DRV_GetWaveFormInfo(INT card, INT driver, void *info);
ZIRA_C_API INT DRV_SetWaveFormGray(INT card, INT driver, INT gray);

// --- Microcontrollers and 1-Wire memories -------------------------------------------------------

// Reads `length` bytes (whole 16-bit words, at most 16 of them: longer lengths read 32 bytes)
// from the microcontroller of a driver (driver < 0: of the card) at word address `address`; a
// length below 2 gives 1 at once. On a failure nothing is copied.
ZIRA_C_API INT SYS_McRead(void *data, INT address, INT length, INT card, INT driver);
// Writes `length` bytes (whole 16-bit words) in frames of at most 16 words; an odd length is
// refused. A length below 2 gives 1 at once.
ZIRA_C_API INT SYS_McWrite(const void *data, INT address, INT length, INT card, INT driver);
// Executes command 1..32; command 0 (or above 32) gives 0.
ZIRA_C_API INT SYS_McExecute(INT command, INT card, INT driver);
// Reads `length` bytes from address 0 of the 1-Wire memory at a target index (global driver x
// ports + port); 1 or 0.
ZIRA_C_API INT DRV_LoadOwData(INT index, void *data, INT length);
// Reads the 1-Wire memories of the ports of one driver into data[0..]; the mask of ports read.
ZIRA_C_API INT DRV_LoadOwData2(INT card, INT driver, void **data, INT count, INT length);

// --- Waveforms and head-driver settings ---------------------------------------------------------

// Downloads one colour's waveform of one gray table to the heads of a card (driver < 0) or of a
// head-driver board, from `path` (null: the ".rhdat" of the program folder); `voltages` holds the
// head voltages used where above 12 (required by driver type 13). 0 when downloaded and checked,
// 1 when unchanged (driver type 13), negative codes for the failures; on model 19 the mask of the
// heads written or 252..255.
ZIRA_C_API INT DRV_DownLoadWaveForm(const char *path, INT card, INT driver, INT grayCount,
                                    INT colour, float *voltages, INT options);
// The gray mode of the drivers of the mask; the mask of drivers set.
ZIRA_C_API INT DRV_SetGrayParam(INT card, INT driverMask, INT grayCount, INT pulseCount,
                                UINT grayWord);
// The common-voltage output of driver types 1 and 2; the mask of drivers set.
ZIRA_C_API INT DRV_EnableVcomOut(INT card, INT driverMask, INT on, INT optionA, INT optionB);
// Clock and phase direction of Xaar 1001 driver boards by global driver index; the mask set.
ZIRA_C_API INT DRV_SetX1001ClkCfg(INT globalMask, UINT clock, UINT rate, INT set);
ZIRA_C_API INT DRV_SetX1001PhaseDir(INT globalMask, INT reverse);

// --- Print channels and print encoder -----------------------------------------------------------
// Channels 0 and 1, one per print card; other channel numbers are refused (0). In masks bit 0 is
// channel 0 and bit 1 channel 1; other bits are ignored.

// Sets a pass: its image memory address (bytes, in 128-byte units on the board), two geometry
// words (the column count and the position of the first column) and the direction.
ZIRA_C_API INT IMG_SetPrintParam(UINT channel, UINT address, INT geometry1, INT geometry2,
                                 INT reverse);
// The resolution factor (its integer part, 0..127) and the data length of a column in bytes.
ZIRA_C_API INT IMG_SetPrtResolution(UINT channel, FLOAT factor, INT length);
// Sends print card `card` (0 or 1) its data parameter words, by card type; 0 on other card types.
ZIRA_C_API INT IMG_SetPrtDrvDataParam(INT card, UINT value, INT length);
// Start (on a fresh rising edge), stop, pause and continue: the mask of channels written.
ZIRA_C_API INT IMG_StartPrint(INT mask);
ZIRA_C_API INT IMG_StopPrint(INT mask);
ZIRA_C_API INT IMG_PausePrint(INT mask);
ZIRA_C_API INT IMG_ContinuePrint(INT mask);
ZIRA_C_API void IMG_EnableAutoZeroFlash(INT on, INT mask);
// The fire interval (written as interval / 10, at least 200); 1 when every channel was written.
ZIRA_C_API INT IMG_SetFireInteVal(INT mask, INT interval);
// Flash printing (firing without image data) on or off at `frequency` with the burst times; 1.
ZIRA_C_API INT IMG_FlashPrint(INT on, INT mask, FLOAT frequency, FLOAT timeA, FLOAT timeB);
// 0 idle (pass done), 1 printing, 2 paused, 3 flash printing, 4 unreadable. `position` gets the
// channel's column counter, the number of columns still to fire (0xFFFF when unreadable);
// `status2` the second status word. Either may be null.
ZIRA_C_API INT IMG_GetPrtState(UINT channel, INT *position, INT *status2);

// Loads the print encoder (the carriage position the channels fire by).
ZIRA_C_API INT SYS_SetPrtEncoderValue(INT value);
// The print encoder, or 0xFFFFFFFF when unreadable.
ZIRA_C_API DWORD SYS_GetPrtEncoderValue();
ZIRA_C_API INT SYS_SetPrtEncoderIndex(INT index);
ZIRA_C_API INT SYS_SetVirtualPrtEncoder(INT on, INT option, INT divisor);
// Names the carriage card (the card of the carriage and capping motor commands) and its signal
// source.
ZIRA_C_API INT SYS_SetCMSigSrc(INT card);
// Resets the board's system; all outputs go off.
ZIRA_C_API INT SYS_ResetSystem();

// Turns rows of pixels (bitsPerPixel 1, 2, 4 or 8, most significant bit first) into lines of
// columns: output line i gets pixel i of every row (from the row's end unless `forward`), row j
// at bits bitsPerPixel x j. `rowCount` must be a multiple of 8; bits are ORed into `out`.
ZIRA_C_API INT IMG_DataRcConvert(const BYTE *rows, BYTE *out, INT rowBytes, INT rowCount,
                                 INT outStride, INT bitsPerPixel, INT forward, INT reverseRows);
// A uniform tone of `level` as a 1-bit image of bytesPerLine x lines bytes (plus 1024 spare), made
// by the grey-to-1-bit module; null on failure. The caller frees it with delete[].
ZIRA_C_API BYTE *IMG_GenFixedTone(INT bytesPerLine, INT lines, INT level);

// --- Motion axes and the outside motion module --------------------------------------------------
// Axes: 0 carriage, 1 media, 2 third axis (second media motor, capping lifter ...), 3 carriage
// vertical motor on the carriage card. Speeds and factors are the board's pulse generator units.

// Binds "Quorvik.dll"; the mask of axes it took over (0 when none).
ZIRA_C_API INT MOV_LoadExtModule();
// Sets an axis up: speed factor in bits 0..15, direction and switch options (see the notes).
ZIRA_C_API INT MOV_InitAxis(UINT axis, UINT flags);
// Starts a move of |pulses| pulses (a negative count inverts the direction; speed 0 counts as
// 100). Option bit 0 waits for its end (at most pulses x 3000 / speed ms, then 0); bit 1 sets the
// media axis' move option. Returns 1 at once without moving when pulses is 0 or runs are disabled.
ZIRA_C_API INT MOV_Run(UINT axis, INT direction, INT speed, INT pulses, INT options);
// Polls every 10 ms until the axis stops (1), the time-out passes or *cancel turns non-zero (0).
ZIRA_C_API INT MOV_WaitAxisStop(INT axis, UINT timeoutMs, INT *cancel);
// Stops axes: mask bit 0 axis 0, bit 1 axis 1 (and the second block when the third axis is on it),
// bit 2 axis 3, bit 3 the second block; at once when `immediate`, else by the stop bit. a and b go
// to the outside motion module.
ZIRA_C_API INT MOV_StopAxisRun(INT immediate, UINT mask, INT a = 0, INT b = 0);
// 1 while the axis runs (also when the board cannot be read). Either out may be null; the
// remaining count is 0 when the axis stands.
ZIRA_C_API INT MOV_AxisIsRuning(UINT axis, INT *lastDirection = nullptr, UINT *remaining = nullptr);
// The remaining pulses (0xFFFFFFFF when unreadable; 0 for axis 3).
ZIRA_C_API DWORD MOV_GetRevPluse(UINT axis);
// The axis position (-1 when unreadable); a, b and c go to the outside motion module.
ZIRA_C_API INT MOV_GetAxisEncodeVal(UINT axis, INT a = 0, INT b = 0, INT c = 0);
ZIRA_C_API INT MOV_SetAxisEncodeVal(UINT axis, INT value);
// Limit and zero switch bits: 0 and 1 carriage limits, 2 and 3 media limits, 4 carriage zero, 5
// media zero, 6 third-axis zero, 7 and 9 crash switches (0 when unreadable).
ZIRA_C_API DWORD MOV_GetAxisLmtZeroState(INT axis);
// Runs enabled (a rising edge of the board's run enable) or disabled (every axis stopped).
ZIRA_C_API INT MOV_EnableAxisRun(INT on);
ZIRA_C_API INT MOV_EnableZeroResetEncVal(INT axis, INT on);
ZIRA_C_API INT MOV_EnableLimitFun(INT axis, INT on);
ZIRA_C_API INT MOV_EnableZeroLimitNegMov(INT on, INT mask);
// The two media motors' outputs (dual Y).
ZIRA_C_API INT MOV_EnableDYOutPut(INT first, INT second);
ZIRA_C_API INT MOV_SetDYSyncCtlMaxOff(INT offset);
// The dual-Y synchronisation offset (0 when unreadable) and error (1 when in error).
ZIRA_C_API INT MOV_QueryDYSyncOffset();
ZIRA_C_API INT MOV_QueryDYSyncError(INT a = 0, INT b = 0, INT c = 0, INT d = 0);
// Sends the outside motion module's axes to their origin; 0 without the module.
ZIRA_C_API INT MOV_HWReset(UINT a, UINT b, UINT c);

// --- Inputs, outputs, UV lamp ranges, triggers and the UART relay ------------------------------

// Stores the I/O configuration (bits 0..9 mark the ink supply valve outputs) and the polarity mask.
ZIRA_C_API INT IOS_SetConfig(INT config, INT mask);
ZIRA_C_API INT IOS_EnableGlobalOuput(INT on);
// Changes the outputs of `mask` to those of `value`.
ZIRA_C_API INT IOS_SetOutPut(INT value, INT mask);
// The outputs (0 when unreadable), inputs and logic state word (0xFFFFFFFF when unreadable).
ZIRA_C_API DWORD IOS_GetOutput();
ZIRA_C_API DWORD IOS_GetInput();
ZIRA_C_API DWORD IOS_GetLogicState();
// Timer 0, or timer 1 for any non-zero `timer`: on and off times in the caller's unit.
ZIRA_C_API INT IOS_SetTimer(INT timer, FLOAT onTime, FLOAT offTime);
// Signal counter 0, or 1 for a non-zero `which` (0xFFFFFFFF when unreadable).
ZIRA_C_API DWORD IOS_GetSigTCount(INT which);
ZIRA_C_API INT IOS_ResetSigTCount(INT mode);
ZIRA_C_API INT IOS_SetPwmParam(INT first, INT second);
// The carriage positions between which a UV lamp's shutter is open.
ZIRA_C_API INT CTL_SetUVLamp1PosRange(INT start, INT end);
ZIRA_C_API INT CTL_SetUVLamp2PosRange(INT start, INT end);
ZIRA_C_API INT CTL_EnableUVPosCtlOut(INT on);
ZIRA_C_API INT CTL_EnableCarEmgStop(INT on);
// Clears a latched carriage emergency signal on the carriage card.
ZIRA_C_API INT CTL_ResetCarEmgSig();
// The position the detector latched (0xFFFFFFFF when unreadable) and the trigger count (0).
ZIRA_C_API DWORD CTL_GetDetectPosition();
ZIRA_C_API DWORD CTL_GetTrigCount();
ZIRA_C_API INT CTL_SetPosTrigParam(INT rising, INT optionA, INT optionB, INT optionC, UINT value);
// Supply valve outputs from `channels` (bits 0..7 outputs 2..9, bits 8..9 outputs 0..1) and the
// automatic supply on or off.
ZIRA_C_API INT CTL_EnableInkAutoSupply(INT on, UINT channels);

ZIRA_C_API INT URS_ClrRxFifo();
// Sends `count` bytes. Simple mode: up to 100 tries per byte. Half-duplex: the line driver is on
// from the first byte until the last has left, within max(timeoutMs, 100) ms. 1 when all went out.
ZIRA_C_API INT URS_TxData(const BYTE *data, INT count, INT timeoutMs, INT halfDuplex);
// Receives up to `length` bytes within max(timeoutMs, 100) ms (two seconds more once more than
// four came); the number received.
ZIRA_C_API INT URS_RxData(char *buffer, INT length, INT timeoutMs);
// The UART control and status word (0 when unreadable).
ZIRA_C_API DWORD URS_GetCtlState();
ZIRA_C_API INT URS_ResetCtl();
ZIRA_C_API INT URS_SetCtlVal(INT first, INT second);
