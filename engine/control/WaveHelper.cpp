#include "engine/control/WaveHelper.h"
#include "records/heads/HeadTypes.h"

#include <cstring>

namespace ktx {

namespace {

constexpr EpDacPoint kDefaultDac[kEpDacPoints] = {
    {0, 0.3f},    {10, 0.9f},    {256, 8.0f},     {512, 16.0f},
    {768, 24.0f}, {896, 28.02f}, {960, 30.029f}, {1023, 32.0f},
};

} // namespace

void WaveHelper::Init() {
    m_loaded = 0;
    m_warnings = 0;
    for (auto &head : m_dac)
        for (auto &side : head)
            std::memcpy(side, kDefaultDac, sizeof kDefaultDac);
}

int WaveHelper::VoltsToDac(float volts, int h, int s) const {
    if (h < 0 || h >= kEpDacHeads || s < 0 || s >= kEpSides) return 0;
    const EpDacPoint *p = m_dac[h][s];
    for (int i = 0; i < kEpDacPoints; ++i) {
        if (!(volts <= p[i].volts)) continue;
        if (i == 0) return p[0].dac;
        const float share = (volts - p[i - 1].volts) / (p[i].volts - p[i - 1].volts);
        return p[i - 1].dac + static_cast<int>(share * static_cast<float>(p[i].dac - p[i - 1].dac) +
                                               0.4f);
    }
    return 1023;
}

UINT32 WaveHelper::VstPair(float volts, int h) const {
    return ((static_cast<UINT32>(VoltsToDac(volts, h, 1)) & 0xFFFu) << 16) |
           (static_cast<UINT32>(VoltsToDac(volts, h, 0)) & 0xFFFu);
}

void WaveHelper::BuildEpsonMNTable(const tag_EPCOLORWAVE &wave, int n,
                                   BYTE table[kEpMNBytes]) const {
    const heads::EpsonWave kind = heads::Of(m_headType).epsonWave;
    const bool keep = kind == heads::EpsonWave::kTable;
    const bool switched = kind == heads::EpsonWave::kSwitched;
    const int fields = keep || switched ? 4 : 6;
    if (!keep) std::memset(table, 0, kEpMNBytes);
    if (n > kEpPulses) n = kEpPulses;
    for (int p = 0; p < n; ++p) {
        const UINT32 selection = static_cast<UINT32>(wave.pulse[p].selection);
        const BYTE bit = static_cast<BYTE>(1u << p);
        for (int k = 0; k < fields; ++k) {
            const UINT32 v = (selection >> (2 * k)) & 3u;
            if (v == 0) continue;
            if (switched || v == 1)
                table[k] |= bit;
            else if (v == 2)
                table[16 + k] |= bit;
        }
    }
}

} // namespace ktx
