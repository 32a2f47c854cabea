// CView: a child window that shows a document. It joins its document when it is created from a
// creation context, leaves it when it is destroyed, draws through OnDraw, and is told of changes
// through OnUpdate. Views are created with new and delete themselves when their window ends.
#pragma once

#include "platform/ui/Wnd.h"

class CDocument;
class CDocTemplate;
class CFrameWnd;
class CDC;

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

    CDocument *m_pDocument = nullptr;

    DECLARE_MESSAGE_MAP()
};
