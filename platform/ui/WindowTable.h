// The window table as the layers beside the window core read it (the composition and the screen
// of the display layer): each window's record and the lock that guards them all.
#pragma once

#include "platform/ui/WinUser.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat::ui {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int wndExtra = 0;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

struct Queue;

struct Window {
    HWND hwnd = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    HWND parent = nullptr; // null for a top-level window (the desktop's child)
    HWND owner = nullptr;
    std::vector<HWND> children; // z-order, topmost first
    RECT rect{};                // in the parent's client coordinates (screen for top-level)
    RECT client{};              // the client area in the window's own coordinates (WM_NCCALCSIZE)
    RECT restore{};             // the rectangle before minimising or maximising
    std::string text;
    std::vector<std::pair<std::string, HANDLE>> props;
    LONG_PTR userData = 0;
    std::map<int, LONG_PTR> extra; // window extra bytes by offset (dialogs' DWLP_ values)
    DWORD threadId = 0;
    std::shared_ptr<Queue> queue;
    HFONT font = nullptr;
    HICON iconSmall = nullptr;
    HICON iconBig = nullptr;
    bool destroying = false;
    // Invalidation: a pending WM_PAINT with the bounding rectangle of what was invalidated.
    bool needPaint = false;
    bool needErase = false;
    RECT update{};
    unsigned validations = 0; // times its pending paint was ended (BeginPaint, ValidateRect, ...)
};

// The window table; guarded by WindowLock().
std::recursive_mutex &WindowLock();
std::shared_ptr<Window> FindWindowData(HWND hwnd); // takes the lock; null for a dead handle
Window *WindowPtr(HWND hwnd);                      // with the lock held
std::vector<HWND> TopLevelWindows();               // z-order, with the lock held
std::vector<HWND> &SiblingList(Window &window);    // with the lock held
RECT ScreenRect();
POINT ClientOrigin(HWND hwnd); // screen position of the client's (0, 0); with the lock held
POINT WindowOrigin(HWND hwnd); // screen position of the window's top-left; with the lock held
// The client area's rectangle in the window's client coordinates, (0, 0) at its top-left.
RECT ClientBounds(const Window &window);
// WindowFromPoint as if the windows passed over (those that answered HTTRANSPARENT) were not
// there: the window beneath them at the point, a sibling lower in z-order before the parent.
HWND WindowFromPointPassingOver(POINT point, const std::vector<HWND> &passedOver);

} // namespace plat::ui
