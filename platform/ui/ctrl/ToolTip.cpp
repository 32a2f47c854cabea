// Tool tips ("tooltips_class32"): a pop-up that shows the text of the tool under the pointer.
// The owner relays its mouse messages (TTM_RELAYEVENT); resting over a tool for the initial
// delay shows the tip below the pointer (TTN_SHOW), a click, leaving the tool or the automatic
// time-out hides it (TTN_POP). A tool's text may be asked of its window (TTN_GETDISPINFO).
#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat::ctrl {

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;

struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    std::string text;
    bool callback = false;
    LPARAM data = 0;
};

class ToolTip : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    int Find(const TOOLINFO &info) const;
    int ToolAt(HWND hwnd, POINT p) const; // p in hwnd's client coordinates
    std::string TextOf(int index);
    void Relay(const MSG &msg);
    void Show();
    void Pop();

    std::vector<Tool> m_tools;
    bool m_active = true;
    int m_hover = -1; // the tool the pointer rests on
    int m_shown = -1; // the tool whose tip is shown
    std::string m_text;
    int m_maxWidth = -1;
    UINT m_initial = 500, m_autopop = 5000;
};

int ToolTip::Find(const TOOLINFO &info) const {
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].hwnd == info.hwnd && m_tools[i].id == info.uId) return static_cast<int>(i);
    return -1;
}

int ToolTip::ToolAt(HWND hwnd, POINT p) const {
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const Tool &tool = m_tools[i];
        if (tool.flags & TTF_IDISHWND) {
            HWND window = reinterpret_cast<HWND>(tool.id);
            if (window != hwnd) continue;
            return static_cast<int>(i);
        }
        if (tool.hwnd == hwnd && PtInRect(&tool.rect, p)) return static_cast<int>(i);
    }
    return -1;
}

