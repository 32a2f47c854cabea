/*
 * Implements the simulated board behind the host's USB calls. ControlIn and ControlOut check that
 * the caller's device generation is still live, consume any matching fault rule, then route to the
 * boot loader or running-board handlers, and log the outcome. Register reads and writes go through
 * special cases for the memory-control, version and write-pointer registers before falling back to
 * plain storage and the registered handlers. BulkOut snapshots the fault settings under the lock,
 * waits on its abort event and the hold gate without the lock, then writes image memory chunk by
 * chunk. The fault setters change state that later requests read.
 */
#include "sim/Board.h"
#include "platform/ByteOrder.h"
#include "sim/Machine.h"

#include "platform/Sync.h"

#include <algorithm>
#include <cstring>

namespace boardsim {

using namespace boardproto;

namespace {

// The log is capped at 65536 entries, so a long test keeps only its most recent traffic.
constexpr size_t kLogLimit = 1u << 16;  // oldest entries go first beyond this
// BulkOut takes the lock once per chunk, so a 3.5 MiB transfer holds it four times (1, 1, 1 and
// 0.5 MiB), and Unplug can cut in between chunks.
constexpr size_t kBulkChunk = 0x100000; // bulk data moves into memory 1 MiB at a time
// An FPGA piece that would push the collected image past 64 MiB stalls in RunningOut.
constexpr size_t kFpgaLimit = 64u << 20;

// A negative field is a wildcard: {-1, 5} matches any request code sent with index 5, and {-1, -1}
// matches everything.
bool Matches(const RequestMatch &m, BYTE request, WORD index) {
    return (m.request < 0 || m.request == request) && (m.index < 0 || m.index == index);
}

// Fills only the header fields; callers add the data, bulk counts, pipe and status themselves.
LogEntry Entry(LogEntry::Kind kind, BYTE request = 0, WORD value = 0, WORD index = 0,
               WORD length = 0) {
    LogEntry entry;
    entry.kind = kind;
    entry.request = request;
    entry.value = value;
    entry.index = index;
    entry.length = length;
    return entry;
}

} // namespace

RegisterHandler::~RegisterHandler() = default;
// The default read hands back plain storage; a handler overrides this to compute its answer.
DWORD RegisterHandler::OnRead(Board &, WORD, DWORD stored) {
    return stored;
}
void RegisterHandler::OnWrite(Board &, WORD, DWORD) {}

// Starting in the boot loader forces the FPGA unconfigured whatever the option says. The machine
// is registered for each of its register ranges first, so any handler added later answers reads
// ahead of it.
Board::Board(BoardOptions options)
    : options_(options),
      state_(options.startInBootLoader ? BoardState::BootLoader : BoardState::Running),
      fpgaConfigured_(!options.startInBootLoader && options.fpgaConfigured),
      registers_(kRegisterCount, 0), memory_(options.imageMemorySize),
      bulkGate_(std::make_shared<plat::Event>(true, true)),
      machine_(std::make_shared<Machine>(*this)) {
    // The board's own time, used for re-enumeration and machine motion, runs at machineSpeed times
    // the platform clock.
    clock_.SetSpeed(options.machineSpeed);
    for (const auto &[first, last] : Machine::Registers())
        AddRegisterHandler(first, last, machine_);
}

Board::~Board() = default;

// --- On the bus --------------------------------------------------------------------------------

bool Board::PresentLocked() const {
    // A board re-enumerating after its firmware started counts as absent until awayUntil_ on the
    // board clock, even though it is still plugged.
    return plugged_ && Now() >= awayUntil_;
}

// A handle opened at an older generation stays dead even after the board is back, because Unplug
// and the firmware start both bump generation_.
bool Board::LiveLocked(ULONGLONG generation) const {
    return generation == generation_ && PresentLocked();
}

bool Board::Present() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return PresentLocked();
}

