// ADAPTER (to move into platform/ui): CButton and CStatic for the skinned controls that derive from
// them (the layer's Create does not offer a new window to PreSubclassWindow, which these rely on),
// the reflection of WM_DRAWITEM to the control that is drawn, and the few names of the system the
// window layer does not declare yet (system cursor ids, WM_ICONERASEBKGND). Each is the least the
// skinned classes need; when the layer has its own, these go.
#pragma once

#include "platform/ui/Wnd.h"
#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/Controls.h"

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

class ZIRA_EXPORT CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id);
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
};

class ZIRA_EXPORT CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id = 0xFFFF);
};

} // namespace zov::layer
