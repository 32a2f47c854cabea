#include "platform/ui/gdi/detail/Region.h"

#include <algorithm>

namespace plat::gdi {

namespace {

using Spans = std::vector<Region::Span>;

// The spans of one band of a region at row y (empty when no band covers it).
const Spans *SpansAt(const std::vector<Region::Band> &bands, LONG y) {
    static const Spans kNone;
    for (const Region::Band &b : bands) {
        if (y < b.top) break;
        if (y < b.bottom) return &b.spans;
    }
    return &kNone;
}

bool Keep(bool inA, bool inB, Region::Op op) {
    switch (op) {
    case Region::Op::And:
        return inA && inB;
    case Region::Op::Or:
        return inA || inB;
    case Region::Op::Xor:
        return inA != inB;
    case Region::Op::Diff:
        return inA && !inB;
    }
    return false;
}

Spans CombineSpans(const Spans &a, const Spans &b, Region::Op op) {
    std::vector<LONG> edges;
    for (const auto &s : a) {
        edges.push_back(s.left);
        edges.push_back(s.right);
    }
    for (const auto &s : b) {
        edges.push_back(s.left);
        edges.push_back(s.right);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    auto inside = [](const Spans &spans, LONG x) {
        for (const auto &s : spans)
            if (x >= s.left && x < s.right) return true;
        return false;
    };
    Spans out;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        LONG x = edges[i];
        if (!Keep(inside(a, x), inside(b, x), op)) continue;
        if (!out.empty() && out.back().right == x)
            out.back().right = edges[i + 1];
        else
            out.push_back({x, edges[i + 1]});
    }
    return out;
}

} // namespace

Region::Region(const RECT &rect) {
    if (rect.right > rect.left && rect.bottom > rect.top)
        m_bands.push_back({rect.top, rect.bottom, {{rect.left, rect.right}}});
}

Region Region::FromRows(LONG top, const std::vector<std::vector<Span>> &rows) {
    Region r;
    for (size_t i = 0; i < rows.size(); ++i) {
        LONG y = top + static_cast<LONG>(i);
        Spans spans;
        for (const Span &s : rows[i])
            if (s.right > s.left) spans.push_back(s);
        std::sort(spans.begin(), spans.end(),
                  [](const Span &p, const Span &q) { return p.left < q.left; });
        // Merge touching or overlapping spans of the row.
        Spans merged;
        for (const Span &s : spans) {
            if (!merged.empty() && s.left <= merged.back().right)
                merged.back().right = std::max(merged.back().right, s.right);
            else
                merged.push_back(s);
        }
        r.m_bands.push_back({y, y + 1, std::move(merged)});
    }
    r.Normalize();
    return r;
}

Region Region::Combine(const Region &a, const Region &b, Op op) {
    std::vector<LONG> edges;
    for (const Band &band : a.m_bands) {
        edges.push_back(band.top);
        edges.push_back(band.bottom);
    }
    for (const Band &band : b.m_bands) {
        edges.push_back(band.top);
        edges.push_back(band.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    Region out;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        LONG y = edges[i];
        Spans spans = CombineSpans(*SpansAt(a.m_bands, y), *SpansAt(b.m_bands, y), op);
        out.m_bands.push_back({y, edges[i + 1], std::move(spans)});
    }
    out.Normalize();
    return out;
}

void Region::Normalize() {
    std::vector<Band> out;
    for (Band &band : m_bands) {
        if (band.spans.empty() || band.bottom <= band.top) continue;
        if (!out.empty() && out.back().bottom == band.top && out.back().spans == band.spans)
            out.back().bottom = band.bottom;
        else
            out.push_back(std::move(band));
    }
    m_bands = std::move(out);
}

void Region::Offset(LONG dx, LONG dy) {
    for (Band &band : m_bands) {
        band.top += dy;
        band.bottom += dy;
        for (Span &s : band.spans) {
            s.left += dx;
            s.right += dx;
        }
    }
}

int Region::Kind() const {
    if (m_bands.empty()) return 1;                                     // NULLREGION
    if (m_bands.size() == 1 && m_bands[0].spans.size() == 1) return 2; // SIMPLEREGION
    return 3;                                                          // COMPLEXREGION
}

RECT Region::Box() const {
    RECT box{0, 0, 0, 0};
    if (m_bands.empty()) return box;
    box.top = m_bands.front().top;
    box.bottom = m_bands.back().bottom;
    box.left = m_bands.front().spans.front().left;
    box.right = m_bands.front().spans.back().right;
    for (const Band &band : m_bands) {
        box.left = std::min(box.left, band.spans.front().left);
        box.right = std::max(box.right, band.spans.back().right);
    }
    return box;
}

bool Region::Contains(LONG x, LONG y) const {
    for (const Span &s : *SpansAt(m_bands, y))
        if (x >= s.left && x < s.right) return true;
    return false;
}

bool Region::Intersects(const RECT &rect) const {
    for (const Band &band : m_bands) {
        if (band.bottom <= rect.top || band.top >= rect.bottom) continue;
        for (const Span &s : band.spans)
            if (s.right > rect.left && s.left < rect.right) return true;
    }
    return false;
}

bool Region::operator==(const Region &other) const {
    if (m_bands.size() != other.m_bands.size()) return false;
    for (size_t i = 0; i < m_bands.size(); ++i) {
        const Band &p = m_bands[i];
        const Band &q = other.m_bands[i];
        if (p.top != q.top || p.bottom != q.bottom || p.spans != q.spans) return false;
    }
    return true;
}

} // namespace plat::gdi
