#include "platform/ui/ctrl/mfc/ToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd *parent, DWORD style) {
    return CWnd::CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr,
                          WS_POPUP | style, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr, nullptr);
}

TOOLINFO CToolTipCtrl::Info(CWnd *wnd, UINT_PTR id) const {
    TOOLINFO info{};
    info.cbSize = sizeof info;
    if (id == 0 && wnd) {
        // The whole window is the tool, named by its handle, told to its parent.
        info.uFlags = TTF_IDISHWND;
        info.hwnd = ::GetParent(wnd->m_hWnd);
        info.uId = reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    } else {
        info.hwnd = wnd ? wnd->m_hWnd : nullptr;
        info.uId = id;
    }
    return info;
}

BOOL CToolTipCtrl::AddTool(CWnd *wnd, LPCTSTR text, LPCRECT rect, UINT_PTR id) {
    if (!wnd) return FALSE;
    TOOLINFO info = Info(wnd, id);
    info.lpszText = const_cast<LPSTR>(text);
    if (rect) info.rect = *rect;
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd *wnd, UINT_PTR id) {
    TOOLINFO info = Info(wnd, id);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd *wnd, UINT_PTR id) {
    TOOLINFO info = Info(wnd, id);
    info.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::GetText(CString &text, CWnd *wnd, UINT_PTR id) const {
    char buffer[1024] = {};
    TOOLINFO info = Info(wnd, id);
    info.lpszText = buffer;
    SendMessage(TTM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(&info));
    text = buffer;
}

void CToolTipCtrl::SetToolRect(CWnd *wnd, UINT_PTR id, LPCRECT rect) {
    TOOLINFO info = Info(wnd, id);
    if (rect) info.rect = *rect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}
