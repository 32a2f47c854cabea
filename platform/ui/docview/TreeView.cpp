#include "platform/ui/docview/TreeView.h"

IMPLEMENT_DYNCREATE(CTreeView, CCtrlView)

CTreeView::CTreeView() : CCtrlView("SysTreeView32", m_control) {}

CTreeView::~CTreeView() {
    m_control.m_hWnd = nullptr; // never destroys the view's window
}