plat::UsbDeviceInfo Board::Identity() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // In the boot loader the board shows the boot vendor ID and the configured boot product ID;
    // once running it shows the board's own IDs.
    if (state_ == BoardState::BootLoader) return {kBootVendorId, options_.bootProductId};
    return {kBoardVendorId, kBoardProductId};
}

plat::UsbSpeed Board::Speed() const {
    return options_.speed;
}

ULONGLONG Board::Generation() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return generation_;
}

// Consumes the first rule of this kind that matches, in the order the rules were added, and erases
// it when its count reaches zero. It returns straight after erasing, so the invalidated iterator
// is never advanced. For example, FailRequests(2) makes two matching requests stall and lets the
// third through.
bool Board::TakeRule(Rule::Kind kind, BYTE request, WORD index) {
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (it->kind == kind && Matches(it->match, request, index)) {
            if (--it->remaining <= 0) rules_.erase(it);
            return true;
        }
    }
    return false;
}

void Board::LogLocked(LogEntry entry) {
    if (log_.size() >= kLogLimit) log_.pop_front();
    log_.push_back(std::move(entry));
}

// The liveness check comes first, so a request to a dead handle consumes no fault rule. A Fail
// rule is consumed even in the boot loader, where every IN request stalls anyway.
plat::UsbStatus Board::ControlIn(ULONGLONG generation, BYTE request, WORD value, WORD index,
                                 BYTE *data, WORD length, DWORD *transferred) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    plat::UsbStatus status;
    if (!LiveLocked(generation))
        status = plat::UsbStatus::NoDevice;
    else if (TakeRule(Rule::Fail, request, index) || state_ == BoardState::BootLoader)
        status = plat::UsbStatus::Stall;
    else
        status = RunningIn(request, value, index, data, length);
    LogEntry entry = Entry(LogEntry::ControlIn, request, value, index, length);
    // WrongEcho is applied after the handler has filled the reply, flipping its first byte to
    // ~request. The logged data shows that corruption, and the whole length counts as transferred.
    if (status == plat::UsbStatus::Ok) {
        if (length > 0 && TakeRule(Rule::WrongEcho, request, index))
            data[0] = static_cast<BYTE>(~request);
        if (transferred) *transferred = length;
        entry.data.assign(data, data + length);
    }
    // Failed IN requests are still logged, with their status but no reply data.
    entry.status = status;
    LogLocked(std::move(entry));
    return status;
}

plat::UsbStatus Board::ControlOut(ULONGLONG generation, BYTE request, WORD value, WORD index,
                                  const BYTE *data, WORD length, DWORD *transferred) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    plat::UsbStatus status;
    // A Fail rule is checked before the state. In the boot loader, only the firmware load request
    // is accepted.
    if (!LiveLocked(generation))
        status = plat::UsbStatus::NoDevice;
    else if (TakeRule(Rule::Fail, request, index))
        status = plat::UsbStatus::Stall;
    else if (state_ == BoardState::BootLoader)
        status = request == kReqFirmwareLoad ? BootLoaderOut(value, index, data, length)
                                             : plat::UsbStatus::Stall;
    else
        status = RunningOut(request, value, index, data, length);
    // The transferred count is set only on success, but the data stage is logged whatever the
    // status.
    if (status == plat::UsbStatus::Ok && transferred) *transferred = length;
    LogEntry entry = Entry(LogEntry::ControlOut, request, value, index, length);
    entry.data.assign(data, data + length);
    entry.status = status;
    LogLocked(std::move(entry));
    return status;
}

