// The charts and test prints queued or printed by the application object, and its device
// sequences of the media and the head drivers.
#include "app/core/ChartPass.h"
#include "app/machine/tests/PrintFixture.h"
#include "platform/MessageBox.h"

#include <bit>
#include <filesystem>
#include <fstream>
#include <limits>

using zira::test::AppInFolder;
using zira::test::CAnsweredApp;
using zira::test::Linked;
using zira::test::PrintOnSim;

TEST(ChartPass, RuleAndDirection) {
    struct Case {
        float yDpi;
        int rows, repeat;
        int yPrime, n;
    };
    for (const Case &c : {Case{1200, 8, 1, 400, 2}, Case{300, 8, 1, 300, 8},
                          Case{720, 8, 2, 360, 8}, Case{900, 4, 1, 450, 2}, Case{0, 8, 1, 0, 0}}) {
        auto p = std::make_unique<tag_PRINT_PARAM>();
        p->yDpi = c.yDpi;
        p->rowsPerHead = c.rows;
        p->headRepeatCount = c.repeat;
        const zira::ChartPass r = zira::ChartPassRule(*p);
        EXPECT_EQ(c.yPrime, r.yPrime) << c.yDpi;
        EXPECT_EQ(c.n, r.n) << c.yDpi;
    }
    // direction, reversed machine -> the chart's direction
    EXPECT_EQ(0, zira::StatusPrintDirection(0, false));
    EXPECT_EQ(1, zira::StatusPrintDirection(1, false));
    EXPECT_EQ(1, zira::StatusPrintDirection(0, true));
    EXPECT_EQ(0, zira::StatusPrintDirection(1, true));
}

// A raster file as the charts' task: its name, the firing capacity by its bits, its size as the
// crop, the settings of the machine.
TEST_F(AppInFolder, BuildTaskFromImageFillsTheChartTask) {
    app.reset();
    Linked l;
    CAnsweredApp &a = *l.app;
    a.m_strProgramFolder = folder.Path().c_str();
    a.m_strDataFolder = a.m_strProgramFolder;
    ASSERT_TRUE(a.StartUp());
    a.m_param.xSpeedLevel = 2;
    const auto header = a.m_headCfgMan.GetHeader();
    header->maxFireFrequency = 30000;
    header->grayFireFrequency = 20000;
    const float xDpi = a.m_param.xDpi;
    struct Case {
        const char *file;
        int bits;
        BOOL chart;
        const char *name;
        UINT32 capacity;
    };
    for (const Case &c : {Case{"chart.v2.prt", 1, FALSE, "chart", 30000},
                          Case{".hidden.prt", 1, TRUE, ".hidden", 20000},
                          Case{"grey.prt", 2, FALSE, "grey", 20000}}) {
        SCOPED_TRACE(c.file);
        const std::string path = folder.Raster(c.file, 720, 360, 4, c.bits, 720, 360);
        tag_PRINT_TASKITEM task;
        std::memset(&task, 0xEE, sizeof task);
        ASSERT_TRUE(a.BuildTaskFromImage(path.c_str(), &task, c.chart));
        EXPECT_STREQ(c.name, task.taskName);
        EXPECT_EQ(UINT32(double(c.capacity) * xDpi / 720), task.frequencyLimit);
        EXPECT_EQ(25.0f, task.cropRight) << "whole millimetres";
        EXPECT_EQ(25.0f, task.cropBottom);
        EXPECT_EQ(0.0f, task.cropLeft);
        EXPECT_EQ(0x8000u | (2u << 17), task.taskFlags);
        EXPECT_EQ(1u, task.layerValues[0]);
        EXPECT_EQ(255u, task.layerValues[1]);
        EXPECT_EQ(0u, task.layerValues[2]);
        EXPECT_EQ(1u, task.word1192);
        EXPECT_EQ(1u, task.word1300);
        EXPECT_EQ(1, task.copies);
        EXPECT_EQ(&a.m_defMode, task.printMode);
        EXPECT_EQ(0u, task.resumeState);
        EXPECT_EQ(0u, task.layerValuesFromTask);
        EXPECT_EQ(c.bits, task.imageInfo.bitsPerPixel);
        EXPECT_STREQ(path.c_str(), task.layers[0].path);
    }
    tag_PRINT_TASKITEM task;
    EXPECT_FALSE(a.BuildTaskFromImage((folder / "missing.prt").c_str(), &task, FALSE));
}

