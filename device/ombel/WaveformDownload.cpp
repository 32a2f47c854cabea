// DRV_DownLoadWaveForm: the dispatch by model and driver type, the gray set-up, and the card and
// driver paths that write a ".rhdat" waveform step by step and check each head's table CRC.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Cards.h"
#include "device/ombel/detail/WaveformPaths.h"

#include "platform/Clock.h"

#include <algorithm>

namespace ombel {

namespace {

bool In(int v, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), v) != set.end();
}

// The field in double before it becomes an integer: a voltage that is not a number gives 0.
DWORD VoltageField(double volts, DWORD limit) {
    const double field = volts * 46.5;
    return field >= 0 ? static_cast<DWORD>(std::min(field, double(limit))) : 0;
}

// Both voltage fields of a head voltage word. The second field takes the same head voltage.
DWORD VoltageFields(double volts) {
    return VoltageField(volts, 1023) << 12 | VoltageField(volts, 1008);
}

double HeadVoltage(const float *voltages, int head, double base) {
    return voltages && voltages[head] > 12 ? voltages[head] : base;
}

// The heads of a driver board the options name, limited by the driver type.
int DriverHeads(int options, int driverType) {
    int heads = options & 0xF;
    if (driverType == 1) heads &= 0x5;
    if (In(driverType, {3, 4, 5, 12})) heads &= 0x3;
    if (In(driverType, {6, 10})) heads &= 0x1;
    return heads;
}

} // namespace

const tag_GHWAVETIMESEG &GrayTable(const tag_GHWAVECFG &config, int grayCount) {
    return config.gray[grayCount <= 1 ? 0 : grayCount == 2 ? 1 : 2];
}

int ColourIndex(int colour) {
    return colour >= 0 && colour < kGhColourChannels ? colour : 0;
}

bool GraySetup(int card, int driver, int g, int p, DWORD w) {
    if (g <= 0) return false;
    const int type = Config().driverType;
    const int k = In(type, {3, 9, 13}) ? 128
                  : In(type, {10, 12}) ? 192
                  : In(type, {2, 4})   ? 96
                  : type == 6          ? 144
                  : type == 5          ? 256
                                       : 160;
    const DWORD lengthMask = type == 5 ? 0x7FF : 0x3FF;
    const DWORD g3 = static_cast<DWORD>(std::min(g, 3));
    CardSend(card, 0x8F000000u | (static_cast<DWORD>(g * k) & lengthMask));
    CardSend(card, 0x8E000000u | g3 << 16);
    DriverSettings(card, driver, true);
    DWORD first;
    if (In(type, {9, 10, 13})) {
        DWORD level = p >= 1 && p <= 4 ? static_cast<DWORD>(p - 1) : 3;
        if (p == 0) {
            DWORD info = 0;
            DriverInfo(card, driver, 7, &info);
            level = info & 3;
        }
        first = 0x07000000u | (g > 1 ? 0x10u : 0u) | level;
    } else {
        const DWORD cls = In(type, {3, 4, 5, 6, 12}) ? 0x08 : 0x0D;
        first = cls << 24 | g3 << 16 | (static_cast<DWORD>(p) & 7) << 12 | (w & 0xFFF);
    }
    if (!DriverSend(card, driver, first)) return false;
    DWORD second;
    if (In(type, {10, 13}))
        second = 0x06000000u | (w & 0xFFF);
    else
        second = (In(type, {3, 4, 5, 6, 12}) ? 0x07000000u : 0x0C000000u) | ((w >> 12) & 0xFFF);
    bool ok = DriverSend(card, driver, second);
    if (type == 2) ok = DriverSend(card, driver, 0x18000003);
    if (type == 4) ok = DriverSend(card, driver, 0x0B000003);
    return ok;
}

