/*
 * Implements the shared helpers: the byte sum goes to the record library's sum, units convert
 * through 25.4 mm an inch and 1000 mil an inch, and the task name is cut from a path.
 */
#include "app/core/AppHelpers.h"

#include "formats/Checksum.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr FLOAT kMmPerInch = 25.4f;
constexpr FLOAT kMilPerInch = 1000.0f;
} // namespace

UINT32 ComputeByteSum(const void *buffer, size_t length) {
    return editcommon::ByteSum(buffer, length);
}

FLOAT MmToUiUnit(FLOAT mm, int unit) {
    if (unit == 1) return mm / kMmPerInch;
    // 25.4 mm with unit 2 gives 25.4 * 1000 / 25.4 = 1000 mil.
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

namespace zira {

void TaskNameOf(const char *path, char *name, size_t size) {
    if (!name || !size) return;
    std::memset(name, 0, size);
    if (!path) return;
    const char *base = path;
    for (const char *c = path; *c; ++c)
        if (*c == '\\' || *c == '/') base = c + 1;
    size_t length = std::strlen(base);
    // From the second character on, so a leading dot stays: "C:\jobs\job.v1.prn" gives "job", but
    // ".cfg" stays whole.
    if (length > 1)
        if (const char *dot = std::strchr(base + 1, '.')) length = size_t(dot - base);
    // The memset left the last byte zero: size 3 turns "job" into "jo".
    length = std::min(length, size - 1);
    std::memcpy(name, base, length);
}

} // namespace zira
