// Pictures of top-level windows and the device contexts that draw into them. A DC keeps the
// bitmap it draws into alive, so a window resized while another thread paints it never has that
// thread draw into freed memory; the new picture starts as a copy of the old one.
#include "platform/ui/display/Composition.h"

#include "platform/Lifelong.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WindowTable.h"
#include "platform/ui/display/WindowRgn.h"
#include "platform/ui/gdi/SurfaceDC.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace plat::ui {

namespace {

struct Bitmap {
    HBITMAP handle = nullptr;
    uint32_t *bits = nullptr; // top-down rows of width pixels
    int width = 0;
    int height = 0;
    Bitmap() = default;
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;
    ~Bitmap() {
        if (handle) DeleteObject(handle);
    }
};

struct Picture {
    std::shared_ptr<Bitmap> bitmap;
    uint64_t generation = 1;
};

struct Handed {
    HWND root = nullptr;
    std::shared_ptr<Bitmap> bitmap;
};

struct State {
    std::mutex lock;
    std::map<HWND, Picture> pictures; // by top-level window
    std::map<HDC, Handed> dcs;        // the DCs handed out and not yet released
};

// DCs may be released by threads that end after exit begins.
State &S() {
    return plat::Lifelong<State>();
}

// A 32-bit top-down DIB section; pixels never drawn are black.
std::shared_ptr<Bitmap> MakeBitmap(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!handle || !bits) {
        if (handle) DeleteObject(handle);
        return nullptr;
    }
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->handle = handle;
    bitmap->bits = static_cast<uint32_t *>(bits);
    bitmap->width = width;
    bitmap->height = height;
    memset(bits, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return bitmap;
}

// The picture of a top-level window at its current size, made or remade as needed.
std::shared_ptr<Bitmap> PictureFor(HWND root, int width, int height) {
    State &s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.pictures.find(root);
    if (it != s.pictures.end() && it->second.bitmap && it->second.bitmap->width == width &&
        it->second.bitmap->height == height)
        return it->second.bitmap;
    auto bitmap = MakeBitmap(width, height);
    if (!bitmap) return nullptr;
    Picture &picture = s.pictures[root];
    if (const auto &old = picture.bitmap) {
        const int w = std::min(width, old->width), h = std::min(height, old->height);
        for (int y = 0; y < h; ++y)
            memcpy(bitmap->bits + static_cast<size_t>(y) * width,
                   old->bits + static_cast<size_t>(y) * old->width, static_cast<size_t>(w) * 4);
    }
    picture.bitmap = bitmap;
    ++picture.generation;
    return bitmap;
}

LONG Width(const RECT &r) {
    return r.right - r.left;
}
LONG Height(const RECT &r) {
    return r.bottom - r.top;
}

// A window's rectangle (whole: with its frame; otherwise its client area), inside its region when
// it has one, in the coordinates of its top-level window (with WindowLock held).
HRGN ShapeOf(const Window &w, POINT rootOrigin, bool whole) {
    const POINT o = WindowOrigin(w.hwnd);
    const int x = o.x - rootOrigin.x, y = o.y - rootOrigin.y;
    HRGN shape = whole ? CreateRectRgn(x, y, x + Width(w.rect), y + Height(w.rect))
                       : CreateRectRgn(x + w.client.left, y + w.client.top, x + w.client.right,
                                       y + w.client.bottom);
    if (HRGN region = CopyWindowRegion(w.hwnd)) {
        OffsetRgn(region, x, y);
        CombineRgn(shape, shape, region, RGN_AND);
        DeleteObject(region);
    }
    return shape;
}

void Subtract(HRGN from, const Window &w, POINT rootOrigin) {
    HRGN shape = ShapeOf(w, rootOrigin, true);
    CombineRgn(from, from, shape, RGN_DIFF);
    DeleteObject(shape);
}

// What of a window (whole, or its client area) can be seen, in its top-level window's coordinates
// (with WindowLock held): inside the client areas of its parents; clipChildren leaves out the
// children the window clips.
HRGN VisibleRegion(const Window &window, POINT rootOrigin, bool clipChildren, bool whole) {
    HRGN visible = ShapeOf(window, rootOrigin, whole);
    for (const Window *x = &window; x; x = WindowPtr(x->parent)) {
        if (!(x->style & WS_VISIBLE)) {
            SetRectRgn(visible, 0, 0, 0, 0);
            return visible;
        }
        if (x != &window) {
            HRGN shape = ShapeOf(*x, rootOrigin, false);
            CombineRgn(visible, visible, shape, RGN_AND);
            DeleteObject(shape);
        }
        if (!x->parent) break;
        if (x->style & WS_CLIPSIBLINGS) {
            for (HWND sibling : WindowPtr(x->parent)->children) { // topmost first
                if (sibling == x->hwnd) break;
                const Window *s = WindowPtr(sibling);
                if (s && (s->style & WS_VISIBLE)) Subtract(visible, *s, rootOrigin);
            }
        }
    }
    if (clipChildren && (window.style & WS_CLIPCHILDREN))
        for (HWND child : window.children)
            if (const Window *c = WindowPtr(child); c && (c->style & WS_VISIBLE))
                Subtract(visible, *c, rootOrigin);
    return visible;
}

// Until a window can draw into a picture (no window, a zero-sized one, no memory), its DC is a
// memory DC of its own that shows nothing.
HDC Detached() {
    return CreateCompatibleDC(nullptr);
}

HDC ComposedDc(HWND hwnd, bool whole) {
    HWND root = nullptr;
    POINT origin{};
    HRGN visible = nullptr;
    int width = 0, height = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        const Window *w = WindowPtr(hwnd);
        if (!w || hwnd == GetDesktopWindow()) return Detached();
        root = hwnd;
        while (const Window *p = WindowPtr(WindowPtr(root)->parent))
            root = p->hwnd;
        const Window *r = WindowPtr(root);
        width = Width(r->rect);
        height = Height(r->rect);
        const POINT rootOrigin = WindowOrigin(root);
        const POINT windowOrigin = whole ? WindowOrigin(hwnd) : ClientOrigin(hwnd);
        origin = POINT{windowOrigin.x - rootOrigin.x, windowOrigin.y - rootOrigin.y};
        visible = VisibleRegion(*w, rootOrigin, true, whole);
    }
    OffsetRgn(visible, -origin.x, -origin.y);
    // A new top-level window is the moment to let go of the pictures of windows gone since.
    if (PictureGeneration(root) == 0) PrunePictures();
    std::shared_ptr<Bitmap> bitmap = PictureFor(root, width, height);
    HDC dc = bitmap ? CreateSurfaceDC(bitmap->handle, origin, visible) : nullptr;
    DeleteObject(visible);
    if (!dc) return Detached();
    State &s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    s.dcs[dc] = Handed{root, std::move(bitmap)};
    return dc;
}

