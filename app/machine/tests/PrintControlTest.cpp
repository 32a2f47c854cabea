// The print control of the application object: a task's start and its refusals, the engine
// messages from a task's start to its end (row, work view, flags, record, the next queued task),
// and whole jobs printed from the job list on the simulated printer with the default machine.
#include "app/core/DeviceStart.h"
#include "app/core/PrintRecordFile.h"
#include "app/core/TaskUsage.h"
#include "app/core/UiThread.h"
#include "app/core/UsageRecord.h"
#include "app/machine/tests/AppFixture.h"
#include "app/machine/tests/PrintFixture.h"
#include "records/PrinterInfo.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinUser.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

using zira::test::AppInFolder;
using zira::test::AppOnSim;
using zira::test::CAnsweredApp;
using zira::test::FileTask;
using zira::test::Linked;
using zira::test::PrintOnSim;
using zira::test::PrintScreenFake;
using Row = PrintScreenFake::Row;

// Refusals leave the task as it was; a start the print manager refuses shows its code and gives
// the jog back; every setting the start writes is in the task before it is handed over.
TEST_F(AppInFolder, StartPrintTaskRefusesOrCompletesTheTask) {
    app.reset();
    Linked l;
    CAnsweredApp &a = *l.app;
    struct Refusal {
        const char *name;
        std::atomic<INT32> *flag;
    };
    for (const Refusal &r :
         {Refusal{"printing", &a.m_printing}, Refusal{"starting", &a.m_startingTask},
          Refusal{"device operation", &a.m_deviceOpRunning}}) {
        SCOPED_TRACE(r.name);
        auto task = FileTask("A");
        const tag_PRINT_TASKITEM before = *task;
        *r.flag = 1;
        EXPECT_FALSE(a.StartPrintTask(task.get(), FALSE));
        *r.flag = 0;
        EXPECT_EQ(0, std::memcmp(&before, task.get(), sizeof before));
    }
    EXPECT_FALSE(a.StartPrintTask(nullptr, FALSE));
    EXPECT_TRUE(l.screen.calls.empty());

    // A start on the machine's settings; the print manager is not ready (code 3).
    a.m_param.purgePassLength = 12.5f;
    a.m_param.frameMarkSetting2 = 3.0f;
    a.m_param.frameMarksOn = 1;
    a.m_param.options2 = (1u << 26) | (2u << 6);
    a.m_param.value17376 = 7.9f;
    a.m_param.value17372 = 4.2f;
    a.m_param.machineKind = 2;
    a.m_param.machineOptions &= ~0x10u;
    a.m_fontName = "A font name longer than the thirty-one characters of the task";
    auto task = FileTask("A");
    task->startPass = 9;
    task->originX = 40;
    task->originY = 15;
    task->taskFlags = ktx::kTaskSpeedGiven | (5u << 17);
    task->imageInfo.bitsPerPixel = 2;
    EXPECT_FALSE(a.StartPrintTask(task.get(), FALSE));
    float mark = 0;
    std::memcpy(&mark, &task->frameMark[0], sizeof mark);
    EXPECT_EQ(12.5f, mark);
    EXPECT_EQ(0u, task->startPass);
    EXPECT_EQ(0x4u | 0x40u | 0x20u, task->procFlags);
    EXPECT_EQ(7u, task->word1208);
    EXPECT_EQ(4u, task->word1212);
    EXPECT_EQ(1u, task->word1192);
    EXPECT_EQ(31u, std::strlen(task->labelFont));
    EXPECT_EQ(40.0f, a.m_param.printOriginX);
    EXPECT_EQ(15.0f, a.m_param.printOriginY);
    EXPECT_EQ(3, a.m_param.xSpeedLevel) << "the level is limited with a main window";
    EXPECT_EQ(1, a.m_greyLevel.load());
    EXPECT_EQ((std::vector<std::string>{"speed 3", "origin 3", "jog 0", "status 0 3", "jog 1"}),
              l.screen.calls);
    EXPECT_EQ(nullptr, a.m_currentTask.load());
    EXPECT_EQ(0, a.m_printing.load());
    EXPECT_EQ(0, a.m_startingTask.load());
    EXPECT_EQ(0, std::memcmp(task.get(), &a.m_printRecord.task, sizeof *task));

    // The white and varnish sources of the settings go to a task from outside (source kind with
    // bit 0 clear), never to a file the operator chose.
    a.m_whiteSrcIndex = 2;
    a.m_varnishSrcIndex = 3;
    for (const UINT32 kind : {0u, 1u}) {
        SCOPED_TRACE(kind);
        auto source = FileTask("S");
        source->layers[0].sourceKind = kind;
        source->whiteSource = 7;
        source->varnishSource = 7;
        EXPECT_FALSE(a.StartPrintTask(source.get(), FALSE));
        EXPECT_EQ(kind ? 7u : 2u, source->whiteSource);
        EXPECT_EQ(kind ? 7 : 3, source->varnishSource);
    }
    // Bit 14 hands the parameters over as they are; without it the head rows' steps after the
    // first are rounded to whole lines (48 units) again.
    a.m_param.colourCount = 1;
    a.m_param.headsPerColour = 2;
    a.m_param.rowsPerHead = 0;
    a.m_param.headGroupSplit = 1;
    a.m_param.calibrationHeadY[0][0] = 0;
    a.m_param.calibrationHeadY[0][1] = 100;
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        auto rows = FileTask("R");
        rows->taskFlags = keep ? 0x4000u : 0u;
        EXPECT_FALSE(a.StartPrintTask(rows.get(), FALSE));
        EXPECT_EQ(keep ? 100 : 96, a.m_param.headYOffset[0][1] - a.m_param.headYOffset[0][0]);
    }
    l.screen.calls.clear();

    // A resumed task keeps its start pass; the operator refusing the media question ends the
    // start before anything reaches the print manager.
    task->taskFlags = ktx::kTaskResume;
    task->startPass = 9;
    a.m_param.machineOptions |= 0x10;
    l.screen.thicknessAnswer = FALSE;
    l.screen.calls.clear();
    EXPECT_FALSE(a.StartPrintTask(task.get(), FALSE));
    EXPECT_EQ(9u, task->startPass);
    EXPECT_EQ(1u, l.screen.thickness.size());
    EXPECT_EQ((std::vector<std::string>{"origin 3"}), l.screen.calls);
    EXPECT_EQ(0, a.m_startingTask.load());
    // Skipped when asked, and after the first RIP-call task.
    l.screen.calls.clear();
    EXPECT_FALSE(a.StartPrintTask(task.get(), TRUE));
    a.m_ripCallStarted = 1;
    EXPECT_FALSE(a.StartPrintTask(task.get(), FALSE));
    EXPECT_EQ(1u, l.screen.thickness.size());
}

