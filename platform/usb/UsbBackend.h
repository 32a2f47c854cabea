// What a USB backend implements: enumeration and the operations on one open device. The flat
// functions of Usb.h call these; a backend that lives in another library (the simulated board)
// registers a factory under its name so that ZIRA_USB can select it.
#pragma once

#include "platform/Handle.h"
#include "platform/usb/Usb.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace plat {

// One open device. Every method may be called from several threads at once: a bulk transfer
// runs on one thread while others send control requests or abort the pipe.
class UsbDevice : public KernelObject {
public:
    ~UsbDevice() override;
    virtual UsbDeviceInfo Info() const = 0;
    virtual UsbSpeed Speed() const = 0;
    virtual UsbStatus ControlIn(BYTE request, WORD value, WORD index, BYTE *data, WORD length,
                                DWORD timeoutMs, DWORD *transferred) = 0;
    virtual UsbStatus ControlOut(BYTE request, WORD value, WORD index, const BYTE *data,
                                 WORD length, DWORD timeoutMs, DWORD *transferred) = 0;
    virtual UsbStatus BulkOut(const BYTE *data, size_t length, DWORD timeoutMs,
                              size_t *transferred) = 0;
    virtual UsbStatus AbortPipe(UsbPipe pipe) = 0;
    virtual UsbStatus ResetPipe(UsbPipe pipe) = 0;
    virtual UsbStatus DownloadFirmware(const BYTE *image, size_t length) = 0;

    // Kept by the flat functions after every call on a pipe: a failure becomes the pipe's last
    // failure, with the cause the backend noted for it.
    void NoteResult(UsbPipe pipe, UsbStatus status);
    std::string LastFailure(UsbPipe pipe) const;

protected:
    // The backend's own cause of the failure it is about to return on a pipe.
    void NoteCause(UsbPipe pipe, const std::string &cause);

private:
    mutable std::mutex failureLock_;
    std::string cause_[2];
    std::string lastFailure_[2];
};

class UsbBackend {
public:
    virtual ~UsbBackend();
    // Takes a fresh look at the bus; returns the number of devices present.
    virtual int Enumerate() = 0;
    // Identity of device `index` of the last enumeration.
    virtual bool DeviceInfo(int index, UsbDeviceInfo *info) = 0;
    // Opens device `index` of the last enumeration; null when it cannot be opened.
    virtual std::shared_ptr<UsbDevice> Open(int index) = 0;
};

using UsbBackendFactory = std::function<std::shared_ptr<UsbBackend>()>;

// Makes a backend selectable by name through ZIRA_USB (a later registration of the same name
// replaces the earlier one).
void UsbRegisterBackend(const std::string &name, UsbBackendFactory factory);

} // namespace plat
