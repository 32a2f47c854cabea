// CFrameWnd: the main window of a document program. It creates its client view (or splitter)
// from the creation context, keeps the active view, lays the pane out over its client area,
// routes commands to the active view, itself and the application, titles itself after the
// document ("<document> - <program>"), asks the document before it closes and opens the files
// dropped on it.
#pragma once

#include "platform/ui/Wnd.h"
#include "platform/ui/docview/View.h"
#include "platform/ui/gdi/Rect.h"

#define FWS_ADDTOTITLE 0x00008000L

class CDocument;
struct HDROP__;
typedef HDROP__ *HDROP;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT &rect = rectDefault, CWnd *parent = nullptr, LPCTSTR menuName = nullptr,
                DWORD exStyle = 0, CCreateContext *context = nullptr);
    // Creates the frame titled with the first part of string resource resourceId.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd *parent = nullptr, CCreateContext *context = nullptr);
    // Default: one view of the context's view class as pane AFX_IDW_PANE_FIRST.
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext *context);
    CWnd *CreateView(CCreateContext *context, UINT id = AFX_IDW_PANE_FIRST);

    CView *GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView *view, BOOL notify = TRUE);
    virtual CDocument *GetActiveDocument();
    // Fills the client area with the pane AFX_IDW_PANE_FIRST.
    virtual void RecalcLayout(BOOL notify = TRUE);
    virtual void ActivateFrame(int cmdShow = -1);
    // Sends every view of the frame OnInitialUpdate, makes the first one active and shows the
    // frame when asked.
    virtual void InitialUpdateFrame(CDocument *doc, BOOL makeVisible);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);

    BOOL OnCmdMsg(UINT id, int code, void *extra, void *handlerInfo) override;
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnClose();
    void OnDestroy();
    void OnSetFocus(CWnd *oldWnd);
    // Opens the first file dropped on the frame (a single-document program holds one).
    void OnDropFiles(HDROP drop);

    CString m_strTitle;
    BOOL m_bAutoMenuEnable = TRUE;

protected:
    CView *m_pViewActive = nullptr;

    DECLARE_MESSAGE_MAP()
};
