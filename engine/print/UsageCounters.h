// The print manager's usage bookkeeping: the ink accumulators filled per printed pass and folded
// into the per-channel ink counters of the printer information in whole thousands, the device's
// usage counter registers copied into the printer information, and the output rate figure.
#pragma once

#include "records/PrintParam.h"
#include "records/PrinterInfo.h"
#include "platform/WinTypes.h"

struct tag_PASSIMG_DES;

namespace ktx {

inline constexpr int kInkChannels = 16;
inline constexpr int kInkCounterSets = 4;
// The four sets of sixteen ink counters (int32, thousands of ink units) in the printer
// information's usage record, which the application stores, resets and shows.
inline constexpr size_t kInkCounterOffsets[kInkCounterSets] = {14820, 14884, 15032, 15096};

// The ink counter of a set and channel.
INT32 &InkCounter(tag_Printer_Info &info, int set, int channel);

class InkAccumulators {
public:
    // Takes a printed pass's ink into the accumulators: for each colour below the colour count its
    // channel (the colour's selector byte) gains the descriptor's ink value of that channel, and the
    // descriptor's value is cleared so that it is never counted twice. Channels at or above 16 are
    // not counted.
    void AddPass(tag_PASSIMG_DES &pass, const tag_PRINT_PARAM &param);
    // Folds whole thousands into the four counters of each channel; the remainders stay. 1.
    INT Record(tag_Printer_Info &info);

    FLOAT Value(int channel) const { return m_ink[channel]; }
    void Set(int channel, FLOAT value) { m_ink[channel] = value; }

private:
    FLOAT m_ink[kInkChannels] = {};
};

// Reads the device's fifteen usage registers into the printer information (each divided by 10):
// registers 0..11 per channel, 12 and 13 the second and third totals, 14 the first. 0 when any
// read fails, and the counters keep their values; else 1.
ZIRA_EXPORT INT UpdateDeviceUsage(tag_Printer_Info &info);

// Square metres per hour: the printed area without the leading blank over the printing time less
// the paused time; 0 while that time is not positive.
FLOAT OutputAreaRate(double areaNoBlankM2, INT64 elapsedMs, INT64 pausedMs);

} // namespace ktx
