// A 32-bit picture of the top-level windows at (0, 0), for tests that look at what windows paint:
// while it lives, every window DC draws into it at the window's place inside its top-level window
// (a whole-window DC at the window's frame, a client DC at its client area). It starts filled with
// RGB(1, 2, 3), a colour no control draws. When it ends, window DCs come from where they came from
// before it (the screen's composition, say), so that it changes nothing for the tests after it.
#pragma once

#include "platform/ui/Backend.h"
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
    plat::ui::DcProvider m_replaced; // put back when the canvas ends
};

} // namespace plat::test
