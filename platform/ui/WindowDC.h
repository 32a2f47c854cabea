// The device contexts of a window: the paint DC of WM_PAINT (BeginPaint/EndPaint), the client DC
// (GetDC/ReleaseDC) and the whole-window DC (GetWindowDC/ReleaseDC): drawing classes of the window
// layer, which hands out the DCs (over the window's composed picture, see gdi/SurfaceDC.h) and
// takes them back.
#pragma once

#include "platform/ui/WinUser.h"
#include "platform/ui/gdi/DC.h"

class CWnd;

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd *wnd); // BeginPaint; the DC is attached
    ~CPaintDC() override;         // EndPaint; the DC is detached first
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd *wnd); // GetDC (a null window: the screen)
    ~CClientDC() override;         // ReleaseDC

protected:
    HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd *wnd); // GetWindowDC
    ~CWindowDC() override;         // ReleaseDC

protected:
    HWND m_hWnd = nullptr;
};
