#include "platform/usb/LibusbBackend.h"

#include "platform/Clock.h"
#include "platform/usb/RamDownload.h"

#include <libusb-1.0/libusb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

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

UsbStatus TransferStatusOf(int status) {
    switch (status) {
    case LIBUSB_TRANSFER_COMPLETED:
        return UsbStatus::Ok;
    case LIBUSB_TRANSFER_TIMED_OUT:
        return UsbStatus::Timeout;
    case LIBUSB_TRANSFER_CANCELLED:
        return UsbStatus::Aborted;
    case LIBUSB_TRANSFER_STALL:
        return UsbStatus::Stall;
    case LIBUSB_TRANSFER_NO_DEVICE:
        return UsbStatus::NoDevice;
    default: // LIBUSB_TRANSFER_ERROR, LIBUSB_TRANSFER_OVERFLOW
        return UsbStatus::IoError;
    }
}

const char *TransferStatusName(int status) {
    switch (status) {
    case LIBUSB_TRANSFER_ERROR:
        return "LIBUSB_TRANSFER_ERROR";
    case LIBUSB_TRANSFER_OVERFLOW:
        return "LIBUSB_TRANSFER_OVERFLOW";
    default:
        return "LIBUSB_TRANSFER_UNKNOWN";
    }
}

// A time-out in the platform clock's milliseconds as the real milliseconds libusb waits; at
// least 1, since 0 means no limit to libusb (which INFINITE becomes).
unsigned RealMilliseconds(ULONGLONG scaledMs) {
    if (scaledMs == INFINITE) return 0;
    const auto real = std::chrono::ceil<std::chrono::milliseconds>(Clock::RealDuration(scaledMs));
    return static_cast<unsigned>(std::clamp<long long>(real.count(), 1, UINT32_MAX));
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
    LibusbDevice(std::shared_ptr<void> contextOwner, libusb_context *context,
                 libusb_device_handle *handle, UsbDeviceInfo info, UsbSpeed speed, BYTE bulkOut,
                 bool claimed)
        : contextOwner_(std::move(contextOwner)), context_(context), handle_(handle), info_(info),
          speed_(speed), bulkOut_(bulkOut), claimed_(claimed) {}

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
        // Aborts from here on end this call, also one that comes before a piece is submitted.
        const uint64_t aborts = Aborts();
        // Split into pieces libusb takes at once, all within the one time-out.
        const ULONGLONG deadline = Clock::Now() + timeoutMs;
        while (*transferred < length) {
            const ULONGLONG now = Clock::Now();
            if (now >= deadline) return UsbStatus::Timeout;
            int piece = static_cast<int>(std::min(kBulkPiece, length - *transferred));
            int moved = 0;
            UsbStatus status =
                Transfer(aborts, const_cast<BYTE *>(data + *transferred), piece,
                         RealMilliseconds(deadline - now), &moved);
            if (moved > 0) *transferred += static_cast<size_t>(moved);
            if (status != UsbStatus::Ok) return status;
        }
        return UsbStatus::Ok;
    }

    UsbStatus AbortPipe(UsbPipe pipe) override {
        if (pipe != UsbPipe::BulkOut) return UsbStatus::Ok;
        std::lock_guard<std::mutex> guard(bulkLock_);
        ++aborts_;
        if (inFlight_) libusb_cancel_transfer(inFlight_); // its completion says Aborted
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
        int rc = libusb_control_transfer(handle_, type, request, value, index, data, length,
                                         RealMilliseconds(timeoutMs));
        if (rc < 0) {
            NoteCause(UsbPipe::Control, libusb_error_name(rc));
            return StatusOf(rc);
        }
        if (transferred) *transferred = static_cast<DWORD>(rc);
        return UsbStatus::Ok;
    }

    uint64_t Aborts() {
        std::lock_guard<std::mutex> guard(bulkLock_);
        return aborts_;
    }

    static void LIBUSB_CALL Completed(libusb_transfer *transfer) {
        *static_cast<int *>(transfer->user_data) = 1;
    }

    // One asynchronous bulk transfer, submitted unless an abort came after `aborts` was read,
    // and waited for on this thread (libusb lets several threads handle its events at once).
    UsbStatus Transfer(uint64_t aborts, BYTE *data, int length, unsigned timeoutMs, int *moved) {
        libusb_transfer *transfer = libusb_alloc_transfer(0);
        if (!transfer) return UsbStatus::IoError;
        int completed = 0;
        libusb_fill_bulk_transfer(transfer, handle_, bulkOut_, data, length, Completed, &completed,
                                  timeoutMs);
        {
            std::lock_guard<std::mutex> guard(bulkLock_);
            if (aborts_ != aborts) {
                libusb_free_transfer(transfer);
                return UsbStatus::Aborted;
            }
            const int rc = libusb_submit_transfer(transfer);
            if (rc != LIBUSB_SUCCESS) {
                libusb_free_transfer(transfer);
                NoteCause(UsbPipe::BulkOut, libusb_error_name(rc));
                return StatusOf(rc);
            }
            inFlight_ = transfer;
        }
        while (!completed) {
            const int rc = libusb_handle_events_completed(context_, &completed);
            if (rc != LIBUSB_SUCCESS && rc != LIBUSB_ERROR_INTERRUPTED && !completed) {
                // The events cannot be handled: end the transfer; its completion still comes.
                libusb_cancel_transfer(transfer);
            }
        }
        {
            std::lock_guard<std::mutex> guard(bulkLock_);
            inFlight_ = nullptr;
        }
        *moved = transfer->actual_length;
        const UsbStatus status = TransferStatusOf(transfer->status);
        if (status == UsbStatus::IoError)
            NoteCause(UsbPipe::BulkOut, TransferStatusName(transfer->status));
        libusb_free_transfer(transfer);
        return status;
    }

    std::shared_ptr<void> contextOwner_;
    libusb_context *context_;
    libusb_device_handle *handle_;
    UsbDeviceInfo info_;
    UsbSpeed speed_;
    BYTE bulkOut_;
    bool claimed_;
    std::mutex bulkLock_;              // guards the two below against AbortPipe
    uint64_t aborts_ = 0;              // aborts of the bulk pipe so far
    libusb_transfer *inFlight_ = nullptr;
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
    return std::make_shared<LibusbDevice>(context_, context_->context, handle,
                                          infos_[static_cast<size_t>(index)],
                                          SpeedOf(libusb_get_device_speed(device)),
                                          FindBulkOut(device), claimed);
}

} // namespace plat
