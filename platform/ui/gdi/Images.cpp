// Pictures from and to files: LoadImage for bitmaps, icons and cursors, icons and their drawing,
// .bmp and PNG writing.
#include "platform/Path.h"
#include "platform/Lifelong.h"
#include "platform/ui/gdi/SurfaceDC.h"
#include "platform/ui/gdi/detail/ImageFiles.h"

#include <fstream>
#include <mutex>

using namespace plat::gdi;

namespace {

// The loader the resource layer installs; kept past static destruction, since that layer's own
// statics (which clear it) may go after ours.
struct LoaderSlot {
    std::mutex lock;
    plat::ImageResourceLoader loader;
};
LoaderSlot &Slot() {
    return plat::Lifelong<LoaderSlot>();
}

HBITMAP RegisterBitmap(std::shared_ptr<Surface> surface, bool dib) {
    if (!surface) return nullptr;
    if (dib && surface->Bpp() == 1 && surface->Stride() % 4 != 0) {
        // DIB section rows are DWORD-aligned.
        auto aligned = std::make_shared<Surface>(surface->Width(), surface->Height(), 1, 4, false);
        aligned->palette[0] = surface->palette[0];
        aligned->palette[1] = surface->palette[1];
        for (int y = 0; y < surface->Height(); ++y)
            for (int x = 0; x < surface->Width(); ++x)
                aligned->Set(x, y, surface->Get(x, y));
        surface = aligned;
    }
    auto b = std::make_shared<BitmapObj>();
    b->surface = std::move(surface);
    b->dib = dib;
    return static_cast<HBITMAP>(Register(b));
}

HICON RegisterIcon(std::shared_ptr<IconObj> icon) {
    return icon ? reinterpret_cast<HICON>(Register(std::move(icon))) : nullptr;
}

std::shared_ptr<Surface> Scaled(const Surface &in, int w, int h) {
    if (w == in.Width() && h == in.Height()) return std::make_shared<Surface>(in);
    auto out = std::make_shared<Surface>(w, h, in.Bpp(), 4, false);
    out->palette[0] = in.palette[0];
    out->palette[1] = in.palette[1];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out->Set(x, y, in.Get(x * in.Width() / w, y * in.Height() / h));
    return out;
}

} // namespace

void plat::SetImageResourceLoader(ImageResourceLoader loader) {
    std::lock_guard<std::mutex> guard(Slot().lock);
    Slot().loader = std::move(loader);
}

HBITMAP plat::CreateBitmapFromBmpData(const void *data, size_t size) {
    return RegisterBitmap(ParseBmp(static_cast<const uint8_t *>(data), size), false);
}

HICON plat::CreateIconFromIcoData(const void *data, size_t size, BOOL icon, int width, int height) {
    auto made = ParseIco(static_cast<const uint8_t *>(data), size, width, height);
    if (made) made->isIcon = icon != FALSE;
    return RegisterIcon(made);
}

