// The "Static" class: text (left, centred, right, simple, no word wrap), bitmaps and icons,
// filled and framed rectangles, etched lines; with SS_NOTIFY it reports clicks, otherwise the
// mouse goes through it to the window below. A bitmap or icon static created with a text (a
// dialog template's resource name or "#<id>") loads that image itself and keeps it until it is
// destroyed; a bitmap or icon static takes the size of its image unless it centres the image.
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/Look.h"

namespace plat::ctrl {

namespace {

class Static : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    DWORD Type() const { return Style() & SS_TYPEMASK; }
    void PaintImage(HDC dc, const RECT &client);
    LRESULT SetImage(UINT type, HANDLE image);
    void LoadNamedImage(const CREATESTRUCT &cs);
    void FitToImage();
    void FreeOwnImage();

    HANDLE m_image = nullptr;
    UINT m_imageType = IMAGE_BITMAP;
    bool m_ownsImage = false; // loaded from the resource named at creation
};

// The image's size in pixels; false without an image.
bool ImageSize(HANDLE image, UINT type, int &width, int &height) {
    if (!image) return false;
    if (type == IMAGE_BITMAP) {
        BITMAP bm{};
        if (!GetObject(image, sizeof bm, &bm)) return false;
        width = bm.bmWidth;
        height = bm.bmHeight;
        return true;
    }
    width = GetSystemMetrics(SM_CXICON);
    height = GetSystemMetrics(SM_CYICON);
    return true;
}

LRESULT Static::SetImage(UINT type, HANDLE image) {
    HANDLE old = m_image;
    m_image = image;
    m_imageType = type;
    m_ownsImage = false; // the image handed back now belongs to the caller
    FitToImage();
    Invalidate();
    return reinterpret_cast<LRESULT>(old);
}

void Static::LoadNamedImage(const CREATESTRUCT &cs) {
    const DWORD type = Type();
    if ((type != SS_BITMAP && type != SS_ICON) || !cs.lpszName || !*cs.lpszName) return;
    const bool icon = type == SS_ICON;
    m_image = icon ? LoadImage(cs.hInstance, cs.lpszName, IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                               GetSystemMetrics(SM_CYICON), 0)
                   : LoadImage(cs.hInstance, cs.lpszName, IMAGE_BITMAP, 0, 0, 0);
    m_imageType = icon ? IMAGE_ICON : IMAGE_BITMAP;
    m_ownsImage = m_image != nullptr;
    FitToImage();
}

void Static::FitToImage() {
    const DWORD type = Type();
    if ((type != SS_BITMAP && type != SS_ICON) || (Style() & (SS_CENTERIMAGE | SS_REALSIZECONTROL)))
        return;
    int width = 0, height = 0;
    if (!ImageSize(m_image, m_imageType, width, height)) return;
    RECT window{}, client{};
    GetWindowRect(m_hwnd, &window);
    GetClientRect(m_hwnd, &client);
    // Borders stay around the image.
    width += (window.right - window.left) - client.right;
    height += (window.bottom - window.top) - client.bottom;
    SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Static::FreeOwnImage() {
    if (!m_ownsImage) return;
    if (m_imageType == IMAGE_ICON)
        DestroyIcon(static_cast<HICON>(m_image));
    else
        DeleteObject(m_image);
    m_image = nullptr;
    m_ownsImage = false;
}

LRESULT Static::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        LoadNamedImage(*reinterpret_cast<const CREATESTRUCT *>(lParam));
        return Control::Proc(message, wParam, lParam);
    case WM_NCDESTROY:
        FreeOwnImage();
        return Control::Proc(message, wParam, lParam);
    case WM_NCHITTEST:
        if (!(Style() & SS_NOTIFY)) return HTTRANSPARENT;
        return Default(message, wParam, lParam);
    case WM_LBUTTONDOWN:
        if (Style() & SS_NOTIFY) Command(STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (Style() & SS_NOTIFY) Command(STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        if (Style() & SS_NOTIFY) Command(wParam ? STN_ENABLE : STN_DISABLE);
        Invalidate();
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case STM_SETIMAGE:
        if (wParam != IMAGE_BITMAP && wParam != IMAGE_ICON) return 0;
        return SetImage(static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam));
    case STM_GETIMAGE:
        return wParam == m_imageType ? reinterpret_cast<LRESULT>(m_image) : 0;
    case STM_SETICON:
        return SetImage(IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
    case STM_GETICON:
        return m_imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(m_image) : 0;
    case WM_ERASEBKGND:
        return TRUE; // painting fills the background itself
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void Static::PaintImage(HDC dc, const RECT &client) {
    int width = 0, height = 0;
    if (!ImageSize(m_image, m_imageType, width, height)) return;
    int x = client.left, y = client.top;
    if (Style() & SS_CENTERIMAGE) {
        x = (client.left + client.right - width) / 2;
        y = (client.top + client.bottom - height) / 2;
    }
    if (m_imageType == IMAGE_ICON) {
        DrawIconEx(dc, x, y, static_cast<HICON>(m_image), 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, m_image);
    if (Style() & SS_CENTERIMAGE) {
        // Around a centred picture lies the colour of its top-left pixel, so that a picture on
        // a plain ground fills the control however large it is.
        HBRUSH ground = CreateSolidBrush(GetPixel(mem, 0, 0));
        FillRect(dc, &client, ground);
        DeleteObject(ground);
    }
    BitBlt(dc, x, y, width, height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

void Static::Paint(HDC dc, const RECT &client) {
    const DWORD type = Type();
    switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
        look::Fill(dc, client,
                   GetSysColor(type == SS_BLACKRECT  ? COLOR_WINDOWFRAME
                               : type == SS_GRAYRECT ? COLOR_BTNSHADOW
                                                     : COLOR_WINDOW));
        return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDFRAME:
        look::Frame(dc, client,
                    GetSysColor(type == SS_BLACKFRAME   ? COLOR_WINDOWFRAME
                                : type == SS_WHITEFRAME ? COLOR_WINDOW
                                                        : COLOR_BTNSHADOW));
        return;
    case SS_ETCHEDHORZ:
        look::Fill(dc, RECT{client.left, client.top, client.right, client.top + 1},
                   GetSysColor(COLOR_BTNSHADOW));
        return;
    case SS_ETCHEDVERT:
        look::Fill(dc, RECT{client.left, client.top, client.left + 1, client.bottom},
                   GetSysColor(COLOR_BTNSHADOW));
        return;
    case SS_OWNERDRAW: {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_STATIC;
        dis.CtlID = static_cast<UINT>(Id());
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = Enabled() ? 0 : ODS_DISABLED;
        dis.hwndItem = m_hwnd;
        dis.hDC = dc;
        dis.rcItem = client;
        if (HWND parent = Parent())
            SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    default:
        break;
    }
    HBRUSH background = ParentBrush(dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    FillRect(dc, &client, background);
    if (type == SS_BITMAP || type == SS_ICON) {
        PaintImage(dc, client);
        return;
    }
    UINT format = DT_EXPANDTABS;
    if (type == SS_CENTER)
        format |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT)
        format |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
        format |= DT_SINGLELINE;
    else
        format |= DT_WORDBREAK;
    if (Style() & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (Style() & SS_NOPREFIX) format |= DT_NOPREFIX;
    if (Style() & SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
    HGDIOBJ oldFont = SelectFont(dc);
    look::Label(dc, Text(), client, format, Enabled(), GetTextColor(dc));
    SelectObject(dc, oldFont);
}

} // namespace

void RegisterStaticClass() {
    RegisterControlClass(WC_STATIC, ControlProc<Static>, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace plat::ctrl
