// The printer parameter file "sysparam.cfg" and its twin (the same name with ".dat" appended):
// the 132128-byte record with the parameter checksum of its first 132120 bytes as an unsigned
// 64-bit value at +132120. Files of 131288 and 132120 bytes are earlier layouts, taken without a
// checksum (the bytes beyond them keep the values the record held).
//
// A file is read over a copy of the record and only a valid one replaces it: a damaged file never
// reaches the parameters. When neither file is valid, both are kept beside them with ".bad"
// appended, since the session's parameters will be saved over them.
#pragma once

#include "records/PrintParam.h"

#include <cstddef>
#include <string>

namespace zira {

inline constexpr size_t kSysParamFileSize = 132128;
inline constexpr size_t kSysParamChecksumAt = 132120;
inline constexpr size_t kSysParamEarlierA = 131288;
inline constexpr size_t kSysParamEarlierB = 132120;
// "kmwave.wdt": these 176 bytes of the record and their parameter checksum.
inline constexpr size_t kKmWaveAt = 131268;
inline constexpr size_t kKmWaveSize = 176;

enum class SysParamImage { Invalid, Valid, EarlierLayout };

// Judges the bytes of a parameter file read over `scratch` (which holds the current record):
// `twin` takes the checksum test alone, the main file also the earlier layouts.
ZIRA_EXPORT SysParamImage ReadSysParamImage(const BYTE *image, size_t length, bool twin,
                                            tag_PRINT_PARAM &scratch);

struct SysParamRead {
    bool valid = false;
    bool earlierLayout = false;
    // A file whose sum was right but a figure out of its range: its path and the field.
    std::string refused;
    std::string refusedFile; // the file `refused` speaks of
};

// Reads the file at `path` or else its twin, and replaces `record` only with a valid one (the
// ink volume table pointer then points at `table`). A file with a figure out of its range
// (RecordFigures.h) is not valid. Neither valid: `record` unchanged, and each of the two files
// that exists is kept with ".bad" appended.
ZIRA_EXPORT SysParamRead ReadSysParamFiles(const std::string &path, tag_PRINT_PARAM &record,
                                           tag_InkJetVolTbl *table);

// Stores the parameter checksum at +132120 of the record. Unless it is the marker, writes the
// record (with 0 for the ink volume table pointer) to the file and its twin, each atomically,
// and, with a non-empty `kmWavePath`, "kmwave.wdt". False when nothing or not all was written.
ZIRA_EXPORT bool WriteSysParamFiles(const std::string &path, tag_PRINT_PARAM &record,
                                    const std::string &kmWavePath);

// A parameter backup (".cbk") the application takes: the parameter record, a head configuration
// its reader reads, and the byte sum of both in the last four bytes.
// A parameter or head configuration figure out of its range fails it, the field named in
// `refused`.
ZIRA_EXPORT bool CheckParamBackup(const BYTE *data, size_t size, std::string *refused = nullptr);

// What saving or loading a parameter backup returns: 0, or the status code shown on the strip,
// which is also the id of its text (checked against the text registry where they are used).
enum ParamBackupResult : int {
    kBackupDone = 0,
    kBackupHeadConfigUnreadable = 401, // "PCS.pcm" not readable
    kBackupNotWritten = 402,
    kBackupRefused = 403, // a file refused; nothing changed
};

} // namespace zira
