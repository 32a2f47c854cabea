// CView: a child window that shows a document. It joins its document when it is created from a
// creation context, leaves it when it is destroyed, draws through OnDraw, and is told of changes
// through OnUpdate. Views are created with new and delete themselves when their window ends. A
// view in a splitter moves the focus to the next or previous pane on ID_NEXT_PANE and
// ID_PREV_PANE (F6 and Shift+F6 in the programs' accelerators).
#pragma once

#include "platform/ui/Wnd.h"

class CDocument;
class CDocTemplate;
class CFrameWnd;
class CDC;
class CCmdUI;
class CSplitterWnd;

// What a frame needs to create its views: the view class, the document and template, the frame.
struct CCreateContext {
    CRuntimeClass *m_pNewViewClass = nullptr;
    CDocument *m_pCurrentDoc = nullptr;
    CDocTemplate *m_pNewDocTemplate = nullptr;
    CWnd *m_pLastView = nullptr;
    CFrameWnd *m_pCurrentFrame = nullptr;
};

#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF

// Framework command ids of the pane keys.
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument *GetDocument() const { return m_pDocument; }
    // The nearest frame among the view's parents (null when there is none).
    CFrameWnd *GetParentFrame() const;

    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT &rect, CWnd *parent,
                UINT id, void *context = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;

    virtual void OnInitialUpdate();
    // Default: the whole view is redrawn.
    virtual void OnUpdate(CView *sender, LPARAM hint, CObject *hintObject);
    virtual void OnDraw(CDC *dc);
    virtual void OnActivateView(BOOL activate, CView *activateView, CView *deactiveView);
    BOOL OnCmdMsg(UINT id, int code, void *extra, void *handlerInfo) override;
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnPaint();
    BOOL OnNextPaneCmd(UINT id);
    void OnUpdateNextPaneMenu(CCmdUI *cmdUI);

    // The splitter the window is a pane of (null when there is none).
    static CSplitterWnd *GetParentSplitter(const CWnd *wnd);

    CDocument *m_pDocument = nullptr;

    DECLARE_MESSAGE_MAP()
};
