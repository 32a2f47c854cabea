// Bitmaps: device bitmaps of 1 or 32 bits, DIB sections of 1, 24 or 32 bits, and the copies in
// and out of them.
#include "platform/ui/gdi/detail/Dib.h"
#include "platform/ui/gdi/detail/Objects.h"

#include <algorithm>
#include <cstring>

using namespace plat::gdi;

namespace {

bool SizeOk(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           int64_t(width) * height <= kMaxPixels;
}

HBITMAP Make(std::shared_ptr<Surface> surface, bool dib) {
    auto b = std::make_shared<BitmapObj>();
    b->surface = std::move(surface);
    b->dib = dib;
    return static_cast<HBITMAP>(Register(b));
}

// Bytes of one row of a device bitmap as GetBitmapBits sees it (WORD-aligned).
size_t DeviceStride(const Surface &s) {
    return (static_cast<size_t>(s.Width()) * s.Bpp() + 15) / 16 * 2;
}

const DWORD *Masks(const BITMAPINFO *info) {
    return info->bmiHeader.biCompression == BI_BITFIELDS
               ? reinterpret_cast<const DWORD *>(info->bmiColors)
               : nullptr;
}

const RGBQUAD *Palette(const BITMAPINFO *info, UINT usage) {
    return usage == DIB_RGB_COLORS && info->bmiHeader.biBitCount <= 8 ? info->bmiColors : nullptr;
}

} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits) {
    if (width == 0 || height == 0) return Make(std::make_shared<Surface>(1, 1, 1, 2, false), false);
    if (!SizeOk(width, height) || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32))
        return nullptr;
    auto s = std::make_shared<Surface>(width, height, static_cast<int>(bitsPerPixel), 2, false);
    if (bits) std::memcpy(s->Bits(), bits, s->ByteSize());
    return Make(s, false);
}

