// The simulated main control board, as the host sees it over USB: a USB controller that starts in
// its boot loader and, once its firmware has been downloaded, leaves the bus and comes back as the
// board; the vendor requests of the running board (register file, EPROM, FPGA load, image FIFO,
// motion-control switch, version); image memory filled by bulk data at the armed address, with
// its checksum engine. Faults can be injected, and every request is logged for tests.
//
// Re-enumeration and the machine run on the board's clock (sim/BoardClock.h): the platform clock,
// so that a test that speeds the clock up speeds the board up too, unless the board follows the
// clock of its host. Slow and stalled transfers wait on the platform clock. All methods are safe to
// call from any thread.
#pragma once

#include "device/protocol/BoardProtocol.h"
#include "platform/WinTypes.h"
#include "platform/usb/Usb.h"
#include "sim/BoardClock.h"
#include "sim/ControllerRam.h"
#include "sim/Eprom.h"
#include "sim/ImageMemory.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace plat {
class Event;
}

namespace boardsim {

class Board;
class Machine;

enum class BoardState { BootLoader, Running };

struct BoardOptions {
    bool startInBootLoader = true;
    bool fpgaConfigured = false;            // at start, when not in the boot loader
    DWORD fpgaVersion = 0x20190101;         // the version register once the FPGA is configured
    DWORD unconfiguredVersion = 0xFFFFFFFF; // the version register before (0 or all ones)
    WORD bootProductId = boardproto::kBootProductId; // or kBootProductIdOld
    plat::UsbSpeed speed = plat::UsbSpeed::High;
    DWORD reenumerateMs = 1500;             // off the bus after the firmware starts
    ULONGLONG imageMemorySize = 0x80000000; // 2 GiB: up to four banks of 512 MiB
    std::array<BYTE, 8> firmwareVersion = {0x20, 0x19, 0x01, 0x01, 0x00, 0x00, 0x03, 0x01};
    // How many times as fast as the platform clock the board's own time runs (BoardClock::
    // SetSpeed): its machine's moves, sweeps and re-enumeration. 1 in the tests that time motion.
    double machineSpeed = 1;
};

// Which requests a fault applies to: -1 matches any code or index.
struct RequestMatch {
    int request = -1;
    int index = -1;
};

struct LogEntry {
    enum Kind { ControlIn, ControlOut, Bulk, Abort, Reset };
    Kind kind = ControlIn;
    BYTE request = 0;
    WORD value = 0;
    WORD index = 0;
    WORD length = 0;
    std::vector<BYTE> data; // the data stage sent (out) or the reply (in)
    size_t bulkLength = 0;  // bulk: bytes asked and bytes taken
    size_t bulkTransferred = 0;
    plat::UsbPipe pipe = plat::UsbPipe::Control; // abort and reset
    plat::UsbStatus status = plat::UsbStatus::Ok;
};

// Behaviour of a range of registers beyond plain storage (print channels, card channel, motion).
// Called with the board's lock held; it may use the board's Stored/Store helpers.
class RegisterHandler {
public:
    virtual ~RegisterHandler();
    // The value a read returns, given the stored one.
    virtual DWORD OnRead(Board &board, WORD reg, DWORD stored);
    // Called after the value was stored.
    virtual void OnWrite(Board &board, WORD reg, DWORD value);
};

class Board {
public:
    explicit Board(BoardOptions options = {});
    ~Board();
    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;

    // --- On the bus ---------------------------------------------------------------------------
    // Plugged in and not away re-enumerating.
    bool Present() const;
    plat::UsbDeviceInfo Identity() const;
    plat::UsbSpeed Speed() const;
    // Changes every time the board leaves the bus; a device opened before is gone.
    ULONGLONG Generation() const;
    // The time the board and its machine run on.
    ULONGLONG Now() const { return clock_.Now(); }
    // From now on the board runs on the clock of the program `host`, which read `hostMs` as it
    // made the request that comes next (BoardClock::FollowHost).
    void FollowHostClock(UINT32 host, ULONGLONG hostMs) { clock_.FollowHost(host, hostMs); }

    // Requests of the host, for the device opened at `generation`.
    plat::UsbStatus ControlIn(ULONGLONG generation, BYTE request, WORD value, WORD index,
                              BYTE *data, WORD length, DWORD *transferred);
    plat::UsbStatus ControlOut(ULONGLONG generation, BYTE request, WORD value, WORD index,
                               const BYTE *data, WORD length, DWORD *transferred);
    plat::UsbStatus BulkOut(ULONGLONG generation, const BYTE *data, size_t length, DWORD timeoutMs,
                            size_t *transferred);
    plat::UsbStatus AbortPipe(ULONGLONG generation, plat::UsbPipe pipe);
    plat::UsbStatus ResetPipe(ULONGLONG generation, plat::UsbPipe pipe);

    // --- Inspection and set-up by tests ---------------------------------------------------------
    BoardState State() const;
    bool FpgaConfigured() const;
    DWORD Register(WORD reg) const; // the value a host read would give (no fault applied)
    void SetRegister(WORD reg, DWORD value);
    std::vector<BYTE> ReadMemory(ULONGLONG address, size_t length) const;
    // The same into `out`; returns the bytes read.
    size_t ReadMemory(ULONGLONG address, BYTE *out, size_t length) const;
    ULONGLONG MemoryWriteAddress() const; // byte address where the next bulk data lands
    // The real seconds the image memory spent getting its pages where data reached it for the
    // first time, which a real board's memory does not cost (a benchmark counts them apart).
    double FreshMemorySeconds() const;
    std::vector<BYTE> ReadEprom(size_t chip, size_t address, size_t length) const;
    void WriteEprom(size_t chip, size_t address, const std::vector<BYTE> &data);
    // What the boot loader wrote into the USB controller's RAM (0 where nothing was loaded), and
    // the program entry it jumped to (0 until it has started a firmware).
    std::vector<BYTE> FirmwareMemory(DWORD address, size_t length) const;
    DWORD FirmwareEntry() const;
    std::vector<BYTE> FpgaImage() const; // bytes of the last FPGA load
    WORD FpgaLastPieceValue() const;     // wValue of the FPGA load end request
    int FifoResets() const;
    bool UsbMotionControl() const;
    int PipeResets(plat::UsbPipe pipe) const;
    std::vector<LogEntry> Log() const;
    void ClearLog();
    // Control requests of the log with this code (and register or index, when not -1).
    size_t CountRequests(BYTE request, int index = -1) const;

