// The drawing layer's objects behind their handles: pens, brushes, fonts, bitmaps, regions, icons
// and device contexts, kept in one process-wide table. A handle is an opaque number; looking up an
// unknown or deleted one gives null. Objects are held by shared pointers, so a device context keeps
// what is selected into it alive even when the caller deletes the handle too early.
#pragma once

#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/gdi/detail/Region.h"
#include "platform/ui/gdi/detail/Surface.h"

#include <memory>
#include <optional>
#include <vector>

namespace plat::gdi {

struct GdiObj {
    explicit GdiObj(DWORD t) : type(t) {}
    virtual ~GdiObj() = default;
    DWORD type;
    bool stock = false;
};

struct PenObj : GdiObj {
    PenObj() : GdiObj(OBJ_PEN) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false; // the DC_PEN stock pen: its colour is the DC's pen colour
};

struct BrushObj : GdiObj {
    BrushObj() : GdiObj(OBJ_BRUSH) {}
    int style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    std::shared_ptr<Surface> pattern; // BS_PATTERN: a copy of the bitmap at creation
    bool dcBrush = false;
};

struct FontObj : GdiObj {
    FontObj() : GdiObj(OBJ_FONT) {}
    LOGFONT lf{};
};

struct BitmapObj : GdiObj {
    BitmapObj() : GdiObj(OBJ_BITMAP) {}
    std::shared_ptr<Surface> surface;
    bool dib = false; // a DIB section: its bits are the caller's to read and write
};

struct RgnObj : GdiObj {
    RgnObj() : GdiObj(OBJ_REGION) {}
    Region region;
};

// Icons and cursors: a 32-bit picture and a 1-bit mask (1 = transparent).
struct IconObj : GdiObj {
    IconObj() : GdiObj(0) {}
    std::shared_ptr<Surface> color;
    std::shared_ptr<Surface> mask;
    bool isIcon = true;
    POINT hotspot{0, 0};
};

template <class T> struct Selected {
    HGDIOBJ handle = nullptr;
    std::shared_ptr<T> object;
};

struct DcState {
    Selected<PenObj> pen;
    Selected<BrushObj> brush;
    Selected<FontObj> font;
    Selected<BitmapObj> bitmap;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT current{0, 0};
    POINT brushOrg{0, 0};
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    std::optional<Region> clip; // device coordinates; none = no clipping of the caller's own
};

struct DcObj : GdiObj {
    DcObj() : GdiObj(OBJ_MEMDC) {}
    DcState st;
    std::vector<DcState> saved;
    // A DC over a fixed surface (the window layer's): the bitmap drawn into, where device (0, 0)
    // lies on it, and the visible region in device coordinates (none = the whole surface).
    std::shared_ptr<BitmapObj> fixed;
    POINT origin{0, 0};
    std::optional<Region> visible;
};

HGDIOBJ Register(std::shared_ptr<GdiObj> object);
std::shared_ptr<GdiObj> Lookup(HGDIOBJ handle);
bool Unregister(HGDIOBJ handle);

template <class T> std::shared_ptr<T> LookupAs(const void *handle) {
    return std::dynamic_pointer_cast<T>(Lookup(const_cast<void *>(handle)));
}

// The stock objects, created on first use.
HGDIOBJ Stock(int index);

// Where a DC draws: the surface, the shift from logical to surface coordinates and the clip in
// surface coordinates (always inside the surface).
struct Target {
    Surface *surface = nullptr;
    LONG dx = 0;
    LONG dy = 0;
    Region clip;
    DcObj *dc = nullptr;

    // Calls fn(y, x0, x1) for the visible part [x0, x1) of row y (surface coordinates) between
    // x0 and x1.
    template <class Fn> void ForSpan(LONG y, LONG x0, LONG x1, Fn &&fn) const {
        for (const Region::Band &band : clip.Bands()) {
            if (y < band.top) return;
            if (y >= band.bottom) continue;
            for (const Region::Span &s : band.spans) {
                LONG a = s.left > x0 ? s.left : x0;
                LONG b = s.right < x1 ? s.right : x1;
                if (a < b) fn(y, a, b);
            }
            return;
        }
    }
};

std::shared_ptr<DcObj> GetDcObj(HDC dc);
// False when the DC has no surface to draw on.
bool MakeTarget(const std::shared_ptr<DcObj> &dc, Target &target);

// Raster operations on device values.
inline uint32_t Rop2(int code, uint32_t pen, uint32_t dst) {
    unsigned t = static_cast<unsigned>(code - 1) & 15u;
    uint32_t r = 0;
    if (t & 8) r |= pen & dst;
    if (t & 4) r |= pen & ~dst;
    if (t & 2) r |= ~pen & dst;
    if (t & 1) r |= ~pen & ~dst;
    return r;
}
inline uint32_t Rop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst) {
    unsigned t = (rop >> 16) & 0xFF;
    switch (t) {
    case 0xCC:
        return src;
    case 0xF0:
        return pat;
    case 0x88:
        return src & dst;
    case 0xEE:
        return src | dst;
    case 0x66:
        return src ^ dst;
    case 0x55:
        return ~dst;
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFFFFu;
    default:
        break;
    }
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(t & (1u << i))) continue;
        r |= ((i & 4) ? pat : ~pat) & ((i & 2) ? src : ~src) & ((i & 1) ? dst : ~dst);
    }
    return r;
}
inline bool RopUsesSource(DWORD rop) {
    unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 2) & 0x33) != (t & 0x33);
}
inline bool RopUsesPattern(DWORD rop) {
    unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}

// The pen colour of a DC as a device value of the target surface.
uint32_t PenValue(const Target &t);
// The brush of a DC at surface point (x, y) as a device value; false for a hollow brush.
bool BrushValue(const Target &t, const BrushObj &brush, LONG x, LONG y, uint32_t &value);

// Fills spans (surface coordinates) with the DC's brush through its ROP2.
void FillSpansWithBrush(const Target &t, const BrushObj &brush, LONG y, LONG x0, LONG x1);
// Plots one pixel (surface coordinates) through the DC's ROP2 when it is visible.
void PlotPen(const Target &t, LONG x, LONG y, uint32_t pen);

} // namespace plat::gdi
