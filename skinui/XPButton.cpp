#include "skinui/XPButton.h"

#include "platform/ui/MessageMap.h"
#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/ResourceChain.h"
#include "skinui/SkinRes.h"
#include "skinui/detail/SkinDraw.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CXPButton, CButton)

BEGIN_MESSAGE_MAP(CXPButton, CButton)
ON_WM_MOUSEMOVE()
ON_WM_ERASEBKGND()
ON_WM_MOUSELEAVE()
ON_WM_MOUSEHOVER()
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
ON_MESSAGE(BM_GETCHECK, OnGetCheck)
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

namespace {
// The system edge size the gradient's bounds are written for.
constexpr int kEdge = 2;

void InsidePen(CPen &pen, int width, COLORREF colour) {
    pen.CreatePen(PS_INSIDEFRAME, width, colour);
}
} // namespace

CXPButton::CXPButton() {
    InsidePen(m_border, 1, 0x7E7D7D);
    InsidePen(m_hoverLeft, 3, 0x58C4FA);
    InsidePen(m_hoverRight, 3, 0x6ACAFB);
    InsidePen(m_hoverTop, 2, 0x79D2FC);
    InsidePen(m_hoverBottom, 2, 0x0097E5);
    InsidePen(m_focusLeft, 3, 0xFCC699);
    InsidePen(m_focusRight, 3, 0xFCBDA2);
    InsidePen(m_focusTop, 2, 0xFFC9A2);
    InsidePen(m_focusBottom, 2, 0xFFC9A2);
    m_hoverBrush.CreateSolidBrush(0xECDEDF);
    m_normalBrush.CreateSolidBrush(0xECDFDE);
    m_images.Create(IDB_CHECK_RADIO, 16, 0, zov::kMagenta);
    if (HBITMAP weave = ::LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_CHECKED_WEAVE)))
        m_weave.Attach(weave);
}

CXPButton::~CXPButton() {
    if (m_hWnd) DestroyWindow();
}

void CXPButton::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

UINT CXPButton::OnGetDlgCode() {
    UINT code = static_cast<UINT>(Default());
    if (GetStyle() & 0xD) code |= DLGC_RADIOBUTTON;
    return code;
}

LRESULT CXPButton::OnSetCheck(WPARAM wParam, LPARAM) {
    if (wParam == 0 || wParam == 1) {
        if (m_checked != static_cast<int>(wParam)) {
            m_checked = static_cast<int>(wParam);
            // Programmatic checks (DDX, CheckRadioButton) show at once.
            Invalidate(FALSE);
        }
    }
    return 0;
}

LRESULT CXPButton::OnGetCheck(WPARAM, LPARAM) {
    return m_checked ? 1 : 0;
}

void CXPButton::OnMouseMove(UINT flags, CPoint point) {
    if (!m_tracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, m_hWnd, 1};
        m_tracking = ::TrackMouseEvent(&track) != FALSE;
    }
    CWnd::OnMouseMove(flags, point);
}

void CXPButton::OnMouseHover(UINT, CPoint) {
    m_hover = true;
    Invalidate(TRUE);
}

void CXPButton::OnMouseLeave() {
    m_hover = false;
    m_tracking = false;
    Invalidate(FALSE);
}

BOOL CXPButton::OnEraseBkgnd(CDC *dc) {
    // A check box or radio button draws its picture and text transparently over the dialog's
    // face: drawn again over its last drawing (a click, a check set, the hover), the text's
    // edges darkened each time and it turned bold. A hidden button is not taken from: what lies
    // under it then is not what it will be shown on.
    if ((IsCheckBox() || IsRadio()) && !(GetStyle() & BS_PUSHLIKE))
        m_background.TakeFrom(*this, dc);
    return TRUE;
}