namespace {

enum class Kind { None, File, Rip, Chart, NoQuestion };

struct EventCase {
    const char *name;
    Kind kind;
    int stopQueue;
    std::vector<std::pair<int, int>> events;
    std::deque<int> answers;
    std::vector<Row> rows;
    std::vector<std::pair<int, int>> reports; // (task id, event)
    std::vector<UINT> questions;
    int records;
    UINT32 result;
    int printing;
    int stopQueueAfter;
    bool nextStarted;
    UINT32 resumeState = 0;
    bool unattended = false; // the program is ending from outside (a signal)
};

} // namespace

// Every engine message of a task, by the kind of the task, the stop request and the operator's
// answer, with the watchdog's messages for no task and a repeated end. Total 4 passes, 1 printed:
// 25 percent. The job list holds the task and B behind it; the print manager is not ready, so a
// start of B shows its refusal (code 3).
TEST_F(AppInFolder, EngineMessagesDriveTheRowsFlagsRecordAndNextTask) {
    const EventCase cases[] = {
        {"pause and go on",
         Kind::File,
         0,
         {{0, 2}, {0, 1}},
         {},
         {{"A", 2, 25, 0}, {"A", 1, 25, 0}},
         {},
         {},
         0,
         0,
         1,
         0,
         false},
        {"pause and go on, RIP call",
         Kind::Rip,
         0,
         {{0, 2}, {0, 1}},
         {},
         {},
         {{7, 1}, {7, 2}},
         {},
         0,
         0,
         1,
         0,
         false},
        {"pass", Kind::File, 0, {{1, 1}}, {}, {{"A", 1, 0, 0}}, {}, {}, 0, 0, 1, 0, false},
        {"end", Kind::File, 0, {{0, 0}}, {}, {{"A", 4, 25, 0}}, {}, {}, 1, 0, 0, 0, true},
        {"end twice",
         Kind::File,
         0,
         {{0, 0}, {0, 0}},
         {},
         {{"A", 4, 25, 0}},
         {},
         {},
         1,
         0,
         0,
         0,
         true},
        {"stopped, end the job",
         Kind::File,
         1,
         {{0, 0}},
         {IDYES},
         {{"A", 4, 25, 1}},
         {},
         {51612},
         1,
         0x1000000,
         0,
         1,
         false,
         1},
        {"stopped, keep the job",
         Kind::File,
         1,
         {{0, 0}},
         {IDNO},
         {{"A", 3, 25, 0}},
         {},
         {51612},
         1,
         0x1000000,
         0,
         1,
         false,
         1},
        {"stopped, no question",
         Kind::NoQuestion,
         1,
         {{0, 0}},
         {},
         {{"A", 4, 25, 1}},
         {},
         {},
         1,
         0x1000000,
         0,
         1,
         false,
         1},
        {"stopped while ending unattended: the job kept, nothing asked",
         Kind::File,
         1,
         {{0, 0}},
         {},
         {{"A", 3, 25, 0}},
         {},
         {},
         1,
         0x1000000,
         0,
         1,
         false,
         1,
         true},
        {"end, RIP call", Kind::Rip, 0, {{0, 0}}, {}, {}, {{7, 3}}, {}, 1, 0, 0, 0, true},
        {"stopped, RIP call: reported aborted",
         Kind::Rip,
         1,
         {{0, 0}},
         {},
         {},
         {{7, 4}},
         {},
         1,
         0x1000000,
         0,
         1,
         false,
         1},
        {"chart end stops the queue",
         Kind::Chart,
         0,
         {{0, 0}},
         {},
         {{"A", 4, 25, 0}},
         {},
         {},
         1,
         0,
         0,
         1,
         false},
        {"failure",
         Kind::File,
         0,
         {{3, 1}},
         {},
         {{"A", 3, 25, 0}},
         {},
         {},
         1,
         0x2000000 | 300,
         0,
         0,
         false,
         2},
        {"failure, RIP call",
         Kind::Rip,
         0,
         {{3, 1}},
         {},
         {},
         {{7, 4}},
         {},
         1,
         0x2000000 | 300,
         0,
         0,
         false,
         2},
        {"watchdog end, no task", Kind::None, 1, {{0, 0}}, {}, {}, {}, {}, 0, 0, 0, 1, false},
        {"watchdog pause, no task", Kind::None, 0, {{0, 2}}, {}, {}, {}, {}, 0, 0, 1, 0, false},
        {"watchdog failure, no task", Kind::None, 0, {{3, 0}}, {}, {}, {}, {}, 0, 0, 0, 0, false},
    };
    app.reset();
    for (const EventCase &c : cases) {
        SCOPED_TRACE(c.name);
        Linked l;
        CAnsweredApp &a = *l.app;
        a.WriteProfileInt("RePrint", "LastPass", 3);
        a.WriteProfileInt("RePrint", "StepBP", 480);
        a.m_param.machineOptions &= ~0x10u;
        auto owned = FileTask("A");
        owned->taskId = 7;
        owned->queueState = 1;
        if (c.kind == Kind::Rip) owned->layers[0].sourceKind = 0;
        if (c.kind == Kind::Chart) owned->taskFlags |= ktx::kTaskChart;
        if (c.kind == Kind::NoQuestion) owned->taskFlags |= ktx::kTaskNoStopQuestion;
        tag_PRINT_TASKITEM *task = owned.get();
        l.screen.queue.push_back(std::move(owned));
        l.screen.queue.push_back(FileTask("B"));
        if (c.kind != Kind::None) a.m_currentTask = task;
        a.m_printing = 1;
        a.m_totalPasses = 4;
        a.m_passesPrinted = 1;
        a.m_stopQueue = c.stopQueue;
        a.m_unattendedExit = c.unattended ? 1 : 0;
        a.answers = c.answers;
        for (auto [code, value] : c.events)
            a.OnKtxEvent(code, value);
        EXPECT_EQ(c.rows, l.screen.rows);
        EXPECT_EQ(c.reports, a.reports);
        EXPECT_EQ(c.questions, a.questions);
        ASSERT_EQ(size_t(c.records), l.screen.records.size());
        if (c.records) {
            EXPECT_EQ(c.result, l.screen.records[0].result);
        }
        EXPECT_EQ(c.printing, a.m_printing.load());
        EXPECT_EQ(c.stopQueueAfter, a.m_stopQueue.load());
        EXPECT_EQ(c.nextStarted, l.screen.Called("status 0 3"));
        // Jogging comes back only with a task's normal end, never with a failure.
        const bool endedNormally = std::any_of(
            c.events.begin(), c.events.end(), [](auto e) { return e.first == 0 && e.second == 0; });
        EXPECT_EQ(endedNormally, l.screen.Called("jog 1"));
        EXPECT_EQ(0, a.m_inEngineEvent.load());
        if (c.printing == 0) {
            EXPECT_EQ(nullptr, a.m_currentTask.load());
            EXPECT_EQ(0, a.m_paused.load());
        }
        if (c.kind != Kind::None) {
            EXPECT_EQ(c.resumeState, task->resumeState);
            if (c.resumeState) {
                EXPECT_EQ(3u, task->startPass);
                EXPECT_EQ(480u, task->resumeStep);
            }
        }
        // The job the operator ends gives up its resume point, as a stopped RIP's job does.
        const bool ended = c.kind == Kind::NoQuestion || (c.kind == Kind::Rip && c.stopQueue) ||
                           (!c.questions.empty() && c.answers.front() == IDYES);
        EXPECT_EQ(ended ? 0 : 3, int(a.GetProfileInt("RePrint", "LastPass", -1)));
    }
}

