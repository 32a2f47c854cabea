// The print manager's process-wide words beside KTX's two records: the copy of the last accepted
// task, the write-check address of the last large download and what the media positioning keeps
// between runs. One instance per process, like the records.
#pragma once

#include "engine/print/PrintTaskItem.h"
#include "platform/WinTypes.h"

#include <atomic>

namespace ktx {

struct PrintGlobals {
    tag_PRINT_TASKITEM lastTask{};          // a copy of the last accepted task record
    std::atomic<UINT32> writeCheckAddress{0}; // (address + length - 0x80000) / 16, 0 none
    std::atomic<int> lastTaskNoReplay{0};     // the last task had taskFlags bit 8
    float lastOriginXMm = 0.0f;               // origin X of the last positioning
    int lastOriginXDots = 0;
};
ZIRA_EXPORT PrintGlobals &Print();

} // namespace ktx
