// Packing of a colour waveform into device step words: the step rules the three methods share,
// then the method of each head type.
#include "engine/control/WaveHelper.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ktx {

namespace {

constexpr float kShortestStep = 0.05f; // us
constexpr float kLongestStep = 20.0f;  // us
// Caps the slope so its whole part fits the five bits between the eighths (bits 0-2) and the tick
// count (from bit 8); 31.5 packs as whole 31 and eighths 4.
constexpr float kSteepestSlope = 31.5f; // DAC counts per tick
// Used only by the table method, which caps peaks and levels at the highest value and keeps the
// returned VST between the two, setting a warning bit when either limit applies.
constexpr float kHighestVst = 35.0f;
constexpr float kLowestVst = 8.0f;

// One step of a side: packs it into out[base + pulse * 16 + step]. t is the step's time in us
// (adjustments included); deficit is the time the pulse's short steps were lengthened by, paid
// back on its last step. With carry (the DAC rounding the earlier steps of the pulse lost) a step
// lengthened to the shortest time takes the whole counts of the carry into its start value.
struct StepPacker {
    // Converts volts to DAC counts for the head and side being packed.
    const WaveHelper &helper;
    int head;
    UINT32 *out;
    // Refers to the caller's warning word; bits are only ORed in here, never cleared.
    UINT32 &warnings;

