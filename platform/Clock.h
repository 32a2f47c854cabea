// The one clock behind every time figure of the system: GetTickCount, Sleep, timers and every wait
// with a time-out. It runs in real time, or N times faster when the environment variable
// ZIRA_TIME_SCALE is N (read once, at the first use of the clock), or when a test sets the scale.
// Threads keep their real interleaving; only the time they see and wait for is scaled.
#pragma once

#include "platform/WinTypes.h"

#include <chrono>

namespace plat {

class Clock {
public:
    // Scaled milliseconds since an arbitrary start. Monotonic, also across changes of the scale.
    static ULONGLONG Now();
    // Scaled microseconds.
    static ULONGLONG NowMicroseconds();
    // The current scale (1 = real time).
    static double Scale();
    // The real time that passes while the clock advances by the given scaled milliseconds at the
    // current scale.
    static std::chrono::nanoseconds RealDuration(ULONGLONG scaledMs);
};

// Sets the scale: values below 1 (and NaN or infinity) are taken as 1. Scaled time goes on from
// where it stands, so Now() never jumps back. Waits that are running pick up the new scale
// within a short real time.
void SetTimeScale(double scale);

} // namespace plat

// Scaled milliseconds; GetTickCount wraps after 2^32 ms as on the original platform.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// Sleeps for the scaled milliseconds; Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD milliseconds);