// The next queued task starts on its own without the media question, even on a machine that asks
// it (and an operator who would refuse it).
TEST_F(AppInFolder, TheNextTaskStartsWithoutTheMediaQuestion) {
    app.reset();
    Linked l;
    CAnsweredApp &a = *l.app;
    a.m_param.machineOptions |= 0x10u;
    l.screen.thicknessAnswer = FALSE;
    auto owned = FileTask("A");
    tag_PRINT_TASKITEM *task = owned.get();
    task->queueState = 1;
    l.screen.queue.push_back(std::move(owned));
    l.screen.queue.push_back(FileTask("B"));
    a.m_currentTask = task;
    a.m_printing = 1;
    a.m_totalPasses = 4;
    a.OnKtxEvent(0, 0);
    EXPECT_TRUE(l.screen.thickness.empty());
    EXPECT_TRUE(l.screen.Called("status 0 3")) << "B went to the print manager";
}

// Without a main window the messages change nothing; the other codes reach the strip and the
// buttons.
TEST_F(AppInFolder, EngineMessagesWithoutAWindowAndTheStripCodes) {
    app.reset();
    Linked l;
    CAnsweredApp &a = *l.app;
    a.SetPrintScreenLink(nullptr);
    a.m_printing = 1;
    a.OnKtxEvent(KTXN_TASK_STATE, 0);
    EXPECT_EQ(1, a.m_printing.load());
    a.SetPrintScreenLink(&l.screen);
    for (auto [code, value] : {std::pair{2, 1}, {6, 1}, {6, 0}, {8, 0}, {7, 9}, {9, 0}})
        a.OnKtxEvent(code, value);
    EXPECT_EQ((std::vector<std::string>{"status 1 351", "status 1 1", "clear", "buttons 0"}),
              l.screen.calls);
}