    // The word keeps the slope's eighths in bits 0-2, its whole counts in bits 3-7, the ticks in
    // bits 8-16, a rising flag in bit 17 and the step's index within the side from bit 18.
    // Example: a 0.03 us step becomes 0.05 and adds 0.02 to the deficit.
    void Pack(int side, int base, int pulse, int step, float t, float &deficit, float from,
              float to, float *carry) {
        // The payback comes before the clamp, so a last step pushed below the shortest time is
        // lengthened again and flagged by the last-step warning.
        if (step == kEpSteps - 1 && deficit > 0.0f) {
            t = t - deficit;
            deficit = 0.0f;
        }
        bool lengthened = false;
        if (t < kShortestStep) {
            deficit = deficit + (kShortestStep - t);
            t = kShortestStep;
            lengthened = true;
            if (step == kEpSteps - 1) warnings |= kEpWarnLastStepLengthened;
        } else if (t > kLongestStep) {
            t = kLongestStep;
            warnings |= kEpWarnStepShortened;
        }
        // Step times become ticks at 40 per microsecond, so the shortest step of 0.05 becomes 2
        // ticks; the added 0.1 keeps a product such as 59.9999 for 1.5 us from truncating to 59.
        const int ticks = static_cast<int>(t * 40.0f + 0.1f);
        int startDac = helper.VoltsToDac(from, head, side);
        // Only a lengthened step takes the carry, and only once it exceeds one count; truncation
        // toward zero moves -2.7 into the start as -2 and leaves -0.7.
        if (carry != nullptr && lengthened && std::fabs(*carry) > 1.0f) {
            const int whole = static_cast<int>(*carry);
            startDac += whole;
            *carry -= static_cast<float>(whole);
        }
        const int delta = helper.VoltsToDac(to, head, side) - startDac;
        // Ticks are at least 2 after the clamp, so the division is always defined. Example: delta
        // -100 over 8 ticks gives slope 12.5, packed as whole 12 and eighths 4 with the rising
        // flag clear.
        float slope = static_cast<float>(std::abs(delta)) / static_cast<float>(ticks);
        if (slope > kSteepestSlope) slope = kSteepestSlope;
        const int whole = static_cast<int>(slope);
        const int eighths = static_cast<int>((slope - static_cast<float>(whole)) * 8.0f);
        // Times above 511 ticks keep the low 9 bits: the field has no room for more.
        const UINT32 word = static_cast<UINT32>(eighths) | (static_cast<UINT32>(whole) << 3) |
                            ((static_cast<UINT32>(ticks) & 0x1FFu) << 8) |
                            (delta >= 0 ? (1u << 17) : 0u) |
                            ((static_cast<UINT32>(pulse * kEpSteps + step) & 0x7Fu) << 18);
        out[base + pulse * kEpSteps + step] = word;
        // The residue is the slope the eighths could not hold, times the ticks: the counts the
        // ramp misses. For a slope of 12.55 over 8 ticks that is 0.05 x 8 = 0.4, subtracted when
        // rising and added when falling.
        if (carry != nullptr) {
            const float residue = (slope - static_cast<float>(whole) -
                                   static_cast<float>(eighths) / 8.0f) *
                                  static_cast<float>(ticks);
            if (delta >= 0)
                *carry -= residue;
            else
                *carry += residue;
        }
    }
};

// Stored in hundredths of a microsecond: 150 gives 1.5.
float StepTime(const tag_EPPULSE &pulse, int side, int step) {
    return static_cast<float>(pulse.time[side][step]) / 100.0f;
}

// Levels are thousandths of the peak: 500 with a peak of 20 gives 10.
float Scaled(WORD level, float peak) {
    return static_cast<float>(level) * peak / 1000.0f;
}

// Temperature correction: ((T - Tr) / divisor x slope + 1) x (x x scale).
struct Correction {
    float slope, reference, divisor, scale;
};

// The factor is 1 at the reference temperature and moves by slope per divisor of degrees. Example
// with band 0 side 0 at 9.5: (9.5 - 18) / -8.5 = 1, so the result is 1.1535 x (x x 1.2398).
float Corrected(float x, float t, const Correction &c) {
    return ((t - c.reference) / c.divisor * c.slope + 1.0f) * (x * c.scale) + 0.0f;
}

// The temperature is already clamped to 0-60 here. 18 is band 1 and 26.5 still band 1; 30 is band
// 2, and anything above it band 3.
int Band(float t) {
    if (t < 18.0f) return 0;
    if (t <= 26.5f) return 1;
    if (t <= 30.0f) return 2;
    return 3;
}

// Rows follow Band(); bands 0 and 1 share their coefficients.
constexpr Correction kPeak[4][kEpSides] = {
    {{0.1535f, 18.0f, -8.5f, 1.2398f}, {0.0595f, 18.0f, -8.5f, 0.9602f}},
    {{0.1535f, 18.0f, -8.5f, 1.2398f}, {0.0595f, 18.0f, -8.5f, 0.9602f}},
    {{0.0746f, 26.5f, -3.5f, 1.0496f}, {0.0261f, 26.5f, -3.5f, 0.903f}},
    {{0.0746f, 30.0f, -3.5f, 0.9712f}, {0.0261f, 30.0f, -3.5f, 0.8795f}},
};

// Level correction curves [side][curve - 1][band group: bands 0 and 1, band 2, band 3].
constexpr int kCurves[kEpSides] = {2, 4};
// A curve number runs from 1 up to kCurves[side], so the empty rows of side 0 are never read.
// Curves with a zero slope are flat scales.
constexpr Correction kCurve[kEpSides][4][3] = {
    {
        {{0.1291f, 18.0f, -8.5f, 0.55f}, {0.0605f, 26.5f, -3.5f, 0.479f}, {0.0605f, 30.0f, -3.5f, 0.45f}},
        {{0.0f, 18.0f, -8.5f, 0.9f}, {0.0f, 26.5f, -3.5f, 0.9f}, {0.0f, 30.0f, -3.5f, 0.9f}},
        {},
        {},
    },
    {
        {{0.1291f, 18.0f, -8.5f, 0.55f}, {0.0605f, 26.5f, -3.5f, 0.479f}, {0.0605f, 30.0f, -3.5f, 0.45f}},
        {{0.142f, 18.0f, -8.5f, 0.5f}, {0.0676f, 26.5f, -3.5f, 0.429f}, {0.0676f, 30.0f, -3.5f, 0.4f}},
        {{0.0f, 18.0f, -8.5f, 0.87f}, {0.0f, 26.5f, -3.5f, 0.87f}, {0.0f, 30.0f, -3.5f, 0.87f}},
        {{0.0f, 18.0f, -8.5f, 0.2f}, {0.0f, 26.5f, -3.5f, 0.2f}, {0.0f, 30.0f, -3.5f, 0.2f}},
    },
};

} // namespace

