// The trackbar ("msctls_trackbar32"): a range, a position, line and page sizes, a thumb moved by
// the mouse and the keys; every move by the user is reported to the parent as WM_HSCROLL (or
// WM_VSCROLL for a vertical one) with its TB_ code, then TB_ENDTRACK.
#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"

#include <algorithm>

namespace plat::ctrl {

namespace {

constexpr int kThumbLength = 10; // along the track
constexpr int kMargin = 8;       // track ends inside the window

class Trackbar : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    bool Vertical() const { return (Style() & TBS_VERT) != 0; }
    int Length() const; // usable track length in pixels
    int PixelOf(int pos) const;
    int PosAt(POINT p) const;
    RECT ThumbRect() const;
    bool SetPos(int pos);
    void Report(UINT code);
    void Move(int pos, UINT code);

    int m_min = 0, m_max = 100, m_pos = 0;
    int m_line = 1, m_page = 20;
    int m_ticFrequency = 1;
    bool m_dragging = false;
};

int Trackbar::Length() const {
    const RECT c = Client();
    const int extent = Vertical() ? c.bottom - c.top : c.right - c.left;
    return std::max(1, extent - 2 * kMargin);
}

int Trackbar::PixelOf(int pos) const {
    const long long span = std::max(1LL, static_cast<long long>(m_max) - m_min);
    return kMargin + static_cast<int>((static_cast<long long>(pos) - m_min) * Length() / span);
}

int Trackbar::PosAt(POINT p) const {
    const int along = (Vertical() ? p.y : p.x) - kMargin;
    const long long span = static_cast<long long>(m_max) - m_min;
    const long long pos = m_min + (static_cast<long long>(along) * span + Length() / 2) / Length();
    return static_cast<int>(std::clamp<long long>(pos, m_min, m_max));
}

RECT Trackbar::ThumbRect() const {
    const RECT c = Client();
    const int at = PixelOf(m_pos);
    if (Vertical())
        return RECT{c.left + 2, at - kThumbLength / 2, c.right - 2, at + kThumbLength / 2};
    return RECT{at - kThumbLength / 2, c.top + 2, at + kThumbLength / 2, c.bottom - 2};
}

bool Trackbar::SetPos(int pos) {
    pos = std::clamp(pos, m_min, std::max(m_min, m_max));
    if (pos == m_pos) return false;
    m_pos = pos;
    Invalidate();
    return true;
}

void Trackbar::Report(UINT code) {
    if (HWND parent = Parent())
        SendMessage(
            parent, Vertical() ? WM_VSCROLL : WM_HSCROLL,
            MAKEWPARAM(code, (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? m_pos : 0),
            reinterpret_cast<LPARAM>(m_hwnd));
}

void Trackbar::Move(int pos, UINT code) {
    SetPos(pos);
    Report(code);
    Report(TB_ENDTRACK);
}

LRESULT Trackbar::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case TBM_GETPOS:
        return m_pos;
    case TBM_GETRANGEMIN:
        return m_min;
    case TBM_GETRANGEMAX:
        return m_max;
    case TBM_SETPOS:
        SetPos(static_cast<int>(lParam));
        return 0;
    case TBM_SETRANGE:
        m_min = static_cast<short>(LOWORD(lParam));
        m_max = static_cast<short>(HIWORD(lParam));
        SetPos(m_pos);
        Invalidate();
        return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        (message == TBM_SETRANGEMIN ? m_min : m_max) = static_cast<int>(lParam);
        SetPos(m_pos);
        Invalidate();
        return 0;
    case TBM_SETTICFREQ:
        m_ticFrequency = std::max(1, static_cast<int>(wParam));
        Invalidate();
        return 0;
    case TBM_SETPAGESIZE:
    case TBM_SETLINESIZE: {
        int &slot = message == TBM_SETPAGESIZE ? m_page : m_line;
        const int old = slot;
        slot = static_cast<int>(lParam);
        return old;
    }
    case TBM_GETPAGESIZE:
        return m_page;
    case TBM_GETLINESIZE:
        return m_line;
    case TBM_GETTHUMBRECT:
        if (lParam) *reinterpret_cast<RECT *>(lParam) = ThumbRect();
        return 0;
    case WM_LBUTTONDOWN: {
        if (!Focused()) SetFocus(m_hwnd);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT thumb = ThumbRect();
        if (PtInRect(&thumb, p)) {
            m_dragging = true;
            SetCapture(m_hwnd);
            return 0;
        }
        // Beside the thumb: a page towards the point.
        const bool before = (Vertical() ? p.y : p.x) < PixelOf(m_pos);
        Move(m_pos + (before ? -m_page : m_page), before ? TB_PAGEUP : TB_PAGEDOWN);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_dragging && GetCapture() == m_hwnd &&
            SetPos(PosAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})))
            Report(TB_THUMBTRACK);
        return 0;
    case WM_LBUTTONUP:
        if (m_dragging) {
            m_dragging = false;
            if (GetCapture() == m_hwnd) ReleaseCapture();
            Report(TB_THUMBPOSITION);
            Report(TB_ENDTRACK);
        }
        return 0;
    case WM_CAPTURECHANGED:
        m_dragging = false;
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT:
        case VK_UP:
            Move(m_pos - m_line, TB_LINEUP);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            Move(m_pos + m_line, TB_LINEDOWN);
            break;
        case VK_PRIOR:
            Move(m_pos - m_page, TB_PAGEUP);
            break;
        case VK_NEXT:
            Move(m_pos + m_page, TB_PAGEDOWN);
            break;
        case VK_HOME:
            Move(m_min, TB_TOP);
            break;
        case VK_END:
            Move(m_max, TB_BOTTOM);
            break;
        default:
            break;
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate(false);
        return 0;
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void Trackbar::Paint(HDC dc, const RECT &client) {
    HBRUSH background = ParentBrush(dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    FillRect(dc, &client, background);
    const COLORREF line = GetSysColor(COLOR_BTNSHADOW);
    const int mid =
        Vertical() ? (client.left + client.right) / 2 : (client.top + client.bottom) / 2;
    const int first = PixelOf(m_min), last = PixelOf(m_max);
    if (Vertical())
        look::Fill(dc, RECT{mid - 2, first, mid + 2, last}, line);
    else
        look::Fill(dc, RECT{first, mid - 2, last, mid + 2}, line);
    if ((Style() & TBS_AUTOTICKS) && !(Style() & TBS_NOTICKS))
        for (long long pos = m_min; pos <= m_max; pos += m_ticFrequency) {
            const int at = PixelOf(static_cast<int>(pos));
            if (Vertical())
                look::Fill(dc, RECT{client.right - 3, at, client.right - 1, at + 1}, line);
            else
                look::Fill(dc, RECT{at, client.bottom - 3, at + 1, client.bottom - 1}, line);
        }
    const RECT thumb = ThumbRect();
    look::Fill(dc, thumb, GetSysColor(Enabled() ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
    if (Focused()) {
        RECT focus = client;
        DrawFocusRect(dc, &focus);
    }
}

} // namespace

void RegisterTrackbarClass() {
    RegisterControlClass(TRACKBAR_CLASS, ControlProc<Trackbar>, CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat::ctrl
