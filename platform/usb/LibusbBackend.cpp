#include "platform/usb/LibusbBackend.h"

#include "platform/usb/RamDownload.h"

#include <libusb-1.0/libusb.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace plat {

namespace {

constexpr size_t kBulkPiece = 0x100000; // one libusb bulk transfer at most

UsbStatus StatusOf(int error) {
    switch (error) {
    case LIBUSB_SUCCESS:
        return UsbStatus::Ok;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
        return UsbStatus::NoDevice;
    case LIBUSB_ERROR_TIMEOUT:
        return UsbStatus::Timeout;
    case LIBUSB_ERROR_PIPE:
        return UsbStatus::Stall;
    case LIBUSB_ERROR_INVALID_PARAM:
        return UsbStatus::InvalidParam;
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return UsbStatus::NotSupported;
    case LIBUSB_ERROR_INTERRUPTED:
        return UsbStatus::Aborted;
    default:
        return UsbStatus::IoError;
    }
}

UsbSpeed SpeedOf(int speed) {
    switch (speed) {
    case LIBUSB_SPEED_LOW:
        return UsbSpeed::Low;
    case LIBUSB_SPEED_FULL:
        return UsbSpeed::Full;
    case LIBUSB_SPEED_HIGH:
        return UsbSpeed::High;
    case LIBUSB_SPEED_SUPER:
    case LIBUSB_SPEED_SUPER_PLUS:
        return UsbSpeed::Super;
    default:
        return UsbSpeed::Unknown;
    }
}

// The first bulk OUT endpoint of interface 0 of the active configuration, or 0 when none.
BYTE FindBulkOut(libusb_device *device) {
    libusb_config_descriptor *config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS || !config) return 0;
    BYTE found = 0;
    if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
        const libusb_interface_descriptor &alt = config->interface[0].altsetting[0];
        for (int e = 0; e < alt.bNumEndpoints && !found; ++e) {
            const libusb_endpoint_descriptor &ep = alt.endpoint[e];
            if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK &&
                (ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_OUT)
                found = ep.bEndpointAddress;
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

} // namespace

// The libusb context lives while the backend or any device opened through it does.
struct LibusbBackend::Context {
    libusb_context *context = nullptr;
    ~Context() {
        if (context) libusb_exit(context);
    }
};

namespace {

class LibusbDevice : public UsbDevice {
public:
    LibusbDevice(std::shared_ptr<void> context, libusb_device_handle *handle, UsbDeviceInfo info,
                 UsbSpeed speed, BYTE bulkOut, bool claimed)
        : context_(std::move(context)), handle_(handle), info_(info), speed_(speed),
          bulkOut_(bulkOut), claimed_(claimed) {}

    ~LibusbDevice() override {
        if (claimed_) libusb_release_interface(handle_, 0);
        libusb_close(handle_);
    }

    UsbDeviceInfo Info() const override { return info_; }
    UsbSpeed Speed() const override { return speed_; }

    UsbStatus ControlIn(BYTE request, WORD value, WORD index, BYTE *data, WORD length,
                        DWORD timeoutMs, DWORD *transferred) override {
        return Control(LIBUSB_ENDPOINT_IN, request, value, index, data, length, timeoutMs,
                       transferred);
    }

    UsbStatus ControlOut(BYTE request, WORD value, WORD index, const BYTE *data, WORD length,
                         DWORD timeoutMs, DWORD *transferred) override {
        // libusb takes a non-const buffer for both directions; it only reads it for OUT.
        return Control(LIBUSB_ENDPOINT_OUT, request, value, index, const_cast<BYTE *>(data), length,
                       timeoutMs, transferred);
    }

    UsbStatus BulkOut(const BYTE *data, size_t length, DWORD timeoutMs,
                      size_t *transferred) override {
        *transferred = 0;
        if (!bulkOut_) return UsbStatus::NotSupported;
        aborted_ = false;
        // Split into pieces libusb takes at once, all within the one time-out (the bus runs in
        // real time); an abort ends the transfer between pieces.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (*transferred < length) {
            if (aborted_) return UsbStatus::Aborted;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return UsbStatus::Timeout;
            int piece = static_cast<int>(std::min(kBulkPiece, length - *transferred));
            int moved = 0;
            int rc =
                libusb_bulk_transfer(handle_, bulkOut_, const_cast<BYTE *>(data + *transferred),
                                     piece, &moved, static_cast<unsigned>(left.count()));
            if (moved > 0) *transferred += static_cast<size_t>(moved);
            if (rc != LIBUSB_SUCCESS) return StatusOf(rc);
        }
        return UsbStatus::Ok;
    }

