// The printed size of a task from its placement (crop, copies across and along, gaps), as the job
// list and the print records show it.
#pragma once

#include "engine/print/PrintTaskItem.h"

#include <string>

namespace zira {

struct TaskPrintSize {
    FLOAT width;  // mm
    FLOAT height; // mm
    FLOAT area;   // square metres
};

// Fractional copies count the gaps of the copies they begin: 2.5 across has two gaps, 2.0 and
// 2.005 one. Single precision, as the stored figures were made.
ZIRA_EXPORT TaskPrintSize PrintSizeOf(const tag_PRINT_TASKITEM &task);

// "W:%0.1fmm H:%0.1fmm (%0.2fsq.m)".
ZIRA_EXPORT std::string TaskSizeText(const tag_PRINT_TASKITEM &task);

} // namespace zira
