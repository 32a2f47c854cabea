// The board's UART relay: transmit (simple, or half-duplex with the line driver switched on for
// the message), receive, and the control word.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Module.h"
#include "device/ombel/detail/RegisterBits.h"
#include "device/protocol/BoardProtocol.h"

#include "platform/Clock.h"

#include <algorithm>

namespace ombel {

namespace {

using namespace boardproto;

// Failed tries allowed per byte before TransmitSimple gives up.
constexpr int kTriesPerByte = 100;
constexpr DWORD kTryPauseMs = 50;
// Floor on every receive and half-duplex transmit timeout, applied even to a timeout of 0 or
// below.
constexpr DWORD kMinLimitMs = 100;
constexpr DWORD kLongMessageLimitMs = 2000;
constexpr DWORD kRxPollMs = 10;
constexpr DWORD kResetMs = 100;

bool SendByte(BYTE byte) {
    return RegWrite(kRegUartTx, byte + kUartByteStrobe);
}

// The budget of 100 is restored after each byte sent, so the byte fails only on its 101st failed
// try. The pause falls when the budget reaches 95, 86, … 5, giving eleven 50 ms pauses per byte at
// most.
INT TransmitSimple(const BYTE *data, INT count) {
    int budget = kTriesPerByte;
    for (INT sent = 0; sent < count;) {
        DWORD control = 0;
        if (RegRead(kRegUartControl, &control) && !(control & kUartTxBusy) &&
            SendByte(data[sent])) {
            ++sent;
            budget = kTriesPerByte;
            continue;
        }
        if (--budget < 0) return 0;
        if (budget % 9 == 5) Sleep(kTryPauseMs);
    }
    return 1;
}

// The line driver stays on until the last byte has left the transmitter, so that no byte of the
// message goes out on a line that is not driven.
INT TransmitHalfDuplex(const BYTE *data, INT count, INT timeoutMs) {
    const ULONGLONG start = GetTickCount64();
    // The limit covers the whole message from the start of the call, not each byte.
    const ULONGLONG limit =
        std::max<ULONGLONG>(timeoutMs > 0 ? ULONGLONG(timeoutMs) : 0, kMinLimitMs);
    if (!RegModify(kRegUartControl, 0, kUartTxEnable)) return 0;
    bool ok = true;
    for (INT sent = 0; ok;) {
        DWORD control = 0;
        // A failed status read counts as busy, so it waits instead of sending.
        const bool busy = !RegRead(kRegUartControl, &control) || (control & kUartTxBusy);
        // The loop ends only once the transmitter is idle after the last byte, which is what keeps
        // the driver on until the line drains.
        if (!busy && sent == count) break;
        if (!busy && SendByte(data[sent])) {
            ++sent;
            continue;
        }
        if (GetTickCount64() - start > limit)
            ok = false;
        else
            Sleep(1);
    }
    // The driver is switched off on timeout as well as on success.
    RegModify(kRegUartControl, kUartTxEnable, 0);
    return ok ? 1 : 0;
}

} // namespace

} // namespace ombel

using namespace ombel;

INT URS_ClrRxFifo() {
    DWORD control = 0;
    if (!RegRead(kRegUartControl, &control)) return 0;
    RegWrite(kRegUartControl, control | kUartClearRx);
    return RegWrite(kRegUartControl, control & ~kUartClearRx) ? 1 : 0;
}

INT URS_TxData(const BYTE *data, INT count, INT timeoutMs, INT halfDuplex) {
    // A non-positive count succeeds without touching the board, even with a null buffer.
    if (count <= 0) return 1;
    if (!data) return 0;
    return halfDuplex ? TransmitHalfDuplex(data, count, timeoutMs) : TransmitSimple(data, count);
}

INT URS_RxData(char *buffer, INT length, INT timeoutMs) {
    if (!buffer || length <= 0) return 0;
    ULONGLONG start = GetTickCount64();
    ULONGLONG limit = std::max<ULONGLONG>(timeoutMs > 0 ? ULONGLONG(timeoutMs) : 0, kMinLimitMs);
    INT taken = 0;
    while (taken < length && GetTickCount64() - start <= limit) {
        DWORD control = 0, received = 0;
        // A failed control read is treated like an empty FIFO and polled again after 10 ms.
        if (!RegRead(kRegUartControl, &control) || (control & kUartRxEmpty)) {
            Sleep(kRxPollMs);
            continue;
        }
        // Writing the strobe pops a byte, which is kept only if the valid bit is set in what is
        // read back.
        if (RegWrite(kRegUartRx, kUartByteStrobe) && RegRead(kRegUartRx, &received) &&
            (received & kUartByteValid))
            buffer[taken++] = static_cast<char>(received & 0xFF);
        // Once a message is coming, the rest of it gets at most two seconds more.
        if (taken > 4 && limit > kLongMessageLimitMs) {
            start = GetTickCount64();
            limit = kLongMessageLimitMs;
        }
    }
    return taken;
}

DWORD URS_GetCtlState() {
    DWORD control = 0;
    return RegRead(kRegUartControl, &control) ? control : 0;
}

INT URS_ResetCtl() {
    DWORD control = 0;
    if (!RegRead(kRegUartControl, &control)) return 0;
    RegWrite(kRegUartControl, control | kUartReset);
    // The reset bit is held for 100 ms before the other bits are restored to the value read.
    Sleep(kResetMs);
    return RegWrite(kRegUartControl, control & ~kUartReset) ? 1 : 0;
}

INT URS_SetCtlVal(INT first, INT second) {
    // Each line bit is set when its argument is zero, so the arguments act inverted.
    const DWORD set = (first == 0 ? kUartLine1 : 0) | (second == 0 ? kUartLine2 : 0);
    return RegModify(kRegUartControl, kUartLine1 | kUartLine2, set) ? 1 : 0;
}
