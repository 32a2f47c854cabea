// The status bar ("msctls_statusbar32"): a strip at the bottom of its parent, divided into parts
// with their own text (the last part may reach the right edge, -1), or one simple text. It keeps
// itself at the parent's bottom edge, full width, when the parent tells it its size (WM_SIZE).
#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat::ctrl {

namespace {

constexpr int kMaxParts = 256;

struct Part {
    int right = -1; // client x of the right edge; -1: to the edge of the bar
    std::string text;
    UINT type = 0;
};

class StatusBar : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    int Height() const;
    void Dock();
    RECT PartRect(int index) const;
    Part *PartAt(WPARAM which);

    std::vector<Part> m_parts{Part{}};
    bool m_simple = false;
    Part m_simplePart;
    int m_minHeight = 0;
    bool m_docking = false;
};

int StatusBar::Height() const {
    const int h = TextMeasure(m_hwnd).Height() + 8;
    return std::max(h, m_minHeight);
}

void StatusBar::Dock() {
    HWND parent = Parent();
    if (!parent) return;
    RECT r;
    GetClientRect(parent, &r);
    const int h = Height();
    SetWindowPos(m_hwnd, nullptr, 0, r.bottom - h, r.right, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT StatusBar::PartRect(int index) const {
    const RECT c = Client();
    if (m_simple) return c;
    const int left = index == 0 ? 0 : m_parts[static_cast<size_t>(index - 1)].right;
    const int right = m_parts[static_cast<size_t>(index)].right;
    return RECT{left, c.top, right < 0 ? c.right : right, c.bottom};
}

Part *StatusBar::PartAt(WPARAM which) {
    const int index = static_cast<int>(which & 0xFF);
    if (index == SB_SIMPLEID) return &m_simplePart;
    return index < static_cast<int>(m_parts.size()) ? &m_parts[static_cast<size_t>(index)]
                                                    : nullptr;
}

LRESULT StatusBar::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        Dock();
        return Default(message, wParam, lParam);
    case WM_SIZE:
        // The parent passes its own size on: the bar stays along its bottom.
        if (!m_docking) {
            m_docking = true;
            Dock();
            m_docking = false;
        }
        Invalidate();
        return Default(message, wParam, lParam);
    case SB_SETPARTS: {
        const int count = static_cast<int>(wParam);
        const int *edges = reinterpret_cast<const int *>(lParam);
        if (count <= 0 || count > kMaxParts || !edges) return FALSE;
        m_parts.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            m_parts[static_cast<size_t>(i)].right = edges[i];
        Invalidate();
        return TRUE;
    }
    case SB_GETPARTS: {
        int *edges = reinterpret_cast<int *>(lParam);
        const int count = static_cast<int>(m_parts.size());
        for (int i = 0; edges && i < std::min(count, static_cast<int>(wParam)); ++i)
            edges[i] = m_parts[static_cast<size_t>(i)].right;
        return count;
    }
    case SB_SETTEXT: {
        Part *part = PartAt(wParam);
        if (!part) return FALSE;
        part->type = static_cast<UINT>(wParam & 0xFF00);
        part->text = lParam ? reinterpret_cast<const char *>(lParam) : "";
        Invalidate();
        return TRUE;
    }
    case SB_GETTEXT:
    case SB_GETTEXTLENGTH: {
        Part *part = PartAt(wParam);
        if (!part) return 0;
        if (message == SB_GETTEXT && lParam)
            memcpy(reinterpret_cast<char *>(lParam), part->text.c_str(), part->text.size() + 1);
        return MAKELRESULT(static_cast<WORD>(part->text.size()), static_cast<WORD>(part->type));
    }
    case SB_GETRECT: {
        const int index = static_cast<int>(wParam);
        if (!lParam || index < 0 || index >= static_cast<int>(m_parts.size())) return FALSE;
        *reinterpret_cast<RECT *>(lParam) = PartRect(index);
        return TRUE;
    }
    case SB_SIMPLE:
        m_simple = wParam != 0;
        Invalidate();
        return 0;
    case SB_SETMINHEIGHT:
        m_minHeight = static_cast<int>(wParam);
        Dock();
        return 0;
    case WM_SETTEXT:
        // The window's text is the first part's (or the simple text).
        (m_simple ? m_simplePart : m_parts[0]).text =
            lParam ? reinterpret_cast<const char *>(lParam) : "";
        return Control::Proc(message, wParam, lParam);
    case WM_ERASEBKGND:
        return TRUE;
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void StatusBar::Paint(HDC dc, const RECT &client) {
    look::Fill(dc, client, GetSysColor(COLOR_BTNFACE));
    const COLORREF line = GetSysColor(COLOR_BTNSHADOW);
    look::Fill(dc, RECT{client.left, client.top, client.right, client.top + 1}, line);
    HGDIOBJ oldFont = SelectFont(dc);
    const int count = m_simple ? 1 : static_cast<int>(m_parts.size());
    for (int i = 0; i < count; ++i) {
        const RECT r = PartRect(i);
        const Part &part = m_simple ? m_simplePart : m_parts[static_cast<size_t>(i)];
        if (!(part.type & SBT_NOBORDERS) && i + 1 < count)
            look::Fill(dc, RECT{r.right - 1, r.top + 3, r.right, r.bottom - 2}, line);
        // A tab in the text centres what follows it; a second tab right-aligns.
        const size_t tab = part.text.find('\t');
        UINT align = DT_LEFT;
        std::string text = part.text;
        if (tab != std::string::npos) {
            text = part.text.substr(tab + 1);
            align = DT_CENTER;
            const size_t second = text.find('\t');
            if (second != std::string::npos) {
                text = text.substr(second + 1);
                align = DT_RIGHT;
            }
        }
        RECT inner{r.left + 4, r.top + 1, r.right - 4, r.bottom};
        look::Label(dc, text, inner,
                    align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, true);
    }
    SelectObject(dc, oldFont);
}

} // namespace

void RegisterStatusBarClass() {
    RegisterControlClass(STATUSCLASSNAME, ControlProc<StatusBar>,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat::ctrl
