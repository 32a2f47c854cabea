// The ranges of the figures the application reads from its own files: a task of the job history
// ("history.dat") or of the interrupted job ("printing.dat"), a print record ("print_rec.dat"),
// and the printer parameters
// ("sysparam.cfg", its twin, a parameter backup ".cbk"). A record with a figure out of its range
// is refused where the file is read, with the file and the field named.
#pragma once

#include "app/core/PrintRecord.h"
#include "engine/print/PrintTaskItem.h"
#include "platform/WinTypes.h"
#include "records/PrintParam.h"

#include <string>

namespace zira {

// The name of the task's first figure out of its range, or null.
ZIRA_EXPORT const char *TaskFigureOutOfRange(const tag_PRINT_TASKITEM &task);
// The name of the first figure of a print record (its task's included) out of its range, or null.
ZIRA_EXPORT const char *RecordFigureOutOfRange(const tag_PRINT_RECORD &record);
// A record about to be written: each figure out of its range held to it, so that the record is
// read back; the name of the first one held, or null.
ZIRA_EXPORT const char *HoldRecordFigures(tag_PRINT_RECORD &record);
// The name of the first figure of the parameters out of its range, or null.
ZIRA_EXPORT const char *ParamFigureOutOfRange(const tag_PRINT_PARAM &param);
// The refusal's text: "<file>: <field> is out of range".
ZIRA_EXPORT std::string FigureRefusal(const std::string &file, const char *field);

} // namespace zira
