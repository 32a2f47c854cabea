#include "skinui/QZImage.h"

#include "platform/ui/WinUser.h"
#include "platform/ui/res/ImageResources.h"
#include "skinui/detail/SkinDraw.h"

CQZImage::CQZImage() = default;

CQZImage::~CQZImage() {
    Free();
}

void CQZImage::Free() {
    if (!m_handle) return;
    if (m_type == 1)
        ::DestroyIcon(static_cast<HICON>(m_handle));
    else
        ::DeleteObject(static_cast<HGDIOBJ>(m_handle));
    m_handle = nullptr;
}

int CQZImage::IsNull() const {
    return m_handle == nullptr;
}

int CQZImage::GetWidth() const {
    return m_type == 0 ? zov::BitmapSize(static_cast<HBITMAP>(m_handle)).cx : 0;
}

int CQZImage::GetHeight() const {
    return m_type == 0 ? zov::BitmapSize(static_cast<HBITMAP>(m_handle)).cy : 0;
}

int CQZImage::LoadFromResource(UINT id, UINT type) {
    Free();
    m_type = type;
    if (type == 1)
        m_handle = ::LoadImage(nullptr, MAKEINTRESOURCE(id), IMAGE_ICON, 0, 0, 0);
    else
        m_handle = ::LoadBitmap(nullptr, MAKEINTRESOURCE(id));
    return m_handle != nullptr;
}

int CQZImage::Load(const char *path, UINT type) {
    Free();
    m_type = type;
    if (path)
        m_handle = ::LoadImage(nullptr, path, type == 1 ? IMAGE_ICON : IMAGE_BITMAP, 0, 0,
                               LR_LOADFROMFILE);
    return m_handle != nullptr;
}

int CQZImage::Attach(HBITMAP bitmap) {
    Free();
    m_handle = bitmap;
    m_type = 0;
    return 1;
}

void CQZImage::Deatch() {
    m_handle = nullptr;
}

int CQZImage::TransparentBlt(HDC dc, int x, int y, int width, int height, COLORREF key) {
    if (!m_handle) return 0;
    if (m_type == 1) {
        ::DrawIconEx(dc, x, y, static_cast<HICON>(m_handle), width, height, 0, nullptr, DI_NORMAL);
        return 1;
    }
    zov::DrawTransparent(dc, static_cast<HBITMAP>(m_handle), x, y, width, height, key);
    return 1;
}

void CQZImage::DrawRangeImage(CDC *dc, RECT *rect) {
    if (!dc || !rect || !m_handle || m_type != 0) return;
    zov::TileBitmap(dc->GetSafeHdc(), static_cast<HBITMAP>(m_handle), *rect);
}

int CQZImage::StretchBlt(CDC *dc, RECT *rect) {
    if (!m_handle || !rect || !dc || m_type != 0) return 0;
    const SIZE size = zov::BitmapSize(static_cast<HBITMAP>(m_handle));
    HDC mem = ::CreateCompatibleDC(dc->GetSafeHdc());
    HGDIOBJ old = ::SelectObject(mem, m_handle);
    const int oldMode = ::SetStretchBltMode(dc->GetSafeHdc(), HALFTONE);
    ::StretchBlt(dc->GetSafeHdc(), 0, 0, rect->right - rect->left, rect->bottom - rect->top, mem, 0,
                 0, size.cx, size.cy, SRCCOPY);
    ::SetStretchBltMode(dc->GetSafeHdc(), oldMode);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    return 1;
}
