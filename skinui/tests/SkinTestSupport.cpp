#include "skinui/tests/SkinTestSupport.h"

namespace skintest {

namespace {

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

HBITMAP SolidBitmap(int width, int height, COLORREF colour) {
    DWORD *bits = nullptr;
    HBITMAP b = Dib(width, height, &bits);
    for (int i = 0; i < width * height; ++i)
        bits[i] = Packed(colour);
    return b;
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
