// The print record file: each job's record appended to "REC/print_rec.dat" of the program folder,
// and the finishing time of a finished raster-file job appended to "<image path>.rtk".
#pragma once

#include "app/core/PrintRecord.h"

#include <string>
#include <vector>

namespace zira {

// The result word of a record: 0 finished; kRecordStopped (ended early by the operator);
// kRecordFailed with the failure code (300 - the engine's error) in the low 12 bits. Records of
// older programs mark a failure by the low bits alone.
inline constexpr UINT32 kRecordStopped = 0x1000000;
inline constexpr UINT32 kRecordFailed = 0x2000000;
inline constexpr UINT32 kRecordCodeMask = 0xFFF;
// With kRecordFailed: the program ended while the job printed (a RIP's job, found at the next
// start); no failure code. Readers that know only kRecordFailed show it failed.
inline constexpr UINT32 kRecordInterrupted = 0x4000000;
// Above this size the record file is reported as full (writing goes on).
inline constexpr UINT64 kRecordFileFullBytes = 4u << 20;

enum class RecordResult { Finished, Stopped, Failed };
ZIRA_EXPORT RecordResult RecordResultOf(UINT32 result);

// The byte sum of bytes 0..2371 of the record.
ZIRA_EXPORT UINT32 PrintRecordChecksum(const tag_PRINT_RECORD &record);

// Sets the record's checksum and appends it: 1 written, 0 when the record file cannot be written
// (the record is lost and no ".rtk" entry is written). The "REC" folder is made when missing. The
// task copy's print-mode pointer is cleared (a pointer means nothing in a file). A torn record at
// the end of the file (a write cut short by an older program) is dropped first, so that every
// later record stays readable. Only a finished job's raster gets its ".rtk" entry (that file
// counts the raster's prints). Each file is replaced whole and atomically. A figure out of its
// range is held to it first (the log names the file, the task and the field), so that every
// record written is read back.
ZIRA_EXPORT int AppendPrintRecord(const std::string &programFolder, tag_PRINT_RECORD &record);

// The records of the file, in order: whole records only, up to the first whose checksum is wrong.
// A record with a figure out of its range (RecordFigures.h) is left out, and the first such is
// named in `error` ("<file>: record N: <field> is out of range"). Each record's print-mode
// pointer is cleared. full: whether the file is above kRecordFileFullBytes. A missing file gives
// none.
ZIRA_EXPORT std::vector<tag_PRINT_RECORD> LoadPrintRecords(const std::string &programFolder,
                                                           bool *full = nullptr,
                                                           std::string *error = nullptr);
// The same on the file's bytes; the first record left out is named in `refused`
// ("record N: <field>").
ZIRA_EXPORT std::vector<tag_PRINT_RECORD> ReadPrintRecords(const BYTE *data, size_t size,
                                                           std::string *refused = nullptr);

// The record file of the program folder.
ZIRA_EXPORT std::string PrintRecordPath(const std::string &programFolder);

} // namespace zira
