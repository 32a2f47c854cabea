/*
 * Gives the main frame its tool bar and status bar and fills its client area with a static
 * splitter of one row and two panes: the table view on the left and the chart view on the right.
 * The two getters find those panes again by position, returning null before the splitter window
 * exists or when a pane is not of the expected class.
 */
#include "editors/inkcfg/MainFrm.h"

#include "editors/ctrl/FrameBars.h"
#include "editors/inkcfg/LeftView.h"
#include "editors/inkcfg/PelvorView.h"
#include "editors/inkcfg/res/resource.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    // Returning -1 makes the framework abandon creating the frame, both when the base fails and
    // when the bars cannot be built.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!editctrl::CreateFrameBars(this, IDR_MAINFRAME, m_wndToolBar, m_wndStatusBar)) return -1;
    RecalcLayout();
    return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext *context) {
    // CreateStatic must come before either CreateView, and the && chain stops at the first failure
    // so the frame reports FALSE; 350 and 100 are the panes' initial widths.
    return m_wndSplitter.CreateStatic(this, 1, 2) &&
           m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CLeftView), SIZE{350, 100}, context) &&
           m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CPelvorView), SIZE{100, 100}, context);
}

CLeftView *CMainFrame::GetTableView() const {
    return m_wndSplitter.m_hWnd ? dynamic_cast<CLeftView *>(m_wndSplitter.GetPane(0, 0)) : nullptr;
}

CPelvorView *CMainFrame::GetChartView() const {
    return m_wndSplitter.m_hWnd ? dynamic_cast<CPelvorView *>(m_wndSplitter.GetPane(0, 1))
                                : nullptr;
}
