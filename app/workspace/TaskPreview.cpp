#include "app/workspace/TaskPreview.h"

#include "platform/ui/gdi/DC.h"
#include "records/Figures.h"
#include "records/Units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zira {

namespace {

// Preview pixels of mm millimetres on a side of pixels that shows sizeMm (0 when the image's
// size is unknown).
float Share(float pixels, float mm, float sizeMm) {
    return sizeMm > 0 ? pixels * mm / sizeMm : 0.0f;
}

} // namespace

TaskPreviewLayout LayTaskPreview(const tag_PRINT_TASKITEM &task, int bw, int bh, bool twoLayers) {
    TaskPreviewLayout layout;
    const tag_RIPCALL_REQUEST &facts = task.imageInfo;
    const float widthMm = ktx::DotsToMmTenths(facts.width, INT32(facts.xDpi));
    const float heightMm = ktx::DotsToMmTenths(INT32(facts.lines), INT32(facts.yDpi));
    const float fw = static_cast<float>(bw), fh = static_cast<float>(bh);
    layout.source = CRect(0, 0, bw, bh);
    // Every figure is held inside the int range on its way to pixels: a task's crop or gap may
    // be far larger than its image.
    using ktx::HeldInt;
    if (task.procFlags & 2) {
        CRect crop;
        crop.right = HeldInt(fw - Share(fw, task.cropLeft, widthMm));
        crop.bottom = HeldInt(fh - Share(fh, task.cropTop, heightMm));
        crop.left = HeldInt(double(crop.right) -
                            HeldInt(Share(fw, task.cropRight - task.cropLeft, widthMm)));
        crop.top = HeldInt(double(crop.bottom) -
                           HeldInt(Share(fh, task.cropBottom - task.cropTop, heightMm)));
        // A crop beyond the image shows what lies inside it.
        crop.IntersectRect(&crop, CRect(0, 0, bw, bh));
        layout.source = crop;
    }
    const int cw = layout.source.Width(), ch = layout.source.Height();
    if (task.procFlags & 1) {
        layout.gapX = HeldInt(Share(fw, task.copyGapX, widthMm));
        layout.gapY = HeldInt(Share(fh, task.copyGapY, heightMm));
        // Copies are counted from 0 up; a negative or absurd count shows one copy.
        layout.across = task.copiesAcross > 0 && task.copiesAcross < 10000 ? task.copiesAcross : 1;
        layout.along = task.copiesAlong > 0 && task.copiesAlong < 100000 ? task.copiesAlong : 1;
    }
    const float nx = layout.across, ny = layout.along;
    // Sized in single precision as always (the pixel counts depend on it), but checked before
    // they become ints: copies and gaps in range may still give a size beyond int.
    const float wide = (std::trunc(nx + 0.99f) - 1) * static_cast<float>(layout.gapX) + cw * nx;
    const float high = (std::trunc(ny + 0.9999f) - 1) * static_cast<float>(layout.gapY) + ch * ny;
    int w = HeldInt(wide);
    int h = HeldInt(high);
    // Beyond the rows a preview may have, or wider than two layers side by side can be: one copy.
    if (!(high <= kTaskPreviewMaxRows) || !(std::fabs(wide) <= float(INT32_MAX / 2))) {
        layout.gapX = layout.gapY = 0;
        layout.across = layout.along = 1;
        w = cw;
        h = ch;
    }
    if (twoLayers) {
        layout.secondOffset = w;
        w *= 2;
    }
    layout.width = w;
    layout.height = h;
    return layout;
}

std::vector<int> ShownTiles(long long step, int count, int size, int extent, double scale) {
    std::vector<int> shown;
    if (count <= 0 || size <= 0 || extent <= 0) return shown;
    // Tile i lies at step x i; it shows when it reaches into 0..extent.
    const long long reach = step > 0 ? (extent - 1) / step : step < 0 ? (size - 1) / -step : 0;
    const long long last = std::min<long long>(count - 1, reach);
    // Of the tiles that fall on one pixel of the picture, the first is drawn.
    const double pixels =
        std::fabs(static_cast<double>(step)) * std::min(std::max(scale, 0.0), 1.0);
    const long long stride =
        pixels >= 1.0 || pixels <= 0.0 ? 1 : static_cast<long long>(std::ceil(1.0 / pixels));
    for (long long i = 0; i <= last; i += stride)
        shown.push_back(static_cast<int>(i));
    return shown;
}

void DrawTaskTiles(CDC &target, CDC &source, const TaskPreviewLayout &layout, int offset,
                   double scale) {
    const CRect &src = layout.source;
    const int cw = src.Width(), ch = src.Height();
    if (cw <= 0 || ch <= 0) return;
    // Positions in 64 bits: a gap may be anywhere in the int range.
    auto put = [&](long long x, long long y, int w, int h) {
        x += offset;
        if (w <= 0 || h <= 0 || x >= layout.width || y >= layout.height || x + w <= 0 || y + h <= 0)
            return;
        if (scale >= 1.0) {
            target.BitBlt(int(x), int(y), w, h, &source, src.left, src.top, SRCCOPY);
            return;
        }
        const int tx = static_cast<int>(x * scale), ty = static_cast<int>(y * scale);
        const int tw = std::max(1, static_cast<int>((x + w) * scale) - tx);
        const int th = std::max(1, static_cast<int>((y + h) * scale) - ty);
        target.StretchBlt(tx, ty, tw, th, &source, src.left, src.top, w, h, SRCCOPY);
    };
    const int wholeX = static_cast<int>(layout.across), wholeY = static_cast<int>(layout.along);
    const long long stepX = 0LL + cw + layout.gapX, stepY = 0LL + ch + layout.gapY;
    const int partY = static_cast<int>((layout.along - wholeY) * ch);
    const float restX = layout.across - wholeX;
    // Only the tiles the picture can show: never more than its pixels, whatever the copies.
    const std::vector<int> columns = ShownTiles(stepX, wholeX, cw, layout.width - offset, scale);
    const std::vector<int> rows = ShownTiles(stepY, wholeY, ch, layout.height, scale);
    for (const int i : columns) {
        for (const int j : rows)
            put(stepX * i, stepY * j, cw, ch);
        if (partY > 0) put(stepX * i, stepY * wholeY, cw, partY);
    }
    if (restX > 0.1f) {
        const int partX = static_cast<int>(restX * cw);
        for (const int j : rows)
            put(stepX * wholeX, stepY * j, partX, ch);
        if (partY > 0) put(stepX * wholeX, stepY * wholeY, partX, partY);
    }
}

} // namespace zira