// A file added to the queue starts at once only when asked, nothing prints and the queue does not
// cycle; without a job list nothing is added.
TEST_F(AppInFolder, AddFileToQueueStartsRowZeroWhenAsked) {
    app.reset();
    struct Case {
        BOOL start;
        int printing, cycle;
        bool started;
    };
    for (const Case &c : {Case{TRUE, 0, 0, true}, Case{FALSE, 0, 0, false}, Case{TRUE, 1, 0, false},
                          Case{TRUE, 0, 1, false}}) {
        Linked l;
        CAnsweredApp &a = *l.app;
        a.m_param.machineOptions &= ~0x10u;
        l.screen.addTask = [](LPCTSTR path) { return FileTask("added", path); };
        a.m_printing = c.printing;
        a.m_cycleMode = c.cycle;
        // The print manager is not ready: a start shows code 3 and says FALSE.
        EXPECT_EQ(c.start && !c.printing && !c.cycle ? FALSE : TRUE,
                  a.AddFileToQueue("a.prt", "", c.start, TRUE));
        EXPECT_EQ(1u, l.screen.queue.size());
        EXPECT_EQ(c.started, l.screen.Called("status 0 3"));
        a.SetPrintScreenLink(nullptr);
        EXPECT_FALSE(a.AddFileToQueue("a.prt", "", FALSE, TRUE));
    }
}

