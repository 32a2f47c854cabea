#include "platform/ui/gdi/detail/Dib.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace plat::gdi {

namespace {

int MaskShift(DWORD mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A masked channel scaled to 0..255.
BYTE Channel(DWORD value, DWORD mask) {
    if (!mask) return 0;
    int shift = MaskShift(mask);
    DWORD max = mask >> shift;
    DWORD v = (value & mask) >> shift;
    return static_cast<BYTE>(max ? (v * 255 + max / 2) / max : 0);
}

COLORREF PaletteColor(const RGBQUAD *palette, int count, unsigned index) {
    if (!palette || static_cast<int>(index) >= count) return RGB(0, 0, 0);
    const RGBQUAD &q = palette[index];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

int Nearest(const std::vector<RGBQUAD> &palette, COLORREF c) {
    int best = 0;
    long bestDist = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        long dr = long(GetRValue(c)) - palette[i].rgbRed;
        long dg = long(GetGValue(c)) - palette[i].rgbGreen;
        long db = long(GetBValue(c)) - palette[i].rgbBlue;
        long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace

size_t DibStride(LONG width, int bpp) {
    if (width <= 0 || width > kMaxSide || bpp <= 0 || bpp > 32) return 0;
    return (static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32 * 4;
}

bool DibHeaderUsable(const BITMAPINFOHEADER &h) {
    if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight < -kMaxSide ||
        h.biHeight > kMaxSide || h.biPlanes != 1)
        return false;
    int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
    if (int64_t(h.biWidth) * height > kMaxPixels) return false;
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        return h.biCompression == BI_RGB;
    case 16:
    case 32:
        return h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS;
    default:
        return false;
    }
}

int DibPaletteCount(const BITMAPINFOHEADER &h) {
    if (h.biBitCount > 8) return static_cast<int>(std::min<DWORD>(h.biClrUsed, 256));
    int full = 1 << h.biBitCount;
    if (h.biClrUsed == 0 || h.biClrUsed > static_cast<DWORD>(full)) return full;
    return static_cast<int>(h.biClrUsed);
}

int ReadDibRows(const BITMAPINFOHEADER &h, const RGBQUAD *palette, int paletteCount,
                const DWORD *masks, const uint8_t *bits, size_t size, int firstScan, int lines,
                Surface &out) {
    size_t stride = DibStride(h.biWidth, h.biBitCount);
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bool bottomUp = h.biHeight > 0;
    if (!stride || !bits || firstScan < 0 || lines <= 0 || firstScan >= height) return 0;
    lines = std::min(lines, height - firstScan);
    lines = static_cast<int>(std::min<size_t>(static_cast<size_t>(lines), size / stride));
    int width = std::min<int>(h.biWidth, out.Width());
    DWORD rMask = 0x7C00, gMask = 0x03E0, bMask = 0x001F;
    if (h.biBitCount == 32) {
        rMask = 0x00FF0000;
        gMask = 0x0000FF00;
        bMask = 0x000000FF;
    }
    if (h.biCompression == BI_BITFIELDS && masks) {
        rMask = masks[0];
        gMask = masks[1];
        bMask = masks[2];
    }
    bool rawMono = h.biBitCount == 1 && out.Bpp() == 1;
    for (int k = 0; k < lines; ++k) {
        int scan = firstScan + k;
        int y = bottomUp ? height - 1 - scan : scan;
        if (y < 0 || y >= out.Height()) continue;
        const uint8_t *row = bits + static_cast<size_t>(k) * stride;
        if (rawMono) {
            std::memcpy(out.Row(y), row, std::min<size_t>((width + 7) / 8, out.Stride()));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            COLORREF c;
            switch (h.biBitCount) {
            case 1:
                c = PaletteColor(palette, paletteCount, (row[x >> 3] >> (7 - (x & 7))) & 1);
                break;
            case 4:
                c = PaletteColor(palette, paletteCount, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
                break;
            case 8:
                c = PaletteColor(palette, paletteCount, row[x]);
                break;
            case 16: {
                DWORD v = row[2 * x] | (DWORD(row[2 * x + 1]) << 8);
                c = RGB(Channel(v, rMask), Channel(v, gMask), Channel(v, bMask));
                break;
            }
            case 24:
                c = RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default: {
                DWORD v = row[4 * x] | (DWORD(row[4 * x + 1]) << 8) |
                          (DWORD(row[4 * x + 2]) << 16) | (DWORD(row[4 * x + 3]) << 24);
                c = RGB(Channel(v, rMask), Channel(v, gMask), Channel(v, bMask));
                break;
            }
            }
            out.Set(x, y, out.FromColor(c));
        }
    }
    return lines;
}

std::shared_ptr<Surface> DecodeDib(const BITMAPINFOHEADER &h, const RGBQUAD *palette,
                                   int paletteCount, const DWORD *masks, const uint8_t *bits,
                                   size_t size) {
    if (!DibHeaderUsable(h)) return nullptr;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    size_t stride = DibStride(h.biWidth, h.biBitCount);
    if (size / stride < static_cast<size_t>(height)) return nullptr;
    bool mono = h.biBitCount == 1;
    auto out = std::make_shared<Surface>(h.biWidth, height, mono ? 1 : 32, mono ? 2 : 4, false);
    if (mono)
        for (int i = 0; i < 2; ++i)
            out->palette[i] = i < paletteCount && palette ? palette[i] : out->palette[i];
    ReadDibRows(h, palette, paletteCount, masks, bits, size, 0, height, *out);
    return out;
}

int WriteDibRows(const Surface &in, int bpp, bool bottomUp, const std::vector<RGBQUAD> &palette,
                 int firstScan, int lines, uint8_t *bits) {
    size_t stride = DibStride(in.Width(), bpp);
    if (!stride || firstScan < 0 || firstScan >= in.Height() || lines <= 0) return 0;
    lines = std::min(lines, in.Height() - firstScan);
    std::map<COLORREF, int> lookup;
    for (int k = 0; k < lines; ++k) {
        int scan = firstScan + k;
        int y = bottomUp ? in.Height() - 1 - scan : scan;
        uint8_t *row = bits + static_cast<size_t>(k) * stride;
        std::memset(row, 0, stride);
        if (bpp == 1 && in.Bpp() == 1 && palette.size() == 2 &&
            std::memcmp(palette.data(), in.palette, sizeof in.palette) == 0) {
            std::memcpy(row, in.Row(y), static_cast<size_t>((in.Width() + 7) / 8));
            continue;
        }
        for (int x = 0; x < in.Width(); ++x) {
            COLORREF c = in.ToColor(in.Get(x, y));
            if (bpp <= 8) {
                auto it = lookup.find(c);
                int index = it != lookup.end() ? it->second : (lookup[c] = Nearest(palette, c));
                if (bpp == 1)
                    row[x >> 3] |= static_cast<uint8_t>((index & 1) << (7 - (x & 7)));
                else if (bpp == 4)
                    row[x >> 1] |= static_cast<uint8_t>((index & 15) << ((x & 1) ? 0 : 4));
                else
                    row[x] = static_cast<uint8_t>(index);
            } else if (bpp == 24) {
                row[3 * x] = GetBValue(c);
                row[3 * x + 1] = GetGValue(c);
                row[3 * x + 2] = GetRValue(c);
            } else {
                row[4 * x] = GetBValue(c);
                row[4 * x + 1] = GetGValue(c);
                row[4 * x + 2] = GetRValue(c);
            }
        }
    }
    return lines;
}

bool PaletteFor(const Surface &in, int bpp, std::vector<RGBQUAD> &palette) {
    palette.clear();
    if (bpp > 8) return true;
    size_t limit = size_t(1) << bpp;
    if (in.Bpp() == 1) {
        palette.assign(in.palette, in.palette + 2);
    } else {
        std::map<COLORREF, bool> seen;
        for (int y = 0; y < in.Height(); ++y)
            for (int x = 0; x < in.Width(); ++x) {
                COLORREF c = in.ToColor(in.Get(x, y));
                if (seen.emplace(c, true).second) {
                    if (seen.size() > limit) return false;
                    palette.push_back(RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0});
                }
            }
    }
    while (palette.size() < limit)
        palette.push_back(RGBQUAD{0, 0, 0, 0});
    return true;
}

} // namespace plat::gdi
