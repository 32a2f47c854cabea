#include "platform/ui/gdi/GdiObject.h"

#include "platform/ui/gdi/DC.h"
#include "platform/ui/gdi/detail/TempWrappers.h"

using plat::gdi::TempWrapper;

CGdiObject::~CGdiObject() {
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (!object) return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) {
    return Attach(::GetStockObject(index));
}

CGdiObject *CGdiObject::FromHandle(HGDIOBJ object) {
    return TempWrapper<CGdiObject>(object);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
}
BOOL CPen::CreatePenIndirect(const LOGPEN *pen) {
    return Attach(::CreatePenIndirect(pen));
}
CPen *CPen::FromHandle(HPEN pen) {
    return TempWrapper<CPen>(pen);
}

CBrush::CBrush(CBitmap *bitmap) {
    CreatePatternBrush(bitmap);
}
BOOL CBrush::CreateSolidBrush(COLORREF color) {
    return Attach(::CreateSolidBrush(color));
}
BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) {
    return Attach(::CreateHatchBrush(hatch, color));
}
BOOL CBrush::CreatePatternBrush(CBitmap *bitmap) {
    return bitmap ? Attach(::CreatePatternBrush(*bitmap)) : FALSE;
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH *brush) {
    return Attach(::CreateBrushIndirect(brush));
}
BOOL CBrush::CreateSysColorBrush(int index) {
    // A brush of its own (deleted with the object), not the shared system brush.
    return Attach(::CreateSolidBrush(::GetSysColor(index)));
}
CBrush *CBrush::FromHandle(HBRUSH brush) {
    return TempWrapper<CBrush>(brush);
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCTSTR face) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline,
                               strikeOut, charSet, outPrecision, clipPrecision, quality,
                               pitchAndFamily, face));
}
BOOL CFont::CreateFontIndirect(const LOGFONT *font) {
    return Attach(::CreateFontIndirect(font));
}
BOOL CFont::CreatePointFont(int pointSize, LPCTSTR face, CDC *dc) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = pointSize;
    plat::CopyToFixedField(lf.lfFaceName, LF_FACESIZE, face);
    return CreatePointFontIndirect(&lf, dc);
}
BOOL CFont::CreatePointFontIndirect(const LOGFONT *font, CDC *dc) {
    if (!font) return FALSE;
    HDC h = dc ? dc->GetSafeHdc() : nullptr;
    int dpi = h ? ::GetDeviceCaps(h, LOGPIXELSY) : 96;
    LOGFONT lf = *font;
    // Tenths of a point to pixels: 720 tenths to the inch.
    int pixels = dpi * lf.lfHeight / 720;
    lf.lfHeight = pixels < 0 ? pixels : -pixels;
    return CreateFontIndirect(&lf);
}
CFont *CFont::FromHandle(HFONT font) {
    return TempWrapper<CFont>(font);
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void *bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
BOOL CBitmap::CreateBitmapIndirect(const BITMAP *bitmap) {
    return Attach(::CreateBitmapIndirect(bitmap));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC *dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : nullptr, width, height));
}
BOOL CBitmap::LoadBitmap(UINT id) {
    return LoadBitmap(reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id))));
}
BOOL CBitmap::LoadBitmap(LPCTSTR name) {
    return Attach(static_cast<HBITMAP>(::LoadImage(nullptr, name, IMAGE_BITMAP, 0, 0, 0)));
}
DWORD CBitmap::GetBitmapBits(DWORD size, LPVOID bits) const {
    LONG n = ::GetBitmapBits(*this, static_cast<LONG>(std::min<DWORD>(size, 0x7FFFFFFF)), bits);
    return static_cast<DWORD>(n);
}
DWORD CBitmap::SetBitmapBits(DWORD size, const void *bits) {
    return static_cast<DWORD>(::SetBitmapBits(*this, size, bits));
}
CSize CBitmap::GetBitmapDimension() const {
    SIZE s{0, 0};
    ::GetBitmapDimensionEx(*this, &s);
    return CSize(s);
}
CBitmap *CBitmap::FromHandle(HBITMAP bitmap) {
    return TempWrapper<CBitmap>(bitmap);
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateRectRgn(left, top, right, bottom));
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) {
    return Attach(::CreateRectRgnIndirect(rect));
}
BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    return Attach(::CreateRoundRectRgn(left, top, right, bottom, width, height));
}
BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateEllipticRgn(left, top, right, bottom));
}
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect) {
    return Attach(::CreateEllipticRgnIndirect(rect));
}
BOOL CRgn::CreatePolygonRgn(const POINT *points, int count, int fillMode) {
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}
int CRgn::CombineRgn(const CRgn *a, const CRgn *b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr,
                        b ? static_cast<HRGN>(*b) : nullptr, mode);
}
int CRgn::CopyRgn(const CRgn *src) {
    return ::CombineRgn(*this, src ? static_cast<HRGN>(*src) : nullptr, nullptr, RGN_COPY);
}
void CRgn::SetRectRgn(int left, int top, int right, int bottom) {
    ::SetRectRgn(*this, left, top, right, bottom);
}
void CRgn::SetRectRgn(LPCRECT rect) {
    if (rect) ::SetRectRgn(*this, rect->left, rect->top, rect->right, rect->bottom);
}
int CRgn::OffsetRgn(int dx, int dy) {
    return ::OffsetRgn(*this, dx, dy);
}
int CRgn::GetRgnBox(LPRECT rect) const {
    return ::GetRgnBox(*this, rect);
}
BOOL CRgn::PtInRegion(int x, int y) const {
    return ::PtInRegion(*this, x, y);
}
BOOL CRgn::RectInRegion(LPCRECT rect) const {
    return ::RectInRegion(*this, rect);
}
BOOL CRgn::EqualRgn(const CRgn *other) const {
    return other ? ::EqualRgn(*this, *other) : FALSE;
}
CRgn *CRgn::FromHandle(HRGN region) {
    return TempWrapper<CRgn>(region);
}
