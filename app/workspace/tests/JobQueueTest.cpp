// The job queue without a printer: rows driven by the print control's state updates, copies,
// history, deletion, moves, the context menu's rules and the printing clock.
#include "app/workspace/JobQueue.h"
#include "app/workspace/TaskSize.h"
#include "records/PrtModeParam.h"
#include "platform/Clock.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

tag_PRINT_TASKITEM *NewTask(const char *name, UINT32 id, const std::string &path = "") {
    auto *task = new tag_PRINT_TASKITEM;
    std::memset(task, 0, sizeof *task);
    task->taskId = id;
    task->layerCount = 1;
    task->layers[0].sourceKind = 1;
    std::snprintf(task->layers[0].path, sizeof task->layers[0].path, "%s", path.c_str());
    std::snprintf(task->taskName, sizeof task->taskName, "%s", name);
    task->copies = 1;
    task->copiesAcross = task->copiesAlong = 1;
    task->passCount = 4;
    return task;
}

std::vector<std::string> Names(const zira::JobQueue &q) {
    std::vector<std::string> names;
    for (int i = 0; i < q.Count(); ++i)
        names.push_back(q.Text(i, 1));
    return names;
}

using Strings = std::vector<std::string>;

TEST(JobQueue, CopiesCountDownAndTheLastGoesToTheHistory) {
    plat::test::TempFolder folder;
    zira::JobQueue q({}, folder.Path(), false);
    tag_PRINT_TASKITEM *task = NewTask("three", 1, folder / "three.prt");
    task->copies = 3;
    task->taskFlags = 0x100000; // the direction flips per copy
    q.AddTaskItem(task);
    std::vector<int> copies;
    std::vector<UINT32> reverse;
    for (int copy = 0; copy < 3; ++copy) {
        task->queueState = 1;
        q.UpdateTaskState(task, 1, 0, 0);
        EXPECT_EQ(1, q.Image(0));
        task->queueState = 0;
        q.UpdateTaskState(task, 4, 100, 0);
        if (q.Count()) {
            copies.push_back(std::stoi(q.Text(0, 5)));
            reverse.push_back(task->reverseStart);
        }
    }
    EXPECT_EQ((std::vector<int>{2, 1}), copies);
    EXPECT_EQ((std::vector<UINT32>{1, 0}), reverse);
    EXPECT_EQ(0, q.Count());
    ASSERT_EQ(1, q.HistoryCount());
    EXPECT_STREQ("three", q.HistoryAt(0)->taskName);
    // The history is on disk at once.
    EXPECT_EQ(1u, zira::LoadHistory(folder.Path()).size());
}

TEST(JobQueue, ForceRemovesAtOnceAndOtherKindsAreNotKept) {
    zira::JobQueue q({}, "", false);
    tag_PRINT_TASKITEM *file = NewTask("file", 1);
    file->copies = 5;
    tag_PRINT_TASKITEM *spool = NewTask("spool", 2);
    spool->layers[0].sourceKind = 0;
    q.AddTaskItem(file);
    q.AddTaskItem(spool);
    q.UpdateTaskState(file, 4, 0, 1);
    q.UpdateTaskState(spool, 4, 0, 0);
    EXPECT_EQ(0, q.Count());
    EXPECT_EQ(1, q.HistoryCount());
}

// The task the print control runs is found by its record: a chart appended behind two waiting
// rows runs and leaves without touching them, and a task that is not queued changes nothing.
TEST(JobQueue, UpdatesActOnTheTasksOwnRow) {
    zira::JobQueue q({}, "", false);
    q.AddTaskItem(NewTask("a", 1));
    q.AddTaskItem(NewTask("b", 2));
    tag_PRINT_TASKITEM *chart = NewTask("chart", 3);
    chart->layers[0].sourceKind = 0;
    q.AddTaskItem(chart);
    const std::string waitingA = q.Text(0, 4);
    q.UpdateTaskState(chart, 1, 0, 0);
    EXPECT_EQ(2, q.CurrentRow());
    EXPECT_EQ(waitingA, q.Text(0, 4));
    EXPECT_EQ(0, q.Image(0));
    q.UpdateTaskState(chart, 4, 100, 0);
    EXPECT_EQ((Strings{"a", "b"}), Names(q));
    tag_PRINT_TASKITEM stranger{};
    q.UpdateTaskState(&stranger, 4, 0, 1);
    q.UpdateTaskState(nullptr, 3, 0, 0);
    EXPECT_EQ((Strings{"a", "b"}), Names(q));
}

