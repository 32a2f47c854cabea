#include "skinui/SkinBtn.h"

#include "platform/ui/WindowDC.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/display/WindowRgn.h"
#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/ui/res/ResourceChain.h"
#include "skinui/SkinRes.h"
#include "skinui/detail/SkinDraw.h"

namespace {
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverTickMs = 10;
} // namespace

IMPLEMENT_DYNAMIC(CSkinBtn, CButton)

BEGIN_MESSAGE_MAP(CSkinBtn, CButton)
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
ON_WM_SETCURSOR()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CSkinBtn::CSkinBtn() {
    m_font.CreatePointFont(90, "Arial");
}

CSkinBtn::~CSkinBtn() {
    if (m_hWnd) DestroyWindow();
}

void CSkinBtn::SetImage(UINT normal, UINT hover, UINT pressed, UINT disabled) {
    m_normal.LoadFromResource(normal, 0);
    m_hover.LoadFromResource(hover, 0);
    m_pressed.LoadFromResource(pressed, 0);
    m_disabled.LoadFromResource(disabled, 0);
}

void CSkinBtn::SetImage(const CString &normal, const CString &hover, const CString &pressed,
                        const CString &disabled) {
    m_normal.Load(normal, 0);
    m_hover.Load(hover, 0);
    m_pressed.Load(pressed, 0);
    m_disabled.Load(disabled, 0);
}

void CSkinBtn::SetIcon(const CString &first, const CString &second) {
    m_icon.Load(first, 1);
    m_hoverIcon.Load(second, 1);
}

void CSkinBtn::SetImgAlignMode(int mode) {
    m_alignMode = mode == 1 ? 1 : 0;
}

void CSkinBtn::SetIconRect(int width, int height) {
    m_iconRect = CRect(0, 0, width, height);
}

void CSkinBtn::EnableHotRect(int enable) {
    m_hotFrame = enable;
}

void CSkinBtn::SetColor(COLORREF text, COLORREF hoverText) {
    m_textColor = text;
    m_hoverTextColor = hoverText;
    if (m_hWnd) DrawButton();
}

void CSkinBtn::SetTextPos(CPoint position, UINT format) {
    m_textPos = position;
    m_format = format;
    if (m_hWnd) DrawButton();
}

void CSkinBtn::SetButtonText(const char *text, CFont *font, CPoint position, UINT format) {
    m_textPos = position;
    m_text = text ? text : "";
    m_format = format;
    if (font && font->GetSafeHandle()) {
        LOGFONT lf{};
        if (::GetObject(font->GetSafeHandle(), sizeof(lf), &lf)) {
            m_font.DeleteObject();
            m_font.CreateFontIndirect(&lf);
        }
    }
    if (m_hWnd) DrawButton();
}

void CSkinBtn::SetButtonText(UINT stringId, CFont *font, CPoint position, UINT format) {
    CString text;
    plat::LoadStringInto(text, stringId);
    SetButtonText(text.GetString(), font, position, format);
}

void CSkinBtn::SetOwnerDraw(bool ownerDraw) {
    if (!m_hWnd) return;
    ModifyStyle(BS_TYPEMASK, ownerDraw ? BS_OWNERDRAW : BS_PUSHBUTTON);
    Invalidate();
}

CRect CSkinBtn::GetRectInParent() const {
    CRect mine, parent;
    GetWindowRect(&mine);
    if (CWnd *p = GetParent()) p->GetWindowRect(&parent);
    mine.OffsetRect(-parent.left, -parent.top);
    return mine;
}

void CSkinBtn::PreSubclassWindow() {
    SetOwnerDraw(true);
    CButton::PreSubclassWindow();
}

void CSkinBtn::DrawItem(LPDRAWITEMSTRUCT dis) {
    const bool focused = dis->itemState & ODS_FOCUS;
    if (focused && (dis->itemState & ODS_SELECTED))
        m_state = STATE_PRESSED;
    else if (focused && m_hovering)
        m_state = STATE_HOVER;
    else
        m_state = STATE_NORMAL;
    if (dis->itemState & ODS_DISABLED) {
        m_state = STATE_DISABLED;
        m_enabled = false;
    }
    CDC dc;
    dc.Attach(dis->hDC);
    DrawButton(dc);
    dc.Detach();
}

bool CSkinBtn::CursorInside() const {
    POINT p{};
    ::GetCursorPos(&p);
    CRect r;
    GetWindowRect(&r);
    return r.PtInRect(p);
}

