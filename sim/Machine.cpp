/*
 * Simulates the machine behind the board's registers: three axes (the carriage as axis 0, the
 * media motors as 1 and 2), the head-height unit, the capping and cleaning stations, the cleaning
 * axes, the roll clip, the detect sensor, the print channels with their canvas, and a UART. OnRead
 * and OnWrite first call Advance, which moves every mechanism up to the board's clock, and then
 * derive a register's value or act on a written one, using edges against the last value written.
 * Test and inspection methods lock the board's mutex and mostly call Advance too, so that a change
 * takes effect from the current time and motion up to then follows the old settings. The carriage
 * card's motor words reach the head-height unit only through the card that last sent one.
 */
#include "sim/Machine.h"

#include "device/protocol/BoardProtocol.h"

#include <chrono>
#include <cstdlib>

namespace boardsim {

using namespace boardproto;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// True only on a 0-to-1 change of the bit.
bool Rose(DWORD before, DWORD after, DWORD bit) {
    return (after & bit) && !(before & bit);
}

bool Fell(DWORD before, DWORD after, DWORD bit) {
    return !(after & bit) && (before & bit);
}

} // namespace

Machine::Machine(Board &board) : board_(board) {}

// Inclusive pairs of first and last register that this machine handles.
const std::vector<std::pair<WORD, WORD>> &Machine::Registers() {
    static const std::vector<std::pair<WORD, WORD>> ranges = {
        {kRegSystem, kRegLinks},
        {kRegOutputs, kRegOutputs},
        {kRegPrintEncoder, kRegPrintEncoder},
        {kRegLogicState, kRegLogicState},
        {kRegDetectPosition, kRegDetectPosition},
        {kRegEncoder0, kRegEncoder0 + 2},
        {ChannelRegister(0, kChannelControl), ChannelRegister(0, kChannelStatus)},
        {ChannelRegister(1, kChannelControl), ChannelRegister(1, kChannelStatus)},
        {kRegMotion, kRegDualYOffset},
        {kRegUartControl, kRegUartRx},
        {kRegTrigger, kRegTrigger},
        {kRegMotion2, kRegPulses2},
    };
    // Built once, on the first call.
    return ranges;
}

ULONGLONG Machine::Now() const {
    return board_.Now();
}

Axis &Machine::Pulsed() {
    // Motor 0's pulses go to the selected cleaning axis while driven_ is non-zero; otherwise they
    // go to the carriage.
    return driven_ ? cleaningAxes_.Motor(driven_) : axes_[0];
}

// The digital inputs: those a test set, with the bits the installed mechanisms drive.
DWORD Machine::Inputs(DWORD stored) {
    const ULONGLONG now = Now();
    DWORD driven = cleaningAxes_.InputMask(), active = cleaningAxes_.Inputs(now);
    if (station_.Installed()) {
        driven |= CappingStation::kInLower | CappingStation::kInUpper;
        active |= station_.Inputs(now);
    }
    if (rollClip_.Installed()) {
        driven |= kInputCleanerHome;
        if (rollClip_.Home(axes_[2], now)) active |= kInputCleanerHome;
    }
    // Bits that a mechanism drives come only from that mechanism; for example, a test-set
    // cleaner-home bit reads as clear while the roll clip is away from home.
    return (stored & ~driven) | active;
}

// The card the host drives the carriage motor through: the one its last motor word came to.
// Before any, register 0's signal-source bit tells; that bit is also timer 1's enable, which the
// start-up sets for the ink pump, so the words decide once they come.
int Machine::CarriageCard() const {
    // motorCard_ starts negative, so the signal-source bit decides until the first motor word
    // arrives.
    if (motorCard_ >= 0) return motorCard_;
    return (board_.Stored(kRegSystem) & kSysCarriageSignalSource) ? 1 : 0;
}

bool Machine::SecondBlock() const {
    return board_.Stored(kRegMotion2) & kMotion2Enable;
}

