// TrackPopupMenu: the pop-up menu windows ("#32768") and their loop. The loop keeps the mouse,
// takes every key the thread retrieves while it runs, and dispatches the rest; pop-up items open
// their submenu beside them. It ends when an item is chosen, when the menu is cancelled (Esc, a
// click outside, WM_QUIT, which is posted again) or when the owner goes away.
#include "platform/ui/ctrl/detail/Look.h"
#include "platform/ui/ctrl/detail/MenuData.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace plat::ctrl {

namespace {

constexpr char kPopupClass[] = "#32768";
constexpr int kSeparatorHeight = 7;
constexpr int kGutter = 20; // check marks left of the text

using detail::MenuItem;

struct MenuLayout {
    std::vector<RECT> rows;
    SIZE size{0, 0};
};

bool Selectable(const MenuItem &item) {
    return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

MenuLayout Measure(HMENU menu) {
    MenuLayout layout;
    detail::MenuData *data = detail::Menu(menu);
    if (!data) return layout;
    const TextMeasure measure(nullptr);
    HDC dc = measure.Dc();
    const int rowHeight = measure.Height() + 6;
    int width = 80, y = 2;
    for (const MenuItem &item : data->items) {
        const int h = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : rowHeight;
        layout.rows.push_back(RECT{2, y, 0, y + h});
        y += h;
        RECT r{0, 0, 0, 0};
        DrawText(dc, item.text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
        width = std::max<int>(width, r.right + kGutter + 30);
    }
    for (RECT &r : layout.rows)
        r.right = width - 2;
    layout.size = SIZE{width, y + 2};
    return layout;
}

class PopupWindow : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_CREATE:
            menu =
                static_cast<HMENU>(reinterpret_cast<const CREATESTRUCT *>(lParam)->lpCreateParams);
            return Default(message, wParam, lParam);
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            return TRUE;
        default:
            return Control::Proc(message, wParam, lParam);
        }
    }

    HMENU menu = nullptr;
    int hot = -1;

protected:
    void Paint(HDC dc, const RECT &client) override {
        look::Fill(dc, client, GetSysColor(COLOR_MENU));
        look::Frame(dc, client, GetSysColor(COLOR_BTNSHADOW));
        detail::MenuData *data = detail::Menu(menu);
        if (!data) return;
        const MenuLayout layout = Measure(menu);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        for (size_t i = 0; i < data->items.size() && i < layout.rows.size(); ++i) {
            const MenuItem &item = data->items[i];
            const RECT &r = layout.rows[i];
            if (item.flags & MF_SEPARATOR) {
                const int y = (r.top + r.bottom) / 2;
                look::Fill(dc, RECT{r.left + 2, y, r.right - 2, y + 1},
                           GetSysColor(COLOR_BTNSHADOW));
                continue;
            }
            const bool lit = static_cast<int>(i) == hot;
            const bool enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
            if (lit) look::Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
            const COLORREF ink = GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
            if (item.flags & MF_CHECKED) {
                const int cy = (r.top + r.bottom) / 2;
                look::CheckGlyph(dc, RECT{r.left + 3, cy - 6, r.left + 16, cy + 7}, BST_CHECKED,
                                 false, enabled);
            }
            // Text, and what follows a tab (the shortcut) at the right.
            const size_t tab = item.text.find('\t');
            RECT text{r.left + kGutter, r.top, r.right - 16, r.bottom};
            look::Label(dc, item.text.substr(0, tab), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                        enabled, ink);
            if (tab != std::string::npos)
                look::Label(dc, item.text.substr(tab + 1), text,
                            DT_RIGHT | DT_VCENTER | DT_SINGLELINE, enabled, ink);
            if (item.submenu) {
                const int cx = r.right - 8, cy = (r.top + r.bottom) / 2;
                for (int k = 0; k < 4; ++k)
                    look::Fill(dc, RECT{cx - 2 + k, cy - 3 + k, cx - 1 + k, cy + 4 - k}, ink);
            }
        }
    }
};

PopupWindow *PopupOf(HWND hwnd) {
    return static_cast<PopupWindow *>(Control::From(hwnd));
}

