// The main road of a raster job on the simulated printer: a raster file becomes a task, waits in
// the job queue, is started by the application's print control on the real print manager and
// leaves its record, its print time and a history entry that survives a restart. The queue is
// the workspace's, behind the main window the print control talks to.
#include "tests/QueueFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zira::test {

namespace {

TEST_F(QueueOnSim, ARasterFilePrintsFromTheQueueIntoTheRecordsAndTheHistory) {
    StartQueue();
    if (HasFatalFailure()) return;
    const std::string raster = Raster("road");
    ASSERT_TRUE(app->AddFileToQueue(raster.c_str(), nullptr, TRUE, FALSE));
    ASSERT_EQ(1, app->m_printing.load());
    EXPECT_EQ((std::vector<std::string>{"road"}), dialogs);
    ASSERT_EQ(1, queue.jobs->Count());
    EXPECT_EQ(1u, queue.jobs->TaskAt(0)->queueState);
    bool paused = false;
    Pump([&](int code, int value) {
        if (code == KTXN_PASS && value == 1 && !paused) {
            paused = true;
            app->m_ktx.Pause(0);
        }
        if (code == KTXN_TASK_STATE && value == 2) app->m_ktx.Continue();
    });
    EXPECT_EQ((std::vector<int>{1, 2, 1, 4}), States("road"));
    EXPECT_EQ(0, queue.jobs->Count());
    ASSERT_EQ(1u, queue.records.size());
    EXPECT_EQ(0u, queue.records[0].result);
    const auto stored = LoadPrintRecords(folder.Path());
    ASSERT_EQ(1u, stored.size());
    EXPECT_STREQ("road", stored[0].task.taskName);
    EXPECT_EQ(16u, std::filesystem::file_size(raster + ".rtk"));
    ASSERT_EQ(1, queue.jobs->HistoryCount());
    // A restart finds the job in the history, without its print mode.
    JobQueue again(app->Services(), folder.Path(), false);
    ASSERT_EQ(1, again.HistoryCount());
    EXPECT_STREQ("road", again.HistoryAt(0)->taskName);
    EXPECT_EQ(nullptr, again.HistoryAt(0)->printMode);
    // A quick add takes the settings of the accepted task and the new file's own facts.
    const std::string other = folder.Raster("wide.prt", 128, 100, 5, 1, 720, 600);
    ASSERT_TRUE(queue.jobs->AddTask(other.c_str(), nullptr, false, true));
    const tag_PRINT_TASKITEM *quick = queue.jobs->TaskAt(0);
    EXPECT_STREQ("wide", quick->taskName);
    EXPECT_EQ(128, quick->imageInfo.width);
    EXPECT_FLOAT_EQ(ktx::DotsToMmTenths(128, 720), quick->cropRight);
    EXPECT_EQ(1u, quick->layerCount);
    EXPECT_EQ(1u, dialogs.size()) << "no dialog for a quick add";
    // A file that cannot become a task is refused with the status message.
    queue.calls.clear();
    EXPECT_FALSE(app->AddFileToQueue((folder / "missing.prt").c_str(), nullptr, FALSE, TRUE));
    EXPECT_TRUE(queue.Called("status 0 79"));
}

TEST_F(QueueOnSim, ThreeCopiesCountDownThenTheRowGoes) {
    StartQueue();
    if (HasFatalFailure()) return;
    copies = 3;
    ASSERT_TRUE(app->AddFileToQueue(Raster("three").c_str(), nullptr, TRUE, FALSE));
    Pump();
    std::vector<int> ends; // copies at each end
    for (const PrintScreenFake::Row &r : queue.rows)
        if (r.state == 4) ends.push_back(r.value);
    EXPECT_EQ((std::vector<int>{3, 2, 1}), ends);
    EXPECT_EQ(3u, queue.records.size());
    EXPECT_EQ(0, queue.jobs->Count());
    EXPECT_EQ(1, queue.jobs->HistoryCount());
}

// Stopped with the queue and kept, the job stays with its resume point; the queue's start
// resumes it, and it then runs to its end.
TEST_F(QueueOnSim, AStoppedJobResumesFromTheQueuesMenu) {
    StartQueue();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app->AddFileToQueue(Raster("kept").c_str(), nullptr, TRUE, FALSE));
    answered->answers = {IDYES, IDNO}; // stop the queue; keep the job
    Pump([&](int code, int value) {
        if (code == KTXN_PASS && value == 2) app->m_ktx.Pause(0);
        if (code == KTXN_TASK_STATE && value == 2) {
            EXPECT_TRUE(app->StopPrintTask(TRUE));
        }
    });
    ASSERT_EQ(1, queue.jobs->Count());
    tag_PRINT_TASKITEM *task = queue.jobs->TaskAt(0);
    EXPECT_EQ(1u, task->resumeState);
    EXPECT_GT(task->startPass, 0u);
    EXPECT_EQ(3, queue.jobs->Image(0));
    const QueueMenuState menu = queue.jobs->MenuFor({0}, false);
    EXPECT_TRUE(menu.resumeText && menu.reprint && menu.start);
    app->m_stopQueue = 0;
    ASSERT_TRUE(queue.jobs->StartRow0(0));
    EXPECT_TRUE(task->taskFlags & ktx::kTaskResume);
    Pump();
    EXPECT_EQ(0, queue.jobs->Count());
    ASSERT_EQ(2u, queue.records.size());
    EXPECT_EQ(kRecordStopped, queue.records[0].result);
    EXPECT_EQ(0u, queue.records[1].result);
}

