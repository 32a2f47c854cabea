// What a page may do to the machine itself: the print manager's device calls, the guard that
// refuses a maintenance action while a task prints or starts, the long operations run through the
// wait dialog, the media-head sequences, the head waveform and the identity of the connected
// device. The application object implements it.
#pragma once

#include "app/core/DeviceActionGuard.h"
#include "app/core/DeviceOperation.h"
#include "platform/String.h"
#include "platform/WinTypes.h"

class CKTX;
struct tag_EPROM_DATA;

namespace zira {

class ZIRA_EXPORT DeviceOperations {
public:
    virtual CKTX &PrintManager() = 0;
    virtual DeviceActionGuard GuardDeviceAction() = 0;
    virtual DeviceOperationResult RunDeviceOperation(const DeviceOperation &operation) = 0;
    // A long device operation runs now.
    virtual bool DeviceOperationRunning() const = 0;

    virtual BOOL DetectMediaThickness() = 0;
    virtual BOOL SetMediaHeadHeight(FLOAT height) = 0;
    virtual int LoadX1001Config(LPCTSTR path) = 0;

    // The head waveform: its file, its name, whether one is loaded.
    virtual BOOL ReloadHeadWaveform(LPCTSTR path = nullptr) = 0;
    virtual CString WaveformPath() const = 0;
    virtual CString WaveformName() const = 0;
    virtual bool WaveformLoaded() const = 0;

    // The connected device: its type word, its identity and its stored parameter block.
    virtual UINT32 DeviceTypeWord() const = 0;
    virtual UINT32 MachineId() const = 0;
    virtual tag_EPROM_DATA &DeviceBlock() = 0;

protected:
    ~DeviceOperations() = default;
};

} // namespace zira