void CSkinBtn::OnMouseMove(UINT flags, CPoint point) {
    if (m_hovering || !m_enabled) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    m_hovering = true;
    m_state = STATE_HOVER;
    if (CursorInside()) {
        DrawButton();
        CWnd::OnMouseMove(flags, point);
    }
    SetTimer(kHoverTimer, kHoverTickMs, nullptr);
}

void CSkinBtn::OnTimer(UINT_PTR id) {
    if (m_hovering && m_enabled && !CursorInside()) {
        KillTimer(kHoverTimer);
        m_hovering = false;
        m_state = STATE_NORMAL;
        DrawButton();
    }
    CWnd::OnTimer(id);
}

void CSkinBtn::OnEnable(BOOL enable) {
    CWnd::OnEnable(enable);
    m_enabled = enable != FALSE;
}

BOOL CSkinBtn::OnEraseBkgnd(CDC *dc) {
    // What lies under the button at its first erase on the screen stays its background for
    // good. A hidden button (one on a face not shown yet) is not taken from: what lies under
    // it then is another face's drawing.
    if (m_background.TakeFrom(*this, dc)) {
        CRect client;
        GetClientRect(&client);
        ::SetWindowRgn(m_hWnd, ::CreateRectRgnIndirect(&client), FALSE);
    }
    return TRUE;
}

BOOL CSkinBtn::OnSetCursor(CWnd *, UINT, UINT) {
    ::SetCursor(::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SKIN_HAND)));
    return TRUE;
}

void CSkinBtn::DrawButton() {
    CClientDC dc(this);
    if (dc.GetSafeHdc()) DrawButton(dc);
}

void CSkinBtn::DrawButton(CDC &target) {
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0) return;
    CDC mem;
    mem.CreateCompatibleDC(&target);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&target, w, h);
    CBitmap *oldBitmap = mem.SelectObject(&picture);
    m_background.Draw(mem, 0, 0, w, h);
    CFont *oldFont = mem.SelectObject(&m_font);
    mem.SetBkMode(TRANSPARENT);

    const int x0 = m_alignMode == 1 ? (w - m_normal.GetWidth()) / 2 : 0;
    const HDC hdc = mem.GetSafeHdc();
    auto drawImage = [&](CQZImage &image, int x, int y) {
        image.TransparentBlt(hdc, x, y, image.GetWidth(), image.GetHeight(), zov::kMagenta);
    };
    auto drawIcon = [&](CQZImage &icon, int dx) {
        icon.TransparentBlt(hdc, x0 + m_iconRect.left + dx, m_iconRect.top + dx, m_iconRect.Width(),
                            m_iconRect.Height(), 0);
    };
    auto boxText = [&](int dx, COLORREF colour) {
        if (m_text.IsEmpty()) return;
        CRect box(m_textPos.x + dx, m_textPos.y + dx, client.right, client.bottom);
        mem.SetTextColor(colour);
        mem.DrawText(m_text, &box, m_format);
    };
    auto pointText = [&](int dx, COLORREF colour) {
        mem.SetTextColor(colour);
        mem.TextOut(m_textPos.x + dx, m_textPos.y + dx, m_text);
    };

    switch (m_state) {
    case STATE_HOVER:
        if (m_hotFrame) {
            CBrush frame;
            frame.CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
            mem.FrameRect(&client, &frame);
        }
        if (!m_hover.IsNull()) {
            drawImage(m_hover, x0, 0);
            boxText(0, ::GetSysColor(COLOR_HIGHLIGHT));
        }
        if (!m_hoverIcon.IsNull()) {
            drawIcon(m_hoverIcon, 0);
            pointText(0, m_hoverTextColor);
        }
        break;
    case STATE_PRESSED:
        if (!m_pressed.IsNull()) {
            drawImage(m_pressed, x0 + 1, 1);
            boxText(1, m_textColor);
        }
        if (!m_icon.IsNull()) {
            drawIcon(m_icon, 1);
            pointText(1, m_hoverTextColor);
        }
        break;
    case STATE_DISABLED:
        if (!m_disabled.IsNull()) {
            drawImage(m_disabled, x0, 0);
            boxText(0, ::GetSysColor(COLOR_GRAYTEXT));
        }
        if (!m_icon.IsNull()) {
            drawIcon(m_icon, 0);
            pointText(0, m_textColor);
        }
        break;
    default:
        if (!m_normal.IsNull()) {
            drawImage(m_normal, x0, 0);
            boxText(0, m_textColor);
        }
        if (!m_icon.IsNull()) {
            drawIcon(m_icon, 0);
            pointText(0, m_textColor);
        }
        break;
    }

    target.BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(oldFont);
    mem.SelectObject(oldBitmap);
}
