// The machine behind the simulated board's printing, motion and I/O registers: the carriage (axis
// 0), the media axis (1) and the third axis (2) with their switches, the print encoder that runs
// with the carriage, the two print channels firing onto the media canvas, the inputs a test sets,
// the signal counters, the position trigger and the UART loopback.
//
// Time is the platform clock: the machine catches up with it at every register access and every
// inspection, so that positions, channel progress and the canvas are those of the moment asked.
// The board's lock guards everything; inspection methods take it themselves.
//
// Motion block: a move starts on the rising edge of an axis' run bit while the global run enable
// is set (the second block's axis needs its enable bit instead); clearing the run bit or raising
// the stop bit stops the axis at once. The direction bit set makes the encoder count up. Axes 1
// and 2 run together from the first block unless axis 2 is on the second block; once a dual-Y
// output bit is set, only the motors whose output is on move (a running motor stops when its
// output goes off). Axis 1 (limit function in register 0, also when switched on during a move)
// and the second block's axis (in register 72) stop at the limit switch they run towards. With
// the encoder reset at zero of register 18 on (axis 0; axes 1 and 2 share one), an axis' encoder
// reads the reset value while the axis stands on its zero switch.
//
// The head-height unit (sim/HeadHeight.h) answers the carriage card's motor words and the
// detector output; the capping station (sim/CappingStation.h), once installed, drives its inputs
// of register 1 from the outputs of register 19. The cleaning station (sim/CleaningStation.h)
// follows the cleaner and pump outputs, the valves of the carriage card's output word and the
// carriage's passes over its wiper. Once installed, the special cleaning axes (sim/CleaningAxes.h)
// take the carriage's pulse output while their select output is on, and the roll-clip wiper
// (sim/RollClip.h) turns with the third axis; their home switches drive inputs of register 1.
#pragma once

#include "sim/Axis.h"
#include "sim/Board.h"
#include "sim/CappingStation.h"
#include "sim/CleaningAxes.h"
#include "sim/CleaningStation.h"
#include "sim/HeadHeight.h"
#include "sim/MediaCanvas.h"
#include "sim/MediaSensor.h"
#include "sim/PrintChannel.h"
#include "sim/RollClip.h"
#include "sim/Uart.h"

#include <array>
#include <utility>
#include <vector>

namespace boardsim {

class Machine : public RegisterHandler {
public:
    static constexpr int kAxes = 3;

    explicit Machine(Board &board);
    // The registers the machine answers (the rest are plain storage).
    static const std::vector<std::pair<WORD, WORD>> &Registers();

    DWORD OnRead(Board &board, WORD reg, DWORD stored) override;
    void OnWrite(Board &board, WORD reg, DWORD value) override;

    // --- Set-up and inspection by tests
    // ------------------------------------------------------------
    void SetAxis(int axis, const AxisMechanics &mechanics);
    AxisMechanics MechanicsOf(int axis);
    LONGLONG AxisPosition(int axis);
    DWORD AxisEncoder(int axis);
    bool AxisRunning(int axis);
    // A stalled axis keeps running (its remaining count frozen) without moving.
    void StallAxis(int axis, bool stalled);
    DWORD PrintEncoder();
    // Switch and signal bits of the logic state word beyond the axes' own switches (crash,
    // carriage emergency, sensor), as register 18 bits.
    void SetLogicInputs(DWORD bits);
    // The digital inputs (register 1; its bits 0 and 1 are the card links and stay).
    void SetInputs(DWORD bits);
    void SetTriggerCount(BYTE count);
    void SetSyncError(bool on);
    // Faults of an axis: it turns the other way than told, or covers `rate` times the distance
    // its pulses ask for (a second media motor drifting out of step).
    void ReverseAxis(int axis, bool reversed);
    void SetAxisRate(int axis, double rate);

