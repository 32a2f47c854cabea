/*
 * Converts each SYSTEMTIME to seconds since 1970-01-01 by counting civil days, then subtracts. An
 * out-of-range field or a negative difference gives 0.
 */
#include "app/core/Duration.h"

namespace zira {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
INT64 DaysFromCivil(INT64 y, unsigned m, unsigned d) {
    // Years start in March here, so January and February belong to the previous year and the leap
    // day ends the year. For 2024-02-29, y becomes 2023 and doy comes out as 365.
    y -= m <= 2;
    const INT64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<INT64>(doe) - 719468;
}

bool IsDate(const SYSTEMTIME &t) {
    return t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31 && t.wHour < 24 &&
           t.wMinute < 60 && t.wSecond < 61;
}

INT64 SecondsOf(const SYSTEMTIME &t) {
    return DaysFromCivil(t.wYear, t.wMonth, t.wDay) * 86400 + t.wHour * 3600 + t.wMinute * 60 +
           t.wSecond;
}

} // namespace

INT64 ElapsedSeconds(const SYSTEMTIME &start, const SYSTEMTIME &end) {
    if (!IsDate(start) || !IsDate(end)) return 0;
    const INT64 seconds = SecondsOf(end) - SecondsOf(start);
    return seconds > 0 ? seconds : 0;
}

} // namespace zira