int DownloadCardPath(const WaveRequest &r, const tag_GHWAVECFG &config, bool) {
    const HwConfig hw = Config();
    const int card = r.card;
    CardSettings(card, true);
    const tag_GHWAVETIMESEG &table = GrayTable(config, r.grayCount);
    if (hw.cardType == 9) {
        int g = r.grayCount;
        DWORD word = table.grayValue;
        if (r.options & kWaveOptFixedGray) {
            g = 1;
            word = ((word >> 6) & 7) * 584;
        }
        CardSend(card, 0x8E000000u | (word & 0x3FF));
        CardSend(card,
                 (g < 2 ? 0x8F000010u : 0x8F000020u) | (static_cast<DWORD>(table.pulseCount) & 7));
    }
    const tag_GHCOLORWAVE &wave = table.color[ColourIndex(r.colour)];
    const double base = wave.baseVoltage;
    if (!(base >= 1)) { // NaN too
        CardSettings(card, false);
        return kWaveBaseVoltage;
    }
    WaveCaches &caches = Caches();
    DWORD entries[kWaveHeadsPerCard][kWaveSteps] = {};
    bool refused = false;
    const int heads = hw.cardType == 17 ? 8 : 4;
    for (int j = 0; j < heads; ++j) {
        if (!(r.options & (1 << j))) continue;
        const double v = HeadVoltage(r.voltages, j, base);
        if (!CardSend(card, 0x92000000u | static_cast<DWORD>(j))) continue;
        if ((hw.cardType == 9 || hw.cardType == 17) &&
            !CardSend(card, 0xA1000000u | VoltageFields(v))) {
            CardSettings(card, false);
            return kWaveVoltageRefused;
        }
        double level = v;
        for (int k = 0; k < kGhPulses; ++k) {
            const tag_GHPULSE &pulse = wave.pulse[k];
            for (int s = 0; s < kGhSteps; ++s) {
                const double t = pulse.time[s];
                double slope = 0;
                if (t > 0) {
                    const double target = v * pulse.ratio[s];
                    slope = (target - level) / t * (hw.model == 10 ? 1.0 : 22.0 / base);
                    level = target;
                }
                const int number = 8 * k + s;
                const DWORD value = StepValue(slope, t, false, 2);
                int32_t &cached = caches.Step(card, kWaveCardSlot, j, number);
                if (cached != static_cast<int32_t>(value)) {
                    if (CardSend(card, StepWord(0xA2, number, value)))
                        cached = static_cast<int32_t>(value);
                    else
                        refused = true;
                }
                entries[j][number] = value;
            }
            const DWORD mask = ~pulse.grayMask & 0xFF;
            refused |= !CardSend(card, 0xA0000800u | static_cast<DWORD>(k) << 8 | mask);
        }
    }
    for (int j = 0; j < heads; ++j) {
        if (!(r.options & (1 << j))) continue;
        const bool same = CrcMatches(TableCrc(entries[j], kWaveSteps), [&](DWORD *crc) {
            if (!CardSend(card, 0x92000000u | static_cast<DWORD>(j)) ||
                !CardSend(card, 0xA4000003u))
                return false;
            Sleep(50);
            return CardInfo(card, 36, crc);
        });
        if (!same) {
            caches.ForgetHead(card, kWaveCardSlot, j); // the next download sends it all again
            CardSettings(card, false);
            return kWaveCrcDiffers;
        }
    }
    CardSettings(card, false);
    return refused ? kWaveWordsRefused : kWaveOk;
}

