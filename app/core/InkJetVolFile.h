// "inkjetctl.dat": the ink jet volume table as it stands in memory (85008 bytes), its checksum
// (the data-file sum of the first 85004 bytes) in its last word.
#pragma once

#include "records/InkJetVolTbl.h"

#include <string>

namespace zira {

inline constexpr UINT32 kInkJetVolFormat = 0x1001;

// The table a new application starts with: no over-jet mask, repeat factor 1, and in every head
// entry the volume ratio and both feather ratios 1.0.
ZIRA_EXPORT void InitInkJetVolTable(tag_InkJetVolTbl &table);

// Replaces the table with the file's when it holds 85008 bytes with their checksum (whatever its
// format word; bytes beyond are not read), its range and defect counts held to 0..32; otherwise
// false and the table keeps what it held.
ZIRA_EXPORT bool ReadInkJetVolFile(const std::string &path, tag_InkJetVolTbl &table);

// Sets the format word and the checksum of the table and writes it atomically.
ZIRA_EXPORT bool WriteInkJetVolFile(const std::string &path, tag_InkJetVolTbl &table);

} // namespace zira
