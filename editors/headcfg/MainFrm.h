// TELQO's main window: the frame with its menu, tool bar and status bar around the form.
#pragma once

#include "platform/ui/ctrl/mfc/StatusBar.h"
#include "platform/ui/ctrl/mfc/ToolBar.h"
#include "platform/ui/docview/FrameWnd.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    int OnCreate(LPCREATESTRUCT cs);

    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

protected:
    DECLARE_MESSAGE_MAP()
};