void ReleaseComposedDc(HWND, HDC dc) {
    if (!dc) return;
    std::shared_ptr<Bitmap> keep; // freed after the DC that draws into it
    {
        State &s = S();
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.dcs.find(dc);
        if (it != s.dcs.end()) {
            auto picture = s.pictures.find(it->second.root);
            if (picture != s.pictures.end() && picture->second.bitmap == it->second.bitmap)
                ++picture->second.generation;
            keep = std::move(it->second.bitmap);
            s.dcs.erase(it);
        }
    }
    DeleteDC(dc);
    NoteScreenChange();
}

const bool installed = (InstallComposition(), true);

} // namespace

void InstallComposition() {
    SetDcProvider(DcProvider{ComposedDc, ReleaseComposedDc});
}

bool CopyPicture(HWND topLevel, uint64_t known, PictureCopy *out) {
    if (!out) return false;
    State &s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.pictures.find(topLevel);
    if (it == s.pictures.end() || !it->second.bitmap || it->second.generation == known)
        return false;
    const Bitmap &b = *it->second.bitmap;
    out->width = b.width;
    out->height = b.height;
    out->generation = it->second.generation;
    out->pixels.assign(b.bits, b.bits + static_cast<size_t>(b.width) * b.height);
    return true;
}

uint64_t PictureGeneration(HWND topLevel) {
    State &s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.pictures.find(topLevel);
    return it == s.pictures.end() ? 0 : it->second.generation;
}

