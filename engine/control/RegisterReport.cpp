// The register report: the board's registers, the print cards' information words and the
// head-driver boards' states and information words, as text for the service page.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Machine.h"

using namespace ktx::detail;

namespace {

// Appends one entry; a line break follows every entry whose index is a positive multiple of 4.
void Entry(CString &report, int index, const CString &text) {
    report += text;
    if (index > 0 && index % 4 == 0) report += "\r\n";
}

} // namespace

int CKeObj::GenerateRegValReport(CString &report) {
    report = "";
    if (!SYS_UsbComIsOk()) {
        report = "Usb disconnected";
        return 0;
    }
    CString text;
    report += "********************Usb Register****************\r\n";
    text.Format("Last Print GrayBit=%d\n", m_lastGrayMode);
    report += text;
    auto registers = [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            text.Format("REG[%02X]=%08X\t", i, FPGARead(i));
            Entry(report, i, text);
        }
    };
    registers(0, 78);
    registers(96, 158);

    report += "\r\n********************Prt Register****************\r\n";
    const UINT32 banks = BankMask();
    for (int card = 0; card < 2; ++card) {
        if (!(banks >> card & 1)) continue;
        text.Format("PrtCard:[%d]\r\n", card);
        report += text;
        for (int i = 0; i <= 33; ++i) {
            text.Format("PI[%02X]=0X%08X\t", i, SYS_QueryMovInfomation(i, card));
            Entry(report, i, text);
        }
    }

    report += "\r\n********************Drv Register****************\r\n";
    const DWORD linked = SYS_GetDrvLinkState();
    text.Format("DRV LINK=0x%08X\r\n", linked);
    report += text;
    for (int d = 0; d < 32; ++d) {
        if (!(linked >> d & 1)) continue;
        text.Format("DRV[%d]:Status=%08x\r\n", d, m_driverState[d]);
        report += text;
        for (int j = 0; j <= 31; ++j) {
            text.Format("[I%02X]=0X%X\t", j, SYS_QueryDrvInfomation(d, j));
            Entry(report, j, text);
        }
        report += "\r\n";
    }
    return 0;
}
