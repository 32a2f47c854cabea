// The periodic refresh of the head drivers and temperatures for the status poll, and the head
// configuration download of the Xaar 1001 heads.
#include "app/core/FileBytes.h"
#include "app/core/ErrorCodes.h"
#include "app/core/UiThread.h"
#include "app/core/ZIRAApp.h"
#include "records/PrinterInfo.h"
#include "records/heads/HeadTypes.h"

#include <bit>
#include <vector>

namespace {

constexpr UINT32 kDriverFaultBits = 0xFF7FF;
constexpr int kHotPollsBeforeMessage = 5;

} // namespace

BOOL CZIRAApp::RefreshVtData() {
    if (m_printing) return TRUE;
    CSingleLock lock(&m_printLock, TRUE);
    m_ktx.VT_RefreshData(15);
    tag_Printer_Info *info = m_ktx.GetCurPrinterInfo();
    const tag_PRINT_PARAM &p = m_param;
    BOOL result = TRUE;
    if (info) {
        for (int i = 0; i < ktx::kMaxChannels; ++i)
            if (p.channelValue[i] != 0 && (UINT32(info->channelState[i]) & kDriverFaultBits))
                result = FALSE;
        if (p.cardType == 6 || p.cardType == 12) {
            const int heads = p.cardType == 6 ? 8 : 16;
            bool hot = false;
            for (int h = 0; h < heads; ++h) {
                const int c = 4 * h; // the head's first channel
                const double target = p.temperatureSetPoint[c];
                // The boards report the head's temperature there as a float.
                const double now = std::bit_cast<FLOAT>(info->mcuVoltageWord[c]);
                if (p.channelValue[c] != 0 && target > 40.0 && now - 3.0 > target) hot = true;
            }
            if (!hot) {
                m_overTemperaturePolls = 0;
            } else if (++m_overTemperaturePolls > kHotPollsBeforeMessage) {
                // The strip belongs to the user-interface thread; the poll does not wait for it.
                zira::PostToUiThread(
                    [this] { ShowStatusMessage(0, zira::kErrHeadOverTemperature); });
            }
        }
        if (heads::Of(p.headType).voltage == heads::VoltageFamily::kRicoh)
            for (int i = 0; i < ktx::kInfoChannels; ++i)
                if (UINT32(info->channelState[i]) & kDriverFaultBits) result = FALSE;
    }
    m_refreshRequest = 0;
    return result;
}

int CZIRAApp::LoadX1001Config(LPCTSTR path) {
    std::vector<BYTE> bytes;
    if (!path || !zira::ReadFileBytes(path, bytes, 19999) || bytes.size() < 4095) return 0;
    std::vector<BYTE> buffer(32768, 0);
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return m_ktx.DownX1001Cfg(buffer.data(), static_cast<int>(bytes.size()));
}