// The boot loader's firmware download: the load request writes RAM at the 32-bit address whose low
// and high halves are wValue and wIndex, whole words and at most 4 KiB at a time. A request
// without data jumps to its address, which must hold loaded code (the low bit, which selects the
// instruction set, aside). The firmware then runs: the controller leaves the bus and comes back
// as the board.
plat::UsbStatus Board::BootLoaderOut(WORD value, WORD index, const BYTE *data, WORD length) {
    // For example, wIndex 0x0001 and wValue 0x2000 give the address 0x00012000.
    const DWORD address = static_cast<DWORD>(index) << 16 | value;
    // A jump to 0x00012001 checks that 0x00012000 was loaded. Starting the firmware leaves the
    // FPGA unconfigured and bumps the generation, so handles opened on the boot loader die. The
    // board is then away for reenumerateMs.
    if (length == 0) {
        if (!controllerRam_.Loaded(address & ~DWORD(1))) return plat::UsbStatus::Stall;
        firmwareEntry_ = address;
        state_ = BoardState::Running;
        fpgaConfigured_ = false;
        ++generation_;
        awayUntil_ = Now() + options_.reenumerateMs;
        return plat::UsbStatus::Ok;
    }
    // A piece longer than kFirmwarePieceMax stalls, and so does one the controller RAM refuses to
    // store.
    if (length > kFirmwarePieceMax || !controllerRam_.Write(address, data, length))
        return plat::UsbStatus::Stall;
    return plat::UsbStatus::Ok;
}

plat::UsbStatus Board::RunningIn(BYTE request, WORD value, WORD index, BYTE *data, WORD length) {
    // The reply is zeroed first so bytes a case leaves unfilled read as 0. echo marks success by
    // putting the request code in byte 0.
    std::memset(data, 0, length);
    auto echo = [&] {
        if (length > 0) data[0] = request;
        return plat::UsbStatus::Ok;
    };
    switch (request) {
    // A buffer shorter than the version string receives just its prefix.
    case kReqVersion:
        std::memcpy(data, options_.firmwareVersion.data(),
                    std::min<size_t>(length, options_.firmwareVersion.size()));
        return plat::UsbStatus::Ok;
    case kReqFifoReset:
        ++fifoResets_;
        return echo();
    case kReqRegRead: {
        // The value goes out little-endian at kRegReplyValueAt, and byte 0 still carries the echo.
        // WrongValue rules match with the register number as the index and invert every bit.
        if (length < kRegReplySize) return plat::UsbStatus::Stall;
        DWORD v = ReadRegisterLocked(index);
        if (TakeRule(Rule::WrongValue, request, index)) v = ~v;
        for (int i = 0; i < 4; ++i)
            data[kRegReplyValueAt + i] = static_cast<BYTE>(v >> (8 * i));
        return echo();
    }
    case kReqMotionOff:
    case kReqMotionOn:
        usbMotion_ = request == kReqMotionOn;
        return echo();
    case kReqEpromRead:
        // A read is at most one stage long, with chip and address decoded from wValue and wIndex;
        // the reply carries no echo byte.
        if (length > kEpromStage) return plat::UsbStatus::Stall;
        eprom_.Read(Eprom::ChipOf(value), Eprom::AddressOf(value, index), data, length);
        return plat::UsbStatus::Ok;
    case kReqFpgaStart:
        // Starting a load discards the previous image, and the FPGA stays unconfigured until the
        // end request.
        fpgaLoading_ = true;
        fpgaConfigured_ = false;
        fpgaImage_.clear();
        return echo();
    case kReqFpgaEnd:
        // An end request without a start stalls. An end after zero pieces leaves the FPGA
        // unconfigured, but its wValue is still recorded.
        if (!fpgaLoading_) return plat::UsbStatus::Stall;
        fpgaLoading_ = false;
        fpgaLastPiece_ = value;
        fpgaConfigured_ = !fpgaImage_.empty();
        return echo();
    default:
        return plat::UsbStatus::Stall;
    }
}

