/*
 * Two modal dialogs used while the queue runs. CWkRdyDlg starts a one-second timer in OnInitDialog
 * and kills it in OnDestroy. On a machine of kind 1 each tick adds one to the count, ends the
 * dialog with IDOK once the print manager reports work ready, and otherwise redraws the waiting
 * text. CPrtPauseProcDlg shows the exception word in its caption and ends with IDCANCEL when
 * IDC_PAUSE_END is pressed.
 */
#include "app/workspace/WkRdyDlg.h"

#include "app/core/AppStrings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "engine/print/KTX.h"
#include "records/PrintParam.h"
#include "platform/MessageBox.h"
#include "app/res/WorkspaceRes.h"
#include "platform/ui/WindowDC.h"

IMPLEMENT_DYNAMIC(CWkRdyDlg, CXPDialogEx)

BEGIN_MESSAGE_MAP(CWkRdyDlg, CXPDialogEx)
ON_WM_TIMER()
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kBackground = RGB(232, 234, 236);
} // namespace

CWkRdyDlg::CWkRdyDlg(zira::MachineParameters &params, zira::DeviceOperations &device, CWnd *parent)
    : CXPDialogEx(IDD_WORK_READY, parent), m_params(params), m_device(device) {}

BOOL CWkRdyDlg::OnInitDialog() {
    SetIconText(nullptr, zira::LoadAppString(IDS_WORK_READY_TITLE, "Waiting for the work"),
                0xFFFFFF);
    SetBkColor(kBackground);
    CXPDialogEx::OnInitDialog();
    m_count = 0;
    SetTimer(kTimer, 1000, nullptr);
    return TRUE;
}

void CWkRdyDlg::OnTimer(UINT_PTR id) {
    if (id != kTimer) {
        CXPDialogEx::OnTimer(id);
        return;
    }
    // On any other machine kind a tick does nothing: the count stays 0 and the dialog never ends
    // itself.
    if (m_params.Param().machineKind != 1) return;
    ++m_count;
    if (m_device.PrintManager().IsWorkReady()) {
        EndDialog(IDOK);
        return;
    }
    DrawWaitText();
}

void CWkRdyDlg::OnPaint() {
    CXPDialogEx::OnPaint();
    DrawWaitText();
}

void CWkRdyDlg::DrawWaitText() {
    CClientDC dc(this);
    CFont *old = dc.SelectObject(GetFont());
    dc.SetBkColor(kBackground);
    CString line = zira::LoadAppString(IDS_WORK_READY_WAIT, "Waiting for the work-ready signal");
    // The dots cycle from 0 to 6 as the count grows: count 9 shows two dots.
    for (int i = 0; i < m_count % 7; ++i)
        line += ".";
    // The trailing spaces, drawn on the background colour, cover the dots of a longer earlier
    // line.
    line += "        ";
    dc.TextOut(20, 50, line);
    CString count;
    // The count is shown as seconds because the timer ticks once a second.
    count.Format(zira::LoadAppString(IDS_WORK_READY_COUNT, "%d s").GetString(), m_count);
    dc.TextOut(20, 80, count);
    dc.SelectObject(old);
}

void CWkRdyDlg::OnDestroy() {
    KillTimer(kTimer);
    CXPDialogEx::OnDestroy();
}

IMPLEMENT_DYNAMIC(CPrtPauseProcDlg, CXPDialogEx)

CPrtPauseProcDlg::CPrtPauseProcDlg(CWnd *parent) : CXPDialogEx(IDD_PRINT_PAUSE, parent) {}

BOOL CPrtPauseProcDlg::OnInitDialog() {
    CString caption;
    // %08X pads the exception word to eight hex digits: 0x1F shows as 0000001F.
    caption.Format("%s [%08X]",
                   zira::LoadAppString(IDS_PRINT_EXCEPTION, "Print signal exception").GetString(),
                   m_exception);
    SetIconText(nullptr, caption, 0xFFFFFF);
    const BOOL result = CXPDialogEx::OnInitDialog();
    SetWindowText(caption);
    return result;
}

BOOL CPrtPauseProcDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_PAUSE_END) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return CXPDialogEx::OnCommand(wParam, lParam);
}
