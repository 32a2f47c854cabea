#include "platform/Time.h"

#include <ctime>

namespace {

void Fill(LPSYSTEMTIME out, const std::tm &tm, long nanoseconds) {
    out->wYear = static_cast<WORD>(tm.tm_year + 1900);
    out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    out->wDay = static_cast<WORD>(tm.tm_mday);
    out->wHour = static_cast<WORD>(tm.tm_hour);
    out->wMinute = static_cast<WORD>(tm.tm_min);
    // A leap second shows as second 59, as the original platform has no second 60.
    out->wSecond = static_cast<WORD>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    out->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

void Now(LPSYSTEMTIME out, bool local) {
    if (!out) return;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    if (local)
        localtime_r(&ts.tv_sec, &tm);
    else
        gmtime_r(&ts.tv_sec, &tm);
    Fill(out, tm, ts.tv_nsec);
}

} // namespace

void GetLocalTime(LPSYSTEMTIME time) {
    Now(time, true);
}

void GetSystemTime(LPSYSTEMTIME time) {
    Now(time, false);
}
