#include "platform/ui/ctrl/mfc/ToolBarCtrl.h"

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

BOOL CToolBarCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id) {
    return CWnd::Create(TOOLBARCLASSNAME, nullptr, style, rect, parent, id);
}
