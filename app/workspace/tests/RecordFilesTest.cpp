// The history file and the print records file: what is read back of whole, damaged and odd
// files, the result kinds and the durations.
#include "app/core/AppLog.h"
#include "app/core/Duration.h"
#include "app/core/PrintRecordFile.h"
#include "app/core/RecordFigures.h"
#include "app/core/RunningRipJob.h"
#include "app/workspace/HistoryFile.h"
#include "app/workspace/InterruptedJob.h"
#include "app/workspace/RecordRows.h"
#include "app/workspace/TaskPreview.h"
#include "platform/ui/WindowDC.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<zira::TaskPtr> Tasks(int n) {
    std::vector<zira::TaskPtr> tasks;
    for (int i = 0; i < n; ++i) {
        auto task = std::make_unique<tag_PRINT_TASKITEM>();
        std::memset(task.get(), 0, sizeof *task);
        task->taskId = UINT32(i + 1);
        task->printMode = reinterpret_cast<tag_PRTMODE_PARAM *>(task.get());
        tasks.push_back(std::move(task));
    }
    return tasks;
}

TEST(HistoryFile, WholeDamagedAndLongFiles) {
    std::vector<BYTE> twelve = zira::HistoryBytes(Tasks(12));
    ASSERT_EQ(12 * 2312 + 4u, twelve.size());
    std::vector<zira::TaskPtr> read = zira::ReadHistory(twelve.data(), twelve.size());
    ASSERT_EQ(10u, read.size());
    EXPECT_EQ(1u, read[0]->taskId);
    EXPECT_EQ(10u, read[9]->taskId);
    EXPECT_EQ(nullptr, read[0]->printMode) << "no pointer is trusted or stored";
    EXPECT_TRUE(zira::ReadHistory(twelve.data(), twelve.size() - 1).empty());
    twelve[5] ^= 1;
    EXPECT_TRUE(zira::ReadHistory(twelve.data(), twelve.size()).empty());
    const std::vector<BYTE> none = zira::HistoryBytes({});
    EXPECT_EQ(4u, none.size());
    EXPECT_TRUE(zira::ReadHistory(none.data(), none.size()).empty());
}

TEST(HistoryFile, SavedIntoAFolderMadeForIt) {
    plat::test::TempFolder folder;
    ASSERT_TRUE(zira::SaveHistory(folder.Path(), Tasks(2)));
    EXPECT_EQ(2u, zira::LoadHistory(folder.Path()).size());
    ASSERT_TRUE(zira::SaveHistory(folder.Path(), {}));
    EXPECT_EQ(4u, std::filesystem::file_size(zira::HistoryPath(folder.Path())));
    EXPECT_TRUE(zira::LoadHistory(folder.Path()).empty());
}

// A figure of a task out of its range (NaN, infinite, negative where only counts go, beyond any
// machine) is refused where history.dat or printing.dat is read, the file and the field named;
// the sound tasks of the history stay.
TEST(HistoryFile, AFigureOutOfRangeIsRefusedWithTheFileNamed) {
    plat::test::TempFolder folder;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *field;
        void (*spoil)(tag_PRINT_TASKITEM &, float, float);
    };
    const Case cases[] = {
        {"copiesAcross", [](tag_PRINT_TASKITEM &t, float, float) { t.copiesAcross = -1; }},
        {"copyGapX", [](tag_PRINT_TASKITEM &t, float, float i) { t.copyGapX = i; }},
        {"cropLeft", [](tag_PRINT_TASKITEM &t, float n, float) { t.cropLeft = n; }},
        {"cropBottom", [](tag_PRINT_TASKITEM &t, float, float) { t.cropBottom = 3e9f; }},
        {"yResolution", [](tag_PRINT_TASKITEM &t, float, float) { t.yResolution = 1e30f; }},
    };
    for (const Case &c : cases) {
        std::vector<zira::TaskPtr> tasks = Tasks(2);
        c.spoil(*tasks[1], nan, inf);
        ASSERT_TRUE(zira::SaveHistory(folder.Path(), tasks));
        std::string error;
        const std::vector<zira::TaskPtr> read = zira::LoadHistory(folder.Path(), &error);
        ASSERT_EQ(1u, read.size()) << c.field;
        EXPECT_EQ(1u, read[0]->taskId);
        EXPECT_EQ(zira::HistoryPath(folder.Path()) + ": task 2: " + c.field + " is out of range",
                  error);

        ASSERT_TRUE(zira::KeepInterruptedJob(folder.Path(), *tasks[1]));
        error.clear();
        EXPECT_EQ(nullptr, zira::LoadInterruptedJob(folder.Path(), nullptr, &error));
        EXPECT_EQ(zira::InterruptedJobPath(folder.Path()) + ": " + c.field + " is out of range",
                  error);
        ASSERT_TRUE(zira::KeepInterruptedJob(folder.Path(), *tasks[0]));
        EXPECT_NE(nullptr, zira::LoadInterruptedJob(folder.Path(), nullptr, &error));
    }
}

