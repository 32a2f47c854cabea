// A region: a set of pixels kept as horizontal bands, each band a run of rows with the same sorted,
// disjoint spans. Boolean operations cut both operands at every band edge of either and combine
// the spans band by band; equal neighbouring bands are merged, so equal sets compare equal.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

namespace plat::gdi {

class Region {
public:
    struct Span {
        LONG left;
        LONG right;
        bool operator==(const Span &) const = default;
    };
    struct Band {
        LONG top;
        LONG bottom;
        std::vector<Span> spans;
    };
    enum class Op { And, Or, Xor, Diff };

    Region() = default;
    explicit Region(const RECT &rect);
    // Rows top..bottom-1, each given its spans (one vector per row): the builder of shaped regions.
    static Region FromRows(LONG top, const std::vector<std::vector<Span>> &rows);

    static Region Combine(const Region &a, const Region &b, Op op);
    void Offset(LONG dx, LONG dy);

    bool IsEmpty() const { return m_bands.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    RECT Box() const;
    bool Contains(LONG x, LONG y) const;
    bool Intersects(const RECT &rect) const;
    const std::vector<Band> &Bands() const { return m_bands; }
    bool operator==(const Region &other) const;

private:
    void Normalize();

    std::vector<Band> m_bands;
};

} // namespace plat::gdi