std::string ToolTip::TextOf(int index) {
    Tool &tool = m_tools[static_cast<size_t>(index)];
    if (!tool.callback) return tool.text;
    NMTTDISPINFO info{};
    info.hdr.hwndFrom = m_hwnd;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_GETDISPINFO;
    info.uFlags = tool.flags;
    info.lParam = tool.data;
    info.lpszText = info.szText;
    HWND target = tool.hwnd;
    if (target) SendMessage(target, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    if (!info.lpszText || info.lpszText == LPSTR_TEXTCALLBACK) return std::string();
    if (info.lpszText == info.szText)
        return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
    if (IS_INTRESOURCE(info.lpszText)) return std::string(); // a string resource id: not kept here
    return info.lpszText;
}

void ToolTip::Show() {
    if (m_hover < 0 || !m_active) return;
    m_text = TextOf(m_hover);
    if (m_text.empty()) return;
    m_shown = m_hover;
    RECT r{0, 0, m_maxWidth > 0 ? m_maxWidth : 4096, 0};
    DrawText(TextMeasure(m_hwnd).Dc(), m_text.c_str(), -1, &r,
             DT_CALCRECT | (m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    POINT at{};
    GetCursorPos(&at);
    SetWindowPos(m_hwnd, HWND_TOPMOST, at.x, at.y + 20, r.right + 8, r.bottom + 6,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    NMHDR hdr{m_hwnd, m_tools[static_cast<size_t>(m_shown)].id, TTN_SHOW};
    if (HWND target = m_tools[static_cast<size_t>(m_shown)].hwnd)
        SendMessage(target, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
    SetTimer(m_hwnd, kPopTimer, m_autopop, nullptr);
}

void ToolTip::Pop() {
    KillTimer(m_hwnd, kShowTimer);
    KillTimer(m_hwnd, kPopTimer);
    if (m_shown < 0) return;
    const Tool tool = m_tools[static_cast<size_t>(m_shown)];
    m_shown = -1;
    ShowWindow(m_hwnd, SW_HIDE);
    NMHDR hdr{m_hwnd, tool.id, TTN_POP};
    if (tool.hwnd) SendMessage(tool.hwnd, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

void ToolTip::Relay(const MSG &msg) {
    switch (msg.message) {
    case WM_MOUSEMOVE: {
        const POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        const int tool = ToolAt(msg.hwnd, p);
        if (tool == m_hover) return;
        Pop();
        m_hover = tool;
        if (tool >= 0 && m_active) SetTimer(m_hwnd, kShowTimer, m_initial, nullptr);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSELEAVE:
        Pop();
        if (msg.message == WM_MOUSELEAVE) m_hover = -1;
        return;
    default:
        return;
    }
}

LRESULT ToolTip::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TTM_ADDTOOL: {
        const auto *info = reinterpret_cast<const TOOLINFO *>(lParam);
        if (!info || Find(*info) >= 0) return FALSE;
        Tool tool;
        tool.flags = info->uFlags;
        tool.hwnd = info->hwnd;
        tool.id = info->uId;
        tool.rect = info->rect;
        tool.callback = info->lpszText == LPSTR_TEXTCALLBACK;
        if (!tool.callback && info->lpszText && !IS_INTRESOURCE(info->lpszText))
            tool.text = info->lpszText;
        tool.data = info->lParam;
        m_tools.push_back(tool);
        return TRUE;
    }
    case TTM_DELTOOL: {
        const auto *info = reinterpret_cast<const TOOLINFO *>(lParam);
        const int index = info ? Find(*info) : -1;
        if (index < 0) return 0;
        if (index == m_shown) Pop();
        m_tools.erase(m_tools.begin() + index);
        // Indexes after the removed tool move down.
        for (int *slot : {&m_hover, &m_shown})
            if (*slot == index)
                *slot = -1;
            else if (*slot > index)
                --*slot;
        return 0;
    }
    case TTM_NEWTOOLRECT:
    case TTM_UPDATETIPTEXT: {
        const auto *info = reinterpret_cast<const TOOLINFO *>(lParam);
        const int index = info ? Find(*info) : -1;
        if (index < 0) return 0;
        Tool &tool = m_tools[static_cast<size_t>(index)];
        if (message == TTM_NEWTOOLRECT) {
            tool.rect = info->rect;
            return 0;
        }
        tool.callback = info->lpszText == LPSTR_TEXTCALLBACK;
        tool.text = !tool.callback && info->lpszText && !IS_INTRESOURCE(info->lpszText)
                        ? info->lpszText
                        : "";
        if (index == m_shown) {
            m_text = TextOf(index);
            Invalidate();
        }
        return 0;
    }
    case TTM_GETTEXT: {
        auto *info = reinterpret_cast<TOOLINFO *>(lParam);
        const int index = info ? Find(*info) : -1;
        if (index < 0 || !info->lpszText) return 0;
        const std::string text = m_tools[static_cast<size_t>(index)].text;
        const size_t n = std::min<size_t>(text.size(), wParam ? wParam - 1 : 79);
        memcpy(info->lpszText, text.data(), n);
        info->lpszText[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(m_tools.size());
    case TTM_RELAYEVENT:
        if (lParam) Relay(*reinterpret_cast<const MSG *>(lParam));
        return 0;
    case TTM_ACTIVATE:
        m_active = wParam != 0;
        if (!m_active) Pop();
        return 0;
    case TTM_POP:
        Pop();
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        const int old = m_maxWidth;
        m_maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_SETDELAYTIME: {
        const int ms = static_cast<short>(LOWORD(lParam));
        if (wParam == TTDT_INITIAL || wParam == TTDT_AUTOMATIC)
            m_initial = ms < 0 ? 500 : static_cast<UINT>(ms);
        if (wParam == TTDT_AUTOPOP) m_autopop = ms < 0 ? 5000 : static_cast<UINT>(ms);
        if (wParam == TTDT_AUTOMATIC) m_autopop = m_initial * 10;
        return 0;
    }
    case WM_TIMER:
        if (wParam == kShowTimer) {
            KillTimer(m_hwnd, kShowTimer);
            Show();
        } else if (wParam == kPopTimer) {
            Pop();
        }
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_DESTROY:
        KillTimer(m_hwnd, kShowTimer);
        KillTimer(m_hwnd, kPopTimer);
        return Default(message, wParam, lParam);
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void ToolTip::Paint(HDC dc, const RECT &client) {
    look::Fill(dc, client, GetSysColor(COLOR_INFOBK));
    look::Frame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ old = SelectFont(dc);
    RECT text{client.left + 4, client.top + 3, client.right - 4, client.bottom - 3};
    look::Label(dc, m_text, text, m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE, true,
                GetSysColor(COLOR_INFOTEXT));
    SelectObject(dc, old);
}

} // namespace

void RegisterToolTipClass() {
    RegisterControlClass(TOOLTIPS_CLASS, ControlProc<ToolTip>, CS_SAVEBITS);
}

} // namespace plat::ctrl
