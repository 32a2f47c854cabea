// The "Button" class: push buttons (default or not, showing their text, or with BS_BITMAP the
// bitmap given by BM_SETIMAGE), check boxes and 3-state boxes, radio buttons that uncheck the rest
// of their group, group boxes, push-like checks and owner-drawn buttons that the parent draws
// through WM_DRAWITEM.
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"

namespace plat::ctrl {

namespace {

class Button : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    DWORD Type() const { return Style() & BS_TYPEMASK; }
    bool IsCheckable() const;
    bool IsRadio() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
    void Click();
    void SetPushed(bool pushed);
    void OwnerDraw(HDC dc, UINT action);
    void DrawNow(UINT action);
    void PaintPush(HDC dc, const RECT &client, bool pushed);
    void PaintCheck(HDC dc, const RECT &client);
    void PaintGroup(HDC dc, const RECT &client);
    // The bitmap of a BS_BITMAP button centred in the text's place; false without one.
    bool PaintImage(HDC dc, const RECT &place, bool enabled);

    LRESULT m_check = BST_UNCHECKED;
    bool m_pushed = false;
    bool m_spaceDown = false;
    HANDLE m_image = nullptr;
    WPARAM m_imageType = IMAGE_BITMAP;
};

bool Button::IsCheckable() const {
    switch (Type()) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return true;
    default:
        return false;
    }
}

