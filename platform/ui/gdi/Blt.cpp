// Block transfers: BitBlt, StretchBlt (nearest or HALFTONE averaging), TransparentBlt, PatBlt and
// single pixels. Between a colour and a 1-bit surface, colours convert as on the original
// platform: a 1-bit source shows the destination's text colour for 0 and its background colour
// for 1; a colour source gives 1 where it equals the source DC's background colour, else 0.
#include "platform/ui/gdi/detail/Objects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace plat::gdi;

namespace {

struct Source {
    Target t;
    std::shared_ptr<DcObj> dc;
    // A copy of the pixels when source and destination are one surface (overlapping copies).
    std::shared_ptr<Surface> snapshot;
    const Surface &Pixels() const { return snapshot ? *snapshot : *t.surface; }
};

bool OpenSource(HDC src, const Target &dest, Source &out) {
    out.dc = GetDcObj(src);
    if (!out.dc || !MakeTarget(out.dc, out.t)) return false;
    if (out.t.surface == dest.surface) out.snapshot = std::make_shared<Surface>(*out.t.surface);
    return true;
}

// Converts a source device value to a destination device value.
uint32_t Convert(const Source &s, const Target &d, uint32_t v) {
    bool sourceMono = s.Pixels().Mono();
    if (sourceMono == d.surface->Mono()) return v;
    if (sourceMono) return d.surface->FromColor((v & 1) ? d.dc->st.bkColor : d.dc->st.textColor);
    uint32_t bk = SwapRB(s.dc->st.bkColor & 0x00FFFFFF);
    return v == bk ? 0xFFFFFFFFu : 0u;
}

// The colour a source pixel stands for on its way to a colour destination.
COLORREF SourceColor(const Source &s, const Target &d, uint32_t v) {
    if (!s.Pixels().Mono()) return SwapRB(v);
    return (v & 1) ? d.dc->st.bkColor : d.dc->st.textColor;
}

// Normalises a signed extent to [start, start + size) and tells whether it was reversed. A
// reversed extent starts at its own first pixel: (x, -w) covers x - w + 1 ... x.
bool Normalize(int &start, int &size) {
    if (size >= 0) return false;
    start += size + 1;
    size = -size;
    return true;
}

// Runs fn(x, y, i, j) over the visible pixels of the destination rectangle (surface coordinates
// x, y; i, j the position inside the rectangle).
template <class Fn> void ForRect(const Target &t, int x, int y, int w, int h, Fn &&fn) {
    LONG x0 = x + t.dx;
    LONG y0 = y + t.dy;
    for (int j = 0; j < h; ++j) {
        t.ForSpan(y0 + j, x0, x0 + w, [&](LONG row, LONG a, LONG b) {
            for (LONG px = a; px < b; ++px)
                fn(px, row, static_cast<int>(px - x0), j);
        });
    }
}

// Source index for destination index i of n when the source has m pixels.
int Nearest(int i, int n, int m, bool flip) {
    int k = static_cast<int>((static_cast<int64_t>(2 * i + 1) * m) / (2 * static_cast<int64_t>(n)));
    return flip ? m - 1 - k : k;
}

struct Weight {
    int index;
    int weight; // in 1/256 of a source pixel's share
};

// The source pixels that cover destination index i, each with its share (HALFTONE).
std::vector<std::vector<Weight>> BoxWeights(int n, int m, bool flip) {
    std::vector<std::vector<Weight>> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Source interval [a, b) in units of 1/n source pixel.
        int64_t a = static_cast<int64_t>(i) * m;
        int64_t b = a + m;
        int64_t total = 0;
        std::vector<Weight> &w = out[static_cast<size_t>(i)];
        for (int64_t k = a / n; k * n < b && k < m; ++k) {
            int64_t lo = std::max<int64_t>(a, k * n);
            int64_t hi = std::min<int64_t>(b, (k + 1) * n);
            int64_t share = (hi - lo) * 256 / m;
            if (share <= 0) continue;
            w.push_back({static_cast<int>(flip ? m - 1 - k : k), static_cast<int>(share)});
            total += share;
        }
        if (w.empty())
            w.push_back({Nearest(i, n, m, flip), 256});
        else if (total < 256)
            w.back().weight += static_cast<int>(256 - total);
    }
    return out;
}

