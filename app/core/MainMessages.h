// The messages the main window's worker threads send it, the machine
// function bits it and its threads test, and the process-wide copy of those bits (written once by
// the main window before any of its workers starts, read by every thread afterwards).
#pragma once

#include "platform/WinTypes.h"
#include "platform/usb/Usb.h" // WM_DEVICECHANGE and its events: the USB layer's hot-plug notice

#define WM_STATUS_FLAGS 0x1416
#define WM_STARTUP_PROGRESS 0x1B70
// Network receiver to the main window: lParam the job (a zira::RipJob, whose request comes first);
// the answer is zira::kNetJobStarted, kNetJobBusy or kNetJobRefused (0).
#define WM_NET_JOB 0x1400
// To the application thread: the program is to end (CZIRAApp::RequestEnd).
#define WM_END_REQUEST 0x1B71

#ifndef WM_QUERYDRAGICON
#define WM_QUERYDRAGICON 0x0037
#endif

namespace zira {

// WM_STATUS_FLAGS codes.
inline constexpr WPARAM kStatusInput = 1;
inline constexpr WPARAM kStatusPositions = 2;
inline constexpr WPARAM kStatusFlash = 4;
inline constexpr WPARAM kStatusPrint = 8;
inline constexpr WPARAM kStatusInkFull = 16;
inline constexpr WPARAM kStatusVoltage = 32;
inline constexpr WPARAM kStatusRefreshFailed = 64;
inline constexpr WPARAM kStatusEmergency = 256;
inline constexpr WPARAM kStatusSignalCheck = 258;
inline constexpr WPARAM kStatusReconnect = 0xC00;
inline constexpr WPARAM kStatusHeadBoardData = 10000;

// WM_STARTUP_PROGRESS codes.
inline constexpr WPARAM kStartupDone = 1;
inline constexpr WPARAM kShutdownDone = 2;
inline constexpr WPARAM kLineUpdate = 3;

// Machine function bits (the printer parameters' machine option word).
inline constexpr UINT32 kFnHeadHeight = 0x10;
inline constexpr UINT32 kFnCleaning = 0x100;
inline constexpr UINT32 kFnCapping = 0x200;
inline constexpr UINT32 kFnMediaMeasure = 0x400;
inline constexpr UINT32 kFnSignalCheck = 0x800;

ZIRA_EXPORT UINT32 MachineFunctions();
ZIRA_EXPORT void SetMachineFunctions(UINT32 bits);

} // namespace zira
