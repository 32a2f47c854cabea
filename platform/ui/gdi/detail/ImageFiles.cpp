#include "platform/ui/gdi/detail/ImageFiles.h"

#include "platform/ByteOrder.h"
#include "platform/Path.h"
#include "platform/ui/gdi/detail/Dib.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace plat::gdi {

namespace {

constexpr size_t kMaxFile = 256u * 1024 * 1024;


// Reads an info header of 40 bytes or more (its first 40 bytes) or a 12-byte core header.
bool ReadInfoHeader(const uint8_t *p, size_t avail, BITMAPINFOHEADER &h, bool &core) {
    if (avail < 12) return false;
    uint32_t size = ReadLe32(p);
    core = size == 12;
    h = BITMAPINFOHEADER{};
    if (core) {
        h.biSize = 12;
        h.biWidth = ReadLe16(p + 4);
        h.biHeight = static_cast<int16_t>(ReadLe16(p + 6));
        h.biPlanes = ReadLe16(p + 8);
        h.biBitCount = ReadLe16(p + 10);
        return true;
    }
    if (size < 40 || size > avail) return false;
    std::memcpy(&h, p, 40);
    return true;
}

// Deflate expands at most 1032 to 1, and every row of a PNG holds a filter byte and at least one
// bit per pixel: a header announcing more rows than the data can hold is refused before the
// pixels are allocated, so that a small file cannot ask for a large buffer.
bool PngFitsItsData(uint32_t width, uint32_t height, size_t size) {
    constexpr uint64_t kMaxInflate = 1032;
    const uint64_t leastRows = uint64_t(height) * (1 + (uint64_t(width) + 7) / 8);
    return leastRows <= uint64_t(size) * kMaxInflate;
}

} // namespace

bool ReadWholeFile(const char *path, std::vector<uint8_t> &data) {
    if (!path) return false;
    std::ifstream in(plat::ResolvePath(path), std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxFile) return false;
    data.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char *>(data.data()), size));
}

std::shared_ptr<Surface> ParseBmp(const uint8_t *data, size_t size) {
    if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return nullptr;
    uint32_t offBits = ReadLe32(data + 10);
    BITMAPINFOHEADER h;
    bool core;
    if (!ReadInfoHeader(data + 14, size - 14, h, core) || !DibHeaderUsable(h)) return nullptr;
    size_t pos = 14 + h.biSize;
    DWORD masks[3] = {0, 0, 0};
    bool hasMasks = h.biCompression == BI_BITFIELDS;
    if (hasMasks) {
        // Masks follow a 40-byte header; larger headers hold them at the same place.
        const uint8_t *m = data + 14 + 40;
        if (14 + 40 + 12 > size) return nullptr;
        for (int i = 0; i < 3; ++i)
            masks[i] = ReadLe32(m + 4 * i);
        if (h.biSize == 40) pos += 12;
    }
    int entry = core ? 3 : 4;
    int count = DibPaletteCount(h);
    if (h.biBitCount > 8) count = 0;
    size_t paletteEnd = offBits >= pos && offBits <= size ? offBits : size;
    count = static_cast<int>(std::min<size_t>(static_cast<size_t>(count),
                                              paletteEnd > pos ? (paletteEnd - pos) / entry : 0));
    std::vector<RGBQUAD> palette(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const uint8_t *q = data + pos + static_cast<size_t>(i) * entry;
        palette[static_cast<size_t>(i)] = RGBQUAD{q[0], q[1], q[2], 0};
    }
    if (offBits < pos || offBits >= size) return nullptr;
    return DecodeDib(h, palette.data(), count, hasMasks ? masks : nullptr, data + offBits,
                     size - offBits);
}

std::vector<uint8_t> EncodeBmp(const Surface &surface, int bpp) {
    std::vector<uint8_t> out;
    std::vector<RGBQUAD> palette;
    if ((bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) ||
        !PaletteFor(surface, bpp, palette))
        return out;
    size_t stride = DibStride(surface.Width(), bpp);
    size_t image = stride * static_cast<size_t>(surface.Height());
    uint32_t offBits = static_cast<uint32_t>(14 + 40 + palette.size() * 4);
    out.reserve(offBits + image);
    out.push_back('B');
    out.push_back('M');
    PutLe32(out, static_cast<uint32_t>(offBits + image));
    PutLe32(out, 0);
    PutLe32(out, offBits);
    PutLe32(out, 40);
    PutLe32(out, static_cast<uint32_t>(surface.Width()));
    PutLe32(out, static_cast<uint32_t>(surface.Height()));
    PutLe16(out, 1);
    PutLe16(out, static_cast<uint16_t>(bpp));
    PutLe32(out, BI_RGB);
    PutLe32(out, static_cast<uint32_t>(image));
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 0);
    for (const RGBQUAD &q : palette) {
        out.push_back(q.rgbBlue);
        out.push_back(q.rgbGreen);
        out.push_back(q.rgbRed);
        out.push_back(0);
    }
    size_t start = out.size();
    out.resize(start + image);
    WriteDibRows(surface, bpp, true, palette, 0, surface.Height(), out.data() + start);
    return out;
}

