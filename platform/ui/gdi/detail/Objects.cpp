#include "platform/ui/gdi/detail/Objects.h"

#include "platform/HandleTable.h"
#include "platform/Lifelong.h"

#include <algorithm>
#include <mutex>

namespace plat::gdi {

namespace {

struct Table {
    HandleTable<GdiObj, 0x10000> handles;
    std::mutex stockLock;
    HGDIOBJ stock[20] = {};
};

Table &TheTable() {
    return Lifelong<Table>();
}

std::shared_ptr<GdiObj> MakeStock(int index) {
    auto pen = [](int style, COLORREF color) {
        auto p = std::make_shared<PenObj>();
        p->style = style;
        p->color = color;
        return p;
    };
    auto brush = [](int style, COLORREF color) {
        auto b = std::make_shared<BrushObj>();
        b->style = style;
        b->color = color;
        return b;
    };
    auto font = [](LONG height, const char *face, BYTE pitch) {
        auto f = std::make_shared<FontObj>();
        f->lf.lfHeight = height;
        f->lf.lfWeight = FW_NORMAL;
        f->lf.lfPitchAndFamily = pitch;
        for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
            f->lf.lfFaceName[i] = face[i];
        return f;
    };
    std::shared_ptr<GdiObj> o;
    switch (index) {
    case WHITE_BRUSH:
        o = brush(BS_SOLID, RGB(255, 255, 255));
        break;
    case LTGRAY_BRUSH:
        o = brush(BS_SOLID, RGB(192, 192, 192));
        break;
    case GRAY_BRUSH:
        o = brush(BS_SOLID, RGB(128, 128, 128));
        break;
    case DKGRAY_BRUSH:
        o = brush(BS_SOLID, RGB(64, 64, 64));
        break;
    case BLACK_BRUSH:
        o = brush(BS_SOLID, RGB(0, 0, 0));
        break;
    case NULL_BRUSH:
        o = brush(BS_NULL, 0);
        break;
    case DC_BRUSH: {
        auto b = brush(BS_SOLID, RGB(255, 255, 255));
        b->dcBrush = true;
        o = b;
        break;
    }
    case WHITE_PEN:
        o = pen(PS_SOLID, RGB(255, 255, 255));
        break;
    case BLACK_PEN:
        o = pen(PS_SOLID, RGB(0, 0, 0));
        break;
    case NULL_PEN:
        o = pen(PS_NULL, 0);
        break;
    case DC_PEN: {
        auto p = pen(PS_SOLID, RGB(0, 0, 0));
        p->dcPen = true;
        o = p;
        break;
    }
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        o = font(-13, "Liberation Mono", FIXED_PITCH | FF_MODERN);
        break;
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT:
        o = font(-11, "Tahoma", VARIABLE_PITCH | FF_SWISS);
        break;
    default:
        return nullptr;
    }
    o->stock = true;
    return o;
}

} // namespace

HGDIOBJ Register(std::shared_ptr<GdiObj> object) {
    if (!object) return nullptr;
    return reinterpret_cast<HGDIOBJ>(TheTable().handles.Add(std::move(object)));
}

std::shared_ptr<GdiObj> Lookup(HGDIOBJ handle) {
    if (!handle) return nullptr;
    return TheTable().handles.Find(reinterpret_cast<uintptr_t>(handle));
}

bool Unregister(HGDIOBJ handle) {
    return TheTable().handles.Remove(reinterpret_cast<uintptr_t>(handle)) != nullptr;
}

HGDIOBJ Stock(int index) {
    if (index < 0 || index >= 20) return nullptr;
    Table &t = TheTable();
    {
        std::lock_guard<std::mutex> guard(t.stockLock);
        if (t.stock[index]) return t.stock[index];
    }
    std::shared_ptr<GdiObj> object = MakeStock(index);
    if (!object) return nullptr;
    HGDIOBJ handle = Register(object);
    std::lock_guard<std::mutex> guard(t.stockLock);
    if (t.stock[index]) { // another thread made it first
        t.handles.Remove(reinterpret_cast<uintptr_t>(handle));
        return t.stock[index];
    }
    t.stock[index] = handle;
    return handle;
}

std::shared_ptr<DcObj> GetDcObj(HDC dc) {
    return LookupAs<DcObj>(dc);
}

bool MakeTarget(const std::shared_ptr<DcObj> &dc, Target &target) {
    BitmapObj *bitmap = dc->fixed ? dc->fixed.get() : dc->st.bitmap.object.get();
    if (!bitmap || !bitmap->surface) return false;
    Surface *s = bitmap->surface.get();
    target.surface = s;
    target.dc = dc.get();
    target.dx = dc->origin.x + dc->st.viewportOrg.x - dc->st.windowOrg.x;
    target.dy = dc->origin.y + dc->st.viewportOrg.y - dc->st.windowOrg.y;
    Region clip(RECT{0, 0, s->Width(), s->Height()});
    if (dc->visible || dc->st.clip) {
        Region device = dc->visible ? *dc->visible : *dc->st.clip;
        if (dc->visible && dc->st.clip)
            device = Region::Combine(device, *dc->st.clip, Region::Op::And);
        device.Offset(dc->origin.x, dc->origin.y);
        clip = Region::Combine(clip, device, Region::Op::And);
    }
    target.clip = std::move(clip);
    return true;
}

uint32_t PenValue(const Target &t) {
    const PenObj *pen = t.dc->st.pen.object.get();
    COLORREF color = pen ? (pen->dcPen ? t.dc->st.dcPenColor : pen->color) : 0;
    return t.surface->FromColor(color);
}

bool BrushValue(const Target &t, const BrushObj &brush, LONG x, LONG y, uint32_t &value) {
    const DcState &st = t.dc->st;
    switch (brush.style) {
    case BS_SOLID:
        value = t.surface->FromColor(brush.dcBrush ? st.dcBrushColor : brush.color);
        return true;
    case BS_PATTERN: {
        const Surface *p = brush.pattern.get();
        if (!p || p->Width() <= 0 || p->Height() <= 0) return false;
        LONG px = ((x - t.dx - st.brushOrg.x) % p->Width() + p->Width()) % p->Width();
        LONG py = ((y - t.dy - st.brushOrg.y) % p->Height() + p->Height()) % p->Height();
        uint32_t v = p->Get(px, py);
        // A 1-bit pattern shows the DC's text colour for 0 and its background colour for 1.
        COLORREF c = p->Mono() ? ((v & 1) ? st.bkColor : st.textColor) : SwapRB(v);
        value = t.surface->FromColor(c);
        return true;
    }
    case BS_HATCHED: {
        LONG hx = ((x - st.brushOrg.x) % 8 + 8) % 8;
        LONG hy = ((y - st.brushOrg.y) % 8 + 8) % 8;
        bool line = false;
        switch (brush.hatch) {
        case HS_HORIZONTAL:
            line = hy == 4;
            break;
        case HS_VERTICAL:
            line = hx == 4;
            break;
        case HS_FDIAGONAL:
            line = hx == hy;
            break;
        case HS_BDIAGONAL:
            line = hx == 7 - hy;
            break;
        case HS_CROSS:
            line = hx == 4 || hy == 4;
            break;
        default:
            line = hx == hy || hx == 7 - hy;
            break;
        }
        if (line) {
            value = t.surface->FromColor(brush.color);
            return true;
        }
        if (st.bkMode != OPAQUE) return false;
        value = t.surface->FromColor(st.bkColor);
        return true;
    }
    default:
        return false;
    }
}

void FillSpansWithBrush(const Target &t, const BrushObj &brush, LONG y, LONG x0, LONG x1) {
    int rop2 = t.dc->st.rop2;
    Surface &s = *t.surface;
    bool solid = brush.style == BS_SOLID;
    uint32_t value = 0;
    if (solid && !BrushValue(t, brush, 0, 0, value)) return;
    if (solid && rop2 == R2_COPYPEN && s.Bpp() == 32) {
        t.ForSpan(y, x0, x1, [&](LONG row, LONG a, LONG b) {
            auto *px = reinterpret_cast<uint32_t *>(s.Row(static_cast<int>(row)));
            std::fill(px + a, px + b, value & 0x00FFFFFFu);
        });
        return;
    }
    t.ForSpan(y, x0, x1, [&](LONG row, LONG a, LONG b) {
        for (LONG x = a; x < b; ++x) {
            uint32_t v = value;
            if (!solid && !BrushValue(t, brush, x, row, v)) continue;
            s.Set(x, row, rop2 == R2_COPYPEN ? v : Rop2(rop2, v, s.Get(x, row)));
        }
    });
}

void PlotPen(const Target &t, LONG x, LONG y, uint32_t pen) {
    if (!t.clip.Contains(x, y)) return;
    int rop2 = t.dc->st.rop2;
    Surface &s = *t.surface;
    s.Set(x, y, rop2 == R2_COPYPEN ? pen : Rop2(rop2, pen, s.Get(x, y)));
}

} // namespace plat::gdi
