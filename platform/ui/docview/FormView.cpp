#include "platform/ui/docview/FormView.h"

#include "platform/ui/CreateHook.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/docview/Document.h"
#include "platform/ui/docview/FrameWnd.h"
#include "platform/ui/Dialog.h"

#include <algorithm>

namespace {

constexpr int kScrollLine = 16;  // pixels an arrow of a scroll bar moves the form
constexpr int kWheelLines = 3;   // lines a notch of the wheel moves it
constexpr int kWheelDelta = 120; // one notch

INT_PTR CALLBACK FormDlgProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

} // namespace

IMPLEMENT_DYNAMIC(CFormView, CView)

BEGIN_MESSAGE_MAP(CFormView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CFormView::CFormView(UINT templateId) : m_nIDHelp(templateId) {
    m_haveTemplate = plat::ui::LoadChainDialogTemplate(templateId, m_template);
}

CFormView::CFormView(const plat::ui::DialogTemplate &dialogTemplate)
    : m_nIDHelp(0), m_template(dialogTemplate), m_haveTemplate(true) {}

CFormView::~CFormView() = default;

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                       void *context) {
    if (!m_haveTemplate || !parent || m_hWnd) {
        PostNcDestroy(); // as a view whose window failed: it goes
        return FALSE;
    }
    plat::ui::DialogTemplate form = m_template;
    // The form is a child pane: no caption, frame or pop-up of its own.
    form.style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                      DS_MODALFRAME | WS_VISIBLE);
    form.style |= WS_CHILD | DS_CONTROL | (style & (WS_VISIBLE | WS_BORDER));
    plat::ui::HookNextCreate([this](HWND hwnd) {
        Attach(hwnd);
        m_pfnSuper = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    });
    HWND hwnd = CreateDialogIndirectParam(nullptr, &form, parent->m_hWnd, FormDlgProc, 0);
    plat::ui::HookNextCreate(nullptr);
    if (!hwnd) {
        PostNcDestroy();
        return FALSE;
    }
    SetDlgCtrlID(static_cast<int>(id));
    CRect size;
    GetWindowRect(&size);
    m_totalSize = SIZE{size.Width(), size.Height()};
    MoveWindow(&rect);
    auto *ctx = static_cast<CCreateContext *>(context);
    if (ctx && ctx->m_pCurrentDoc) ctx->m_pCurrentDoc->AddView(this);
    if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
    return TRUE;
}

void CFormView::OnInitialUpdate() {
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG *msg) {
    if (CView::PreTranslateMessage(msg)) return TRUE;
    // Tab and the arrow keys move among the form's controls, as in a dialog.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && m_hWnd &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        HWND next =
            GetNextDlgTabItem(m_hWnd, msg->hwnd, (GetKeyState(VK_SHIFT) < 0) ? TRUE : FALSE);
        if (next) ::SetFocus(next);
        return TRUE;
    }
    return FALSE;
}

void CFormView::ResizeParentToFit(BOOL shrinkOnly) {
    CFrameWnd *frame = GetParentFrame();
    if (!frame || !m_hWnd) return;
    CRect view, outer;
    GetWindowRect(&view);
    frame->GetWindowRect(&outer);
    const int dx = m_totalSize.cx - view.Width();
    const int dy = m_totalSize.cy - view.Height();
    int width = outer.Width() + dx, height = outer.Height() + dy;
    if (shrinkOnly) {
        width = std::min(width, static_cast<int>(outer.Width()));
        height = std::min(height, static_cast<int>(outer.Height()));
    }
    frame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFormView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    UpdateScrollBars();
}

HWND CFormView::Bar(int bar) {
    HWND &own = m_bars[bar == SB_VERT];
    if (!own) {
        own =
            ::CreateWindowEx(0, WC_SCROLLBAR, "", WS_CHILD | (bar == SB_VERT ? SBS_VERT : SBS_HORZ),
                             0, 0, 0, 0, m_hWnd, nullptr, nullptr, nullptr);
    }
    return own;
}

SIZE CFormView::Visible() const {
    CRect client;
    GetClientRect(&client);
    SIZE visible{client.Width(), client.Height()};
    // Shown on the form whether or not the form is on screen yet.
    auto shown = [](HWND bar) { return bar && (::GetWindowLong(bar, GWL_STYLE) & WS_VISIBLE); };
    if (shown(m_bars[1])) visible.cx -= GetSystemMetrics(SM_CXVSCROLL);
    if (shown(m_bars[0])) visible.cy -= GetSystemMetrics(SM_CYHSCROLL);
    return SIZE{std::max<LONG>(visible.cx, 0), std::max<LONG>(visible.cy, 0)};
}

