// The two checksums of the configuration files: the plain 32-bit byte sum and the CRC-32 that the
// ink configuration editor also accepts. The CRC is the one the board image checks use as well
// (reflected polynomial 0xEDB88320, initial value all ones, no final complement).
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

namespace editcommon {

// Sum of the bytes, each taken unsigned, modulo 2^32. An empty buffer sums to 0.
ZIRA_EXPORT UINT32 ByteSum(const void *data, size_t size, UINT32 start = 0);

// CRC-32 as above. Pass a previous result as start to continue over a further buffer.
ZIRA_EXPORT UINT32 Crc32(const void *data, size_t size, UINT32 start = 0xFFFFFFFFu);

} // namespace editcommon
