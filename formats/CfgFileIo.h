// Reading of the configuration files through CFile without exceptions: a read that stops short is
// repeated until the count is in or the file ends.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

class CFile;

namespace editcommon {

// Reads up to size bytes; got receives the count read (less than size only at the end of the
// file). FALSE on a read error.
ZIRA_EXPORT BOOL ReadUpTo(CFile &file, void *buffer, size_t size, size_t *got);

// Reads exactly size bytes; FALSE on a read error or when the file ends first.
ZIRA_EXPORT BOOL ReadExact(CFile &file, void *buffer, size_t size);

// Bytes between the current position and the end of the file; FALSE when either is unknown.
ZIRA_EXPORT BOOL BytesLeft(CFile &file, ULONGLONG *left);

// True when the file opens and holds no byte at all: the document framework does not read such a
// file, so an editor refuses it itself, as it refuses a damaged one.
ZIRA_EXPORT bool IsEmptyFile(LPCTSTR path);

} // namespace editcommon
