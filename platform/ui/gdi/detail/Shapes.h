// Span builders for the filled shapes shared by drawing and regions: a pixel belongs to a shape
// when its centre lies inside it; right and bottom edges are excluded as on the original platform.
#pragma once

#include "platform/ui/gdi/detail/Region.h"

namespace plat::gdi {

Region EllipseRegion(LONG left, LONG top, LONG right, LONG bottom);
Region RoundRectRegion(LONG left, LONG top, LONG right, LONG bottom, LONG width, LONG height);
// Even-odd (ALTERNATE) or non-zero (WINDING) fill of a polygon.
Region PolygonRegion(const POINT *points, int count, bool winding);

} // namespace plat::gdi