// Catches up with the clock: the channels fire what the carriage passed since the last time,
// then the axes finish the moves that are over.
void Machine::Advance() {
    const ULONGLONG now = Now();
    // A second call at the same clock reading does nothing, and a clock that has not moved forward
    // is ignored.
    if (now <= advanced_) return;
    const Axis &media = axes_[1];
    auto mediaAt = [&media](ULONGLONG t) { return static_cast<LONG>(media.Encoder(t)); };
    const auto firing = std::chrono::steady_clock::now();
    for (PrintChannel &channel : channels_)
        channel.Sweep(board_, axes_[0], printEncoderOffset_, advanced_, now, mediaAt, canvas_);
    firingSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - firing).count();
    sensor_.Track(axes_[0], advanced_, now);
    cleaning_.Track(axes_[0], advanced_, now);
    rollClip_.Track(axes_[2], axes_[0], cleaning_.CleanerOn(), now);
    cleaningAxes_.Settle(now);
    const DWORD logic = board_.Stored(kRegLogicState);
    // Axes 1 and 2 both follow the second reset bit.
    const bool reset[kAxes] = {(logic & kLogicEncoderResetAtZero0) != 0,
                               (logic & kLogicEncoderResetAtZero1) != 0,
                               (logic & kLogicEncoderResetAtZero1) != 0};
    for (int n = 0; n < kAxes; ++n) {
        if (!reset[n]) continue;
        const DWORD before = axes_[n].Encoder(now);
        axes_[n].HoldAtZero(advanced_, now, zeroResetValue_);
        // The print encoder is the carriage's encoder: it is reset with it.
        if (n == 0 && axes_[n].Encoder(now) != before)
            printEncoderOffset_ = static_cast<LONG>(axes_[0].Encoder(now)) - axes_[0].PositionAt(now);
    }
    for (Axis &axis : axes_)
        axis.Settle(now);
    head_.Advance(advanced_, now);
    // Moved last, so every mechanism above saw the same interval.
    advanced_ = now;
}

DWORD Machine::OnRead(Board &, WORD reg, DWORD stored) {
    Advance();
    const ULONGLONG now = Now();
    switch (reg) {
    case kRegPrintEncoder:
        return static_cast<DWORD>(axes_[0].PositionAt(now) + printEncoderOffset_);
    case kRegLogicState:
        return LogicState(stored);
    case kRegDetectPosition:
        return sensor_.Latched();
    case kRegEncoder0:
    case kRegEncoder0 + 1:
    case kRegEncoder0 + 2:
        return axes_[reg - kRegEncoder0].Encoder(now);
    case kRegMotion:
        return MotionRead(stored);
    case kRegRemaining0:
        // Follows Pulsed, so while a cleaning axis is driven this shows that axis's count instead
        // of the carriage's.
        return Pulsed().Remaining(now);
    case kRegRemaining1:
        // Shows axis 1 while it runs or while the second block is enabled; with the two media
        // motors coupled, axis 2's count appears once axis 1 stops.
        return axes_[axes_[1].Running(now) || SecondBlock() ? 1 : 2].Remaining(now);
    case kRegRemaining2:
        return axes_[2].Remaining(now);
    case kRegDualYOffset:
        // Unsigned subtraction, so axis 2 ahead wraps around to a large value.
        return axes_[1].Encoder(now) - axes_[2].Encoder(now);
    case kRegUartControl:
        return uart_.ReadControl(stored);
    case kRegUartRx:
        return uart_.ReadReceive();
    case kRegTrigger:
        // The count replaces the bits under the 0xFF00 mask; every other stored bit is kept.
        return (stored & ~0xFF00u) | static_cast<DWORD>(triggerCount_) << kTriggerCountShift;
    case kRegLinks:
        return Inputs(stored);
    default:
        break;
    }
    for (unsigned n = 0; n < channels_.size(); ++n)
        if (reg == ChannelRegister(n, kChannelStatus)) return channels_[n].Status();
    // Any other register reads back as stored.
    return stored;
}

void Machine::OnWrite(Board &, WORD reg, DWORD value) {
    Advance();
    switch (reg) {
    case kRegSystem:
        SystemWritten(value);
        return;
    case kRegMotion:
        MotionWritten(value);
        return;
    case kRegMotion2:
        SecondBlockWritten(value);
        return;
    case kRegUartControl:
        uart_.WriteControl(value);
        return;
    case kRegOutputs:
        // The outputs word goes both to the capping station and to the cleaning station.
        station_.OutputsWritten(value, Now());
        cleaning_.OutputsWritten(value);
        return;
    case kRegUartTx:
        uart_.WriteTransmit(value, board_.Stored(kRegUartControl));
        return;
    case kRegUartRx:
        uart_.WriteReceive(value);
        return;
    default:
        break;
    }
    for (unsigned n = 0; n < channels_.size(); ++n)
        if (reg == ChannelRegister(n, kChannelControl)) channels_[n].ControlWritten(board_, value);
}