    UsbStatus AbortPipe(UsbPipe pipe) override {
        if (pipe == UsbPipe::BulkOut) aborted_ = true;
        return UsbStatus::Ok;
    }

    UsbStatus ResetPipe(UsbPipe pipe) override {
        if (pipe == UsbPipe::Control)
            return UsbStatus::Ok; // the default control pipe recovers by itself after a stall
        if (!bulkOut_) return UsbStatus::NotSupported;
        return StatusOf(libusb_clear_halt(handle_, bulkOut_));
    }

    UsbStatus DownloadFirmware(const BYTE *image, size_t length) override {
        auto write = [this](DWORD address, const BYTE *data, WORD size) {
            DWORD moved = 0;
            UsbStatus s = ControlOut(kRamWriteRequest, LOWORD(address), HIWORD(address), data, size,
                                     1000, &moved);
            return s == UsbStatus::Ok && moved != size ? UsbStatus::IoError : s;
        };
        return RamDownload(write, image, length);
    }

private:
    UsbStatus Control(BYTE direction, BYTE request, WORD value, WORD index, BYTE *data, WORD length,
                      DWORD timeoutMs, DWORD *transferred) {
        BYTE type = direction | LIBUSB_REQUEST_TYPE_VENDOR | LIBUSB_RECIPIENT_DEVICE;
        int rc =
            libusb_control_transfer(handle_, type, request, value, index, data, length, timeoutMs);
        if (rc < 0) return StatusOf(rc);
        if (transferred) *transferred = static_cast<DWORD>(rc);
        return UsbStatus::Ok;
    }

    std::shared_ptr<void> context_;
    libusb_device_handle *handle_;
    UsbDeviceInfo info_;
    UsbSpeed speed_;
    BYTE bulkOut_;
    bool claimed_;
    std::atomic<bool> aborted_{false};
};

} // namespace

LibusbBackend::LibusbBackend() {
    auto context = std::make_shared<Context>();
    if (libusb_init(&context->context) == LIBUSB_SUCCESS)
        context_ = std::move(context);
    else
        context->context = nullptr;
}

LibusbBackend::~LibusbBackend() {
    ReleaseList();
}

void LibusbBackend::ReleaseList() {
    for (libusb_device *d : devices_)
        libusb_unref_device(d);
    devices_.clear();
    infos_.clear();
}

int LibusbBackend::Enumerate() {
    std::lock_guard<std::mutex> guard(lock_);
    ReleaseList();
    if (!context_) return 0;
    libusb_device **list = nullptr;
    ssize_t count = libusb_get_device_list(context_->context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor desc{};
        if (libusb_get_device_descriptor(list[i], &desc) != LIBUSB_SUCCESS) continue;
        devices_.push_back(libusb_ref_device(list[i]));
        infos_.push_back(UsbDeviceInfo{desc.idVendor, desc.idProduct});
    }
    if (list) libusb_free_device_list(list, 1);
    return static_cast<int>(devices_.size());
}

bool LibusbBackend::DeviceInfo(int index, UsbDeviceInfo *info) {
    std::lock_guard<std::mutex> guard(lock_);
    if (index < 0 || static_cast<size_t>(index) >= infos_.size()) return false;
    *info = infos_[static_cast<size_t>(index)];
    return true;
}

std::shared_ptr<UsbDevice> LibusbBackend::Open(int index) {
    std::lock_guard<std::mutex> guard(lock_);
    if (index < 0 || static_cast<size_t>(index) >= devices_.size()) return nullptr;
    libusb_device *device = devices_[static_cast<size_t>(index)];
    libusb_device_handle *handle = nullptr;
    if (libusb_open(device, &handle) != LIBUSB_SUCCESS || !handle) return nullptr;
    libusb_set_auto_detach_kernel_driver(handle, 1);
    // A boot loader may have no interface worth claiming; control requests work without it.
    bool claimed = libusb_claim_interface(handle, 0) == LIBUSB_SUCCESS;
    return std::make_shared<LibusbDevice>(context_, handle, infos_[static_cast<size_t>(index)],
                                          SpeedOf(libusb_get_device_speed(device)),
                                          FindBulkOut(device), claimed);
}

} // namespace plat
