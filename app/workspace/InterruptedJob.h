// The job that prints, kept in "LogFile/printing.dat" of the program folder from its start until
// it ends, so that a ZIRA killed (or a machine that lost power) in the middle of it can offer it
// for a resume when it starts again: the task record, the id of its print mode (its pointer means
// nothing in another run) and the byte sum of both.
#pragma once

#include "app/workspace/HistoryFile.h"

#include <string>

class CPrtModeMan;

namespace zira {

inline constexpr UINT32 kNoMode = 0xFFFFFFFFu; // ids count from 0

struct tag_INTERRUPTED_JOB {
    tag_PRINT_TASKITEM task; // printMode written as 0
    UINT32 modeId;           // the print mode's id, kNoMode without one
    UINT32 sum;              // byte sum of the two fields before it
};
ZIRA_RECORD_SIZE(tag_INTERRUPTED_JOB, 2320);
ZIRA_RECORD_OFFSET(tag_INTERRUPTED_JOB, modeId, 2312);
ZIRA_RECORD_OFFSET(tag_INTERRUPTED_JOB, sum, 2316);

ZIRA_EXPORT std::string InterruptedJobPath(const std::string &programFolder);
// Written atomically ("LogFile" made when missing): false when it could not be.
ZIRA_EXPORT bool KeepInterruptedJob(const std::string &programFolder,
                                    const tag_PRINT_TASKITEM &task);
// The kept task of the file's bytes, its print mode not yet found (null: not a whole record, its
// sum wrong, or a figure out of its range, whose field is then named in `refused`).
ZIRA_EXPORT TaskPtr ReadInterruptedJob(const BYTE *data, size_t size, UINT32 *modeId,
                                       std::string *refused = nullptr);
// The kept task with its print mode found again in modes (null: none kept, or a damaged file; a
// figure out of range is told in `error`, the file named).
ZIRA_EXPORT TaskPtr LoadInterruptedJob(const std::string &programFolder, const CPrtModeMan *modes,
                                       std::string *error = nullptr);
ZIRA_EXPORT void DropInterruptedJob(const std::string &programFolder);

} // namespace zira