    // The head-height unit.
    void SetHeadHeight(const HeadHeightMechanics &mechanics);
    HeadHeightMechanics HeadMechanics();
    LONGLONG HeadHeightPosition();
    DWORD HeadHeightEncoder();
    bool HeadHeightRunning();
    void StallHeadHeight(bool stalled);
    void ReverseHeadHeight(bool reversed);
    bool DetectorLowered();
    // The capping station.
    void InstallCappingStation(const CappingMechanics &mechanics);
    bool CapsUp();
    void StickCappingStation(bool stuck);
    // The cleaning station: wipes so far, the pump's running time, the ink pushed through a
    // valve (ms of pump time with it open), and the outputs as they are now.
    void InstallCleaningStation(const CleaningMechanics &mechanics);
    DWORD Wipes();
    ULONGLONG PumpMs();
    ULONGLONG PushedMs(int valve);
    bool CleanerOn();
    bool PumpOn();
    DWORD Valves();
    // The special cleaning axes (motors 1..4 on the carriage's pulse output): a motor installed,
    // its position and run state, and a stalled motor that keeps running without moving.
    void InstallCleaningAxis(int motor, const CleaningAxisMechanics &mechanics);
    LONGLONG CleaningAxisPosition(int motor);
    bool CleaningAxisRunning(int motor);
    void StallCleaningAxis(int motor, bool stalled);
    // The roll-clip wiper on the third axis (install it after axis 2's mechanics are set): its
    // home, and its departures and returns so far.
    void InstallRollClip(const RollClipMechanics &mechanics);
    bool RollClipHome();
    std::vector<RollClipEvent> RollClipEvents();
    // Media on the table between two carriage positions (mechanical counts) for the carriage's
    // media sensor; from == to takes it away.
    void LayMedia(LONGLONG from, LONGLONG to);

    // --- The carriage card's side (sim/PrintCards) -------------------------------------------
    // A word that card `card` of type `cardType` accepted; false when it is no motor or output
    // word (or the card carries no motor).
    bool CardWord(int card, int cardType, DWORD word);
    // The motor's bits of the card's status word 1, its remaining pulses (status word 4) and its
    // position (card information word).
    DWORD CardMotorStatus(int card, int cardType);
    DWORD CardMotorRemaining(int card);
    bool CardMotorPosition(int card, int cardType, int info, DWORD *value);

    void SetCanvasCell(LONG xCounts, LONG yCounts);
    void KeepCanvasCells(bool on); // off: drops only counted (MediaCanvas::KeepCells)
    std::vector<Dot> CanvasDots();
    DWORD DropsAt(const Dot &cell);
    ULONGLONG TotalDrops();
    // Real seconds the print channels spent firing onto the canvas, for benchmarks that set the
    // host's own time apart from the simulated board's.
    double FiringSeconds();
    std::vector<CanvasPass> CanvasPasses();
    void ClearCanvas();

    void SetUartLoopback(bool on);
    void FeedUart(const std::vector<BYTE> &bytes);
    void SetUartBusy(int reads);
    std::vector<UartByte> UartSent();

private:
    void Advance();
    void MotionWritten(DWORD value);
    void SecondBlockWritten(DWORD value);
    void SystemWritten(DWORD value);
    DWORD MotionRead(DWORD stored);
    DWORD LogicState(DWORD stored);
    bool SecondBlock() const;
    ULONGLONG Now() const;
    int CarriageCard() const;
    Axis &Pulsed(); // the motor axis 0's pulses drive: the carriage or a special axis
    DWORD Inputs(DWORD stored);

    Board &board_;
    std::array<Axis, kAxes> axes_;
    HeadHeightUnit head_;
    CappingStation station_;
    CleaningStation cleaning_;
    CleaningAxes cleaningAxes_;
    int driven_ = 0; // the special axis the running axis-0 move drives, 0: the carriage
    RollClip rollClip_;
    MediaSensor sensor_;
    std::array<PrintChannel, 2> channels_{PrintChannel(0), PrintChannel(1)};
    LONGLONG printEncoderOffset_ = 0; // print encoder minus the carriage's mechanical position
    ULONGLONG advanced_ = 0;          // clock time the machine has caught up with
    double firingSeconds_ = 0;        // real time spent firing onto the canvas
    DWORD system_ = 0, motion_ = 0, motion2_ = 0; // last writes, for edges
    DWORD logicInputs_ = 0;
    BYTE triggerCount_ = 0;
    bool syncError_ = false;
    DWORD zeroResetValue_ = 0x10000;
    int motorCard_ = -1; // the card of the last carriage motor word, -1 before any
    MediaCanvas canvas_;
    Uart uart_;
};

} // namespace boardsim
