// The simulated board as the USB layer's backend. Tests create a board and install it in-process
// with InstallSimulator; a program run with ZIRA_USB=sim gets a board of its own (starting in the
// boot loader, as after power-up) through the "sim" backend this library registers when loaded.
#pragma once

#include "platform/usb/UsbBackend.h"
#include "sim/Board.h"

#include <memory>

namespace boardsim {

class SimBackend : public plat::UsbBackend {
public:
    explicit SimBackend(std::shared_ptr<Board> board);
    int Enumerate() override;
    bool DeviceInfo(int index, plat::UsbDeviceInfo *info) override;
    std::shared_ptr<plat::UsbDevice> Open(int index) override;
    const std::shared_ptr<Board> &GetBoard() const { return board_; }

private:
    std::shared_ptr<Board> board_;
};

// Creates a board and makes it the USB layer's backend; returns it.
ZIRA_EXPORT std::shared_ptr<Board> InstallSimulator(BoardOptions options = {});
// Puts the backend choice back to ZIRA_USB.
ZIRA_EXPORT void UninstallSimulator();

} // namespace boardsim