UINT32 WaveHelper::PackEpsonWave(int h, const tag_EPCOLORWAVE &wave, int n, float va, float vb,
                                 float /*vw*/, float vc, float temperature, float floor,
                                 UINT32 out[kEpPackedWords]) {
    // Cleared on each call, so Warnings() describes only this packing.
    m_warnings = 0;
    // Words of pulses beyond n stay zero.
    std::memset(out, 0, sizeof(UINT32) * kEpPackedWords);
    const float t = std::clamp(temperature, 0.0f, 60.0f);
    n = std::clamp(n, 0, kEpPulses); // the words have room for eight pulses per side
    const heads::EpsonWave kind = heads::Of(m_headType).epsonWave;
    if (kind == heads::EpsonWave::kTable)
        return PackEpsonWaveTable(h, wave, n, va, vb, t, floor, out);
    if (kind == heads::EpsonWave::kSwitched)
        return PackEpsonWaveSwitched(h, wave, n, va, vb, t, floor, out);
    // Every other head type takes this method. No method receives vw.
    return PackEpsonWaveRegime(h, wave, n, va, vb, vc, t, floor, out);
}

UINT32 WaveHelper::PackEpsonWaveRegime(int h, const tag_EPCOLORWAVE &wave, int n, float va,
                                       float vb, float vc, float t, float floor, UINT32 *out) {
    // Each side's level is derived from its own peak. The temperature regime below then reshapes
    // both around 25 degrees, and at exactly 25 neither branch applies.
    float peak[kEpSides] = {va + 0.3f, vb - 2.9f};
    float adjust[kEpSides][4] = {};
    // Example: vc 7.7 gives 0.8 us on side 0 and 0.4 on side 1. Below 6.7 the values are negative
    // and are skipped by the lengthening check.
    adjust[0][3] = (vc - 6.7f) * 0.8f;
    adjust[1][3] = (vc - 6.7f) * 0.4f;
    float offsetLevel = 0.0f, extra = 0.0f;
    // Example: t 22.5 gives c 0.5, side 1's peak times 1.02 and offsetLevel -50; 20 degrees or
    // colder gives the full amount.
    if (t < 25.0f) {
        const float c = std::min(1.0f, (25.0f - t) / 5.0f);
        peak[1] = peak[1] * (1.0f + 0.04f * c);
        peak[0] = peak[0] * (1.0f + 0.01f * c);
        offsetLevel = -100.0f * c;
        adjust[0][1] = 0.1f * c;
    } else if (t > 25.0f) {
        const float w = std::min(1.0f, (t - 25.0f) / 15.0f);
        peak[1] = peak[1] * (1.0f + 0.05f * w);
        peak[0] = peak[0] * (1.0f - 0.1f * w);
        offsetLevel = 150.0f * w;
        extra = 20.0f * w;
        adjust[1][1] = 0.5f * w;
    }

    // Headroom is how far each side's lowest scaled level, or its peak when there are no pulses,
    // lies below the floor; a level above the floor gives 0.
    float headroom[kEpSides];
    for (int s = 0; s < kEpSides; ++s) {
        float lowest = peak[s];
        for (int p = 0; p < n; ++p)
            for (int j = 0; j < kEpSteps; ++j)
                lowest = std::min(lowest, Scaled(wave.pulse[p].level[s][j], peak[s]));
        headroom[s] = floor > lowest ? floor - lowest : 0.0f;
    }

    // The side that starts lower is shifted up to the common start. The shift already raises its
    // levels, so it is taken off that side's headroom, and lift keeps the larger remainder.
    const WORD firstSide0 = wave.pulse[0].level[0][0];
    const float startA = (static_cast<float>(firstSide0) + offsetLevel) * peak[0] / 1000.0f;
    const float startB = Scaled(wave.pulse[0].level[1][0], peak[1]);
    const float start = std::max(startA, startB);
    const float offset[kEpSides] = {start - startA, start - startB};
    float lift = 0.0f;
    for (int s = 0; s < kEpSides; ++s) {
        headroom[s] = headroom[s] - offset[s] > 0.0f ? headroom[s] - offset[s] : 0.0f;
        lift = std::max(lift, headroom[s]);
    }

    StepPacker packer{*this, h, out, m_warnings};
    for (int s = 0; s < kEpSides; ++s) {
        float level = start;
        for (int p = 0; p < n; ++p) {
            const tag_EPPULSE &pulse = wave.pulse[p];
            float deficit = 0.0f;
            for (int j = 0; j < kEpSteps; ++j) {
                const WORD stored = pulse.level[s][j];
                const int kindLow = pulse.kind[s][j] & 0xFF;
                const int kindHigh = pulse.kind[s][j] >> 8;
                float end;
                // Side-0 steps equal to the first level reuse startA so they keep offsetLevel.
                // Side-1 steps of kind 2 add extra before truncating to whole level counts.
                if (s == 0)
                    end = stored == firstSide0 ? startA : Scaled(stored, peak[0]);
                else if (kindLow == 2)
                    end = static_cast<float>(static_cast<int>(static_cast<float>(stored) + extra)) *
                          peak[1] / 1000.0f;
                else
                    end = Scaled(stored, peak[1]);
                end += offset[s];
                // The high byte of the kind picks adjust column 1 to 3.
                float time = StepTime(pulse, s, j);
                // Only a lengthening adjustment is applied; the pulse's last step pays it back.
                if (j < kEpSteps - 1 && kindHigh >= 1 && kindHigh <= 3 &&
                    adjust[s][kindHigh] > 0.0f) {
                    time += adjust[s][kindHigh];
                    deficit += adjust[s][kindHigh];
                }
                // Each step ramps from the previous end, across pulse boundaries too. Side 1
                // writes from word 128.
                packer.Pack(s, s * 128, p, j, time, deficit, level, end, nullptr);
                level = end;
            }
        }
    }
    // The VST start is raised by lift.
    return VstPair(start + lift, h);
}

