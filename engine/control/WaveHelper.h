// The Epson waveform helper of the device controller: the waveform file's load and check, the
// boards' volts-to-DAC conversion, the packing of a colour waveform into device step words and the
// MN tables. Nothing here talks to the device; all arithmetic is single precision, as the boards'
// set-up has always computed it.
#pragma once

#include "engine/control/EpsonWaveRecords.h"

namespace ktx {

// Results of LoadEncryptedWaveFile.
inline constexpr int kEpwLoaded = 1;
inline constexpr int kEpwBadChecksum = -1;
inline constexpr int kEpwNotWaveFile = -2;
inline constexpr int kEpwWrongVariant = -3;
inline constexpr int kEpwCannotOpen = -4;
inline constexpr int kEpwBadPulseCount = -5; // a gray table's pulse count is outside 1..8

// Warning flags of the last packing.
inline constexpr UINT32 kEpWarnLastStepLengthened = 0x1;
inline constexpr UINT32 kEpWarnStepShortened = 0x2;
inline constexpr UINT32 kEpWarnVstLimited = 0x4;
inline constexpr UINT32 kEpWarnVstRaised = 0x8;

inline constexpr int kEpDacHeads = 8;
inline constexpr int kEpDacPoints = 8;

struct EpDacPoint {
    INT32 dac;
    float volts;
};

class WaveHelper {
public:
    WaveHelper() { Init(); }

    // Default volts-to-DAC points, loaded flag 0, no warnings.
    void Init();
    void SetHeadType(int headType) { m_headType = headType; }
    int HeadType() const { return m_headType; }
    int Loaded() const { return m_loaded; }
    UINT32 Warnings() const { return m_warnings; }

    // 1 loaded into EpsonWaveTable(); otherwise one of the kEpw codes, the table and the loaded
    // flag as they were. name (64 bytes) receives the waveform's name.
    int LoadEncryptedWaveFile(const char *path, char *name);

    // DAC value 0..1023 of a voltage on side s of head h; 0 for a head above 7 or a side above 1.
    int VoltsToDac(float volts, int h, int s) const;

    // Packs the first n pulses of a colour waveform into out (256 words) by the head type's
    // method; returns the slot's VST pair (side 1's DAC in bits 16..27, side 0's in bits 0..11).
    UINT32 PackEpsonWave(int h, const tag_EPCOLORWAVE &wave, int n, float va, float vb, float vw,
                         float vc, float temperature, float floor, UINT32 out[kEpPackedWords]);

    // The 32-byte MN table of the first n pulses of a colour waveform.
    void BuildEpsonMNTable(const tag_EPCOLORWAVE &wave, int n, BYTE table[kEpMNBytes]) const;

    // VST pair of a level.
    UINT32 VstPair(float volts, int h) const;

private:
    UINT32 PackEpsonWaveRegime(int h, const tag_EPCOLORWAVE &wave, int n, float va, float vb,
                               float vc, float t, float floor, UINT32 *out);
    UINT32 PackEpsonWaveTable(int h, const tag_EPCOLORWAVE &wave, int n, float va, float vb,
                              float t, float floor, UINT32 *out);
    UINT32 PackEpsonWaveSwitched(int h, const tag_EPCOLORWAVE &wave, int n, float va, float vb,
                                 float t, float floor, UINT32 *out);

    int m_loaded = 0;
    UINT32 m_warnings = 0;
    EpDacPoint m_dac[kEpDacHeads][kEpSides][kEpDacPoints] = {};
    int m_headType = 0;
};

} // namespace ktx
