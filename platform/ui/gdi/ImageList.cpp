#include "platform/ui/gdi/ImageList.h"

#include "platform/ui/gdi/detail/Objects.h"

#include <vector>

using namespace plat::gdi;

namespace {

struct ImageListObj : GdiObj {
    ImageListObj() : GdiObj(0) {}
    int width = 0;
    int height = 0;
    UINT flags = 0;
    COLORREF bk = CLR_NONE;
    struct Image {
        std::shared_ptr<Surface> color;
        std::shared_ptr<Surface> mask; // 1 = transparent
    };
    std::vector<Image> images;
};

std::shared_ptr<ImageListObj> Get(HIMAGELIST list) {
    return LookupAs<ImageListObj>(list);
}

// Cuts a bitmap into images; transparent(x, y) tells which pixels of the strip are see-through.
template <class Transparent>
int AddStrip(ImageListObj &list, const Surface &strip, Transparent &&transparent) {
    if (list.width <= 0 || list.height <= 0) return -1;
    int count = strip.Width() / list.width;
    if (count <= 0) return -1;
    int first = static_cast<int>(list.images.size());
    for (int k = 0; k < count; ++k) {
        ImageListObj::Image image;
        image.color = std::make_shared<Surface>(list.width, list.height, 32, 4, false);
        image.mask = std::make_shared<Surface>(list.width, list.height, 1, 4, false);
        for (int y = 0; y < list.height && y < strip.Height(); ++y)
            for (int x = 0; x < list.width; ++x) {
                int sx = k * list.width + x;
                image.color->Set(x, y, image.color->FromColor(strip.ToColor(strip.Get(sx, y))));
                image.mask->Set(x, y, transparent(sx, y) ? 1u : 0u);
            }
        list.images.push_back(std::move(image));
    }
    return first;
}

} // namespace

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int, int) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    auto list = std::make_shared<ImageListObj>();
    list->width = width;
    list->height = height;
    list->flags = flags;
    return reinterpret_cast<HIMAGELIST>(Register(list));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    return Get(list) && Unregister(list) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    auto l = Get(list);
    return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
    auto l = Get(list);
    if (!l || count > 65536) return FALSE;
    while (l->images.size() < count) {
        ImageListObj::Image image;
        image.color = std::make_shared<Surface>(l->width, l->height, 32, 4, false);
        image.mask = std::make_shared<Surface>(l->width, l->height, 1, 4, false);
        l->images.push_back(std::move(image));
    }
    l->images.resize(count);
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int *width, int *height) {
    auto l = Get(list);
    if (!l || !width || !height) return FALSE;
    *width = l->width;
    *height = l->height;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    auto l = Get(list);
    auto b = LookupAs<BitmapObj>(image);
    if (!l || !b) return -1;
    auto m = LookupAs<BitmapObj>(mask);
    const Surface *ms = m && (l->flags & ILC_MASK) ? m->surface.get() : nullptr;
    return AddStrip(*l, *b->surface,
                    [&](int x, int y) { return ms && ms->Contains(x, y) && (ms->Get(x, y) & 1); });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
    auto l = Get(list);
    auto b = LookupAs<BitmapObj>(image);
    if (!l || !b) return -1;
    const Surface &s = *b->surface;
    COLORREF key = mask & 0x00FFFFFF;
    return AddStrip(*l, s, [&](int x, int y) { return s.ToColor(s.Get(x, y)) == key; });
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    auto l = Get(list);
    auto i = LookupAs<IconObj>(icon);
    if (!l || !i || index < -1 || index >= static_cast<int>(l->images.size())) return -1;
    ImageListObj::Image image;
    image.color = std::make_shared<Surface>(l->width, l->height, 32, 4, false);
    image.mask = std::make_shared<Surface>(l->width, l->height, 1, 4, false);
    const Surface &c = *i->color;
    const Surface &m = *i->mask;
    for (int y = 0; y < l->height; ++y)
        for (int x = 0; x < l->width; ++x) {
            int sx = x * c.Width() / l->width, sy = y * c.Height() / l->height;
            image.color->Set(x, y, c.Get(sx, sy));
            image.mask->Set(x, y, m.Get(sx, sy));
        }
    if (index == -1) {
        l->images.push_back(std::move(image));
        return static_cast<int>(l->images.size()) - 1;
    }
    l->images[static_cast<size_t>(index)] = std::move(image);
    return index;
}

