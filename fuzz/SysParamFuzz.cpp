// The printer parameter file ("sysparam.cfg", first byte even) and its twin (first byte odd),
// read over a copy of a record as the application reads them; a record it takes goes on to what
// the application makes of its figures (the chart passes, a task's adjustment words).
#include "app/core/ChartPass.h"
#include "app/core/RecordFigures.h"
#include "app/core/SysParamFile.h"
#include "app/core/TaskParamWords.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static auto scratch = std::make_unique<tag_PRINT_PARAM>();
    static auto task = std::make_unique<tag_PRINT_TASKITEM>();
    if (zira::ReadSysParamImage(data + 1, size - 1, data[0] & 1, *scratch) ==
            zira::SysParamImage::Invalid ||
        zira::ParamFigureOutOfRange(*scratch))
        return 0;
    zira::ChartPassRule(*scratch);
    zira::SetTaskAdjustWords(*task, *scratch);
    return 0;
}
