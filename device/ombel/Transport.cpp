// Vendor requests, register access, EPROM access, version query, motion-control switch, link
// speed and the bulk endpoint recovery.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Module.h"
#include "device/protocol/BoardProtocol.h"

#include "platform/ByteOrder.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstring>

namespace ombel {

namespace {

using namespace boardproto;

// Per-transfer timeout passed to every control request.
constexpr DWORD kControlTimeoutMs = 1000;
constexpr int kAttempts = 6;

// Retries a request: up to 6 attempts, with an optional pause after each failed one.
template <class F> bool Retry(F attempt, DWORD pauseMs = 0) {
    // Makes at most six attempts with no pause before the first one. With a pause, every failed
    // attempt including the last sleeps before the loop goes on.
    for (int i = 0; i < kAttempts; ++i) {
        if (attempt()) return true;
        if (pauseMs) Sleep(pauseMs);
    }
    return false;
}

// The rule shared by register reads and writes.
template <class F> bool RegisterRetry(F attempt) {
    // With the device opened in state 1, the fifth failure resets the control pipe and gives up,
    // so five attempts are made. In any other state, six attempts are made and no reset is done.
    for (int failed = 1;; ++failed) {
        if (attempt()) return true;
        if (Mod().opened.load() == 1) {
            if (failed == 5) {
                // A stalled pipe must not block the calls that follow.
                Guard guard(Mod().deviceLock);
                // The device lock is taken only for the reset. ControlRequest takes the same lock
                // itself, so it is not held while attempting.
                plat::UsbResetPipe(Mod().device, plat::UsbPipe::Control);
                return false;
            }
        } else if (failed == 6) {
            return false;
        }
    }
}

// The chip and address choose the page through EpromPage, and the address bits within the page
// travel in the request index.
bool EpromReadPiece(UINT chip, UINT at, BYTE *out, WORD length) {
    return Retry([&] {
        return ControlRequest(Direction::In, kReqEpromRead, EpromPage(chip, at),
                              static_cast<WORD>(at & kEpromAddressMask), out, length, false);
    });
}

} // namespace

// Every transfer goes through the module's shared `transfer` buffer under `deviceLock`, so
// concurrent callers are serialised and the buffer is never overwritten mid-request.
bool ControlRequest(Direction direction, BYTE code, WORD value, WORD index, void *data, WORD length,
                    bool echo) {
    Module &m = Mod();
    Guard guard(m.deviceLock);
    // A missing device or a length beyond the shared buffer fails before any transfer.
    if (!m.device || length > kTransferBufferSize) return false;
    DWORD moved = 0;
    plat::UsbStatus status;
    if (direction == Direction::Out) {
        if (length) std::memcpy(m.transfer, data, length);
        status = plat::UsbControlOut(m.device, code, value, index, m.transfer, length,
                                     kControlTimeoutMs, &moved);
    } else {
        status = plat::UsbControlIn(m.device, code, value, index, m.transfer, length,
                                    kControlTimeoutMs, &moved);
    }
    // A short transfer counts as a failure just like a bad status.
    if (status != plat::UsbStatus::Ok || moved != length) return false;
    if (direction == Direction::In) {
        // With `echo`, an inbound reply must begin with the request code. An empty reply cannot
        // satisfy this, so it fails.
        if (echo && (length == 0 || m.transfer[0] != code)) return false;
        if (length) std::memcpy(data, m.transfer, length);
    }
    return true;
}

bool RegRead(int reg, DWORD *value) {
    BYTE reply[kRegReplySize];
    bool ok = RegisterRetry([&] {
        return ControlRequest(Direction::In, kReqRegRead, 0, static_cast<WORD>(reg), reply,
                              kRegReplySize, true);
    });
    // The register value sits little-endian at a fixed offset of the echoed reply, and `value` is
    // written only on success.
    if (ok && value) *value = plat::ReadLe32(reply + kRegReplyValueAt);
    return ok;
}

bool RegWrite(int reg, DWORD value) {
    // The register value is sent in little-endian byte order.
    BYTE data[kRegWriteSize] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                                static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
    return RegisterRetry([&] {
        return ControlRequest(Direction::Out, kReqRegWrite, kRegWriteValue, static_cast<WORD>(reg),
                              data, kRegWriteSize, false);
    });
}

bool ImageFifoReset() {
    // The bulk-out pipe is aborted before the FIFO reset is requested, so no pending image
    // transfer runs into the reset.
    BulkAbort();
    BYTE reply[kShortReplySize];
    return Retry([&] {
        return ControlRequest(Direction::In, kReqFifoReset, 0, 0, reply, kShortReplySize, true);
    });
}

HANDLE CurrentDevice() {
    Guard guard(Mod().deviceLock);
    return Mod().device;
}

void BulkAbort() {
    Guard guard(Mod().deviceLock);
    plat::UsbAbortPipe(Mod().device, plat::UsbPipe::BulkOut);
}

void BulkReset() {
    Guard guard(Mod().deviceLock);
    plat::UsbResetPipe(Mod().device, plat::UsbPipe::BulkOut);
}

} // namespace ombel

