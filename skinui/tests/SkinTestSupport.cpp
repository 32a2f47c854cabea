#include "skinui/tests/SkinTestSupport.h"

#include "platform/ui/Backend.h"
#include "platform/ui/gdi/SurfaceDC.h"

namespace skintest {

namespace {

Canvas *activeCanvas = nullptr;

HBITMAP Dib(int width, int height, DWORD **bits);

// Without a canvas, windows still get a DC (as on a screen), drawing into a scratch picture.
HBITMAP Scratch() {
    static HBITMAP scratch = [] {
        DWORD *bits = nullptr;
        return Dib(1, 1, &bits);
    }();
    return scratch;
}

HDC CanvasDc(HWND hwnd, bool whole) {
    if (!activeCanvas) return plat::CreateSurfaceDC(Scratch(), POINT{0, 0}, nullptr);
    POINT origin{0, 0};
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (whole) {
        RECT r;
        GetWindowRect(hwnd, &r);
        origin = POINT{r.left, r.top};
        ScreenToClient(root, &origin);
    } else {
        MapWindowPoints(hwnd, root, &origin, 1);
    }
    return plat::CreateSurfaceDC(activeCanvas->Bitmap(), origin, nullptr);
}

void CanvasRelease(HWND, HDC dc) {
    if (dc) DeleteDC(dc);
}

HBITMAP Dib(int width, int height, DWORD **bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *p = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = static_cast<DWORD *>(p);
    return b;
}

DWORD Packed(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

} // namespace

Canvas::Canvas(int width, int height) : m_width(width), m_height(height) {
    m_bitmap = Dib(width, height, &m_bits);
    for (int i = 0; i < width * height; ++i)
        m_bits[i] = Packed(RGB(1, 2, 3));
    activeCanvas = this;
    plat::ui::SetDcProvider(plat::ui::DcProvider{CanvasDc, CanvasRelease});
}

Canvas::~Canvas() {
    activeCanvas = nullptr;
    DeleteObject(m_bitmap);
}

COLORREF Canvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
    const DWORD p = m_bits[y * m_width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

HBITMAP SolidBitmap(int width, int height, COLORREF colour) {
    DWORD *bits = nullptr;
    HBITMAP b = Dib(width, height, &bits);
    for (int i = 0; i < width * height; ++i)
        bits[i] = Packed(colour);
    return b;
}

MemoryPicture::MemoryPicture(int width, int height) {
    DWORD *bits = nullptr;
    m_bitmap = Dib(width, height, &bits);
    for (int i = 0; i < width * height; ++i)
        bits[i] = 0xFFFFFF;
    m_dc = CreateCompatibleDC(nullptr);
    m_old = SelectObject(m_dc, m_bitmap);
}

MemoryPicture::~MemoryPicture() {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
}

plat::ui::DialogTemplate Template(short cx, short cy) {
    plat::ui::SetDialogBaseUnits(4, 8); // one dialog unit is one pixel
    plat::ui::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    // A skinned dialog drops its caption, and its client area becomes the whole window: the
    // template's client area with the caption and frame around it. The sizes given are the
    // window's.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, t.style, FALSE, 0);
    t.cx = static_cast<short>(cx - (frame.right - frame.left));
    t.cy = static_cast<short>(cy - (frame.bottom - frame.top));
    t.caption = "skinned";
    return t;
}

void AddItem(plat::ui::DialogTemplate &t, const char *cls, const char *text, int id, DWORD style,
             short x, short y, short cx, short cy, DWORD exStyle) {
    plat::ui::DialogItem item;
    item.className = cls;
    item.text = text;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.exStyle = exStyle;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    t.items.push_back(item);
}

} // namespace skintest
