// The waveform tables of a head-driver board's (or a print card's) heads: 64 step values of 18
// bits per head, written by step words, and the CRC-32 of a head's table as the boards report it
// (64 entries, 32-bit little-endian, the host's CRC without final complement). Drive tables of
// 128 points (the Epson heads) are written by point words into the same tables.
#pragma once

#include "platform/WinTypes.h"

#include <array>

namespace boardsim {

struct WaveTables {
    static constexpr int kHeads = 8;
    static constexpr int kSteps = 64;
    static constexpr int kPoints = 128;

    std::array<std::array<DWORD, kPoints>, kHeads> entries{};
    int head = 0;      // the selected head
    int stepWords = 0; // step words received, for tests

    // A step word: the number in bits 18..23, the value in bits 0..17, into the selected head.
    void Step(DWORD word);
    // A point word: the number in bits 18..24, the value in bits 0..17.
    void Point(DWORD word);
    DWORD Crc(int head, int count = kSteps) const;
    void Clear();
};

} // namespace boardsim
