#include "sim/SimBackend.h"

#include "platform/Path.h"
#include "platform/usb/RamDownload.h"
#include "sim/MachineFile.h"

namespace boardsim {

namespace {

// A device opened on the board; it is gone once the board leaves the bus.
class SimDevice : public plat::UsbDevice {
public:
    SimDevice(std::shared_ptr<Board> board, plat::UsbDeviceInfo info)
        : board_(std::move(board)), generation_(board_->Generation()), info_(info) {}

    plat::UsbDeviceInfo Info() const override { return info_; }
    plat::UsbSpeed Speed() const override { return board_->Speed(); }

    plat::UsbStatus ControlIn(BYTE request, WORD value, WORD index, BYTE *data, WORD length, DWORD,
                              DWORD *transferred) override {
        return board_->ControlIn(generation_, request, value, index, data, length, transferred);
    }
    plat::UsbStatus ControlOut(BYTE request, WORD value, WORD index, const BYTE *data, WORD length,
                               DWORD, DWORD *transferred) override {
        return board_->ControlOut(generation_, request, value, index, data, length, transferred);
    }
    plat::UsbStatus BulkOut(const BYTE *data, size_t length, DWORD timeoutMs,
                            size_t *transferred) override {
        return board_->BulkOut(generation_, data, length, timeoutMs, transferred);
    }
    plat::UsbStatus AbortPipe(plat::UsbPipe pipe) override {
        return board_->AbortPipe(generation_, pipe);
    }
    plat::UsbStatus ResetPipe(plat::UsbPipe pipe) override {
        return board_->ResetPipe(generation_, pipe);
    }
    // The same download a real controller's boot loader takes, over the board's requests.
    plat::UsbStatus DownloadFirmware(const BYTE *image, size_t length) override {
        auto write = [this](DWORD address, const BYTE *data, WORD size) {
            return board_->ControlOut(generation_, plat::kRamWriteRequest, LOWORD(address),
                                      HIWORD(address), data, size, nullptr);
        };
        return plat::RamDownload(write, image, length);
    }

private:
    std::shared_ptr<Board> board_;
    const ULONGLONG generation_;
    const plat::UsbDeviceInfo info_;
};

// The board a program gets: in its boot loader, as after power-up, with the machine of the
// machine file in the program folder behind it (a bare board when there is none).
std::shared_ptr<Board> ProgramBoard() {
    MachineDescription machine;
    const bool described = ReadMachineFile(plat::ProgramFolder() + "/" + kMachineFileName, machine);
    BoardOptions options;
    if (described) options.speed = machine.speed;
    auto board = std::make_shared<Board>(options);
    if (described) BuildMachine(*board, machine);
    return board;
}

// Registers the "sim" backend when the library is loaded, so that ZIRA_USB=sim finds it.
const bool registered = [] {
    plat::UsbRegisterBackend("sim", [] { return std::make_shared<SimBackend>(ProgramBoard()); });
    return true;
}();

} // namespace

SimBackend::SimBackend(std::shared_ptr<Board> board) : board_(std::move(board)) {
    // Unplugging and plugging the board in are the bus's device-change events.
    board_->SetPresenceObserver([](bool present) { plat::UsbNotifyDeviceChange(present); });
}

int SimBackend::Enumerate() {
    return board_->Present() ? 1 : 0;
}

bool SimBackend::DeviceInfo(int index, plat::UsbDeviceInfo *info) {
    if (index != 0 || !board_->Present()) return false;
    *info = board_->Identity();
    return true;
}

std::shared_ptr<plat::UsbDevice> SimBackend::Open(int index) {
    if (index != 0 || !board_->Present()) return nullptr;
    return std::make_shared<SimDevice>(board_, board_->Identity());
}

std::shared_ptr<Board> InstallSimulator(BoardOptions options) {
    auto board = std::make_shared<Board>(options);
    plat::UsbSetBackend(std::make_shared<SimBackend>(board));
    return board;
}

void UninstallSimulator() {
    plat::UsbSetBackend(nullptr);
}

} // namespace boardsim
