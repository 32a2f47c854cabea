// Invalidation and the paint cycle: WM_PAINT comes when a thread's queue holds nothing else,
// BeginPaint erases when asked and validates, device contexts come from the drawing layer.
#include "platform/ui/Backend.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/detail/Core.h"
#include "platform/ui/gdi/WinGdi.h"

#include <algorithm>

namespace plat::ui {

namespace {

// Until the display composes windows, a window's DC is a memory DC of its own: every drawing
// call works on it and nothing is shown.
HDC DetachedDc(HWND, bool) {
    return ::CreateCompatibleDC(nullptr);
}

void DeleteDetachedDc(HWND, HDC dc) {
    if (dc) ::DeleteDC(dc);
}

DcProvider &Provider() {
    static DcProvider provider{DetachedDc, DeleteDetachedDc};
    return provider;
}

bool Empty(const RECT &r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Union(const RECT &a, const RECT &b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Intersect(const RECT &a, const RECT &b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return Empty(r) ? RECT{} : r;
}

// With WindowLock held. rect in the window's client coordinates, null for all of it.
void Invalidate(Window &w, const RECT *rect, bool erase, bool children) {
    RECT client = ClientBounds(w);
    RECT area = rect ? Intersect(*rect, client) : client;
    if (!Empty(area) && (w.style & WS_VISIBLE)) {
        w.update = Union(w.update, area);
        w.needErase = w.needErase || erase;
        SetNeedPaint(w, true);
    }
    if (!children) return;
    for (HWND child : w.children) {
        Window *c = WindowPtr(child);
        if (!c) continue;
        // The child's own coordinates, then its client's.
        const LONG dx = c->rect.left + c->client.left, dy = c->rect.top + c->client.top;
        RECT inChild{area.left - dx, area.top - dy, area.right - dx, area.bottom - dy};
        Invalidate(*c, &inChild, erase, true);
    }
}

void Validate(Window &w, bool children) {
    w.update = RECT{};
    w.needErase = false;
    SetNeedPaint(w, false);
    ++w.validations;
    if (children)
        for (HWND child : w.children)
            if (Window *c = WindowPtr(child)) Validate(*c, true);
}

} // namespace

DcProvider SetDcProvider(const DcProvider &provider) {
    const DcProvider replaced = Provider();
    Provider() = provider;
    return replaced;
}

unsigned ValidationCount(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    const Window *w = WindowPtr(hwnd);
    return w ? w->validations : 0;
}

void EndPaintLeftPending(HWND hwnd, unsigned countBefore) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    if (Window *w = WindowPtr(hwnd); w && w->validations == countBefore) Validate(*w, false);
}

} // namespace plat::ui

using namespace plat::ui;

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    if (!hwnd) hwnd = GetDesktopWindow();
    Window *w = WindowPtr(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Children are repainted with their parent unless it clips them out.
    Invalidate(*w, rect, erase != FALSE, !(w->style & WS_CLIPCHILDREN));
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    Window *w = WindowPtr(hwnd);
    if (!w) return FALSE;
    Validate(*w, false);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    bool pending, needErase;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w) return FALSE;
        pending = w->needPaint;
        needErase = w->needErase;
        if (rect) *rect = w->update;
    }
    if (pending && erase && needErase) {
        HDC dc = GetDC(hwnd);
        SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(hwnd, dc);
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        if (Window *w = WindowPtr(hwnd)) w->needErase = false;
    }
    return pending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    bool pending;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w) return FALSE;
        pending = w->needPaint;
    }
    if (pending) {
        const unsigned validations = ValidationCount(hwnd);
        SendMessage(hwnd, WM_PAINT, 0, 0);
        EndPaintLeftPending(hwnd, validations);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN, UINT flags) {
    if (!hwnd) hwnd = GetDesktopWindow();
    std::vector<HWND> update;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w) return FALSE;
        const bool children = (flags & RDW_ALLCHILDREN) != 0;
        if (flags & RDW_INVALIDATE) Invalidate(*w, rect, (flags & RDW_ERASE) != 0, children);
        if (flags & RDW_VALIDATE) Validate(*w, children);
        if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
            update.push_back(hwnd);
            if (children)
                for (size_t i = 0; i < update.size(); ++i)
                    if (Window *u = WindowPtr(update[i]))
                        update.insert(update.end(), u->children.begin(), u->children.end());
        }
    }
    for (HWND h : update)
        UpdateWindow(h);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    if (!paint) return NULL;
    *paint = PAINTSTRUCT{};
    bool erase;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        Window *w = WindowPtr(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return NULL;
        }
        paint->rcPaint = w->needPaint ? w->update : ClientBounds(*w);
        erase = w->needErase;
        Validate(*w, false);
    }
    paint->hdc = Provider().get(hwnd, false);
    paint->fErase = TRUE;
    if (erase)
        paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0)
                            ? FALSE
                            : TRUE;
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT *paint) {
    if (!paint) return FALSE;
    Provider().release(hwnd, paint->hdc);
    // Only captioned windows have a non-client area; other windows draw their borders over the
    // edge of what the paint just drew, so WM_NCPAINT comes after it (the whole frame, wParam 1).
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    return Provider().get(hwnd ? hwnd : GetDesktopWindow(), false);
}

HDC GetWindowDC(HWND hwnd) {
    return Provider().get(hwnd ? hwnd : GetDesktopWindow(), true);
}

int ReleaseDC(HWND hwnd, HDC dc) {
    Provider().release(hwnd, dc);
    return 1;
}