// A chart queued behind two waiting rows runs and leaves; the rows ahead stay as they were.
TEST_F(QueueOnSim, AChartBehindWaitingRowsLeavesThemAlone) {
    StartQueue();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app->AddFileToQueue(Raster("first").c_str(), nullptr, FALSE, FALSE));
    ASSERT_TRUE(app->AddFileToQueue(Raster("second").c_str(), nullptr, FALSE, FALSE));
    const std::string waiting = queue.jobs->Text(0, 4);
    EXPECT_TRUE(app->PrintParallelismChart(0, 0, 0));
    ASSERT_EQ(1, app->m_printing.load());
    EXPECT_EQ(queue.jobs->TaskAt(2), app->m_currentTask.load());
    Pump();
    ASSERT_EQ(2, queue.jobs->Count());
    EXPECT_STREQ("first", queue.jobs->TaskAt(0)->taskName);
    EXPECT_STREQ("second", queue.jobs->TaskAt(1)->taskName);
    EXPECT_EQ(waiting, queue.jobs->Text(0, 4));
    EXPECT_EQ(0, queue.jobs->Image(0));
    EXPECT_EQ(1u, queue.records.size());
}

// The wait between the choice of the next row and its start may serve the operator: a row deleted
// meanwhile is not started, one still there is.
TEST_F(QueueOnSim, ARowDeletedDuringTheWaitBeforeItsStartIsNotStarted) {
    StartQueue();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app->AddFileToQueue(Raster("first").c_str(), nullptr, FALSE, FALSE));
    ASSERT_TRUE(app->AddFileToQueue(Raster("second").c_str(), nullptr, FALSE, FALSE));
    EXPECT_EQ(NextTaskStart::NotStarted, queue.jobs->StartNextTask(false, TRUE, [&] {
        queue.jobs->DeleteRows({0});
        return true;
    }));
    EXPECT_EQ(0, app->m_printing.load());
    ASSERT_EQ(1, queue.jobs->Count());
    EXPECT_EQ(NextTaskStart::Started, queue.jobs->StartNextTask(false, TRUE, [] { return true; }));
    EXPECT_EQ(queue.jobs->TaskAt(0), app->m_currentTask.load());
    Pump();
    EXPECT_EQ(0, queue.jobs->Count());
    EXPECT_EQ((std::vector<int>{1, 4}), States("second"));
}

} // namespace

} // namespace zira::test
