#include "platform/ui/gdi/detail/Shapes.h"

#include <algorithm>
#include <cmath>

namespace plat::gdi {

namespace {

void Order(LONG &a, LONG &b) {
    if (a > b) std::swap(a, b);
}

// The span of row y of the ellipse inscribed in [left, right) x [top, bottom); false when empty.
bool EllipseRow(LONG left, LONG top, LONG right, LONG bottom, LONG y, LONG &x0, LONG &x1) {
    double rx = (right - left) / 2.0;
    double ry = (bottom - top) / 2.0;
    if (rx <= 0 || ry <= 0) return false;
    double cx = (left + right) / 2.0;
    double cy = (top + bottom) / 2.0;
    double dy = (y + 0.5 - cy) / ry;
    if (dy * dy > 1.0) return false;
    double half = rx * std::sqrt(1.0 - dy * dy);
    x0 = static_cast<LONG>(std::ceil(cx - half - 0.5));
    x1 = static_cast<LONG>(std::floor(cx + half - 0.5)) + 1;
    return x1 > x0;
}

} // namespace

Region EllipseRegion(LONG left, LONG top, LONG right, LONG bottom) {
    Order(left, right);
    Order(top, bottom);
    std::vector<std::vector<Region::Span>> rows;
    for (LONG y = top; y < bottom; ++y) {
        LONG x0, x1;
        rows.emplace_back();
        if (EllipseRow(left, top, right, bottom, y, x0, x1)) rows.back().push_back({x0, x1});
    }
    return Region::FromRows(top, rows);
}

Region RoundRectRegion(LONG left, LONG top, LONG right, LONG bottom, LONG width, LONG height) {
    Order(left, right);
    Order(top, bottom);
    width = std::min(std::abs(width), right - left);
    height = std::min(std::abs(height), bottom - top);
    if (width < 2 || height < 2) return Region(RECT{left, top, right, bottom});
    std::vector<std::vector<Region::Span>> rows;
    for (LONG y = top; y < bottom; ++y) {
        rows.emplace_back();
        LONG x0 = left;
        LONG x1 = right;
        bool corner = true;
        LONG cornerTop = top;
        if (y >= bottom - height / 2)
            cornerTop = bottom - height;
        else if (y >= top + height / 2)
            corner = false;
        if (corner) {
            LONG a, b;
            if (!EllipseRow(left, cornerTop, left + width, cornerTop + height, y, a, b)) continue;
            x0 = a;
            x1 = right - (a - left);
        }
        if (x1 > x0) rows.back().push_back({x0, x1});
    }
    return Region::FromRows(top, rows);
}

Region PolygonRegion(const POINT *points, int count, bool winding) {
    if (!points || count < 3) return Region();
    LONG top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    std::vector<std::vector<Region::Span>> rows;
    for (LONG y = top; y < bottom; ++y) {
        double yc = y + 0.5;
        std::vector<std::pair<double, int>> cross;
        for (int i = 0; i < count; ++i) {
            const POINT &a = points[i];
            const POINT &b = points[(i + 1) % count];
            if (a.y == b.y) continue;
            double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            if (yc < lo || yc >= hi) continue;
            double x = a.x + (yc - a.y) * (b.x - a.x) / double(b.y - a.y);
            cross.push_back({x, b.y > a.y ? 1 : -1});
        }
        std::sort(cross.begin(), cross.end());
        rows.emplace_back();
        int wind = 0;
        for (size_t k = 0; k + 1 < cross.size(); ++k) {
            wind += winding ? cross[k].second : 1;
            bool inside = winding ? wind != 0 : (wind & 1) != 0;
            if (!inside) continue;
            LONG x0 = static_cast<LONG>(std::ceil(cross[k].first - 0.5));
            LONG x1 = static_cast<LONG>(std::ceil(cross[k + 1].first - 0.5));
            if (x1 > x0) rows.back().push_back({x0, x1});
        }
    }
    return Region::FromRows(top, rows);
}

} // namespace plat::gdi
