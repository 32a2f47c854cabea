// CMPSPage: the print screen, the main window's view of its tabs 1 and 2: the top view (browser or
// status panel) over the job list, in a splitter whose upper pane keeps the height the operator
// gave it (PRINTER/WORKVIEW_HEIGHT).
#pragma once

#include "app/core/SplitterWndEx.h"
#include "engine/print/PrintTaskItem.h"
#include "platform/ui/docview/FrameWnd.h"

class CTopView;
class CPTListView;

class ZIRA_EXPORT CMPSPage : public CFrameWnd {
    DECLARE_DYNCREATE(CMPSPage)
public:
    CMPSPage();
    ~CMPSPage() override;

    // The upper pane's height of a stored value (missing: 450; never below 400).
    static int UpperPaneHeight(int stored);
    // Made hidden over area of parent.
    BOOL CreatePage(CWnd *parent, const CRect &area);

    CTopView *GetTopView() const;
    CPTListView *GetPTListView() const;
    // Keeps the upper pane's height, then shows the task on the status panel when no job prints
    // and the panel is visible: what the panel returned, else 0.
    int ShowTaskPreview(const tag_PRINT_TASKITEM *task);

    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext *context) override;

protected:
    void OnShowWindow(BOOL show, UINT status);
    LRESULT OnRedrawPanes(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CSplitterWndEx m_splitter;
};