BOOL plat::SaveBitmapAsBmp(HBITMAP bitmap, const char *path, int bitsPerPixel) {
    auto b = LookupAs<BitmapObj>(bitmap);
    if (!b || !path) return FALSE;
    int bpp = bitsPerPixel ? bitsPerPixel : b->surface->Bpp();
    std::vector<uint8_t> bytes = EncodeBmp(*b->surface, bpp);
    if (bytes.empty()) return FALSE;
    std::ofstream out(plat::ResolvePath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out.good() ? TRUE : FALSE;
}

BOOL plat::SaveBitmapAsPng(HBITMAP bitmap, const char *path) {
    auto b = LookupAs<BitmapObj>(bitmap);
    if (!b || !path) return FALSE;
    return WritePng(*b->surface, plat::ResolvePath(path)) ? TRUE : FALSE;
}

HANDLE LoadImage(HINSTANCE instance, LPCTSTR name, UINT type, int width, int height, UINT flags) {
    if (!name) return nullptr;
    if (!(flags & LR_LOADFROMFILE)) {
        plat::ImageResourceLoader loader;
        {
            std::lock_guard<std::mutex> guard(Slot().lock);
            loader = Slot().loader;
        }
        return loader ? loader(instance, name, type, width, height, flags) : nullptr;
    }
    std::vector<uint8_t> data;
    if (!ReadWholeFile(name, data)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    switch (type) {
    case IMAGE_BITMAP:
        return RegisterBitmap(ParseBmp(data.data(), data.size()),
                              (flags & LR_CREATEDIBSECTION) != 0);
    case IMAGE_ICON:
    case IMAGE_CURSOR: {
        if ((flags & LR_DEFAULTSIZE) && width == 0 && height == 0) width = height = 32;
        auto icon = ParseIco(data.data(), data.size(), width, height);
        if (!icon) return nullptr;
        icon->isIcon = type == IMAGE_ICON;
        if (width > 0 && height > 0 &&
            (width != icon->color->Width() || height != icon->color->Height())) {
            icon->color = Scaled(*icon->color, width, height);
            icon->mask = Scaled(*icon->mask, width, height);
        }
        return RegisterIcon(icon);
    }
    default:
        return nullptr;
    }
}

HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags) {
    if (type == IMAGE_BITMAP) {
        auto b = LookupAs<BitmapObj>(image);
        if (!b) return nullptr;
        int w = width > 0 ? width : b->surface->Width();
        int h = height > 0 ? height : b->surface->Height();
        return RegisterBitmap(Scaled(*b->surface, w, h), (flags & LR_CREATEDIBSECTION) != 0);
    }
    auto icon = LookupAs<IconObj>(image);
    if (!icon) return nullptr;
    auto copy = std::make_shared<IconObj>(*icon);
    int w = width > 0 ? width : icon->color->Width();
    int h = height > 0 ? height : icon->color->Height();
    copy->color = Scaled(*icon->color, w, h);
    copy->mask = Scaled(*icon->mask, w, h);
    return RegisterIcon(copy);
}

HICON CreateIconIndirect(PICONINFO info) {
    if (!info) return nullptr;
    auto mask = LookupAs<BitmapObj>(info->hbmMask);
    if (!mask) return nullptr;
    auto color = LookupAs<BitmapObj>(info->hbmColor);
    auto icon = std::make_shared<IconObj>();
    icon->isIcon = info->fIcon != FALSE;
    icon->hotspot = POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    const Surface &m = *mask->surface;
    int w = m.Width();
    int h = color ? color->surface->Height() : m.Height() / 2;
    if (h <= 0) return nullptr;
    icon->color = std::make_shared<Surface>(w, h, 32, 4, false);
    icon->mask = std::make_shared<Surface>(w, h, 1, 4, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool transparent = y < m.Height() && (m.Get(x, y) & 1);
            icon->mask->Set(x, y, transparent ? 1u : 0u);
            COLORREF c;
            if (color) {
                const Surface &s = *color->surface;
                c = s.Contains(x, y) ? s.ToColor(s.Get(x, y)) : 0;
            } else {
                // A monochrome icon: the lower half of the mask is the picture.
                c = m.Contains(x, y + h) ? m.ToColor(m.Get(x, y + h)) : 0;
            }
            icon->color->Set(x, y, icon->color->FromColor(c));
        }
    return RegisterIcon(icon);
}

BOOL GetIconInfo(HICON icon, PICONINFO info) {
    auto i = LookupAs<IconObj>(icon);
    if (!i || !info) return FALSE;
    info->fIcon = i->isIcon ? TRUE : FALSE;
    info->xHotspot = static_cast<DWORD>(i->isIcon ? i->color->Width() / 2 : i->hotspot.x);
    info->yHotspot = static_cast<DWORD>(i->isIcon ? i->color->Height() / 2 : i->hotspot.y);
    auto mask = std::make_shared<Surface>(*i->mask);
    info->hbmMask = RegisterBitmap(mask, false);
    info->hbmColor = RegisterBitmap(std::make_shared<Surface>(*i->color), false);
    return TRUE;
}

HICON CopyIcon(HICON icon) {
    auto i = LookupAs<IconObj>(icon);
    return i ? RegisterIcon(std::make_shared<IconObj>(*i)) : nullptr;
}

BOOL DestroyIcon(HICON icon) {
    return LookupAs<IconObj>(icon) && Unregister(icon) ? TRUE : FALSE;
}

BOOL DestroyCursor(HCURSOR cursor) {
    return DestroyIcon(cursor);
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
    auto i = LookupAs<IconObj>(icon);
    auto d = GetDcObj(dc);
    Target t;
    if (!i || !d || !MakeTarget(d, t)) return FALSE;
    const Surface &color = *i->color;
    const Surface &mask = *i->mask;
    if (width == 0) width = (flags & DI_DEFAULTSIZE) ? 32 : color.Width();
    if (height == 0) height = (flags & DI_DEFAULTSIZE) ? 32 : color.Height();
    if (width <= 0 || height <= 0) return FALSE;
    Surface &ds = *t.surface;
    LONG x0 = x + t.dx, y0 = y + t.dy;
    for (int j = 0; j < height; ++j) {
        t.ForSpan(y0 + j, x0, x0 + width, [&](LONG row, LONG a, LONG b) {
            for (LONG px = a; px < b; ++px) {
                int sx = static_cast<int>((px - x0) * color.Width() / width);
                int sy = j * color.Height() / height;
                bool transparent = mask.Get(sx, sy) & 1;
                if ((flags & DI_NORMAL) == DI_MASK) {
                    ds.Set(px, row, ds.FromColor(transparent ? RGB(255, 255, 255) : 0));
                    continue;
                }
                if (transparent && (flags & DI_MASK)) continue;
                ds.Set(px, row, ds.FromColor(color.ToColor(color.Get(sx, sy))));
            }
        });
    }
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    // Drawn at the system's icon size, as the original platform does.
    return DrawIconEx(dc, x, y, icon, 32, 32, 0, nullptr, DI_NORMAL);
}
