// The waveform caches and the step word arithmetic shared by every download path.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Waveform.h"

#include <algorithm>
#include <cmath>

namespace ombel {

namespace {

// Slots 0 through kWaveCardSlot, with the card path's slot being the last.
constexpr int kSlots = kWaveCardSlot + 1;

// Flat row-major index over card, slot, head and step number, in that order.
size_t Index(int card, int slot, int head, int number) {
    return ((static_cast<size_t>(card) * kSlots + slot) * kWaveHeadsPerCard + head) * kWaveSteps +
           number;
}

} // namespace

// Space for two cards. A value of -1 never equals a StepValue result, so after construction or a
// clear every step differs from the cache and is sent.
WaveCaches::WaveCaches() : steps(2 * kSlots * kWaveHeadsPerCard * kWaveSteps, -1) {}

int32_t &WaveCaches::Step(int card, int slot, int head, int number) {
    return steps[Index(card, slot, head, number)];
}

void WaveCaches::ForgetHead(int card, int slot, int head) {
    // Resets one head's steps so the next download resends all of them.
    std::fill_n(steps.begin() + Index(card, slot, head, 0), kWaveSteps, -1);
}

void WaveCaches::Clear() {
    std::fill(steps.begin(), steps.end(), -1);
    for (auto &row : colourCrcValid)
        std::fill(std::begin(row), std::end(row), false);
}

WaveCaches &Caches() {
    static WaveCaches caches; // module-wide, like the rest of the library's state
    return caches;
}

void ClearWaveformCaches() {
    Guard guard(Mod().waveformLock);
    Caches().Clear();
}

namespace {

// v within [low, high]; NaN gives low.
double Held(double v, double low, double high) {
    // The comparison is false for NaN, so NaN falls to `low`.
    return v >= low ? std::min(v, high) : low;
}

} // namespace

DWORD StepValue(double slope, double time, bool quarters, int minTime) {
    // The slope is scaled by 1023/880 and clamped to 31.5 in eighths or 50 in quarters. Both
    // ceilings, 252 and 200, fit the 8-bit field.
    const double magnitude = Held(1023.0 * std::fabs(slope) / 880.0, 0.0, quarters ? 50.0 : 31.5);
    const DWORD slopeBits = static_cast<DWORD>(magnitude * (quarters ? 4 : 8));
    // The time is counted in 1/40 units, with +0.1 guarding against values just below a whole
    // unit. For example, 1.0 gives 40.1, which truncates to 40, then is clamped to [minTime, 511].
    const double units = std::trunc(Held(time * 40 + 0.1, minTime, 511));
    const DWORD timeBits = static_cast<DWORD>(units);
    // Bit 17 marks a non-negative slope, so a slope of zero also sets it.
    return (slopeBits & 0xFF) | timeBits << 8 | (slope < 0 ? 0u : 0x20000u);
}

DWORD StepWord(DWORD cls, int number, DWORD value) {
    // The class goes in the top byte, the 6-bit step number at bit 18, and the low 18 bits carry
    // the value.
    return cls << 24 | (static_cast<DWORD>(number) & 0x3F) << 18 | (value & 0x3FFFF);
}

DWORD TableCrc(const DWORD *entries, int count) {
    std::vector<BYTE> bytes;
    // Entries are serialised little-endian, four bytes each, before the CRC is taken.
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<BYTE>(entries[i] >> (8 * b)));
    return IMG_CalDataCrc(bytes.data(), static_cast<INT>(bytes.size()));
}

} // namespace ombel
