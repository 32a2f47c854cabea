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
