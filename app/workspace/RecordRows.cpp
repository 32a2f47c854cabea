/*
 * Turns a print record into the six texts of a report row and fits the row's columns into a list's
 * width. RecordRowTexts builds the columns in their order, taking the size from PrintSizeOf and
 * the last column from RecordResultText, which reads the result's kind, its interrupted bit and
 * its code together with the share of passes printed. FitRecordColumns works on pixel widths alone
 * and knows nothing of the window.
 */
#include "app/workspace/RecordRows.h"

#include "app/core/AppStrings.h"
#include "app/core/Duration.h"
#include "app/core/PrintRecordFile.h"
#include "app/res/TextIds.h"
#include "app/workspace/TaskSize.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zira {

namespace {

// Share of passes printed, rounded down, computed in 64 bits so passesPrinted × 100 cannot
// overflow; 0 when the record has no passes. Example: 3 of 8 passes gives 300 / 8 = 37.
int PercentPrinted(const tag_PRINT_RECORD &record) {
    if (record.totalPasses == 0) return 0;
    return static_cast<int>(UINT64{record.passesPrinted} * 100 / record.totalPasses);
}

} // namespace

std::string RecordResultText(const tag_PRINT_RECORD &record) {
    char text[160];
    switch (RecordResultOf(record.result)) {
    case RecordResult::Stopped:
        std::snprintf(text, sizeof text,
                      LoadAppString(IDS_RECORD_STOPPED, "Stopped at %d%%").GetString(),
                      PercentPrinted(record));
        return text;
    case RecordResult::Failed:
        // A failure with the interrupted bit set shows the share only, without the code.
        if (record.result & kRecordInterrupted) {
            std::snprintf(text, sizeof text,
                          LoadAppString(IDS_RECORD_INTERRUPTED, "Interrupted at %d%%").GetString(),
                          PercentPrinted(record));
            return text;
        }
        std::snprintf(text, sizeof text,
                      LoadAppString(IDS_RECORD_FAILED, "Failed at %d%% (%d)").GetString(),
                      PercentPrinted(record), static_cast<int>(record.result & kRecordCodeMask));
        return text;
    case RecordResult::Finished:
    default:
        return std::string(LoadAppString(IDS_RECORD_FINISHED, "Finished").GetString());
    }
}

std::array<std::string, kRecordColumns> RecordRowTexts(const tag_PRINT_RECORD &record) {
    std::array<std::string, kRecordColumns> texts;
    char text[160];
    const tag_PRINT_TASKITEM &task = record.task;
    std::snprintf(text, sizeof text, "%u", task.taskId);
    texts[0] = text;
    // taskName may fill its whole array without a terminator; strnlen stops at the array's end.
    texts[1].assign(task.taskName, strnlen(task.taskName, sizeof task.taskName));
    const TaskPrintSize size = PrintSizeOf(task);
    std::snprintf(text, sizeof text, "W:%0.1fmm H:%0.1fmm [%0.2fsq.m] %uP", double(size.width),
                  double(size.height), double(size.area), task.passCount);
    texts[2] = text;
    const SYSTEMTIME &start = record.startTime;
    // Two-digit year: 2024 gives 24, and a year of 2000 or earlier shows 00. A start of 2024-03-07
    // 09:05 reads "24-3-7 09:05".
    const int year = start.wYear > 2000 ? start.wYear - 2000 : 0;
    std::snprintf(text, sizeof text, "%02d-%d-%d %02d:%02d", year, start.wMonth, start.wDay,
                  start.wHour, start.wMinute);
    texts[3] = text;
    const INT64 seconds = ElapsedSeconds(record.startTime, record.endTime);
    // Hours are not wrapped at a day: 3725 seconds give 01:02:05, and 90000 give 25:00:00.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    texts[4] = text;
    texts[5] = RecordResultText(record);
    return texts;
}

RecordColumnWidths FitRecordColumns(const RecordColumnWidths &widths,
                                    const RecordColumnWidths &needs, int room) {
    room = std::max(room, 0);
    int total = 0, slack = 0;
    for (int i = 0; i < kRecordColumns; ++i) {
        total += widths[size_t(i)];
        slack += std::max(0, widths[size_t(i)] - needs[size_t(i)]);
    }
    // A list at least as wide as all the columns together keeps them unchanged.
    if (room >= total) return widths;
    RecordColumnWidths fitted = widths;
    // The room beyond the texts first, shared in proportion to what each column has of it.
    const int take = std::min(total - room, slack);
    // Example: widths total 800, room 700, slack 150, so take is 100. A column 60 px beyond its
    // need gives up 60 × 100 / 150 = 40.
    int taken = 0;
    for (size_t i = 0; i < fitted.size() && slack > 0; ++i) {
        const int share = std::max(0, widths[i] - needs[i]) * take / slack;
        fitted[i] -= share;
        taken += share;
    }
    // Shares round down; the pixels still missing are taken one at a time, going round the
    // columns, from those still wider than their need.
    for (size_t i = 0; taken < take; i = (i + 1) % fitted.size())
        if (fitted[i] > needs[i]) --fitted[i], ++taken;
    // The slack covered the whole shortfall.
    if (total - take <= room) return fitted;
    // Then every column alike.
    const int now = total - take;
    int used = 0;
    for (size_t i = 0; i < fitted.size(); ++i) {
        // Each column scales by room / now: with room 500 and now 650, a column of 120 becomes 92.
        // The last column takes what the others left, so rounding loses no pixel.
        fitted[i] = i + 1 < fitted.size() ? fitted[i] * room / now : room - used;
        used += fitted[i];
    }
    return fitted;
}

} // namespace zira
