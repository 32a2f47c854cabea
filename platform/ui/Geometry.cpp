// Window geometry, z-order, visibility and the enabled state.
#include "platform/ui/Backend.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/detail/Core.h"
#include "platform/ui/detail/Hooks.h"

#include <algorithm>

using namespace plat::ui;

namespace {

bool IsDesktopWindow(HWND hwnd) {
    return hwnd == GetDesktopWindow();
}

bool InBand(HWND hwnd, bool topmost) {
    Window *w = WindowPtr(hwnd);
    return w && ((w->exStyle & WS_EX_TOPMOST) != 0) == topmost;
}

// Moves a window within its siblings (with WindowLock held).
void Reorder(Window &w, HWND insertAfter) {
    auto &list = SiblingList(w);
    list.erase(std::remove(list.begin(), list.end(), w.hwnd), list.end());
    const bool topLevel = w.parent == nullptr;
    if (topLevel && insertAfter == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
    if (topLevel && insertAfter == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
    const bool topmost = topLevel && (w.exStyle & WS_EX_TOPMOST);
    auto pos = list.end();
    if (insertAfter == HWND_BOTTOM) {
        pos = list.end();
        if (topmost) // a topmost window stays above the others
            pos = std::find_if(list.begin(), list.end(), [](HWND h) { return !InBand(h, true); });
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST ||
               insertAfter == HWND_NOTOPMOST) {
        pos = list.begin();
        if (topLevel && !topmost)
            pos = std::find_if(list.begin(), list.end(), [](HWND h) { return !InBand(h, true); });
    } else {
        pos = std::find(list.begin(), list.end(), insertAfter);
        pos = pos == list.end() ? list.begin() : pos + 1;
        if (topLevel) { // keep the bands apart
            auto firstNormal =
                std::find_if(list.begin(), list.end(), [](HWND h) { return !InBand(h, true); });
            if (topmost && pos > firstNormal) pos = firstNormal;
            if (!topmost && pos < firstNormal) pos = firstNormal;
        }
    }
    list.insert(pos, w.hwnd);
}

void InvalidateWhole(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

} // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w || IsDesktopWindow(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (flags & SWP_NOMOVE) {
            pos.x = w->rect.left;
            pos.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            pos.cx = w->rect.right - w->rect.left;
            pos.cy = w->rect.bottom - w->rect.top;
        }
    }
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    bool moved = false, sized = false, shown = false, hidden = false;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w) return FALSE;
        pos.cx = std::max(pos.cx, 0);
        pos.cy = std::max(pos.cy, 0);
        RECT r{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
        moved = r.left != w->rect.left || r.top != w->rect.top;
        sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
                (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
        w->rect = r;
        if (!(pos.flags & SWP_NOZORDER)) Reorder(*w, pos.hwndInsertAfter);
        shown = (pos.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
        hidden = (pos.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE);
        if (shown) w->style |= WS_VISIBLE;
        if (hidden) w->style &= ~WS_VISIBLE;
    }
    if (sized || (flags & SWP_FRAMECHANGED)) RecalcClientArea(hwnd, false);
    if (!moved) pos.flags |= SWP_NOMOVE;
    if (!sized) pos.flags |= SWP_NOSIZE;
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if ((sized || shown) && !(flags & SWP_NOREDRAW)) InvalidateWhole(hwnd);
    if ((moved || sized || hidden) && !(flags & SWP_NOREDRAW)) {
        HWND parent = GetAncestor(hwnd, GA_PARENT);
        if (parent && !IsDesktopWindow(parent)) InvalidateWhole(parent);
    }
    if (shown) NoteWindowChange();
    if (GetAncestor(hwnd, GA_ROOT) == hwnd) NoteScreenChange();
    if (shown && !(flags & SWP_NOACTIVATE) && !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD))
        SetActiveWindow(hwnd);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, NULL, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    if (!w || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    POINT origin = WindowOrigin(hwnd);
    *rect = RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
                 origin.y + (w->rect.bottom - w->rect.top)};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    if (!w || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = ClientBounds(*w);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    if (!WindowPtr(hwnd) || !point) return FALSE;
    POINT origin = ClientOrigin(hwnd);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    if (!WindowPtr(hwnd) || !point) return FALSE;
    POINT origin = ClientOrigin(hwnd);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    POINT a = from ? ClientOrigin(from) : POINT{0, 0};
    POINT b = to ? ClientOrigin(to) : POINT{0, 0};
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

namespace {

bool Contains(const RECT &r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The deepest visible window at a point in the window's own coordinates, (0, 0) at its top-left
// (with the lock held): the window itself on its frame; disabled children are passed over in
// favour of their parent, and so are those listed.
HWND DeepestAt(HWND hwnd, POINT p, const std::vector<HWND> &passedOver) {
    Window *w = WindowPtr(hwnd);
    if (!w || !Contains(w->client, p)) return hwnd;
    p = POINT{p.x - w->client.left, p.y - w->client.top};
    for (HWND child : w->children) {
        Window *c = WindowPtr(child);
        if (!c || !(c->style & WS_VISIBLE) || !Contains(c->rect, p)) continue;
        if (std::find(passedOver.begin(), passedOver.end(), child) != passedOver.end()) continue;
        if (c->style & WS_DISABLED) return hwnd;
        return DeepestAt(child, POINT{p.x - c->rect.left, p.y - c->rect.top}, passedOver);
    }
    return hwnd;
}

} // namespace

namespace plat::ui {

HWND WindowFromPointPassingOver(POINT point, const std::vector<HWND> &passedOver) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    for (HWND top : TopLevelWindows()) {
        Window *w = WindowPtr(top);
        if (!w || !(w->style & WS_VISIBLE) || !Contains(w->rect, point)) continue;
        if (std::find(passedOver.begin(), passedOver.end(), top) != passedOver.end()) continue;
        return DeepestAt(top, POINT{point.x - w->rect.left, point.y - w->rect.top}, passedOver);
    }
    return NULL;
}

} // namespace plat::ui

HWND WindowFromPoint(POINT point) {
    return plat::ui::WindowFromPointPassingOver(point, {});
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(parent);
    if (!w) return NULL;
    if (!Contains(ClientBounds(*w), point)) return NULL;
    for (HWND child : w->children)
        if (Window *c = WindowPtr(child); c && Contains(c->rect, point)) return child;
    return parent;
}

int GetSystemMetrics(int index) {
    RECT screen = ScreenRect();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return screen.right - screen.left;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
        return screen.bottom - screen.top;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    default:
        return 0;
    }
}

BOOL ShowWindow(HWND hwnd, int command) {
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (!IsWindow(hwnd)) return FALSE;
    const BOOL wasVisible = (style & WS_VISIBLE) ? TRUE : FALSE;
    const bool show = command != SW_HIDE;
    if (show != (wasVisible != 0)) {
        SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                     (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOACTIVATE;
        SetWindowPos(hwnd, NULL, 0, 0, 0, 0, flags);
    }
    RECT area{};
    UINT sizeType = SIZE_RESTORED;
    bool resize = false;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w) return wasVisible;
        const DWORD state = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
        switch (command) {
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            if (!(state & WS_MINIMIZE)) {
                if (!state) w->restore = w->rect;
                w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
                area = w->rect; // kept: a minimised window is only marked so here
                sizeType = SIZE_MINIMIZED;
                resize = true;
            }
            break;
        case SW_MAXIMIZE:
            if (!(state & WS_MAXIMIZE)) {
                if (!state) w->restore = w->rect;
                w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
                if (Window *p = WindowPtr(w->parent))
                    area = ClientBounds(*p);
                else
                    area = ScreenRect();
                sizeType = SIZE_MAXIMIZED;
                resize = true;
            }
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            if (state) {
                w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                area = w->restore;
                resize = true;
            }
            break;
        default:
            break;
        }
    }
    if (resize) {
        SetWindowPos(hwnd, NULL, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // WM_WINDOWPOSCHANGED reports a new size; a minimised window keeps its rectangle here.
        if (sizeType == SIZE_MINIMIZED) SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    }
    const bool activate = show && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                          command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE &&
                          !(style & WS_CHILD);
    if (activate) SetActiveWindow(hwnd);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    for (Window *w = WindowPtr(hwnd); w; w = WindowPtr(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!(w->style & WS_CHILD)) return TRUE;
    }
    return FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (!IsWindow(hwnd)) return FALSE;
    const BOOL wasDisabled = (style & WS_DISABLED) ? TRUE : FALSE;
    if ((enable != FALSE) == (wasDisabled != FALSE)) {
        {
            std::lock_guard<std::recursive_mutex> guard(WindowLock());
            if (Window *w = WindowPtr(hwnd))
                w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
        }
        if (!enable) {
            HWND focus = GetFocus();
            if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(NULL);
            HWND capture = GetCapture();
            if (capture && (capture == hwnd || IsChild(hwnd, capture))) ReleaseCapture();
        }
        SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    return (GetWindowLong(hwnd, GWL_STYLE) & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    return (GetWindowLong(hwnd, GWL_STYLE) & WS_MAXIMIZE) ? TRUE : FALSE;
}
