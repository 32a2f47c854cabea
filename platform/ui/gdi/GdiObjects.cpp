// Pens, brushes and fonts: creation, GetObject, DeleteObject, stock objects and system colours.
#include "platform/String.h"
#include "platform/ui/gdi/detail/Objects.h"

#include <cstring>
#include <mutex>

using namespace plat::gdi;

namespace {

constexpr int kSysColors = 31;

// The plain flat look of the layer: light grey faces, white windows, a blue selection.
const COLORREF kSysColor[kSysColors] = {
    RGB(200, 200, 200), // COLOR_SCROLLBAR
    RGB(0, 0, 0),       // COLOR_BACKGROUND
    RGB(153, 180, 209), // COLOR_ACTIVECAPTION
    RGB(191, 205, 219), // COLOR_INACTIVECAPTION
    RGB(240, 240, 240), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(100, 100, 100), // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(0, 0, 0),       // COLOR_CAPTIONTEXT
    RGB(180, 180, 180), // COLOR_ACTIVEBORDER
    RGB(244, 247, 252), // COLOR_INACTIVEBORDER
    RGB(171, 171, 171), // COLOR_APPWORKSPACE
    RGB(0, 102, 204),   // COLOR_HIGHLIGHT: white selected text on it reads at 5.6:1
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240), // COLOR_BTNFACE
    RGB(160, 160, 160), // COLOR_BTNSHADOW
    RGB(109, 109, 109), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(67, 78, 84),    // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105), // COLOR_3DDKSHADOW
    RGB(227, 227, 227), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // 25, unused
    RGB(0, 102, 204),   // COLOR_HOTLIGHT
    RGB(185, 209, 234), // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 102, 204),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240), // COLOR_MENUBAR
};

HBRUSH MakeBrush(int style, COLORREF color, int hatch, std::shared_ptr<Surface> pattern) {
    auto b = std::make_shared<BrushObj>();
    b->style = style;
    b->color = color & 0x00FFFFFF;
    b->hatch = hatch;
    b->pattern = std::move(pattern);
    return static_cast<HBRUSH>(Register(b));
}

} // namespace

HGDIOBJ GetStockObject(int object) {
    return Stock(object);
}

BOOL DeleteObject(HGDIOBJ object) {
    std::shared_ptr<GdiObj> o = Lookup(object);
    if (!o || o->type == OBJ_MEMDC || o->type == OBJ_DC || o->type == 0) return FALSE;
    if (o->stock) return TRUE;
    return Unregister(object) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ object) {
    std::shared_ptr<GdiObj> o = Lookup(object);
    if (!o) return 0;
    if (auto dc = std::dynamic_pointer_cast<DcObj>(o)) return dc->fixed ? OBJ_DC : OBJ_MEMDC;
    return o->type;
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
    std::shared_ptr<GdiObj> o = Lookup(object);
    if (!o) return 0;
    auto copyOut = [&](const void *data, int needed) {
        if (!buffer) return needed;
        if (size < needed) return 0;
        std::memcpy(buffer, data, static_cast<size_t>(needed));
        return needed;
    };
    if (auto pen = std::dynamic_pointer_cast<PenObj>(o)) {
        LOGPEN lp{static_cast<UINT>(pen->style), {pen->width, 0}, pen->color};
        return copyOut(&lp, sizeof lp);
    }
    if (auto brush = std::dynamic_pointer_cast<BrushObj>(o)) {
        LOGBRUSH lb{static_cast<UINT>(brush->style), brush->color,
                    static_cast<ULONG_PTR>(brush->hatch)};
        return copyOut(&lb, sizeof lb);
    }
    if (auto font = std::dynamic_pointer_cast<FontObj>(o))
        return copyOut(&font->lf, sizeof font->lf);
    if (auto bitmap = std::dynamic_pointer_cast<BitmapObj>(o)) {
        const Surface &s = *bitmap->surface;
        DIBSECTION ds{};
        ds.dsBm.bmWidth = s.Width();
        ds.dsBm.bmHeight = s.Height();
        ds.dsBm.bmWidthBytes = s.Stride();
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = static_cast<WORD>(s.Bpp());
        ds.dsBm.bmBits = bitmap->dib ? const_cast<uint8_t *>(s.Bits()) : nullptr;
        if (bitmap->dib && (!buffer || size >= static_cast<int>(sizeof(DIBSECTION)))) {
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = s.Width();
            ds.dsBmih.biHeight = s.BottomUp() ? s.Height() : -s.Height();
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = static_cast<WORD>(s.Bpp());
            ds.dsBmih.biSizeImage = static_cast<DWORD>(s.ByteSize());
            return copyOut(&ds, sizeof ds);
        }
        return copyOut(&ds.dsBm, sizeof ds.dsBm);
    }
    return 0;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    int kind = style & PS_STYLE_MASK;
    if (kind > PS_INSIDEFRAME) return nullptr;
    auto p = std::make_shared<PenObj>();
    p->style = kind;
    p->width = width < 1 ? 1 : width;
    p->color = color & 0x00FFFFFF;
    return static_cast<HPEN>(Register(p));
}

HPEN CreatePenIndirect(const LOGPEN *pen) {
    if (!pen) return nullptr;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH *brush, DWORD, const DWORD *) {
    if (!brush) return nullptr;
    if (brush->lbStyle == BS_NULL) return CreatePen(PS_NULL, 0, 0);
    return CreatePen(static_cast<int>(style & PS_STYLE_MASK),
                     width > 0x7FFF ? 0x7FFF : static_cast<int>(width), brush->lbColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return MakeBrush(BS_SOLID, color, 0, nullptr);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    return MakeBrush(BS_HATCHED, color, hatch, nullptr);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto b = LookupAs<BitmapObj>(bitmap);
    if (!b) return nullptr;
    // The brush keeps its own copy: later changes to the bitmap do not change the brush.
    return MakeBrush(BS_PATTERN, 0, 0, std::make_shared<Surface>(*b->surface));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH *brush) {
    if (!brush) return nullptr;
    switch (brush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_NULL:
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default:
        return nullptr;
    }
}

COLORREF GetSysColor(int index) {
    if (index < 0 || index >= kSysColors) return 0;
    return kSysColor[index];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= kSysColors) return nullptr;
    static std::mutex lock;
    static HBRUSH brushes[kSysColors] = {};
    std::lock_guard<std::mutex> guard(lock);
    if (!brushes[index]) {
        auto b = std::make_shared<BrushObj>();
        b->color = kSysColor[index];
        b->stock = true; // like the stock objects, never deleted
        brushes[index] = static_cast<HBRUSH>(Register(b));
    }
    return brushes[index];
}

HFONT CreateFontIndirect(const LOGFONT *font) {
    if (!font) return nullptr;
    auto f = std::make_shared<FontObj>();
    f->lf = *font;
    f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(Register(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCTSTR face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic ? 1 : 0);
    lf.lfUnderline = static_cast<BYTE>(underline ? 1 : 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut ? 1 : 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    plat::CopyToFixedField(lf.lfFaceName, LF_FACESIZE, face);
    return CreateFontIndirect(&lf);
}