// A job's usage: over 2^24 units a single-precision sum would drop a job of one unit.
TEST(TaskUsage, CountersAddInDoubleAndTruncate) {
    std::vector<BYTE> block(zira::kUsageBlockSize, 0);
    const UINT32 big = (1u << 24) + 1;
    for (size_t at : {zira::usage::kAreaTotal, zira::usage::kLengthCm, zira::usage::kLengthMetres})
        std::memcpy(&block[at], &big, sizeof big);
    zira::AddJobUsage(block.data(), 0.25f, 0.5f, true);
    EXPECT_EQ(big + 25, zira::UsageWord(block.data(), zira::usage::kAreaTotal));
    EXPECT_EQ(big + 50, zira::UsageWord(block.data(), zira::usage::kLengthCm));
    EXPECT_EQ(25u, zira::UsageWord(block.data(), zira::usage::kAreaSession));
    EXPECT_EQ(big, zira::UsageWord(block.data(), zira::usage::kLengthMetres));
    // A failed job does not count metres.
    zira::AddJobUsage(block.data(), 1.0f, 2.5f, false);
    EXPECT_EQ(big, zira::UsageWord(block.data(), zira::usage::kLengthMetres));
    EXPECT_EQ(big + 300, zira::UsageWord(block.data(), zira::usage::kLengthCm));
    EXPECT_EQ(300u, zira::UsageWord(block.data(), zira::usage::kLengthSession));
    EXPECT_EQ(125u, zira::UsageWord(block.data(), zira::usage::kAreaSession));
}

