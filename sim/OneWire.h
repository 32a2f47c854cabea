// A 1-Wire port of a head-driver board with at most one memory chip on it: bus reset, read ROM,
// match ROM and read memory, one byte at a time, as the board's bus master drives them.
#pragma once

#include "platform/WinTypes.h"

#include <array>
#include <vector>

namespace boardsim {

struct OneWireChip {
    std::array<BYTE, 8> rom{}; // family, serial, CRC-8
    std::vector<BYTE> memory;
};

// A ROM with a good CRC-8 for a family code and a 48-bit serial number.
std::array<BYTE, 8> MakeOneWireRom(BYTE family, ULONGLONG serial);

class OneWirePort {
public:
    void Attach(const OneWireChip &chip);
    void Detach();

    // Bus reset: true when a chip answered with its presence pulse.
    bool Reset();
    void WriteByte(BYTE value);
    BYTE ReadByte();

private:
    enum class Step {
        Idle,
        RomCommand,
        ReadRom,
        MatchRom,
        Function,
        AddressLow,
        AddressHigh,
        ReadMemory,
        Silent
    };

    bool present_ = false;
    OneWireChip chip_;
    Step step_ = Step::Idle;
    size_t at_ = 0; // byte of the ROM, or memory address
};

} // namespace boardsim
