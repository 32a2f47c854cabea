// The download paths of driver type 13 (two- or four-head boards, with the colour-record cache and
// the voltages written to the microcontroller), driver type 9 (binary table file) and model 19
// (hex image).
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Cards.h"
#include "device/ombel/detail/ImageFile.h"
#include "device/ombel/detail/WaveformFiles.h"
#include "device/ombel/detail/WaveformPaths.h"
#include "device/protocol/BoardProtocol.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cstring>

namespace ombel {

namespace {

// The microcontroller address that takes the four head voltages (16 bytes of float) on two-head
// boards, and the command run after them.
constexpr WORD kType13VoltageAddress = 0x1804;
constexpr int kType13VoltageCommand = 2;
// Drivers whose information word 0 is below this get gray word 1752 under kWaveOptFixedGray; the
// others get 1168.
constexpr DWORD kType13NewFirmware = 0x2019031A;

} // namespace

// Reads the ".rhdat" with compact tables refused. It keeps the last good configuration so that a
// missing file can reuse it. Inside the driver's settings bracket it sets up gray, then computes
// and sends the step words of each head. It checks each head's table CRC and, on two-head boards,
// writes the voltages to the microcontroller.
int DownloadType13(const WaveRequest &r) {
    WaveCaches &caches = Caches();
    const int card = r.card, d = r.driver;
    if (d < 0) return kWaveFileMissing;
    tag_GHWAVECFG config{};
    bool compact = false;
    const int read = ReadRhdat(r.path, false, &config, &compact);
    if (read == kWaveOk) {
        caches.kept = config;
        caches.keptValid = true;
    } else if (read == kWaveFileMissing && caches.keptValid) {
        config = caches.kept;
    } else {
        // A missing file leaves the kept configuration usable for later calls; any other read
        // failure drops it.
        if (read != kWaveFileMissing) caches.keptValid = false;
        return read;
    }
    if (!r.voltages) return kWaveVoltageRefused; // this path needs the head voltages
    if (!DriverSettings(card, d, true)) return kWaveBracketRefused;
    // Every return after the bracket is open goes through this, so the bracket is always closed
    // again.
    auto close = [&](int result) {
        DriverSettings(card, d, false);
        return result;
    };
    const tag_GHWAVETIMESEG &table = GrayTable(config, r.grayCount);
    int g = r.grayCount;
    DWORD grayWord = table.grayValue;
    if (r.options & kWaveOptFixedGray) {
        DWORD version = 0;
        DriverInfo(card, d, 0, &version);
        g = 1;
        grayWord = version < kType13NewFirmware ? 1752 : 1168;
    }
    if (!GraySetup(card, d, g, table.pulseCount, grayWord)) return close(kWaveGrayRefused);

    const tag_GHCOLORWAVE &wave = table.color[ColourIndex(r.colour)];
    const DWORD recordCrc = IMG_CalDataCrc(&wave, sizeof wave);
    // The unchanged test comes after GraySetup, so the gray setup is sent even when the colour
    // record is skipped.
    if (caches.colourCrcValid[card][d] && caches.colourCrc[card][d] == recordCrc)
        return close(kWaveUnchanged);
    const double base = wave.baseVoltage;
    if (!(base >= 1)) return close(kWaveBaseVoltage); // NaN too
    // For example, a base voltage of 11.4 gives a scale of 2, doubling each computed slope.
    const double scale = 22.8 / base;
    DWORD kind = 0;
    // A failed information read counts as a four-head board.
    const bool twoHeads = DriverInfo(card, d, 31, &kind) && (kind & 0xFFF) > 265;
    const int heads = twoHeads ? 2 : 4;
    float volts[4] = {};
    // Voltages above 12 are absolute, others are offsets from the base: with base 20, an entry of
    // 1.5 gives 21.5 and an entry of 24 stays 24.
    for (int i = 0; i < 4; ++i)
        volts[i] = static_cast<float>(r.voltages[i] > 12 ? r.voltages[i] : base + r.voltages[i]);

    DWORD entries[4][kWaveSteps] = {};
    bool failed = false;
    for (int i = 0; i < heads; ++i) {
        // Selects head i before its step words.
        if (!DriverSend(card, d, 0xCF000000u | static_cast<DWORD>(i)))
            return close(kWaveVoltageRefused);
        // The level carries across all pulses of a head, so each slope runs from the previous
        // nonzero-time target.
        double level = 0;
        for (int j = 0; j < kGhPulses; ++j) {
            const tag_GHPULSE &pulse = wave.pulse[j];
            double filler = 0;
            for (int k = 0; k < kGhSteps; ++k) {
                // Even heads take the pulse's slope table as their target factors, odd heads its
                // ratio table.
                const double target = base * (i % 2 == 0 ? pulse.slope[k] : pulse.ratio[k]);
                double slope = 0, t;
                // A zero-time step gets 0.05 with no slope, and its 0.05 accumulates in filler.
                // The pulse's last step is shortened by filler plus 0.2: after two zero-time
                // steps, a last time of 1.0 becomes 0.7, and 0.25 becomes 0.
                if (pulse.time[k] > 0) {
                    slope = (target - level) / pulse.time[k] * scale;
                    level = target;
                    t = pulse.time[k];
                    if (k == kGhSteps - 1) t = t > filler + 0.2 ? t - (filler + 0.2) : 0;
                } else {
                    filler += 0.05;
                    t = 0.05;
                }
                // Pulse 2, step 3 gives step number 19.
                const int number = 8 * j + k;
                const DWORD value = StepValue(slope, t, false, 2);
                int32_t &cached = caches.Step(card, d, i, number);
                // A step is sent only when it differs from the cache. The cache changes only when
                // the send succeeds, so a refused word is sent again next time. The entries always
                // hold the intended value for the CRC check.
                if (cached != static_cast<int32_t>(value) &&
                    DriverSend(card, d, StepWord(0x8A, number, value)))
                    cached = static_cast<int32_t>(value);
                entries[i][number] = value;
            }
            // Only during head 0, once per pulse j: bit n is set when pulse n's grayMask has bit
            // j, then the mask is shifted up one and cut to 8 bits. Pulses 0 and 2 give 0b101,
            // sent as 0b1010.
            if (i == 0) {
                DWORD mask = 0;
                for (int n = 0; n < kGhPulses; ++n)
                    if (wave.pulse[n].grayMask & (1u << j)) mask |= 1u << n;
                mask = (mask << 1) & 0xFF;
                DriverSend(card, d, 0x0CD00800u | (static_cast<DWORD>(j) & 7) << 8 | mask);
                DriverSend(card, d, 0xE0000000u | mask);
                DriverSend(card, d, 0xE1000100u | static_cast<DWORD>(j));
            }
        }
    }
    // Each head is selected again, asked with 0x0E000001 and read from information word 14 after
    // 10 ms. A head that differs loses its step cache, so the next download resends all of its
    // steps.
    for (int i = 0; i < heads; ++i) {
        const bool same = CrcMatches(TableCrc(entries[i], kWaveSteps), [&](DWORD *crc) {
            if (!DriverSend(card, d, 0xCF000000u | static_cast<DWORD>(i)) ||
                !DriverSend(card, d, 0x0E000001))
                return false;
            Sleep(10);
            return DriverInfo(card, d, 14, crc);
        });
        if (!same) {
            caches.ForgetHead(card, d, i);
            failed = true;
        }
    }
    // The bracket closes before the microcontroller exchange; each write and execute below is
    // tried twice.
    DriverSettings(card, d, false);
    if (failed) return kWaveCrcDiffers;
    if (twoHeads) {
        if (!SYS_McWrite(volts, kType13VoltageAddress, sizeof volts, card, d) &&
            !SYS_McWrite(volts, kType13VoltageAddress, sizeof volts, card, d))
            return kWaveBracketRefused;
        if (!SYS_McExecute(kType13VoltageCommand, card, d) &&
            !SYS_McExecute(kType13VoltageCommand, card, d))
            return kWaveBaseVoltage;
    }
    // Only a record downloaded completely, voltages included, counts as unchanged next time.
    caches.colourCrc[card][d] = recordCrc;
    caches.colourCrcValid[card][d] = true;
    return kWaveOk;
}

// Checks the file's byte sum, then sends the colour record's gray word (low 24 bits) and a pulse
// level. It sends 64 step words, with tables beyond the pulse count sent as 0, then a commit, and
// compares information word 40 with the CRC of what was sent.
int DownloadBinaryTables(const WaveRequest &r) {
    const int card = r.card, d = r.driver;
    if (d < 0) return kWaveFileMissing;
    BinaryTables file;
    if (!ReadBinaryTables(r.path, &file)) return kWaveFileMissing;
    if (!BinaryTablesChecked(file)) return kWaveBadChecksum;
    const int c = ColourIndex(r.colour);
    DriverSettings(card, d, true);
    auto close = [&](int result) {
        DriverSettings(card, d, false);
        return result;
    };
    const int g = (r.options & kWaveOptFixedGray) ? 1 : r.grayCount;
    const DWORD grayWord = static_cast<DWORD>(file.Word(c, kBinaryGrayWord));
    if (!DriverSend(card, d, 0x06000000u | (grayWord & 0xFFFFFF))) return close(kWaveGrayRefused);
    const INT32 pulses = file.Word(c, kBinaryPulseCount);
    // Pulses of 2 give level 1, 7 gives 3, and 0 or fewer give 0; bit 0x10 marks more than one
    // gray level.
    const DWORD level = pulses <= 0 ? 0 : static_cast<DWORD>(std::min(pulses - 1, 3));
    DriverSend(card, d, 0x07000000u | level | (g > 1 ? 0x10u : 0u));
    DWORD entries[kWaveSteps] = {};
    for (int t = 0; t < 4; ++t) {
        for (int s = 0; s < 16; ++s) {
            const DWORD value =
                t < pulses ? static_cast<DWORD>(file.Word(c, kBinaryTablesAt + 16 * t + s)) : 0;
            entries[16 * t + s] = value & 0x3FFFF;
            // Step number in bits 18..23 under class 0x26, with the 18-bit value below it.
            const DWORD word =
                static_cast<DWORD>(16 * t + s) << 18 | 0x26000000u | (value & 0x3FFFF);
            if (!DriverSend(card, d, word)) return close(kWaveTableRefused);
        }
    }
    DriverSend(card, d, 0x28000001);
    DWORD crc = 0;
    const bool same = DriverInfo(card, d, 40, &crc) && crc == TableCrc(entries, kWaveSteps);
    return close(same ? kWaveOk : kWaveCrcDiffers);
}

// Results of the hex image path: the heads written, or one of these.
constexpr int kHexWordRefused = 255;
// Any of these replaces the head bits gathered so far.
constexpr int kHexStartRefused = 254;
constexpr int kHexCommitRefused = 253;
constexpr int kHexQueryRefused = 252;

// Returns 0 when the file or image cannot be built. For each head chosen by option bit 0 or 1 it
// sends a start word, the image two bytes per word, then the start again, a commit and a query.
// After one second, status bit 0x10000 marks that head as written. The guard bracket is tried
// twice and always closed.
int DownloadHexImage(const WaveRequest &r) {
    const int card = r.card, d = r.driver;
    std::vector<BYTE> raw;
    if (d < 0 || !ReadImageFile(r.path, kHexTextMax, &raw)) return 0;
    std::vector<BYTE> image;
    if (!BuildHexImage(std::string(raw.begin(), raw.end()), &image)) return 0;
    const DWORD guard = boardproto::DriverSettingsGuard(7);
    if (!DriverSend(card, d, guard)) DriverSend(card, d, guard);
    int result = 0;
    for (int h = 0; h < 2; ++h) {
        if (!(r.options & (1 << h))) continue;
        const DWORD start = 0x10000000u + 2048u * static_cast<DWORD>(h);
        if (!DriverSend(card, d, start)) {
            result = kHexStartRefused;
            break;
        }
        Sleep(30);
        bool refused = false;
        for (int o = 0; o < kHexImageSize && !refused; o += 2) {
            const DWORD at = static_cast<DWORD>(o);
            // Bits 1..4 of the offset go to bits 20..23: offset 6 adds 0x300000.
            const DWORD word = 0x11010000u | static_cast<DWORD>(image[o + 1]) << 8 | image[o] |
                               ((at << 19) & 0xF00000u);
            if (!DriverSend(card, d, word)) {
                refused = true;
                break;
            }
            const DWORD tick = GetTickCount();
            do {
                // Repeated, with the offset's low byte in bits 8..15, until the tick count
                // changes.
                DriverSend(card, d, 0xC3000010u | ((at << 8) & 0xFF00u));
            } while (GetTickCount() == tick);
        }
        if (refused) {
            result = kHexWordRefused;
            break;
        }
        // When this repeated start word fails, the commit and query are skipped, but the status is
        // still read.
        if (DriverSend(card, d, start)) {
            if (!DriverSend(card, d, 0x11040000)) {
                result = kHexCommitRefused;
                break;
            }
            if (!DriverSend(card, d, 0xC3000010)) {
                result = kHexQueryRefused;
                break;
            }
        }
        Sleep(1000);
        const INT status = DRV_GetStatus(card, d);
        // A negative status sets no bit.
        if (status >= 0 && (status & 0x10000)) result |= 1 << h;
    }
    DriverSend(card, d, boardproto::DriverSettingsClose(7));
    return result;
}

} // namespace ombel
