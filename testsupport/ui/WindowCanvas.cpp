/*
 * Redirects window DCs into one picture while a canvas lives. The constructor records the canvas
 * in a file-wide pointer and installs CanvasDc/CanvasRelease as the DC provider, keeping the
 * previous provider. The destructor puts that provider back and clears the pointer.
 */
#include "testsupport/ui/WindowCanvas.h"

#include "platform/ui/Backend.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/gdi/SurfaceDC.h"

namespace plat::test {

namespace {

WindowCanvas *activeCanvas = nullptr;

HBITMAP Scratch() {
    // Created on the first call and kept for the rest of the process.
    static const MemoryCanvas *scratch = new MemoryCanvas(1, 1);
    return scratch->bitmap();
}

HDC CanvasDc(HWND hwnd, bool whole) {
    // With no live canvas the DC draws into a 1x1 scratch bitmap, so painting still has a target
    // and its output is dropped.
    if (!activeCanvas) return plat::CreateSurfaceDC(Scratch(), POINT{0, 0}, nullptr);
    POINT origin{0, 0};
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (whole) {
        RECT r;
        GetWindowRect(hwnd, &r);
        origin = POINT{r.left, r.top};
        // Example: a frame at screen (100, 50) whose root client area starts at screen (104, 80)
        // gives origin (-4, -30).
        ScreenToClient(root, &origin);
    } else {
        // Maps the window's client origin (0, 0) into the root's client coordinates.
        MapWindowPoints(hwnd, root, &origin, 1);
    }
    return plat::CreateSurfaceDC(activeCanvas->Bitmap(), origin, nullptr);
}

void CanvasRelease(HWND, HDC dc) {
    if (dc) DeleteDC(dc);
}

} // namespace

WindowCanvas::WindowCanvas(int width, int height) : m_picture(width, height) {
    m_picture.Fill(RGB(1, 2, 3));
    activeCanvas = this;
    // The old provider is stored so the destructor can restore it.
    m_replaced = plat::ui::SetDcProvider(plat::ui::DcProvider{CanvasDc, CanvasRelease});
}

WindowCanvas::~WindowCanvas() {
    plat::ui::SetDcProvider(m_replaced);
    activeCanvas = nullptr;
}

void WindowCanvas::Repaint(HWND hwnd) {
    RedrawWindow(hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

} // namespace plat::test
