/*
 * Builds the main frame's tool bar and status bar once the base frame window exists, then lays
 * them out; if either step fails, window creation is aborted.
 */
#include "editors/headcfg/MainFrm.h"

#include "editors/ctrl/FrameBars.h"
#include "editors/headcfg/res/resource.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!editctrl::CreateFrameBars(this, IDR_MAINFRAME, m_wndToolBar, m_wndStatusBar)) return -1;
    RecalcLayout();
    return 0;
}