// The encoder strobes of the system control word load register 25 on their rising edge.
void Machine::SystemWritten(DWORD value) {
    const ULONGLONG now = Now();
    const DWORD preset = board_.Stored(kRegPresetValue);
    // Loading the print encoder changes only its offset from the carriage position, not the
    // carriage axis.
    if (Rose(system_, value, kSysLoadPrintEncoder))
        printEncoderOffset_ = static_cast<LONG>(preset) - axes_[0].PositionAt(now);
    if (Rose(system_, value, kSysLoadEncoder0)) axes_[0].LoadEncoder(preset, now);
    if (Rose(system_, value, kSysLoadEncoder1)) axes_[1].LoadEncoder(preset, now);
    if (Rose(system_, value, kSysLoadEncoder2)) axes_[2].LoadEncoder(preset, now);
    // Acts only when the limit bit changes; axis 2 follows it only while it is coupled to axis 1.
    if ((system_ ^ value) & kSysLimitFunction1) {
        const bool on = value & kSysLimitFunction1;
        axes_[1].SetLimitStop(on, now);
        if (!SecondBlock()) axes_[2].SetLimitStop(on, now);
    }
    // Saved last, so the edges above compare against the previously written value.
    system_ = value;
}

void Machine::MotionWritten(DWORD value) {
    const ULONGLONG now = Now();
    const DWORD before = motion_;
    motion_ = value;
    const bool enabled = value & kMotionRunEnable;
    // A falling run bit or a rising stop bit stops whichever motor is pulsed at that moment.
    if (Fell(before, value, kMotionRun0) || Rose(before, value, kMotionStop0)) Pulsed().Stop(now);
    if (enabled && Rose(before, value, kMotionRun0)) {
        // The pulses go to the motor selected as the move starts; a special axis stops at its
        // limit switches.
        driven_ = cleaningAxes_.Selected(board_.Stored(kRegOutputs));
        Pulsed().Start(now, value & kMotionDirection0, board_.Stored(kRegSpeed0),
                       board_.Stored(kRegPulses0), driven_ != 0);
    }

    const bool both = !SecondBlock(); // the second media motor runs with the first
    // A media motor whose output goes off stops.
    const DWORD outputs = value & (kMotionDualYOut1 | kMotionDualYOut2);
    // Acts only when some output bit is set and the pair has changed; for example, going from both
    // outputs to out1 alone stops axis 2 while it is coupled.
    if (outputs && outputs != (before & (kMotionDualYOut1 | kMotionDualYOut2))) {
        if (!(outputs & kMotionDualYOut1)) axes_[1].Stop(now);
        if (both && !(outputs & kMotionDualYOut2)) axes_[2].Stop(now);
    }
    if (Fell(before, value, kMotionRun1) || Rose(before, value, kMotionStop1)) {
        axes_[1].Stop(now);
        if (both) axes_[2].Stop(now);
    }
    if (enabled && Rose(before, value, kMotionRun1)) {
        const bool up = value & kMotionDirection1;
        const bool limit = board_.Stored(kRegSystem) & kSysLimitFunction1;
        const DWORD speed = board_.Stored(kRegSpeed1), pulses = board_.Stored(kRegPulses1);
        // With no output bit set, both media motors run.
        if (!outputs || (outputs & kMotionDualYOut1)) axes_[1].Start(now, up, speed, pulses, limit);
        if (both && (!outputs || (outputs & kMotionDualYOut2)))
            axes_[2].Start(now, up, speed, pulses, limit);
    }
}

void Machine::SecondBlockWritten(DWORD value) {
    const ULONGLONG now = Now();
    const DWORD before = motion2_;
    motion2_ = value;
    // Stored even while disabled, so a run bit already set when the block is enabled is not a
    // rising edge.
    if (!(value & kMotion2Enable)) return;
    if (Fell(before, value, kMotion2Run) || Rose(before, value, kMotion2Stop)) axes_[2].Stop(now);
    if (Rose(before, value, kMotion2Run))
        axes_[2].Start(now, value & kMotion2Direction, board_.Stored(kRegSpeed2),
                       board_.Stored(kRegPulses2), value & kMotion2LimitFunction);
}

