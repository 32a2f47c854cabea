#include "platform/ui/gdi/DC.h"

#include "platform/ui/gdi/detail/TempWrappers.h"

#include <algorithm>

using plat::gdi::TempWrapper;

CDC::~CDC() {
    DeleteDC();
}

BOOL CDC::Attach(HDC dc) {
    if (!dc) return FALSE;
    m_hDC = m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC *dc) {
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    return ::DeleteDC(Detach());
}

CDC *CDC::FromHandle(HDC dc) {
    return TempWrapper<CDC>(dc);
}

namespace {

template <class T> T *Select(HDC dc, T *object) {
    if (!object) return nullptr;
    HGDIOBJ old = ::SelectObject(dc, object->m_hObject);
    return old ? TempWrapper<T>(old) : nullptr;
}

} // namespace

CPen *CDC::SelectObject(CPen *pen) {
    return Select(m_hDC, pen);
}
CBrush *CDC::SelectObject(CBrush *brush) {
    return Select(m_hDC, brush);
}
CFont *CDC::SelectObject(CFont *font) {
    return Select(m_hDC, font);
}
CBitmap *CDC::SelectObject(CBitmap *bitmap) {
    return Select(m_hDC, bitmap);
}
CGdiObject *CDC::SelectObject(CGdiObject *object) {
    return Select(m_hDC, object);
}
int CDC::SelectObject(CRgn *region) {
    return region ? static_cast<int>(
                        reinterpret_cast<intptr_t>(::SelectObject(m_hDC, region->m_hObject)))
                  : ERROR;
}
CGdiObject *CDC::SelectStockObject(int index) {
    HGDIOBJ stock = ::GetStockObject(index);
    HGDIOBJ old = stock ? ::SelectObject(m_hDC, stock) : nullptr;
    return old ? TempWrapper<CGdiObject>(old) : nullptr;
}
CPen *CDC::GetCurrentPen() const {
    return TempWrapper<CPen>(::GetCurrentObject(m_hDC, OBJ_PEN));
}
CBrush *CDC::GetCurrentBrush() const {
    return TempWrapper<CBrush>(::GetCurrentObject(m_hDC, OBJ_BRUSH));
}
CFont *CDC::GetCurrentFont() const {
    return TempWrapper<CFont>(::GetCurrentObject(m_hDC, OBJ_FONT));
}
CBitmap *CDC::GetCurrentBitmap() const {
    return TempWrapper<CBitmap>(::GetCurrentObject(m_hDC, OBJ_BITMAP));
}

CPoint CDC::SetBrushOrg(int x, int y) {
    POINT old{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}
CPoint CDC::SetViewportOrg(int x, int y) {
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    POINT old{0, 0};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return CPoint(old);
}
CPoint CDC::GetViewportOrg() const {
    POINT p{0, 0};
    ::GetViewportOrgEx(m_hDC, &p);
    return CPoint(p);
}
CPoint CDC::SetWindowOrg(int x, int y) {
    POINT old{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}
CPoint CDC::GetWindowOrg() const {
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hDC, &p);
    return CPoint(p);
}

int CDC::SelectClipRgn(CRgn *region) {
    return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
}
int CDC::SelectClipRgn(CRgn *region, int mode) {
    return ::ExtSelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr, mode);
}

CPoint CDC::MoveTo(int x, int y) {
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}
CPoint CDC::GetCurrentPosition() const {
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hDC, &p);
    return CPoint(p);
}

void CDC::FillRect(LPCRECT rect, CBrush *brush) {
    ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    // As MFC does it: the background colour stays set to the fill colour afterwards.
    ::SetBkColor(m_hDC, color);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}
void CDC::FrameRect(LPCRECT rect, CBrush *brush) {
    ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}
void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
               bottomRight);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}
BOOL CDC::FillRgn(CRgn *region, CBrush *brush) {
    return region && brush ? ::FillRgn(m_hDC, *region, *brush) : FALSE;
}
BOOL CDC::FrameRgn(CRgn *region, CBrush *brush, int width, int height) {
    return region && brush ? ::FrameRgn(m_hDC, *region, *brush, width, height) : FALSE;
}
BOOL CDC::PaintRgn(CRgn *region) {
    return region ? ::PaintRgn(m_hDC, *region) : FALSE;
}
BOOL CDC::InvertRgn(CRgn *region) {
    return region ? ::InvertRgn(m_hDC, *region) : FALSE;
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC *src, int xs, int ys, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
}
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC *src, int xs, int ys, int ws, int hs,
                     DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
}
BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC *src, int xs, int ys, int ws, int hs,
                         UINT key) {
    return ::TransparentBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, key);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON icon, UINT flags, CBrush *brush) {
    return ::DrawState(m_hDC, brush ? static_cast<HBRUSH>(*brush) : nullptr, nullptr,
                       reinterpret_cast<LPARAM>(icon), 0, pt.x, pt.y, size.cx, size.cy,
                       flags | DST_ICON);
}
BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP bitmap, UINT flags, CBrush *brush) {
    return ::DrawState(m_hDC, brush ? static_cast<HBRUSH>(*brush) : nullptr, nullptr,
                       reinterpret_cast<LPARAM>(bitmap), 0, pt.x, pt.y, size.cx, size.cy,
                       flags | DST_BITMAP);
}
BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefixText, int length,
                    CBrush *brush) {
    return ::DrawState(m_hDC, brush ? static_cast<HBRUSH>(*brush) : nullptr, nullptr,
                       reinterpret_cast<LPARAM>(text), static_cast<WPARAM>(std::max(length, 0)),
                       pt.x, pt.y, size.cx, size.cy,
                       flags | (prefixText ? DST_PREFIXTEXT : DST_TEXT));
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    SIZE s{0, 0};
    ::GetTextExtentPoint32(m_hDC, text, count, &s);
    return CSize(s);
}
