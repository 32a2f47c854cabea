#include "editors/inkcfg/MainFrm.h"

#include "editors/ctrl/FrameBars.h"
#include "editors/inkcfg/LeftView.h"
#include "editors/inkcfg/PelvorView.h"
#include "editors/inkcfg/res/resource.h"

// The framework's pane commands (F6, Shift+F6).
#ifndef ID_NEXT_PANE
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#endif

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_NEXT_PANE, OnOtherPane)
ON_COMMAND(ID_PREV_PANE, OnOtherPane)
END_MESSAGE_MAP()

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!editctrl::CreateFrameBars(this, IDR_MAINFRAME, m_wndToolBar, m_wndStatusBar)) return -1;
    RecalcLayout();
    return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext *context) {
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

void CMainFrame::OnOtherPane() {
    // Two panes: the next and the previous one are the same.
    CView *other = GetActiveView() == GetTableView() ? static_cast<CView *>(GetChartView())
                                                     : static_cast<CView *>(GetTableView());
    if (!other) return;
    SetActiveView(other);
    other->SetFocus();
}
