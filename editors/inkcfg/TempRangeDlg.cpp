/*
 * Exchanges the four range fields with the dialog's edits, keeping the step between 0.05 and 5.0
 * and the channel count between 1 and 8. The dialog and its labels are painted silver with one
 * brush that the dialog owns.
 */
#include "editors/inkcfg/TempRangeDlg.h"

#include "editors/inkcfg/res/resource.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/gdi/DC.h"

namespace {

constexpr COLORREF kSilver = RGB(192, 192, 192);

} // namespace

BEGIN_MESSAGE_MAP(CTempRangeDlg, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CTempRangeDlg::CTempRangeDlg(CWnd *parent) : CDialog(IDD_TEMPRANGE, parent), m_silver(kSilver) {}

void CTempRangeDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_LOWEST, m_lowest);
    DDX_Text(dx, IDC_HIGHEST, m_highest);
    DDX_Text(dx, IDC_TEMPSTEP, m_step);
    // Each validation follows the exchange of its own field, so a failed check points at that
    // edit.
    DDV_MinMaxFloat(dx, m_step, 0.05f, 5.0f);
    DDX_Text(dx, IDC_CHANNELS, m_channels);
    DDV_MinMaxInt(dx, m_channels, 1, 8);
}

HBRUSH CTempRangeDlg::OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor) {
    // The edits keep their own colours; the dialog and its labels are silver.
    if (ctlColor == WM_CTLCOLOREDIT - WM_CTLCOLORMSGBOX)
        return CDialog::OnCtlColor(dc, wnd, ctlColor);
    dc->SetBkColor(kSilver);
    // The brush lives as long as the dialog, so its handle stays valid while the controls paint.
    return static_cast<HBRUSH>(m_silver.GetSafeHandle());
}
