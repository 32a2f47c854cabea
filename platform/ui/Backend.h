// What a display backend (and, headless, a test) gives the user-interface layer: the screen size,
// the system window classes, and raw mouse and keyboard input. Input is queued to the thread of
// the window it is meant for (the capture window, the window under the point, or the focus) and
// becomes messages when that thread retrieves it: hit-test, WM_SETCURSOR, activation, then the
// mouse or key message.
#pragma once

#include "platform/ui/WinUser.h"

namespace plat::ui {

// The desktop's size in pixels (1920 x 1080 until set).
void SetScreenSize(int width, int height);

// Registers or replaces a class that every thread can use (the standard controls).
void RegisterSystemClass(const WNDCLASS &windowClass);

// Mouse input at a screen point: WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
// WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP; a wheel turn (delta in multiples of 120).
void InjectMouse(UINT message, POINT screenPoint);
void InjectWheel(POINT screenPoint, int delta);
// A key going down or up (virtual key); the key state follows.
void InjectKey(UINT virtualKey, bool down);
// A typed character (a Unicode code point) that no key produces: WM_CHAR to the focus.
void InjectChar(UINT codePoint);

// Waits until the thread is blocked waiting for messages with none to retrieve (or has ended);
// false on time-out.
bool WaitForThreadIdle(DWORD threadId, DWORD timeoutMs);

// A backend that shows windows sleeps until what it shows may have changed: a top-level window
// shown, hidden, moved, sized, retitled, restyled or activated, or a picture drawn (the
// composition tells). The hook runs on the thread that made the change, possibly with the
// window table locked, and must do no more than wake the backend; null removes it.
void SetScreenChangeHook(void (*hook)());
void NoteScreenChange();

} // namespace plat::ui

namespace plat::ui {

// Device contexts come from the drawing layer: get is called by BeginPaint and GetDC (whole is
// true for GetWindowDC), release by EndPaint and ReleaseDC. Until a provider is installed, the DC
// handed out is a memory DC of its own: every drawing call works and nothing is shown.
struct DcProvider {
    HDC (*get)(HWND hwnd, bool whole);
    void (*release)(HWND hwnd, HDC dc);
};
// Installs a provider and returns the one it replaces (so that a test's provider can be undone).
DcProvider SetDcProvider(const DcProvider &provider);

} // namespace plat::ui
