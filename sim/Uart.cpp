#include "sim/Uart.h"

#include "device/protocol/BoardProtocol.h"

namespace boardsim {

DWORD Uart::ReadControl(DWORD stored) {
    DWORD value = stored & ~(boardproto::kUartTxBusy | boardproto::kUartRxEmpty);
    if (busyReads_ > 0) {
        --busyReads_;
        value |= boardproto::kUartTxBusy;
    }
    if (rx_.empty()) value |= boardproto::kUartRxEmpty;
    return value;
}

void Uart::WriteControl(DWORD value) {
    if (value & boardproto::kUartClearRx) {
        rx_.clear();
        fetched_ = 0;
    }
}

void Uart::WriteTransmit(DWORD value, DWORD control) {
    if (!(value & boardproto::kUartByteStrobe)) return;
    const BYTE byte = static_cast<BYTE>(value);
    sent_.push_back({byte, (control & boardproto::kUartTxEnable) != 0});
    if (loopback_) rx_.push_back(byte);
}

void Uart::WriteReceive(DWORD value) {
    if (!(value & boardproto::kUartByteStrobe)) return;
    fetched_ = 0;
    if (rx_.empty()) return;
    fetched_ = boardproto::kUartByteValid | rx_.front();
    rx_.pop_front();
}

} // namespace boardsim