void CFormView::UpdateScrollBars() {
    if (!m_hWnd || m_totalSize.cx <= 0 || m_totalSize.cy <= 0) return;
    CRect client;
    GetClientRect(&client);
    const int across = GetSystemMetrics(SM_CXVSCROLL), down = GetSystemMetrics(SM_CYHSCROLL);
    // A bar shown for one direction takes room from the other.
    bool vertical = m_totalSize.cy > client.Height();
    bool horizontal = m_totalSize.cx > client.Width() - (vertical ? across : 0);
    if (horizontal && !vertical) vertical = m_totalSize.cy > client.Height() - down;
    const int width = client.Width() - (vertical ? across : 0);
    const int height = client.Height() - (horizontal ? down : 0);
    struct Side {
        int bar;
        bool shown;
        RECT place;
        int total, page;
    } const sides[] = {
        {SB_HORZ, horizontal, RECT{0, height, width, height + down}, m_totalSize.cx, width},
        {SB_VERT, vertical, RECT{width, 0, width + across, height}, m_totalSize.cy, height},
    };
    for (const Side &side : sides) {
        if (!side.shown && !m_bars[side.bar == SB_VERT]) continue;
        HWND bar = Bar(side.bar);
        if (!bar) continue;
        if (side.shown) {
            SCROLLINFO info{sizeof info,
                            SIF_RANGE | SIF_PAGE,
                            0,
                            side.total - 1,
                            static_cast<UINT>(std::max(0, side.page)),
                            0,
                            0};
            ::SetScrollInfo(bar, SB_CTL, &info, TRUE);
            // Above the form's controls, which pass beneath it as the form scrolls.
            ::SetWindowPos(bar, HWND_TOP, side.place.left, side.place.top,
                           side.place.right - side.place.left, side.place.bottom - side.place.top,
                           SWP_NOACTIVATE | SWP_SHOWWINDOW);
        } else {
            ::ShowWindow(bar, SW_HIDE);
        }
    }
    ScrollTo(m_scroll);
}

void CFormView::ScrollTo(POINT position) {
    if (!m_hWnd) return;
    const SIZE visible = Visible();
    position.x = std::clamp<LONG>(position.x, 0, std::max<LONG>(0, m_totalSize.cx - visible.cx));
    position.y = std::clamp<LONG>(position.y, 0, std::max<LONG>(0, m_totalSize.cy - visible.cy));
    const int dx = m_scroll.x - position.x, dy = m_scroll.y - position.y;
    m_scroll = position;
    if (m_bars[0]) ::SetScrollPos(m_bars[0], SB_CTL, position.x, TRUE);
    if (m_bars[1]) ::SetScrollPos(m_bars[1], SB_CTL, position.y, TRUE);
    if (dx == 0 && dy == 0) return;
    // The form's controls move with it; the bars stay.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == m_bars[0] || child == m_bars[1]) continue;
        RECT r;
        ::GetWindowRect(child, &r);
        POINT at{r.left, r.top};
        ::ScreenToClient(m_hWnd, &at);
        ::SetWindowPos(child, nullptr, at.x + dx, at.y + dy, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate();
}

void CFormView::ScrollBy(int bar, UINT code, UINT pos) {
    const SIZE visible = Visible();
    const bool vertical = bar == SB_VERT;
    const int page = vertical ? visible.cy : visible.cx;
    const int end = vertical ? m_totalSize.cy : m_totalSize.cx;
    int at = vertical ? m_scroll.y : m_scroll.x;
    switch (code) {
    case SB_LINEUP:
        at -= kScrollLine;
        break;
    case SB_LINEDOWN:
        at += kScrollLine;
        break;
    case SB_PAGEUP:
        at -= page;
        break;
    case SB_PAGEDOWN:
        at += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        at = static_cast<int>(pos);
        break;
    case SB_TOP:
        at = 0;
        break;
    case SB_BOTTOM:
        at = end;
        break;
    default:
        return;
    }
    ScrollTo(vertical ? POINT{m_scroll.x, at} : POINT{at, m_scroll.y});
}

void CFormView::OnHScroll(UINT code, UINT pos, CScrollBar *bar) {
    HWND from = bar ? reinterpret_cast<CWnd *>(bar)->m_hWnd : nullptr;
    if (from && from != m_bars[0]) { // a scroll bar control of the form hears its own news
        CView::OnHScroll(code, pos, bar);
        return;
    }
    ScrollBy(SB_HORZ, code, pos);
}

void CFormView::OnVScroll(UINT code, UINT pos, CScrollBar *bar) {
    HWND from = bar ? reinterpret_cast<CWnd *>(bar)->m_hWnd : nullptr;
    if (from && from != m_bars[1]) {
        CView::OnVScroll(code, pos, bar);
        return;
    }
    ScrollBy(SB_VERT, code, pos);
}

BOOL CFormView::OnMouseWheel(UINT flags, short delta, CPoint point) {
    if (m_totalSize.cy <= Visible().cy) return CView::OnMouseWheel(flags, delta, point);
    ScrollTo(POINT{m_scroll.x, m_scroll.y - delta / kWheelDelta * kWheelLines * kScrollLine});
    return TRUE;
}
