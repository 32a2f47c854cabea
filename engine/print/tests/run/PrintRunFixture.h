// A print manager on the simulated board, through the real Tarnix, Vodrak, Ombel and USB layer:
// a roll machine of two colours of two Ricoh heads (four rows of 32 nozzles each) on print card
// 0, started with CKTX::Initialize, a raster print file in a program folder whose RIP folder
// knows it, and the engine messages collected on the test's own thread. The platform clock is
// stepped, so machine time passes only as the test thread sleeps.
#pragma once

#include "dataproc/tests/LayerFixture.h"
#include "device/protocol/BoardProtocol.h"
#include "device/vodrak/LegacyDeviceApi.h"
#include "device/vodrak/detail/State.h"
#include "engine/control/KtxGlobals.h"
#include "records/SharedField.h"
#include "engine/control/tests/HeadLayout.h"
#include "engine/print/KTX.h"
#include "engine/print/PrintGlobals.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform/ui/WinUser.h"
#include "sim/Machine.h"
#include "sim/PrintCards.h"
#include "sim/SimBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ktx::test {

using Message = std::pair<int, int>; // (code, lParam)

// The machine: Ricoh heads on card type 6 as the device start-up knows them, laid out for the
// data processing, with a carriage window 3000 dots below home and acceleration room for the
// speed table of the axis record below.
inline void RollMachine(tag_PRINT_PARAM &p) {
    for (auto &map : p.channelMap) // no channel but those of the heads
        for (auto &head : map)
            for (auto &row : head)
                row = kChannelUnset;
    RicohOnCard6Heads(p, 1);
    p.mainCardType = 6;
    p.yDpi = 360;
    p.yEncoderScale = 1.0f;
    p.nozzlesPerRow = 32;
    p.printCardCount = 1;
    for (int ch = 0; ch < p.channelCount; ++ch)
        p.channelValue[ch] = 1;
    for (int c = 0; c < p.colourCount; ++c)
        p.colourFlags[c] = 1;
    p.machineKind = kMachineRoll;
    p.headRepeatCount = 1;
    for (auto &layout : p.colourLayout)
        layout = 1;
    p.xSpeedLevel = 4; // automatic
    p.ySpeedLevel = 3;
    for (int i = 0; i < kSpeedLevels; ++i) {
        p.xDistance[i] = 200 * (i + 1);
        p.yDistance[i] = 20000 * (i + 1);
    }
    p.xAccelDistance = 10; // mm
    p.yAccelDistance = 5;
    p.yAccelFactor = 1.0f;
    p.rightAccelDistance = 3000;
    p.leftAccelDistance = 3000;
    p.xTravel = 200000;
    p.originMode = 2; // origin measured from the media reference
    p.carriageWindowHigh = kCarriageHome - 4000;
    p.carriageWindowWidth = 50000;
    for (auto &f : p.colourFactor)
        f = 1.0f;
}

// The axis record the motion configuration would send: one pulse per unit, speeds in pulses per
// second.
inline vodrak::AxisRecord Axes() {
    vodrak::AxisRecord r{};
    for (int i = 0; i < 5; ++i) {
        r.xSpeeds[i] = 100000 * (i + 1);
        r.ySpeeds[i] = 50000 * (i + 1);
    }
    r.xPulsesPerUnit = 1.0f;
    r.yPulsesPerUnit = 1.0f;
    r.yCorrection = 1.0f;
    return r;
}

// The carriage motion of a job of 1000 columns at 360 lines per inch, two passes a band, with no
// frequency limit; the result of PrepareTaskMotion.
inline int PrepareJobMotion(CPrintMove &move, tag_IMGPROCMODE &record) {
    record.nYPassCount = 2;
    record.nXStep = 1;
    record.fPrintRate = 1.0f;
    record.nGreyBits = 1;
    record.anImageInfo[IPM_IMG_WIDTH] = 1000;
    record.anImageInfo[IPM_IMG_YRES] = 360;
    move.m_frequencyLimit = 1000000;
    return move.PrepareTaskMotion(&record, 0);
}

class PrintRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(folder / "D");
        setenv("ZIRA_DRIVE_D", (folder / "D").c_str(), 1);
        clock = std::make_unique<plat::SteppedClock>();
        InitKtxGlobals();
        // The media positioning remembers the last run's origin for the process: every test
        // starts as on a freshly started machine.
        Print().lastTask = tag_PRINT_TASKITEM{};
        Print().lastTaskNoReplay = 0;
        Print().lastOriginXMm = 0.0f;
        Print().lastOriginXDots = 0;
        Device().bankMask = 0;
        Device().linkedDrivers = 0;
        plat::MessageBoxQueue::Clear();
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); // the test thread's queue

        machine = std::make_unique<tag_PRINT_PARAM>(PrintParam());
        Machine(*machine);
        ktx.SetPrintParameter(machine.get(), 0);

        boardsim::BoardOptions o;
        o.startInBootLoader = false;
        o.speed = plat::UsbSpeed::Super;
        o.fpgaConfigured = true;
        board = boardsim::InstallSimulator(o);
        const int linked = std::max(machine->printCardCount, 1); // every card of the machine
        cards = boardsim::InstallPrintCards(*board, {6, machine->driverType}, (1u << linked) - 1);
        for (int card = 0; card < linked; ++card)
            for (int d = 0; d < (machine->channelCount + 3) / 4; ++d) { // four channels a driver
                cards->SetDriverLinked(card, d, true);
                cards->SetDriverInfo(card, d, 0, 0x1000 + d);
                cards->SetDriverInfo(card, d, 31, 0x105);
            }
        const std::string dir = folder.Path() + "/";
        ASSERT_NE(0, ktx.ConnectDevice(nullptr, 0, dir.c_str(), 0));
        ASSERT_EQ(0, ktx.Initialize(dir.c_str(), GetCurrentThreadId(), 0, nullptr));
        const vodrak::AxisRecord axes = Axes();
        ASSERT_EQ(1, MOV_UpdateConfig(&axes, 720));
        MOV_SetXPosition(kCarriageHome);
        MOV_SetYPosition(0x80000, 0);
        ktx.SetMsgHandle(nullptr, GetCurrentThreadId(), nullptr);
        // Kept as the application keeps it, told from the print thread.
        ktx.SetResumePointSink([this](int step, int pass) {
            keptStep = step;
            keptPass = pass;
        });
    }

    void TearDown() override {
        // The print manager's threads end before the device goes.
        ktx.StopPrint();
        owner.reset();
        SYS_DestoryDevice();
        boardsim::UninstallSimulator();
        clock.reset();
        InitKtxGlobals();
        plat::MessageBoxQueue::Clear();
        unsetenv("ZIRA_DRIVE_D");
    }

    // The machine's parameters before the device starts; a test of another machine overrides it.
    virtual void Machine(tag_PRINT_PARAM &p) { RollMachine(p); }

    // A task of one raster layer: `lines` lines of 64 pixels, two planes, one pass per band.
    void MakeTask(int lines = 60) {
        path = folder.Raster("job.prt", 64, lines, 2, 1, 720, 360);
        ASSERT_FALSE(path.empty());
        TaskOf(path);
    }

    // The task of the raster file `raster`, at 720 x 360 dpi, one pass per band.
    void TaskOf(const std::string &raster) {
        task = tag_PRINT_TASKITEM{};
        task.taskId = 7;
        task.layerValuesFromTask = 1;
        task.layerCount = 1;
        task.layers[0].sourceKind = 1;
        std::snprintf(task.layers[0].path, sizeof task.layers[0].path, "%s", raster.c_str());
        task.copiesAcross = task.copiesAlong = 1.0f;
        task.scale1140 = task.scale1144 = 1.0f;
        task.passCount = 1;
        task.xResolution = 720;
        task.yResolution = 360;
        task.imageInfo.xDpi = 720;
        task.imageInfo.yDpi = 360;
        task.frequencyLimit = 1000000;
        task.copies = 1;
        task.taskFlags = kTaskNoReplay;
        std::snprintf(task.taskName, sizeof task.taskName, "job");
    }

    // Runs the machine until the task ends (code 0 lParam 0, or code 3) or `limitMs` of machine
    // time have passed; `onMessage` may act on each message as it arrives.
    std::vector<Message> RunUntilEnd(DWORD limitMs = 600000,
                                     std::function<void(const Message &)> onMessage = {},
                                     std::function<void()> eachPoll = {}) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < limitMs) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message != WM_KTX_NOTIFY) continue;
                const Message m{int(msg.wParam), int(msg.lParam)};
                messages.push_back(m);
                if (onMessage) onMessage(m);
                if ((m.first == KTXN_TASK_STATE && m.second == 0) || m.first == KTXN_TASK_FAILED)
                    return messages;
            }
            if (eachPoll) eachPoll();
            Sleep(10);
        }
        ADD_FAILURE() << "the task did not end within " << limitMs << " ms of machine time";
        return messages;
    }

    tarnix::test::LayerFolder folder;
    // The machine's parameters as the test set them up (the print manager keeps its own copy).
    std::unique_ptr<tag_PRINT_PARAM> machine;
    std::unique_ptr<plat::SteppedClock> clock;
    std::shared_ptr<boardsim::Board> board;
    std::shared_ptr<boardsim::PrintCards> cards;
    std::unique_ptr<CKTX> owner = std::make_unique<CKTX>();
    CKTX &ktx = *owner;
    std::string path;
    tag_PRINT_TASKITEM task{};
    std::vector<Message> messages;
    // The resume point the print manager told last (-1: none yet).
    std::atomic<int> keptStep{-1};
    std::atomic<int> keptPass{-1};
};

} // namespace ktx::test
