// The image download trace "D:\ombel.txt": one appended line per download problem.
#pragma once

#include "platform/WinTypes.h"

namespace ombel {

// Trace codes.
constexpr int kTraceAlreadyRunning = 0;
constexpr int kTraceFifoReset = 1;
constexpr int kTraceThreadStart = 2;
constexpr int kTraceArming = 4;
constexpr int kTraceBulkFailed = 999;

// Appends "hh:mm:ss  \t PRTPOS:code\t MemAdr:address \t COLCNT:count \tDIR=failures \r\n" with
// the local time; a reason (the USB layer's, for a failed transfer) goes before the line's end as
// "\tUSB:reason ". A file that cannot be opened is skipped.
void WriteDownloadTrace(int code, DWORD address, int count, int failures,
                        const char *reason = nullptr);

} // namespace ombel
