// One paint of an owner-drawn calibration control: drawn into a memory bitmap of the client area,
// white, in the control's font with a transparent text background, and copied to the window in one
// piece when the object goes.
#pragma once

#include "platform/ui/WindowDC.h"
#include "platform/ui/gdi/DC.h"
#include "platform/ui/gdi/GdiObject.h"

class ZIRA_EXPORT COffscreenPaint {
public:
    COffscreenPaint(CWnd *window, CFont *font);
    ~COffscreenPaint();
    COffscreenPaint(const COffscreenPaint &) = delete;
    COffscreenPaint &operator=(const COffscreenPaint &) = delete;

    CDC &DC() { return m_dc; }
    const CRect &Client() const { return m_client; }

private:
    CPaintDC m_target;
    CRect m_client;
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap *m_oldBitmap = nullptr;
    CFont *m_oldFont = nullptr;
};
