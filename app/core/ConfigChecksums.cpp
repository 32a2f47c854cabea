/*
 * Computes the three checksums that add a fixed addend: each one takes the byte sum of the data
 * and adds the addend of its own file kind, using 32-bit unsigned arithmetic.
 */
#include "app/core/ConfigChecksums.h"

#include "app/core/AppHelpers.h"

UINT32 UsageRecordChecksum(const void *data, size_t length) {
    return ComputeByteSum(data, length) + zira::kUsageRecordAddend;
}

UINT32 DataFileChecksum(const void *data, size_t length) {
    return ComputeByteSum(data, length) + zira::kDataFileAddend;
}

UINT32 WaveTableChecksum(const void *data, size_t length) {
    return ComputeByteSum(data, length) + zira::kWaveTableAddend;
}
