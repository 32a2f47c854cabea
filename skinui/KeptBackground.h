// What lay under a skinned control when it was first erased on the screen, kept so that each
// drawing of its pictures and text starts from it: a control drawn transparently over what it
// drew before would darken its own edges and text with every redraw.
#pragma once

#include "platform/ui/gdi/DC.h"

namespace zov {

class KeptBackground {
public:
    bool Taken() const { return m_taken; }
    // Copies the control's client area (width x height at the DC's origin), once.
    void Take(CDC &control, int width, int height) {
        if (m_taken) return;
        m_dc.CreateCompatibleDC(&control);
        m_bitmap.CreateCompatibleBitmap(&control, width, height);
        m_dc.SelectObject(&m_bitmap);
        m_dc.BitBlt(0, 0, width, height, &control, 0, 0, SRCCOPY);
        m_taken = true;
    }
    // Puts the kept pixels at (x, y) of the target; nothing before they were taken.
    void Draw(CDC &target, int x, int y, int width, int height) {
        if (m_taken) target.BitBlt(x, y, width, height, &m_dc, 0, 0, SRCCOPY);
    }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    bool m_taken = false;
};

} // namespace zov
