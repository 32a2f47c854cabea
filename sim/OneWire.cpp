/*
 * Models at most one 1-Wire memory chip on a port as a byte-level state machine in step_. Reset
 * begins a transaction, and WriteByte walks through the ROM command, an eight-byte ROM match, the
 * read-memory function and a two-byte address. ReadByte serves ROM or memory bytes from at_. A
 * byte out of place leaves the port silent until the next reset.
 */
#include "sim/OneWire.h"

#include "device/protocol/BoardProtocol.h"

namespace boardsim {

using namespace boardproto;

std::array<BYTE, 8> MakeOneWireRom(BYTE family, ULONGLONG serial) {
    std::array<BYTE, 8> rom{};
    rom[0] = family;
    // Byte 1 gets the serial's lowest byte; bits above 48 are dropped.
    for (int i = 0; i < 6; ++i)
        rom[1 + i] = static_cast<BYTE>(serial >> (8 * i));
    rom[7] = OneWireCrc8(rom.data(), 7);
    return rom;
}

void OneWirePort::Attach(const OneWireChip &chip) {
    chip_ = chip;
    present_ = true;
    step_ = Step::Idle;
}

void OneWirePort::Detach() {
    present_ = false;
    step_ = Step::Idle;
}

bool OneWirePort::Reset() {
    step_ = present_ ? Step::RomCommand : Step::Idle;
    at_ = 0;
    return present_;
}

void OneWirePort::WriteByte(BYTE value) {
    switch (step_) {
    case Step::RomCommand:
        at_ = 0;
        step_ = value == kOwReadRom    ? Step::ReadRom
                : value == kOwMatchRom ? Step::MatchRom
                                       : Step::Silent;
        return;
    case Step::MatchRom:
        if (value != chip_.rom[at_]) {
            step_ = Step::Silent; // another chip's ROM: this one drops off until the next reset
        } else if (++at_ == chip_.rom.size()) {
            step_ = Step::Function;
        }
        return;
    case Step::Function:
        step_ = value == kOwReadMemory ? Step::AddressLow : Step::Silent;
        return;
    case Step::AddressLow:
        at_ = value;
        step_ = Step::AddressHigh;
        return;
    case Step::AddressHigh:
        // Low byte first: 0x10 then 0x02 addresses 0x0210.
        at_ |= static_cast<size_t>(value) << 8;
        step_ = Step::ReadMemory;
        return;
    default:
        step_ = Step::Silent;
        return;
    }
}

// A bus that nobody drives reads as all ones.
BYTE OneWirePort::ReadByte() {
    if (step_ == Step::ReadRom && at_ < chip_.rom.size()) return chip_.rom[at_++];
    // Past the end of memory every read gives 0xFF and at_ stops advancing.
    if (step_ == Step::ReadMemory) return at_ < chip_.memory.size() ? chip_.memory[at_++] : 0xFF;
    return 0xFF;
}

} // namespace boardsim