bool DecodePng(const uint8_t *data, size_t size, std::shared_ptr<Surface> &color,
               std::shared_ptr<Surface> &mask) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    if (image.width == 0 || image.height == 0 || image.width > uint32_t(kMaxSide) ||
        image.height > uint32_t(kMaxSide) ||
        int64_t(image.width) * int64_t(image.height) > kMaxPixels ||
        !PngFitsItsData(image.width, image.height, size)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    color = std::make_shared<Surface>(w, h, 32, 4, false);
    mask = std::make_shared<Surface>(w, h, 1, 4, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t *p = pixels.data() + (static_cast<size_t>(y) * w + x) * 4;
            color->Set(x, y, uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16));
            mask->Set(x, y, p[3] < 128 ? 1u : 0u);
        }
    return true;
}

bool WritePng(const Surface &surface, const std::string &path) {
    std::vector<uint8_t> rgb(static_cast<size_t>(surface.Width()) * surface.Height() * 3);
    size_t i = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            COLORREF c = surface.ToColor(surface.Get(x, y));
            rgb[i++] = GetRValue(c);
            rgb[i++] = GetGValue(c);
            rgb[i++] = GetBValue(c);
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.Width());
    image.height = static_cast<png_uint_32>(surface.Height());
    image.format = PNG_FORMAT_RGB;
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

std::shared_ptr<IconObj> ParseIco(const uint8_t *data, size_t size, int width, int height) {
    if (!data || size < 6 || ReadLe16(data) != 0) return nullptr;
    uint16_t type = ReadLe16(data + 2);
    uint16_t count = ReadLe16(data + 4);
    if ((type != 1 && type != 2) || count == 0 || size < 6 + size_t(count) * 16) return nullptr;
    // Pick the entry nearest the asked size; among equals the deepest one.
    int best = 0;
    long bestScore = -1;
    for (int i = 0; i < count; ++i) {
        const uint8_t *e = data + 6 + i * 16;
        int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        long score = (width || height) ? std::abs(w - width) + std::abs(h - height) : (i ? 1 : 0);
        score = score * 64 - (type == 1 ? ReadLe16(e + 6) : 0);
        if (bestScore < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    const uint8_t *e = data + 6 + best * 16;
    uint32_t bytes = ReadLe32(e + 8);
    uint32_t offset = ReadLe32(e + 12);
    if (offset >= size || bytes > size - offset || bytes < 12) return nullptr;
    const uint8_t *img = data + offset;
    auto icon = std::make_shared<IconObj>();
    icon->isIcon = type == 1;
    if (type == 2) icon->hotspot = POINT{ReadLe16(e + 4), ReadLe16(e + 6)};
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes >= 8 && std::memcmp(img, kPng, 8) == 0)
        return DecodePng(img, bytes, icon->color, icon->mask) ? icon : nullptr;
    BITMAPINFOHEADER h;
    bool core;
    if (!ReadInfoHeader(img, bytes, h, core) || core || h.biHeight <= 0) return nullptr;
    // The height counts the picture and its mask.
    BITMAPINFOHEADER xorHeader = h;
    xorHeader.biHeight = h.biHeight / 2;
    xorHeader.biCompression = BI_RGB;
    if (!DibHeaderUsable(xorHeader)) return nullptr;
    int w = xorHeader.biWidth, hh = xorHeader.biHeight;
    int paletteCount = h.biBitCount <= 8 ? DibPaletteCount(xorHeader) : 0;
    size_t pos = h.biSize;
    if (pos + size_t(paletteCount) * 4 > bytes) return nullptr;
    const auto *palette = reinterpret_cast<const RGBQUAD *>(img + pos);
    std::vector<RGBQUAD> pal(palette, palette + paletteCount);
    pos += size_t(paletteCount) * 4;
    size_t xorBytes = DibStride(w, h.biBitCount) * size_t(hh);
    if (pos + xorBytes > bytes) return nullptr;
    icon->color = std::make_shared<Surface>(w, hh, 32, 4, false);
    ReadDibRows(xorHeader, pal.data(), paletteCount, nullptr, img + pos, xorBytes, 0, hh,
                *icon->color);
    icon->mask = std::make_shared<Surface>(w, hh, 1, 4, false);
    const uint8_t *xorBits = img + pos;
    pos += xorBytes;
    size_t andStride = DibStride(w, 1);
    bool alpha = false;
    if (h.biBitCount == 32)
        for (size_t k = 3; k < xorBytes && !alpha; k += 4)
            alpha = xorBits[k] != 0;
    for (int y = 0; y < hh; ++y) {
        int srcRow = hh - 1 - y; // bottom-up
        for (int x = 0; x < w; ++x) {
            bool transparent;
            if (alpha) {
                transparent = xorBits[size_t(srcRow) * xorBytes / hh + size_t(x) * 4 + 3] < 128;
            } else {
                size_t at = pos + size_t(srcRow) * andStride + size_t(x >> 3);
                transparent = at < bytes && (img[at] & (0x80 >> (x & 7)));
            }
            icon->mask->Set(x, y, transparent ? 1u : 0u);
        }
    }
    return icon;
}

} // namespace plat::gdi