// Charts queued while a task prints wait in the job list with their pass words and flags; the
// colour chart then says FALSE. With Y 1200, 8 channels per group and one jet rate: n = 2.
TEST_F(PrintOnSim, ChartsWaitInTheQueueWithTheirPassWordsAndFlags) {
    Start();
    if (HasFatalFailure()) return;
    tag_PRINT_PARAM &p = app->m_param;
    p.yDpi = 1200;
    p.rowsPerHead = 8;
    p.headRepeatCount = 1;
    p.headsPerColour = 2;
    p.headType = 3;
    app->m_printing = 1; // a task prints
    screen.queue.push_back(zira::test::FileTask("running"));
    struct Case {
        const char *name;
        std::function<BOOL()> print;
        BOOL result;
        UINT32 flags;
        UINT32 factor, passCount, widthBit = 0;
    };
    const UINT32 wide = 0x7FFFFFFF; // no job reaches the level's width limit: q = 2
    const Case cases[] = {
        {"parallelism", [&] { return app->PrintParallelismChart(0, 0, 0); }, TRUE, 0x21030302, 2,
         2},
        {"parallelism, grey, head type 17",
         [&] {
             p.headType = 17;
             const BOOL r = app->PrintParallelismChart(1, 0, 0);
             p.headType = 3;
             return r;
         },
         TRUE, 0x61030302, 1, 1},
        {"bidirectional", [&] { return app->PrintBidirChart(1, 0, 0); }, TRUE, (1u << 17) | 0x14F02,
         4, 4},
        {"bidirectional, alternative, grey", [&] { return app->PrintBidirChart(2, 1, 1); }, TRUE,
         (2u << 17) | 0x14F02 | 0x40000000, 2, 2},
        {"colour", [&] { return app->PrintColorCalibChart(0, 1, 0, 0); }, FALSE,
         (1u << 17) | 0x11102, 4, 8},
        {"colour, alternative", [&] { return app->PrintColorCalibChart(0, 1, 0, 1); }, FALSE,
         (1u << 17) | 0x11102 | 0x800000, 2, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (INT32 &limit : p.xDistance)
            limit = INT32(wide);
        const size_t before = screen.queue.size();
        EXPECT_EQ(c.result, c.print());
        ASSERT_EQ(before + 1, screen.queue.size());
        const tag_PRINT_TASKITEM &t = *screen.queue.back();
        EXPECT_EQ(c.flags, t.taskFlags);
        EXPECT_EQ(c.factor, t.reserved1304);
        EXPECT_EQ(c.passCount, t.passCount);
        EXPECT_EQ(0u, t.queueState) << "not started";
        EXPECT_EQ(0u, t.word1212);
        EXPECT_EQ(1, t.copies);
    }
    // The job's firing capacity above the level's width limit: q = 1 and the width-limit bit.
    for (INT32 &limit : p.xDistance)
        limit = 0;
    EXPECT_TRUE(app->PrintBidirChart(1, 0, 0));
    EXPECT_EQ((1u << 17) | 0x14F02 | 0x20000000, screen.queue.back()->taskFlags);
    EXPECT_EQ(2u, screen.queue.back()->reserved1304);
    EXPECT_EQ(0u, screen.queue.back()->reserved1252);
    EXPECT_TRUE(screen.rows.empty()) << "no row was touched";
    EXPECT_EQ(nullptr, app->m_currentTask.load());
    // The head Y-offset chart's passes follow its raster's Y resolution.
    p.yDpi = app->m_ktx.GetCurrentParameter()->yDpi;
    EXPECT_TRUE(app->PrintHeadYOffsetChart(1));
    const tag_PRINT_TASKITEM &y = *screen.queue.back();
    EXPECT_EQ(0xC0005102u, y.taskFlags);
    EXPECT_EQ(UINT32(int(y.imageInfo.yDpi / p.yDpi + 0.3) * p.headRepeatCount), y.passCount);
    app->m_printing = 0;
}

// A chart queued while nothing prints starts at once and stops the queue when it ends.
TEST_F(PrintOnSim, AChartStartsWhenIdleAndStopsTheQueueBehindIt) {
    Start();
    if (HasFatalFailure()) return;
    screen.queue.push_back(Job("behind"));
    EXPECT_TRUE(app->PrintParallelismChart(0, 0, 0));
    ASSERT_EQ(1, app->m_printing.load());
    EXPECT_EQ(screen.queue.back().get(), app->m_currentTask.load());
    Pump();
    ASSERT_EQ(1u, screen.records.size());
    EXPECT_EQ(0u, screen.records[0].result);
    EXPECT_EQ(1, app->m_stopQueue.load());
    ASSERT_EQ(1u, screen.queue.size()) << "the job behind the chart waits";
    EXPECT_STREQ("behind", screen.queue.front()->taskName);
    for (const auto &row : screen.rows)
        EXPECT_NE("behind", row.name);
}

// The step calibration prints on its worker and ends with message 8 in every case: the buttons
// are reset, a refused chart's error is shown; nothing else prints meanwhile.
TEST_F(PrintOnSim, StepCalibrationEndsWithItsMessage) {
    Start();
    if (HasFatalFailure()) return;
    app->m_param.machineOptions &= ~0x10u;
    struct Case {
        int index;
        const char *error; // the box shown, or none
    };
    for (const Case &c : {Case{1, nullptr}, Case{10, "Error:-11"}}) {
        SCOPED_TRACE(c.index);
        plat::MessageBoxQueue::Clear();
        screen.calls.clear();
        ASSERT_TRUE(app->StartStepCalibration(c.index));
        EXPECT_EQ(5, app->m_totalPasses.load());
        EXPECT_EQ(nullptr, app->m_currentTask.load());
        EXPECT_FALSE(app->StartStepCalibration(c.index)) << "one at a time";
        EXPECT_FALSE(app->PrintHeadStatus(0, 1, 0));
        EXPECT_FALSE(app->StartPrintTask(zira::test::FileTask("x").get(), TRUE));
        const auto got = Pump();
        EXPECT_EQ(std::make_pair(int(KTXN_STEP_CAL_DONE), 0), got.back());
        EXPECT_EQ("buttons 0", screen.calls.back());
        const auto &boxes = plat::MessageBoxQueue::Shown();
        if (c.error) {
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ(c.error, boxes[0].text);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// The nozzle-status print: refused beside a device operation; the operator refusing the thickness
// question ends it without a print (TRUE); otherwise it prints.
TEST_F(PrintOnSim, HeadStatusPrint) {
    Start();
    if (HasFatalFailure()) return;
    app->m_deviceOpRunning = 1;
    EXPECT_FALSE(app->PrintHeadStatus(0, 1, 0));
    app->m_deviceOpRunning = 0;
    app->m_thicknessCheckBefore = 1;
    screen.thicknessAnswer = FALSE;
    const size_t passes = board->GetMachine().CanvasPasses().size();
    EXPECT_TRUE(app->PrintHeadStatus(0, 0, 1));
    EXPECT_EQ(1, app->m_param.xSpeedLevel);
    EXPECT_EQ(passes, board->GetMachine().CanvasPasses().size());
    screen.thicknessAnswer = TRUE;
    EXPECT_TRUE(app->PrintHeadStatus(0, 1, 1));
    EXPECT_GT(board->GetMachine().CanvasPasses().size(), passes);
}

// The media measured by the machine's sensor and shown; the operator's values become the
// settings; a failed measurement shows 60 - r.
TEST_F(PrintOnSim, MeasureMedia) {
    Start();
    if (HasFatalFailure()) return;
    tag_PRINT_PARAM &p = app->m_param;
    screen.materialChange.thickness = 1.5f;
    screen.materialChange.width = 1000.0f;
    screen.materialAnswer = TRUE;
    screen.materialChange.withThickness = 1;
    ASSERT_TRUE(app->MeasureMedia(1));
    ASSERT_EQ(1u, screen.material.size());
    const zira::MaterialInfoQuestion &shown = screen.material[0];
    EXPECT_GT(shown.width, 0.0f);
    screen.materialChange.leftEdge = shown.leftEdge;
    EXPECT_EQ(15000u, p.measuredThickness);
    EXPECT_EQ(INT32(1000.0 * p.xDpi / 25.4 + 0.45), p.carriageWindowWidth);
    // Cancelled: nothing changes.
    const INT32 width = p.carriageWindowWidth;
    screen.materialAnswer = FALSE;
    EXPECT_FALSE(app->MeasureMedia(0));
    EXPECT_EQ(width, p.carriageWindowWidth);
    // Figures no media has (a damaged entry) are held to the unit rule's bounds, never wrapped.
    screen.materialAnswer = TRUE;
    screen.materialChange.width = std::numeric_limits<float>::quiet_NaN();
    screen.materialChange.leftEdge = 1e12f;
    ASSERT_TRUE(app->MeasureMedia(0));
    EXPECT_EQ(0, p.carriageWindowWidth);
    EXPECT_EQ(80000000 - 1000000000, p.carriageWindowHigh);
    // No media under the sensor: the measurement fails with its code (-2: 62).
    const size_t questions = screen.material.size();
    board->GetMachine().LayMedia(0, 0);
    screen.calls.clear();
    EXPECT_FALSE(app->MeasureMedia(0));
    EXPECT_EQ((std::vector<std::string>{"status 0 62"}), screen.calls);
    EXPECT_EQ(questions, screen.material.size()) << "nothing shown after the failure";
    // A carriage that stalls ends the measurement with its own code (-4: 64), not as missing
    // media, and nothing is shown.
    board->GetMachine().StallAxis(0, true);
    screen.calls.clear();
    EXPECT_FALSE(app->MeasureMedia(0));
    board->GetMachine().StallAxis(0, false);
    EXPECT_EQ((std::vector<std::string>{"status 0 64"}), screen.calls);
    EXPECT_EQ(questions, screen.material.size());
}

// Thickness detection: each operation aborted, refused or failed ends it with FALSE and the head
// height kept; the whole sequence sets it from the detected position.
TEST_F(AppInFolder, DetectMediaThicknessStopsAtAFailedStep) {
    app.reset();
    Linked l;
    CAnsweredApp &a = *l.app;
    tag_PRINT_PARAM &p = a.m_param;
    p.headHeightStepsPerMm = 100;
    p.headHeightReference = 10;
    p.detectorGapLimit = 1;
    p.axisFlags = 0;
    p.mediaThickness = 7;
    using R = zira::DeviceOperationResult;
    struct Case {
        const char *name;
        std::deque<R> results;
        BOOL ok;
        size_t operations;
    };
    const Case cases[] = {
        {"first aborted", {{1, 1}}, FALSE, 1},
        {"first refused", {{0, 0}}, FALSE, 1},
        {"move aborted", {{1, 0}, {1, 1}}, FALSE, 2},
        {"move refused", {{1, 0}, {0, 0}}, FALSE, 2},
        {"detection failed", {{1, 0}, {1, 0}, {-3, 0}}, FALSE, 3},
        {"detection aborted", {{1, 0}, {1, 0}, {1, 1}}, FALSE, 3},
        {"all done", {{1, 0}, {1, 0}, {0, 0}, {1, 0}}, TRUE, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        p.mediaThickness = 7;
        l.screen.operations.clear();
        l.screen.operationResults = c.results;
        a.m_ktx.GetCurPrinterInfo()->headHeightPosition = 32768 + 250;
        EXPECT_EQ(c.ok, a.DetectMediaThickness());
        ASSERT_EQ(c.operations, l.screen.operations.size());
        EXPECT_EQ(c.ok ? 10.0f - 1.0f - 2.5f : 7.0f, p.mediaThickness);
    }
    const std::vector<int> codes = {5, 4, 1, 3};
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], l.screen.operations[i].code);
    EXPECT_EQ(20.0f, l.screen.operations[0].moveDistance);
    EXPECT_EQ(1, l.screen.operations[2].detectOption);
    // Homing instead of the lift; no steps per millimetre refuses before any move.
    p.axisFlags = 0x80000000u;
    l.screen.operations.clear();
    a.DetectMediaThickness();
    EXPECT_EQ(2, l.screen.operations.at(0).code);
    p.headHeightStepsPerMm = 0;
    l.screen.operations.clear();
    EXPECT_FALSE(a.DetectMediaThickness());
    EXPECT_TRUE(l.screen.operations.empty());
}

// The drivers' faults on enabled channels, and the heads' temperatures (floats, as the boards
// report them) on boards of 8 heads: five hot polls in a row are silent, the sixth and later show
// 1999, a cool poll starts again.
TEST_F(AppInFolder, RefreshVtDataFaultsAndTemperatures) {
    app.reset();
    Linked l;
    CAnsweredApp &a = *l.app;
    tag_PRINT_PARAM &p = a.m_param;
    tag_Printer_Info &info = *a.m_ktx.GetCurPrinterInfo();
    p.cardType = 6;
    p.headType = 3;
    for (INT32 &c : p.channelValue)
        c = 0;
    p.channelValue[4] = 1; // head 1
    p.temperatureSetPoint[4] = 45;
    p.temperatureSetPoint[0] = 40;
    auto poll = [&](float head1, float head0) {
        info.mcuVoltageWord[4] = std::bit_cast<INT32>(head1);
        info.mcuVoltageWord[0] = std::bit_cast<INT32>(head0);
        l.screen.calls.clear();
        const BOOL r = a.RefreshVtData();
        return std::make_pair(r, l.screen.Called("status 0 1999"));
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::make_pair(TRUE, false), poll(49.0f, 0.0f)) << i;
    EXPECT_EQ(std::make_pair(TRUE, true), poll(49.0f, 0.0f));
    EXPECT_EQ(std::make_pair(TRUE, true), poll(49.0f, 0.0f));
    EXPECT_EQ(std::make_pair(TRUE, false), poll(45.0f, 0.0f));
    for (int i = 0; i < 8; ++i) // 3 degrees over; a disabled head; a target of 40
        EXPECT_EQ(std::make_pair(TRUE, false), poll(48.0f, 90.0f)) << i;
    p.channelValue[0] = 1;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::make_pair(TRUE, false), poll(48.0f, 90.0f)) << i;
    // A driver fault on an enabled channel; on a disabled one only for head type 10.
    info.channelState[4] = 0x800; // not a fault bit
    info.channelState[9] = 0x1;
    EXPECT_TRUE(a.RefreshVtData());
    p.headType = 10;
    EXPECT_FALSE(a.RefreshVtData());
    p.headType = 3;
    info.channelState[4] = 0x2;
    EXPECT_FALSE(a.RefreshVtData());
    // While printing nothing is read.
    a.m_printing = 1;
    EXPECT_TRUE(a.RefreshVtData());
}

TEST_F(AppInFolder, LoadX1001ConfigTakesFilesOf4095To19999Bytes) {
    for (auto [size, result] : {std::pair{4094, 0}, {4095, 1}, {19999, 1}, {20000, 0}}) {
        const std::string path = folder / "x1001.cfg";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(size_t(size), 'c');
        EXPECT_EQ(result, app->LoadX1001Config(path.c_str())) << size;
    }
    EXPECT_EQ(0, app->LoadX1001Config((folder / "none.cfg").c_str()));
}