    // --- Faults ---------------------------------------------------------------------------------
    // The next `count` matching control requests fail (the pipe stalls).
    void FailRequests(int count, RequestMatch match = {});
    // The failed and corrupted requests still to come are forgiven: requests work again.
    void ClearRequestFaults();
    // The next `count` matching IN requests answer with a wrong first byte.
    void CorruptEcho(int count, RequestMatch match = {});
    // The next `count` reads of a register give a wrong value.
    void CorruptRegisterRead(WORD reg, int count);
    // Bulk transfers move nothing and end with their time-out.
    void StallBulk(bool on);
    // Each bulk transfer takes this long (longer than its time-out: it times out).
    void SetBulkDelay(DWORD ms);
    // While held, bulk transfers wait (until released, aborted or timed out) before moving data.
    void HoldBulk(bool on);
    // Each bulk transfer moves at most this many bytes and still succeeds (0: no limit).
    void SetBulkShort(size_t maxBytes);
    // The next `count` bulk transfers fail after moving `afterBytes` bytes.
    void FailBulk(int count, size_t afterBytes = 0);
    // The checksum engine never reports ready.
    void SetChecksumStuck(bool on);
    // Off the bus: every request of an open device fails, and the board is not found.
    void Unplug();
    // Back on the bus, in the state it had (a device opened before stays gone).
    void Plug();
    // Told after the board went off the bus (false) or came back (true) by Unplug and Plug, outside
    // the board's lock: the USB backend's device-change notices.
    void SetPresenceObserver(std::function<void(bool present)> observer);

    // The mechanics, print channels, media canvas and I/O behind the board (sim/Machine.h).
    Machine &GetMachine() const { return *machine_; }
    // The board's lock, for the parts of the board that inspect it from outside a request.
    std::recursive_mutex &Mutex() const { return lock_; }

    // --- Extension: behaviour of further registers ----------------------------------------------
    // Every handler of a register sees its writes; its reads are answered by the handler added
    // last (which may ask the one it covers, e.g. the machine, and change the answer).
    void AddRegisterHandler(WORD first, WORD last, std::shared_ptr<RegisterHandler> handler);
    // Plain register storage, for handlers (the lock is held while they run).
    DWORD Stored(WORD reg) const { return registers_[reg]; }
    void Store(WORD reg, DWORD value) { registers_[reg] = value; }

private:
    struct Rule {
        enum Kind { Fail, WrongEcho, WrongValue } kind;
        RequestMatch match;
        int remaining;
    };
    struct Handler {
        WORD first, last;
        std::shared_ptr<RegisterHandler> handler;
    };

    bool LiveLocked(ULONGLONG generation) const;
    bool PresentLocked() const;
    bool TakeRule(Rule::Kind kind, BYTE request, WORD index);
    void LogLocked(LogEntry entry);
    plat::UsbStatus BootLoaderOut(WORD value, WORD index, const BYTE *data, WORD length);
    plat::UsbStatus RunningIn(BYTE request, WORD value, WORD index, BYTE *data, WORD length);
    plat::UsbStatus RunningOut(BYTE request, WORD value, WORD index, const BYTE *data, WORD length);
    DWORD ReadRegisterLocked(WORD reg);
    void WriteRegisterLocked(WORD reg, DWORD value);
    void WriteControlWord(DWORD value);
    bool WaitAbortable(const std::shared_ptr<plat::Event> &abort, DWORD ms);

    const BoardOptions options_;
    BoardClock clock_;
    mutable std::recursive_mutex lock_;
    BoardState state_;
    bool plugged_ = true;
    std::function<void(bool)> presenceObserver_;
    ULONGLONG generation_ = 1;
    ULONGLONG awayUntil_ = 0; // clock time at which a re-enumerating board is back
    bool fpgaConfigured_;
    bool fpgaLoading_ = false;
    std::vector<BYTE> fpgaImage_;
    WORD fpgaLastPiece_ = 0;
    ControllerRam controllerRam_;
    DWORD firmwareEntry_ = 0;
    std::vector<DWORD> registers_;
    bool armPrepared_ = false;
    bool checksumReady_ = false;
    bool checksumStuck_ = false;
    ULONGLONG writeAddress_ = 0;
    int fifoResets_ = 0;
    bool usbMotion_ = false;
    int controlResets_ = 0;
    int bulkResets_ = 0;
    Eprom eprom_;
    ImageMemory memory_;
    std::vector<Rule> rules_;
    std::vector<Handler> handlers_;
    bool bulkStalled_ = false;
    std::shared_ptr<plat::Event> bulkGate_; // signalled while bulk transfers are not held
    DWORD bulkDelay_ = 0;
    size_t bulkShort_ = 0;
    int bulkFailures_ = 0;
    size_t bulkFailAfter_ = 0;
    std::set<std::shared_ptr<plat::Event>> inFlight_;
    std::deque<LogEntry> log_;
    std::shared_ptr<Machine> machine_;
};

} // namespace boardsim
