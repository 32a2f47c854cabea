#include "platform/usb/Usb.h"

#include "platform/Lifelong.h"
#include "platform/WindowPost.h"
#include "platform/usb/LibusbBackend.h"
#include "platform/usb/UsbBackend.h"

#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>

namespace plat {

UsbDevice::~UsbDevice() = default;
UsbBackend::~UsbBackend() = default;

const char *UsbStatusName(UsbStatus status) {
    switch (status) {
    case UsbStatus::Ok:
        return "Ok";
    case UsbStatus::NoDevice:
        return "NoDevice";
    case UsbStatus::Timeout:
        return "Timeout";
    case UsbStatus::Stall:
        return "Stall";
    case UsbStatus::Aborted:
        return "Aborted";
    case UsbStatus::InvalidParam:
        return "InvalidParam";
    case UsbStatus::NotSupported:
        return "NotSupported";
    case UsbStatus::IoError:
        return "IoError";
    }
    return "Unknown";
}

void UsbDevice::NoteCause(UsbPipe pipe, const std::string &cause) {
    std::lock_guard<std::mutex> guard(failureLock_);
    cause_[static_cast<int>(pipe)] = cause;
}

void UsbDevice::NoteResult(UsbPipe pipe, UsbStatus status) {
    const int p = static_cast<int>(pipe);
    std::lock_guard<std::mutex> guard(failureLock_);
    if (status != UsbStatus::Ok) {
        lastFailure_[p] = UsbStatusName(status);
        if (!cause_[p].empty()) lastFailure_[p] += " (" + cause_[p] + ")";
    }
    cause_[p].clear();
}

std::string UsbDevice::LastFailure(UsbPipe pipe) const {
    std::lock_guard<std::mutex> guard(failureLock_);
    return lastFailure_[static_cast<int>(pipe)];
}

namespace {

struct BackendState {
    std::mutex lock;
    std::shared_ptr<UsbBackend> current;
    std::map<std::string, UsbBackendFactory> factories;
    HWND notifyWindow = nullptr;
};

BackendState &State() {
    return Lifelong<BackendState>();
}

std::shared_ptr<UsbDevice> DeviceOf(HANDLE device) {
    return LookupHandleAs<UsbDevice>(device);
}

// Loads the simulated board's library from the folder of this library (the program folder), so
// that it registers its backend. It stays loaded for the life of the process.
void LoadSimulator() {
    Dl_info self{};
    if (dladdr(reinterpret_cast<void *>(&LoadSimulator), &self) && self.dli_fname) {
        std::string path = self.dli_fname;
        size_t slash = path.rfind('/');
        path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
               "libboardsim.so";
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) return;
    }
    dlopen("libboardsim.so", RTLD_NOW | RTLD_GLOBAL);
}

} // namespace

void UsbRegisterBackend(const std::string &name, UsbBackendFactory factory) {
    BackendState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.factories[name] = std::move(factory);
}

void UsbSetBackend(std::shared_ptr<UsbBackend> backend) {
    BackendState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.current = std::move(backend);
}

std::shared_ptr<UsbBackend> UsbGetBackend() {
    BackendState &s = State();
    const char *env = std::getenv("ZIRA_USB");
    std::string name = env && *env ? env : "usb";
    // "simsock:<path>": the simulated board of another process, reached over a local socket.
    if (name.rfind("simsock:", 0) == 0) name = "simsock";
    if (name == "sim" || name == "simsock") {
        bool known;
        {
            std::lock_guard<std::mutex> guard(s.lock);
            known = s.current || s.factories.count(name);
        }
        // The simulated board registers itself when its library is loaded; a program that does
        // not link it finds it beside this library.
        if (!known) LoadSimulator();
    }
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.current) {
        auto it = s.factories.find(name);
        if (it != s.factories.end())
            s.current = it->second();
        else if (name == "usb")
            s.current = std::make_shared<LibusbBackend>();
        // An unknown name leaves no backend: no device is ever found.
    }
    return s.current;
}

int UsbCountDevices() {
    std::shared_ptr<UsbBackend> backend = UsbGetBackend();
    return backend ? backend->Enumerate() : 0;
}

BOOL UsbGetDeviceInfo(int index, UsbDeviceInfo *info) {
    std::shared_ptr<UsbBackend> backend = UsbGetBackend();
    if (!backend || !info || index < 0) return FALSE;
    return backend->DeviceInfo(index, info) ? TRUE : FALSE;
}

