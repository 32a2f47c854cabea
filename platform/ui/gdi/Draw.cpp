// Lines and shapes with the selected pen and brush, rectangle fills and frames, 3-D edges, frame
// controls and region painting.
#include "platform/ui/gdi/detail/Objects.h"
#include "platform/ui/gdi/detail/Shapes.h"

#include <algorithm>
#include <cstdlib>

using namespace plat::gdi;

namespace {

struct Drawing {
    std::shared_ptr<DcObj> dc;
    Target t;
    bool Open(HDC h) {
        dc = GetDcObj(h);
        return dc && MakeTarget(dc, t);
    }
    const PenObj *Pen() const {
        const PenObj *p = dc->st.pen.object.get();
        return p && p->style != PS_NULL ? p : nullptr;
    }
    const BrushObj *Brush() const {
        const BrushObj *b = dc->st.brush.object.get();
        return b && b->style != BS_NULL ? b : nullptr;
    }
};

// Dash patterns of the styled cosmetic pens, in pixels: on, off, on, off...
const std::vector<int> &DashPattern(int style) {
    static const std::vector<int> kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6},
        kDashDotDot{9, 3, 3, 3, 3, 3}, kSolid{};
    switch (style) {
    case PS_DASH:
        return kDash;
    case PS_DOT:
        return kDot;
    case PS_DASHDOT:
        return kDashDot;
    case PS_DASHDOTDOT:
        return kDashDotDot;
    default:
        return kSolid;
    }
}

// A wide pen stamps a disc of its width at every point of the line.
void Stamp(const Target &t, LONG x, LONG y, int width, uint32_t value) {
    if (width <= 1) {
        PlotPen(t, x, y, value);
        return;
    }
    int lo = -(width - 1) / 2;
    int hi = width / 2;
    double r = width / 2.0;
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx)
            if (width <= 2 || (dx * dx + dy * dy) <= r * r) PlotPen(t, x + dx, y + dy, value);
}

