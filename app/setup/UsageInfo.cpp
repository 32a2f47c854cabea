/*
 * Turns the stored usage block and print records into display text. Every block field is read by
 * At at a fixed byte offset, so the block is never cast to a struct. InkUsageRows walks the
 * sixteen channel entries picked by the mask, and UsageCreationDate and UsageCounters format
 * single fields. PrintRecordRow builds one record's row, using RecordSeconds and DurationText for
 * its duration column. Every function only reads its inputs and keeps no state.
 */
#include "app/setup/UsageInfo.h"

#include "app/core/PrintRecordFile.h"
#include "app/core/UsageRecord.h"

#include <cstring>

namespace zira {

namespace {

// Byte offsets into the usage block: channel c's entry starts at kEntry + kEntrySize*c, with its
// number and own name at fixed offsets inside it, so channel 2's entry starts at 4 + 116*2 = 236.
constexpr size_t kEntry = 4, kEntrySize = 116, kEntryNumber = 8, kEntryName = 28;
constexpr size_t kYear = 1860, kMonth = 1862, kDay = 1863, kMask = 1884;
// The per-channel amounts are arrays indexed by channel: the total holds 2 bytes per channel and
// the others 4, so channel c reads at offset + 2c or offset + 4c.
constexpr size_t kTotal = 1892, kFourth = 1924, kSinceStart = 1988, kMonthAmount = 2136;
constexpr size_t kCounters[4] = {2072, 2068, 2104, 2108};

// Copies sizeof(T) bytes instead of dereferencing a cast pointer, so a field at any offset reads
// without alignment rules; the value comes out in host byte order.
template <typename T> T At(const BYTE *block, size_t offset) {
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

// Days since 1970-01-01 of a civil date.
INT64 DaysOf(int y, int m, int d) {
    // Counts years from March, which puts the leap day at the end of a year: January and February
    // belong to the year before.
    y -= m <= 2;
    // Floors toward minus infinity for negative years; each 400-year era has 146097 days.
    const INT64 era = (y >= 0 ? y : y - 399) / 400;
    const INT64 yoe = y - era * 400;
    const INT64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const INT64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Tracing 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Takes the fields as they stand, with no time zone, so two times from the same clock subtract
// correctly.
INT64 SecondsOf(const SYSTEMTIME &t) {
    return DaysOf(t.wYear, t.wMonth, t.wDay) * 86400 + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
}

} // namespace

// Rows come in channel order 0..15, one for each set mask bit; a zero mask gives no rows.
std::vector<InkUsageRow> InkUsageRows(const BYTE *block, const InkNameTable &names) {
    std::vector<InkUsageRow> rows;
    const UINT32 mask = At<UINT32>(block, kMask);
    for (int c = 0; c < 16; ++c) {
        if (!(mask & (1u << c))) continue;
        const size_t entry = kEntry + kEntrySize * static_cast<size_t>(c);
        InkUsageRow row;
        row.cells[0].Format("%d-%d", static_cast<int>(At<UINT16>(block, entry + kEntryNumber)), c);
        // One byte longer than the field and zeroed, so the copied name ends with a NUL even when
        // it fills its field.
        char own[kEntrySize - kEntryName + 1] = {};
        std::memcpy(own, block + entry + kEntryName, kEntrySize - kEntryName);
        const tag_InkNameEntry &ink = names[static_cast<size_t>(c)];
        // The name table wins when its entry is present and non-empty, cut to 32 characters
        // because it may lack a terminator; otherwise the entry's own name; otherwise asterisks.
        if (ink.present && ink.name[0])
            row.cells[1] = CString(ink.name).Left(static_cast<int>(strnlen(ink.name, 32)));
        else if (own[0])
            row.cells[1] = own;
        else
            row.cells[1] = "******";
        const auto ci = static_cast<size_t>(c);
        row.cells[2].Format("%dml", static_cast<int>(At<UINT16>(block, kTotal + 2 * ci)));
        row.cells[3].Format("%dml", static_cast<int>(At<UINT32>(block, kSinceStart + 4 * ci)));
        row.cells[4].Format("%dml", static_cast<int>(At<UINT32>(block, kMonthAmount + 4 * ci)));
        row.cells[5].Format("%dml", static_cast<int>(At<UINT32>(block, kFourth + 4 * ci)));
        rows.push_back(row);
    }
    return rows;
}

CString UsageCreationDate(const BYTE *block) {
    CString text;
    text.Format("%d-%2d-%02d", static_cast<int>(At<UINT16>(block, kYear)),
                static_cast<int>(block[kMonth]), static_cast<int>(block[kDay]));
    return text;
}

// Each counter is stored in hundredths: 12345 gives "123.45".
void UsageCounters(const BYTE *block, CString counters[4]) {
    for (int i = 0; i < 4; ++i)
        counters[i].Format("%0.2f", static_cast<double>(At<UINT32>(block, kCounters[i])) / 100.0);
}

INT64 RecordSeconds(const SYSTEMTIME &start, const SYSTEMTIME &end) {
    return SecondsOf(end) - SecondsOf(start);
}

CString DurationText(INT64 seconds) {
    CString text;
    // A negative span shows as dashes rather than a signed time.
    if (seconds < 0) return "--:--:--";
    // Hours are not wrapped at 24: 90061 seconds gives "25:01:01".
    text.Format("%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

RecordRow PrintRecordRow(int index, const tag_PRINT_RECORD &r, const CString resultTexts[3]) {
    RecordRow row;
    row.cells[0].Format("%d", index);
    // The task name may fill its field with no terminator; the extra zeroed byte ends it.
    char name[sizeof r.task.taskName + 1] = {};
    std::memcpy(name, r.task.taskName, sizeof r.task.taskName);
    row.cells[1] = name;
    // Years after 2000 lose their century; any other year shows as 0.
    row.cells[2].Format("%02d-%d-%d %02d:%02d",
                        r.startTime.wYear > 2000 ? r.startTime.wYear - 2000 : 0, r.startTime.wMonth,
                        r.startTime.wDay, r.startTime.wHour, r.startTime.wMinute);
    row.cells[3] = DurationText(RecordSeconds(r.startTime, r.endTime));
    // A record without passes has printed nothing of them: 0 %.
    const int percent =
        r.totalPasses ? static_cast<int>(static_cast<UINT64>(r.passesPrinted) * 100 / r.totalPasses)
                      : 0;
    CString result;
    // Finished shows text 0 alone, Stopped formats the percent into text 1, and Failed formats the
    // percent and the masked code into text 2. The percent is computed in 64 bits so
    // passesPrinted*100 cannot wrap: 3 of 4 passes gives 75.
    switch (RecordResultOf(r.result)) {
    case RecordResult::Finished:
        result = resultTexts[0];
        break;
    case RecordResult::Stopped:
        result.Format(resultTexts[1], percent);
        break;
    case RecordResult::Failed:
        result.Format(resultTexts[2], percent, static_cast<int>(r.result & kRecordCodeMask));
        break;
    }
    CString tail;
    // Appended to every result: area and length with two decimals, then passes printed over total
    // passes.
    tail.Format("  %0.2fsq.m %0.2fm  %u/%u", static_cast<double>(r.printedArea),
                static_cast<double>(r.printedLength), r.passesPrinted, r.totalPasses);
    row.cells[4] = result + tail;
    return row;
}

} // namespace zira
