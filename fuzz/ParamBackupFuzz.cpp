// The parameter backup (".cbk"): the check a backup passes before it replaces anything, and what
// the application makes of the figures of a backup it takes (the chart passes, a task's
// adjustment words).
#include "app/core/ChartPass.h"
#include "app/core/SysParamFile.h"
#include "app/core/TaskParamWords.h"
#include "engine/print/PrintTaskItem.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!zira::CheckParamBackup(data, size)) return 0;
    static auto param = std::make_unique<tag_PRINT_PARAM>();
    static auto task = std::make_unique<tag_PRINT_TASKITEM>();
    std::memcpy(param.get(), data, zira::kSysParamFileSize);
    zira::ChartPassRule(*param);
    zira::SetTaskAdjustWords(*task, *param);
    return 0;
}
