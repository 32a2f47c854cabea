// Device contexts: creation, selection, saved states, attributes, coordinates and clipping.
#include "platform/ui/gdi/SurfaceDC.h"
#include "platform/ui/gdi/detail/Objects.h"

using namespace plat::gdi;

namespace {

// The 1 x 1 monochrome bitmap a new memory DC starts with.
HBITMAP DefaultBitmap() {
    static HBITMAP handle = [] {
        auto b = std::make_shared<BitmapObj>();
        b->surface = std::make_shared<Surface>(1, 1, 1, 2, false);
        b->stock = true;
        return static_cast<HBITMAP>(Register(b));
    }();
    return handle;
}

template <class T> void SelectStock(Selected<T> &slot, int index) {
    slot.handle = GetStockObject(index);
    slot.object = LookupAs<T>(slot.handle);
}

std::shared_ptr<DcObj> NewDc() {
    auto dc = std::make_shared<DcObj>();
    SelectStock(dc->st.pen, BLACK_PEN);
    SelectStock(dc->st.brush, WHITE_BRUSH);
    SelectStock(dc->st.font, SYSTEM_FONT);
    return dc;
}

POINT ToDevice(const DcState &st, int x, int y) {
    return POINT{x - st.windowOrg.x + st.viewportOrg.x, y - st.windowOrg.y + st.viewportOrg.y};
}

// The device area a DC can draw in before the caller's own clipping: its visible region, or the
// whole surface seen from the DC's origin.
Region DeviceArea(const DcObj &dc) {
    if (dc.visible) return *dc.visible;
    const BitmapObj *b = dc.fixed ? dc.fixed.get() : dc.st.bitmap.object.get();
    if (!b) return Region();
    return Region(RECT{-dc.origin.x, -dc.origin.y, b->surface->Width() - dc.origin.x,
                       b->surface->Height() - dc.origin.y});
}

Region EffectiveClip(const DcObj &dc) {
    Region area = DeviceArea(dc);
    return dc.st.clip ? Region::Combine(area, *dc.st.clip, Region::Op::And) : area;
}

int CombineClip(DcObj &dc, const Region &with, int mode) {
    Region current = dc.st.clip ? *dc.st.clip : DeviceArea(dc);
    switch (mode) {
    case RGN_AND:
        dc.st.clip = Region::Combine(current, with, Region::Op::And);
        break;
    case RGN_OR:
        dc.st.clip = Region::Combine(current, with, Region::Op::Or);
        break;
    case RGN_XOR:
        dc.st.clip = Region::Combine(current, with, Region::Op::Xor);
        break;
    case RGN_DIFF:
        dc.st.clip = Region::Combine(current, with, Region::Op::Diff);
        break;
    case RGN_COPY:
        dc.st.clip = with;
        break;
    default:
        return ERROR;
    }
    return EffectiveClip(dc).Kind();
}

template <class T> HGDIOBJ Swap(Selected<T> &slot, HGDIOBJ handle, std::shared_ptr<T> object) {
    HGDIOBJ old = slot.handle;
    slot.handle = handle;
    slot.object = std::move(object);
    return old;
}

} // namespace

HDC CreateCompatibleDC(HDC dc) {
    if (dc && !GetDcObj(dc)) return nullptr;
    auto made = NewDc();
    made->st.bitmap.handle = DefaultBitmap();
    made->st.bitmap.object = LookupAs<BitmapObj>(made->st.bitmap.handle);
    return static_cast<HDC>(Register(made));
}

HDC CreateDC(LPCTSTR, LPCTSTR, LPCTSTR, const void *) {
    // A DC of the display: colour, 32 bits, with nothing behind it to draw on; windows draw through
    // the DCs the window layer hands out.
    auto dc = NewDc();
    dc->type = OBJ_DC;
    dc->fixed = std::make_shared<BitmapObj>();
    dc->fixed->surface = std::make_shared<Surface>(1, 1, 32, 4, false);
    dc->visible = Region();
    return static_cast<HDC>(Register(dc));
}

BOOL DeleteDC(HDC dc) {
    if (!GetDcObj(dc)) return FALSE;
    return Unregister(dc) ? TRUE : FALSE;
}

HDC plat::CreateSurfaceDC(HBITMAP surface, POINT origin, HRGN visible) {
    auto b = LookupAs<BitmapObj>(surface);
    if (!b) return nullptr;
    auto dc = NewDc();
    dc->type = OBJ_DC;
    dc->fixed = b;
    dc->origin = origin;
    if (visible) {
        auto r = LookupAs<RgnObj>(visible);
        if (!r) return nullptr;
        dc->visible = r->region;
    }
    return static_cast<HDC>(Register(dc));
}

BOOL plat::SetSurfaceDCOrigin(HDC dc, POINT origin, HRGN visible) {
    auto d = GetDcObj(dc);
    if (!d || !d->fixed) return FALSE;
    std::optional<Region> region;
    if (visible) {
        auto r = LookupAs<RgnObj>(visible);
        if (!r) return FALSE;
        region = r->region;
    }
    d->origin = origin;
    d->visible = std::move(region);
    return TRUE;
}

