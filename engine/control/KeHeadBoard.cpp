// The head-board services the application calls from its status poll and maintenance pages:
// standard voltages, ink curve, voltage adjustment, the periodic read-backs and the KJ4 waveform
// tables, all through the process's microcontroller exchange.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/McuVTObj.h"
#include "engine/control/detail/Machine.h"
#include "engine/control/detail/Motion.h"
#include "platform/Clock.h"
#include "records/heads/HeadTypes.h"

#include <functional>

using namespace ktx::detail;

namespace {

constexpr int kRefreshTries = 4;
constexpr DWORD kRefreshRetryMs = 100;
constexpr int kCmdVoltAdjustOn = 1;
constexpr int kCmdVoltAdjustOff = 2;

// One read-back tried up to four times, 100 ms apart.
bool Tried(const std::function<int()> &read) {
    for (int attempt = 0; attempt < kRefreshTries; ++attempt) {
        if (attempt) Sleep(kRefreshRetryMs);
        if (read()) return true;
    }
    return false;
}

} // namespace

int CKeObj::VT_UpdateStdVoltage() {
    const tag_PRINT_PARAM &p = Param();
    const int result = ktx::McuObj().McuUpdateStdVoltage();
    m_waveFileUpdate = 1;
    if (heads::Of(p.headType).voltage != heads::VoltageFamily::kRicoh) return result;

    // The Ricoh boards with voltage control take each channel's offset on its standard voltage.
    DWORD drivers = 0;
    ForEachLayoutEntry(p, [&](int colour, int h, int r) {
        const int c = LayoutChannel(p, colour, h, r);
        if (c < 0) return;
        const int d = c / 4;
        if (d < 32 && m_drvDelaySelector[d]) drivers |= 1u << d;
        if (p.voltageA[c] < 1.0f)
            m_waveFileUpdate = 1;
        else
            m_stdVoltage[c] = p.voltageA[c] + p.voltageB[c];
    });
    if (!drivers) {
        EnableDrvSet(0);
        return result;
    }
    EnableRicohVcomOut(1, 0);
    const int sent = ktx::McuObj().McuSetChannelVoltages(m_stdVoltage, drivers);
    if (sent) EnableRicohVcomOut(1, 1);
    EnableDrvSet(0);
    return sent;
}

int CKeObj::VT_UpdateInkCurve() { return ktx::McuObj().McuUpdateInkCurve(); }

int CKeObj::VT_EnableVolAdj(int on) {
    return SYS_McuExecute(on ? kCmdVoltAdjustOn : kCmdVoltAdjustOff, -1, 0);
}

int CKeObj::VT_SetADstdVol(float) { return 1; }

int CKeObj::VT_VoltageIsOK() { return ktx::McuObj().McuVoltageIsOk(); }

int CKeObj::VT_RefreshData(unsigned mask) {
    tag_Printer_Info &info = Info();
    const DWORD links = SYS_GetDrvLinkState();
    for (int g = 0; g < 32; ++g)
        if (links >> g & 1) info.driverVcomState[g] = static_cast<INT32>(SYS_GetDrvVcomState(g));

    CMcuVTObj &mcu = ktx::McuObj();
    if (mask & 0x1) {
        if (!Tried([&] { return mcu.McuReadVoltages(); })) return 0;
        // The Epson heads' waveform follows their temperature while a print runs; its result
        // is the set-up's own (0 with no table current) and no failure of the refresh.
        if (m_taskActive && heads::Of(Param().headType).waveFollowsTemperature)
            AdjustWaveFormByTemp();
    }
    if ((mask & 0x2) && !Tried([&] { return mcu.McuReadHeadStates(); })) return 0;
    if ((mask & 0x4) && !Tried([&] { return mcu.McuReadTemperatures(); })) return 0;
    return 1;
}

int CKeObj::LoadKJ4WaveForm(void *source, unsigned bank, unsigned headMask, unsigned tables,
                            unsigned fromBuffer) {
    FlashOff();
    IMG_SetPrintState(0, 3);
    CMcuVTObj &mcu = ktx::McuObj();
    const int b = static_cast<int>(bank), heads = static_cast<int>(headMask);
    const int t = static_cast<int>(tables);
    if (fromBuffer) {
        // A missing table is a refused load, never a read through a null pointer.
        if (!source) return 0;
        return mcu.McuLoadKJ4Wave(static_cast<const BYTE *>(source), b, heads, t);
    }
    return mcu.McuLoadKJ4WaveFile(static_cast<const char *>(source), b, heads, t);
}

int CKeObj::GetWaveFormData(unsigned bank, unsigned head, unsigned char **out) {
    if (!out || head > 5) return 0;
    const int tables = (out[0] ? 1 : 0) | (out[1] ? 2 : 0);
    if (!tables) return 0;
    return ktx::McuObj().McuReadKJ4Wave(static_cast<int>(bank), static_cast<int>(head), tables,
                                        out[0], out[1]);
}