void NoteShapeChanged(HWND window) {
    HWND root = GetAncestor(window, GA_ROOT);
    State &s = S();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.pictures.find(root);
        if (it != s.pictures.end()) ++it->second.generation;
    }
    NoteScreenChange();
}

void PrunePictures() {
    std::vector<HWND> tops;
    {
        State &s = S();
        std::lock_guard<std::mutex> guard(s.lock);
        for (const auto &entry : s.pictures)
            tops.push_back(entry.first);
    }
    std::vector<HWND> gone;
    for (HWND top : tops)
        if (!IsWindow(top) || GetAncestor(top, GA_ROOT) != top) gone.push_back(top);
    std::vector<std::shared_ptr<Bitmap>> freed; // deleted outside the lock
    State &s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    for (HWND top : gone) {
        auto it = s.pictures.find(top);
        if (it == s.pictures.end()) continue;
        freed.push_back(std::move(it->second.bitmap));
        s.pictures.erase(it);
    }
}

} // namespace plat::ui

BOOL plat::ui::SaveWindowAsPng(HWND window, const char *path) {
    if (!path || !*path || !IsWindowVisible(window)) return FALSE;
    HWND root = GetAncestor(window, GA_ROOT);
    RECT rootRect, windowRect;
    if (!GetWindowRect(root, &rootRect) || !GetWindowRect(window, &windowRect)) return FALSE;
    // The picture exists before the pending paints run, so that they land in it.
    if (!PictureFor(root, Width(rootRect), Height(rootRect))) return FALSE;
    RedrawWindow(root, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (!GetWindowRect(root, &rootRect) || !GetWindowRect(window, &windowRect)) return FALSE;
    auto out = MakeBitmap(Width(windowRect), Height(windowRect));
    if (!out) return FALSE;
    const int dx = windowRect.left - rootRect.left, dy = windowRect.top - rootRect.top;
    {
        State &s = S();
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.pictures.find(root);
        if (it == s.pictures.end() || !it->second.bitmap) return FALSE;
        const Bitmap &b = *it->second.bitmap;
        for (int y = 0; y < out->height; ++y) {
            const int sy = y + dy;
            if (sy < 0 || sy >= b.height) continue;
            const int x0 = std::max(0, -dx), x1 = std::min(out->width, b.width - dx);
            if (x1 > x0)
                memcpy(out->bits + static_cast<size_t>(y) * out->width + x0,
                       b.bits + static_cast<size_t>(sy) * b.width + x0 + dx,
                       static_cast<size_t>(x1 - x0) * 4);
        }
    }
    // Outside its shape a window shows nothing of its own.
    HRGN shape = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        if (const Window *w = WindowPtr(window)) {
            const POINT o = WindowOrigin(window);
            shape = VisibleRegion(*w, o, false, true); // its children are part of what it shows
        }
    }
    HRGN whole = CreateRectRgn(0, 0, out->width, out->height);
    if (shape && !EqualRgn(shape, whole)) {
        for (int y = 0; y < out->height; ++y)
            for (int x = 0; x < out->width; ++x)
                if (!PtInRegion(shape, x, y))
                    out->bits[static_cast<size_t>(y) * out->width + x] = 0;
    }
    if (shape) DeleteObject(shape);
    DeleteObject(whole);
    return SaveBitmapAsPng(out->handle, path);
}
