// The input readings of the legacy interface that take more than a bit pick.
#pragma once

#include "platform/WinTypes.h"

#include <functional>

namespace vodrak {

constexpr int kStableReadingLimit = 64;

// Reads until two readings in a row agree with the value (starting from an assumed 0), at most
// kStableReadingLimit readings.
DWORD StableReading(const std::function<DWORD()> &read);
// The legacy input word packed from the logic state and the digital inputs.
DWORD PackedInputs(DWORD logic, DWORD inputs);

} // namespace vodrak
