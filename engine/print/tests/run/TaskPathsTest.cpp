// The print manager's side paths on the simulated machine: the label and the varnish enable
// decided at acceptance, the flatbed continuation, the resume keys in the application profile, the
// warning blinks, the media question (code 100), the UV-only passes, the fire-wave tables, the
// power-down at exit, the high flash before a run and the first step grown by the print origin.
#include "dataproc/detail/ProcAccess.h"
#include "engine/print/detail/ModeWords.h"
#include "engine/print/detail/RunOptions.h"
#include "engine/print/tests/run/PrintRunFixture.h"

#include "platform/ByteOrder.h"
#include "platform/ui/WinApp.h"

#include <cstring>
#include <fstream>

using namespace ktx::test;

namespace {

class TaskPaths : public PrintRun {
protected:
    // Stops the run a PrintTask result says was started and waits for its end report.
    void StopRun(int started) {
        ktx.StopPrint();
        if (started > 0) RunUntilEnd();
        messages.clear();
    }
};

// An application object with its profile in the test's folder, and a main window that answers
// the media question.
class CAnsweringWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KTX_NOTIFY && wParam == KTXN_ASK_MEDIA) return answer;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    LRESULT answer = IDNO;
};

class CTestApp : public CWinApp {
public:
    explicit CTestApp(const std::string &configHome) : CWinApp("PrintRunTest") {
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        SetRegistryKey("ZiraTest");
    }
    ~CTestApp() override { unsetenv("XDG_CONFIG_HOME"); }
};

} // namespace

TEST_F(TaskPaths, TheLabelShowsThePartsOfItsContentWord) {
    tag_PRTMODE_PARAM mode{};
    std::snprintf(reinterpret_cast<char *>(&mode) + ktx::detail::kModeNameOffset, 32, "Fine");
    struct Case {
        bool nameOption, withMode;
        const char *info; // the label line up to the time
    } cases[] = {
        {true, true, "job  DPI:720X360 0c 0b Fine-1Pass  "},
        {false, false, "job  DPI:720X360 0c 0b "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.info);
        MakeTask();
        task.labelOn = 1;
        task.printMode = c.withMode ? &mode : nullptr;
        ktx::PrintParam().labelContent = 0;
        if (c.nameOption)
            ktx::PrintParam().options2 |= ktx::kOpt2NameOnLabel;
        else
            ktx::PrintParam().options2 &= ~ktx::kOpt2NameOnLabel;
        const int started = ktx.PrintTask(&task);
        ASSERT_GT(started, 0);
        EXPECT_EQ(0xF, ktx::PrintParam().labelContent & 0xF) << "every part is shown";
        EXPECT_EQ(c.nameOption ? 1u : 0u, task.labelNameOn);
        if (c.nameOption) {
            EXPECT_STREQ("job", task.labelText);
        }
        const std::string info = task.labelInfo;
        EXPECT_EQ(c.info, info.substr(0, std::strlen(c.info)));
        // The time: "yy-mm-dd hh:mm ".
        ASSERT_EQ(std::strlen(c.info) + 15, info.size()) << info;
        EXPECT_EQ('-', info[std::strlen(c.info) + 2]);
        EXPECT_EQ(':', info[std::strlen(c.info) + 11]);
        StopRun(started);
    }
}

