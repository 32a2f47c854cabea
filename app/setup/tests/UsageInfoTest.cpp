// The usage statistics: ink rows by the mask with their name fallback, the counters, the print
// records up to a damaged one, durations on the calendar, result texts; the stored block is never
// written by the dialog.
#include "app/core/PrintRecordFile.h"
#include "app/core/UsageRecord.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/res/SetupInfoRes.h"
#include "app/setup/UsageInfo.h"
#include "app/setup/UsageInfoDlg.h"
#include "platform/MessageBox.h"
#include "platform/ui/TestKit.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Copies the bytes of v into the block at a byte offset, with no alignment needed.
template <typename T> void Put(std::vector<BYTE> &b, size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

// Builds a usage block. The creation date sits at 1860 to 1863. The mask at 1884 enables channels
// 0, 2 and 15. Each channel's 116-byte entry starts at 4 + 116 × c, with its code at +8 and its
// name at +28. The four ink counters follow at 1892, 1988, 2136 and 1924, and the global counters
// at 2068 to 2108.
std::vector<BYTE> UsageBlock() {
    std::vector<BYTE> b(zira::kUsageBlockSize, 0);
    Put<UINT16>(b, 1860, 2026);
    b[1862] = 3;
    b[1863] = 7;
    Put<UINT32>(b, 1884, 0x8005); // channels 0, 2, 15
    for (int c : {0, 2, 15}) {
        const size_t e = 4 + 116 * size_t(c);
        Put<UINT16>(b, e + 8, UINT16(40 + c));
        Put<UINT16>(b, 1892 + 2 * size_t(c), UINT16(1000 + c));
        Put<UINT32>(b, 1988 + 4 * size_t(c), UINT32(10 + c));
        Put<UINT32>(b, 2136 + 4 * size_t(c), UINT32(200 + c));
        Put<UINT32>(b, 1924 + 4 * size_t(c), UINT32(300 + c));
    }
    // Only channel 2 gets a name of its own. Channel 0 falls back to the table's name, and channel
    // 15, having neither, shows "******".
    std::strcpy(reinterpret_cast<char *>(b.data() + 4 + 116 * 2 + 28), "Own name");
    // The counters are printed divided by 100 with two decimals: 12345 becomes "123.45" and 5
    // becomes "0.05".
    Put<UINT32>(b, 2072, 12345);
    Put<UINT32>(b, 2068, 5);
    Put<UINT32>(b, 2104, 0);
    Put<UINT32>(b, 2108, 100);
    return b;
}

SYSTEMTIME At(int y, int mo, int d, int h, int mi, int s) {
    SYSTEMTIME t{};
    t.wYear = WORD(y);
    t.wMonth = WORD(mo);
    t.wDay = WORD(d);
    t.wHour = WORD(h);
    t.wMinute = WORD(mi);
    t.wSecond = WORD(s);
    return t;
}

TEST(UsageInfo, InkRowsByMaskWithNameFallbackAndCounters) {
    const std::vector<BYTE> block = UsageBlock();
    zira::InkNameTable names{};
    names[0].present = 1;
    std::strcpy(names[0].name, "Cyan");
    // Only channels set in the mask make rows, in channel order, so three rows come from the
    // 16-bit mask 0x8005.
    const auto rows = zira::InkUsageRows(block.data(), names);
    ASSERT_EQ(3u, rows.size());
    const char *expected[3][6] = {
        {"40-0", "Cyan", "1000ml", "10ml", "200ml", "300ml"},
        {"42-2", "Own name", "1002ml", "12ml", "202ml", "302ml"},
        {"55-15", "******", "1015ml", "25ml", "215ml", "315ml"},
    };
    for (size_t r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_STREQ(expected[r][c], rows[r].cells[c]) << r << "," << c;
    // The month is padded with a space and the day with a zero.
    EXPECT_STREQ("2026- 3-07", zira::UsageCreationDate(block.data()));
    CString counters[4];
    zira::UsageCounters(block.data(), counters);
    EXPECT_STREQ("123.45", counters[0]);
    EXPECT_STREQ("0.05", counters[1]);
    EXPECT_STREQ("0.00", counters[2]);
    EXPECT_STREQ("1.00", counters[3]);
}

// The seconds are counted across day, month and year ends. Non-leap 2026 gives 4 hours from Feb 28
// 22:00 to Mar 1 02:00, while leap 2024 adds Feb 29 for 28 hours. Hours grow past two digits
// (120), and an end before the start shows dashes.
TEST(UsageInfo, DurationsFollowTheCalendar) {
    const struct {
        SYSTEMTIME start, end;
        const char *text;
    } cases[] = {
        {At(2026, 2, 2, 23, 0, 0), At(2026, 2, 3, 1, 30, 15), "02:30:15"},
        {At(2026, 2, 28, 22, 0, 0), At(2026, 3, 1, 2, 0, 0), "04:00:00"},
        {At(2024, 2, 28, 22, 0, 0), At(2024, 3, 1, 2, 0, 0), "28:00:00"}, // leap year
        {At(2025, 12, 31, 23, 59, 50), At(2026, 1, 1, 0, 0, 5), "00:00:15"},
        {At(2026, 1, 1, 0, 0, 0), At(2026, 1, 5, 3, 0, 0), "99:00:00"},
        {At(2026, 1, 1, 0, 0, 0), At(2026, 1, 6, 0, 0, 0), "120:00:00"},
        {At(2026, 1, 2, 0, 0, 0), At(2026, 1, 1, 0, 0, 0), "--:--:--"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(c.text, zira::DurationText(zira::RecordSeconds(c.start, c.end))) << c.text;
}

TEST(UsageInfo, RecordRowsWithResultKinds) {
    // The second and third texts take the percent printed, and the failed one also takes the code
    // held in the result's low bits.
    const CString texts[3] = {"done", "stopped %d%%", "failed %d%% (%d)"};
    tag_PRINT_RECORD r{};
    std::strcpy(r.task.taskName, "job-A");
    r.startTime = At(2026, 12, 15, 9, 5, 0);
    r.endTime = At(2026, 12, 15, 10, 6, 7);
    r.totalPasses = 8;
    r.passesPrinted = 2;
    r.printedArea = 1.5f;
    r.printedLength = 0.75f;
    const struct {
        UINT32 result, total;
        const char *text;
    } cases[] = {
        {0, 8, "done  1.50sq.m 0.75m  2/8"},
        {zira::kRecordStopped, 8, "stopped 25%  1.50sq.m 0.75m  2/8"},
        {zira::kRecordFailed | 17, 8, "failed 25% (17)  1.50sq.m 0.75m  2/8"},
        {zira::kRecordStopped, 0, "stopped 0%  1.50sq.m 0.75m  2/0"},
    };
    for (const auto &c : cases) {
        r.result = c.result;
        r.totalPasses = c.total;
        const zira::RecordRow row = zira::PrintRecordRow(3, r, texts);
        EXPECT_STREQ("3", row.cells[0]);
        EXPECT_STREQ("job-A", row.cells[1]);
        // The start is shown with a two-digit year, and the duration 09:05:00 to 10:06:07 gives
        // 01:01:07.
        EXPECT_STREQ("26-12-15 09:05", row.cells[2]);
        EXPECT_STREQ("01:01:07", row.cells[3]);
        EXPECT_STREQ(c.text, row.cells[4]);
    }
}

// The dialog: the ink rows, then the records up to the damaged one; the block it was given is
// unchanged.
TEST(UsageInfo, TheDialogShowsACopyAndTheRecordsBeforeADamagedOne) {
    plat::test::TempFolder folder;
    // Each append must report 1 for the file to hold the three records the check below relies on.
    for (int i = 0; i < 3; ++i) {
        tag_PRINT_RECORD r{};
        std::snprintf(r.task.taskName, sizeof r.task.taskName, "job-%d", i);
        r.startTime = At(2026, 12, 1 + i, 8, 0, 0);
        r.endTime = At(2026, 12, 1 + i, 9, 0, 0);
        r.totalPasses = 4;
        r.passesPrinted = 4;
        ASSERT_EQ(1, zira::AppendPrintRecord(folder.Path(), r));
    }
    {
        std::fstream f(zira::PrintRecordPath(folder.Path()),
                       std::ios::in | std::ios::out | std::ios::binary);
        // The byte at offset 2476 lands in the second record, so only job-0 is expected to be
        // listed.
        f.seekp(2376 + 100);
        f.put('\x5A');
    }
    const std::vector<BYTE> block = UsageBlock();
    // This copy is compared at the end to show that the dialog leaves the given block unchanged.
    const std::vector<BYTE> before = block;
    zira::InkNameTable names{};
    CUsageInfoDlg dialog(block.data(), names, folder.Path());
    coretest::WithDialog({[&](HWND d) {
                              EXPECT_EQ(3, dialog.InkRowCount());
                              // The records are read only after the show button is pressed, not
                              // when the dialog opens.
                              EXPECT_FALSE(dialog.RecordsLoaded());
                              coretest::Picture(d, "setup_usage_inks");
                              EXPECT_TRUE(plat::ui::test::Click(d, IDC_USAGE_SHOW_RECORDS));
                          },
                          [&](HWND d) {
                              EXPECT_TRUE(dialog.RecordsLoaded());
                              EXPECT_EQ(1, dialog.RecordRowCount());
                              EXPECT_STREQ("job-0", dialog.RecordCell(0, 1));
                              coretest::Picture(d, "setup_usage_records");
                              PostMessage(d, WM_COMMAND, IDOK, 0);
                          }},
                         [&] { dialog.DoModal(); });
    EXPECT_EQ(before, block);
}

} // namespace