UINT32 WaveHelper::PackEpsonWaveTable(int h, const tag_EPCOLORWAVE &wave, int n, float va,
                                      float vb, float t, float floor, UINT32 *out) {
    const int band = Band(t);
    // Bands 0 and 1 map to group 0, band 2 to 1 and band 3 to 2.
    const int group = band <= 1 ? 0 : band - 1;
    const float peak[kEpSides] = {std::min(Corrected(va, t, kPeak[band][0]), kHighestVst),
                                  std::min(Corrected(vb, t, kPeak[band][1]), kHighestVst)};
    float lowest[kEpSides], first[kEpSides];
    StepPacker packer{*this, h, out, m_warnings};
    for (int s = 0; s < kEpSides; ++s) {
        lowest[s] = peak[s];
        first[s] = peak[s];
        float before = peak[s];
        for (int p = 0; p < n; ++p) {
            const tag_EPPULSE &pulse = wave.pulse[p];
            // Carry and deficit start afresh for each pulse.
            float carry = 0.0f, deficit = 0.0f;
            for (int j = 0; j < kEpSteps; ++j) {
                float level = Scaled(pulse.level[s][j], peak[s]);
                const int curve = pulse.kind[s][j] & 0xFF;
                if (curve >= 1 && curve <= kCurves[s])
                    level = Corrected(level, t, kCurve[s][curve - 1][group]);
                level = std::clamp(level, 0.0f, kHighestVst);
                // The first step ramps from its own level, so it is flat, and fixes the side's
                // first level.
                if (p == 0 && j == 0) {
                    first[s] = level;
                    before = level;
                }
                lowest[s] = std::min(lowest[s], level);
                packer.Pack(s, s * 128, p, j, StepTime(pulse, s, j), deficit, before, level,
                            &carry);
                before = level;
            }
        }
    }
    // As in the packing, the side with the lower first level is treated as shifted up, so its
    // lowest level rises by the difference.
    float start;
    if (first[0] > first[1]) {
        start = first[0];
        lowest[1] = lowest[1] + (first[0] - first[1]);
    } else {
        start = first[1];
        lowest[0] = lowest[0] + (first[1] - first[0]);
    }
    const float low = std::min(lowest[0], lowest[1]);
    // Example: start 30, low 5, floor 2.5 gives 27.5. With low 1.0 the 1.4 minimum applies, giving
    // 30 - (1.4 - 2.5) = 31.1.
    float vst = start - (std::max(low, 1.4f) - floor);
    if (vst > kHighestVst) {
        vst = kHighestVst;
        m_warnings |= kEpWarnVstLimited;
    } else if (vst < kLowestVst) {
        vst = kLowestVst;
        m_warnings |= kEpWarnVstRaised;
    }
    return VstPair(vst, h);
}

