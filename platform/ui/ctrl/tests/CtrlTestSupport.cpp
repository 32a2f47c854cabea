#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include "platform/ui/Backend.h"
#include "platform/ui/gdi/SurfaceDC.h"

namespace ctrltest {

namespace {

const char kParentClass[] = "CtrlTestParent";
Canvas *activeCanvas = nullptr;

HDC CanvasDc(HWND hwnd, bool) {
    if (!activeCanvas) return nullptr;
    POINT origin{0, 0};
    HWND root = GetAncestor(hwnd, GA_ROOT);
    MapWindowPoints(hwnd, root, &origin, 1);
    return plat::CreateSurfaceDC(activeCanvas->bitmap, origin, nullptr);
}

void CanvasRelease(HWND, HDC dc) {
    if (dc) DeleteDC(dc);
}

} // namespace

Parent::Parent(int cx, int cy) {
    static const bool registered = [] {
        WNDCLASS cls{};
        cls.style = CS_DBLCLKS;
        cls.lpfnWndProc = Proc;
        cls.lpszClassName = kParentClass;
        return RegisterClass(&cls) != 0;
    }();
    (void)registered;
    hwnd = CreateWindowEx(0, kParentClass, "parent", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, nullptr,
                          nullptr, nullptr, nullptr);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Parent::~Parent() {
    SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
}

HWND Parent::Make(const char *cls, const char *text, DWORD style, int id, RECT r, DWORD exStyle) {
    return CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                          r.right - r.left, r.bottom - r.top, hwnd,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

std::vector<UINT> Parent::Codes(int id) const {
    std::vector<UINT> codes;
    for (const Command &c : commands)
        if (c.id == id) codes.push_back(c.code);
    return codes;
}

void Parent::Clear() {
    commands.clear();
    draws.clear();
    measures.clear();
    notes.clear();
}

LRESULT CALLBACK Parent::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = reinterpret_cast<Parent *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (self->answer && self->answer(message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_COMMAND:
        self->commands.push_back(
            Command{LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        return 0;
    case WM_NOTIFY:
        self->notes.push_back(*reinterpret_cast<NMHDR *>(lParam));
        return 0;
    case WM_DRAWITEM:
        self->draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_MEASUREITEM: {
        auto *mis = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
        if (self->itemHeight) mis->itemHeight = self->itemHeight;
        self->measures.push_back(*mis);
        return TRUE;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

Canvas::Canvas(int w, int h) : width(w), height(h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<DWORD *>(bits);
    Clear(RGB(1, 2, 3));
    activeCanvas = this;
    plat::ui::SetDcProvider(plat::ui::DcProvider{CanvasDc, CanvasRelease});
}

Canvas::~Canvas() {
    activeCanvas = nullptr;
    DeleteObject(bitmap);
}

COLORREF Canvas::Pixel(int x, int y) const {
    if (!m_bits || x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    const DWORD p = m_bits[y * width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void Canvas::Clear(COLORREF color) {
    for (int i = 0; m_bits && i < width * height; ++i)
        m_bits[i] = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

void Canvas::Repaint(HWND hwnd) {
    RedrawWindow(hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

} // namespace ctrltest
