// Pelvor's main window: the frame with its menu, tool bar and status bar around a splitter of
// two panes, the coefficient table on the left and the chart on the right. F6 and Shift+F6 move
// the focus to the other pane (the splitter's views do it).
#pragma once

#include "platform/ui/ctrl/mfc/StatusBar.h"
#include "platform/ui/ctrl/mfc/ToolBar.h"
#include "platform/ui/docview/FrameWnd.h"
#include "platform/ui/docview/SplitterWnd.h"

class CLeftView;
class CPelvorView;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext *context) override;

    CLeftView *GetTableView() const;
    CPelvorView *GetChartView() const;

    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    CSplitterWnd m_wndSplitter;

protected:
    DECLARE_MESSAGE_MAP()
};
