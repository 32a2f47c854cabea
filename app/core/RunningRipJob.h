// The record of the RIP job that prints now, kept in a file beside the print records from its
// start to its end. A RIP's job cannot be resumed (its raster was only in the spool): when the
// program dies under it, the next start finds this file and records the job as interrupted.
#pragma once

#include "app/core/PrintRecord.h"

#include <optional>
#include <string>

namespace zira {

// The file of the folder the print records live in.
ZIRA_EXPORT std::string RunningRipJobPath(const std::string &programFolder);

// Writes the running record (with its checksum) atomically: false when it cannot be written.
ZIRA_EXPORT bool KeepRunningRipJob(const std::string &programFolder, tag_PRINT_RECORD record);
// Removes the file: the job has ended and has its own record.
ZIRA_EXPORT void DropRunningRipJob(const std::string &programFolder);
// The record kept by a session that did not end its job, and the file removed; none when there
// is no file. A file that is not a whole record is removed and named in `error`.
ZIRA_EXPORT std::optional<tag_PRINT_RECORD> TakeRunningRipJob(const std::string &programFolder,
                                                              std::string *error);

} // namespace zira
