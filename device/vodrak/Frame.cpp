// Start-up, configuration and the small frame calls of the legacy interface.
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/ombel/DeviceApi.h"
#include "device/protocol/BoardProtocol.h"
#include "device/vodrak/detail/State.h"
#include "device/vodrak/detail/Trace.h"
#include "platform/Path.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace vodrak;

namespace {

// The FPGA images of the board variants that need their own, in the "FM" subfolder of the program
// folder (board data shipped with the system).
const char *VariantFpgaFile(int variant) {
    // Variants without an image of their own get null.
    switch (variant) {
    case 7:
        return "FM/wosp7.dll";
    case 8:
    case 9:
    case 10:
        return "FM/wosp8.dll";
    case 11:
        return "FM/wosp11.dll";
    default:
        return nullptr;
    }
}

// The path is resolved through plat::ResolvePath and opened for reading only as a probe; any
// failure to open counts as unreadable.
bool Readable(const std::string &path) {
    FILE *file = std::fopen(plat::ResolvePath(path.c_str()).c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

constexpr DWORD kInitedMark = 0xA516;
constexpr int kRegInited = 14;
constexpr int kRegUsageFirst = 208;
constexpr int kUsageCounters = 15;
constexpr int kEpromPiece = 32;
// The accepted FPGA version range is inclusive at both ends.
constexpr DWORD kFpgaAcceptedLow = 0x20100000;
constexpr DWORD kFpgaAcceptedHigh = 0x21000000;

} // namespace

INT SYS_Initialize(void *window, const char *folder, INT boardVariant) {
    const char *name = VariantFpgaFile(boardVariant);
    // The folder and file name are joined without a separator, and a null folder counts as empty.
    // An unreadable image turns into null, and the device is opened anyway.
    if (name && !Readable(std::string(folder ? folder : "") + name)) name = nullptr;
    const INT opened = SYS_OpenDevice(window, folder, name);
    // The configuration word is cached only when opening returns exactly 1.
    if (opened == 1) St().usbConfig = SYS_GetUsbCfgWord();
    return opened;
}

INT SYS_DestoryDevice() {
    return SYS_CloseDevice();
}

INT SYS_UsbComIsOk() {
    return SYS_DeviceIsConnected() == 1 ? 1 : 0;
}

INT SYS_DevIsLoaded() {
    // There are three outcomes: not connected, a version in the accepted range, or another FPGA.
    if (SYS_DeviceIsConnected() != 1) return vodrak::kDeviceNotConnected;
    const DWORD version = USB_RegRead(boardproto::kRegFpgaVersion);
    return version >= kFpgaAcceptedLow && version <= kFpgaAcceptedHigh ? vodrak::kDeviceLoaded
                                                                       : vodrak::kDeviceOtherFpga;
}

DWORD SYS_GetMainFpgaVerion() {
    return SYS_GetMainCardVersion();
}

DWORD SYS_GetMBCfgWord() {
    return SYS_GetUsbCfgWord();
}

INT SYS_IsUsb30FirstPower() {
    return SYS_IsFirstPower();
}

INT SYS_LoadFPGA(const char *path, INT scrambled) {
    return SYS_LoadFPGA2(path, scrambled);
}

INT SYS_IsSuperDeivce() {
    return USB_IsSuperDevice();
}

INT SYS_EnableUsbCtlMotion(INT on) {
    return USB_EnableConCtlMotion(on);
}

DWORD SYS_QueryUsbVersion() {
    BYTE reply[boardproto::kVersionReplySize] = {};
    if (USB_QueryVersion(reply) != 1) return 0;
    // Reply bytes 0, 5, 6 and 7 are packed from high to low; for example, 2, 1, 3, 9 give
    // 0x02010309. A failed query returns 0.
    return DWORD(reply[0]) << 24 | DWORD(reply[5]) << 16 | DWORD(reply[6]) << 8 | reply[7];
}

INT SYS_EPROM_Write(const void *data, UINT address, INT length) {
    if (!data || length < 0) return 0;
    const BYTE *bytes = static_cast<const BYTE *>(data);
    // Data is written in pieces of 32 bytes. Example: length 70 sends 32, 32 and 6 bytes at
    // offsets 0, 32 and 64. The address wraps at 16 bits, and a length of 0 returns 1 without
    // writing.
    for (INT done = 0; done < length; done += kEpromPiece) {
        const INT piece = std::min(kEpromPiece, length - done);
        if (USB_EPROM_Write(0, (address + done) & 0xFFFF, bytes + done, piece) != 1) return 0;
    }
    return 1;
}

INT SYS_EPROM_Read(void *data, UINT address, INT *length) {
    if (!data || !length || *length < 0) return 0;
    BYTE *bytes = static_cast<BYTE *>(data);
    const INT wanted = *length;
    INT done = 0;
    while (done < wanted) {
        INT piece = std::min(kEpromPiece, wanted - done);
        // piece is both input and output: the device may return fewer bytes than asked for, and
        // done advances by the count returned.
        if (USB_EPROM_Read(0, (address + done) & 0xFFFF, bytes + done, &piece) != 1) {
            *length = done;
            return 0;
        }
        done += piece;
    }
    *length = done;
    return 1;
}

INT SYS_SetInitedFlag(INT on) {
    // The mark is written to set the flag and 0 to clear it; SYS_QueryInitedResult accepts only an
    // exact match.
    return USB_RegWrite(kRegInited, on ? static_cast<INT>(kInitedMark) : 0);
}

INT SYS_QueryInitedResult() {
    return USB_RegRead(kRegInited) == kInitedMark ? 1 : 0;
}

INT SYS_GetUsageInfo(INT *counters) {
    INT ok = 1;
    for (int i = 0; i < kUsageCounters; ++i) {
        const DWORD value = USB_RegRead(kRegUsageFirst + i);
        // A value of 0xFFFFFFFF counts as a failed read. It is still stored, and the remaining
        // counters are still read.
        if (value == 0xFFFFFFFF) ok = 0;
        if (counters) counters[i] = static_cast<INT>(value);
    }
    return ok;
}

INT SYS_ResetUsageCount(UINT mask) {
    const DWORD value = USB_RegRead(boardproto::kRegCounters);
    if (value == 0xFFFFFFFF) return 0;
    // This reads the register, ORs in the mask and writes it back, so bits already set stay set. A
    // failed read writes nothing.
    return USB_RegWrite(boardproto::kRegCounters, static_cast<INT>(value | mask));
}

DWORD FPGARead(INT reg) {
    return USB_RegRead(reg);
}

DWORD SYS_CalDataCrc(const void *data, INT length) {
    return IMG_CalDataCrc(data, length);
}

DWORD IMG_GetUsbMemDataCrc(UINT address, INT length) {
    return IMG_GetMemDataCrc(address, length);
}

INT SYS_SetChannelCnt(INT count) {
    St().channelCount = count;
    return 1;
}

DWORD SYS_GetKeyState() {
    // The key state is fixed at 0xFFFF; no hardware is read.
    return 0xFFFF;
}

INT SYS_ErrorTrace(INT code, const char *text) {
    return AppendErrorTrace(code, text);
}
