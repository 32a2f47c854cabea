// CMPSPage: the print screen, the main window's view of its tabs 1 and 2: the top view (browser or
// status panel) over the job list, in a splitter whose upper pane keeps the height the operator
// gave it (PRINTER/WORKVIEW_HEIGHT). Its views, made by class in its panes, take the application's
// services it was made with from it.
#pragma once

#include "app/core/AppServices.h"
#include "app/core/SplitterWndEx.h"
#include "engine/print/PrintTaskItem.h"
#include "platform/ui/docview/FrameWnd.h"

class CTopView;
class CPTListView;
class CView;

class ZIRA_EXPORT CMPSPage : public CFrameWnd {
    DECLARE_DYNCREATE(CMPSPage)
public:
    // services: what its views take (none: the views that need them are not made).
    explicit CMPSPage(const zira::AppServices &services = {});
    ~CMPSPage() override;

    const zira::AppServices &Services() const { return m_services; }
    // The services of the print screen whose view (a pane, or a pane's pane) this is: none
    // outside a print screen.
    static zira::AppServices ServicesOf(const CView &view);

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
    zira::AppServices m_services;
    CSplitterWndEx m_splitter;
};
