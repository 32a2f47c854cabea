// The job history ("LogFile/history.dat") and the print records ("REC/print_rec.dat"): the first
// byte chooses the reader, the rest is the file; what is read is shown as the lists show it.
#include "app/core/Duration.h"
#include "app/core/PrintRecordFile.h"
#include "app/workspace/HistoryFile.h"
#include "app/workspace/TaskSize.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const BYTE *file = data + 1;
    const size_t length = size - 1;
    if (data[0] & 1) {
        for (const tag_PRINT_RECORD &r : zira::ReadPrintRecords(file, length)) {
            zira::TaskSizeText(r.task);
            zira::RecordResultOf(r.result);
            zira::ElapsedSeconds(r.startTime, r.endTime);
        }
    } else {
        for (const zira::TaskPtr &task : zira::ReadHistory(file, length))
            zira::TaskSizeText(*task);
    }
    return 0;
}