TEST(JobQueue, TheLastCopyDeletesItsFilesWhenAsked) {
    plat::test::TempFolder folder;
    const std::string raster = folder / "gone.prt";
    std::ofstream(raster) << "x";
    std::ofstream(raster + ".pvw2") << "x";
    zira::JobQueue q({}, "", false);
    tag_PRINT_TASKITEM *task = NewTask("gone", 1, raster);
    task->taskFlags = 0x10000000;
    task->copies = 2;
    q.AddTaskItem(task);
    q.UpdateTaskState(task, 4, 0, 0);
    EXPECT_TRUE(std::filesystem::exists(raster));
    q.UpdateTaskState(task, 4, 0, 0);
    EXPECT_FALSE(std::filesystem::exists(raster));
    EXPECT_FALSE(std::filesystem::exists(raster + ".pvw2"));
}

TEST(JobQueue, TheHistoryKeepsTheTenNewest) {
    plat::test::TempFolder folder;
    {
        zira::JobQueue q({}, folder.Path(), false);
        for (UINT32 i = 1; i <= 11; ++i) {
            tag_PRINT_TASKITEM *task = NewTask(("t" + std::to_string(i)).c_str(), i);
            q.AddTaskItem(task);
            q.UpdateTaskState(task, 4, 0, 0);
        }
        EXPECT_EQ(10, q.HistoryCount());
    }
    // The file: the ten records, then the sum of all their bytes.
    std::ifstream in(folder / "LogFile/history.dat", std::ios::binary);
    const std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(10u * 2312u + 4u, bytes.size());
    UINT32 sum = 0;
    for (size_t i = 0; i + 4 < bytes.size(); ++i)
        sum += bytes[i];
    const size_t at = bytes.size() - 4;
    EXPECT_EQ(sum, UINT32(bytes[at]) | UINT32(bytes[at + 1]) << 8 | UINT32(bytes[at + 2]) << 16 |
                       UINT32(bytes[at + 3]) << 24);
    zira::JobQueue again({}, folder.Path(), false);
    ASSERT_EQ(10, again.HistoryCount());
    EXPECT_EQ(2u, again.HistoryAt(0)->taskId);
    EXPECT_EQ(11u, again.HistoryAt(9)->taskId);
    // Emptied entry by entry, it stays empty after a restart.
    while (again.HistoryCount())
        EXPECT_TRUE(again.TakeHistory(0));
    EXPECT_FALSE(again.TakeHistory(0));
    zira::JobQueue third({}, folder.Path(), false);
    EXPECT_EQ(0, third.HistoryCount());
}

// The next task is chosen by the start (without a print control here, none starts): the row it
// chose is the current one.
tag_PRINT_TASKITEM *ChooseNext(zira::JobQueue &q, bool restart) {
    EXPECT_EQ(zira::NextTaskStart::NotStarted, q.StartNextTask(restart, FALSE, {}));
    return q.TaskAt(q.CurrentRow());
}

TEST(JobQueue, CycleModeWrapsAndNeverRemoves) {
    zira::JobQueue q({}, "", true);
    q.AddTaskItem(NewTask("a", 1));
    q.AddTaskItem(NewTask("b", 2));
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        tag_PRINT_TASKITEM *task = ChooseNext(q, false);
        order.push_back(task->taskName);
        q.UpdateTaskState(task, 1, 0, 0);
        q.UpdateTaskState(task, 4, 0, 0);
    }
    EXPECT_EQ((Strings{"a", "b", "a", "b", "a"}), order);
    EXPECT_EQ(2, q.Count());
    EXPECT_EQ(0, q.HistoryCount());
    EXPECT_STREQ("b", ChooseNext(q, false)->taskName);
    EXPECT_STREQ("a", ChooseNext(q, true)->taskName);
}