DWORD Machine::MotionRead(DWORD stored) {
    const ULONGLONG now = Now();
    DWORD value =
        stored & ~(kMotionRunning0 | kMotionRunning1 | kMotionRunning2 | kMotionSyncError);
    if (Pulsed().Running(now)) value |= kMotionRunning0;
    if (axes_[1].Running(now) || (!SecondBlock() && axes_[2].Running(now)))
        value |= kMotionRunning1;
    if (SecondBlock() && axes_[2].Running(now)) value |= kMotionRunning2;
    // Taken as signed, so axis 2 ahead gives a negative offset.
    const LONG offset = static_cast<LONG>(axes_[1].Encoder(now) - axes_[2].Encoder(now));
    const DWORD limit = board_.Stored(kRegDualYMaxOffset);
    // A limit of 0 turns the check off; for example, encoders at 1000 and 990 with a limit of 5
    // give an offset of 10 and set the error.
    if (syncError_ || (limit > 0 && std::llabs(offset) > static_cast<LONGLONG>(limit)))
        value |= kMotionSyncError;
    return value;
}

DWORD Machine::LogicState(DWORD stored) {
    const ULONGLONG now = Now();
    // Switches bits: 1 is the low limit, 2 the high limit, 4 the zero switch; only the zero switch
    // of axis 2 is reported.
    const DWORD x = axes_[0].Switches(now), y = axes_[1].Switches(now), z = axes_[2].Switches(now);
    DWORD state = 0;
    if (x & 1) state |= kSwitchLimit0Low;
    if (x & 2) state |= kSwitchLimit0High;
    if (y & 1) state |= kSwitchLimit1Low;
    if (y & 2) state |= kSwitchLimit1High;
    if (x & 4) state |= kSwitchZero0;
    if (y & 4) state |= kSwitchZero1;
    if (z & 4) state |= kSwitchZero2;
    const DWORD sensor = sensor_.Sees(axes_[0], now) ? kLogicSensor : 0;
    // The simulated switch field is cleared from stored and then ORed with logicInputs_, so a test
    // can force a switch on but not off.
    return (stored & ~(kSwitchStateMask << kSwitchStateShift)) | logicInputs_ | sensor |
           state << kSwitchStateShift;
}

// --- Set-up and inspection ---------------------------------------------------------------------

void Machine::LayMedia(LONGLONG from, LONGLONG to) {
    // Advances under the old media before laying the new stretch.
    Guard guard(board_.Mutex());
    Advance();
    sensor_.LayMedia(from, to);
}

void Machine::SetAxis(int axis, const AxisMechanics &mechanics) {
    Guard guard(board_.Mutex());
    Advance();
    // at() rejects an axis index outside the array.
    axes_.at(static_cast<size_t>(axis)).SetMechanics(mechanics, Now());
}

AxisMechanics Machine::MechanicsOf(int axis) {
    Guard guard(board_.Mutex());
    return axes_.at(static_cast<size_t>(axis)).Mechanics();
}

LONGLONG Machine::AxisPosition(int axis) {
    Guard guard(board_.Mutex());
    Advance();
    return axes_.at(static_cast<size_t>(axis)).PositionAt(Now());
}

DWORD Machine::AxisEncoder(int axis) {
    Guard guard(board_.Mutex());
    Advance();
    return axes_.at(static_cast<size_t>(axis)).Encoder(Now());
}

bool Machine::AxisRunning(int axis) {
    Guard guard(board_.Mutex());
    Advance();
    return axes_.at(static_cast<size_t>(axis)).Running(Now());
}

void Machine::StallAxis(int axis, bool stalled) {
    Guard guard(board_.Mutex());
    Advance();
    axes_.at(static_cast<size_t>(axis)).SetStalled(stalled, Now());
}

DWORD Machine::PrintEncoder() {
    Guard guard(board_.Mutex());
    Advance();
    return static_cast<DWORD>(axes_[0].PositionAt(Now()) + printEncoderOffset_);
}

void Machine::SetLogicInputs(DWORD bits) {
    Guard guard(board_.Mutex());
    // Only bits inside the switch-state field are kept.
    logicInputs_ = bits & (kSwitchStateMask << kSwitchStateShift);
}

void Machine::SetInputs(DWORD bits) {
    Guard guard(board_.Mutex());
    // The low two bits of the stored word are kept; a test sets only the rest.
    board_.Store(kRegLinks, (bits & ~3u) | (board_.Stored(kRegLinks) & 3u));
}