int SaveDC(HDC dc) {
    auto d = GetDcObj(dc);
    if (!d) return 0;
    d->saved.push_back(d->st);
    return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int savedDC) {
    auto d = GetDcObj(dc);
    if (!d) return FALSE;
    int count = static_cast<int>(d->saved.size());
    int level = savedDC < 0 ? count + 1 + savedDC : savedDC;
    if (level < 1 || level > count) return FALSE;
    d->st = d->saved[static_cast<size_t>(level - 1)];
    d->saved.resize(static_cast<size_t>(level - 1));
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    auto d = GetDcObj(dc);
    std::shared_ptr<GdiObj> o = Lookup(object);
    if (!d || !o) return nullptr;
    if (auto pen = std::dynamic_pointer_cast<PenObj>(o)) return Swap(d->st.pen, object, pen);
    if (auto brush = std::dynamic_pointer_cast<BrushObj>(o))
        return Swap(d->st.brush, object, brush);
    if (auto font = std::dynamic_pointer_cast<FontObj>(o)) return Swap(d->st.font, object, font);
    if (auto bitmap = std::dynamic_pointer_cast<BitmapObj>(o)) {
        if (d->fixed) return nullptr; // only memory DCs take bitmaps
        return Swap(d->st.bitmap, object, bitmap);
    }
    if (auto rgn = std::dynamic_pointer_cast<RgnObj>(o)) {
        d->st.clip = rgn->region;
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(EffectiveClip(*d).Kind()));
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    auto d = GetDcObj(dc);
    if (!d) return nullptr;
    switch (type) {
    case OBJ_PEN:
        return d->st.pen.handle;
    case OBJ_BRUSH:
        return d->st.brush.handle;
    case OBJ_FONT:
        return d->st.font.handle;
    case OBJ_BITMAP:
        return d->fixed ? nullptr : d->st.bitmap.handle;
    default:
        return nullptr;
    }
}

int GetDeviceCaps(HDC dc, int index) {
    auto d = GetDcObj(dc);
    if (!d) return 0;
    const BitmapObj *b = d->fixed ? d->fixed.get() : d->st.bitmap.object.get();
    switch (index) {
    case BITSPIXEL:
        return d->fixed ? b->surface->Bpp() : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case HORZRES:
        return b ? b->surface->Width() : 0;
    case VERTRES:
        return b ? b->surface->Height() : 0;
    default:
        return 0;
    }
}

#define DC_ATTRIBUTE(Type, Getter, Setter, field, fail)                                            \
    Type Setter(HDC dc, Type value) {                                                              \
        auto d = GetDcObj(dc);                                                                     \
        if (!d) return fail;                                                                       \
        Type old = d->st.field;                                                                    \
        d->st.field = value;                                                                       \
        return old;                                                                                \
    }                                                                                              \
    Type Getter(HDC dc) {                                                                          \
        auto d = GetDcObj(dc);                                                                     \
        return d ? d->st.field : fail;                                                             \
    }

DC_ATTRIBUTE(COLORREF, GetTextColor, SetTextColor, textColor, CLR_INVALID)
DC_ATTRIBUTE(COLORREF, GetBkColor, SetBkColor, bkColor, CLR_INVALID)
DC_ATTRIBUTE(UINT, GetTextAlign, SetTextAlign, textAlign, GDI_ERROR)
#undef DC_ATTRIBUTE

// Sets an integer attribute when the value lies in [low, high]; the old value, or 0 on failure.
static int SetChecked(HDC dc, int DcState::*field, int value, int low, int high) {
    auto d = GetDcObj(dc);
    if (!d || value < low || value > high) return 0;
    int old = d->st.*field;
    d->st.*field = value;
    return old;
}
static int GetChecked(HDC dc, int DcState::*field) {
    auto d = GetDcObj(dc);
    return d ? d->st.*field : 0;
}

int SetBkMode(HDC dc, int mode) {
    return SetChecked(dc, &DcState::bkMode, mode, TRANSPARENT, OPAQUE);
}
int GetBkMode(HDC dc) {
    return GetChecked(dc, &DcState::bkMode);
}
int SetROP2(HDC dc, int rop2) {
    return SetChecked(dc, &DcState::rop2, rop2, R2_BLACK, R2_WHITE);
}
int GetROP2(HDC dc) {
    return GetChecked(dc, &DcState::rop2);
}
int SetStretchBltMode(HDC dc, int mode) {
    return SetChecked(dc, &DcState::stretchMode, mode, BLACKONWHITE, HALFTONE);
}
int GetStretchBltMode(HDC dc) {
    return GetChecked(dc, &DcState::stretchMode);
}
int SetMapMode(HDC dc, int mode) {
    // Only the text mapping mode (one logical unit, one pixel) is used.
    return GetDcObj(dc) && mode == MM_TEXT ? MM_TEXT : 0;
}
int GetMapMode(HDC dc) {
    return GetDcObj(dc) ? MM_TEXT : 0;
}
COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
    auto d = GetDcObj(dc);
    if (!d) return CLR_INVALID;
    COLORREF old = d->st.dcBrushColor;
    d->st.dcBrushColor = color & 0x00FFFFFF;
    return old;
}
COLORREF SetDCPenColor(HDC dc, COLORREF color) {
    auto d = GetDcObj(dc);
    if (!d) return CLR_INVALID;
    COLORREF old = d->st.dcPenColor;
    d->st.dcPenColor = color & 0x00FFFFFF;
    return old;
}

