#include "platform/ui/dnd/OleDataSource.h"

#include "platform/ui/Wnd.h"
#include "platform/ui/dnd/Clipboard.h"
#include "platform/ui/dnd/OleDropTarget.h"

namespace {

// The effect a target answered, kept to what the source allows.
DROPEFFECT Allowed(DROPEFFECT answer, DWORD allowed) {
    answer &= ~DROPEFFECT_SCROLL;
    if (answer & allowed & DROPEFFECT_MOVE) return DROPEFFECT_MOVE;
    if (answer & allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
    if (answer & allowed & DROPEFFECT_LINK) return DROPEFFECT_LINK;
    return DROPEFFECT_NONE;
}

DWORD KeyState(WPARAM wParam) {
    return static_cast<DWORD>(wParam) &
           (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON);
}

// The drag in progress: the target under the pointer and its last answer.
struct Drag {
    COleDataObject data;
    DWORD allowed;
    HWND over = nullptr;
    COleDropTarget *target = nullptr;
    DROPEFFECT effect = DROPEFFECT_NONE;

    // Finds the target under a screen point; tells the old one it was left, the new one it was
    // entered, or the same one that the pointer moved.
    void Track(POINT screen, DWORD keys) {
        HWND where = nullptr;
        HWND under = WindowFromPoint(screen);
        COleDropTarget *found = under ? plat::ui::FindDropTarget(under, &where) : nullptr;
        if (found != target || where != over) {
            Leave();
            target = found;
            over = where;
            if (target)
                effect = Allowed(
                    target->OnDragEnter(CWnd::FromHandle(over), &data, keys, ClientPoint(screen)),
                    allowed);
            return;
        }
        if (target)
            effect = Allowed(
                target->OnDragOver(CWnd::FromHandle(over), &data, keys, ClientPoint(screen)),
                allowed);
    }
    void Leave() {
        if (target && ::IsWindow(over)) target->OnDragLeave(CWnd::FromHandle(over));
        target = nullptr;
        over = nullptr;
        effect = DROPEFFECT_NONE;
    }
    CPoint ClientPoint(POINT screen) const {
        POINT point = screen;
        ScreenToClient(over, &point);
        return CPoint(point.x, point.y);
    }
};

} // namespace

COleDataSource::~COleDataSource() {
    Empty();
}

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL memory) {
    if (!memory) return;
    auto it = m_data.find(format);
    if (it != m_data.end()) {
        if (it->second != memory) GlobalFree(it->second);
        it->second = memory;
        return;
    }
    m_data[format] = memory;
}

void COleDataSource::Empty() {
    for (auto &item : m_data)
        GlobalFree(item.second);
    m_data.clear();
}

BOOL COleDataSource::HasData(CLIPFORMAT format) const {
    return m_data.count(format) ? TRUE : FALSE;
}

HGLOBAL COleDataSource::Peek(CLIPFORMAT format) const {
    auto it = m_data.find(format);
    return it != m_data.end() ? it->second : nullptr;
}

BOOL COleDataSource::SetClipboard() {
    if (!OpenClipboard(nullptr)) return FALSE;
    EmptyClipboard();
    BOOL ok = TRUE;
    for (auto &item : m_data) {
        HGLOBAL copy = plat::ui::CopyGlobal(item.second);
        if (!copy || !SetClipboardData(item.first, copy)) {
            if (copy) GlobalFree(copy);
            ok = FALSE;
        }
    }
    CloseClipboard();
    return ok;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD effects, LPCRECT, COleDropSource *) {
    Drag drag;
    drag.data.Attach(this);
    drag.allowed = effects;
    HWND captured = ::GetCapture();
    MSG msg;
    for (;;) {
        BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: the drag is cancelled and the quit stays for the outer loop.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            drag.Leave();
            return DROPEFFECT_NONE;
        }
        const bool mouse = msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP ||
                           msg.message == WM_RBUTTONUP;
        if (mouse && msg.hwnd) {
            POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            ClientToScreen(msg.hwnd, &screen);
            drag.Track(screen, KeyState(msg.wParam));
            if (msg.message == WM_MOUSEMOVE) continue;
            // A released button ends the drag: a drop where the target accepts one.
            DROPEFFECT result = DROPEFFECT_NONE;
            if (drag.target && drag.effect != DROPEFFECT_NONE) {
                CPoint point = drag.ClientPoint(screen);
                if (drag.target->OnDrop(CWnd::FromHandle(drag.over), &drag.data, drag.effect,
                                        point))
                    result = drag.effect;
                drag.target = nullptr;
            } else {
                drag.Leave();
            }
            if (captured && ::GetCapture() == captured) ReleaseCapture();
            return result;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            drag.Leave();
            if (captured && ::GetCapture() == captured) ReleaseCapture();
            return DROPEFFECT_NONE;
        }
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR ||
            msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN)
            continue; // input belongs to the drag while it lasts
        DispatchMessage(&msg);
    }
}
