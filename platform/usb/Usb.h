// The USB layer: what the device library needs of a USB device kit, as a few flat functions over
// a replaceable backend. A device is found by index among the devices present, opened into a
// HANDLE (closed with CloseHandle), and then reached through its control endpoint (vendor
// requests), its first bulk OUT endpoint (bulk data with a time-out) and, while it is a boot
// loader, the firmware download to RAM.
//
// The backend is the real bus (libusb) or a simulated board; ZIRA_USB=usb|sim picks one at run
// time unless a backend has been installed with UsbSetBackend (tests do that). ZIRA_USB=
// simsock:<path> reaches a simulated board that another process serves on that local socket.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>

// Device-change notices: the message and its two events (wParam).
#ifndef WM_DEVICECHANGE
#define WM_DEVICECHANGE 0x0219
#endif
#ifndef DBT_DEVICEARRIVAL
#define DBT_DEVICEARRIVAL 0x8000
#endif
#ifndef DBT_DEVICEREMOVECOMPLETE
#define DBT_DEVICEREMOVECOMPLETE 0x8004
#endif

namespace plat {

class UsbBackend;

enum class UsbStatus : int {
    Ok = 0,
    NoDevice,     // the handle is not an open device, or the device has gone
    Timeout,      // the transfer did not end in time (some bytes may have moved)
    Stall,        // the device refused the request or the endpoint is halted
    Aborted,      // an abort of the endpoint cancelled the transfer
    InvalidParam, // bad arguments (null buffer, length out of range)
    NotSupported, // the backend or the device cannot do this
    IoError,      // any other failure of the bus
};

// The status's name as traces show it: "Ok", "NoDevice", "Timeout", "Stall", "Aborted",
// "InvalidParam", "NotSupported", "IoError" ("Unknown" for any other value).
const char *UsbStatusName(UsbStatus status);

enum class UsbSpeed : int { Unknown = 0, Low = 1, Full = 2, High = 3, Super = 4 };

enum class UsbPipe : int { Control = 0, BulkOut = 1 };

struct UsbDeviceInfo {
    WORD vendorId;
    WORD productId;
};

// Number of devices present now, as the current backend sees them.
int UsbCountDevices();

// Identity of device `index` of the current enumeration; FALSE when there is no such device.
BOOL UsbGetDeviceInfo(int index, UsbDeviceInfo *info);

// Opens device `index`; a handle for CloseHandle, or null when it cannot be opened.
HANDLE UsbOpenDevice(int index);

// Identity of an open device; FALSE for an invalid handle.
BOOL UsbGetOpenDeviceInfo(HANDLE device, UsbDeviceInfo *info);

// Link speed of an open device (Unknown for an invalid handle).
UsbSpeed UsbGetSpeed(HANDLE device);

// Vendor request to the device (recipient device) on the control endpoint. `data` holds `length`
// bytes to send (out) or room for them (in); `transferred` (may be null) gets the bytes moved.
// The time-out runs on the platform clock.
UsbStatus UsbControlIn(HANDLE device, BYTE request, WORD value, WORD index, void *data, WORD length,
                       DWORD timeoutMs, DWORD *transferred);
UsbStatus UsbControlOut(HANDLE device, BYTE request, WORD value, WORD index, const void *data,
                        WORD length, DWORD timeoutMs, DWORD *transferred);

// Sends `length` bytes on the bulk OUT endpoint. Large transfers are split by the layer as the
// device needs; `transferred` gets the bytes that reached the device, also on a failure. The
// time-out runs on the platform clock.
UsbStatus UsbBulkOut(HANDLE device, const void *data, size_t length, DWORD timeoutMs,
                     size_t *transferred);

// Cancels the transfers pending on a pipe: a bulk transfer in flight ends with Aborted, and so
// does a UsbBulkOut call that has begun but not yet started its transfer. A later call is not
// affected.
UsbStatus UsbAbortPipe(HANDLE device, UsbPipe pipe);

// Clears a halted pipe and resets its data toggle.
UsbStatus UsbResetPipe(HANDLE device, UsbPipe pipe);

// The reason of the last failure on a pipe of an open device: the status's name, with the
// backend's own cause where it has one (for example "IoError (LIBUSB_ERROR_OVERFLOW)"). Empty
// while nothing has failed there, and for an invalid handle.
std::string UsbGetLastFailure(HANDLE device, UsbPipe pipe);

// Downloads a firmware image into the RAM of a USB controller that runs its boot loader and
// starts it. The device then leaves the bus and comes back with the firmware's identity.
UsbStatus UsbDownloadFirmware(HANDLE device, const void *image, size_t length);

// The window that gets the device-change notices (null: none; the device library hands over the
// window its caller gave at open, and none at close). While one is set, a device that comes onto
// the bus or leaves it, as the backend reports it, is posted to it as WM_DEVICECHANGE with
// DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE (lParam 0), through the window layer when one is
// loaded.
void UsbSetNotifyWindow(HWND window);
HWND UsbGetNotifyWindow();
// For backends: a device has come onto the bus (arrived) or left it.
void UsbNotifyDeviceChange(bool arrived);

// Installs the backend every later call uses (null: back to the choice by ZIRA_USB).
void UsbSetBackend(std::shared_ptr<UsbBackend> backend);

// The backend in use: the installed one, else the one ZIRA_USB names ("usb" when unset).
std::shared_ptr<UsbBackend> UsbGetBackend();

} // namespace plat