bool Blit(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop,
          bool stretch) {
    auto d = GetDcObj(dest);
    Target t;
    if (!d || !MakeTarget(d, t)) return false;
    bool flipX = Normalize(x, w) != Normalize(xs, ws);
    bool flipY = Normalize(y, h) != Normalize(ys, hs);
    if (w == 0 || h == 0) return true;
    bool useSrc = RopUsesSource(rop);
    bool usePat = RopUsesPattern(rop);
    Source s;
    if (useSrc && !OpenSource(src, t, s)) return false;
    const BrushObj *brush = usePat ? d->st.brush.object.get() : nullptr;
    Surface &ds = *t.surface;
    auto put = [&](LONG px, LONG py, uint32_t sv) {
        uint32_t pat = 0;
        if (usePat && (!brush || !BrushValue(t, *brush, px, py, pat))) pat = 0;
        ds.Set(px, py, Rop3(rop, pat, sv, ds.Get(px, py)));
    };
    if (!useSrc) {
        ForRect(t, x, y, w, h, [&](LONG px, LONG py, int, int) { put(px, py, 0); });
        return true;
    }
    const Surface &ss = s.Pixels();
    LONG sx0 = xs + s.t.dx;
    LONG sy0 = ys + s.t.dy;
    if (!stretch) {
        ws = w;
        hs = h;
    }
    bool halftone = stretch && d->st.stretchMode == HALFTONE && (ws != w || hs != h);
    if (!stretch && rop == SRCCOPY && ss.Bpp() == 32 && ds.Bpp() == 32) {
        // The common copy between colour surfaces: whole runs of a row at a time.
        LONG x0 = x + t.dx, y0 = y + t.dy;
        for (int j = 0; j < h; ++j) {
            LONG sy = sy0 + j;
            if (sy < 0 || sy >= ss.Height()) continue;
            t.ForSpan(y0 + j, x0, x0 + w, [&](LONG row, LONG a, LONG b) {
                LONG sa = std::max<LONG>(sx0 + (a - x0), 0);
                LONG sb = std::min<LONG>(sx0 + (b - x0), ss.Width());
                if (sb <= sa) return;
                const uint8_t *from = ss.Row(static_cast<int>(sy)) + static_cast<size_t>(sa) * 4;
                uint8_t *to =
                    ds.Row(static_cast<int>(row)) + static_cast<size_t>(x0 + (sa - sx0)) * 4;
                std::memmove(to, from, static_cast<size_t>(sb - sa) * 4);
            });
        }
        return true;
    }
    if (!halftone) {
        ForRect(t, x, y, w, h, [&](LONG px, LONG py, int i, int j) {
            LONG sx = sx0 + (stretch ? Nearest(i, w, ws, flipX) : i);
            LONG sy = sy0 + (stretch ? Nearest(j, h, hs, flipY) : j);
            if (ss.Contains(sx, sy)) put(px, py, Convert(s, t, ss.Get(sx, sy)));
        });
        return true;
    }
    auto cols = BoxWeights(w, ws, flipX);
    auto rows = BoxWeights(h, hs, flipY);
    ForRect(t, x, y, w, h, [&](LONG px, LONG py, int i, int j) {
        int64_t r = 0, g = 0, b = 0, total = 0;
        for (const Weight &wy : rows[static_cast<size_t>(j)]) {
            for (const Weight &wx : cols[static_cast<size_t>(i)]) {
                LONG sx = sx0 + wx.index;
                LONG sy = sy0 + wy.index;
                if (!ss.Contains(sx, sy)) continue;
                COLORREF c = SourceColor(s, t, ss.Get(sx, sy));
                int64_t wt = static_cast<int64_t>(wx.weight) * wy.weight;
                r += GetRValue(c) * wt;
                g += GetGValue(c) * wt;
                b += GetBValue(c) * wt;
                total += wt;
            }
        }
        if (total == 0) return;
        COLORREF c = RGB((r + total / 2) / total, (g + total / 2) / total, (b + total / 2) / total);
        put(px, py, ds.FromColor(c));
    });
    return true;
}

} // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    if (width < 0 || height < 0) return FALSE;
    return Blit(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop, false) ? TRUE
                                                                                       : FALSE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop) {
    if (RopUsesSource(rop) && (srcWidth == 0 || srcHeight == 0)) return FALSE;
    return Blit(dest, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop, true) ? TRUE
                                                                                            : FALSE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    if (RopUsesSource(rop)) return FALSE;
    // A negative extent reaches back from the corner: (x, -w) covers x - w ... x - 1.
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    return Blit(dc, x, y, width, height, nullptr, 0, 0, width, height, rop, false) ? TRUE : FALSE;
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                    int srcWidth, int srcHeight, UINT transparent) {
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
    auto d = GetDcObj(dest);
    Target t;
    Source s;
    if (!d || !MakeTarget(d, t) || !OpenSource(src, t, s)) return FALSE;
    const Surface &ss = s.Pixels();
    Surface &ds = *t.surface;
    COLORREF key = transparent & 0x00FFFFFF;
    LONG sx0 = xSrc + s.t.dx;
    LONG sy0 = ySrc + s.t.dy;
    ForRect(t, x, y, width, height, [&](LONG px, LONG py, int i, int j) {
        LONG sx = sx0 + Nearest(i, width, srcWidth, false);
        LONG sy = sy0 + Nearest(j, height, srcHeight, false);
        if (!ss.Contains(sx, sy)) return;
        uint32_t v = ss.Get(sx, sy);
        COLORREF c = ss.ToColor(v);
        if (c == key) return;
        ds.Set(px, py, ss.Mono() == ds.Mono() ? v : ds.FromColor(c));
    });
    return TRUE;
}

// The surface and the surface point of a visible logical point; null when it is not visible.
static Surface *VisiblePixel(HDC dc, int x, int y, LONG &px, LONG &py) {
    auto d = GetDcObj(dc);
    Target t;
    if (!d || !MakeTarget(d, t)) return nullptr;
    px = x + t.dx;
    py = y + t.dy;
    return t.clip.Contains(px, py) ? t.surface : nullptr;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    LONG px, py;
    Surface *s = VisiblePixel(dc, x, y, px, py);
    return s ? s->ToColor(s->Get(px, py)) : CLR_INVALID;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    LONG px, py;
    Surface *s = VisiblePixel(dc, x, y, px, py);
    if (!s) return CLR_INVALID;
    uint32_t v = s->FromColor(color);
    s->Set(px, py, v);
    return s->ToColor(v);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
    return SetPixel(dc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}
