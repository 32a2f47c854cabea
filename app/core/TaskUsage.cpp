#include "app/core/TaskUsage.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zira {

namespace {

void SetWord(BYTE *block, size_t offset, UINT32 value) {
    std::memcpy(block + offset, &value, sizeof value);
}

// The counter plus an amount, truncated; the counter wraps as the 32-bit word it is.
void Add(BYTE *block, size_t offset, double amount) {
    const double sum = std::trunc(double(UsageWord(block, offset)) + amount);
    if (!(sum >= 0)) return; // NaN or a negative amount larger than the counter
    SetWord(block, offset, UINT32(uint64_t(std::fmod(sum, 4294967296.0))));
}

} // namespace

UINT32 UsageWord(const BYTE *block, size_t offset) {
    UINT32 value = 0;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

void AddJobUsage(BYTE *block, FLOAT area, FLOAT length, bool ended) {
    const double hundredths = double(area) * 100.0;
    const double cm = double(length) * 100.0;
    Add(block, usage::kAreaTotal, hundredths);
    Add(block, usage::kAreaSession, hundredths);
    if (ended) {
        Add(block, usage::kLengthMetres, double(length));
        Add(block, usage::kLengthCm, cm);
        Add(block, usage::kLengthSession, cm);
        Add(block, usage::kLengthTotal, cm);
        return;
    }
    const double whole = std::trunc(cm);
    Add(block, usage::kLengthCm, whole);
    Add(block, usage::kLengthSession, whole);
    Add(block, usage::kLengthTotal, whole);
}

} // namespace zira
