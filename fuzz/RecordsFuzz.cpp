// The job history ("LogFile/history.dat"), the print records ("REC/print_rec.dat") and the
// interrupted job ("LogFile/printing.dat"): the first byte chooses the reader (its value modulo
// 3), the rest is the file; what is read is shown as the lists show it, and each task read is
// laid out as its preview is.
#include "app/core/Duration.h"
#include "app/core/PrintRecordFile.h"
#include "app/workspace/HistoryFile.h"
#include "app/workspace/InterruptedJob.h"
#include "app/workspace/TaskPreview.h"
#include "app/workspace/TaskSize.h"

#include <cstddef>
#include <cstdint>

namespace {

void Show(const tag_PRINT_TASKITEM &task) {
    zira::TaskSizeText(task);
    zira::LayTaskPreview(task, 200, 150, false);
    zira::LayTaskPreview(task, 64, 4096, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const BYTE *file = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 3) {
    case 1:
        for (const tag_PRINT_RECORD &r : zira::ReadPrintRecords(file, length)) {
            zira::TaskSizeText(r.task);
            zira::RecordResultOf(r.result);
            zira::ElapsedSeconds(r.startTime, r.endTime);
        }
        break;
    case 2: {
        UINT32 mode = 0;
        if (zira::TaskPtr task = zira::ReadInterruptedJob(file, length, &mode)) Show(*task);
        break;
    }
    default:
        for (const zira::TaskPtr &task : zira::ReadHistory(file, length))
            Show(*task);
        break;
    }
    return 0;
}