// Two jobs from the job list: the first, paused and continued, runs to its end; its row shows
// each pass and its end, its record and the usage counters are written, and the second starts by
// itself and runs to its end too.
TEST_F(PrintOnSim, QueuedJobsPrintOneAfterTheOther) {
    Start();
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(folder / "REC");
    screen.programFolder = folder.Path();
    screen.queue.push_back(Job("first"));
    screen.queue.push_back(Job("second"));
    const UINT32 areaBefore = Usage(zira::usage::kAreaTotal);
    const UINT32 cmBefore = Usage(zira::usage::kLengthCm);
    app->StartFirstQueuedTask();
    ASSERT_EQ(1, app->m_printing.load());
    const int total = app->m_totalPasses;
    ASSERT_GT(total, 1);
    bool paused = false;
    const auto got = Pump([&](int code, int value) {
        if (code == KTXN_PASS && value == 1 && !paused) {
            paused = true;
            app->m_ktx.Pause(0);
        }
        if (code == KTXN_TASK_STATE && value == 2) app->m_ktx.Continue();
    });
    ASSERT_EQ(2u, screen.records.size());
    for (const tag_PRINT_RECORD &r : screen.records) {
        EXPECT_EQ(0u, r.result);
        EXPECT_EQ(r.totalPasses, r.passesPrinted) << "every pass printed";
        EXPECT_GT(r.printedLength, 0.0f);
        EXPECT_GT(r.printedArea, 0.0f);
    }
    EXPECT_STREQ("first", screen.records[0].task.taskName);
    EXPECT_STREQ("second", screen.records[1].task.taskName);
    EXPECT_TRUE(screen.queue.empty());
    // The first job's rows: passes, the pause and the way on, and its end.
    std::vector<int> states;
    for (const Row &r : screen.rows)
        if (r.name == "first" && (states.empty() || states.back() != r.state))
            states.push_back(r.state);
    EXPECT_EQ((std::vector<int>{1, 2, 1, 4}), states);
    // The jobs are a few square centimetres: the area counts hundredths of a square metre.
    EXPECT_EQ(Usage(zira::usage::kAreaTotal), areaBefore);
    EXPECT_GT(Usage(zira::usage::kLengthCm), cmBefore);
    // The counters are on disk once each job ended.
    BYTE stored[zira::kUsageBlockSize];
    ASSERT_TRUE(zira::ReadUsageRecord(app->m_usagePath.GetString(), stored));
    EXPECT_EQ(Usage(zira::usage::kLengthCm), zira::UsageWord(stored, zira::usage::kLengthCm));
    EXPECT_EQ(0, app->m_printing.load());
    EXPECT_TRUE(screen.Called("buttons 1"));
    // Both records in the record file, and each raster's finishing time beside it.
    const std::string file = plat::test::TempFolder::Read(folder / "REC/print_rec.dat");
    ASSERT_EQ(2 * sizeof(tag_PRINT_RECORD), file.size());
    EXPECT_EQ(0, std::memcmp(file.data() + sizeof(tag_PRINT_RECORD), &screen.records[1],
                             sizeof(tag_PRINT_RECORD)));
    EXPECT_EQ(sizeof(SYSTEMTIME), std::filesystem::file_size(folder / "first.prt.rtk"));
}

// The operator stops a job and keeps it: its row stays stopped with the print manager's resume
// point; started again, it goes on from there to its end, and the record tells both runs.
TEST_F(PrintOnSim, AStoppedJobResumesFromThePrintManagersPoint) {
    Start();
    if (HasFatalFailure()) return;
    screen.queue.push_back(Job("job"));
    tag_PRINT_TASKITEM *task = screen.queue.front().get();
    app->StartFirstQueuedTask();
    ASSERT_EQ(1, app->m_printing.load());
    const int total = app->m_totalPasses;
    answered->answers = {IDYES, IDNO}; // stop the queue; keep the job
    Pump([&](int code, int value) {
        if (code == KTXN_PASS && value == 2) app->m_ktx.Pause(0);
        if (code == KTXN_TASK_STATE && value == 2) {
            EXPECT_TRUE(app->StopPrintTask(TRUE));
        }
    });
    ASSERT_EQ(1u, screen.records.size());
    EXPECT_EQ(0x1000000u, screen.records[0].result);
    EXPECT_EQ(Row({"job", 3, 0, 0}).state, screen.rows.back().state);
    EXPECT_EQ(1u, task->resumeState);
    EXPECT_EQ(3u, task->startPass);
    // The record counts the passes the board fired before the stop.
    EXPECT_EQ(3u, screen.records[0].passesPrinted);
    EXPECT_EQ(board->GetMachine().CanvasPasses().size(), size_t{screen.records[0].passesPrinted});
    ASSERT_EQ(1u, screen.queue.size());

    task->taskFlags |= ktx::kTaskResume;
    ASSERT_TRUE(app->StartPrintTask(task, TRUE));
    Pump();
    ASSERT_EQ(2u, screen.records.size());
    EXPECT_EQ(0u, screen.records[1].result);
    EXPECT_EQ(UINT32(total), screen.records[1].passesPrinted);
    EXPECT_TRUE(screen.queue.empty());
}

