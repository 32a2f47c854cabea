// The board's UART relay with a loopback plug: every byte the host transmits is kept (with the
// state of the half-duplex line driver at that moment) and, while the loopback is in, comes back
// into the receive FIFO. A test can also feed received bytes and make the transmitter report busy.
// Not thread-safe: the board's lock guards it.
#pragma once

#include "platform/WinTypes.h"

#include <deque>
#include <vector>

namespace boardsim {

struct UartByte {
    BYTE value = 0;
    bool driverOn = false; // the half-duplex transmit enable was on when it went out
};

class Uart {
public:
    DWORD ReadControl(DWORD stored);
    void WriteControl(DWORD value);
    void WriteTransmit(DWORD value, DWORD control);
    void WriteReceive(DWORD value);
    DWORD ReadReceive() const { return fetched_; }

    void SetLoopback(bool on) { loopback_ = on; }
    void Feed(const std::vector<BYTE> &bytes) { rx_.insert(rx_.end(), bytes.begin(), bytes.end()); }
    // The next `reads` reads of the control word show the transmitter busy.
    void SetBusy(int reads) { busyReads_ = reads; }
    const std::vector<UartByte> &Sent() const { return sent_; }

private:
    std::deque<BYTE> rx_;
    std::vector<UartByte> sent_;
    DWORD fetched_ = 0;
    int busyReads_ = 0;
    bool loopback_ = true;
};

} // namespace boardsim
