/*
 * Paints the calibration pages white: erasing fills the client area, and control colouring uses
 * m_colours' brush when it gives one, otherwise the dialog default.
 */
#include "app/setup/AdjPageDlg.h"

#include "platform/ui/gdi/DC.h"

IMPLEMENT_DYNAMIC(CAdjPageDlg, CDialog)

BEGIN_MESSAGE_MAP(CAdjPageDlg, CDialog)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAdjPageDlg::CAdjPageDlg(UINT templateId, CWnd *parent) : CDialog(templateId, parent) {}

BOOL CAdjPageDlg::OnEraseBkgnd(CDC *dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    // Returning TRUE tells Windows the background has been erased.
    return TRUE;
}

HBRUSH CAdjPageDlg::OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor) {
    if (HBRUSH white = m_colours.For(dc, wnd, ctlColor)) return white;
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}
