// Device open: finding the board, the USB controller's firmware download from its boot loader,
// the FPGA load, close, and the connection and version queries.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Cards.h"
#include "device/ombel/detail/ImageFile.h"
#include "device/ombel/detail/Waveform.h"
#include "device/ombel/detail/Module.h"
#include "device/protocol/BoardProtocol.h"

#include "platform/Clock.h"
#include "platform/Scramble.h"
#include "platform/Sync.h"

#include <vector>

namespace ombel {

namespace {

using namespace boardproto;

constexpr size_t kFpgaFiller = 600;
constexpr size_t kOpenFpgaBuffer = 2u << 20;
constexpr size_t kLoadFpgaBuffer = 1u << 20;
constexpr size_t kFirmwareLimit = 1u << 20;

bool IsBootLoader(const plat::UsbDeviceInfo &info) {
    return info.vendorId == kBootVendorId &&
           (info.productId == kBootProductId || info.productId == kBootProductIdOld);
}

bool IsBoard(const plat::UsbDeviceInfo &info) {
    return info.vendorId == kBoardVendorId && info.productId == kBoardProductId;
}

void CloseLocked() {
    Module &m = Mod();
    if (m.device) CloseHandle(m.device);
    m.device = nullptr;
    m.deviceObject = false;
    if (m.outEvent) CloseHandle(m.outEvent);
    if (m.inEvent) CloseHandle(m.inEvent);
    m.outEvent = m.inEvent = nullptr;
}

// Searches the devices present: the index of a boot loader, or the board opened into m.device.
// Only devices with a known identity are opened.
int Search(bool boardOnly) {
    Module &m = Mod();
    int count = plat::UsbCountDevices();
    for (int i = 0; i < count; ++i) {
        plat::UsbDeviceInfo info{};
        if (!plat::UsbGetDeviceInfo(i, &info)) continue;
        if (!boardOnly && IsBootLoader(info)) return i;
        if (IsBoard(info)) {
            m.device = plat::UsbOpenDevice(i);
            if (m.device) return -1;
        }
    }
    return -1;
}

// Opens the board; `firmware` null opens without a firmware file, an empty image stands for a
// firmware file that could not be read. Returns the open's result.
int OpenWithFirmware(const std::vector<BYTE> *firmware) {
    Module &m = Mod();
    {
        Guard guard(m.deviceLock);
        CloseLocked();
        m.deviceObject = true;
        m.outEvent = CreateEvent(nullptr, FALSE, FALSE, "CYUSB_OUT");
        m.inEvent = CreateEvent(nullptr, FALSE, FALSE, "CYUSB_IN");
        plat::UsbCountDevices();
        Sleep(200);
        int boot = Search(false);
        if (m.device) m.firstPower = 0;
        if (boot >= 0 && firmware) {
            if (HANDLE loader = plat::UsbOpenDevice(boot)) {
                if (!firmware->empty())
                    plat::UsbDownloadFirmware(loader, firmware->data(), firmware->size());
                CloseHandle(loader);
            }
            // Whatever the download gave, the controller re-enumerates: search again for the board.
            CloseLocked();
            Sleep(3000);
            m.deviceObject = true;
            m.outEvent = CreateEvent(nullptr, FALSE, FALSE, "CYUSB_OUT");
            m.inEvent = CreateEvent(nullptr, FALSE, FALSE, "CYUSB_IN");
            Search(true);
        }
    }
    int result = 0;
    if (CurrentDevice()) {
        DWORD version = 0;
        bool read = RegRead(kRegFpgaVersion, &version) || RegRead(kRegFpgaVersion, &version);
        if (!read || version == 0 || version == 0xFFFFFFFFu) {
            std::string path;
            {
                Guard guard(m.deviceLock);
                path = m.fpgaPath;
            }
            result = LoadFpgaFile(path.empty() ? nullptr : path.c_str(), kOpenFpgaBuffer, true);
            m.firstPower = 1;
        } else {
            result = 1;
        }
        DWORD counters = 0;
        RegRead(kRegCounters, &counters); // read once; the value is not used
    }
    m.opened = result;
    // The download worker lives as long as the device is open.
    if (CurrentDevice())
        StartDownloadWorker();
    else
        StopDownloadWorker();
    return result;
}

} // namespace

// The FPGA data load: start, the image in pieces of the link's size, end; all under the device
// lock so that no other request comes between the pieces.
int FpgaDataLoad(const BYTE *data, size_t length) {
    using namespace boardproto;
    Module &m = Mod();
    Guard guard(m.deviceLock);
    const size_t piece = plat::UsbGetSpeed(m.device) == plat::UsbSpeed::Super ? 512 : 64;
    const size_t full = length / piece;
    const size_t rest = length % piece;
    BYTE reply[kFpgaReplySize];
    if (!ControlRequest(Direction::In, kReqFpgaStart, kFpgaStartValue, 0, reply, kFpgaReplySize,
                        true))
        return 0;
    for (size_t i = 0; i < full; ++i) {
        void *p = const_cast<BYTE *>(data + i * piece);
        WORD n = static_cast<WORD>(piece);
        if (!ControlRequest(Direction::Out, kReqFpgaPiece, n, 0, p, n, false) &&
            !ControlRequest(Direction::Out, kReqFpgaPiece, n, 0, p, n, false))
            return 0;
        Sleep(1);
    }
    if (rest) {
        WORD n = static_cast<WORD>(rest);
        if (!ControlRequest(Direction::Out, kReqFpgaPiece, n, 0,
                            const_cast<BYTE *>(data + full * piece), n, false))
            return 0;
    }
    Sleep(1);
    // The end request names the length of the last piece sent: the rest, or a full piece.
    WORD last = static_cast<WORD>(rest ? rest : piece);
    return ControlRequest(Direction::In, kReqFpgaEnd, last, 0, reply, kFpgaReplySize, true) ? 1 : 0;
}

// Reads an FPGA image file into a buffer of 0xFF bytes and sends it with 600 filler bytes after
// it. A file that does not leave room for the filler in the buffer is refused.
int LoadFpgaFile(const char *path, size_t bufferSize, bool scrambled) {
    if (!path) return 0;
    std::vector<BYTE> image;
    if (!ReadImageFile(path, bufferSize - kFpgaFiller, &image)) return 0;
    if (scrambled) plat::Unscramble(image.data(), image.size(), 0);
    const size_t length = image.size() + kFpgaFiller;
    image.resize(length, 0xFF);
    return FpgaDataLoad(image.data(), length);
}

void CloseDevice() {
    StopDownloadWorker();
    Guard guard(Mod().deviceLock);
    CloseLocked();
    plat::UsbSetNotifyWindow(nullptr);
}

} // namespace ombel

