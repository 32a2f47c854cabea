/*
 * Keeps the print manager's usage figures. AddPass moves each printed pass's per-channel ink out
 * of its descriptor into float accumulators, and Record later turns whole thousands of it into the
 * four counter sets of the printer information while keeping the remainders. The device's own
 * usage registers and the area rate are read separately, on request.
 */
#include "engine/print/UsageCounters.h"

#include "dataproc/PassImgDes.h"
#include "device/vodrak/LegacyDeviceApi.h"

#include <cstring>

namespace ktx {

namespace {
constexpr int kUsageRegisters = 15;
constexpr float kInkUnitsPerCount = 1000.0f;
} // namespace

// The counter is reached by byte offset into the record, so set must lie in 0..3 and channel in
// 0..15.
INT32 &InkCounter(tag_Printer_Info &info, int set, int channel) {
    BYTE *at = reinterpret_cast<BYTE *>(&info) + kInkCounterOffsets[set] +
               static_cast<size_t>(channel) * sizeof(INT32);
    return *reinterpret_cast<INT32 *>(at);
}

void InkAccumulators::AddPass(tag_PASSIMG_DES &pass, const tag_PRINT_PARAM &param) {
    const int colours = param.colourCount < kMaxColours ? param.colourCount : kMaxColours;
    for (int i = 0; i < colours; ++i) {
        const int c = param.colourSelector[i];
        if (c >= kInkChannels) continue;
        m_ink[c] += pass.fInk[c];
        pass.fInk[c] = 0;
    }
}

INT InkAccumulators::Record(tag_Printer_Info &info) {
    for (int c = 0; c < kInkChannels; ++c) {
        if (!(m_ink[c] >= kInkUnitsPerCount)) continue;
        // For example, 2500 accumulated units add 2 to each of the four counters and leave 500. At
        // 2e9 or more, 2000000 counts are taken per call. The negated test above also skips NaN.
        const INT32 n = m_ink[c] < 2e9f ? static_cast<INT32>(m_ink[c] / kInkUnitsPerCount) : 2000000;
        for (int set = 0; set < kInkCounterSets; ++set) InkCounter(info, set, c) += n;
        m_ink[c] -= static_cast<float>(n) * kInkUnitsPerCount;
    }
    return 1;
}

INT UpdateDeviceUsage(tag_Printer_Info &info) {
    INT regs[kUsageRegisters] = {};
    if (SYS_GetUsageInfo(regs) != 1) return 0;
    for (int i = 0; i < kDeviceUsageChannels; ++i) info.deviceUsageCounter[i] = regs[i] / 10;
    info.deviceUsageTotal[1] = regs[12] / 10;
    info.deviceUsageTotal[2] = regs[13] / 10;
    info.deviceUsageTotal[0] = regs[14] / 10;
    return 1;
}

FLOAT OutputAreaRate(double areaNoBlankM2, INT64 elapsedMs, INT64 pausedMs) {
    const INT64 printingMs = elapsedMs - pausedMs;
    if (printingMs <= 0) return 0.0f;
    // For example, 0.5 m² printed over 1800000 ms of unpaused time gives 1.0 m² per hour.
    return static_cast<FLOAT>(areaNoBlankM2 * 3600000.0 / static_cast<double>(printingMs));
}

} // namespace ktx
