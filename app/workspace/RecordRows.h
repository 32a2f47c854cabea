// The texts of a print record's row in the report window: id, name, size with passes, start,
// duration and result.
#pragma once

#include "app/core/PrintRecord.h"

#include <array>
#include <string>

namespace zira {

inline constexpr int kRecordColumns = 6;

// The result: finished (IDS_RECORD_FINISHED); ended early by the operator with the share printed
// (IDS_RECORD_STOPPED); failed with the share printed and the failure code (IDS_RECORD_FAILED).
ZIRA_EXPORT std::string RecordResultText(const tag_PRINT_RECORD &record);
ZIRA_EXPORT std::array<std::string, kRecordColumns> RecordRowTexts(const tag_PRINT_RECORD &record);

// The columns' widths in a list room pixels wide: their own widths when it is wide enough; in a
// narrower list what each column has beyond its widest text (`needs`) goes first, then every
// column narrows alike, the last taking what is left, so that none lies past the list's edge.
using RecordColumnWidths = std::array<int, kRecordColumns>;
ZIRA_EXPORT RecordColumnWidths FitRecordColumns(const RecordColumnWidths &widths,
                                                const RecordColumnWidths &needs, int room);

} // namespace zira
