// A 32-bit picture of the top-level windows at (0, 0), for tests that look at what windows paint:
// while it lives, every window DC draws into it at the window's place inside its top-level window
// (a whole-window DC at the window's frame, a client DC at its client area). It starts filled with
// RGB(1, 2, 3), a colour no control draws. Without a canvas, windows still get a DC, drawing into a
// scratch picture as they would on a screen nobody looks at.
#pragma once

#include "platform/ui/gdi/WinGdi.h"
#include "testsupport/gdi/MemoryCanvas.h"

namespace plat::test {

class WindowCanvas {
public:
    WindowCanvas(int width, int height);
    ~WindowCanvas();
    WindowCanvas(const WindowCanvas &) = delete;
    WindowCanvas &operator=(const WindowCanvas &) = delete;

    // In the top-level window's client coordinates; CLR_INVALID outside the picture.
    COLORREF Pixel(int x, int y) const { return m_picture.At(x, y); }
    HBITMAP Bitmap() const { return m_picture.bitmap(); }

    // Repaints a window and its children now (invalidate and erase, then WM_PAINT).
    static void Repaint(HWND hwnd);

private:
    MemoryCanvas m_picture;
};

} // namespace plat::test
