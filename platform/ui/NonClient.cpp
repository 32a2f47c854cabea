// The non-client area of captioned windows: the frame around the client area, the caption with
// the icon, the title and the caption buttons, drawn into the window's picture like any other
// drawing, and the mouse on them (moving, sizing, the buttons). Windows without a caption have
// no non-client area: their borders are drawn inside their client area.
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/detail/Core.h"
#include "platform/ui/gdi/WinGdi.h"

#include <algorithm>
#include <functional>
#include <string>

namespace plat::ui {

namespace {

constexpr int kButtonWidth = 28; // a caption button; as high as the caption
constexpr int kCornerGrip = 16;  // the part of a sizing frame that sizes both ways
constexpr int kIconSize = 16;

bool Captioned(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

struct Layout {
    int frame = 0;
    RECT caption{}; // all in window coordinates, (0, 0) at the window's top-left
    RECT close{}, maximise{}, minimise{}, icon{};
    bool hasClose = false, hasMaximise = false, hasMinimise = false, hasIcon = false;
};

Layout LayoutOf(DWORD style, int width) {
    Layout l;
    const RECT widths = NonClientWidths(style, 0);
    l.frame = widths.left;
    const int top = l.frame, bottom = widths.top;
    l.caption = RECT{l.frame, top, width - l.frame, bottom};
    int right = l.caption.right;
    if (style & WS_SYSMENU) {
        l.hasClose = true;
        l.close = RECT{right - kButtonWidth, top, right, bottom};
        right -= kButtonWidth;
        // Either box shows both, the missing one disabled, as the original platform does.
        if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
            l.hasMaximise = l.hasMinimise = true;
            l.maximise = RECT{right - kButtonWidth, top, right, bottom};
            right -= kButtonWidth;
            l.minimise = RECT{right - kButtonWidth, top, right, bottom};
        }
        // Modal dialogs show no icon.
        l.hasIcon = !(style & DS_MODALFRAME);
        const int y = top + (bottom - top - kIconSize) / 2;
        l.icon = RECT{l.caption.left + 4, y, l.caption.left + 4 + kIconSize, y + kIconSize};
    }
    return l;
}

bool Contains(const RECT &r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

LRESULT HitTest(HWND hwnd, POINT screen) {
    RECT window{}, client{};
    DWORD style = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w) return HTNOWHERE;
        const POINT o = WindowOrigin(hwnd);
        window = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left),
                      o.y + (w->rect.bottom - w->rect.top)};
        client = w->client;
        style = w->style;
    }
    if (!Contains(window, screen)) return HTNOWHERE;
    const POINT p{screen.x - window.left, screen.y - window.top};
    if (Contains(client, p) || !Captioned(style)) return HTCLIENT;
    const int width = window.right - window.left, height = window.bottom - window.top;
    const Layout l = LayoutOf(style, width);
    const bool inFrame =
        p.x < l.frame || p.y < l.frame || p.x >= width - l.frame || p.y >= height - l.frame;
    if (inFrame) {
        if (!(style & WS_THICKFRAME) || IsZoomed(hwnd)) return HTBORDER;
        const bool left = p.x < kCornerGrip, right = p.x >= width - kCornerGrip;
        const bool top = p.y < kCornerGrip, bottom = p.y >= height - kCornerGrip;
        if (p.y < l.frame) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (p.y >= height - l.frame) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (p.x < l.frame) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
        return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    }
    if (l.hasClose && Contains(l.close, p)) return HTCLOSE;
    if (l.hasMaximise && Contains(l.maximise, p)) return HTMAXBUTTON;
    if (l.hasMinimise && Contains(l.minimise, p)) return HTMINBUTTON;
    if (l.hasIcon && p.x < l.icon.right + 2) return HTSYSMENU;
    return HTCAPTION;
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void DrawGlyphs(HDC dc, const Layout &l, DWORD style, bool zoomed, COLORREF ink) {
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    auto centre = [](const RECT &r) {
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    auto withPen = [&](COLORREF colour, const std::function<void()> &draw) {
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ old = SelectObject(dc, pen);
        draw();
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    if (l.hasClose) {
        const POINT c = centre(l.close);
        withPen(ink, [&] {
            for (int d = 0; d < 2; ++d) { // two pixels wide
                Line(dc, c.x - 5 + d, c.y - 5, c.x + 5 + d, c.y + 5);
                Line(dc, c.x - 5 + d, c.y + 4, c.x + 5 + d, c.y - 6);
            }
        });
    }
    if (l.hasMaximise) {
        const POINT c = centre(l.maximise);
        withPen((style & WS_MAXIMIZEBOX) ? ink : grey, [&] {
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
            if (zoomed) {
                Rectangle(dc, c.x - 5, c.y - 3, c.x + 3, c.y + 5);
                Line(dc, c.x - 3, c.y - 5, c.x + 5, c.y - 5);
                Line(dc, c.x + 4, c.y - 5, c.x + 4, c.y + 3);
            } else {
                Rectangle(dc, c.x - 5, c.y - 5, c.x + 5, c.y + 5);
                Line(dc, c.x - 5, c.y - 4, c.x + 5, c.y - 4);
            }
            SelectObject(dc, oldBrush);
        });
    }
    if (l.hasMinimise) {
        const POINT c = centre(l.minimise);
        withPen((style & WS_MINIMIZEBOX) ? ink : grey, [&] {
            Line(dc, c.x - 5, c.y + 3, c.x + 5, c.y + 3);
            Line(dc, c.x - 5, c.y + 4, c.x + 5, c.y + 4);
        });
    }
}

void PaintFrame(HWND hwnd, bool active) {
    DWORD style = 0;
    int width = 0, height = 0;
    std::string title;
    HICON icon = nullptr;
    HICON classIcon = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w || !Captioned(w->style)) return;
        style = w->style;
        width = w->rect.right - w->rect.left;
        height = w->rect.bottom - w->rect.top;
        title = w->text;
        icon = w->iconSmall ? w->iconSmall : w->iconBig;
        classIcon = w->cls->icon;
    }
    if (!icon) icon = classIcon;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    const Layout l = LayoutOf(style, width);
    const COLORREF face = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const COLORREF ink = GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    // The frame and the caption band in one colour, the client area left alone.
    HBRUSH faceBrush = CreateSolidBrush(face);
    const RECT widths = NonClientWidths(style, 0);
    const RECT bands[] = {{0, 0, width, widths.top},
                          {0, height - widths.bottom, width, height},
                          {0, widths.top, widths.left, height - widths.bottom},
                          {width - widths.right, widths.top, width, height - widths.bottom}};
    for (const RECT &band : bands)
        FillRect(dc, &band, faceBrush);
    DeleteObject(faceBrush);
    HBRUSH edge = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    const RECT outline{0, 0, width, height};
    FrameRect(dc, &outline, edge);
    DeleteObject(edge);

    int textLeft = l.caption.left + 8;
    if (l.hasIcon && icon) {
        DrawIconEx(dc, l.icon.left, l.icon.top, icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
        textLeft = l.icon.right + 6;
    }
    int textRight = l.caption.right - 4;
    if (l.hasClose) textRight = l.close.left - 4;
    if (l.hasMinimise) textRight = l.minimise.left - 4;
    RECT text{textLeft, l.caption.top, textRight, l.caption.bottom};
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    DrawText(dc, title.c_str(), -1, &text,
             DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    DrawGlyphs(dc, l, style, IsZoomed(hwnd) != FALSE, ink);
    ReleaseDC(hwnd, dc);
}

// Follows the mouse with the left button held until it goes up (true) or Escape is pressed or
// the capture is lost (false); move hears every position on the way, in screen coordinates.
bool TrackMouse(HWND hwnd, const std::function<void(POINT)> &move, POINT *end) {
    SetCapture(hwnd);
    bool released = false;
    MSG msg;
    while (GetCapture() == hwnd) {
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == 0) { // left for the outer loop
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) break;
        if (msg.message == WM_MOUSEMOVE) {
            move(msg.pt);
        } else if (msg.message == WM_LBUTTONUP) {
            *end = msg.pt;
            released = true;
            break;
        } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            break;
        } else if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR) {
            DispatchMessage(&msg);
        }
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    return released;
}

