// What lay under a skinned control when it was first erased on the screen, kept so that each
// drawing of its pictures and text starts from it: a control drawn transparently over what it
// drew before would darken its own edges and text with every redraw.
#pragma once

#include "platform/ui/Wnd.h"
#include "platform/ui/gdi/DC.h"

namespace zov {

class KeptBackground {
public:
    // At an erase of `control` on `dc`: copies its client area, once, and only while the control is
    // shown (a hidden control, one on a face not shown yet, lies over another face's drawing).
    // True when it was taken by this call.
    bool TakeFrom(CWnd &control, CDC *dc) {
        if (m_taken || !dc || !dc->GetSafeHdc() || !control.IsWindowVisible()) return false;
        // Nor while any of it lies outside its parent's face (a dialog shown folded): what the
        // copy finds there is not drawn yet, and the control would keep drawing it.
        if (CWnd *parent = control.GetParent()) {
            CRect inParent, face;
            control.GetWindowRect(&inParent);
            parent->ScreenToClient(&inParent);
            parent->GetClientRect(&face);
            if (inParent.left < face.left || inParent.top < face.top ||
                inParent.right > face.right || inParent.bottom > face.bottom)
                return false;
        }
        CRect client;
        control.GetClientRect(&client);
        m_dc.CreateCompatibleDC(dc);
        m_bitmap.CreateCompatibleBitmap(dc, client.Width(), client.Height());
        m_dc.SelectObject(&m_bitmap);
        m_dc.BitBlt(0, 0, client.Width(), client.Height(), dc, 0, 0, SRCCOPY);
        m_taken = true;
        return true;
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