namespace {

// The driver board a head's table goes to, and what its words depend on.
struct DriverTarget {
    int card, driver, type, model;
};

// Head j selected on the driver board and, for the driver types that take one, its voltage sent.
bool SelectDriverHead(const DriverTarget &t, int j, double v) {
    const DWORD head = static_cast<DWORD>(j) & 3;
    if (In(t.type, {3, 4, 12, 13})) return DriverSend(t.card, t.driver, 0xCF000000u | head);
    if (In(t.type, {6, 10})) return true;
    return DriverSend(t.card, t.driver, 0xC1000000u | head << 4) &&
           DriverSend(t.card, t.driver, 0x8E000000u | VoltageFields(v));
}

// The gray mask word of pulse k: the driver types that take it per step number list the pulses
// whose gray mask has bit k; the others take the pulse's own mask, inverted.
DWORD PulseGrayMask(int type, const tag_GHCOLORWAVE &wave, int k) {
    if (!In(type, {3, 4, 5, 6, 10, 12})) return ~wave.pulse[k].grayMask & 0xFF;
    DWORD mask = 0;
    for (int n = 0; n < kGhPulses; ++n)
        if (wave.pulse[n].grayMask & (1u << k)) mask |= 1u << n;
    return mask;
}

// Every pulse's steps of head j (selected) at voltage v, starting from `level`: a step word sent
// where the cache holds another value, then the pulse's gray mask. A step without time is a
// filler of 0.1 µs that the pulse's closing step gives back. The head's table into `entries`.
// False when a word was refused or a compact table's step number does not fit.
bool SendDriverHeadSteps(const DriverTarget &t, const tag_GHCOLORWAVE &wave, int j, double v,
                         double level, bool compact, DWORD *entries) {
    WaveCaches &caches = Caches();
    const int steps = compact ? 16 : 8;
    const double base = wave.baseVoltage;
    const bool quarters = In(t.type, {4, 5, 6});
    const DWORD cls = In(t.type, {3, 4, 5, 6, 10, 12, 13}) ? 0x8A : 0x8F;
    bool refused = false;
    for (int k = 0; k < kGhPulses; ++k) {
        const tag_GHPULSE &pulse = wave.pulse[k];
        double filler = 0;
        for (int s = 0; s < steps; ++s) {
            double time, target;
            if (compact) {
                time = GhPulseCompactTime(pulse, s) / 10.0;
                target = v * GhPulseCompactRatio(pulse, s) / 1000.0;
            } else {
                time = pulse.time[s];
                target = v * pulse.ratio[s];
            }
            const bool fill = !(time > 0);
            if (fill) {
                time = 0.1;
                filler += 0.1;
            }
            const bool closing = s == steps - 1;
            double slope = 0;
            if (closing) {
                time = std::max(time - filler, 0.1);
                if (time > 0.3) time -= t.model == 5 ? 0.025 : 0.175;
            } else if (!fill) {
                slope = (target - level) / time * (t.type == 1 ? 1.0 : 22.0 / base);
            }
            if (!fill) level = target;
            const int number = steps * k + s;
            // The step number has six bits: a compact table's later pulses do not fit.
            if (number >= kWaveSteps) {
                refused = true;
                continue;
            }
            const DWORD value = StepValue(slope, time, quarters, closing && t.model == 10 ? 20 : 2);
            int32_t &cached = caches.Step(t.card, t.driver, j, number);
            if (cached != static_cast<int32_t>(value)) {
                if (DriverSend(t.card, t.driver, StepWord(cls, number, value)))
                    cached = static_cast<int32_t>(value);
                else
                    refused = true;
            }
            entries[number] = value;
        }
        const DWORD maskClass = In(t.type, {3, 4, 5, 6, 10}) ? 0x8D000800u : 0x91000800u;
        refused |=
            !DriverSend(t.card, t.driver,
                        maskClass | static_cast<DWORD>(k) << 8 | PulseGrayMask(t.type, wave, k));
    }
    return !refused;
}

// The driver board's CRC of head j's table against the table sent.
bool DriverHeadCrcMatches(const DriverTarget &t, int j, const DWORD *entries) {
    const int card = t.card, d = t.driver, type = t.type;
    const DWORD head = static_cast<DWORD>(j) & 3;
    return CrcMatches(TableCrc(entries, kWaveSteps), [&](DWORD *crc) {
        bool ok;
        if (In(type, {6, 10}))
            ok = DriverSend(card, d, 0x0E000003);
        else if (In(type, {3, 4, 5, 12}))
            ok = DriverSend(card, d, 0xCF000000u | head) && DriverSend(card, d, 0x0E000003);
        else
            ok = DriverSend(card, d, 0xC1000000u | head << 4) && DriverSend(card, d, 0x12000003);
        if (!ok) return false;
        Sleep(10);
        if (type == 1 || type == 2)
            return DriverInfo(card, d, 21, crc) && DriverSend(card, d, 0x12000000);
        return DriverInfo(card, d, 14, crc);
    });
}

} // namespace