int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
    return ImageList_ReplaceIcon(list, -1, icon);
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
    auto l = Get(list);
    if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
    auto temp = std::make_shared<ImageListObj>(*l);
    temp->images.clear();
    HIMAGELIST h = reinterpret_cast<HIMAGELIST>(Register(temp));
    int added = ImageList_Add(h, image, mask);
    if (added >= 0) l->images[static_cast<size_t>(index)] = temp->images[0];
    ImageList_Destroy(h);
    return added >= 0 ? TRUE : FALSE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    auto l = Get(list);
    if (!l) return FALSE;
    if (index == -1) {
        l->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
    l->images.erase(l->images.begin() + index);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
    auto l = Get(list);
    if (!l) return CLR_NONE;
    COLORREF old = l->bk;
    l->bk = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
    auto l = Get(list);
    return l ? l->bk : CLR_NONE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk,
                      COLORREF, UINT style) {
    auto l = Get(list);
    auto d = GetDcObj(dc);
    Target t;
    if (!l || !d || index < 0 || index >= static_cast<int>(l->images.size()) || !MakeTarget(d, t))
        return FALSE;
    const ImageListObj::Image &image = l->images[static_cast<size_t>(index)];
    int w = dx > 0 ? std::min(dx, l->width) : l->width;
    int h = dy > 0 ? std::min(dy, l->height) : l->height;
    bool masked = (l->flags & ILC_MASK) != 0;
    if (bk == CLR_DEFAULT) bk = l->bk;
    bool transparent = (style & ILD_TRANSPARENT) || bk == CLR_NONE;
    bool blend = (style & (ILD_BLEND25 | ILD_BLEND50)) != 0;
    COLORREF hilite = GetSysColor(COLOR_HIGHLIGHT);
    Surface &ds = *t.surface;
    LONG x0 = x + t.dx, y0 = y + t.dy;
    for (int j = 0; j < h; ++j)
        t.ForSpan(y0 + j, x0, x0 + w, [&](LONG row, LONG a, LONG b) {
            for (LONG px = a; px < b; ++px) {
                int sx = static_cast<int>(px - x0);
                bool see = masked && (image.mask->Get(sx, j) & 1);
                if (style & ILD_MASK) {
                    ds.Set(px, row, ds.FromColor(see ? RGB(255, 255, 255) : RGB(0, 0, 0)));
                    continue;
                }
                COLORREF c;
                if (see) {
                    if (transparent) continue;
                    c = bk & 0x00FFFFFF;
                } else {
                    c = image.color->ToColor(image.color->Get(sx, j));
                    if (blend)
                        c = RGB((GetRValue(c) + GetRValue(hilite)) / 2,
                                (GetGValue(c) + GetGValue(hilite)) / 2,
                                (GetBValue(c) + GetBValue(hilite)) / 2);
                }
                ds.Set(px, row, ds.FromColor(c));
            }
        });
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
    auto l = Get(list);
    if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return nullptr;
    auto icon = std::make_shared<IconObj>();
    icon->color = std::make_shared<Surface>(*l->images[static_cast<size_t>(index)].color);
    icon->mask = std::make_shared<Surface>(*l->images[static_cast<size_t>(index)].mask);
    return reinterpret_cast<HICON>(Register(icon));
}

CImageList::~CImageList() {
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    CBitmap strip;
    if (!strip.LoadBitmap(bitmapId)) return FALSE;
    BITMAP bm;
    strip.GetBitmap(&bm);
    if (!Create(cx, bm.bmHeight, ILC_COLOR24 | ILC_MASK, 0, grow)) return FALSE;
    return Add(&strip, mask) >= 0 ? TRUE : FALSE;
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    return ImageList_Destroy(Detach());
}

BOOL CImageList::Attach(HIMAGELIST list) {
    if (!list) return FALSE;
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

int CImageList::Add(CBitmap *image, CBitmap *mask) {
    return image ? ImageList_Add(m_hImageList, *image, mask ? static_cast<HBITMAP>(*mask) : nullptr)
                 : -1;
}

int CImageList::Add(CBitmap *image, COLORREF mask) {
    return image ? ImageList_AddMasked(m_hImageList, *image, mask) : -1;
}

BOOL CImageList::Replace(int index, CBitmap *image, CBitmap *mask) {
    return image ? ImageList_Replace(m_hImageList, index, *image,
                                     mask ? static_cast<HBITMAP>(*mask) : nullptr)
                 : FALSE;
}

BOOL CImageList::Draw(CDC *dc, int image, POINT pt, UINT style) {
    return dc ? ImageList_Draw(m_hImageList, image, dc->GetSafeHdc(), pt.x, pt.y, style) : FALSE;
}
