// The cleaning station of the simulated machine: a wiper blade that the cleaner output (output
// bit 0) raises into the heads' path at one carriage position, the ink pump (output bit 1) and
// the ink valves on the carriage (bits of the carriage card's output word). It counts the wipes
// (each pass of the heads over the raised blade), the pump's running time and the ink pushed
// through each valve (pump time with the valve open), so that a test sees what a cleaning did.
// Not thread-safe: the board's lock guards it.
#pragma once

#include "sim/Axis.h"

#include <array>

namespace boardsim {

struct CleaningMechanics {
    LONGLONG wiper = 0;   // the blade's carriage position (mechanical counts)
    int valveShift = 0;   // the carriage output word's bit of valve 0
};

class CleaningStation {
public:
    static constexpr int kValves = 8;
    static constexpr DWORD kOutCleaner = 0x1, kOutPump = 0x2;

    void Install(const CleaningMechanics &mechanics);
    bool Installed() const { return installed_; }
    // The outputs (register 19) and the carriage card's output word as written.
    void OutputsWritten(DWORD outputs) { outputs_ = outputs; }
    void CarriageOutputsWritten(DWORD bits) { carriageOutputs_ = bits; }
    // Follows the machine from `before` to `now`: the wipes of the carriage's moves, the pump's
    // and the valves' time.
    void Track(const Axis &carriage, ULONGLONG before, ULONGLONG now);

    DWORD Wipes() const { return wipes_; }
    ULONGLONG PumpMs() const { return pumpMs_; }
    ULONGLONG PushedMs(int valve) const { return pushedMs_.at(static_cast<size_t>(valve)); }
    bool CleanerOn() const { return outputs_ & kOutCleaner; }
    bool PumpOn() const { return outputs_ & kOutPump; }
    DWORD Valves() const;

private:
    CleaningMechanics mech_;
    bool installed_ = false;
    DWORD outputs_ = 0;
    DWORD carriageOutputs_ = 0;
    int side_ = 0; // the carriage's side of the blade: -1 below, 1 above, 0 not known yet
    DWORD wipes_ = 0;
    ULONGLONG pumpMs_ = 0;
    std::array<ULONGLONG, kValves> pushedMs_{};
};

} // namespace boardsim