void CXPButton::UncheckGroup() {
    HWND parent = ::GetParent(m_hWnd);
    if (!parent) return;
    // The group runs from the nearest WS_GROUP sibling at or before this one to the next.
    HWND first = m_hWnd;
    while (!(::GetWindowLong(first, GWL_STYLE) & WS_GROUP)) {
        HWND previous = ::GetWindow(first, GW_HWNDPREV);
        if (!previous) break;
        first = previous;
    }
    for (HWND w = first; w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        if (w != first && (::GetWindowLong(w, GWL_STYLE) & WS_GROUP)) break;
        if (w == m_hWnd) continue;
        auto *other = dynamic_cast<CXPButton *>(CWnd::FromHandlePermanent(w));
        if (other ? other->IsRadio() : false) ::SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void CXPButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC dc;
    dc.Attach(dis->hDC);
    CRect r = dis->rcItem;
    const int saved = dc.SaveDC();
    char buffer[261] = {};
    GetWindowText(buffer, sizeof(buffer));
    const CString text(buffer);
    const bool selected = dis->itemState & ODS_SELECTED;
    const bool disabled = dis->itemState & ODS_DISABLED;
    bool centred = true;

    if (IsCheckBox() || IsRadio()) {
        int index = (IsCheckBox() ? 6 : 0) + (disabled ? 4 : m_tracking ? 2 : 0);
        if ((dis->itemAction & ODA_SELECT) && selected) {
            if (IsRadio()) {
                // A clicked radio button is the checked one of its group.
                if (!m_checked) UncheckGroup();
                m_checked = 1;
            } else {
                m_checked = !m_checked;
            }
        }
        if (m_checked) index += 1;
        if (GetStyle() & BS_PUSHLIKE) {
            dc.SelectObject(&m_border);
            dc.SelectObject(m_hover ? &m_hoverBrush : &m_normalBrush);
            dc.RoundRect(&r, CPoint(5, 5));
            CRect inner = r;
            inner.DeflateRect(kEdge, kEdge);
            DoGradientFill(&dc, &inner);
            if (m_hover) DrawInsideBorder(&dc, &inner);
            r.bottom -= 2;
        } else {
            m_background.Draw(dc, r.left, r.top, r.Width(), r.Height());
            m_images.Draw(&dc, index, CPoint(r.left, r.bottom - 16), ILD_TRANSPARENT);
        }
        r.left += 18;
        centred = false;
    } else {
        if (dis->itemState & ODS_FOCUS) {
            m_default = true;
            m_checked = 1;
        } else {
            m_default = false;
            m_checked = 0;
        }
        if (selected || (GetStyle() & 0xF) == BS_DEFPUSHBUTTON) m_default = true;
        dc.SelectObject(&m_border);
        dc.SelectObject(m_hover ? &m_hoverBrush : &m_normalBrush);
        dc.RoundRect(&r, CPoint(5, 5));
        r.DeflateRect(kEdge, kEdge);
        DoGradientFill(&dc, &r);
        if (m_hover || m_checked) DrawInsideBorder(&dc, &r);
    }

    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    if (font) ::SelectObject(dc, font);
    const CSize extent = dc.GetTextExtent(text);
    int x, y;
    if (centred) {
        x = (r.left + r.right) / 2 - extent.cx / 2;
        y = (r.top + r.bottom) / 2 - extent.cy / 2;
        if (selected) ++x, ++y;
    } else {
        x = r.left;
        y = r.bottom - extent.cy;
    }
    dc.SetBkMode(TRANSPARENT);
    if (disabled) {
        dc.DrawState(CPoint(x, y), extent, text, DSS_DISABLED, TRUE, 0, nullptr);
    } else {
        dc.SetTextColor(0);
        CRect box(x, y, x + extent.cx + 2, y + extent.cy);
        dc.DrawText(text, &box, DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
    dc.RestoreDC(saved);
    dc.Detach();
}

void CXPButton::DoGradientFill(CDC *dc, CRect *r) {
    if (!dc || !r) return;
    if (IsCheckBox() && m_checked && m_weave.GetSafeHandle()) {
        zov::FillPattern(dc->GetSafeHdc(), static_cast<HBITMAP>(m_weave.GetSafeHandle()), *r);
        return;
    }
    // The bounds mix the rectangle's own and the item's coordinates: exact for a rectangle that
    // starts one edge (2 pixels) inside the item, which is how it is always called.
    const int height = r->Height() > 0 ? r->Height() : 1;
    const int last = r->Height() + kEdge;
    const int width = r->Width() + kEdge - r->left;
    for (int y = r->top; y <= last; ++y) {
        const int n = std::min(63, (y * 63) / height);
        int b, gr;
        if (m_hover && m_default) {
            b = 255 - n / 3;
            gr = 255 - n / 4;
        } else if (m_hover) {
            b = 255 - n / 5;
            gr = 255 - n / 4;
        } else if (m_default) {
            b = 255 - n / 4;
            gr = 255 - n / 3;
        } else {
            b = 255 - n / 5;
            gr = 255 - n / 3;
        }
        if (width > 0) dc->FillSolidRect(r->left, y, width, 1, RGB(gr, gr, b));
    }
}

void CXPButton::DrawInsideBorder(CDC *dc, CRect *r) {
    if (!dc || !r) return;
    const bool hoverPens = m_hover || !m_checked;
    CPen *left = hoverPens ? &m_hoverLeft : &m_focusLeft;
    CPen *right = hoverPens ? &m_hoverRight : &m_focusRight;
    CPen *top = hoverPens ? &m_hoverTop : &m_focusTop;
    CPen *bottom = hoverPens ? &m_hoverBottom : &m_focusBottom;
    CPen *old = dc->SelectObject(left);
    dc->MoveTo(r->left, r->bottom - 1);
    dc->LineTo(r->left, r->top + 1);
    dc->SelectObject(right);
    dc->MoveTo(r->right - 1, r->bottom - 1);
    dc->LineTo(r->right - 1, r->top);
    dc->SelectObject(top);
    dc->MoveTo(r->left - 1, r->top);
    dc->LineTo(r->right - 1, r->top);
    dc->SelectObject(bottom);
    dc->MoveTo(r->left, r->bottom);
    dc->LineTo(r->right - 1, r->bottom);
    dc->SelectObject(old);
    if (m_checked && !m_hover) dc->DrawFocusRect(r);
}