using namespace ombel;

INT SYS_OpenDevice(void *window, const char *folder, const char *fpgaFile) {
    Module &m = Mod();
    // The caller's window gets the bus's device-change notices from now on, whether or not the
    // board is found (an arrival later is how it learns that the board is back).
    plat::UsbSetNotifyWindow(static_cast<HWND>(window));
    ForgetCards();
    ClearWaveformCaches();
    if (folder) {
        std::string base(folder);
        std::vector<BYTE> firmware;
        {
            Guard guard(m.deviceLock);
            m.waveformPath = base + "ricoh_phcfg.rhdat";
            m.fpgaPath = base + (fpgaFile ? fpgaFile : "wosp.dll");
            m.greyModulePath = base + "qztemp.dll";
        }
        // The firmware is unscrambled in memory and handed to the download as it is: no file
        // with a fixed name in a shared folder that another user could replace.
        if (!ReadImageFile(base + "qzkd.dll", kFirmwareLimit, &firmware))
            return OpenWithFirmware(nullptr);
        plat::Unscramble(firmware.data(), firmware.size(), 0);
        return OpenWithFirmware(&firmware);
    }
    const std::vector<BYTE> none; // no folder: a firmware file that cannot be had
    return OpenWithFirmware(&none);
}

INT SYS_CloseDevice() {
    ForgetCards();
    ClearWaveformCaches();
    CloseDevice();
    return 1;
}

INT SYS_DeviceIsConnected() {
    DWORD value = 0;
    return RegRead(boardproto::kRegSystem, &value) ? 1 : 0;
}

DWORD SYS_GetMainCardVersion() {
    return USB_RegRead(boardproto::kRegFpgaVersion);
}

INT SYS_IsFirstPower() {
    return Mod().firstPower.load();
}

INT SYS_LoadFPGA2(const char *path, INT scrambled) {
    return LoadFpgaFile(path, kLoadFpgaBuffer, scrambled != 0);
}
