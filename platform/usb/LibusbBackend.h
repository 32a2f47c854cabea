// The backend for a real device on this PC, through libusb-1.0. Devices are listed from their
// descriptors without opening them; opening claims interface 0 (detaching a kernel driver).
#pragma once

#include "platform/usb/UsbBackend.h"

#include <mutex>
#include <vector>

struct libusb_context;
struct libusb_device;

namespace plat {

class LibusbBackend : public UsbBackend {
public:
    LibusbBackend();
    ~LibusbBackend() override;
    LibusbBackend(const LibusbBackend &) = delete;
    LibusbBackend &operator=(const LibusbBackend &) = delete;

    int Enumerate() override;
    bool DeviceInfo(int index, UsbDeviceInfo *info) override;
    std::shared_ptr<UsbDevice> Open(int index) override;

private:
    void ReleaseList();

    struct Context;
    std::mutex lock_;
    std::shared_ptr<Context> context_; // null when libusb could not start: no devices
    std::vector<libusb_device *> devices_;
    std::vector<UsbDeviceInfo> infos_;
};

} // namespace plat
