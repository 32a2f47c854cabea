#include "app/core/AppHelpers.h"

#include "formats/Checksum.h"

namespace {
constexpr FLOAT kMmPerInch = 25.4f;
constexpr FLOAT kMilPerInch = 1000.0f;
} // namespace

UINT32 ComputeByteSum(const void *buffer, size_t length) {
    return editcommon::ByteSum(buffer, length);
}

FLOAT MmToUiUnit(FLOAT mm, int unit) {
    if (unit == 1) return mm / kMmPerInch;
    if (unit == 2) return mm * kMilPerInch / kMmPerInch;
    return mm;
}

FLOAT UiUnitToMm(FLOAT value, int unit) {
    if (unit == 1) return value * kMmPerInch;
    if (unit == 2) return value * kMmPerInch / kMilPerInch;
    return value;
}

BOOL AlwaysTrue() {
    return TRUE;
}
