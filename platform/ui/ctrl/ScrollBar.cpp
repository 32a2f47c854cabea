// Scroll bars. The "ScrollBar" control draws a track with arrow boxes and a thumb sized by the
// page; the mouse and the keys only report (WM_HSCROLL/WM_VSCROLL with an SB_ code, then
// SB_ENDSCROLL): the parent moves the position, as with the original. The scroll bars of a window
// keep their numbers in window properties (freed with the window) and show or hide through the
// window's WS_HSCROLL/WS_VSCROLL style.
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"

#include <algorithm>

namespace plat::ctrl {

namespace {

struct ScrollState {
    int min = 0, max = 100;
    UINT page = 0;
    int pos = 0, track = 0;
};

// Keeps page and position inside the range; the position stops a page short of the end.
void Normalise(ScrollState &s) {
    if (s.max < s.min) s.max = s.min;
    const long long span = static_cast<long long>(s.max) - s.min + 1;
    if (s.page > span) s.page = static_cast<UINT>(span);
    const long long last = s.max - std::max<long long>(static_cast<long long>(s.page) - 1, 0);
    s.pos = static_cast<int>(std::clamp<long long>(s.pos, s.min, std::max<long long>(s.min, last)));
}

// Applies info to s; the new position.
int Apply(ScrollState &s, const SCROLLINFO &info) {
    if (info.fMask & SIF_RANGE) {
        s.min = info.nMin;
        s.max = info.nMax;
    }
    if (info.fMask & SIF_PAGE) s.page = info.nPage;
    if (info.fMask & SIF_POS) s.pos = info.nPos;
    Normalise(s);
    return s.pos;
}

void Fill(const ScrollState &s, SCROLLINFO &info) {
    if (info.fMask & SIF_RANGE) {
        info.nMin = s.min;
        info.nMax = s.max;
    }
    if (info.fMask & SIF_PAGE) info.nPage = s.page;
    if (info.fMask & SIF_POS) info.nPos = s.pos;
    if (info.fMask & SIF_TRACKPOS) info.nTrackPos = s.track;
}

// A window's own scroll bar: five numbers in properties.
const char *const kNames[2][5] = {
    {"zira.sbh.min", "zira.sbh.max", "zira.sbh.page", "zira.sbh.pos", "zira.sbh.set"},
    {"zira.sbv.min", "zira.sbv.max", "zira.sbv.page", "zira.sbv.pos", "zira.sbv.set"}};

ScrollState LoadBar(HWND hwnd, int bar) {
    ScrollState s;
    const auto &names = kNames[bar == SB_VERT];
    if (!GetProp(hwnd, names[4])) return s; // never set: the defaults
    auto get = [&](int i) {
        return static_cast<int>(reinterpret_cast<intptr_t>(GetProp(hwnd, names[i])));
    };
    s.min = get(0);
    s.max = get(1);
    s.page = static_cast<UINT>(get(2));
    s.pos = s.track = get(3);
    return s;
}

void StoreBar(HWND hwnd, int bar, const ScrollState &s) {
    const auto &names = kNames[bar == SB_VERT];
    const intptr_t values[5] = {s.min, s.max, static_cast<intptr_t>(s.page), s.pos, 1};
    for (int i = 0; i < 5; ++i)
        SetProp(hwnd, names[i], reinterpret_cast<HANDLE>(values[i]));
}

// Shows or hides a window's bar through its style.
void ShowBar(HWND hwnd, int bar, bool show) {
    const DWORD bits = bar == SB_BOTH   ? (WS_HSCROLL | WS_VSCROLL)
                       : bar == SB_VERT ? WS_VSCROLL
                                        : WS_HSCROLL;
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    const DWORD next = show ? (style | bits) : (style & ~bits);
    if (next != style) SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(next));
}

class ScrollBar : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    bool Vertical() const { return (Style() & SBS_VERT) != 0; }
    int Thickness() const;
    int TrackLength() const;
    RECT ThumbRect() const;
    int PosAtPixel(int along) const;
    void Report(UINT code, int pos = 0);

