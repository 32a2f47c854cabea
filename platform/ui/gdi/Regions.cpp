// Region objects: creation from rectangles, rounded rectangles, ellipses and polygons, combining,
// moving and hit tests.
#include "platform/ui/gdi/detail/Objects.h"
#include "platform/ui/gdi/detail/Shapes.h"

#include <algorithm>

using namespace plat::gdi;

namespace {

HRGN Make(Region region) {
    auto r = std::make_shared<RgnObj>();
    r->region = std::move(region);
    return static_cast<HRGN>(Register(r));
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return Make(Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                            std::max(top, bottom)}));
}

HRGN CreateRectRgnIndirect(const RECT *rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    return Make(RoundRectRegion(left, top, right, bottom, width, height));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return Make(EllipseRegion(left, top, right, bottom));
}

HRGN CreateEllipticRgnIndirect(const RECT *rect) {
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT *points, int count, int fillMode) {
    if (!points || count < 0) return nullptr;
    return Make(PolygonRegion(points, count, fillMode == WINDING));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    auto d = LookupAs<RgnObj>(dest);
    auto a = LookupAs<RgnObj>(src1);
    if (!d || !a) return ERROR;
    if (mode == RGN_COPY) {
        d->region = a->region;
        return d->region.Kind();
    }
    auto b = LookupAs<RgnObj>(src2);
    if (!b) return ERROR;
    Region::Op op;
    switch (mode) {
    case RGN_AND:
        op = Region::Op::And;
        break;
    case RGN_OR:
        op = Region::Op::Or;
        break;
    case RGN_XOR:
        op = Region::Op::Xor;
        break;
    case RGN_DIFF:
        op = Region::Op::Diff;
        break;
    default:
        return ERROR;
    }
    d->region = Region::Combine(a->region, b->region, op);
    return d->region.Kind();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    auto r = LookupAs<RgnObj>(region);
    if (!r) return FALSE;
    r->region = Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                            std::max(top, bottom)});
    return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
    auto r = LookupAs<RgnObj>(region);
    if (!r) return ERROR;
    r->region.Offset(dx, dy);
    return r->region.Kind();
}

int GetRgnBox(HRGN region, LPRECT rect) {
    auto r = LookupAs<RgnObj>(region);
    if (!r || !rect) return ERROR;
    *rect = r->region.Box();
    return r->region.Kind();
}

BOOL PtInRegion(HRGN region, int x, int y) {
    auto r = LookupAs<RgnObj>(region);
    return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT *rect) {
    auto r = LookupAs<RgnObj>(region);
    return r && rect && r->region.Intersects(*rect) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto p = LookupAs<RgnObj>(a);
    auto q = LookupAs<RgnObj>(b);
    if (!p || !q) return ERROR;
    return p->region == q->region ? TRUE : FALSE;
}
