#include "app/core/ConfigChecksums.h"

#include "editors/common/Checksum.h"

namespace zira {

UINT32 ParamChecksum(const void *data, size_t length) {
    const UINT32 sum = editcommon::ByteSum(data, length);
    return sum == 0 ? kParamChecksumMarker : sum;
}

} // namespace zira

UINT32 UsageRecordChecksum(const void *data, size_t length) {
    return editcommon::ByteSum(data, length) + zira::kUsageRecordAddend;
}

UINT32 DataFileChecksum(const void *data, size_t length) {
    return editcommon::ByteSum(data, length) + zira::kDataFileAddend;
}

UINT32 WaveTableChecksum(const void *data, size_t length) {
    return editcommon::ByteSum(data, length) + zira::kWaveTableAddend;
}