// The wait before a start comes after the choice, only when there is a task; a wait given up,
// or one at whose end the chosen row is gone, starts nothing.
TEST(JobQueue, TheWaitBeforeAStartComesAfterTheChoice) {
    zira::JobQueue q({}, "", true);
    int waits = 0;
    EXPECT_EQ(zira::NextTaskStart::None,
              q.StartNextTask(false, FALSE, [&] { return ++waits, true; }));
    EXPECT_EQ(0, waits);
    q.AddTaskItem(NewTask("a", 1));
    q.AddTaskItem(NewTask("b", 2));
    EXPECT_EQ(zira::NextTaskStart::NotStarted,
              q.StartNextTask(false, FALSE, [&] { return ++waits, false; }));
    EXPECT_EQ(1, waits);
    EXPECT_EQ(0, q.CurrentRow()) << "chosen, still queued";
    EXPECT_EQ(zira::NextTaskStart::NotStarted, q.StartNextTask(false, FALSE, [&] {
        q.DeleteRows({1});
        return true;
    }));
    EXPECT_EQ(1, q.Count());
}

// A new row's time stands without the clock's trailing blank; a resumable job that goes round in
// cycle mode shows as done; after the properties dialog the passes are a bare count and the image
// follows the task (an edited stopped job gives up its resume point).
TEST(JobQueue, NewCycledAndEditedRows) {
    zira::JobQueue cycle({}, "", true);
    tag_PRINT_TASKITEM *task = NewTask("a", 1);
    task->resumeState = 1;
    cycle.AddTaskItem(task);
    EXPECT_EQ("00:00:00", cycle.Text(0, 7));
    EXPECT_EQ(5, cycle.Image(0));
    ASSERT_EQ(task, ChooseNext(cycle, false));
    cycle.UpdateTaskState(task, 1, 0, 0);
    EXPECT_EQ(1, cycle.Image(0));
    cycle.UpdateTaskState(task, 4, 0, 0);
    EXPECT_EQ(1, cycle.Count());
    EXPECT_EQ(0, cycle.Image(0));

    zira::JobQueue q({}, "", false);
    tag_PRTMODE_PARAM mode;
    std::memset(&mode, 0, sizeof mode);
    tag_PRINT_TASKITEM *edited = NewTask("b", 2);
    edited->printMode = &mode; // a mode without a name
    edited->resumeState = 1;
    q.AddTaskItem(edited);
    EXPECT_EQ("-4P", q.Text(0, 3));
    EXPECT_EQ(5, q.Image(0));
    edited->resumeState = 0;
    edited->passCount = 6;
    q.TaskEdited(0);
    EXPECT_EQ("6P", q.Text(0, 3));
    EXPECT_EQ(0, q.Image(0));
    EXPECT_EQ("00:00:00", q.Text(0, 7));
    edited->printMode = nullptr;
}

TEST(JobQueue, DeleteSkipsBusyRowsAndMovesKeepABusyRowZero) {
    zira::JobQueue q({}, "", false);
    for (UINT32 i = 0; i < 5; ++i)
        q.AddTaskItem(NewTask(("r" + std::to_string(i)).c_str(), i));
    q.TaskAt(0)->queueState = 1;
    q.DeleteRows({0, 2, 4});
    EXPECT_EQ((Strings{"r0", "r1", "r3"}), Names(q));
    EXPECT_EQ(1, q.Move(2, zira::kCmdPriorityFirst));
    EXPECT_EQ((Strings{"r0", "r3", "r1"}), Names(q));
    EXPECT_EQ(2, q.Move(1, zira::kCmdPriorityLast));
    EXPECT_EQ(1, q.Move(2, zira::kCmdPriorityUp));
    EXPECT_EQ(2, q.Move(1, zira::kCmdPriorityDown));
    EXPECT_EQ((Strings{"r0", "r1", "r3"}), Names(q));
    EXPECT_EQ(0, q.SwapWithNext(-1));
    EXPECT_EQ(-1, q.SwapWithNext(2));
    q.TaskAt(0)->queueState = 0;
    EXPECT_EQ(0, q.Move(2, zira::kCmdPriorityFirst));
}