static BOOL SetPoint(HDC dc, POINT DcState::*field, int x, int y, LPPOINT previous, bool add) {
    auto d = GetDcObj(dc);
    if (!d) return FALSE;
    POINT &p = d->st.*field;
    if (previous) *previous = p;
    p = add ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}
static BOOL GetPoint(HDC dc, POINT DcState::*field, LPPOINT out) {
    auto d = GetDcObj(dc);
    if (!d || !out) return FALSE;
    *out = d->st.*field;
    return TRUE;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return SetPoint(dc, &DcState::brushOrg, x, y, previous, false);
}
BOOL GetBrushOrgEx(HDC dc, LPPOINT origin) {
    return GetPoint(dc, &DcState::brushOrg, origin);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return SetPoint(dc, &DcState::viewportOrg, x, y, previous, false);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) {
    return GetPoint(dc, &DcState::viewportOrg, origin);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
    return SetPoint(dc, &DcState::viewportOrg, dx, dy, previous, true);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return SetPoint(dc, &DcState::windowOrg, x, y, previous, false);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) {
    return GetPoint(dc, &DcState::windowOrg, origin);
}
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    return SetPoint(dc, &DcState::current, x, y, previous, false);
}
BOOL GetCurrentPositionEx(HDC dc, LPPOINT point) {
    return GetPoint(dc, &DcState::current, point);
}

BOOL LPtoDP(HDC dc, LPPOINT points, int count) {
    auto d = GetDcObj(dc);
    if (!d || (count > 0 && !points)) return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = ToDevice(d->st, points[i].x, points[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count) {
    auto d = GetDcObj(dc);
    if (!d || (count > 0 && !points)) return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x += d->st.windowOrg.x - d->st.viewportOrg.x;
        points[i].y += d->st.windowOrg.y - d->st.viewportOrg.y;
    }
    return TRUE;
}

int SelectClipRgn(HDC dc, HRGN region) {
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
    auto d = GetDcObj(dc);
    if (!d) return ERROR;
    if (!region) {
        if (mode != RGN_COPY) return ERROR;
        d->st.clip.reset();
        return EffectiveClip(*d).Kind();
    }
    auto r = LookupAs<RgnObj>(region);
    if (!r) return ERROR;
    return CombineClip(*d, r->region, mode);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    auto d = GetDcObj(dc);
    if (!d) return ERROR;
    POINT a = ToDevice(d->st, left, top);
    POINT b = ToDevice(d->st, right, bottom);
    return CombineClip(*d, Region(RECT{a.x, a.y, b.x, b.y}), RGN_AND);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    auto d = GetDcObj(dc);
    if (!d) return ERROR;
    POINT a = ToDevice(d->st, left, top);
    POINT b = ToDevice(d->st, right, bottom);
    return CombineClip(*d, Region(RECT{a.x, a.y, b.x, b.y}), RGN_DIFF);
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
    auto d = GetDcObj(dc);
    if (!d) return ERROR;
    if (d->st.clip) d->st.clip->Offset(dx, dy);
    return EffectiveClip(*d).Kind();
}

int GetClipBox(HDC dc, LPRECT rect) {
    auto d = GetDcObj(dc);
    if (!d || !rect) return ERROR;
    Region clip = EffectiveClip(*d);
    RECT box = clip.Box();
    LONG dx = d->st.windowOrg.x - d->st.viewportOrg.x;
    LONG dy = d->st.windowOrg.y - d->st.viewportOrg.y;
    *rect = RECT{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
    return clip.Kind();
}

int GetClipRgn(HDC dc, HRGN region) {
    auto d = GetDcObj(dc);
    auto r = LookupAs<RgnObj>(region);
    if (!d || !r) return -1;
    if (!d->st.clip) return 0;
    r->region = *d->st.clip;
    return 1;
}

BOOL PtVisible(HDC dc, int x, int y) {
    auto d = GetDcObj(dc);
    if (!d) return FALSE;
    POINT p = ToDevice(d->st, x, y);
    return EffectiveClip(*d).Contains(p.x, p.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC dc, LPCRECT rect) {
    auto d = GetDcObj(dc);
    if (!d || !rect) return FALSE;
    POINT a = ToDevice(d->st, rect->left, rect->top);
    POINT b = ToDevice(d->st, rect->right, rect->bottom);
    return EffectiveClip(*d).Intersects(RECT{a.x, a.y, b.x, b.y}) ? TRUE : FALSE;
}
