#include "skinui/detail/LayerControls.h"

namespace zov::layer {

bool ReflectDrawItem(WPARAM wParam, LPARAM lParam, LRESULT *result) {
    auto *dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
    if (!dis || !dis->hwndItem) return false;
    CWnd *child = CWnd::FromHandlePermanent(dis->hwndItem);
    return child && child->OnChildNotify(WM_DRAWITEM, wParam, lParam, result);
}

IMPLEMENT_DYNAMIC(CButton, ::CButton)

BOOL CButton::Create(LPCTSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id) {
    if (!::CButton::Create(text, style, rect, parent, id)) return FALSE;
    PreSubclassWindow();
    return TRUE;
}

IMPLEMENT_DYNAMIC(CStatic, ::CStatic)

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id) {
    if (!::CStatic::Create(text, style, rect, parent, id)) return FALSE;
    PreSubclassWindow();
    return TRUE;
}

} // namespace zov::layer
