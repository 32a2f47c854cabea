#include "platform/ui/ctrl/mfc/RectTracker.h"

#include <algorithm>
#include <cstdlib>

namespace {

RECT Normalized(const RECT &r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

} // namespace

UINT CRectTracker::GetHandleMask() const {
    // Side handles only when the rectangle is large enough to show them apart from the corners.
    UINT mask = 0x0F;
    const RECT r = Normalized(m_rect);
    const int size = m_nHandleSize * 4;
    if (r.right - r.left >= size) mask |= 0x50;
    if (r.bottom - r.top >= size) mask |= 0xA0;
    return mask;
}

RECT CRectTracker::HandleRect(int handle) const {
    const RECT r = Normalized(m_rect);
    const int size = m_nHandleSize;
    const int out = (m_nStyle & resizeOutside) ? size : 0;
    const int left = r.left - out, top = r.top - out;
    const int right = r.right + out - size, bottom = r.bottom + out - size;
    const int midX = (r.left + r.right - size) / 2, midY = (r.top + r.bottom - size) / 2;
    int x = left, y = top;
    switch (handle) {
    case hitTopLeft:
        break;
    case hitTopRight:
        x = right;
        break;
    case hitBottomRight:
        x = right;
        y = bottom;
        break;
    case hitBottomLeft:
        y = bottom;
        break;
    case hitTop:
        x = midX;
        break;
    case hitRight:
        x = right;
        y = midY;
        break;
    case hitBottom:
        x = midX;
        y = bottom;
        break;
    case hitLeft:
        y = midY;
        break;
    default:
        return RECT{};
    }
    return RECT{x, y, x + size, y + size};
}

void CRectTracker::GetTrueRect(LPRECT rect) const {
    if (!rect) return;
    RECT r = Normalized(m_rect);
    if (m_nStyle & resizeOutside) InflateRect(&r, m_nHandleSize, m_nHandleSize);
    if (m_nStyle & hatchedBorder) InflateRect(&r, m_nHandleSize - 1, m_nHandleSize - 1);
    *rect = r;
}

void CRectTracker::Draw(CDC *dc) const {
    if (!dc) return;
    HDC hdc = dc->GetSafeHdc();
    const int saved = SaveDC(hdc);
    const RECT r = Normalized(m_rect);
    if (m_nStyle & (solidLine | dottedLine)) {
        HPEN pen = CreatePen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
        HGDIOBJ oldPen = SelectObject(hdc, pen);
        HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
        Rectangle(hdc, r.left, r.top, r.right, r.bottom);
        SelectObject(hdc, oldPen);
        SelectObject(hdc, oldBrush);
        DeleteObject(pen);
    }
    if (m_nStyle & (hatchInside | hatchedBorder)) {
        HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
        SetBkMode(hdc, TRANSPARENT);
        if (m_nStyle & hatchInside) {
            RECT inside = r;
            InflateRect(&inside, -1, -1);
            FillRect(hdc, &inside, hatch);
        }
        if (m_nStyle & hatchedBorder) {
            RECT outer;
            GetTrueRect(&outer);
            const int w = m_nHandleSize - 1;
            const RECT bands[4] = {{outer.left, outer.top, outer.right, r.top},
                                   {outer.left, r.bottom, outer.right, outer.bottom},
                                   {outer.left, r.top, r.left, r.bottom},
                                   {r.right, r.top, outer.right, r.bottom}};
            for (const RECT &band : bands)
                if (w > 0) FillRect(hdc, &band, hatch);
        }
        DeleteObject(hatch);
    }
    if (m_nStyle & (resizeInside | resizeOutside)) {
        const UINT mask = GetHandleMask();
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        for (int handle = 0; handle < 8; ++handle)
            if (mask & (1u << handle)) {
                const RECT h = HandleRect(handle);
                FillRect(hdc, &h, black);
            }
        DeleteObject(black);
    }
    RestoreDC(hdc, saved);
}

int CRectTracker::HitTest(CPoint point) const {
    RECT outer;
    GetTrueRect(&outer);
    if (!PtInRect(&outer, point)) return hitNothing;
    if (m_nStyle & (resizeInside | resizeOutside)) {
        const UINT mask = GetHandleMask();
        for (int handle = 0; handle < 8; ++handle) {
            const RECT h = HandleRect(handle);
            if ((mask & (1u << handle)) && PtInRect(&h, point)) return NormalizeHit(handle);
        }
    }
    return hitMiddle;
}

int CRectTracker::NormalizeHit(int handle) const {
    if (handle == hitMiddle || handle == hitNothing) return handle;
    // A rectangle turned inside out swaps its left and right (and top and bottom) handles.
    static const int swapX[8] = {hitTopRight, hitTopLeft, hitBottomLeft, hitBottomRight,
                                 hitTop,      hitLeft,    hitBottom,     hitRight};
    static const int swapY[8] = {hitBottomLeft, hitBottomRight, hitTopRight, hitTopLeft,
                                 hitBottom,     hitRight,       hitTop,      hitLeft};
    if (m_rect.right < m_rect.left) handle = swapX[handle];
    if (m_rect.bottom < m_rect.top) handle = swapY[handle];
    return handle;
}

BOOL CRectTracker::SetCursor(CWnd *wnd, UINT hitTest) const {
    if (!wnd || hitTest != HTCLIENT) return FALSE;
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(wnd->m_hWnd, &p);
    return HitTest(CPoint(p.x, p.y)) != hitNothing ? TRUE : FALSE;
}

void CRectTracker::AdjustRect(int, LPRECT) {}

void CRectTracker::OnChangedRect(const CRect &) {}

BOOL CRectTracker::Track(CWnd *wnd, CPoint point, BOOL allowInvert, CWnd *) {
    const int handle = HitTest(point);
    if (handle < 0) return FALSE;
    return TrackHandle(handle, wnd, point, allowInvert != FALSE);
}

BOOL CRectTracker::TrackRubberBand(CWnd *wnd, CPoint point, BOOL allowInvert) {
    m_rect = CRect(point.x, point.y, point.x, point.y);
    return TrackHandle(hitBottomRight, wnd, point, allowInvert != FALSE);
}

BOOL CRectTracker::TrackHandle(int handle, CWnd *wnd, CPoint point, bool allowInvert) {
    if (!wnd || !wnd->m_hWnd) return FALSE;
    HWND hwnd = wnd->m_hWnd;
    const CRect start = m_rect;
    SetCapture(hwnd);
    bool moved = false, cancelled = false, done = false;
    MSG msg;
    while (!done) {
        if (!IsWindow(hwnd) || GetCapture() != hwnd) {
            cancelled = true;
            break;
        }
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            cancelled = true;
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            if (msg.hwnd != hwnd) MapWindowPoints(msg.hwnd, hwnd, &p, 1);
            const int dx = p.x - point.x, dy = p.y - point.y;
            const CRect old = m_rect;
            CRect next = start;
            if (handle == hitMiddle) {
                OffsetRect(&next, dx, dy);
            } else {
                if (handle == hitTopLeft || handle == hitBottomLeft || handle == hitLeft)
                    next.left += dx;
                if (handle == hitTopRight || handle == hitBottomRight || handle == hitRight)
                    next.right += dx;
                if (handle == hitTopLeft || handle == hitTopRight || handle == hitTop)
                    next.top += dy;
                if (handle == hitBottomLeft || handle == hitBottomRight || handle == hitBottom)
                    next.bottom += dy;
                if (!allowInvert) {
                    // The moved side stops at the minimum size from the other.
                    if (next.right - next.left < m_sizeMin.cx) {
                        if (next.left != start.left)
                            next.left = next.right - m_sizeMin.cx;
                        else
                            next.right = next.left + m_sizeMin.cx;
                    }
                    if (next.bottom - next.top < m_sizeMin.cy) {
                        if (next.top != start.top)
                            next.top = next.bottom - m_sizeMin.cy;
                        else
                            next.bottom = next.top + m_sizeMin.cy;
                    }
                }
            }
            AdjustRect(handle, &next);
            if (!EqualRect(&next, &old)) {
                m_rect = next;
                moved = true;
                OnChangedRect(old);
            }
            if (msg.message == WM_LBUTTONUP) done = true;
            break;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) cancelled = done = true;
            break;
        case WM_RBUTTONDOWN:
            cancelled = done = true;
            break;
        default:
            DispatchMessage(&msg);
            break;
        }
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    if (cancelled) {
        const CRect old = m_rect;
        m_rect = start;
        if (!EqualRect(&old, &start)) OnChangedRect(old);
        return FALSE;
    }
    return moved ? TRUE : FALSE;
}