// Figures in range can still make a composition beyond int (a gap of 100 m beside an image of a
// fraction of a millimetre, thousands of copies): such a preview shows one copy.
TEST(TaskPreview, ACompositionBeyondIntShowsOneCopy) {
    tag_PRINT_TASKITEM task{};
    task.imageInfo.width = 10; // width in dots
    task.imageInfo.xDpi = 720;
    task.imageInfo.lines = 10;
    task.imageInfo.yDpi = 720;
    task.procFlags = 1;
    task.copiesAcross = 9999;
    task.copiesAlong = 2;
    task.copyGapX = 1e5f;
    task.copyGapY = 1;
    ASSERT_EQ(nullptr, zira::TaskFigureOutOfRange(task));
    const zira::TaskPreviewLayout layout = zira::LayTaskPreview(task, 200, 100, true);
    EXPECT_EQ(1.0f, layout.across);
    EXPECT_EQ(1.0f, layout.along);
    EXPECT_EQ(400, layout.width);
    EXPECT_EQ(100, layout.height);
}

// Only the tiles the picture can show are drawn: those inside it, one to a pixel of it, whatever
// the copies and the gaps.
TEST(TaskPreview, OnlyTheTilesThePictureShowsAreDrawn) {
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), zira::ShownTiles(10, 5, 10, 50, 1.0));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), zira::ShownTiles(10, 5, 10, 25, 1.0));
    EXPECT_EQ(std::vector<int>{0}, zira::ShownTiles(4LL + INT32_MAX, 3, 4, 100, 1.0));
    // Copies overlapping (a negative gap): those that reach into the picture.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), zira::ShownTiles(-3, 5, 10, 100, 1.0));
    // Tiles of a pixel, 9,999 across and 36,000 along, on a picture of 111 x 400.
    EXPECT_LE(zira::ShownTiles(1, 9999, 1, 9999, 111.0 / 9999).size(), 112u);
    EXPECT_LE(zira::ShownTiles(1, 36000, 1, 36000, 400.0 / 36000).size(), 401u);
    EXPECT_EQ(0u, zira::ShownTiles(5, 0, 5, 100, 1.0).size());

    // A gap held at the int's largest value draws the first copy and nothing beyond the int.
    zira::TaskPreviewLayout layout;
    layout.source = CRect(0, 0, 4, 4);
    layout.gapX = INT32_MAX;
    layout.gapY = INT32_MAX;
    layout.across = 3;
    layout.along = 2.5f;
    layout.width = 12;
    layout.height = 10;
    CClientDC screen(nullptr);
    CDC source, target;
    source.CreateCompatibleDC(&screen);
    target.CreateCompatibleDC(&screen);
    CBitmap picture, tile;
    picture.CreateCompatibleBitmap(&screen, layout.width, layout.height);
    tile.CreateCompatibleBitmap(&screen, 4, 4);
    CBitmap *oldTarget = target.SelectObject(&picture);
    CBitmap *oldSource = source.SelectObject(&tile);
    target.FillSolidRect(0, 0, layout.width, layout.height, RGB(255, 255, 255));
    source.FillSolidRect(0, 0, 4, 4, RGB(0, 0, 0));
    zira::DrawTaskTiles(target, source, layout, 0, 1.0);
    EXPECT_EQ(RGB(0, 0, 0), target.GetPixel(3, 3));
    EXPECT_EQ(RGB(255, 255, 255), target.GetPixel(5, 3));
    EXPECT_EQ(RGB(255, 255, 255), target.GetPixel(3, 5));
    source.SelectObject(oldSource);
    target.SelectObject(oldTarget);
}

tag_PRINT_RECORD Record(UINT32 id) {
    tag_PRINT_RECORD r{};
    r.task.taskId = id;
    r.checksum = zira::PrintRecordChecksum(r);
    return r;
}

