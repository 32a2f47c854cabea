// The printer parameters a print task carries to the print manager in words of its own: the three
// frame-mark settings (the bits of their floats) and the two adjustment values (millimetres as
// whole numbers). Every task the application makes (a file of the queue, a RIP's call, a chart)
// takes them from the parameters in use.
#pragma once

#include "platform/WinTypes.h"

struct tag_PRINT_PARAM;
struct tag_PRINT_TASKITEM;

namespace zira {

ZIRA_EXPORT void SetTaskFrameMarks(tag_PRINT_TASKITEM &task, const tag_PRINT_PARAM &p);
ZIRA_EXPORT void SetTaskAdjustWords(tag_PRINT_TASKITEM &task, const tag_PRINT_PARAM &p);

} // namespace zira
