#include "app/core/RecordFigures.h"

#include "records/Figures.h"

namespace zira {

using ktx::kMaxFigureDpi;
using ktx::kMaxFigureMm;

const char *TaskFigureOutOfRange(const tag_PRINT_TASKITEM &t) {
    // Copies are counted from 0 up; lengths may lie either side of their origin.
    return ktx::FigureOutOfRange({
        {"copiesAcross", t.copiesAcross, 0, 1e5},
        {"copiesAlong", t.copiesAlong, 0, 1e5},
        {"copyGapX", t.copyGapX, -kMaxFigureMm, kMaxFigureMm},
        {"copyGapY", t.copyGapY, -kMaxFigureMm, kMaxFigureMm},
        {"cropLeft", t.cropLeft, -kMaxFigureMm, kMaxFigureMm},
        {"cropTop", t.cropTop, -kMaxFigureMm, kMaxFigureMm},
        {"cropRight", t.cropRight, -kMaxFigureMm, kMaxFigureMm},
        {"cropBottom", t.cropBottom, -kMaxFigureMm, kMaxFigureMm},
        {"scale1140", t.scale1140, 0, 1e3},
        {"scale1144", t.scale1144, 0, 1e3},
        {"xResolution", t.xResolution, 0, kMaxFigureDpi},
        {"yResolution", t.yResolution, 0, kMaxFigureDpi},
        {"printedArea", t.printedArea, 0, 1e9},
        {"originX", t.originX, -kMaxFigureMm, kMaxFigureMm},
        {"originY", t.originY, -kMaxFigureMm, kMaxFigureMm},
    });
}

const char *ParamFigureOutOfRange(const tag_PRINT_PARAM &p) {
    return ktx::FigureOutOfRange({
        {"xDpi", p.xDpi, 0, kMaxFigureDpi},
        {"yDpi", p.yDpi, 0, kMaxFigureDpi},
        {"value17372", p.value17372, -kMaxFigureMm, kMaxFigureMm},
        {"value17376", p.value17376, -kMaxFigureMm, kMaxFigureMm},
        {"rowsPerHead", static_cast<double>(p.rowsPerHead), 0, 64},
        {"headRepeatCount", static_cast<double>(p.headRepeatCount), 0, 64},
    });
}

std::string FigureRefusal(const std::string &file, const char *field) {
    return file + ": " + field + " is out of range";
}

} // namespace zira