// The processing prints the varnish with the image unless the mode gives it passes of its own;
// then the task's own varnish source, else the mode's varnish enable, decides.
TEST_F(TaskPaths, TheVarnishGoesWithTheImageOnlyWhenTheModeHasNoVarnishPasses) {
    tag_PRTMODE_PARAM mode{};
    auto setWord = [&](size_t offset, INT32 value) {
        std::memcpy(reinterpret_cast<BYTE *>(&mode) + offset, &value, sizeof value);
    };
    struct Case {
        const char *name;
        INT32 level, passes; // the mode's varnish enable and varnish passes
        UINT32 fromTask;     // layerValuesFromTask
        INT32 source;        // the task's varnish source
        int varnish;
    } cases[] = {
        {"the task's varnish source", 0, 0, 1, 2, 1},
        {"the task without one", 3, 0, 1, 0, 0},
        {"the mode's varnish enable", 3, 0, 0, 0, 1},
        {"the mode without varnish", 0, 0, 0, 2, 0},
        {"passes of the mode's own, over the task", 0, 2, 1, 2, 0},
        {"passes of the mode's own, over the mode", 3, 2, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeTask();
        setWord(ktx::detail::kModeVarnishLevelOffset, c.level);
        setWord(ktx::detail::kModeVarnishPassesOffset, c.passes);
        task.printMode = &mode;
        task.layerValuesFromTask = c.fromTask;
        task.varnishSource = c.source;
        const int started = ktx.PrintTask(&task);
        ASSERT_GT(started, 0);
        EXPECT_EQ(c.varnish, tarnix::ProcAccess::Job(ktx.m_dataProc).bVarnishOn);
        StopRun(started);
    }
}

TEST_F(TaskPaths, AFlatbedTaskContinuesTheLastOneOnlyWhereItEnded) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    tag_Printer_Info &info = ktx::PrinterInfo();
    struct Case {
        const char *name;
        std::function<void(tag_PRINT_TASKITEM &)> change;
        int continues;
    } cases[] = {
        {"the same task where the last ended", [](auto &) {}, 1},
        {"a roll machine", [&](auto &) { p.machineKind = ktx::kMachineRoll; }, 0},
        {"another task", [](auto &t) { t.taskId = 8; }, 0},
        {"the same first direction", [](auto &t) { t.reverseStart = 0; }, 0},
        {"the media moved since", [&](auto &) { ktx.m_endYPosition += 100; }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeTask();
        p.machineKind = ktx::kMachineFlatbed;
        // The last task: completed, the same identifier, origin and passes, the other direction.
        ktx::SharedStore(info.completedTasks, 1);
        ktx::SharedStore(info.lastTaskId, 7);
        ktx::SharedStore(info.passCounter[0], 1);
        ktx::SharedStore(info.taskValue, 0);
        ktx::Print().lastTask.originY = task.originY;
        task.reverseStart = 1;
        ktx.m_endYPosition = ktx.GetCurYPosition();
        ktx.m_stop = 0; // the last case's stop is over
        c.change(task);
        const int started = ktx.PrintTask(&task);
        EXPECT_EQ(c.continues, ktx.m_continuation);
        StopRun(started);
    }
}

TEST_F(TaskPaths, TheResumePointKeepsThePassAStoppedTaskReached) {
    MakeTask();
    ASSERT_GT(ktx.PrintTask(&task), 1);
    int seenAtPass1 = -1;
    RunUntilEnd(600000, [&](const Message &m) {
        if (m == Message{KTXN_PASS, 1}) {
            seenAtPass1 = keptPass.load();
            ktx.StopPrint();
        }
    });
    EXPECT_EQ(1, seenAtPass1) << "told before the pass is reported";
    EXPECT_EQ(1, keptPass.load()) << "a stop keeps it";
    EXPECT_EQ(0, keptStep.load());
    // A task that ends normally clears both.
    messages.clear();
    ktx.m_stop = 0;
    MakeTask();
    ASSERT_GT(ktx.PrintTask(&task), 0);
    RunUntilEnd();
    EXPECT_EQ(0, keptPass.load());
    EXPECT_EQ(0, keptStep.load());
}

TEST_F(TaskPaths, TheMediaQuestionIsAnsweredByTheMainWindowOnly) {
    EXPECT_FALSE(ktx.AskKeepWaitingForMedia()) << "no application";
    CTestApp app(folder.Path());
    EXPECT_FALSE(ktx.AskKeepWaitingForMedia()) << "no main window";
    CAnsweringWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    app.m_pMainWnd = &main;
    for (LRESULT answer : {IDYES, IDNO, IDCANCEL}) {
        main.answer = answer;
        EXPECT_EQ(answer == IDYES, ktx.AskKeepWaitingForMedia()) << answer;
    }
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(TaskPaths, TheWarningBlinksThreeTimesBeforeTheFirstPass) {
    ktx::PrintParam().machineOptions |= 0x40000;
    // The alarm output's rising edges among the writes of the output register the board took.
    auto blinks = [&] {
        int edges = 0;
        bool on = false;
        for (const boardsim::LogEntry &e : board->Log()) {
            if (e.kind != boardsim::LogEntry::ControlOut ||
                e.request != boardproto::kReqRegWrite || e.index != boardproto::kRegOutputs ||
                e.data.size() < 4)
                continue;
            const bool now = (plat::ReadLe32(e.data.data()) & (1u << 12)) != 0;
            if (now && !on) ++edges;
            on = now;
        }
        return std::make_pair(edges, on);
    };
    MakeTask();
    board->ClearLog();
    ASSERT_GT(ktx.PrintTask(&task), 0);
    int blinksBeforePass1 = -1;
    const auto got = RunUntilEnd(600000, [&](const Message &m) {
        if (m == Message{KTXN_PASS, 1}) blinksBeforePass1 = blinks().first;
    });
    EXPECT_EQ(Message(KTXN_TASK_STATE, 0), got.back());
    EXPECT_EQ(3, blinksBeforePass1);
    EXPECT_EQ(3, blinks().first);
    EXPECT_FALSE(blinks().second) << "the alarm output ends off";
    EXPECT_EQ(0, ktx.m_promptRunning.load());
}

TEST_F(TaskPaths, UvOnlyPassesCoverThePrintOutDistance) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    tag_IMGPROCMODE record{};
    record.nYPassCount = 1;
    record.nXStep = 1;
    record.fPrintRate = 1.0f;
    record.anImageInfo[IPM_IMG_WIDTH] = 1000;
    CPrintMove &m = ktx.m_move;
    m.m_frequencyLimit = 1000000;
    struct Case {
        const char *name;
        UINT32 lamps;
        int layerKind, count, distance, lastStep, made, farSide, passes;
    } cases[] = {
        {"the distance in last steps", 0x1, 0, 0, 2500, 1000, 0, 0, 3},
        {"less the passes made", 0x1, 0, 0, 2500, 1000, 1, 0, 2},
        {"made enough: one more", 0x1, 0, 0, 2500, 1000, 3, 0, 1},
        {"backward steps", 0x1, 0, 0, 2500, -1000, 0, 0, 3},
        {"no step to divide by", 0x1, 0, 0, 2500, 0, 0, 0, 0},
        {"at most 64", 0x1, 0, 0, 100000, 1000, 0, 0, 64},
        {"a count at home", 0x1, 0, 3, 0, 1000, 0, 0, 3},
        {"an odd count on the far side", 0x1, 0, 3, 0, 1000, 0, 1, 4},
        {"varnish before a cure run", 0x1, 1, 3, 0, 1000, 0, 0, 0},
        {"no UV lamps", 0x0, 0, 3, 0, 1000, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        p.options2 = (p.options2 & ~0xF00000u) | (c.lamps << ktx::kOpt2UvLampShift);
        ASSERT_EQ(0, m.PrepareTaskMotion(&record, 0));
        m.SetLayerKind(c.layerKind);
        m.m_lastStep = c.lastStep;
        m.m_uvPassesMade = c.made;
        m.MoveCarriageTo(c.farSide ? ktx::kCarriageHome - 20000 : ktx::kCarriageHome, 3, 1);
        MOV_WaitUntilXStop();
        const LONG y = MOV_GetYPosition();
        const ktx::StopFlag stop{0};
        EXPECT_EQ(c.passes, m.RunUvPasses(c.count, c.distance, &stop));
        MOV_WaitUntilYStop();
        // Each pass feeds the last step when there is a distance to cover.
        const int fed = c.distance > 0 ? c.passes * c.lastStep : 0;
        EXPECT_EQ(fed, m.m_cureFeedTotal);
        EXPECT_EQ(fed, int(y - MOV_GetYPosition())) << "the media counter runs down as it feeds";
    }
}

TEST_F(TaskPaths, TheFireWaveTableGoesToTheDriversOnlyWhenItChanged) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.headType = 13;
    p.driverType = 9; // the table goes to each linked head driver
    CPrintMove &m = ktx.m_move;
    for (size_t i = 0; i < sizeof p.kmFireWave; ++i)
        p.kmFireWave[i] = BYTE(i);
    struct Step {
        const char *name;
        int change; // added to the table's first byte before the call
        bool sent;
    } steps[] = {
        {"the first time", 0, true},
        {"the same table", 0, false},
        {"a changed table", 1, true},
        {"the changed table again", 0, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        p.kmFireWave[0] = BYTE(p.kmFireWave[0] + s.change);
        board->ClearLog();
        m.ApplyFireConfig();
        EXPECT_EQ(s.sent, !board->Log().empty());
    }
}

TEST_F(TaskPaths, SecurityExitPowersDownAnInitialisedDeviceOnce) {
    {
        CKTX never;
        EXPECT_EQ(0, never.SecurityExit()) << "never initialised";
    }
    EXPECT_EQ(1, ktx.SecurityExit());
    EXPECT_LT(SYS_DevIsLoaded(), 0);
    EXPECT_EQ(0, ktx.SecurityExit()) << "the device is gone";
}

TEST_F(TaskPaths, ATaskHandsItsFireWaveTableToTheHeadsTheNozzleStatusDoesNot) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.headType = 13;
    BYTE table[144], stale[144];
    for (int i = 0; i < 144; ++i) {
        table[i] = BYTE(i + 1);
        stale[i] = BYTE(200 - i);
    }
    tag_PRTMODE_PARAM mode{};
    mode.deviceControlData = table;
    MakeTask();
    task.printMode = &mode;
    const int started = ktx.PrintTask(&task);
    ASSERT_GT(started, 0);
    EXPECT_EQ(0, std::memcmp(p.kmFireWave, table, sizeof table)) << "taken up with the grey mode";
    EXPECT_EQ(nullptr, ktx.m_kmFireWaveUpdate);
    RunUntilEnd();
    // A table left over from elsewhere is dropped before the nozzle status sets the grey mode.
    ktx.m_kmFireWaveUpdate = stale;
    ktx.PrintPHStatus(1, 0, 1);
    EXPECT_EQ(nullptr, ktx.m_kmFireWaveUpdate);
    EXPECT_EQ(0, std::memcmp(p.kmFireWave, table, sizeof table));
}

TEST_F(TaskPaths, TheHighFlashFiresBeforeTheFirstPassWhenTheMachineWantsIt) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.highFlashFrequency = 8000;
    p.flashJetTimeLimit = 2000;
    // The high flash waits for the head voltages, which the set-up confirmed.
    EXPECT_EQ(1, ktx::Device().headVoltageOk.load());
    // How often the board was given the high flash's period (160000 / frequency).
    auto highFlashes = [&] {
        int n = 0;
        for (const boardsim::LogEntry &e : board->Log())
            if (e.kind == boardsim::LogEntry::ControlOut &&
                e.request == boardproto::kReqRegWrite && e.index == boardproto::kRegFlashPeriod &&
                e.data.size() >= 4 && plat::ReadLe32(e.data.data()) == 160000 / 8000)
                ++n;
        return n;
    };
    for (bool wanted : {true, false}) {
        SCOPED_TRACE(wanted);
        if (wanted)
            p.options2 |= ktx::kOpt2HighFlash;
        else
            p.options2 &= ~ktx::kOpt2HighFlash;
        MakeTask();
        board->ClearLog();
        ASSERT_GT(ktx.PrintTask(&task), 0);
        int beforePass = -1;
        RunUntilEnd(600000, [&](const Message &m) {
            if (m == Message{KTXN_PASS, 0}) beforePass = highFlashes();
        });
        EXPECT_EQ(wanted ? 1 : 0, beforePass);
        EXPECT_EQ(beforePass, highFlashes()) << "none during the run";
        messages.clear();
    }
    ktx::Device().headVoltageOk = 0;
}

