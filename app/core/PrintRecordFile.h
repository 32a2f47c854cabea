// The print record file: each job's record appended to "REC/print_rec.dat" of the program folder,
// and the finishing time of a finished raster-file job appended to "<image path>.rtk".
#pragma once

#include "app/core/PrintRecord.h"

#include <string>

namespace zira {

// The byte sum of bytes 0..2371 of the record.
ZIRA_EXPORT UINT32 PrintRecordChecksum(const tag_PRINT_RECORD &record);

// Sets the record's checksum and appends it: 1 written, 0 when the record file cannot be written
// (a missing "REC" folder included; the record is lost and no ".rtk" entry is written). A torn
// record at the end of the file (a write cut short by an older program) is dropped first, so that
// every later record stays readable. Each file is replaced whole and atomically.
ZIRA_EXPORT int AppendPrintRecord(const std::string &programFolder, tag_PRINT_RECORD &record);

} // namespace zira
