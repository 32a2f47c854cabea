// The purge pass of a cleaning: solid data in every nozzle of every channel, downloaded to bank 3
// and armed on the cards for the cleaning's own sweep.
#include "engine/print/TestPrints.h"

#include "device/vodrak/LegacyDeviceApi.h"

#include <algorithm>
#include <cmath>

namespace ktx {

namespace {
constexpr int kPurgeBank = 3;
constexpr int kMinFireFrequency = 1000;
} // namespace

int TestPrintGenerator::BuildPurgePass(int startX, int bits, float lengthMm, int direction,
                                       int speedIndex) {
    if (m_param == nullptr || !m_downloads.toBank || !m_downloads.waitOver) return 0;
    const tag_PRINT_PARAM &p = *m_param;
    if (!(lengthMm > 0) || !(p.xDpi >= 1.0f)) return 0;
    bits = bits == 2 ? 2 : 1;
    // A column every so many dots that no nozzle is asked to fire faster than the heads can at
    // the sweep's speed (counts per second of the speed table).
    const double speed = p.xDistance[std::clamp(speedIndex, 0, kSpeedLevels - 1)];
    const double frequency = std::max(p.fireFrequency, kMinFireFrequency);
    const double dotsPerColumn = std::max(std::ceil(speed / frequency), 1.0);
    const FLOAT dpi = static_cast<FLOAT>(p.xDpi / dotsPerColumn);
    const int columns = MmToDots(lengthMm, dpi);
    if (columns < 1 || !PrepareChartGeometry(columns, bits, speedIndex, dpi)) return 0;
    // Every channel's part of every record: all nozzle bits set.
    for (int card = 0; card < kPrintCards; ++card) {
        if (!(m_cardMask & (1u << card))) continue;
        const size_t bytes = static_cast<size_t>(m_columns) * m_cardRecord[card];
        std::fill_n(m_buffer.begin() + m_cardOffset[card], bytes, BYTE{0xFF});
    }
    const int sent =
        m_downloads.toBank(kPurgeBank, m_buffer.data(), static_cast<unsigned>(m_buffer.size()));
    // The board reads the buffer until the download ends: wait for it before going on.
    const int over = m_downloads.waitOver();
    if (sent != 1 || over != 1) return 0;
    SYS_SetAlarmFlag(0);
    IMG_SetFlashPrint(0.0f, 0.0f, 0.0f, static_cast<INT>(m_cardMask));
    IMG_SetPrintState(0, static_cast<INT>(m_cardMask));
    for (int card = 0; card < kPrintCards; ++card)
        if ((m_cardMask & (1u << card)) &&
            IMG_SetPrintParams(kPurgeBank, m_columns, startX, direction, card,
                               static_cast<INT>(m_cardOffset[card])) != 1)
            return 0;
    return IMG_SetPrintState(1, static_cast<INT>(m_cardMask)) ? 1 : 0;
}

} // namespace ktx
