/*
 * Computes a task's printed size from its crop and its copies across and along, partial copies
 * included, with a gap between each pair of neighbouring copies.
 */
#include "app/workspace/TaskSize.h"

#include <cmath>
#include <cstdio>

namespace zira {

TaskPrintSize PrintSizeOf(const tag_PRINT_TASKITEM &task) {
    // The count is rounded up, less one: 2.5 copies give floor(3.49) − 1 = 2 gaps, while 2.005
    // give 1.
    const FLOAT gapsAcross = std::floor(task.copiesAcross + 0.99f) - 1.0f;
    const FLOAT gapsAlong = std::floor(task.copiesAlong + 0.9999f) - 1.0f;
    TaskPrintSize size;
    size.width = (task.cropRight - task.cropLeft) * task.copiesAcross + gapsAcross * task.copyGapX;
    size.height = (task.cropBottom - task.cropTop) * task.copiesAlong + gapsAlong * task.copyGapY;
    // Millimetres squared to square metres: 1000 × 500 gives 0.5.
    size.area = size.width * size.height / 1000000.0f;
    return size;
}

std::string TaskSizeText(const tag_PRINT_TASKITEM &task) {
    const TaskPrintSize size = PrintSizeOf(task);
    char text[96];
    std::snprintf(text, sizeof text, "W:%0.1fmm H:%0.1fmm (%0.2fsq.m)", double(size.width),
                  double(size.height), double(size.area));
    return text;
}

} // namespace zira