UINT32 WaveHelper::PackEpsonWaveSwitched(int h, const tag_EPCOLORWAVE &wave, int n, float va,
                                         float vb, float t, float floor, UINT32 *out) {
    // g scales side-0 levels, f side-1 levels, k the side-1 steps of kind 2.
    float g, f, k;
    // At 25 degrees all three factors are 1. At 40 they are f 0.94, k 0.91 and g 1.1; at 15 they
    // are f = k = 1.22 and g 1.06; at 5 they are f 1.0, k 1.17 and g 1.12.
    if (t > 40.0f) {
        // Every factor keeps its 40-degree value above 40 degrees.
        k = 0.91f;
        g = 1.1f;
        f = 1.0f - 0.06f * 15.0f / 15.0f;
    } else if (t >= 25.0f) {
        const float u = t - 25.0f;
        f = 1.0f - 0.06f * u / 15.0f;
        k = 1.0f - 0.09f * u / 15.0f;
        g = 1.0f + 0.1f * u / 15.0f;
    } else if (t >= 15.0f) {
        const float u = t - 25.0f;
        f = k = 1.0f - 0.22f * u / 10.0f;
        g = 1.0f - 0.06f * u / 10.0f;
    } else {
        const float u = t - 15.0f;
        f = 1.22f + 0.22f * u / 10.0f;
        k = 1.22f + 0.05f * u / 10.0f;
        g = 1.06f - 0.06f * u / 10.0f;
    }

    // A pulse's side comes from the first of its selection's four 2-bit fields holding 1 or 2
    // (side 0 or 1). Without one it keeps the previous pulse's side, with side 0 for pulse 0.
    // Example: selection 0b0110 gives side 1.
    int sides[kEpPulses] = {};
    for (int p = 0; p < n; ++p) {
        sides[p] = p == 0 ? 0 : sides[p - 1];
        for (int field = 0; field < 4; ++field) {
            const UINT32 v = (static_cast<UINT32>(wave.pulse[p].selection) >> (2 * field)) & 3u;
            if (v == 1 || v == 2) {
                sides[p] = static_cast<int>(v) - 1;
                break;
            }
        }
    }

    const tag_EPPULSE &zero = wave.pulse[0];
    const float start = sides[0] == 0
                            ? static_cast<float>(zero.level[0][0]) * g * va / 1000.0f
                            : static_cast<float>(zero.level[1][0]) * f * vb / 1000.0f;
    // Lowest starts at 32, so levels above 32 never lower it.
    float reached = start, offset = 0.0f, lowest = 32.0f;
    int lastKind = 0;
    StepPacker packer{*this, h, out, m_warnings};
    for (int p = 0; p < n; ++p) {
        const tag_EPPULSE &pulse = wave.pulse[p];
        const int s = sides[p];
        // On a side change, offset makes the new side's entry level equal the level reached, and
        // the ramp goes on without a jump. The offset holds until the next change; lastKind is the
        // kind of the previous pulse's last step.
        if (p > 0 && s != sides[p - 1]) {
            float entry;
            if (s == 0)
                entry = static_cast<float>(pulse.level[0][0]) * va * g / 1000.0f;
            else if (lastKind == 2)
                entry = k * va;
            else
                entry = static_cast<float>(pulse.level[1][0]) * f * vb / 1000.0f;
            offset = reached - entry;
        }
        float deficit = 0.0f;
        for (int j = 0; j < kEpSteps; ++j) {
            const int kind = pulse.kind[s][j] & 0xFF;
            float end;
            if (s == 0)
                end = static_cast<float>(pulse.level[0][j]) * va * g / 1000.0f;
            else if (kind == 2)
                end = k * va;
            else
                end = static_cast<float>(pulse.level[1][j]) * f * vb / 1000.0f;
            end += offset;
            lowest = std::min(lowest, end);
            // Both sides share one sequence of words from base 0, so pulse p fills its own step
            // slots whichever side it drives.
            packer.Pack(s, 0, p, j, StepTime(pulse, s, j), deficit, reached, end, nullptr);
            reached = end;
            lastKind = kind;
        }
    }
    // The start is raised by how far the lowest end lies below the floor.
    return VstPair(floor > lowest ? start + (floor - lowest) : start, h);
}

} // namespace ktx
