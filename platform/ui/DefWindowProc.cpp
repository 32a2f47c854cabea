// The default behaviour of a window for the messages its procedure passes on.
#include "platform/ui/Backend.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/detail/Core.h"
#include "platform/ui/gdi/WinGdi.h"

#include <algorithm>
#include <cstring>

using namespace plat::ui;

namespace {

// Copies text into a buffer of the given size, cut at a UTF-8 character boundary.
LRESULT CopyText(const std::string &text, WPARAM size, LPARAM buffer) {
    char *out = reinterpret_cast<char *>(buffer);
    if (!out || size == 0) return 0;
    size_t n = std::min<size_t>(text.size(), size - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

bool IsChildWindow(HWND hwnd) {
    return (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) != 0;
}

} // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT: {
        bool captioned = false, topLevel = false;
        {
            std::lock_guard<std::recursive_mutex> guard(WindowLock());
            Window *w = WindowPtr(hwnd);
            if (!w) return FALSE;
            w->text = lParam ? reinterpret_cast<const char *>(lParam) : "";
            captioned = NonClientWidths(w->style, w->exStyle).top > 0;
            topLevel = w->parent == nullptr;
        }
        if (captioned) SendMessage(hwnd, WM_NCPAINT, 1, 0); // the title shows at once
        if (topLevel) NoteScreenChange();                   // and on the screen's window
        return TRUE;
    }
    case WM_GETTEXT: {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        return w ? CopyText(w->text, wParam, lParam) : 0;
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_SETFONT: {
        {
            std::lock_guard<std::recursive_mutex> guard(WindowLock());
            if (Window *w = WindowPtr(hwnd)) w->font = reinterpret_cast<HFONT>(wParam);
        }
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_GETFONT: {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        return w ? reinterpret_cast<LRESULT>(w->font) : 0;
    }
    case WM_SETICON:
    case WM_GETICON: {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w) return 0;
        HICON &slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
        HICON previous = slot;
        if (message == WM_SETICON) slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_NCCALCSIZE:
    case WM_NCHITTEST:
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        return DefNonClientProc(hwnd, message, wParam, lParam);
    case WM_SETCURSOR: {
        if (IsChildWindow(hwnd) && SendMessage(GetParent(hwnd), WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (LOWORD(lParam) != HTCLIENT) return FALSE;
        auto w = FindWindowData(hwnd);
        if (!w || !w->cls->cursor) return FALSE;
        SetCursor(w->cls->cursor);
        return TRUE;
    }
    case WM_MOUSEACTIVATE:
        if (IsChildWindow(hwnd)) {
            LRESULT r = SendMessage(GetParent(hwnd), WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        if (IsChildWindow(hwnd)) return SendMessage(GetParent(hwnd), message, wParam, lParam);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        auto w = FindWindowData(hwnd);
        if (!w || !w->cls->background) return 0;
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, w->cls->background);
        return 1;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto *pos = reinterpret_cast<const WINDOWPOS *>(lParam);
        if (!pos) return 0;
        // Both tell of the client area: its place in the parent and its size.
        RECT client{};
        {
            std::lock_guard<std::recursive_mutex> guard(WindowLock());
            Window *w = WindowPtr(hwnd);
            if (!w) return 0;
            client = w->client;
        }
        if (!(pos->flags & SWP_NOMOVE))
            SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(pos->x + client.left, pos->y + client.top));
        if (!(pos->flags & SWP_NOSIZE) || (pos->flags & SWP_FRAMECHANGED)) {
            DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
            WPARAM type = (style & WS_MAXIMIZE)   ? SIZE_MAXIMIZED
                          : (style & WS_MINIMIZE) ? SIZE_MINIMIZED
                                                  : SIZE_RESTORED;
            SendMessage(hwnd, WM_SIZE, type,
                        MAKELPARAM(client.right - client.left, client.bottom - client.top));
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) {
            HWND focus = GetFocus();
            if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
        }
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_MOVE:
        case SC_SIZE:
            MoveOrSizeWindow(hwnd, wParam, lParam);
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}