TEST(PrintRecords, WholeRecordsUpToTheFirstBadSum) {
    std::vector<BYTE> bytes;
    for (UINT32 i = 1; i <= 5; ++i) {
        tag_PRINT_RECORD r = Record(i);
        const BYTE *b = reinterpret_cast<const BYTE *>(&r);
        bytes.insert(bytes.end(), b, b + sizeof r);
    }
    EXPECT_EQ(5u, zira::ReadPrintRecords(bytes.data(), bytes.size()).size());
    std::vector<BYTE> tail(bytes.begin(), bytes.begin() + 3 * sizeof(tag_PRINT_RECORD));
    tail.resize(tail.size() + 100, 7);
    EXPECT_EQ(3u, zira::ReadPrintRecords(tail.data(), tail.size()).size());
    bytes[sizeof(tag_PRINT_RECORD) + 40] ^= 1;
    const auto one = zira::ReadPrintRecords(bytes.data(), bytes.size());
    ASSERT_EQ(1u, one.size());
    EXPECT_EQ(1u, one[0].task.taskId);
}

// A record with a figure out of its range is left out and the first such named with the file;
// the records around it are read.
TEST(PrintRecords, ARecordWithAFigureOutOfRangeIsLeftOutAndNamed) {
    tag_PRINT_RECORD records[4] = {Record(1), Record(2), Record(3), Record(4)};
    records[1].printedLength = std::numeric_limits<float>::quiet_NaN();
    records[2].task.copiesAcross = std::numeric_limits<float>::infinity();
    for (tag_PRINT_RECORD &r : records)
        r.checksum = zira::PrintRecordChecksum(r);
    plat::test::TempFolder folder;
    folder.Write("REC/print_rec.dat",
                 std::string(reinterpret_cast<const char *>(records), sizeof records));
    std::string error;
    const auto read = zira::LoadPrintRecords(folder.Path(), nullptr, &error);
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ(1u, read[0].task.taskId);
    EXPECT_EQ(4u, read[1].task.taskId);
    EXPECT_EQ(zira::PrintRecordPath(folder.Path()) + ": record 2: printedLength is out of range",
              error);
}

std::vector<std::string> loggedLines;
void KeepLogLine(const char *line) {
    loggedLines.emplace_back(line);
}

// A RIP job's kept record with figures no record may have (the RIP's resolution, a crop that is
// no number, a length below 0) is held to their ranges where it is written, with one log line,
// and read back.
TEST(PrintRecords, AKeptRipJobRecordOutOfRangeIsHeldAndReadBack) {
    plat::test::TempFolder folder;
    tag_PRINT_RECORD record = Record(7);
    record.task.cropLeft = std::numeric_limits<float>::quiet_NaN();
    record.task.xResolution = 1e30f;
    record.task.yResolution = 0.5f;
    record.printedLength = -3.0f;
    ASSERT_TRUE(zira::KeepRunningRipJob(folder.Path(), record));
    std::string error;
    std::optional<tag_PRINT_RECORD> kept = zira::TakeRunningRipJob(folder.Path(), &error);
    ASSERT_TRUE(kept);
    loggedLines.clear();
    zira::SetLogSink(KeepLogLine);
    EXPECT_EQ(1, zira::AppendPrintRecord(folder.Path(), *kept));
    zira::SetLogSink(nullptr);
    EXPECT_EQ(loggedLines, std::vector<std::string>{zira::PrintRecordPath(folder.Path()) +
                                                    ": task 7: cropLeft was out of range, held "
                                                    "to its range"});
    const auto read = zira::LoadPrintRecords(folder.Path(), nullptr, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].task.taskId, 7u);
    EXPECT_EQ(read[0].task.cropLeft, 0.0f);
    EXPECT_EQ(read[0].task.xResolution, 1e5f);
    EXPECT_EQ(read[0].task.yResolution, 1.0f);
    EXPECT_EQ(read[0].printedLength, 0.0f);
}

TEST(PrintRecords, ResultKinds) {
    using zira::RecordResult;
    struct Case {
        UINT32 result;
        RecordResult kind;
    } cases[] = {{0, RecordResult::Finished},
                 {0x1000000, RecordResult::Stopped},
                 {0x2000000 | 289, RecordResult::Failed},
                 {289, RecordResult::Failed}, // older records: the code alone
                 {0x2000000, RecordResult::Failed},
                 {0x2000000 | 0x4000000, RecordResult::Failed}};
    for (const Case &c : cases)
        EXPECT_EQ(c.kind, zira::RecordResultOf(c.result)) << c.result;
    // A job the program ended under reads as interrupted, with how far it came.
    tag_PRINT_RECORD r{};
    r.totalPasses = 8;
    r.passesPrinted = 1;
    r.result = zira::kRecordFailed | zira::kRecordInterrupted;
    const std::string interrupted = zira::RecordResultText(r);
    r.result = zira::kRecordFailed;
    EXPECT_NE(zira::RecordResultText(r), interrupted);
    EXPECT_NE(std::string::npos, interrupted.find("12%")) << interrupted;
}