plat::UsbStatus Board::RunningOut(BYTE request, WORD value, WORD index, const BYTE *data,
                                  WORD length) {
    switch (request) {
    case kReqRegWrite:
        // Needs exactly the expected wValue and length; the 32-bit value is taken little-endian
        // from the data stage.
        if (value != kRegWriteValue || length != kRegWriteSize) return plat::UsbStatus::Stall;
        WriteRegisterLocked(index, plat::ReadLe32(data));
        return plat::UsbStatus::Ok;
    case kReqEpromWrite: // the whole stage lands in the chip
        // The data stage must be exactly one EPROM stage long.
        if (length != kEpromStage) return plat::UsbStatus::Stall;
        eprom_.Write(Eprom::ChipOf(value), Eprom::AddressOf(value, index), data, length);
        return plat::UsbStatus::Ok;
    case kReqFpgaPiece:
        // A piece is accepted only while a load is open, and its wValue must equal its length.
        if (!fpgaLoading_ || value != length || fpgaImage_.size() + length > kFpgaLimit)
            return plat::UsbStatus::Stall;
        fpgaImage_.insert(fpgaImage_.end(), data, data + length);
        return plat::UsbStatus::Ok;
    default:
        return plat::UsbStatus::Stall;
    }
}

// --- Registers ---------------------------------------------------------------------------------

DWORD Board::ReadRegisterLocked(WORD reg) {
    // The register file lives in the FPGA: until it is configured only its version register
    // answers, with the unconfigured value.
    if (!fpgaConfigured_)
        return reg == kRegFpgaVersion ? options_.unconfiguredVersion : 0xFFFFFFFFu;
    // The memory-control register reports its ready bit from the live checksumReady_ flag. The
    // write pointer is derived from writeAddress_, so it reflects how far bulk data has gone.
    switch (reg) {
    case kRegMemControl:
        return registers_[kRegMemControl] | (checksumReady_ ? kMemCrcReady : 0u);
    case kRegFpgaVersion:
        return options_.fpgaVersion;
    case kRegWritePointer:
        return static_cast<DWORD>(writeAddress_ / kWritePointerUnit);
    default:
        break;
    }
    // Walking backwards means the handler added last that covers the register answers. The
    // machine, added in the constructor, answers only where no later handler covers the register.
    for (auto h = handlers_.rbegin(); h != handlers_.rend(); ++h)
        if (reg >= h->first && reg <= h->last)
            return h->handler->OnRead(*this, reg, registers_[reg]);
    return registers_[reg];
}

void Board::WriteRegisterLocked(WORD reg, DWORD value) {
    // Writes are dropped while the FPGA is unconfigured, and the version register is read-only.
    if (!fpgaConfigured_ || reg == kRegFpgaVersion) return;
    switch (reg) {
    case kRegMemControl:
        WriteControlWord(value);
        return;
    case kRegWritePointer:
        writeAddress_ = static_cast<ULONGLONG>(value) * kWritePointerUnit;
        registers_[kRegWritePointer] = value;
        return;
    default:
        break;
    }
    // The value is stored before the handlers run, so OnWrite can read it back through Stored.
    // Every covering handler is told, in the order they were added.
    registers_[reg] = value;
    for (const Handler &h : handlers_)
        if (reg >= h.first && reg <= h.last) h.handler->OnWrite(*this, reg, value);
}