// A line from (x0, y0) up to, not including, (x1, y1), in surface coordinates. styleStep carries
// the dash pattern's position from one segment of a polyline to the next.
void Line(const Drawing &d, const PenObj &pen, LONG x0, LONG y0, LONG x1, LONG y1,
          long &styleStep) {
    const Target &t = d.t;
    uint32_t value = PenValue(t);
    const std::vector<int> &pattern = pen.width <= 1 ? DashPattern(pen.style) : DashPattern(0);
    int period = 0;
    for (int n : pattern)
        period += n;
    bool opaqueGaps = d.dc->st.bkMode == OPAQUE;
    uint32_t gap = t.surface->FromColor(d.dc->st.bkColor);
    LONG dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    LONG dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    LONG err = dx + dy;
    LONG x = x0, y = y0;
    while (x != x1 || y != y1) {
        bool on = true;
        if (period > 0) {
            int pos = static_cast<int>(styleStep % period);
            int k = 0;
            while (pos >= pattern[static_cast<size_t>(k)]) {
                pos -= pattern[static_cast<size_t>(k)];
                ++k;
            }
            on = (k % 2) == 0;
            ++styleStep;
        }
        if (on)
            Stamp(t, x, y, pen.width, value);
        else if (opaqueGaps)
            PlotPen(t, x, y, gap);
        LONG e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void FillRegionWithBrush(const Drawing &d, const Region &region, const BrushObj &brush,
                         bool useRop2) {
    int rop2 = d.dc->st.rop2;
    if (!useRop2) d.dc->st.rop2 = R2_COPYPEN;
    for (const Region::Band &band : region.Bands())
        for (LONG y = band.top; y < band.bottom; ++y)
            for (const Region::Span &s : band.spans)
                FillSpansWithBrush(d.t, brush, y, s.left, s.right);
    d.dc->st.rop2 = rop2;
}

void PaintWithPen(const Drawing &d, const Region &region) {
    uint32_t value = PenValue(d.t);
    for (const Region::Band &band : region.Bands())
        for (LONG y = band.top; y < band.bottom; ++y)
            for (const Region::Span &s : band.spans)
                d.t.ForSpan(y, s.left, s.right, [&](LONG row, LONG a, LONG b) {
                    for (LONG x = a; x < b; ++x)
                        PlotPen(d.t, x, row, value);
                });
}

Region Shifted(Region r, const Target &t) {
    r.Offset(t.dx, t.dy);
    return r;
}

RECT Normalized(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
}

// A closed shape: the outline in the pen (a band of the pen's width inside the shape for inside
// frames, centred on the edge otherwise), the inside in the brush.
template <class MakeShape> BOOL Shape(HDC dc, RECT box, MakeShape &&make) {
    Drawing d;
    if (!d.Open(dc)) return FALSE;
    const PenObj *pen = d.Pen();
    RECT outer = box;
    int w = pen ? pen->width : 0;
    if (pen && pen->style != PS_INSIDEFRAME && w > 1) {
        // The stroke of each edge is centred on the edge's outermost pixel.
        int grow = w / 2;
        outer = RECT{box.left - grow, box.top - grow, box.right - 1 - grow + w,
                     box.bottom - 1 - grow + w};
    }
    if (!pen) // without a pen the shape is one pixel smaller on the right and bottom
        outer = RECT{box.left, box.top, box.right - 1, box.bottom - 1};
    Region all = make(outer);
    RECT in{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
    Region inner = (in.right > in.left && in.bottom > in.top) ? make(in) : Region();
    if (const BrushObj *brush = d.Brush())
        FillRegionWithBrush(d, Shifted(pen ? inner : all, d.t), *brush, true);
    if (pen) PaintWithPen(d, Shifted(Region::Combine(all, inner, Region::Op::Diff), d.t));
    return TRUE;
}

HBRUSH ResolveBrush(HBRUSH brush) {
    // A system colour index plus one stands for that colour's brush.
    auto value = reinterpret_cast<uintptr_t>(brush);
    if (value > 0 && value <= 31) return GetSysColorBrush(static_cast<int>(value - 1));
    return brush;
}

BOOL FillWith(HDC dc, const Region &logical, HBRUSH brush) {
    Drawing d;
    auto b = LookupAs<BrushObj>(ResolveBrush(brush));
    if (!b || !d.Open(dc)) return FALSE;
    FillRegionWithBrush(d, Shifted(logical, d.t), *b, false);
    return TRUE;
}

BOOL Invert(HDC dc, const Region &logical) {
    Drawing d;
    if (!d.Open(dc)) return FALSE;
    Region r = Shifted(logical, d.t);
    for (const Region::Band &band : r.Bands())
        for (LONG y = band.top; y < band.bottom; ++y)
            for (const Region::Span &s : band.spans)
                d.t.ForSpan(y, s.left, s.right, [&](LONG row, LONG a, LONG b) {
                    for (LONG x = a; x < b; ++x)
                        d.t.surface->Set(x, row, ~d.t.surface->Get(x, row));
                });
    return TRUE;
}

Region FrameOf(const Region &r, int w, int h) {
    Region inner = r;
    for (auto [dx, dy] : {std::pair{w, 0}, {-w, 0}, {0, h}, {0, -h}}) {
        Region moved = r;
        moved.Offset(dx, dy);
        inner = Region::Combine(inner, moved, Region::Op::And);
    }
    return Region::Combine(r, inner, Region::Op::Diff);
}

void SolidRect(HDC dc, LONG l, LONG t, LONG r, LONG b, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT rc{l, t, r, b};
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

void SolidLine(HDC dc, POINT a, POINT b, COLORREF color, int width = 1) {
    HPEN pen = CreatePen(PS_SOLID, width, color);
    HGDIOBJ old = SelectObject(dc, pen);
    POINT prev;
    MoveToEx(dc, a.x, a.y, &prev);
    LineTo(dc, b.x, b.y);
    MoveToEx(dc, prev.x, prev.y, nullptr);
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

BOOL LineTo(HDC dc, int x, int y) {
    Drawing d;
    if (!d.Open(dc)) return FALSE;
    POINT from = d.dc->st.current;
    d.dc->st.current = POINT{x, y};
    if (const PenObj *pen = d.Pen()) {
        long step = 0;
        Line(d, *pen, from.x + d.t.dx, from.y + d.t.dy, x + d.t.dx, y + d.t.dy, step);
    }
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT *points, int count) {
    Drawing d;
    if (!d.Open(dc) || !points || count < 2) return FALSE;
    if (const PenObj *pen = d.Pen()) {
        long step = 0;
        for (int i = 0; i + 1 < count; ++i)
            Line(d, *pen, points[i].x + d.t.dx, points[i].y + d.t.dy, points[i + 1].x + d.t.dx,
                 points[i + 1].y + d.t.dy, step);
    }
    return TRUE;
}

BOOL PolylineTo(HDC dc, const POINT *points, int count) {
    if (!points || count < 1) return FALSE;
    for (int i = 0; i < count; ++i)
        if (!LineTo(dc, points[i].x, points[i].y)) return FALSE;
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT *points, int count) {
    Drawing d;
    if (!d.Open(dc) || !points || count < 2) return FALSE;
    if (const BrushObj *brush = d.Brush())
        FillRegionWithBrush(d, Shifted(PolygonRegion(points, count, false), d.t), *brush, true);
    if (const PenObj *pen = d.Pen()) {
        long step = 0;
        for (int i = 0; i < count; ++i) {
            const POINT &a = points[i];
            const POINT &b = points[(i + 1) % count];
            Line(d, *pen, a.x + d.t.dx, a.y + d.t.dy, b.x + d.t.dx, b.y + d.t.dy, step);
        }
    }
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return Shape(dc, Normalized(left, top, right, bottom), [](const RECT &r) { return Region(r); });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return Shape(dc, Normalized(left, top, right, bottom),
                 [](const RECT &r) { return EllipseRegion(r.left, r.top, r.right, r.bottom); });
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
    return Shape(dc, Normalized(left, top, right, bottom), [&](const RECT &r) {
        return RoundRectRegion(r.left, r.top, r.right, r.bottom, width, height);
    });
}

int FillRect(HDC dc, const RECT *rect, HBRUSH brush) {
    if (!rect) return FALSE;
    return FillWith(dc, Region(*rect), brush);
}

int FrameRect(HDC dc, const RECT *rect, HBRUSH brush) {
    if (!rect) return FALSE;
    return FillWith(dc, FrameOf(Region(*rect), 1, 1), brush);
}

BOOL InvertRect(HDC dc, const RECT *rect) {
    if (!rect) return FALSE;
    return Invert(dc, Region(*rect));
}

BOOL DrawFocusRect(HDC dc, const RECT *rect) {
    Drawing d;
    if (!rect || !d.Open(dc)) return FALSE;
    // A dotted frame drawn by inverting every other pixel, so that a second call removes it.
    Region frame = Shifted(FrameOf(Region(*rect), 1, 1), d.t);
    for (const Region::Band &band : frame.Bands())
        for (LONG y = band.top; y < band.bottom; ++y)
            for (const Region::Span &s : band.spans)
                d.t.ForSpan(y, s.left, s.right, [&](LONG row, LONG a, LONG b) {
                    for (LONG x = a; x < b; ++x)
                        if (((x - d.t.dx) + (row - d.t.dy)) % 2 == 0)
                            d.t.surface->Set(x, row, ~d.t.surface->Get(x, row));
                });
    return TRUE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    auto r = LookupAs<RgnObj>(region);
    return r ? FillWith(dc, r->region, brush) : FALSE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
    auto r = LookupAs<RgnObj>(region);
    if (!r || width < 1 || height < 1) return FALSE;
    return FillWith(dc, FrameOf(r->region, width, height), brush);
}

BOOL PaintRgn(HDC dc, HRGN region) {
    Drawing d;
    auto r = LookupAs<RgnObj>(region);
    if (!r || !d.Open(dc)) return FALSE;
    if (const BrushObj *brush = d.Brush())
        FillRegionWithBrush(d, Shifted(r->region, d.t), *brush, true);
    return TRUE;
}

BOOL InvertRgn(HDC dc, HRGN region) {
    auto r = LookupAs<RgnObj>(region);
    return r ? Invert(dc, r->region) : FALSE;
}

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
    if (!rect || !GetDcObj(dc)) return FALSE;
    RECT r = *rect;
    struct Layer {
        UINT raised, sunken;
        int raisedTL, raisedBR, sunkenTL, sunkenBR;
    };
    const Layer layers[2] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW,
         COLOR_3DHIGHLIGHT},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_3DHIGHLIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW,
         COLOR_3DLIGHT},
    };
    for (int i = 0; i < 2; ++i) {
        const Layer &layer = layers[i];
        if (!(edge & (layer.raised | layer.sunken))) continue;
        COLORREF tl, br;
        if (flags & BF_MONO) {
            tl = br = i == 0 ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_WINDOW);
        } else if (flags & BF_FLAT) {
            tl = br = i == 0 ? GetSysColor(COLOR_3DSHADOW) : GetSysColor(COLOR_3DFACE);
        } else if (edge & layer.raised) {
            tl = GetSysColor(layer.raisedTL);
            br = GetSysColor(layer.raisedBR);
        } else {
            tl = GetSysColor(layer.sunkenTL);
            br = GetSysColor(layer.sunkenBR);
        }
        if (r.right <= r.left || r.bottom <= r.top) break;
        if (flags & BF_LEFT) SolidRect(dc, r.left, r.top, r.left + 1, r.bottom, tl);
        if (flags & BF_TOP) SolidRect(dc, r.left, r.top, r.right, r.top + 1, tl);
        if (flags & BF_RIGHT) SolidRect(dc, r.right - 1, r.top, r.right, r.bottom, br);
        if (flags & BF_BOTTOM) SolidRect(dc, r.left, r.bottom - 1, r.right, r.bottom, br);
        r.left += (flags & BF_LEFT) ? 1 : 0;
        r.top += (flags & BF_TOP) ? 1 : 0;
        r.right -= (flags & BF_RIGHT) ? 1 : 0;
        r.bottom -= (flags & BF_BOTTOM) ? 1 : 0;
    }
    if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
        SolidRect(dc, r.left, r.top, r.right, r.bottom,
                  GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
    if (!rect || !GetDcObj(dc)) return FALSE;
    RECT r = *rect;
    COLORREF ink = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    bool flat = (state & (DFCS_FLAT | DFCS_MONO)) != 0;
    bool pushed = (state & DFCS_PUSHED) != 0;
    auto face = [&](bool round) {
        if (round) {
            HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
            HGDIOBJ ob = SelectObject(dc, brush);
            HGDIOBJ op = SelectObject(dc, pen);
            Ellipse(dc, r.left, r.top, r.right, r.bottom);
            SelectObject(dc, ob);
            SelectObject(dc, op);
            DeleteObject(brush);
            DeleteObject(pen);
            return;
        }
        UINT edge = pushed ? EDGE_SUNKEN : EDGE_RAISED;
        RECT e = r;
        DrawEdge(dc, &e, edge, BF_RECT | BF_MIDDLE | BF_ADJUST | (flat ? BF_FLAT : 0));
    };
    LONG w = r.right - r.left, h = r.bottom - r.top;
    LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    LONG m = std::max<LONG>(2, std::min(w, h) / 4); // glyph margin
    switch (type) {
    case DFC_CAPTION: {
        face(false);
        // The glyph keeps its square shape, centred, however wide or tall the button is.
        const LONG side = std::min(w, h), gl = cx - side / 2, gt = cy - side / 2;
        LONG l = gl + m, t = gt + m, rr = gl + side - m - 1, b = gt + side - m - 1;
        switch (state & 0xFF) {
        case DFCS_CAPTIONCLOSE:
            SolidLine(dc, {l, t}, {rr + 1, b + 1}, ink, 2);
            SolidLine(dc, {rr, t}, {l - 1, b + 1}, ink, 2);
            break;
        case DFCS_CAPTIONMIN:
            SolidRect(dc, l, b - 1, rr + 1, b + 1, ink);
            break;
        case DFCS_CAPTIONMAX:
            SolidRect(dc, l, t, rr + 1, t + 2, ink);
            SolidRect(dc, l, t, l + 1, b + 1, ink);
            SolidRect(dc, rr, t, rr + 1, b + 1, ink);
            SolidRect(dc, l, b, rr + 1, b + 1, ink);
            break;
        default: { // restore: two overlapping boxes
            LONG s = std::max<LONG>(3, (rr - l) * 2 / 3);
            for (LONG off : {LONG(0), rr - l - s}) {
                LONG x0 = l + (rr - l - s) - off, y0 = t + off;
                SolidRect(dc, x0, y0, x0 + s + 1, y0 + 2, ink);
                SolidRect(dc, x0, y0, x0 + 1, y0 + s + 1, ink);
                SolidRect(dc, x0 + s, y0, x0 + s + 1, y0 + s + 1, ink);
                SolidRect(dc, x0, y0 + s, x0 + s + 1, y0 + s + 1, ink);
            }
            break;
        }
        }
        return TRUE;
    }
    case DFC_BUTTON: {
        UINT kind = state & 0xFF;
        if (kind & DFCS_BUTTONPUSH) {
            face(false);
            return TRUE;
        }
        bool radio = (kind & DFCS_BUTTONRADIO) != 0;
        if (radio) {
            face(true);
        } else {
            SolidRect(dc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_3DSHADOW));
            SolidRect(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1,
                      GetSysColor(pushed || (state & DFCS_INACTIVE) ? COLOR_3DFACE : COLOR_WINDOW));
        }
        if (state & DFCS_CHECKED) {
            if (radio) {
                HBRUSH brush = CreateSolidBrush(ink);
                HGDIOBJ ob = SelectObject(dc, brush);
                HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
                LONG q = std::max<LONG>(2, w / 4);
                Ellipse(dc, r.left + q, r.top + q, r.right - q + 1, r.bottom - q + 1);
                SelectObject(dc, ob);
                SelectObject(dc, op);
                DeleteObject(brush);
            } else {
                // A tick: down from the left to the bottom third, then up to the right.
                POINT a{r.left + m, cy}, b{cx - 1, r.bottom - m - 1}, c{r.right - m, r.top + m};
                SolidLine(dc, a, b, ink, 2);
                SolidLine(dc, b, c, ink, 2);
            }
        }
        return TRUE;
    }
    case DFC_SCROLL: {
        face(false);
        UINT dir = state & 0xFF;
        // A filled triangle pointing in the scroll direction.
        LONG s = std::max<LONG>(2, std::min(w, h) / 4);
        for (LONG i = 0; i < s; ++i) {
            switch (dir) {
            case DFCS_SCROLLUP:
                SolidRect(dc, cx - i, cy - s / 2 + i, cx + i + 1, cy - s / 2 + i + 1, ink);
                break;
            case DFCS_SCROLLLEFT:
                SolidRect(dc, cx - s / 2 + i, cy - i, cx - s / 2 + i + 1, cy + i + 1, ink);
                break;
            case DFCS_SCROLLRIGHT:
                SolidRect(dc, cx + s / 2 - i, cy - i, cx + s / 2 - i + 1, cy + i + 1, ink);
                break;
            default: // down and the combo box's drop button
                SolidRect(dc, cx - i, cy + s / 2 - i, cx + i + 1, cy + s / 2 - i + 1, ink);
                break;
            }
        }
        return TRUE;
    }
    case DFC_MENU:
        face(false);
        return TRUE;
    default:
        return FALSE;
    }
}