void Machine::SetTriggerCount(BYTE count) {
    Guard guard(board_.Mutex());
    triggerCount_ = count;
}

void Machine::SetSyncError(bool on) {
    Guard guard(board_.Mutex());
    syncError_ = on;
}

void Machine::ReverseAxis(int axis, bool reversed) {
    Guard guard(board_.Mutex());
    Advance();
    axes_.at(static_cast<size_t>(axis)).SetReversed(reversed);
}

void Machine::SetAxisRate(int axis, double rate) {
    Guard guard(board_.Mutex());
    Advance();
    axes_.at(static_cast<size_t>(axis)).SetRate(rate, Now());
}

void Machine::SetHeadHeight(const HeadHeightMechanics &mechanics) {
    Guard guard(board_.Mutex());
    Advance();
    head_.SetMechanics(mechanics, Now());
}

HeadHeightMechanics Machine::HeadMechanics() {
    Guard guard(board_.Mutex());
    return head_.Mechanics();
}

LONGLONG Machine::HeadHeightPosition() {
    Guard guard(board_.Mutex());
    Advance();
    return head_.Position(Now());
}

DWORD Machine::HeadHeightEncoder() {
    Guard guard(board_.Mutex());
    Advance();
    return head_.Encoder(Now());
}

bool Machine::HeadHeightRunning() {
    Guard guard(board_.Mutex());
    Advance();
    return head_.Motor().Running(Now());
}

void Machine::StallHeadHeight(bool stalled) {
    Guard guard(board_.Mutex());
    Advance();
    head_.Motor().SetStalled(stalled, Now());
}

void Machine::ReverseHeadHeight(bool reversed) {
    Guard guard(board_.Mutex());
    head_.Motor().SetReversed(reversed);
}

bool Machine::DetectorLowered() {
    Guard guard(board_.Mutex());
    return head_.DetectorLowered();
}

void Machine::InstallCappingStation(const CappingMechanics &mechanics) {
    Guard guard(board_.Mutex());
    Advance();
    station_.Install(mechanics, Now());
}

bool Machine::CapsUp() {
    Guard guard(board_.Mutex());
    return station_.Up(Now());
}

void Machine::StickCappingStation(bool stuck) {
    Guard guard(board_.Mutex());
    station_.SetStuck(stuck, Now());
}

void Machine::InstallCleaningStation(const CleaningMechanics &mechanics) {
    Guard guard(board_.Mutex());
    Advance();
    cleaning_.Install(mechanics);
    cleaning_.OutputsWritten(board_.Stored(kRegOutputs));
    // A zero-length interval: it sets the station's state from the carriage's current position
    // without crediting any time.
    cleaning_.Track(axes_[0], advanced_, advanced_);
}

void Machine::InstallCleaningAxis(int motor, const CleaningAxisMechanics &mechanics) {
    Guard guard(board_.Mutex());
    Advance();
    // Reinstalling the cleaning axis being driven hands motor 0's pulses back to the carriage.
    if (motor == driven_) driven_ = 0;
    cleaningAxes_.Install(motor, mechanics, Now());
}

LONGLONG Machine::CleaningAxisPosition(int motor) {
    Guard guard(board_.Mutex());
    Advance();
    return cleaningAxes_.Motor(motor).PositionAt(Now());
}

bool Machine::CleaningAxisRunning(int motor) {
    Guard guard(board_.Mutex());
    Advance();
    return cleaningAxes_.Motor(motor).Running(Now());
}

void Machine::StallCleaningAxis(int motor, bool stalled) {
    Guard guard(board_.Mutex());
    Advance();
    cleaningAxes_.Motor(motor).SetStalled(stalled, Now());
}

void Machine::InstallRollClip(const RollClipMechanics &mechanics) {
    Guard guard(board_.Mutex());
    Advance();
    rollClip_.Install(mechanics, axes_[2], Now());
}

bool Machine::RollClipHome() {
    Guard guard(board_.Mutex());
    Advance();
    return rollClip_.Home(axes_[2], Now());
}

std::vector<RollClipEvent> Machine::RollClipEvents() {
    Guard guard(board_.Mutex());
    Advance();
    return rollClip_.Events();
}

DWORD Machine::Wipes() {
    Guard guard(board_.Mutex());
    Advance();
    return cleaning_.Wipes();
}