class MenuLoop {
public:
    MenuLoop(HWND owner, UINT flags) : m_owner(owner), m_flags(flags) {}
    // The chosen command id, or 0 when cancelled.
    UINT Run(HMENU menu, int x, int y);

private:
    struct Level {
        HMENU menu;
        HWND hwnd;
    };
    bool Open(HMENU menu, int x, int y, int index);
    void CloseFrom(size_t level);
    void SetHot(size_t level, int item);
    void Choose(size_t level, int item);
    int Step(size_t level, int from, int direction) const;
    void OnMouse(const MSG &msg);
    void OnKey(WPARAM key);
    void OnChar(WPARAM ch);

    HWND m_owner;
    UINT m_flags;
    std::vector<Level> m_levels;
    bool m_done = false;
    UINT m_result = 0;
};

bool MenuLoop::Open(HMENU menu, int x, int y, int index) {
    if (!(m_flags & TPM_NONOTIFY))
        SendMessage(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                    MAKELPARAM(index, 0));
    if (!detail::Menu(menu)) return false;
    const MenuLayout layout = Measure(menu);
    if (m_levels.empty()) {
        if (m_flags & TPM_RIGHTALIGN) x -= layout.size.cx;
        if (m_flags & TPM_CENTERALIGN) x -= layout.size.cx / 2;
        if (m_flags & TPM_BOTTOMALIGN) y -= layout.size.cy;
        if (m_flags & TPM_VCENTERALIGN) y -= layout.size.cy / 2;
    }
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP, x, y,
                               layout.size.cx, layout.size.cy, m_owner, nullptr, nullptr, menu);
    if (!hwnd) return false;
    ShowWindow(hwnd, SW_SHOWNA);
    m_levels.push_back(Level{menu, hwnd});
    return true;
}

void MenuLoop::CloseFrom(size_t level) {
    while (m_levels.size() > level) {
        DestroyWindow(m_levels.back().hwnd);
        m_levels.pop_back();
    }
}

void MenuLoop::SetHot(size_t level, int item) {
    CloseFrom(level + 1);
    PopupWindow *popup = PopupOf(m_levels[level].hwnd);
    if (!popup || popup->hot == item) return;
    popup->hot = item;
    InvalidateRect(m_levels[level].hwnd, nullptr, FALSE);
    detail::MenuData *data = detail::Menu(m_levels[level].menu);
    if (!data || item < 0 || item >= static_cast<int>(data->items.size())) return;
    const MenuItem &it = data->items[static_cast<size_t>(item)];
    const UINT flags = it.flags | (it.submenu ? MF_POPUP : 0) | MF_HILITE;
    const UINT idOrIndex = it.submenu ? static_cast<UINT>(item) : it.id;
    SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(idOrIndex, flags),
                reinterpret_cast<LPARAM>(m_levels[level].menu));
}

void MenuLoop::Choose(size_t level, int item) {
    detail::MenuData *data = detail::Menu(m_levels[level].menu);
    if (!data || item < 0 || item >= static_cast<int>(data->items.size())) return;
    const MenuItem it = data->items[static_cast<size_t>(item)];
    if (!Selectable(it)) return;
    if (it.submenu) {
        if (m_levels.size() > level + 1) return; // already open
        RECT r;
        GetWindowRect(m_levels[level].hwnd, &r);
        const MenuLayout layout = Measure(m_levels[level].menu);
        Open(it.submenu, r.right - 2, r.top + layout.rows[static_cast<size_t>(item)].top - 2, item);
        return;
    }
    m_result = it.id;
    m_done = true;
}

int MenuLoop::Step(size_t level, int from, int direction) const {
    detail::MenuData *data = detail::Menu(m_levels[level].menu);
    if (!data || data->items.empty()) return -1;
    const int count = static_cast<int>(data->items.size());
    int i = from < 0 ? (direction > 0 ? -1 : count) : from;
    for (int k = 0; k < count; ++k) {
        i = (i + direction + count) % count;
        if (!(data->items[static_cast<size_t>(i)].flags & MF_SEPARATOR)) return i;
    }
    return -1;
}