HBITMAP CreateBitmapIndirect(const BITMAP *bitmap) {
    if (!bitmap) return nullptr;
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel,
                        bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    int bpp = 32;
    if (dc) {
        auto d = GetDcObj(dc);
        if (!d) return nullptr;
        const BitmapObj *b = d->fixed ? d->fixed.get() : d->st.bitmap.object.get();
        if (b && b->surface->Bpp() == 1)
            bpp = 1; // a memory DC with its first, monochrome bitmap gives monochrome bitmaps
    }
    if (width == 0 || height == 0) return CreateBitmap(0, 0, 1, 1, nullptr);
    if (!SizeOk(width, height)) return nullptr;
    return Make(std::make_shared<Surface>(width, height, bpp, 2, false), false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO *info, UINT usage, void **bits, HANDLE, DWORD) {
    if (bits) *bits = nullptr;
    if (!info) return nullptr;
    const BITMAPINFOHEADER &h = info->bmiHeader;
    if (!DibHeaderUsable(h) || (h.biBitCount != 1 && h.biBitCount != 24 && h.biBitCount != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (h.biBitCount == 32 && h.biCompression == BI_BITFIELDS) {
        const DWORD *m = Masks(info);
        if (m[0] != 0x00FF0000 || m[1] != 0x0000FF00 || m[2] != 0x000000FF) return nullptr;
    }
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    auto s = std::make_shared<Surface>(h.biWidth, height, h.biBitCount, 4, h.biHeight > 0);
    if (h.biBitCount == 1 && usage == DIB_RGB_COLORS)
        for (int i = 0; i < std::min(2, DibPaletteCount(h)); ++i)
            s->palette[i] = info->bmiColors[i];
    if (bits) *bits = s->Bits();
    return Make(s, true);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER *header, DWORD init, const void *bits,
                       const BITMAPINFO *info, UINT usage) {
    if (!header) return nullptr;
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    HBITMAP bitmap = CreateCompatibleBitmap(dc, header->biWidth, height);
    if (bitmap && (init & CBM_INIT) && bits && info)
        SetDIBits(dc, bitmap, 0, static_cast<UINT>(height), bits, info, usage);
    return bitmap;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
    auto b = LookupAs<BitmapObj>(bitmap);
    if (!b || size < 0) return 0;
    const Surface &s = *b->surface;
    size_t stride = DeviceStride(s);
    if (!bits) return static_cast<LONG>(stride * static_cast<size_t>(s.Height()));
    size_t total = std::min(static_cast<size_t>(size), stride * static_cast<size_t>(s.Height()));
    auto *out = static_cast<uint8_t *>(bits);
    for (size_t done = 0, y = 0; done < total; ++y) {
        size_t n = std::min(stride, total - done);
        std::memcpy(out + done, s.Row(static_cast<int>(y)), std::min(n, size_t(s.Stride())));
        done += n;
    }
    return static_cast<LONG>(total);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void *bits) {
    auto b = LookupAs<BitmapObj>(bitmap);
    if (!b || !bits) return 0;
    Surface &s = *b->surface;
    size_t stride = DeviceStride(s);
    size_t total = std::min(static_cast<size_t>(size), stride * static_cast<size_t>(s.Height()));
    const auto *in = static_cast<const uint8_t *>(bits);
    for (size_t done = 0, y = 0; done < total; ++y) {
        size_t n = std::min(stride, total - done);
        std::memcpy(s.Row(static_cast<int>(y)), in + done, std::min(n, size_t(s.Stride())));
        done += n;
    }
    return static_cast<LONG>(total);
}

int GetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scanLines, LPVOID bits, LPBITMAPINFO info,
              UINT usage) {
    auto b = LookupAs<BitmapObj>(bitmap);
    if (!b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    const Surface &s = *b->surface;
    BITMAPINFOHEADER &h = info->bmiHeader;
    if (h.biBitCount == 0) {
        // Only the header is asked for: the bitmap's own format.
        h.biWidth = s.Width();
        h.biHeight = s.Height();
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(s.Bpp());
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(DibStride(s.Width(), s.Bpp()) * s.Height());
        h.biClrUsed = 0;
        return s.Height();
    }
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return 0;
    h.biWidth = s.Width();
    if (h.biHeight == 0 || h.biHeight > 0)
        h.biHeight = s.Height();
    else
        h.biHeight = -s.Height();
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(DibStride(s.Width(), bpp) * s.Height());
    std::vector<RGBQUAD> palette;
    if (bpp <= 8) {
        if (!PaletteFor(s, bpp, palette)) {
            // More colours than fit: a grey ramp.
            palette.clear();
            size_t n = size_t(1) << bpp;
            for (size_t i = 0; i < n; ++i) {
                BYTE v = static_cast<BYTE>(i * 255 / (n - 1));
                palette.push_back(RGBQUAD{v, v, v, 0});
            }
        }
        if (usage == DIB_RGB_COLORS)
            std::memcpy(info->bmiColors, palette.data(), palette.size() * sizeof(RGBQUAD));
    }
    if (!bits) return s.Height();
    int first = static_cast<int>(std::min<UINT>(startScan, 0x7FFFFFFF));
    int lines = static_cast<int>(std::min<UINT>(scanLines, 0x7FFFFFFF));
    return WriteDibRows(s, bpp, h.biHeight > 0, palette, first, lines,
                        static_cast<uint8_t *>(bits));
}

int SetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scanLines, const void *bits,
              const BITMAPINFO *info, UINT usage) {
    auto b = LookupAs<BitmapObj>(bitmap);
    if (!b || !info || !bits || !DibHeaderUsable(info->bmiHeader)) return 0;
    const BITMAPINFOHEADER &h = info->bmiHeader;
    size_t stride = DibStride(h.biWidth, h.biBitCount);
    int first = static_cast<int>(std::min<UINT>(startScan, 0x7FFFFFFF));
    int lines = static_cast<int>(std::min<UINT>(scanLines, 0x7FFFFFFF));
    // The caller's buffer holds `lines` rows; the DIB's rows map onto the bitmap from the top.
    Surface &s = *b->surface;
    BITMAPINFOHEADER fit = h;
    return ReadDibRows(fit, Palette(info, usage), DibPaletteCount(h), Masks(info),
                       static_cast<const uint8_t *>(bits), stride * static_cast<size_t>(lines),
                       first, lines, s);
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void *bits, const BITMAPINFO *info, UINT usage,
                  DWORD rop) {
    if (!info || !bits || !DibHeaderUsable(info->bmiHeader)) return 0;
    const BITMAPINFOHEADER &h = info->bmiHeader;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    auto s = DecodeDib(h, Palette(info, usage), DibPaletteCount(h), Masks(info),
                       static_cast<const uint8_t *>(bits),
                       DibStride(h.biWidth, h.biBitCount) * static_cast<size_t>(height));
    if (!s) return 0;
    // A 1-bit DIB shows its own colours, not the DC's text and background colours.
    auto colour = std::make_shared<Surface>(s->Width(), s->Height(), 32, 4, false);
    for (int y = 0; y < s->Height(); ++y)
        for (int x = 0; x < s->Width(); ++x)
            colour->Set(x, y, colour->FromColor(s->ToColor(s->Get(x, y))));
    HBITMAP temp = Make(colour, false);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, temp);
    // Source y counts from the bottom of a bottom-up DIB.
    int sy = h.biHeight > 0 ? height - ySrc - srcHeight : ySrc;
    BOOL ok = StretchBlt(dc, xDest, yDest, destWidth, destHeight, mem, xSrc, sy, srcWidth,
                         srcHeight, rop);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(temp);
    return ok ? srcHeight : 0;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT, UINT, const void *bits, const BITMAPINFO *info, UINT usage) {
    int w = static_cast<int>(std::min<DWORD>(width, kMaxSide));
    int h = static_cast<int>(std::min<DWORD>(height, kMaxSide));
    return StretchDIBits(dc, xDest, yDest, w, h, xSrc, ySrc, w, h, bits, info, usage, SRCCOPY);
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
    if (!LookupAs<BitmapObj>(bitmap) || !size) return FALSE;
    *size = SIZE{0, 0};
    return TRUE;
}