// The window's rectangle in its parent's client coordinates (the screen's for a top-level one).
RECT PlacedRect(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    return w ? w->rect : RECT{};
}

// SC_MOVE and SC_SIZE: the window follows the mouse; Escape puts it back.
void MoveOrSize(HWND hwnd, UINT edge, POINT start) {
    const RECT before = PlacedRect(hwnd);
    MINMAXINFO limits{};
    const RECT widths = NonClientWidths(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)), 0);
    limits.ptMinTrackSize =
        POINT{widths.left + widths.right + 3 * kButtonWidth + 40, widths.top + widths.bottom};
    limits.ptMaxTrackSize = POINT{0x7FFF, 0x7FFF};
    if (edge) SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    auto place = [&](POINT at) {
        const int dx = at.x - start.x, dy = at.y - start.y;
        RECT r = before;
        if (!edge) {
            r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        } else {
            // The sizing edges, as WMSZ_ numbers them: 1 left, 2 right, 3 top, 6 bottom, with
            // the corners in between.
            const bool left = edge == 1 || edge == 4 || edge == 7;
            const bool right = edge == 2 || edge == 5 || edge == 8;
            const bool top = edge == 3 || edge == 4 || edge == 5;
            const bool bottom = edge == 6 || edge == 7 || edge == 8;
            auto clampWidth = [&](LONG w) {
                return std::clamp<LONG>(w, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
            };
            auto clampHeight = [&](LONG h) {
                return std::clamp<LONG>(h, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
            };
            if (left) r.left = r.right - clampWidth(before.right - before.left - dx);
            if (right) r.right = r.left + clampWidth(before.right - before.left + dx);
            if (top) r.top = r.bottom - clampHeight(before.bottom - before.top - dy);
            if (bottom) r.bottom = r.top + clampHeight(before.bottom - before.top + dy);
        }
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (edge ? 0 : SWP_NOSIZE));
        UpdateWindow(hwnd);
    };
    POINT end{};
    if (TrackMouse(hwnd, place, &end)) {
        place(end);
    } else if (IsWindow(hwnd)) {
        SetWindowPos(hwnd, nullptr, before.left, before.top, before.right - before.left,
                     before.bottom - before.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// A caption button acts when the button goes up over it.
void PressCaptionButton(HWND hwnd, LRESULT hit) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (hit == HTMAXBUTTON && !(style & WS_MAXIMIZEBOX)) return;
    if (hit == HTMINBUTTON && !(style & WS_MINIMIZEBOX)) return;
    POINT end{};
    if (!TrackMouse(
            hwnd, [](POINT) {}, &end))
        return;
    if (!IsWindow(hwnd) || HitTest(hwnd, end) != hit) return;
    WPARAM command = SC_CLOSE;
    if (hit == HTMINBUTTON) command = SC_MINIMIZE;
    if (hit == HTMAXBUTTON) command = IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
    SendMessage(hwnd, WM_SYSCOMMAND, command, MAKELPARAM(end.x, end.y));
}

} // namespace

RECT NonClientWidths(DWORD style, DWORD) {
    if (!Captioned(style)) return RECT{};
    const int frame = GetSystemMetrics((style & WS_THICKFRAME) ? SM_CXFRAME : SM_CXDLGFRAME);
    return RECT{frame, frame + GetSystemMetrics(SM_CYCAPTION), frame, frame};
}

LRESULT DefNonClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCALCSIZE: {
        auto *r = reinterpret_cast<RECT *>(lParam);
        if (!r) return 0;
        const RECT widths = NonClientWidths(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)),
                                            static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE)));
        r->left += widths.left;
        r->top += widths.top;
        r->right = std::max(r->left, r->right - widths.right);
        r->bottom = std::max(r->top, r->bottom - widths.bottom);
        return 0;
    }
    case WM_NCHITTEST:
        return HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
        PaintFrame(hwnd, GetAncestor(hwnd, GA_ROOT) == GetActiveWindow());
        return 0;
    case WM_NCACTIVATE:
        PaintFrame(hwnd, wParam != FALSE);
        return TRUE;
    case WM_NCLBUTTONDOWN:
        switch (wParam) {
        case HTCAPTION:
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            break;
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOM:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE | (wParam - HTLEFT + 1), lParam);
            break;
        case HTCLOSE:
        case HTMINBUTTON:
        case HTMAXBUTTON:
            PressCaptionButton(hwnd, static_cast<LRESULT>(wParam));
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDBLCLK: {
        const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        // A second press on a caption button is a press like the first.
        if (wParam == HTCLOSE || wParam == HTMINBUTTON || wParam == HTMAXBUTTON)
            PressCaptionButton(hwnd, static_cast<LRESULT>(wParam));
        else if (wParam == HTSYSMENU)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        else if (wParam == HTCAPTION && (style & WS_MAXIMIZEBOX))
            SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    }
    default:
        return 0;
    }
}

void MoveOrSizeWindow(HWND hwnd, WPARAM command, LPARAM lParam) {
    POINT start{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if ((command & 0xFFF0) == SC_MOVE)
        MoveOrSize(hwnd, 0, start);
    else
        MoveOrSize(hwnd, static_cast<UINT>(command & 0x000F), start);
}

} // namespace plat::ui

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
    if (!rect) return FALSE;
    const RECT widths = plat::ui::NonClientWidths(style, exStyle);
    rect->left -= widths.left;
    rect->top -= widths.top;
    rect->right += widths.right;
    rect->bottom += widths.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}
