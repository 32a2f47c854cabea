#include "sim/WaveTables.h"

#include "sim/ImageMemory.h"

namespace boardsim {

void WaveTables::Step(DWORD word) {
    entries[head][(word >> 18) & 0x3F] = word & 0x3FFFF;
    ++stepWords;
}

DWORD WaveTables::Crc(int h) const {
    BYTE bytes[kSteps * 4];
    for (int i = 0; i < kSteps; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<BYTE>(entries[h][i] >> (8 * b));
    return CrcUpdate(0xFFFFFFFF, bytes, sizeof bytes);
}

void WaveTables::Clear() {
    for (auto &table : entries)
        table.fill(0);
    head = 0;
}

} // namespace boardsim
