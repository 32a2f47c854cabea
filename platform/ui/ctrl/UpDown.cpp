// The up-down control ("msctls_updown32"): two arrow boxes that step a position inside a range
// (towards the upper end for the up arrow, whichever way the range runs), optionally wrapping,
// with a buddy window that shows the number. A step asks the parent first (UDN_DELTAPOS) and is
// then reported as WM_VSCROLL (WM_HSCROLL when horizontal) with SB_THUMBPOSITION.
#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace plat::ctrl {

namespace {

class UpDown : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    bool Horizontal() const { return (Style() & UDS_HORZ) != 0; }
    void Step(int direction); // +1 towards the upper end, -1 towards the lower
    void ShowInBuddy();
    int Clamp(int pos) const;
    void ReadBuddy();

    int m_lower = 100, m_upper = 0; // the original's default: the up arrow counts down
    int m_pos = 0;
    int m_base = 10;
    HWND m_buddy = nullptr;
};

int UpDown::Clamp(int pos) const {
    return std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
}

void UpDown::ShowInBuddy() {
    if (!m_buddy || !(Style() & UDS_SETBUDDYINT)) return;
    char text[32];
    snprintf(text, sizeof text, m_base == 16 ? "0x%X" : "%d", m_pos);
    SetWindowText(m_buddy, text);
}

void UpDown::ReadBuddy() {
    // A number typed into the buddy is where the next step starts from.
    if (!m_buddy || !(Style() & UDS_SETBUDDYINT)) return;
    char text[32] = {};
    GetWindowText(m_buddy, text, sizeof text);
    char *end = nullptr;
    const long value = strtol(text, &end, m_base == 16 ? 16 : 10);
    if (end != text) m_pos = Clamp(static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX)));
}

void UpDown::Step(int direction) {
    ReadBuddy();
    const int delta = m_upper >= m_lower ? direction : -direction;
    NMUPDOWN nm{};
    nm.iPos = m_pos;
    nm.iDelta = delta;
    if (Notify(nm.hdr, UDN_DELTAPOS)) return; // the parent refused
    long long next = static_cast<long long>(m_pos) + nm.iDelta;
    const int low = std::min(m_lower, m_upper), high = std::max(m_lower, m_upper);
    if (next > high) next = (Style() & UDS_WRAP) ? low : high;
    if (next < low) next = (Style() & UDS_WRAP) ? high : low;
    m_pos = static_cast<int>(next);
    ShowInBuddy();
    if (HWND parent = Parent()) {
        const UINT message = Horizontal() ? WM_HSCROLL : WM_VSCROLL;
        SendMessage(parent, message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(m_pos)),
                    reinterpret_cast<LPARAM>(m_hwnd));
        SendMessage(parent, message, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(m_pos)),
                    reinterpret_cast<LPARAM>(m_hwnd));
    }
}

LRESULT UpDown::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        if (Style() & UDS_AUTOBUDDY) m_buddy = GetWindow(m_hwnd, GW_HWNDPREV);
        return Default(message, wParam, lParam);
    case UDM_SETRANGE:
        m_lower = static_cast<short>(HIWORD(lParam));
        m_upper = static_cast<short>(LOWORD(lParam));
        m_pos = Clamp(m_pos);
        return 0;
    case UDM_GETRANGE:
        return MAKELRESULT(static_cast<WORD>(m_upper), static_cast<WORD>(m_lower));
    case UDM_SETRANGE32:
        m_lower = static_cast<int>(wParam);
        m_upper = static_cast<int>(lParam);
        m_pos = Clamp(m_pos);
        return 0;
    case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int *>(wParam) = m_lower;
        if (lParam) *reinterpret_cast<int *>(lParam) = m_upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int old = m_pos;
        m_pos = Clamp(message == UDM_SETPOS ? static_cast<short>(LOWORD(lParam))
                                            : static_cast<int>(lParam));
        ShowInBuddy();
        return old;
    }
    case UDM_GETPOS:
        ReadBuddy();
        return MAKELRESULT(static_cast<WORD>(m_pos), 0);
    case UDM_GETPOS32:
        ReadBuddy();
        if (lParam) *reinterpret_cast<BOOL *>(lParam) = FALSE;
        return m_pos;
    case UDM_SETBUDDY: {
        HWND old = m_buddy;
        m_buddy = reinterpret_cast<HWND>(wParam);
        ShowInBuddy();
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(m_buddy);
    case UDM_SETBASE: {
        if (wParam != 10 && wParam != 16) return 0;
        const int old = m_base;
        m_base = static_cast<int>(wParam);
        ShowInBuddy();
        return old;
    }
    case UDM_GETBASE:
        return m_base;
    case WM_LBUTTONDOWN: {
        const RECT c = Client();
        const bool first = Horizontal() ? GET_X_LPARAM(lParam) < (c.left + c.right) / 2
                                        : GET_Y_LPARAM(lParam) < (c.top + c.bottom) / 2;
        // The upper (or right) box steps up, the other down.
        Step(Horizontal() ? (first ? -1 : 1) : (first ? 1 : -1));
        return 0;
    }
    case WM_KEYDOWN:
        if (!(Style() & UDS_ARROWKEYS)) return 0;
        if (wParam == VK_UP || wParam == VK_RIGHT) Step(1);
        if (wParam == VK_DOWN || wParam == VK_LEFT) Step(-1);
        return 0;
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void UpDown::Paint(HDC dc, const RECT &client) {
    look::Fill(dc, client, GetSysColor(COLOR_BTNFACE));
    RECT first = client, second = client;
    if (Horizontal())
        first.right = second.left = (client.left + client.right) / 2;
    else
        first.bottom = second.top = (client.top + client.bottom) / 2;
    const COLORREF line = GetSysColor(COLOR_BTNSHADOW);
    look::Frame(dc, first, line);
    look::Frame(dc, second, line);
    const COLORREF ink = GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // Small triangles: up and down (or left and right).
    for (int row = 0; row < 3; ++row) {
        if (Horizontal()) {
            const int cy1 = (first.top + first.bottom) / 2,
                      x1 = (first.left + first.right) / 2 - 1 + row;
            look::Fill(dc, RECT{x1, cy1 - row, x1 + 1, cy1 + row + 1}, ink);
            const int x2 = (second.left + second.right) / 2 + 1 - row;
            look::Fill(dc, RECT{x2, cy1 - row, x2 + 1, cy1 + row + 1}, ink);
        } else {
            const int cx = (first.left + first.right) / 2,
                      y1 = (first.top + first.bottom) / 2 - 1 + row;
            look::Fill(dc, RECT{cx - row, y1, cx + row + 1, y1 + 1}, ink);
            const int y2 = (second.top + second.bottom) / 2 + 1 - row;
            look::Fill(dc, RECT{cx - row, y2, cx + row + 1, y2 + 1}, ink);
        }
    }
}

} // namespace

void RegisterUpDownClass() {
    RegisterControlClass(UPDOWN_CLASS, ControlProc<UpDown>, CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat::ctrl