    ScrollState m_state;
    bool m_dragging = false;
    int m_grab = 0; // where in the thumb it was taken
};

int ScrollBar::Thickness() const {
    const RECT c = Client();
    return Vertical() ? c.right - c.left : c.bottom - c.top;
}

int ScrollBar::TrackLength() const {
    const RECT c = Client();
    return std::max(0, (Vertical() ? c.bottom - c.top : c.right - c.left) - 2 * Thickness());
}

RECT ScrollBar::ThumbRect() const {
    const long long span = static_cast<long long>(m_state.max) - m_state.min + 1;
    const int length = TrackLength();
    int size = m_state.page ? static_cast<int>(length * static_cast<long long>(m_state.page) / span)
                            : Thickness();
    size = std::clamp(size, std::min(length, 8), length);
    const long long travel = span - std::max<long long>(m_state.page, 1);
    const int shown = m_dragging ? m_state.track : m_state.pos;
    const int offset =
        travel > 0 ? static_cast<int>((shown - m_state.min) * (length - size) / travel) : 0;
    const int start = Thickness() + offset;
    const RECT c = Client();
    return Vertical() ? RECT{c.left, start, c.right, start + size}
                      : RECT{start, c.top, start + size, c.bottom};
}

int ScrollBar::PosAtPixel(int along) const {
    const RECT thumb = ThumbRect();
    const int size = Vertical() ? thumb.bottom - thumb.top : thumb.right - thumb.left;
    const int room = std::max(1, TrackLength() - size);
    const long long travel = static_cast<long long>(m_state.max) - m_state.min + 1 -
                             std::max<long long>(m_state.page, 1);
    const long long pos = m_state.min + static_cast<long long>(along - Thickness()) * travel / room;
    return static_cast<int>(
        std::clamp<long long>(pos, m_state.min, m_state.min + std::max(0LL, travel)));
}

void ScrollBar::Report(UINT code, int pos) {
    if (HWND parent = Parent())
        SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL,
                    MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(m_hwnd));
}

