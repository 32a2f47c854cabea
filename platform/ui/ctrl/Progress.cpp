// The progress bar ("msctls_progress32"): a range, a position kept inside it, a step, and a flat
// bar filled in proportion, horizontally or from the bottom up.
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"

#include <algorithm>

namespace plat::ctrl {

namespace {

class Progress : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    LRESULT SetPos(int pos);

    int m_low = 0, m_high = 100, m_pos = 0, m_step = 10;
    COLORREF m_bar = CLR_DEFAULT, m_background = CLR_DEFAULT;
};

LRESULT Progress::SetPos(int pos) {
    const int old = m_pos;
    m_pos = std::clamp(pos, std::min(m_low, m_high), std::max(m_low, m_high));
    if (m_pos != old) Invalidate(false);
    return old;
}

LRESULT Progress::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        const LRESULT old = MAKELRESULT(static_cast<WORD>(m_low), static_cast<WORD>(m_high));
        if (message == PBM_SETRANGE) {
            m_low = static_cast<short>(LOWORD(lParam));
            m_high = static_cast<short>(HIWORD(lParam));
        } else {
            m_low = static_cast<int>(wParam);
            m_high = static_cast<int>(lParam);
        }
        SetPos(m_pos);
        Invalidate(false);
        return old;
    }
    case PBM_GETRANGE:
        if (lParam) *reinterpret_cast<PBRANGE *>(lParam) = PBRANGE{m_low, m_high};
        return wParam ? m_low : m_high;
    case PBM_SETPOS:
        return SetPos(static_cast<int>(wParam));
    case PBM_DELTAPOS:
        return SetPos(m_pos + static_cast<int>(wParam));
    case PBM_GETPOS:
        return m_pos;
    case PBM_SETSTEP: {
        const int old = m_step;
        m_step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        // Stepping past the end wraps to the start, as an endless activity bar does.
        const int old = m_pos;
        int next = m_pos + m_step;
        if (next > std::max(m_low, m_high) || next < std::min(m_low, m_high))
            next = m_step >= 0 ? m_low : m_high;
        SetPos(next);
        return old;
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
        COLORREF &slot = message == PBM_SETBARCOLOR ? m_bar : m_background;
        const COLORREF old = slot;
        slot = static_cast<COLORREF>(lParam);
        Invalidate(false);
        return static_cast<LRESULT>(old);
    }
    case WM_ERASEBKGND:
        return TRUE;
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void Progress::Paint(HDC dc, const RECT &client) {
    look::Fill(dc, client, m_background == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : m_background);
    const long long span = std::max(1LL, static_cast<long long>(m_high) - m_low);
    const long long done = static_cast<long long>(m_pos) - m_low;
    RECT bar = client;
    if (Style() & PBS_VERTICAL)
        bar.top = bar.bottom - static_cast<int>((client.bottom - client.top) * done / span);
    else
        bar.right = bar.left + static_cast<int>((client.right - client.left) * done / span);
    look::Fill(dc, bar, m_bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : m_bar);
}

} // namespace

void RegisterProgressClass() {
    RegisterControlClass(PROGRESS_CLASS, ControlProc<Progress>, CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat::ctrl