void MenuLoop::OnMouse(const MSG &msg) {
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    ClientToScreen(msg.hwnd, &p);
    for (size_t level = m_levels.size(); level-- > 0;) {
        RECT r;
        GetWindowRect(m_levels[level].hwnd, &r);
        if (!PtInRect(&r, p)) continue;
        const MenuLayout layout = Measure(m_levels[level].menu);
        const POINT local{p.x - r.left, p.y - r.top};
        int item = -1;
        for (size_t i = 0; i < layout.rows.size(); ++i)
            if (PtInRect(&layout.rows[i], local)) item = static_cast<int>(i);
        const bool release = msg.message == WM_LBUTTONUP ||
                             (msg.message == WM_RBUTTONUP && (m_flags & TPM_RIGHTBUTTON));
        if (msg.message == WM_MOUSEMOVE || release) {
            PopupWindow *popup = PopupOf(m_levels[level].hwnd);
            if (popup && popup->hot != item) SetHot(level, item);
            if (item >= 0) {
                detail::MenuData *data = detail::Menu(m_levels[level].menu);
                if (data && (release || data->items[static_cast<size_t>(item)].submenu))
                    Choose(level, item);
            }
        }
        return;
    }
    // A press outside every level of the menu cancels it.
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
        msg.message == WM_MBUTTONDOWN)
        m_done = true;
}

void MenuLoop::OnKey(WPARAM key) {
    const size_t level = m_levels.size() - 1;
    PopupWindow *popup = PopupOf(m_levels[level].hwnd);
    const int hot = popup ? popup->hot : -1;
    switch (key) {
    case VK_DOWN:
    case VK_UP:
        SetHot(level, Step(level, hot, key == VK_DOWN ? 1 : -1));
        return;
    case VK_RIGHT:
    case VK_RETURN:
        if (hot >= 0) {
            Choose(level, hot);
            if (m_levels.size() > level + 1) SetHot(level + 1, Step(level + 1, -1, 1));
        }
        return;
    case VK_LEFT:
        if (level > 0) CloseFrom(level);
        return;
    case VK_ESCAPE:
        if (level > 0)
            CloseFrom(level);
        else
            m_done = true;
        return;
    default:
        return;
    }
}

void MenuLoop::OnChar(WPARAM ch) {
    // The item whose "&" letter was typed.
    const size_t level = m_levels.size() - 1;
    detail::MenuData *data = detail::Menu(m_levels[level].menu);
    if (!data || ch >= 0x80) return;
    for (size_t i = 0; i < data->items.size(); ++i) {
        const std::string &text = data->items[i].text;
        const size_t amp = text.find('&');
        if (amp != std::string::npos && amp + 1 < text.size() &&
            tolower(static_cast<unsigned char>(text[amp + 1])) == tolower(static_cast<int>(ch))) {
            SetHot(level, static_cast<int>(i));
            Choose(level, static_cast<int>(i));
            if (m_levels.size() > level + 1) SetHot(level + 1, Step(level + 1, -1, 1));
            return;
        }
    }
}

UINT MenuLoop::Run(HMENU menu, int x, int y) {
    SendMessage(m_owner, WM_ENTERMENULOOP, TRUE, 0);
    if (!Open(menu, x, y, 0)) {
        SendMessage(m_owner, WM_EXITMENULOOP, TRUE, 0);
        return 0;
    }
    SetCapture(m_levels[0].hwnd);
    MSG msg;
    while (!m_done) {
        if (!IsWindow(m_owner) || !IsWindow(m_levels[0].hwnd)) break;
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            OnKey(msg.wParam);
            break;
        case WM_CHAR:
            OnChar(msg.wParam);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
            OnMouse(msg);
            break;
        default:
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            break;
        }
    }
    if (GetCapture() == (m_levels.empty() ? nullptr : m_levels[0].hwnd)) ReleaseCapture();
    CloseFrom(0);
    if (IsWindow(m_owner)) {
        SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessage(m_owner, WM_EXITMENULOOP, TRUE, 0);
    }
    return m_result;
}

} // namespace

void RegisterPopupMenuClass() {
    RegisterControlClass(kPopupClass, ControlProc<PopupWindow>, CS_SAVEBITS | CS_DBLCLKS);
}

} // namespace plat::ctrl

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT *) {
    if (!plat::ctrl::detail::Menu(menu) || !IsWindow(owner)) return FALSE;
    plat::ctrl::MenuLoop loop(owner, flags);
    const UINT id = loop.Run(menu, x, y);
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
    if (id) PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return TRUE;
}