// Image memory control. Arming: a write with the prepare bit set, then one with it clear and the
// arm bit set, which points the write address at the address register. Checksum: both start bits
// set together (after a write without them) sums the length register's words at the address
// register; the ready bit reads 1 once the sum is in the result register.
void Board::WriteControlWord(DWORD value) {
    // The previous word is kept to detect the write where both start bits become set together.
    DWORD previous = registers_[kRegMemControl];
    // The ready bit is never stored; reads OR in the live flag.
    value &= ~kMemCrcReady;
    registers_[kRegMemControl] = value;
    // A write with both prepare and arm set only prepares. Arming needs a later write with prepare
    // clear and arm set.
    if (value & kMemArmPrepare) {
        armPrepared_ = true;
    } else if (armPrepared_ && (value & kMemArm)) {
        armPrepared_ = false;
        writeAddress_ = static_cast<ULONGLONG>(registers_[kRegMemAddress]) * kMemAddressUnit;
    }
    // The sum is computed only on the transition into both start bits set; keeping them set does
    // not recompute it. The length register counts 32-bit words, so 256 means 1024 bytes. Clearing
    // either start bit drops ready, and a stuck engine never sets it.
    bool on = (value & kMemCrcStart) == kMemCrcStart;
    if (!on) {
        checksumReady_ = false;
    } else if ((previous & kMemCrcStart) != kMemCrcStart) {
        registers_[kRegCrcResult] =
            memory_.Crc(static_cast<ULONGLONG>(registers_[kRegMemAddress]) * kMemAddressUnit,
                        static_cast<ULONGLONG>(registers_[kRegCrcLength]) * 4);
        checksumReady_ = !checksumStuck_;
    }
}

// --- Bulk data ---------------------------------------------------------------------------------

bool Board::WaitAbortable(const std::shared_ptr<plat::Event> &abort, DWORD ms) {
    // Returns true only when the abort event is signalled within ms; a time-out returns false.
    std::vector<std::shared_ptr<plat::Waitable>> objects{abort};
    return plat::WaitForObjects(objects, false, ms) == WAIT_OBJECT_0;
}

plat::UsbStatus Board::BulkOut(ULONGLONG generation, const BYTE *data, size_t length,
                               DWORD timeoutMs, size_t *transferred) {
    *transferred = 0;
    auto abort = std::make_shared<plat::Event>(true, false);
    bool stalled;
    DWORD delay;
    size_t limit = length;
    bool failing = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        // A dead handle, or a board still in its boot loader, gets NoDevice at once; the transfer
        // is logged and never registered.
        if (!LiveLocked(generation) || state_ != BoardState::Running) {
            LogEntry entry = Entry(LogEntry::Bulk);
            entry.bulkLength = length;
            entry.status = plat::UsbStatus::NoDevice;
            LogLocked(std::move(entry));
            return plat::UsbStatus::NoDevice;
        }
        stalled = bulkStalled_;
        delay = bulkDelay_;
        // bulkShort_ of 0 means no cap, hence the guard. Each failing transfer uses up one count
        // and moves at most bulkFailAfter_ bytes.
        if (bulkShort_) limit = std::min(limit, bulkShort_);
        if (bulkFailures_ > 0) {
            --bulkFailures_;
            failing = true;
            limit = std::min(limit, bulkFailAfter_);
        }
        // Registering the abort event lets AbortPipe and Unplug wake this transfer while it waits
        // without the lock.
        inFlight_.insert(abort);
    }

    // A held transfer waits for its release first (or ends by an abort or its time-out).
    plat::UsbStatus status = plat::UsbStatus::Ok;
    std::vector<std::shared_ptr<plat::Waitable>> gate{abort, bulkGate_};
    DWORD woken = plat::WaitForObjects(gate, false, timeoutMs);
    if (woken == WAIT_OBJECT_0)
        status = plat::UsbStatus::Aborted;
    else if (woken != WAIT_OBJECT_0 + 1)
        status = plat::UsbStatus::Timeout;
    else if (stalled || delay >= timeoutMs)
        status =
            WaitAbortable(abort, timeoutMs) ? plat::UsbStatus::Aborted : plat::UsbStatus::Timeout;
    else if (delay > 0 && WaitAbortable(abort, delay))
        status = plat::UsbStatus::Aborted;
    // An abort that came from Unplug shows up as a changed generation and is reported as NoDevice.
    if (status == plat::UsbStatus::Aborted) {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (!LiveLocked(generation)) status = plat::UsbStatus::NoDevice; // unplugged while waiting
    }
    // Liveness is rechecked for every chunk, so an unplug mid-transfer ends with NoDevice and a
    // partial count. writeAddress_ advances by the bytes actually written, so the next transfer
    // continues where this one stopped.
    while (status == plat::UsbStatus::Ok && *transferred < limit) {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (!LiveLocked(generation)) {
            status = plat::UsbStatus::NoDevice;
            break;
        }
        size_t chunk = std::min(kBulkChunk, limit - *transferred);
        size_t n = memory_.Write(writeAddress_, data + *transferred, chunk);
        writeAddress_ += n;
        *transferred += n;
        if (n < chunk) status = plat::UsbStatus::Stall; // past the end of image memory
    }
    // A failing transfer moves its allowed bytes and then reports Stall.
    if (status == plat::UsbStatus::Ok && failing) status = plat::UsbStatus::Stall;

    // Every registered transfer is deregistered and logged, whatever its outcome.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    inFlight_.erase(abort);
    LogEntry entry = Entry(LogEntry::Bulk);
    entry.bulkLength = length;
    entry.bulkTransferred = *transferred;
    entry.status = status;
    LogLocked(std::move(entry));
    return status;
}