// On a machine of kind 1 whose work-ready input is off, the next task waits for the operator's
// dialog and Cancel leaves it queued; with the machine's bit for it, it starts at once.
TEST_F(PrintOnSim, TheNextTaskWaitsForWorkReady) {
    Start();
    if (HasFatalFailure()) return;
    board->GetMachine().SetInputs(0);
    struct Case {
        UINT32 options;
        BOOL answer;
        bool asked, started;
    };
    const UINT32 options = app->m_param.machineOptions & ~0x20000u;
    for (const Case &c : {Case{0, TRUE, true, true}, Case{0, FALSE, true, false},
                          Case{0x20000, FALSE, false, true}}) {
        app->m_param.machineKind = 1;
        app->m_param.machineOptions = options | c.options;
        screen.workReadyAnswer = c.answer;
        screen.calls.clear();
        screen.queue.clear();
        auto ended = FileTask("A");
        app->m_currentTask = ended.get();
        app->m_printing = 1;
        screen.queue.push_back(std::move(ended));
        screen.queue.push_back(Job("B"));
        app->OnKtxEvent(KTXN_TASK_STATE, 0);
        EXPECT_EQ(c.asked, screen.Called("work ready"));
        EXPECT_EQ(c.started, screen.Called("jog 0"));
        app->m_ktx.StopPrint();
        Pump();
    }
}

// Records follow each other whole: a torn record at the end is dropped before the next one, a
// missing folder writes nothing, and only a finished raster job notes its time beside the image.
TEST(PrintRecordFile, AppendsWholeRecords) {
    plat::test::TempFolder folder;
    tag_PRINT_RECORD record{};
    record.task.layers[0].sourceKind = 1;
    const std::string image = folder / "image.prt";
    std::snprintf(record.task.layers[0].path, sizeof record.task.layers[0].path, "%s",
                  image.c_str());
    // The folder is made when missing; a program folder that is no folder takes nothing.
    { std::ofstream notAFolder(folder / "file"); }
    EXPECT_EQ(0, zira::AppendPrintRecord(folder / "file", record));
    std::filesystem::create_directories(folder / "REC");
    const std::string file = folder / "REC/print_rec.dat";
    {
        std::ofstream torn(file, std::ios::binary);
        torn << std::string(sizeof record + 100, 'x');
    }
    record.task.taskId = 5;
    EXPECT_EQ(1, zira::AppendPrintRecord(folder.Path(), record));
    record.result = 0x1000000;
    EXPECT_EQ(1, zira::AppendPrintRecord(folder.Path(), record));
    const std::string bytes = plat::test::TempFolder::Read(file);
    ASSERT_EQ(3 * sizeof record, bytes.size());
    tag_PRINT_RECORD second;
    std::memcpy(&second, bytes.data() + sizeof record, sizeof second);
    EXPECT_EQ(5u, second.task.taskId);
    EXPECT_EQ(zira::PrintRecordChecksum(second), second.checksum);
    EXPECT_NE(0u, second.checksum);
    EXPECT_EQ(sizeof(SYSTEMTIME), std::filesystem::file_size(image + ".rtk"));
}

