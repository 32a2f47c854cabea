/*
 * Accepts a wave table only when the four bytes after its 144 bytes equal its WaveTableChecksum.
 */
#include "app/core/KmWaveTable.h"

#include "app/core/ConfigChecksums.h"

#include <cstring>

namespace zira {

bool ReadKmWaveTable(const BYTE *data, size_t size, BYTE *table) {
    if (size < kKmWaveTableSize + 4) return false;
    UINT32 stored;
    // memcpy reads the stored word in host byte order without needing an aligned pointer.
    std::memcpy(&stored, data + kKmWaveTableSize, 4);
    if (stored != WaveTableChecksum(data, kKmWaveTableSize)) return false;
    std::memcpy(table, data, kKmWaveTableSize);
    return true;
}

} // namespace zira