HANDLE UsbOpenDevice(int index) {
    std::shared_ptr<UsbBackend> backend = UsbGetBackend();
    if (!backend || index < 0) return nullptr;
    std::shared_ptr<UsbDevice> device = backend->Open(index);
    return device ? RegisterHandle(std::move(device)) : nullptr;
}

BOOL UsbGetOpenDeviceInfo(HANDLE device, UsbDeviceInfo *info) {
    std::shared_ptr<UsbDevice> d = DeviceOf(device);
    if (!d || !info) return FALSE;
    *info = d->Info();
    return TRUE;
}

UsbSpeed UsbGetSpeed(HANDLE device) {
    std::shared_ptr<UsbDevice> d = DeviceOf(device);
    return d ? d->Speed() : UsbSpeed::Unknown;
}

UsbStatus UsbControlIn(HANDLE device, BYTE request, WORD value, WORD index, void *data, WORD length,
                       DWORD timeoutMs, DWORD *transferred) {
    if (transferred) *transferred = 0;
    std::shared_ptr<UsbDevice> d = DeviceOf(device);
    if (!d) return UsbStatus::NoDevice;
    if (!data && length) return UsbStatus::InvalidParam;
    UsbStatus status = d->ControlIn(request, value, index, static_cast<BYTE *>(data), length,
                                    timeoutMs, transferred);
    d->NoteResult(UsbPipe::Control, status);
    return status;
}

UsbStatus UsbControlOut(HANDLE device, BYTE request, WORD value, WORD index, const void *data,
                        WORD length, DWORD timeoutMs, DWORD *transferred) {
    if (transferred) *transferred = 0;
    std::shared_ptr<UsbDevice> d = DeviceOf(device);
    if (!d) return UsbStatus::NoDevice;
    if (!data && length) return UsbStatus::InvalidParam;
    UsbStatus status = d->ControlOut(request, value, index, static_cast<const BYTE *>(data), length,
                                     timeoutMs, transferred);
    d->NoteResult(UsbPipe::Control, status);
    return status;
}

UsbStatus UsbBulkOut(HANDLE device, const void *data, size_t length, DWORD timeoutMs,
                     size_t *transferred) {
    if (transferred) *transferred = 0;
    std::shared_ptr<UsbDevice> d = DeviceOf(device);
    if (!d) return UsbStatus::NoDevice;
    if (!data && length) return UsbStatus::InvalidParam;
    size_t moved = 0;
    UsbStatus status = d->BulkOut(static_cast<const BYTE *>(data), length, timeoutMs, &moved);
    d->NoteResult(UsbPipe::BulkOut, status);
    if (transferred) *transferred = moved;
    return status;
}

UsbStatus UsbAbortPipe(HANDLE device, UsbPipe pipe) {
    std::shared_ptr<UsbDevice> d = DeviceOf(device);
    return d ? d->AbortPipe(pipe) : UsbStatus::NoDevice;
}

UsbStatus UsbResetPipe(HANDLE device, UsbPipe pipe) {
    std::shared_ptr<UsbDevice> d = DeviceOf(device);
    return d ? d->ResetPipe(pipe) : UsbStatus::NoDevice;
}

std::string UsbGetLastFailure(HANDLE device, UsbPipe pipe) {
    std::shared_ptr<UsbDevice> d = DeviceOf(device);
    if (!d || (pipe != UsbPipe::Control && pipe != UsbPipe::BulkOut)) return std::string();
    return d->LastFailure(pipe);
}

UsbStatus UsbDownloadFirmware(HANDLE device, const void *image, size_t length) {
    std::shared_ptr<UsbDevice> d = DeviceOf(device);
    if (!d) return UsbStatus::NoDevice;
    if (!image || length == 0) return UsbStatus::InvalidParam;
    return d->DownloadFirmware(static_cast<const BYTE *>(image), length);
}

void UsbSetNotifyWindow(HWND window) {
    BackendState &state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.notifyWindow = window;
}

HWND UsbGetNotifyWindow() {
    BackendState &state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.notifyWindow;
}

void UsbNotifyDeviceChange(bool arrived) {
    if (HWND window = UsbGetNotifyWindow())
        PostToWindow(window, WM_DEVICECHANGE,
                     arrived ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, 0);
}

} // namespace plat