using namespace ombel;

DWORD USB_RegRead(INT reg) {
    DWORD value = 0;
    // Failure is reported as 0xFFFFFFFF, the same value a register holding all ones returns.
    return RegRead(reg, &value) ? value : 0xFFFFFFFFu;
}

INT USB_RegWrite(INT reg, INT value) {
    return RegWrite(reg, static_cast<DWORD>(value)) ? 1 : 0;
}

// Pieces of 64 bytes at address + offset, then a shorter tail. The board writes the whole 64-byte
// stage of every request, so the stage of a tail carries the EPROM's current bytes beyond the
// piece (read first): the bytes after the written range stay as they were.
INT USB_EPROM_Write(UINT chip, UINT address, const void *data, INT length) {
    // The address must be 16-byte aligned. A length of 0 writes nothing and reports success.
    if (!data || length < 0 || (address & 0xFu)) return 0;
    const BYTE *bytes = static_cast<const BYTE *>(data);
    UINT offset = 0;
    const UINT total = static_cast<UINT>(length);
    while (offset < total) {
        const UINT at = address + offset;
        // For example, 100 bytes become one full 64-byte piece followed by a 36-byte tail.
        const WORD piece = static_cast<WORD>(std::min<UINT>(kEpromStage, total - offset));
        BYTE stage[kEpromStage];
        const bool tail = piece < kEpromStage;
        // Only a tail needs the read, since a full piece overwrites the whole stage.
        if (tail && !EpromReadPiece(chip, at, stage, kEpromStage)) return 0;
        std::memcpy(stage, bytes + offset, piece);
        bool ok = Retry(
            [&] {
                return ControlRequest(Direction::Out, kReqEpromWrite, EpromPage(chip, at),
                                      static_cast<WORD>(at & kEpromAddressMask), stage, kEpromStage,
                                      false);
            },
            tail ? 0 : 1);
        if (!ok) return 0;
        offset += piece;
    }
    return 1;
}

INT USB_EPROM_Read(UINT chip, UINT address, void *data, INT *length) {
    if (!data || !length || *length < 0 || (address & 0xFu)) return 0;
    BYTE *out = static_cast<BYTE *>(data);
    const UINT total = static_cast<UINT>(*length);
    for (UINT offset = 0; offset < total;) {
        const WORD piece = static_cast<WORD>(std::min<UINT>(kEpromStage, total - offset));
        // Each piece is read straight into the caller's buffer at its offset. `*length` is only
        // read and never updated.
        if (!EpromReadPiece(chip, address + offset, out + offset, piece)) return 0;
        offset += piece;
    }
    return 1;
}

INT USB_QueryVersion(void *out) {
    if (!out) return 0;
    BYTE reply[kVersionReplySize];
    if (!Retry([&] {
            return ControlRequest(Direction::In, kReqVersion, 0, 0, reply, kVersionReplySize,
                                  false);
        }))
        return 0;
    std::memcpy(out, reply, kVersionReplySize);
    return 1;
}

INT USB_EnableConCtlMotion(INT on) {
    // The switch is chosen by request code alone, with no echo check on the reply.
    const BYTE code = on ? kReqMotionOn : kReqMotionOff;
    BYTE reply[kShortReplySize];
    return Retry([&] {
        return ControlRequest(Direction::In, code, 0, 0, reply, kShortReplySize, false);
    })
               ? 1
               : 0;
}

INT USB_IsSuperDevice() {
    Guard guard(Mod().deviceLock);
    // Reports 0 when no device is open as well as when the link is slower than SuperSpeed.
    return Mod().device && plat::UsbGetSpeed(Mod().device) == plat::UsbSpeed::Super ? 1 : 0;
}

DWORD SYS_GetUsbCfgWord() {
    DWORD value = 0;
    // A failed read gives 0 here, unlike USB_RegRead.
    return RegRead(kRegUsbConfig, &value) ? value : 0;
}
