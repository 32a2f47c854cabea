// What the gray-mode set-up remembers for the whole process, so that repeated set-ups send only
// what changed: the level and flag last sent with the waveform loads, the gray word last sent to
// head type 19, the checksums of the per-driver gray records last sent, the per-channel voltages
// last sent with a waveform.
#pragma once

#include "records/PrintParam.h"

namespace ktx::detail {

inline constexpr int kSgDrivers = 16; // 16 words per board in the 256 words of the records

struct GrayModeState {
    bool loadSent = false;
    unsigned loadLevel = 0;
    int loadFlag = 0;
    bool movarSent = false;
    UINT32 movarGrayWord = 0;
    unsigned sgLevel = 0; // 0: none sent
    DWORD sgCrc[kSgDrivers] = {};
    bool sgSent[kSgDrivers] = {};
    FLOAT sentVoltage[kMaxChannels] = {};
};

GrayModeState &GrayModes();

// The selected colour waveform of colour c (Ricoh and waveform-file families): 6 when bit 1 of
// the colour's flags is set, else 7 when bit 2 is set, else the colour's waveform selector.
inline int SelectedColourWave(const tag_PRINT_PARAM &p, int c) {
    if (p.colourFlags[c] & 0x2) return 6;
    if (p.colourFlags[c] & 0x4) return 7;
    return p.colourSelector[c];
}

// A voltage of channel ch from the two voltage tables: B alone when A is below 1.0, else A + B.
inline FLOAT TableVoltage(const tag_PRINT_PARAM &p, int ch) {
    return p.voltageA[ch] < 1.0f ? p.voltageB[ch] : p.voltageA[ch] + p.voltageB[ch];
}

// A message box of the device set-up. On the thread of an application window it is the usual
// modal box; on any other thread (print, status poll) the caller waits for the operator at most
// kDeviceBoxWaitMs of the platform clock and then goes on with `timedOut` (the safe answer),
// leaving the box on screen. A null caption is the program's.
inline constexpr DWORD kDeviceBoxWaitMs = 60000;
int DeviceBox(const char *text, const char *caption, UINT type, int timedOut);

} // namespace ktx::detail

namespace ktx::detail {

// The card write-enable bracket of SYS_EnableMovSet: once opened (or tried), it is closed for the
// same card mask on every way out of the set-up.
class MovSetBracket {
public:
    explicit MovSetBracket(UINT32 cardMask) : m_mask(cardMask) {}
    MovSetBracket(const MovSetBracket &) = delete;
    MovSetBracket &operator=(const MovSetBracket &) = delete;
    ~MovSetBracket() { Close(); }
    bool Open();
    // The close's result; 1 when nothing was open.
    int Close();

private:
    UINT32 m_mask;
    bool m_open = false;
};

} // namespace ktx::detail