plat::UsbStatus Board::AbortPipe(ULONGLONG generation, plat::UsbPipe pipe) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    LogEntry entry = Entry(LogEntry::Abort);
    entry.pipe = pipe;
    entry.status = LiveLocked(generation) ? plat::UsbStatus::Ok : plat::UsbStatus::NoDevice;
    // Only an abort of the bulk-out pipe wakes waiting transfers; other pipes are just logged.
    if (entry.status == plat::UsbStatus::Ok && pipe == plat::UsbPipe::BulkOut)
        for (const std::shared_ptr<plat::Event> &e : inFlight_)
            e->Set();
    LogLocked(entry);
    return entry.status;
}

plat::UsbStatus Board::ResetPipe(ULONGLONG generation, plat::UsbPipe pipe) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    LogEntry entry = Entry(LogEntry::Reset);
    entry.pipe = pipe;
    entry.status = LiveLocked(generation) ? plat::UsbStatus::Ok : plat::UsbStatus::NoDevice;
    if (entry.status == plat::UsbStatus::Ok)
        ++(pipe == plat::UsbPipe::BulkOut ? bulkResets_ : controlResets_);
    LogLocked(entry);
    return entry.status;
}

// --- Inspection --------------------------------------------------------------------------------

BoardState Board::State() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return state_;
}

bool Board::FpgaConfigured() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return fpgaConfigured_;
}

DWORD Board::Register(WORD reg) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The const_cast is needed because ReadRegisterLocked is non-const. Fault rules are not
    // applied here, but handlers still run.
    return const_cast<Board *>(this)->ReadRegisterLocked(reg);
}

void Board::SetRegister(WORD reg, DWORD value) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // This writes raw storage, bypassing the FPGA check, the special registers and the handlers.
    registers_[reg] = value;
}

std::vector<BYTE> Board::ReadMemory(ULONGLONG address, size_t length) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::vector<BYTE> out(length);
    // Reads past the end of image memory return fewer bytes, and the vector is shrunk to match.
    out.resize(memory_.Read(address, out.data(), length));
    return out;
}

size_t Board::ReadMemory(ULONGLONG address, BYTE *out, size_t length) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return memory_.Read(address, out, length);
}

double Board::FreshMemorySeconds() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return memory_.FreshPageSeconds();
}

ULONGLONG Board::MemoryWriteAddress() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return writeAddress_;
}

std::vector<BYTE> Board::ReadEprom(size_t chip, size_t address, size_t length) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::vector<BYTE> out(length);
    out.resize(eprom_.Read(chip, address, out.data(), length));
    return out;
}

void Board::WriteEprom(size_t chip, size_t address, const std::vector<BYTE> &data) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    eprom_.Write(chip, address, data.data(), data.size());
}

std::vector<BYTE> Board::FirmwareMemory(DWORD address, size_t length) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return controllerRam_.Read(address, length);
}

