// What the usage statistics show: the ink usage rows of the usage block (a copy: showing never
// changes the stored block) and the rows of the print records, with durations counted on the
// calendar.
#pragma once

#include "app/core/InkNameTable.h"
#include "app/core/PrintRecord.h"
#include "platform/String.h"

#include <vector>

namespace zira {

// One ink usage row: "<number>-<channel>", the colour's name, then total, since start, this
// month and the fourth amount as "%dml".
struct InkUsageRow {
    CString cells[6];
};

// The rows of the channels whose bit is set in the block's mask of channels in use.
ZIRA_EXPORT std::vector<InkUsageRow> InkUsageRows(const BYTE *usageBlock,
                                                  const InkNameTable &names);
// The creation date "%d-%2d-%02d" and the four counters in hundredths as "%0.2f" (fields 1217,
// 1220, 1216, 1218).
ZIRA_EXPORT CString UsageCreationDate(const BYTE *usageBlock);
ZIRA_EXPORT void UsageCounters(const BYTE *usageBlock, CString counters[4]);

// Whole seconds from start to end on the calendar (months and years as they are); negative when
// the end is before the start.
ZIRA_EXPORT INT64 RecordSeconds(const SYSTEMTIME &start, const SYSTEMTIME &end);
// "%02d:%02d:%02d" of a duration (hours may pass 99); "--:--:--" for a negative one.
ZIRA_EXPORT CString DurationText(INT64 seconds);

// One print record row: number, job name, start, duration, result.
struct RecordRow {
    CString cells[5];
};
// texts: the three result texts (finished; stopped with "%d" percent; failed with "%d" percent
// and "%d" code).
ZIRA_EXPORT RecordRow PrintRecordRow(int index, const tag_PRINT_RECORD &record,
                                     const CString resultTexts[3]);

} // namespace zira
