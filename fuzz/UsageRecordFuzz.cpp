// The usage record ("QZUSAGE.dat" and its ".bak"): the block of a file's bytes, then the start of
// a session on it.
#include "app/core/UsageRecord.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<BYTE> block(zira::kUsageBlockSize);
    const bool valid = zira::ReadUsageImage(data, size, block.data());
    const BYTE colours[16] = {0, 1, 2, 3, 255};
    SYSTEMTIME today{};
    today.wYear = 2025;
    today.wMonth = 6;
    today.wDay = 30;
    zira::PrepareUsageBlock(block.data(), valid, today, colours, 16);
    return 0;
}
