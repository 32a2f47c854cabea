// CWnd: a window object over a window handle, with its message map, subclassing, command
// routing, message pre-translation and data exchange.
#pragma once

#include "platform/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/gdi/GdiObject.h"

class CDataExchange;
class CScrollBar;
struct tagDRAWITEMSTRUCT;
struct tagMEASUREITEMSTRUCT;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override; // destroys a window it still owns
    CWnd(const CWnd &) = delete;
    CWnd &operator=(const CWnd &) = delete;

    HWND m_hWnd = nullptr;
    // The procedure the window had before this object took it over (called by DefWindowProc).
    WNDPROC m_pfnSuper = nullptr;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object of a window: its own, or a temporary one (deleted when its thread is idle).
    static CWnd *FromHandle(HWND hwnd);
    static CWnd *FromHandlePermanent(HWND hwnd);
    BOOL Attach(HWND hwnd);
    HWND Detach();

    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT &rect,
                        CWnd *parent, UINT id, void *context = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style,
                          const RECT &rect, CWnd *parent, UINT id, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT &cs);

    // Subclassing: the object takes over an existing window's procedure.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd *parent);
    HWND UnsubclassWindow();
    virtual void PreSubclassWindow();

    // Message handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result);
    // Reflection: a control's parent offers it the notification first.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
    virtual BOOL PreTranslateMessage(MSG *msg);
    virtual void PostNcDestroy();
    // The default handling of the message being handled.
    LRESULT Default();
    // Offers a message to the PreTranslateMessage of its window and of each parent up to stop.
    static BOOL WalkPreTranslateTree(HWND stop, MSG *msg);

    virtual void DoDataExchange(CDataExchange *dx);
    // FALSE when a value failed validation (the operator was told, the control has the focus).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Attributes and the tree.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    CWnd *GetDlgItem(int id) const;
    void GetDlgItem(int id, HWND *hwnd) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd *GetParent() const;
    CWnd *SetParent(CWnd *parent);
    CWnd *GetOwner() const;
    CWnd *GetTopLevelParent() const;
    CWnd *GetWindow(UINT command) const;
    BOOL IsChild(const CWnd *wnd) const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    void SetWindowText(LPCTSTR text);
    int GetWindowText(LPTSTR text, int maxCount) const;
    void GetWindowText(CString &text) const;
    int GetWindowTextLength() const;
    void SetFont(CFont *font, BOOL redraw = TRUE);
    CFont *GetFont() const;
    HICON SetIcon(HICON icon, BOOL big);
    HICON GetIcon(BOOL big) const;

    // Geometry and state.
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd *insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void BringWindowToTop();
    CWnd *SetActiveWindow();
    BOOL SetForegroundWindow();
    void CenterWindow(CWnd *alternateOwner = nullptr);

    // Painting, timers, focus and capture.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void ValidateRect(LPCRECT rect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc);
    BOOL KillTimer(UINT_PTR id);
    CWnd *SetFocus();
    static CWnd *GetFocus();
    CWnd *SetCapture();
    static CWnd *GetCapture();
    static CWnd *GetActiveWindow();
    static CWnd *GetDesktopWindow();

    // Dialog items.
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, LPTSTR text, int maxCount) const;
    int GetDlgItemText(int id, CString &text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL *translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = 0x00000000u);

    // Handlers with their MFC signatures; each gives the message its default handling.
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnPaint();
    void OnNcPaint();
    BOOL OnEraseBkgnd(CDC *dc);
    void OnTimer(UINT_PTR id);
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnShowWindow(BOOL show, UINT status);
    void OnSetFocus(CWnd *oldWnd);
    void OnKillFocus(CWnd *newWnd);
    void OnActivate(UINT state, CWnd *other, BOOL minimized);
    void OnEnable(BOOL enable);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseHover(UINT flags, CPoint point);
    void OnMouseLeave();
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    BOOL OnSetCursor(CWnd *wnd, UINT hitTest, UINT message);
    LRESULT OnNcHitTest(CPoint point);
    UINT OnGetDlgCode();
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnWindowPosChanging(WINDOWPOS *pos);
    void OnWindowPosChanged(WINDOWPOS *pos);
    void OnGetMinMaxInfo(MINMAXINFO *info);
    void OnCaptureChanged(CWnd *wnd);
    void OnContextMenu(CWnd *wnd, CPoint point);
    HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor);
    // Owner drawing and scrolling: offered to the control first (reflection), then default.
    void OnDrawItem(int id, tagDRAWITEMSTRUCT *drawItem);
    void OnMeasureItem(int id, tagMEASUREITEMSTRUCT *measureItem);
    void OnHScroll(UINT code, UINT position, CScrollBar *scrollBar);
    void OnVScroll(UINT code, UINT position, CScrollBar *scrollBar);
    // Offers the message being handled to the control it concerns; TRUE when the control took
    // it (its result is then the message's result).
    BOOL ReflectLastMsg(HWND child, LRESULT *result = nullptr);

    static const AFX_MSGMAP *GetThisMessageMap();
    const AFX_MSGMAP *GetMessageMap() const override;
    BOOL OnCmdMsg(UINT id, int code, void *extra, void *handlerInfo) override;
};

// The procedure of every window a CWnd owns.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace plat::ui {
// Deletes the calling thread's temporary window objects (at idle, and when the thread ends).
void DeleteTempWindows();
} // namespace plat::ui