void Button::Click() {
    switch (Type()) {
    case BS_AUTOCHECKBOX:
        SendMessage(m_hwnd, BM_SETCHECK, m_check ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        SendMessage(m_hwnd, BM_SETCHECK, static_cast<WPARAM>((m_check + 1) % 3), 0);
        break;
    case BS_AUTORADIOBUTTON: {
        // Every other auto radio button of the group is unchecked, then this one is checked.
        HWND parent = Parent();
        for (HWND other = GetNextDlgGroupItem(parent, m_hwnd, FALSE); other && other != m_hwnd;
             other = GetNextDlgGroupItem(parent, other, FALSE))
            if (SendMessage(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessage(m_hwnd, BM_SETCHECK, BST_CHECKED, 0);
        break;
    }
    default:
        break;
    }
    Command(BN_CLICKED);
}

void Button::DrawNow(UINT action) {
    if (!IsWindowVisible(m_hwnd)) return;
    HDC dc = GetDC(m_hwnd);
    if (!dc) return;
    const int saved = SaveDC(dc);
    OwnerDraw(dc, action);
    RestoreDC(dc, saved);
    ReleaseDC(m_hwnd, dc);
}

void Button::SetPushed(bool pushed) {
    if (m_pushed == pushed) return;
    m_pushed = pushed;
    // An owner-drawn button is told at once that its selection changed; others repaint.
    if (Type() == BS_OWNERDRAW)
        DrawNow(ODA_SELECT);
    else
        Invalidate(false);
}

void Button::OwnerDraw(HDC dc, UINT action) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(Id());
    dis.itemAction = action;
    dis.itemState = (m_pushed ? ODS_SELECTED : 0) | (Focused() ? ODS_FOCUS : 0) |
                    (Enabled() ? 0 : ODS_DISABLED);
    dis.hwndItem = m_hwnd;
    dis.hDC = dc;
    dis.rcItem = Client();
    if (HWND parent = Parent())
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

LRESULT Button::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        switch (Type()) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    case BM_GETCHECK:
        return IsCheckable() ? m_check : BST_UNCHECKED;
    case BM_SETCHECK: {
        if (!IsCheckable()) return 0;
        LRESULT value = static_cast<LRESULT>(wParam) & 3;
        if (value == 3) return 0;
        if (value == BST_INDETERMINATE && Type() != BS_3STATE && Type() != BS_AUTO3STATE)
            value = BST_CHECKED;
        if (value != m_check) {
            m_check = value;
            Invalidate(false);
        }
        // A checked radio button becomes its group's tab stop, the others leave it.
        if (IsRadio()) SetStyleBits(WS_TABSTOP, value == BST_CHECKED);
        return 0;
    }
    case BM_GETSTATE:
        return (IsCheckable() ? m_check : 0) | (m_pushed ? BST_PUSHED : 0) |
               (Focused() ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(wParam != 0);
        return 0;
    case BM_SETSTYLE:
        SetWindowLong(m_hwnd, GWL_STYLE,
                      static_cast<LONG>((Style() & ~0xFFFFu) | (wParam & 0xFFFF)));
        if (LOWORD(lParam)) Invalidate();
        return 0;
    case BM_SETIMAGE: {
        HANDLE old = m_image;
        m_image = reinterpret_cast<HANDLE>(lParam);
        m_imageType = wParam;
        Invalidate();
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(m_image);
    case BM_CLICK:
        if (Enabled()) Click();
        return 0;
    case WM_LBUTTONDBLCLK:
        // Radio and owner-drawn buttons, and any with BS_NOTIFY, report the double click; the
        // others take it as a second press.
        if (Type() == BS_GROUPBOX) return 0;
        if (IsRadio() || Type() == BS_OWNERDRAW || (Style() & BS_NOTIFY)) {
            Command(BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (Type() == BS_GROUPBOX) return 0;
        SetCapture(m_hwnd);
        if (!Focused()) SetFocus(m_hwnd);
        SetPushed(true);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == m_hwnd && !m_spaceDown) {
            const RECT r = Client();
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SetPushed(p.x >= r.left && p.y >= r.top && p.x < r.right && p.y < r.bottom);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (GetCapture() != m_hwnd) return 0;
        const bool pushed = m_pushed;
        ReleaseCapture(); // WM_CAPTURECHANGED clears the pushed state
        if (pushed) Click();
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (!m_spaceDown) SetPushed(false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && Type() != BS_GROUPBOX && !m_spaceDown) {
            m_spaceDown = true;
            SetPushed(true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && m_spaceDown) {
            m_spaceDown = false;
            const bool pushed = m_pushed;
            SetPushed(false);
            if (pushed) Click();
        }
        return 0;
    case WM_SETFOCUS:
        if (Type() == BS_OWNERDRAW)
            DrawNow(ODA_FOCUS);
        else
            Invalidate(false);
        if (Style() & BS_NOTIFY) Command(BN_SETFOCUS);
        // Arriving on an unchecked auto radio button by the keyboard checks it.
        if (Type() == BS_AUTORADIOBUTTON && !m_check && GetCapture() != m_hwnd &&
            !(GetKeyState(VK_LBUTTON) & 0x8000))
            Click();
        return 0;
    case WM_KILLFOCUS:
        m_spaceDown = false;
        if (m_pushed) SetPushed(false);
        if (GetCapture() == m_hwnd) ReleaseCapture();
        if (Type() == BS_OWNERDRAW)
            DrawNow(ODA_FOCUS);
        else
            Invalidate(false);
        if (Style() & BS_NOTIFY) Command(BN_KILLFOCUS);
        return 0;
    case WM_NCHITTEST:
        if (Type() == BS_GROUPBOX) return HTTRANSPARENT;
        return Default(message, wParam, lParam);
    case WM_ERASEBKGND:
        return TRUE; // painting covers the whole client area
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void Button::PaintPush(HDC dc, const RECT &client, bool pushed) {
    const bool enabled = Enabled();
    look::Fill(dc, client, GetSysColor(pushed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    look::Frame(dc, client, GetSysColor(COLOR_BTNSHADOW));
    if (Type() == BS_DEFPUSHBUTTON) {
        RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
        look::Frame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
        look::Frame(dc, inner, GetSysColor(COLOR_WINDOWFRAME));
    }
    RECT text = client;
    if (pushed) OffsetRect(&text, 1, 1);
    if (!PaintImage(dc, text, enabled)) {
        HGDIOBJ oldFont = SelectFont(dc);
        look::Label(dc, Text(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled,
                    GetSysColor(pushed ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        SelectObject(dc, oldFont);
    }
    if (Focused()) {
        RECT focus{client.left + 3, client.top + 3, client.right - 3, client.bottom - 3};
        DrawFocusRect(dc, &focus);
    }
}

bool Button::PaintImage(HDC dc, const RECT &place, bool enabled) {
    BITMAP bm{};
    if (!(Style() & BS_BITMAP) || !m_image || m_imageType != IMAGE_BITMAP ||
        !GetObject(m_image, sizeof bm, &bm))
        return false;
    const int x = (place.left + place.right - bm.bmWidth) / 2;
    const int y = (place.top + place.bottom - bm.bmHeight) / 2;
    return DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(m_image), 0, x, y, bm.bmWidth,
                     bm.bmHeight, DST_BITMAP | (enabled ? DSS_NORMAL : DSS_DISABLED)) != FALSE;
}

void Button::PaintCheck(HDC dc, const RECT &client) {
    const bool enabled = Enabled();
    HBRUSH background = ParentBrush(dc, WM_CTLCOLORBTN, COLOR_BTNFACE);
    FillRect(dc, &client, background);
    const int top = (client.top + client.bottom - look::kBoxSize) / 2;
    const bool leftText = (Style() & BS_LEFTTEXT) != 0;
    const int boxLeft = leftText ? client.right - look::kBoxSize : client.left;
    const RECT box{boxLeft, top, boxLeft + look::kBoxSize, top + look::kBoxSize};
    if (IsRadio())
        look::RadioGlyph(dc, box, m_check == BST_CHECKED, m_pushed, enabled);
    else
        look::CheckGlyph(dc, box, static_cast<UINT>(m_check), m_pushed, enabled);
    RECT text = client;
    if (leftText)
        text.right = box.left - 4;
    else
        text.left = box.right + 4;
    HGDIOBJ oldFont = SelectFont(dc);
    look::Label(dc, Text(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
    if (Focused()) {
        RECT focus = text;
        DrawText(dc, Text().c_str(), -1, &focus, DT_CALCRECT | DT_SINGLELINE);
        const int h = focus.bottom - focus.top;
        focus.top = (client.top + client.bottom - h) / 2 - 1;
        focus.bottom = focus.top + h + 2;
        InflateRect(&focus, 1, 0);
        DrawFocusRect(dc, &focus);
    }
    SelectObject(dc, oldFont);
}

void Button::PaintGroup(HDC dc, const RECT &client) {
    HBRUSH background = ParentBrush(dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    HGDIOBJ oldFont = SelectFont(dc);
    const std::string text = Text();
    const int h = look::TextHeight(dc);
    RECT frame{client.left, client.top + h / 2, client.right, client.bottom};
    look::Frame(dc, frame, GetSysColor(COLOR_BTNSHADOW));
    if (!text.empty()) {
        RECT label{client.left + 8, client.top, client.right - 8, client.top + h};
        DrawText(dc, text.c_str(), -1, &label, DT_CALCRECT | DT_SINGLELINE);
        InflateRect(&label, 2, 0);
        FillRect(dc, &label, background);
        InflateRect(&label, -2, 0);
        look::Label(dc, text, label, DT_LEFT | DT_TOP | DT_SINGLELINE, Enabled());
    }
    SelectObject(dc, oldFont);
}

void Button::Paint(HDC dc, const RECT &client) {
    const DWORD style = Style();
    switch (Type()) {
    case BS_OWNERDRAW:
        OwnerDraw(dc, ODA_DRAWENTIRE);
        return;
    case BS_GROUPBOX:
        PaintGroup(dc, client);
        return;
    case BS_USERBUTTON:
        return;
    default:
        break;
    }
    if (IsCheckable() && !(style & BS_PUSHLIKE)) {
        PaintCheck(dc, client);
        return;
    }
    // Push buttons; a push-like check or radio button looks pushed while checked.
    PaintPush(dc, client, m_pushed || (IsCheckable() && m_check != BST_UNCHECKED));
}

} // namespace

void RegisterButtonClass() {
    RegisterControlClass(WC_BUTTON, ControlProc<Button>,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC);
}

} // namespace plat::ctrl
