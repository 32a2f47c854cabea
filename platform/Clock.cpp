#include "platform/Clock.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace plat {

namespace {

using RealClock = std::chrono::steady_clock;

// Scaled time = scaledBase + (real now - realBase) x scale. A change of the scale moves both bases
// to the present, so scaled time goes on from where it stood.
struct ClockState {
    std::mutex lock;
    RealClock::time_point realBase;
    double scaledBaseUs;
    double scale;
};

double SaneScale(double scale) {
    return std::isfinite(scale) && scale >= 1.0 ? scale : 1.0;
}

double ScaleFromEnvironment() {
    const char *text = std::getenv("ZIRA_TIME_SCALE");
    if (!text || !*text) return 1.0;
    char *end = nullptr;
    double value = std::strtod(text, &end);
    return *end == '\0' ? SaneScale(value) : 1.0;
}

ClockState &State() {
    static ClockState *state = [] {
        auto *s = new ClockState; // lives until exit: threads may still ask for the time then
        s->realBase = RealClock::now();
        // Start at the real monotonic time, so tick counts look like an uptime.
        s->scaledBaseUs =
            std::chrono::duration<double, std::micro>(s->realBase.time_since_epoch()).count();
        s->scale = ScaleFromEnvironment();
        return s;
    }();
    return *state;
}

double NowUsLocked(ClockState &s) {
    double realUs =
        std::chrono::duration<double, std::micro>(RealClock::now() - s.realBase).count();
    return s.scaledBaseUs + realUs * s.scale;
}

} // namespace

ULONGLONG Clock::NowMicroseconds() {
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return static_cast<ULONGLONG>(NowUsLocked(s));
}

ULONGLONG Clock::Now() {
    return NowMicroseconds() / 1000;
}

double Clock::Scale() {
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.scale;
}

std::chrono::nanoseconds Clock::RealDuration(ULONGLONG scaledMs) {
    double ns = static_cast<double>(scaledMs) * 1e6 / Scale();
    constexpr double maxNs = 1e18; // about 30 years: "forever" for any wait
    return std::chrono::nanoseconds(static_cast<int64_t>(ns < maxNs ? ns : maxNs));
}

void SetTimeScale(double scale) {
    ClockState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    double nowUs = NowUsLocked(s);
    s.realBase = RealClock::now();
    s.scaledBaseUs = nowUs;
    s.scale = SaneScale(scale);
}

} // namespace plat

DWORD GetTickCount() {
    return static_cast<DWORD>(plat::Clock::Now());
}

ULONGLONG GetTickCount64() {
    return plat::Clock::Now();
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    // Sleep in slices, so that a change of the scale takes effect in a running sleep.
    constexpr auto slice = std::chrono::milliseconds(50);
    const bool forever = milliseconds == INFINITE;
    const ULONGLONG deadline = plat::Clock::Now() + milliseconds;
    for (;;) {
        ULONGLONG now = plat::Clock::Now();
        if (!forever && now >= deadline) return;
        auto real = forever ? slice : plat::Clock::RealDuration(deadline - now);
        std::this_thread::sleep_for(real < slice ? real : std::chrono::nanoseconds(slice));
    }
}