int DownloadDriverPath(const WaveRequest &r, const tag_GHWAVECFG &config, bool compact) {
    const HwConfig hw = Config();
    const int card = r.card, d = r.driver;
    if (!DriverSettings(card, d, true)) return kWaveBracketRefused;
    auto close = [&](int result) {
        DriverSettings(card, d, false);
        return result;
    };
    const tag_GHWAVETIMESEG &table = GrayTable(config, r.grayCount);
    int g = r.grayCount;
    DWORD grayWord = table.grayValue;
    if (r.options & kWaveOptFixedGray) {
        g = 1;
        grayWord = 0x490;
    }
    if (!GraySetup(card, d, g, table.pulseCount, grayWord)) return close(kWaveGrayRefused);
    if (compact && !(r.options & kWaveOptCompactAllowed)) return close(kWaveCompactNotAllowed);
    const tag_GHCOLORWAVE &wave = table.color[ColourIndex(r.colour)];
    const double base = wave.baseVoltage;
    if (!(base >= 1)) return close(kWaveBaseVoltage); // NaN too

    const DriverTarget target{card, d, hw.driverType, hw.model};
    DWORD entries[4][kWaveSteps] = {};
    bool refused = false;
    const int heads = DriverHeads(r.options, hw.driverType);
    for (int j = 0; j < 4; ++j) {
        if (!(heads & (1 << j))) continue;
        const double v = HeadVoltage(r.voltages, j, base);
        if (!SelectDriverHead(target, j, v)) return close(kWaveVoltageRefused);
        const double level = (config.startOptions & 1) ? 0 : (config.startOptions & 4) ? v / 2 : v;
        refused |= !SendDriverHeadSteps(target, wave, j, v, level, compact, entries[j]);
    }
    for (int j = 0; j < 4; ++j) {
        if (!(heads & (1 << j))) continue;
        if (!DriverHeadCrcMatches(target, j, entries[j])) {
            Caches().ForgetHead(card, d, j); // the next download sends it all again
            return close(kWaveCrcDiffers);
        }
    }
    return close(refused ? kWaveWordsRefused : kWaveOk);
}

} // namespace ombel

using namespace ombel;

INT DRV_DownLoadWaveForm(const char *path, INT card, INT driver, INT grayCount, INT colour,
                         float *voltages, INT options) {
    if (card < 0 || card > 1 || driver >= 32) return kWaveBracketRefused;
    WaveRequest r;
    {
        Guard guard(Mod().deviceLock);
        r.path = path ? path : Mod().waveformPath;
    }
    r.card = card;
    r.driver = driver;
    r.grayCount = grayCount;
    r.colour = colour;
    r.voltages = voltages;
    r.options = options;
    const HwConfig hw = Config();
    // Two downloads never run at once: the caches belong to one download at a time.
    Guard guard(Mod().waveformLock);
    if (hw.model == 19) return DownloadHexImage(r);
    if (hw.driverType == 9) return DownloadBinaryTables(r);
    if (hw.driverType == 13) return DownloadType13(r);
    tag_GHWAVECFG config{};
    bool compact = false;
    const int read = ReadRhdat(r.path, true, &config, &compact);
    if (read != kWaveOk) return read;
    if (compact) r.options |= kWaveOptCompact;
    return driver < 0 ? DownloadCardPath(r, config, compact)
                      : DownloadDriverPath(r, config, compact);
}
