// The RIP description file (".rdv"): magic, one tag_RIPITEM, up to 16 colour tables stored with
// 72 or 40 bytes each, and a byte-sum checksum. Parsing for the registry, building and writing for
// the installation of RIP types and for tests.
#pragma once

#include "imgsrc/RipItem.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qelt {

// Bytes the registry reads at most from one file: magic, item, 16 tables of 72 bytes, checksum.
constexpr size_t kRdvMaxSize = 4 + sizeof(tag_RIPITEM) + RIP_MAX_COLOR_TABLES * 72 + 4;

// Checks and parses a description file's bytes. Returns a new item with its colour tables linked
// behind it (free it with CRipManager::DeleteItem), or null for another magic, a short file or a
// checksum that does not match. The text fields come back NUL-terminated and the ".rdv" name
// field empty.
tag_RIPITEM *ParseRipDescription(const BYTE *data, size_t size);

// The stored form of an item and its tables: magic (RDV_MAGIC_TABLE72 or RDV_MAGIC_TABLE40; any
// other value is written as it is), the item with its link bytes zero, tableCount tables (as many
// as given, whatever the item's count says) and the checksum over what was stored.
ZIRA_EXPORT std::vector<BYTE> BuildRipDescription(UINT32 magic, const tag_RIPITEM &item,
                                                  const tag_RIPCOLORTABLE *tables, int tableCount);

// Recomputes the checksum at the end of stored bytes (after a test or tool changed them).
ZIRA_EXPORT void UpdateRipDescriptionChecksum(std::vector<BYTE> &stored);

// Writes bytes to a file (path of the system); FALSE when it cannot be written.
ZIRA_EXPORT BOOL WriteBytesToFile(const char *path, const std::vector<BYTE> &bytes);

// Writes "<extension>.rdv", a RIP type whose images are the system's own raster print files
// (48-byte header) under another extension and name, into a RIP folder (ending with a
// separator), for a program folder made by a test, a benchmark or a tool; by default "prt.rdv",
// the raster print file itself. FALSE when it cannot be written.
ZIRA_EXPORT BOOL WriteRasterPrintType(const std::string &ripFolder, const char *extension = "prt",
                                      const char *name = "Raster print file");

} // namespace qelt
