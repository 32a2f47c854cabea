// CFrameWnd: the main window of a document program. It creates its client view (or splitter)
// from the creation context, keeps the active view, lays the pane out over its client area,
// routes commands to the active view, itself and the application, titles itself after the
// document ("<document> - <program>"), asks the document before it closes and opens the files
// dropped on it. LoadFrame also gives it the menu bar and the accelerator table of its resource
// id. Before a pop-up of its menu shows, and when the program is idle for its tool and status
// bars, it asks its command route for the state of each item (ON_UPDATE_COMMAND_UI); a command
// whose update handler disables it does not run from a key or a bar either.
#pragma once

#include "platform/ui/Accelerators.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/docview/View.h"
#include "platform/ui/gdi/Rect.h"

#define FWS_ADDTOTITLE 0x00008000L
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801
#define ID_INDICATOR_EXT 0xE700
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703

class CDocument;
class CMenu;
class CMenuBar;
class CCmdUI;
struct HDROP__;
typedef HDROP__ *HDROP;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    using CWnd::Create;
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
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG *msg) override;
    void PostNcDestroy() override;

    // The bar shown for a View menu command (ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR: the bars'
    // own ids), null when there is none.
    CWnd *GetControlBar(UINT id);
    void ShowControlBar(CWnd *bar, BOOL show, BOOL delay);
    CMenuBar *GetMenuBar() const { return m_pMenuBar; }
    HACCEL m_hAccelTable = nullptr;

    void OnInitMenuPopup(CMenu *popup, UINT index, BOOL sysMenu);
    LRESULT OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    BOOL OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI *cmdUI);
    void OnUpdateKeyIndicator(CCmdUI *cmdUI);
    void OnAppExit();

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
    CMenuBar *m_pMenuBar = nullptr;
    UINT m_nIDMenuResource = 0;

    DECLARE_MESSAGE_MAP()
};
