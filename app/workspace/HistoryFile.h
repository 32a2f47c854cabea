// The job history's file "LogFile/history.dat" of the program folder: n task records
// (tag_PRINT_TASKITEM, 2312 bytes each, oldest first) and the 32-bit byte sum of those records.
#pragma once

#include "engine/print/PrintTaskItem.h"

#include <memory>
#include <string>
#include <vector>

namespace zira {

using TaskPtr = std::unique_ptr<tag_PRINT_TASKITEM>;

// At most this many tasks are kept; a longer file gives its first ones.
inline constexpr size_t kHistoryTasks = 10;

ZIRA_EXPORT std::string HistoryPath(const std::string &programFolder);

// The tasks of the file's bytes: none unless the size is n * 2312 + 4 and the sum matches. The
// print-mode pointers are cleared (pointers mean nothing across runs). A task with a figure out
// of its range (RecordFigures.h) is left out, and the first such is named in `refused`
// ("task <n>: <field>").
ZIRA_EXPORT std::vector<TaskPtr> ReadHistory(const BYTE *data, size_t size,
                                             std::string *refused = nullptr);
// The history of the program folder (none when the file is missing or damaged); a task left out
// for a figure out of range is told in `error`, the file named.
ZIRA_EXPORT std::vector<TaskPtr> LoadHistory(const std::string &programFolder,
                                             std::string *error = nullptr);

// The file's bytes for the tasks, their print-mode pointers written as 0. No tasks give the
// 4-byte file of none.
ZIRA_EXPORT std::vector<BYTE> HistoryBytes(const std::vector<TaskPtr> &tasks);
// Writes the history atomically, making "LogFile" when missing; false when it cannot be written
// (the old file then stays).
ZIRA_EXPORT bool SaveHistory(const std::string &programFolder, const std::vector<TaskPtr> &tasks);

} // namespace zira
