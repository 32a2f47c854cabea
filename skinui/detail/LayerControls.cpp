#include "skinui/detail/LayerControls.h"

namespace zov::layer {

bool ReflectDrawItem(WPARAM wParam, LPARAM lParam, LRESULT *result) {
    auto *dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
    if (!dis || !dis->hwndItem) return false;
    CWnd *child = CWnd::FromHandlePermanent(dis->hwndItem);
    return child && child->OnChildNotify(WM_DRAWITEM, wParam, lParam, result);
}

IMPLEMENT_DYNAMIC(CButton, CWnd)

// The window layer's Create does not offer the new window to PreSubclassWindow; the wrappers
// rely on it (owner drawing, the notify style), so their Create does.
BOOL CButton::Create(LPCTSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id) {
    if (!CWnd::Create(WC_BUTTON, text, style, rect, parent, id)) return FALSE;
    PreSubclassWindow();
    return TRUE;
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
}

int CButton::GetCheck() const {
    return static_cast<int>(SendMessage(BM_GETCHECK));
}
void CButton::SetCheck(int check) {
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}
UINT CButton::GetState() const {
    return static_cast<UINT>(SendMessage(BM_GETSTATE));
}
UINT CButton::GetButtonStyle() const {
    return GetStyle() & 0xFFFF;
}
void CButton::SetButtonStyle(UINT style, BOOL redraw) {
    SendMessage(BM_SETSTYLE, style, redraw);
}

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id) {
    if (!CWnd::Create(WC_STATIC, text, style, rect, parent, id)) return FALSE;
    PreSubclassWindow();
    return TRUE;
}

} // namespace zov::layer
