#include "platform/ui/docview/ListView.h"

IMPLEMENT_DYNCREATE(CListView, CCtrlView)

CListView::CListView() : CCtrlView("SysListView32", m_control) {}

CListView::~CListView() {
    m_control.m_hWnd = nullptr; // never destroys the view's window
}
