// Short names for what the device controller's sources read of the machine: the process-wide
// records and the bank and link masks.
#pragma once

#include "engine/control/KtxGlobals.h"

namespace ktx::detail {

inline tag_PRINT_PARAM &Param() { return PrintParam(); }
inline tag_Printer_Info &Info() { return PrinterInfo(); }

inline UINT32 BankMask() { return Device().bankMask.load(); }
inline bool BankInUse(int bank) { return bank >= 0 && bank < 4 && (BankMask() >> bank) & 1u; }

inline UINT32 LinkedDrivers() { return Device().linkedDrivers.load(); }
inline bool DriverLinked(int driver) {
    return driver >= 0 && driver < 32 && (LinkedDrivers() >> driver) & 1u;
}

// The print channel of colour c, head h, nozzle row r, or -1 for none (outside the channel count
// or the 256 channels).
inline int LayoutChannel(const tag_PRINT_PARAM &p, int c, int h, int r) {
    UINT32 channel = static_cast<UINT32>(p.channelMap[c][h][r]);
    if (channel >= static_cast<UINT32>(kMaxChannels)) return -1;
    if (channel >= static_cast<UINT32>(p.channelCount)) return -1;
    return static_cast<int>(channel);
}

// Calls f(colour, head, row) for every entry of the record's layout (bounded by the record's
// tables whatever its counts say).
template <class F> void ForEachLayoutEntry(const tag_PRINT_PARAM &p, F f) {
    auto bound = [](INT32 n, int max) { return n < 0 ? 0 : (n > max ? max : n); };
    const int colours = bound(p.colourCount, kMaxColours);
    const int heads = bound(p.headsPerColour, kMaxHeadsPerColour);
    const int rows = bound(p.rowsPerHead, kMaxRowsPerHead);
    for (int c = 0; c < colours; ++c)
        for (int h = 0; h < heads; ++h)
            for (int r = 0; r < rows; ++r)
                f(c, h, r);
}

} // namespace ktx::detail
