#include "sim/WaveTables.h"

#include "sim/ImageMemory.h"

namespace boardsim {

void WaveTables::Step(DWORD word) {
    entries[head][(word >> 18) & 0x3F] = word & 0x3FFFF;
    ++stepWords;
}

void WaveTables::Point(DWORD word) {
    entries[head][(word >> 18) & 0x7F] = word & 0x3FFFF;
    ++stepWords;
}

DWORD WaveTables::Crc(int h, int count) const {
    BYTE bytes[kPoints * 4];
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<BYTE>(entries[h][i] >> (8 * b));
    return CrcUpdate(0xFFFFFFFF, bytes, 4 * static_cast<size_t>(count));
}

void WaveTables::Clear() {
    for (auto &table : entries)
        table.fill(0);
    head = 0;
}

} // namespace boardsim
