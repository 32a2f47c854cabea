// The toolbar ("ToolbarWindow32"): a row of buttons with images from a bitmap strip or an image
// list, separators, check buttons and check groups, enabled and checked states; a click sends the
// button's command to the parent as WM_COMMAND. It keeps itself along its parent's top edge.
#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"

#include <algorithm>
#include <vector>

namespace plat::ctrl {

namespace {

constexpr int kSeparatorWidth = 8;
constexpr int kMaxButtons = 4096;

class Toolbar : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    int Count() const { return static_cast<int>(m_buttons.size()); }
    bool Valid(INT_PTR i) const { return i >= 0 && i < Count(); }
    int IndexOf(WPARAM id) const;
    RECT ButtonRect(int index) const;
    int ButtonAt(POINT p) const;
    void AutoSize();
    void Click(int index);
    void SetState(int index, BYTE state);

    std::vector<TBBUTTON> m_buttons;
    HBITMAP m_strip = nullptr;
    HIMAGELIST m_images = nullptr;
    SIZE m_button{24, 22};
    SIZE m_bitmap{16, 15};
    int m_pressed = -1;
};

int Toolbar::IndexOf(WPARAM id) const {
    for (int i = 0; i < Count(); ++i)
        if (!(m_buttons[static_cast<size_t>(i)].fsStyle & TBSTYLE_SEP) &&
            static_cast<WPARAM>(m_buttons[static_cast<size_t>(i)].idCommand) == id)
            return i;
    return -1;
}

RECT Toolbar::ButtonRect(int index) const {
    int x = 2;
    for (int i = 0; i < index; ++i) {
        const TBBUTTON &b = m_buttons[static_cast<size_t>(i)];
        if (b.fsState & TBSTATE_HIDDEN) continue;
        x +=
            (b.fsStyle & TBSTYLE_SEP) ? (b.iBitmap > 0 ? b.iBitmap : kSeparatorWidth) : m_button.cx;
    }
    const TBBUTTON &b = m_buttons[static_cast<size_t>(index)];
    const int width = (b.fsState & TBSTATE_HIDDEN) ? 0
                      : (b.fsStyle & TBSTYLE_SEP)  ? (b.iBitmap > 0 ? b.iBitmap : kSeparatorWidth)
                                                   : m_button.cx;
    return RECT{x, 2, x + width, 2 + m_button.cy};
}

int Toolbar::ButtonAt(POINT p) const {
    for (int i = 0; i < Count(); ++i) {
        const RECT r = ButtonRect(i);
        if (PtInRect(&r, p) && !(m_buttons[static_cast<size_t>(i)].fsStyle & TBSTYLE_SEP)) return i;
    }
    return -1;
}

void Toolbar::AutoSize() {
    HWND parent = Parent();
    if (!parent) return;
    RECT r;
    GetClientRect(parent, &r);
    SetWindowPos(m_hwnd, nullptr, 0, 0, r.right, m_button.cy + 4, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Toolbar::SetState(int index, BYTE state) {
    m_buttons[static_cast<size_t>(index)].fsState = state;
    Invalidate();
}

void Toolbar::Click(int index) {
    TBBUTTON &b = m_buttons[static_cast<size_t>(index)];
    if (b.fsStyle & TBSTYLE_CHECK) {
        if ((b.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
            // A check group: the neighbours of the same group are released, this one stays down.
            for (int i = index - 1; i >= 0 && (m_buttons[static_cast<size_t>(i)].fsStyle &
                                               TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
                 --i)
                m_buttons[static_cast<size_t>(i)].fsState &= ~TBSTATE_CHECKED;
            for (int i = index + 1; i < Count() && (m_buttons[static_cast<size_t>(i)].fsStyle &
                                                    TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
                 ++i)
                m_buttons[static_cast<size_t>(i)].fsState &= ~TBSTATE_CHECKED;
            b.fsState |= TBSTATE_CHECKED;
        } else {
            b.fsState ^= TBSTATE_CHECKED;
        }
        Invalidate();
    }
    if (HWND parent = Parent())
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(b.idCommand, BN_CLICKED),
                    reinterpret_cast<LPARAM>(m_hwnd));
}

LRESULT Toolbar::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        AutoSize();
        return Default(message, wParam, lParam);
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_ADDBUTTONS:
    case TB_INSERTBUTTON: {
        const int count = message == TB_ADDBUTTONS ? static_cast<int>(wParam) : 1;
        const auto *buttons = reinterpret_cast<const TBBUTTON *>(lParam);
        if (!buttons || count <= 0 || Count() + count > kMaxButtons) return FALSE;
        int at =
            message == TB_ADDBUTTONS ? Count() : std::clamp(static_cast<int>(wParam), 0, Count());
        m_buttons.insert(m_buttons.begin() + at, buttons, buttons + count);
        Invalidate();
        return TRUE;
    }
    case TB_DELETEBUTTON:
        if (!Valid(static_cast<INT_PTR>(wParam))) return FALSE;
        m_buttons.erase(m_buttons.begin() + static_cast<int>(wParam));
        Invalidate();
        return TRUE;
    case TB_GETBUTTON:
        if (!Valid(static_cast<INT_PTR>(wParam)) || !lParam) return FALSE;
        *reinterpret_cast<TBBUTTON *>(lParam) = m_buttons[wParam];
        return TRUE;
    case TB_BUTTONCOUNT:
        return Count();
    case TB_COMMANDTOINDEX:
        return IndexOf(wParam);
    case TB_GETITEMRECT:
        if (!Valid(static_cast<INT_PTR>(wParam)) || !lParam) return FALSE;
        *reinterpret_cast<RECT *>(lParam) = ButtonRect(static_cast<int>(wParam));
        return TRUE;
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_PRESSBUTTON:
    case TB_HIDEBUTTON: {
        const int index = IndexOf(wParam);
        if (index < 0) return FALSE;
        const BYTE bit = message == TB_ENABLEBUTTON  ? TBSTATE_ENABLED
                         : message == TB_CHECKBUTTON ? TBSTATE_CHECKED
                         : message == TB_PRESSBUTTON ? TBSTATE_PRESSED
                                                     : TBSTATE_HIDDEN;
        const BYTE state = m_buttons[static_cast<size_t>(index)].fsState;
        SetState(index, LOWORD(lParam) ? (state | bit) : (state & ~bit));
        return TRUE;
    }
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED: {
        const int index = IndexOf(wParam);
        if (index < 0) return 0;
        const BYTE bit = message == TB_ISBUTTONENABLED ? TBSTATE_ENABLED : TBSTATE_CHECKED;
        return (m_buttons[static_cast<size_t>(index)].fsState & bit) ? TRUE : FALSE;
    }
    case TB_SETSTATE: {
        const int index = IndexOf(wParam);
        if (index < 0) return FALSE;
        SetState(index, static_cast<BYTE>(LOWORD(lParam)));
        return TRUE;
    }
    case TB_GETSTATE: {
        const int index = IndexOf(wParam);
        return index < 0 ? -1 : m_buttons[static_cast<size_t>(index)].fsState;
    }
    case TB_ADDBITMAP: {
        const auto *add = reinterpret_cast<const TBADDBITMAP *>(lParam);
        if (!add || add->hInst) return -1; // only bitmaps given by handle
        m_strip = reinterpret_cast<HBITMAP>(add->nID);
        return 0;
    }
    case TB_SETBUTTONSIZE:
    case TB_SETBITMAPSIZE: {
        SIZE &slot = message == TB_SETBUTTONSIZE ? m_button : m_bitmap;
        slot = SIZE{std::max<LONG>(1, LOWORD(lParam)), std::max<LONG>(1, HIWORD(lParam))};
        if (message == TB_SETBITMAPSIZE) {
            m_button.cx = std::max<LONG>(m_button.cx, m_bitmap.cx + 7);
            m_button.cy = std::max<LONG>(m_button.cy, m_bitmap.cy + 7);
        }
        AutoSize();
        Invalidate();
        return TRUE;
    }
    case TB_AUTOSIZE:
        AutoSize();
        return 0;
    case TB_SETIMAGELIST: {
        HIMAGELIST old = m_images;
        m_images = reinterpret_cast<HIMAGELIST>(lParam);
        Invalidate();
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(m_images);
    case WM_LBUTTONDOWN: {
        const int index = ButtonAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (index < 0 || !(m_buttons[static_cast<size_t>(index)].fsState & TBSTATE_ENABLED))
            return 0;
        m_pressed = index;
        m_buttons[static_cast<size_t>(index)].fsState |= TBSTATE_PRESSED;
        SetCapture(m_hwnd);
        Invalidate();
        return 0;
    }
    case WM_LBUTTONUP: {
        const int pressed = m_pressed;
        m_pressed = -1;
        if (GetCapture() == m_hwnd) ReleaseCapture();
        if (!Valid(pressed)) return 0;
        m_buttons[static_cast<size_t>(pressed)].fsState &= ~TBSTATE_PRESSED;
        Invalidate();
        if (ButtonAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) == pressed) Click(pressed);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (Valid(m_pressed)) m_buttons[static_cast<size_t>(m_pressed)].fsState &= ~TBSTATE_PRESSED;
        m_pressed = -1;
        Invalidate();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void Toolbar::Paint(HDC dc, const RECT &client) {
    look::Fill(dc, client, GetSysColor(COLOR_BTNFACE));
    const COLORREF line = GetSysColor(COLOR_BTNSHADOW);
    HDC strip = m_strip ? CreateCompatibleDC(dc) : nullptr;
    HGDIOBJ oldStrip = strip ? SelectObject(strip, m_strip) : nullptr;
    for (int i = 0; i < Count(); ++i) {
        const TBBUTTON &b = m_buttons[static_cast<size_t>(i)];
        if (b.fsState & TBSTATE_HIDDEN) continue;
        const RECT r = ButtonRect(i);
        if (b.fsStyle & TBSTYLE_SEP) {
            const int x = (r.left + r.right) / 2;
            look::Fill(dc, RECT{x, r.top + 2, x + 1, r.bottom - 2}, line);
            continue;
        }
        const bool down = (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
        if (down) {
            look::Fill(dc, r, GetSysColor(COLOR_3DLIGHT));
            look::Frame(dc, r, line);
        }
        const int x = (r.left + r.right - m_bitmap.cx) / 2 + (down ? 1 : 0);
        const int y = (r.top + r.bottom - m_bitmap.cy) / 2 + (down ? 1 : 0);
        const bool enabled = (b.fsState & TBSTATE_ENABLED) != 0;
        if (m_images && b.iBitmap >= 0)
            ImageList_Draw(m_images, b.iBitmap, dc, x, y,
                           ILD_TRANSPARENT | (enabled ? 0 : ILD_SELECTED));
        else if (strip && b.iBitmap >= 0)
            BitBlt(dc, x, y, m_bitmap.cx, m_bitmap.cy, strip, b.iBitmap * m_bitmap.cx, 0, SRCCOPY);
        if (!enabled && !m_images) {
            // Disabled: the picture is greyed over.
            HBRUSH grey = CreateHatchBrush(HS_DIAGCROSS, GetSysColor(COLOR_BTNFACE));
            RECT picture{x, y, x + m_bitmap.cx, y + m_bitmap.cy};
            SetBkMode(dc, TRANSPARENT);
            FillRect(dc, &picture, grey);
            DeleteObject(grey);
        }
    }
    if (strip) {
        SelectObject(strip, oldStrip);
        DeleteDC(strip);
    }
}

} // namespace

void RegisterToolbarClass() {
    RegisterControlClass(TOOLBARCLASSNAME, ControlProc<Toolbar>,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat::ctrl
