#include "platform/ui/ctrl/mfc/SliderCtrl.h"

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

BOOL CSliderCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id) {
    return CWnd::Create(TRACKBAR_CLASS, nullptr, style, rect, parent, id);
}