DWORD Board::FirmwareEntry() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return firmwareEntry_;
}

std::vector<BYTE> Board::FpgaImage() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return fpgaImage_;
}

WORD Board::FpgaLastPieceValue() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return fpgaLastPiece_;
}

int Board::FifoResets() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return fifoResets_;
}

bool Board::UsbMotionControl() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return usbMotion_;
}

int Board::PipeResets(plat::UsbPipe pipe) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return pipe == plat::UsbPipe::BulkOut ? bulkResets_ : controlResets_;
}

std::vector<LogEntry> Board::Log() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return std::vector<LogEntry>(log_.begin(), log_.end());
}

void Board::ClearLog() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    log_.clear();
}

size_t Board::CountRequests(BYTE request, int index) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Only control entries count, and an index of -1 matches any index.
    return static_cast<size_t>(std::count_if(log_.begin(), log_.end(), [&](const LogEntry &e) {
        return (e.kind == LogEntry::ControlIn || e.kind == LogEntry::ControlOut) &&
               e.request == request && (index < 0 || e.index == index);
    }));
}

// --- Faults ------------------------------------------------------------------------------------

void Board::FailRequests(int count, RequestMatch match) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // A count of zero or less adds nothing.
    if (count > 0) rules_.push_back({Rule::Fail, match, count});
}

void Board::ClearRequestFaults() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    rules_.clear();
}

void Board::CorruptEcho(int count, RequestMatch match) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (count > 0) rules_.push_back({Rule::WrongEcho, match, count});
}

void Board::CorruptRegisterRead(WORD reg, int count) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // A register-read corruption is matched by the register-read code, with the register as the
    // index.
    if (count > 0) rules_.push_back({Rule::WrongValue, RequestMatch{kReqRegRead, reg}, count});
}

void Board::StallBulk(bool on) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    bulkStalled_ = on;
}

void Board::SetBulkDelay(DWORD ms) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    bulkDelay_ = ms;
}

void Board::SetBulkShort(size_t maxBytes) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    bulkShort_ = maxBytes;
}

void Board::HoldBulk(bool on) {
    // Only the event is touched, so no lock is taken. Resetting it makes new transfers wait, and
    // setting it releases the ones waiting.
    if (on)
        bulkGate_->Reset();
    else
        bulkGate_->Set();
}

void Board::FailBulk(int count, size_t afterBytes) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Replaces any pending failure count rather than adding to it, and a negative count becomes 0.
    bulkFailures_ = std::max(count, 0);
    bulkFailAfter_ = afterBytes;
}

void Board::SetChecksumStuck(bool on) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    checksumStuck_ = on;
    // Turning the fault on also withdraws a ready already reported. Turning it off sets nothing
    // until the next start edge.
    if (on) checksumReady_ = false;
}

// The observer fires only on a plugged-to-unplugged transition, but every call bumps the
// generation and wakes in-flight transfers. The observer is called after the lock is released, so
// it can call back into the board.
void Board::Unplug() {
    std::function<void(bool)> observer;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (plugged_) observer = presenceObserver_;
        plugged_ = false;
        ++generation_;
        for (const std::shared_ptr<plat::Event> &e : inFlight_)
            e->Set();
    }
    if (observer) observer(false);
}

// Plugging back in leaves the generation alone, so handles opened before the unplug stay dead.
void Board::Plug() {
    std::function<void(bool)> observer;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (!plugged_) observer = presenceObserver_;
        plugged_ = true;
    }
    if (observer) observer(true);
}

void Board::SetPresenceObserver(std::function<void(bool present)> observer) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    presenceObserver_ = std::move(observer);
}

void Board::AddRegisterHandler(WORD first, WORD last, std::shared_ptr<RegisterHandler> handler) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Appending order matters: reads go to the handler added last, while writes reach all covering
    // handlers in order.
    handlers_.push_back({first, last, std::move(handler)});
}

} // namespace boardsim
