// ADAPTER (to move into platform/ui): the layer's CButton and CStatic do not offer a window they
// create to PreSubclassWindow, which the skinned controls rely on (owner drawing, the notify
// style), so those controls derive from them through a Create that does. Also the reflection of
// WM_DRAWITEM to the control that is drawn, and the few names of the system the window layer does
// not declare yet (system cursor ids, WM_ICONERASEBKGND). Each is the least the skinned classes
// need; when the layer has its own, these go.
#pragma once

#include "platform/ui/Wnd.h"
#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/ctrl/mfc/Button.h"

#ifndef WM_ICONERASEBKGND
#define WM_ICONERASEBKGND 0x0027
#endif
#ifndef IDC_ARROW
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#endif

namespace zov::layer {

// Reflection: the parent hands WM_DRAWITEM to the object of the control that is drawn.
// True when a control object took it.
bool ReflectDrawItem(WPARAM wParam, LPARAM lParam, LRESULT *result);

// The layer's button and static, whose Create also offers the new window to PreSubclassWindow.
class ZIRA_EXPORT CButton : public ::CButton {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id);
};

class ZIRA_EXPORT CStatic : public ::CStatic {
    DECLARE_DYNAMIC(CStatic)
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id = 0xFFFF);
};

} // namespace zov::layer