namespace {

// A thread timer of the test thread that looks at a task's start each time it is served.
struct StartWatch {
    static inline CZIRAApp *app = nullptr;
    static inline int ticksWhileStarting = 0;
    static inline bool kept = false;
    static inline bool keptRan = false;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (!app->m_startingTask) return;
        ++ticksWhileStarting;
        // A call that would act on the print waits for the start to end.
        if (!kept) kept = app->HoldWhileTaskStarts([] { keptRan = true; }) != FALSE;
    }
};

// The test thread as the user-interface thread, for the length of a test.
struct BoundUiThread {
    BoundUiThread() { zira::BindUiThread(); }
    ~BoundUiThread() { zira::UnbindUiThread(); }
};

} // namespace

// The first job after the start sets the heads' grey mode up, which holds the board for seconds
// (a driver board after another): the print manager takes the task in on a thread of its own,
// and this thread serves its messages meanwhile. The engine's messages of the task wait until
// the start is taken in, and a call that acts on the print runs after it.
TEST_F(PrintOnSim, ATaskStartsWhileThisThreadServesItsMessages) {
    Start();
    if (HasFatalFailure()) return;
    BoundUiThread ui;
    auto task = Job("first");
    StartWatch::app = app.get();
    StartWatch::ticksWhileStarting = 0;
    StartWatch::kept = StartWatch::keptRan = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, StartWatch::Tick);
    const DWORD before = GetTickCount();
    const BOOL started = app->StartPrintTask(task.get(), TRUE);
    const DWORD took = GetTickCount() - before;
    KillTimer(nullptr, timer);
    ASSERT_TRUE(started);
    EXPECT_GE(took, 500u) << "the grey mode of the job was not set up";
    // Served all through: at least every other tick of the timer came while the task started.
    EXPECT_GE(StartWatch::ticksWhileStarting, int(took / 100));
    EXPECT_TRUE(StartWatch::kept);
    EXPECT_FALSE(StartWatch::keptRan);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, WM_KTX_NOTIFY - 1, PM_REMOVE) ||
           PeekMessage(&msg, nullptr, WM_KTX_NOTIFY + 1, ~0u, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_TRUE(StartWatch::keptRan);
    const auto got = Pump();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(std::make_pair(int(KTXN_PASS), 0), got.front());
    ASSERT_EQ(1u, screen.records.size());
    EXPECT_EQ(0u, screen.records[0].result);
}

// Head-driver boards that refuse the job's grey mode: the device controller's box names the step,
// the strip shows the print manager's refusal, nothing prints, and the task is left as it was
// for a start once the boards take the grey mode again.
TEST_F(PrintOnSim, AGreyModeRefusedAtATasksStartIsTold) {
    Start();
    if (HasFatalFailure()) return;
    cards->SetDriverRefusesGrayMode(0, 0, true);
    plat::MessageBoxQueue::Clear();
    auto task = Job("first");
    EXPECT_FALSE(app->StartPrintTask(task.get(), TRUE));
    EXPECT_EQ(KTX_TASK_GRAY_MODE, app->TaskStartResult());
    EXPECT_TRUE(screen.Called("status 0 9"));
    EXPECT_EQ(0, app->m_printing.load());
    EXPECT_EQ(ktx::kPrintIdle, app->m_ktx.GetPrintStatus());
    bool boxed = false;
    for (const plat::MessageBoxRecord &box : plat::MessageBoxQueue::Shown())
        boxed = boxed || (box.text == "7" && box.caption == "Ricoh");
    EXPECT_TRUE(boxed);
    cards->SetDriverRefusesGrayMode(0, 0, false);
    ASSERT_TRUE(app->StartPrintTask(task.get(), TRUE));
    Pump();
    ASSERT_EQ(1u, screen.records.size());
    EXPECT_EQ(0u, screen.records[0].result);
}
