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

} // namespace zira