LRESULT ScrollBar::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case SBM_SETSCROLLINFO: {
        const auto *info = reinterpret_cast<const SCROLLINFO *>(lParam);
        if (!info) return m_state.pos;
        const int pos = Apply(m_state, *info);
        if (wParam) Invalidate();
        return pos;
    }
    case SBM_GETSCROLLINFO: {
        auto *info = reinterpret_cast<SCROLLINFO *>(lParam);
        if (!info) return FALSE;
        Fill(m_state, *info);
        return TRUE;
    }
    case SBM_SETPOS: {
        const int old = m_state.pos;
        m_state.pos = static_cast<int>(wParam);
        Normalise(m_state);
        if (lParam) Invalidate();
        return old;
    }
    case SBM_GETPOS:
        return m_state.pos;
    case SBM_SETRANGE:
        m_state.min = static_cast<int>(wParam);
        m_state.max = static_cast<int>(lParam);
        Normalise(m_state);
        Invalidate();
        return m_state.pos;
    case SBM_GETRANGE:
        if (wParam) *reinterpret_cast<int *>(wParam) = m_state.min;
        if (lParam) *reinterpret_cast<int *>(lParam) = m_state.max;
        return TRUE;
    case WM_LBUTTONDOWN: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int along = Vertical() ? p.y : p.x;
        const RECT c = Client();
        const int end = Vertical() ? c.bottom : c.right;
        const RECT thumb = ThumbRect();
        if (along < Thickness()) {
            Report(SB_LINEUP);
        } else if (along >= end - Thickness()) {
            Report(SB_LINEDOWN);
        } else if (PtInRect(&thumb, p)) {
            m_dragging = true;
            m_state.track = m_state.pos;
            m_grab = along - (Vertical() ? thumb.top : thumb.left);
            SetCapture(m_hwnd);
            return 0;
        } else {
            Report(along < (Vertical() ? thumb.top : thumb.left) ? SB_PAGEUP : SB_PAGEDOWN);
        }
        Report(SB_ENDSCROLL);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_dragging && GetCapture() == m_hwnd) {
            const int along = (Vertical() ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)) - m_grab;
            const int track = PosAtPixel(along);
            if (track != m_state.track) {
                m_state.track = track;
                Invalidate();
                Report(SB_THUMBTRACK, track);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_dragging) {
            m_dragging = false;
            if (GetCapture() == m_hwnd) ReleaseCapture();
            Report(SB_THUMBPOSITION, m_state.track);
            Report(SB_ENDSCROLL);
            Invalidate();
        }
        return 0;
    case WM_CAPTURECHANGED:
        m_dragging = false;
        return 0;
    case WM_KEYDOWN: {
        int code = -1;
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            code = SB_LINEUP;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            code = SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            break;
        }
        if (code >= 0) {
            Report(static_cast<UINT>(code));
            Report(SB_ENDSCROLL);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void ScrollBar::Paint(HDC dc, const RECT &client) {
    look::Fill(dc, client, GetSysColor(COLOR_3DLIGHT));
    const int t = Thickness();
    const COLORREF face = GetSysColor(COLOR_BTNFACE), line = GetSysColor(COLOR_BTNSHADOW);
    RECT first = client, last = client;
    if (Vertical()) {
        first.bottom = first.top + t;
        last.top = last.bottom - t;
    } else {
        first.right = first.left + t;
        last.left = last.right - t;
    }
    const bool vertical = Vertical();
    const look::Pointing ways[2] = {vertical ? look::Pointing::Up : look::Pointing::Left,
                                    vertical ? look::Pointing::Down : look::Pointing::Right};
    int end = 0;
    for (const RECT &box : {first, last}) {
        look::Fill(dc, box, face);
        look::Frame(dc, box, line);
        look::Arrow(dc, box, ways[end++], Enabled());
    }
    const RECT thumb = ThumbRect();
    look::Fill(dc, thumb, Enabled() ? line : face);
}

} // namespace

void RegisterScrollBarClass() {
    RegisterControlClass(WC_SCROLLBAR, ControlProc<ScrollBar>,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC);
}

} // namespace plat::ctrl

using plat::ctrl::ScrollState;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    if (!info || !IsWindow(hwnd)) return 0;
    if (bar == SB_CTL)
        return static_cast<int>(
            SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    if (bar != SB_HORZ && bar != SB_VERT) return 0;
    ScrollState s = plat::ctrl::LoadBar(hwnd, bar);
    const int pos = plat::ctrl::Apply(s, *info);
    plat::ctrl::StoreBar(hwnd, bar, s);
    // A bar with nothing to scroll goes away unless it is to stay, disabled.
    const bool needed =
        s.max > s.min && static_cast<long long>(s.page) <= static_cast<long long>(s.max) - s.min;
    if (info->fMask & (SIF_RANGE | SIF_PAGE))
        plat::ctrl::ShowBar(hwnd, bar, needed || (info->fMask & SIF_DISABLENOSCROLL));
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (!info || !IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(
            SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    if (bar != SB_HORZ && bar != SB_VERT) return FALSE;
    plat::ctrl::Fill(plat::ctrl::LoadBar(hwnd, bar), *info);
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    SCROLLINFO old{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, bar, &old);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, min, max, 0, 0, 0};
    if (!IsWindow(hwnd)) return FALSE;
    SetScrollInfo(hwnd, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT min, LPINT max) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &info)) return FALSE;
    if (min) *min = info.nMin;
    if (max) *max = info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    plat::ctrl::ShowBar(hwnd, bar, show != FALSE);
    return TRUE;
}