// A roll machine whose media is positioned by the print's own first step: the step grows by the
// print origin in Y, rounded in Y units (720 dpi, 10 mm: 10 x 720 x 48 / 25.4 + 0.45 = 13606.75,
// where rounding whole dots first would give 283 x 48 = 13584). The first pass lands that much
// further along the media than with no origin.
TEST_F(TaskPaths, TheFirstStepGrowsByTheOriginInYUnits) {
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.yDpi = 720;
    p.yTransportMode = 1;
    const std::string raster = folder.Raster("job720.prt", 64, 60, 2, 1, 720, 720);
    ASSERT_FALSE(raster.empty());
    boardsim::Machine &m = board->GetMachine();
    UINT32 taskId = 10;
    auto firstPassAlongTheMedia = [&](float originMm) {
        p.printOriginY = originMm;
        TaskOf(raster);
        task.yResolution = 720;
        task.imageInfo.yDpi = 720;
        task.taskFlags = 0;     // the first pass positions the media
        task.taskId = ++taskId; // no replay of an earlier run
        m.ClearCanvas();
        MOV_WaitUntilYStop();
        const LONGLONG start = MOV_GetYPosition(); // the board's media counter, as the canvas
        EXPECT_GT(ktx.PrintTask(&task), 0);
        EXPECT_EQ(Message(KTXN_TASK_STATE, 0), RunUntilEnd().back());
        messages.clear();
        const auto passes = m.CanvasPasses();
        return passes.empty() ? LONGLONG(0) : std::llabs(passes.front().y - start);
    };
    firstPassAlongTheMedia(0.0f); // the machine's first task makes no step before its first pass
    const LONGLONG without = firstPassAlongTheMedia(0.0f);
    const LONGLONG with = firstPassAlongTheMedia(10.0f);
    EXPECT_EQ(13606, with - without);
    // The growth as traced with the step it grew ("SIG PASS MOV:step,added,origin", code 21).
    std::ifstream trace(folder.Path() + "/D/veklogo.txt");
    std::string line, traced;
    while (std::getline(trace, line))
        if (line.find("CODE:21  ->SIG PASS MOV:") != std::string::npos) traced = line;
    EXPECT_NE(std::string::npos, traced.find(",13606,10.000000")) << traced;
}