// A list narrower than the columns' widths takes what lies beyond their texts first (a result
// narrowed alike with the size column was cut off), then narrows them all alike; each width sum
// is the list's.
TEST(PrintRecords, ColumnsGiveUpTheRoomBeyondTheirTextsFirst) {
    const zira::RecordColumnWidths widths{60, 120, 300, 120, 100, 100};
    const zira::RecordColumnWidths needs{40, 60, 200, 110, 80, 100};
    const auto sum = [](const zira::RecordColumnWidths &w) {
        int total = 0;
        for (int v : w)
            total += v;
        return total;
    };
    EXPECT_EQ(widths, zira::FitRecordColumns(widths, needs, 1000));
    const zira::RecordColumnWidths narrower = zira::FitRecordColumns(widths, needs, 630);
    EXPECT_EQ(630, sum(narrower));
    for (size_t i = 0; i < widths.size(); ++i) {
        EXPECT_GE(narrower[i], needs[i]) << i;
        EXPECT_LE(narrower[i], widths[i]) << i;
    }
    EXPECT_EQ(100, narrower[5]); // no room beyond its text
    const zira::RecordColumnWidths narrowest = zira::FitRecordColumns(widths, needs, 300);
    EXPECT_EQ(300, sum(narrowest));
    EXPECT_LT(narrowest[5], needs[5]);
    EXPECT_EQ(0, sum(zira::FitRecordColumns(widths, needs, -5)));
}

// A failed or stopped job leaves no print time beside its raster; a finished one does; a file
// above 4 MiB is reported full.
TEST(PrintRecords, OnlyFinishedJobsMarkTheirRaster) {
    plat::test::TempFolder folder;
    tag_PRINT_RECORD r{};
    r.task.layers[0].sourceKind = 1;
    const std::string raster = folder / "r.prt";
    std::snprintf(r.task.layers[0].path, sizeof r.task.layers[0].path, "%s", raster.c_str());
    r.task.printMode = reinterpret_cast<tag_PRTMODE_PARAM *>(&r);
    for (UINT32 result : {0x2000000u | 289u, 0x1000000u, 289u}) {
        r.result = result;
        EXPECT_EQ(1, zira::AppendPrintRecord(folder.Path(), r));
    }
    EXPECT_FALSE(std::filesystem::exists(raster + ".rtk"));
    r.result = 0;
    EXPECT_EQ(1, zira::AppendPrintRecord(folder.Path(), r));
    EXPECT_EQ(16u, std::filesystem::file_size(raster + ".rtk"));
    bool full = true;
    const auto records = zira::LoadPrintRecords(folder.Path(), &full);
    ASSERT_EQ(4u, records.size());
    EXPECT_FALSE(full);
    EXPECT_EQ(nullptr, records[0].task.printMode);
    std::filesystem::resize_file(zira::PrintRecordPath(folder.Path()), (4u << 20) + 1);
    zira::LoadPrintRecords(folder.Path(), &full);
    EXPECT_TRUE(full);
}

TEST(Duration, RealCalendar) {
    auto at = [](WORD y, WORD mo, WORD d, WORD h, WORD mi) {
        SYSTEMTIME t{};
        t.wYear = y, t.wMonth = mo, t.wDay = d, t.wHour = h, t.wMinute = mi;
        return t;
    };
    struct Case {
        SYSTEMTIME start, end;
        INT64 seconds;
    } cases[] = {
        {at(2026, 3, 4, 23, 50), at(2026, 3, 5, 0, 20), 1800},
        {at(2026, 1, 31, 23, 0), at(2026, 2, 1, 1, 0), 7200},
        {at(2025, 12, 31, 23, 30), at(2026, 1, 1, 0, 30), 3600},
        {at(2024, 2, 28, 12, 0), at(2024, 3, 1, 12, 0), 2 * 86400},
        {at(2026, 1, 1, 0, 30), at(2025, 12, 31, 23, 30), 0},
        {at(2026, 13, 1, 0, 0), at(2026, 1, 1, 0, 0), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.seconds, zira::ElapsedSeconds(c.start, c.end)) << c.start.wMonth;
}

} // namespace
