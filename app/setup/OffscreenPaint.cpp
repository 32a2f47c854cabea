/*
 * Drawing goes to a white memory bitmap the size of the client area, and the destructor copies it
 * to the window in one blit.
 */
#include "app/setup/OffscreenPaint.h"

#include "platform/ui/Wnd.h"

#include <algorithm>

COffscreenPaint::COffscreenPaint(CWnd *window, CFont *font) : m_target(window) {
    window->GetClientRect(&m_client);
    m_dc.CreateCompatibleDC(&m_target);
    // Both sizes are at least 1, so an empty client area still gets a bitmap.
    m_bitmap.CreateCompatibleBitmap(&m_target, std::max(1, m_client.Width()),
                                    std::max(1, m_client.Height()));
    m_oldBitmap = m_dc.SelectObject(&m_bitmap);
    m_oldFont = m_dc.SelectObject(font);
    m_dc.SetBkMode(TRANSPARENT);
    m_dc.FillSolidRect(&m_client, RGB(255, 255, 255));
}

COffscreenPaint::~COffscreenPaint() {
    m_target.BitBlt(0, 0, m_client.Width(), m_client.Height(), &m_dc, 0, 0, SRCCOPY);
    m_dc.SelectObject(m_oldFont);
    m_dc.SelectObject(m_oldBitmap);
}
