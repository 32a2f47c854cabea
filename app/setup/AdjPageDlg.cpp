#include "app/setup/AdjPageDlg.h"

#include "platform/ui/gdi/DC.h"

#include <string_view>

IMPLEMENT_DYNAMIC(CAdjPageDlg, CDialog)

BEGIN_MESSAGE_MAP(CAdjPageDlg, CDialog)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAdjPageDlg::CAdjPageDlg(UINT templateId, CWnd *parent) : CDialog(templateId, parent) {
    m_white.CreateSolidBrush(RGB(255, 255, 255));
}

BOOL CAdjPageDlg::OnEraseBkgnd(CDC *dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    return TRUE;
}

// Labels and check boxes lie on the page's white, not on grey boxes of their own; an edit, read-
// only or not, keeps its own look so that a field that takes no input still shows it.
HBRUSH CAdjPageDlg::OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor) {
    char className[16] = {};
    if (wnd) ::GetClassName(wnd->GetSafeHwnd(), className, sizeof className);
    const bool edit = std::string_view(className) == "Edit";
    if (ctlColor != WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX || edit || !m_white.GetSafeHandle())
        return CDialog::OnCtlColor(dc, wnd, ctlColor);
    dc->SetBkColor(RGB(255, 255, 255));
    return static_cast<HBRUSH>(m_white.GetSafeHandle());
}
