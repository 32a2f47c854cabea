// The composed preview of a task: its first layer's preview cropped (the crop measured from the
// bitmap's right and bottom edges, as the preview lies turned), repeated across and along with
// the gaps, partial copies included, and a second layer's preview beside it.
#pragma once

#include "engine/print/PrintTaskItem.h"
#include "platform/ui/gdi/DC.h"
#include "platform/ui/gdi/Rect.h"

#include <vector>

namespace zira {

// Above this many rows the repetition is dropped and one copy is shown.
inline constexpr int kTaskPreviewMaxRows = 36000;
// Compositions of more pixels are drawn at once at the size of the control.
inline constexpr long long kTaskPreviewMaxPixels = 1048576;

struct TaskPreviewLayout {
    CRect source{0, 0, 0, 0}; // the part of the preview bitmap shown
    int gapX = 0, gapY = 0;   // preview pixels between copies
    float across = 1, along = 1;
    int width = 0, height = 0; // the whole composition (both layers)
    int secondOffset = 0;      // x of the second layer, 0 without one
};

// The layout for a bw x bh preview of the task's first layer; twoLayers when a second layer's
// preview is shown beside it.
ZIRA_EXPORT TaskPreviewLayout LayTaskPreview(const tag_PRINT_TASKITEM &task, int bw, int bh,
                                             bool twoLayers);

// The indices of the `count` tiles along one side of a composition (a tile of `size` pixels every
// `step`) that a picture `extent` pixels long shows at `scale` (as below): those that reach into
// it, and of those that fall on one pixel of the picture the first only. Never more than the
// picture's pixels on that side, and one tile more.
ZIRA_EXPORT std::vector<int> ShownTiles(long long step, int count, int size, int extent,
                                        double scale);

// Draws the layout's tiles of a preview (selected into source) into target at scale (target
// pixels per composition pixel, at most 1), x shifted by offset composition pixels.
ZIRA_EXPORT void DrawTaskTiles(CDC &target, CDC &source, const TaskPreviewLayout &layout,
                               int offset, double scale);

} // namespace zira