ULONGLONG Machine::PumpMs() {
    Guard guard(board_.Mutex());
    Advance();
    return cleaning_.PumpMs();
}

ULONGLONG Machine::PushedMs(int valve) {
    Guard guard(board_.Mutex());
    Advance();
    return cleaning_.PushedMs(valve);
}

bool Machine::CleanerOn() {
    Guard guard(board_.Mutex());
    return cleaning_.CleanerOn();
}

bool Machine::PumpOn() {
    Guard guard(board_.Mutex());
    return cleaning_.PumpOn();
}

DWORD Machine::Valves() {
    Guard guard(board_.Mutex());
    return cleaning_.Valves();
}

// --- The carriage card's side ------------------------------------------------------------------

bool Machine::CardWord(int card, int cardType, DWORD word) {
    Guard guard(board_.Mutex());
    Advance();
    const DWORD cls = WordClass(word);
    // The output word is taken only on card 0, with its class depending on the card type's layout,
    // and is reported as accepted only when the unit is installed.
    if (card == 0 && cls == (CompactOutputWord(cardType) ? kOutputWordClassCompact
                                                          : kOutputWordClass)) {
        head_.SetDetector((word & kOutputDetector) != 0, Now());
        cleaning_.CarriageOutputsWritten(word & kOutputWordMask);
        return head_.Installed();
    }
    if (cls == WordClass(kMotorWordFactor) || cls == WordClass(kMotorWordSpeed) ||
        cls == WordClass(kMotorWordPulses) || cls == WordClass(kMotorWordControl) ||
        cls == WordClass(kMotorWordPosition))
        motorCard_ = card;
    if (card != CarriageCard()) return false;
    return head_.Word(cardType, word, Now());
}

DWORD Machine::CardMotorStatus(int card, int cardType) {
    Guard guard(board_.Mutex());
    Advance();
    return card == CarriageCard() ? head_.Status(cardType, Now()) : 0;
}

DWORD Machine::CardMotorRemaining(int card) {
    Guard guard(board_.Mutex());
    Advance();
    if (card != CarriageCard() || !head_.Installed()) return 0;
    return head_.Remaining(Now()) & kMotorRemainingMask;
}

bool Machine::CardMotorPosition(int card, int cardType, int info, DWORD *value) {
    Guard guard(board_.Mutex());
    // Checked before Advance, so a refused query does not move the clock.
    if (card != CarriageCard() || !head_.Installed() || info != MotorPositionInfo(cardType))
        return false;
    Advance();
    *value = head_.Encoder(Now());
    return true;
}

void Machine::SetCanvasCell(LONG xCounts, LONG yCounts) {
    Guard guard(board_.Mutex());
    Advance();
    canvas_.SetCellSize(xCounts, yCounts);
}

void Machine::KeepCanvasCells(bool on) {
    Guard guard(board_.Mutex());
    Advance();
    canvas_.KeepCells(on);
}

std::vector<Dot> Machine::CanvasDots() {
    Guard guard(board_.Mutex());
    Advance();
    return canvas_.Dots();
}

DWORD Machine::DropsAt(const Dot &cell) {
    Guard guard(board_.Mutex());
    Advance();
    return canvas_.DropsAt(cell);
}

ULONGLONG Machine::TotalDrops() {
    Guard guard(board_.Mutex());
    Advance();
    return canvas_.TotalDrops();
}

double Machine::FiringSeconds() {
    Guard guard(board_.Mutex());
    // Returns the accumulated time without advancing.
    return firingSeconds_;
}

std::vector<CanvasPass> Machine::CanvasPasses() {
    Guard guard(board_.Mutex());
    Advance();
    return canvas_.Passes();
}

void Machine::ClearCanvas() {
    Guard guard(board_.Mutex());
    Advance();
    canvas_.Clear();
}

void Machine::SetUartLoopback(bool on) {
    Guard guard(board_.Mutex());
    uart_.SetLoopback(on);
}

void Machine::FeedUart(const std::vector<BYTE> &bytes) {
    Guard guard(board_.Mutex());
    uart_.Feed(bytes);
}

void Machine::SetUartBusy(int reads) {
    Guard guard(board_.Mutex());
    uart_.SetBusy(reads);
}

std::vector<UartByte> Machine::UartSent() {
    Guard guard(board_.Mutex());
    return uart_.Sent();
}

} // namespace boardsim
