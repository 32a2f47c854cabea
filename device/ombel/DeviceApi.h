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

// Opens the board: 1 when it is open and its FPGA configured. `window` may be null; `folder` is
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