TEST(JobQueue, MenuRules) {
    zira::JobQueue q({}, "", false);
    zira::QueueMenuState m = q.MenuFor({}, false);
    EXPECT_FALSE(m.start);
    EXPECT_FALSE(m.remove || m.up || m.properties || m.reprint || m.endTask || m.stopQueue);
    for (UINT32 i = 0; i < 3; ++i)
        q.AddTaskItem(NewTask("r", i));
    // Row 0 waiting: no way up, no reprint; the last row: no way down.
    m = q.MenuFor({0}, false);
    EXPECT_TRUE(m.start && m.remove && m.down && m.properties);
    EXPECT_FALSE(m.up || m.top || m.reprint || m.resumeText);
    m = q.MenuFor({2}, false);
    EXPECT_FALSE(m.down || m.bottom);
    EXPECT_TRUE(m.up && m.top);
    // Several rows: no moves, no properties.
    m = q.MenuFor({1, 2}, false);
    EXPECT_FALSE(m.up || m.down || m.properties);
    EXPECT_TRUE(m.remove);
    // Row 0 prints: start greyed, row 1 cannot pass it, row 0 cannot be deleted or moved.
    q.TaskAt(0)->queueState = 1;
    m = q.MenuFor({1}, true);
    EXPECT_FALSE(m.start || m.up || m.top);
    EXPECT_TRUE(m.endTask && m.stopQueue && m.down);
    m = q.MenuFor({0}, true);
    EXPECT_FALSE(m.remove || m.down);
    // A stopped row 0 that can be resumed, while idle: resume wording and reprint.
    q.TaskAt(0)->queueState = 0;
    q.TaskAt(0)->resumeState = 1;
    m = q.MenuFor({0}, false);
    EXPECT_TRUE(m.resumeText && m.reprint && m.start);
    m = q.MenuFor({1}, false);
    EXPECT_FALSE(m.resumeText || m.reprint);
}

TEST(JobQueue, ThePrintingClockSkipsPausesAndBlinks) {
    plat::SteppedClock clock;
    zira::JobQueue q({}, "", false);
    tag_PRINT_TASKITEM *task = NewTask("t", 1);
    q.AddTaskItem(task);
    q.UpdateTaskState(task, 1, 0, 0);
    for (int i = 0; i < 3; ++i) {
        Sleep(1000);
        q.OnClockTick();
    }
    EXPECT_EQ("00:00:03 ", q.Text(0, 7));
    q.UpdateTaskState(task, 2, 0, 0);
    std::vector<std::string> blink;
    for (int i = 0; i < 4; ++i) {
        Sleep(1000);
        q.OnClockTick();
        blink.push_back(q.Text(0, 7));
    }
    EXPECT_EQ(3u, q.GetPrintSeconds());
    EXPECT_NE(blink[0], blink[1]);
    EXPECT_EQ(blink[0], blink[2]);
    EXPECT_TRUE(blink[0].empty() || blink[1].empty());
    q.UpdateTaskState(task, 1, 2, 0);
    Sleep(61000);
    q.OnClockTick();
    EXPECT_EQ("00:01:04 ", q.Text(0, 7));
    EXPECT_EQ(64u, q.GetPrintSeconds());
}

TEST(TaskSize, GapsOfFractionalCopies) {
    struct Case {
        FLOAT across, width;
    } cases[] = {{2.5f, 270.0f}, {2.0f, 210.0f}, {2.005f, 210.5f}, {1.0f, 100.0f}};
    for (const Case &c : cases) {
        tag_PRINT_TASKITEM task{};
        task.cropRight = 100;
        task.cropBottom = 50;
        task.copiesAcross = c.across;
        task.copiesAlong = 2;
        task.copyGapX = 10;
        task.copyGapY = 5;
        const zira::TaskPrintSize size = zira::PrintSizeOf(task);
        EXPECT_NEAR(c.width, size.width, 0.01) << c.across;
        EXPECT_NEAR(105.0f, size.height, 0.01);
    }
    tag_PRINT_TASKITEM task{};
    task.cropRight = 1000;
    task.cropBottom = 500;
    task.copiesAcross = task.copiesAlong = 1;
    EXPECT_EQ("W:1000.0mm H:500.0mm (0.50sq.m)", zira::TaskSizeText(task));
}

} // namespace
