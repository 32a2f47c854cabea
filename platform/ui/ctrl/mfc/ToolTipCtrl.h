// CToolTipCtrl: a window object over a tool tip pop-up, with MFC's tool helpers.
#pragma once

#include "platform/String.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/ctrl/CommCtrl.h"

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    using CWnd::Create;
    // A pop-up owned by the parent's window.
    BOOL Create(CWnd *parent, DWORD style = 0);
    // A tool for a window (id 0: the window itself, by handle) or a rectangle of it.
    BOOL AddTool(CWnd *wnd, LPCTSTR text = LPSTR_TEXTCALLBACK, LPCRECT rect = nullptr,
                 UINT_PTR id = 0);
    void DelTool(CWnd *wnd, UINT_PTR id = 0);
    void UpdateTipText(LPCTSTR text, CWnd *wnd, UINT_PTR id = 0);
    void GetText(CString &text, CWnd *wnd, UINT_PTR id = 0) const;
    void SetToolRect(CWnd *wnd, UINT_PTR id, LPCRECT rect);
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    void RelayEvent(LPMSG msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    void Activate(BOOL active) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(active)); }
    void SetDelayTime(UINT ms) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(ms, 0)); }
    void SetDelayTime(DWORD which, int ms) {
        SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(ms, 0));
    }
    int SetMaxTipWidth(int width) {
        return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width));
    }
    void Pop() { SendMessage(TTM_POP); }

private:
    TOOLINFO Info(CWnd *wnd, UINT_PTR id) const;
};
