#include "device/ombel/detail/Module.h"
#include "device/ombel/tests/OmbelFixture.h"
#include "device/protocol/BoardProtocol.h"
#include "modules/testkit/QuorvikTest.h"
#include "platform/Module.h"
#include "sim/Machine.h"
#include "testsupport/TestData.h"

using namespace boardproto;

namespace {

class MotionTest : public OmbelTest {
protected:
    void TearDown() override {
        MOV_EnableAxisRun(1);
        for (auto &f : ombel::Mod().motion.flags)
            f = 0;
        ombel::Mod().motion.limit1 = false;
        SYS_SetHwDrvIndex(0, 0, 0, 0, 0);
        OmbelTest::TearDown();
    }

    // Machine time moves only as this thread sleeps: waits end by the board's positions, never
    // by how fast the machine running the test is.
    plat::SteppedClock clock_;

    std::shared_ptr<boardsim::Board> Ready() {
        auto board = OpenRunningBoard();
        EXPECT_EQ(1, MOV_EnableAxisRun(1));
        for (UINT axis = 0; axis < 3; ++axis)
            EXPECT_EQ(1, MOV_InitAxis(axis, 0));
        board->ClearLog();
        return board;
    }
};

} // namespace

// The detect position reads the carriage encoder latched by the media sensor at the last edge the
// carriage passed, on the way in and on the way out.
TEST_F(MotionTest, MediaEdgeLatchedAsTheCarriagePassesIt) {
    auto board = Ready();
    boardsim::Machine &machine = board->GetMachine();
    ASSERT_EQ(1, MOV_SetAxisEncodeVal(0, 1000));
    const LONGLONG start = machine.AxisPosition(0);
    const LONGLONG offset = 1000 - start; // encoder minus mechanical position
    machine.LayMedia(start + 2000, start + 3000);
    ASSERT_EQ(1, MOV_Run(0, 1, 2000, 2500, 1)); // into the media
    EXPECT_EQ(DWORD(start + 2000 + offset), CTL_GetDetectPosition());
    ASSERT_EQ(1, MOV_Run(0, 1, 2000, 2500, 1)); // and out beyond it
    EXPECT_EQ(DWORD(start + 3001 + offset), CTL_GetDetectPosition());
    ASSERT_EQ(1, MOV_Run(0, 0, 2000, 5000, 1)); // back across both edges: the last one wins
    EXPECT_EQ(DWORD(start + 1999 + offset), CTL_GetDetectPosition());
}

// A waited move ends at its target; a stalled axis makes the wait run out and report it.
TEST_F(MotionTest, WaitsEndAtTheTargetOrReportTheStall) {
    auto board = Ready();
    boardsim::Machine &machine = board->GetMachine();
    for (UINT axis = 0; axis < 3; ++axis) {
        ASSERT_EQ(1, MOV_SetAxisEncodeVal(axis, 1000));
        EXPECT_EQ(1, MOV_Run(axis, 1, 2000, 5000, 1)) << axis;
        EXPECT_EQ(6000, MOV_GetAxisEncodeVal(axis)) << axis;
        EXPECT_EQ(0, MOV_AxisIsRuning(axis));
        EXPECT_EQ(1, MOV_Run(axis, 1, 2000, -3000, 1)) << axis; // a negative count runs back
        EXPECT_EQ(3000, MOV_GetAxisEncodeVal(axis)) << axis;
    }

    machine.StallAxis(0, true);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(0, MOV_Run(0, 0, 1000, 10000, 1));
    // 100 ms, then at most 10000 x 3000 / 1000 ms, polled every 10 ms.
    EXPECT_GE(GetTickCount64() - start, 30100u);
    INT direction = 1;
    UINT remaining = 0;
    EXPECT_EQ(1, MOV_AxisIsRuning(0, &direction, &remaining));
    EXPECT_EQ(0, direction);
    EXPECT_EQ(10000u, remaining);
    EXPECT_EQ(3000, MOV_GetAxisEncodeVal(0));
    INT cancel = 1;
    EXPECT_EQ(0, MOV_WaitAxisStop(0, 100000, &cancel));

    machine.StallAxis(0, false);
    EXPECT_EQ(1, MOV_WaitAxisStop(0, 100000, nullptr));
    EXPECT_EQ(-7000, MOV_GetAxisEncodeVal(0));
}

TEST_F(MotionTest, RunWordsAndQuickResults) {
    auto board = Ready();
    // Pulses 0, and runs disabled: 1 at once and nothing written.
    EXPECT_EQ(1, MOV_Run(0, 1, 100, 0, 0));
    EXPECT_EQ(0u, board->CountRequests(0xB5));
    ASSERT_EQ(1, MOV_EnableAxisRun(0));
    board->ClearLog();
    EXPECT_EQ(1, MOV_Run(1, 1, 100, 500, 0));
    EXPECT_EQ(0u, board->CountRequests(0xB5));
    EXPECT_FALSE(board->GetMachine().AxisRunning(1));
    ASSERT_EQ(1, MOV_EnableAxisRun(1));

    // Speed 0 is 100; a negative count turns the direction.
    EXPECT_EQ(1, MOV_Run(1, 1, 0, -500, 0));
    EXPECT_EQ(100u, board->Register(kRegSpeed1));
    EXPECT_EQ(500u, board->Register(kRegPulses1));
    EXPECT_EQ(0u, board->Register(kRegMotion) & kMotionDirection1);
    EXPECT_TRUE(board->Register(kRegMotion) & kMotionRun1);
    UINT remaining = 0;
    EXPECT_EQ(1, MOV_AxisIsRuning(1, nullptr, &remaining));
    EXPECT_GT(remaining, 0u);
    EXPECT_EQ(1, MOV_StopAxisRun(1, 2));
    EXPECT_EQ(0, MOV_AxisIsRuning(1, nullptr, &remaining));
    EXPECT_EQ(0u, remaining);

    // Axis flags: inverted direction, or the option bit instead; the run mode bit.
    ASSERT_EQ(1, MOV_InitAxis(0, 0x10000 | 0x400000 | 7));
    EXPECT_EQ(7u, board->Register(kRegFactor0));
    EXPECT_EQ(1, MOV_Run(0, 1, 1000, 10, 1));
    EXPECT_EQ(kMotionRun0 | kMotionMode0, board->Register(kRegMotion) & kMotionAxis0Bits);
    ASSERT_EQ(1, MOV_InitAxis(0, 0x10000 | 0x4000000));
    EXPECT_EQ(1, MOV_Run(0, 1, 1000, 10, 1));
    EXPECT_EQ(kMotionRun0 | kMotionDirection0 | kMotionOption0,
              board->Register(kRegMotion) & kMotionAxis0Bits);

    // A soft stop sets the stop bit and keeps the run bit.
    EXPECT_EQ(1, MOV_Run(0, 1, 1000, 100000, 0));
    EXPECT_EQ(1, MOV_StopAxisRun(0, 1));
    EXPECT_TRUE(board->Register(kRegMotion) & kMotionStop0);
    EXPECT_EQ(0, MOV_AxisIsRuning(0));

    // Runs disabled stop every axis.
    EXPECT_EQ(1, MOV_Run(1, 1, 1000, 100000, 0));
    EXPECT_EQ(1, MOV_EnableAxisRun(0));
    EXPECT_EQ(0, MOV_AxisIsRuning(1));
}

TEST_F(MotionTest, SwitchesAndLimitFunction) {
    auto board = Ready();
    boardsim::Machine &machine = board->GetMachine();
    boardsim::AxisMechanics x;
    x.lowLimit = -100;
    x.highLimit = 1000;
    x.zeroFrom = 900;
    x.zeroTo = 950;
    machine.SetAxis(0, x);
    boardsim::AxisMechanics y;
    y.highLimit = 300;
    machine.SetAxis(1, y);

    EXPECT_EQ(0u, MOV_GetAxisLmtZeroState(0));
    ASSERT_EQ(1, MOV_Run(0, 1, 10000, 920, 1));
    EXPECT_EQ(kSwitchZero0, MOV_GetAxisLmtZeroState(0));
    ASSERT_EQ(1, MOV_Run(0, 1, 10000, 200, 1));
    EXPECT_EQ(kSwitchLimit0High, MOV_GetAxisLmtZeroState(0));
    machine.SetLogicInputs(kSwitchCrash << kSwitchStateShift);
    EXPECT_EQ(kSwitchLimit0High | kSwitchCrash, MOV_GetAxisLmtZeroState(2));
    machine.SetLogicInputs(0);
    // Swapped limit switches.
    ASSERT_EQ(1, MOV_InitAxis(0, 0x20000));
    EXPECT_EQ(kSwitchLimit0Low, MOV_GetAxisLmtZeroState(0));

    // Axis 1 runs past its limit switch without the limit function and stops at it with it.
    ASSERT_EQ(1, MOV_Run(1, 1, 10000, 500, 1));
    EXPECT_EQ(500, MOV_GetAxisEncodeVal(1));
    EXPECT_EQ(kSwitchLimit1High, MOV_GetAxisLmtZeroState(1) & 0xC);
    ASSERT_EQ(1, MOV_Run(1, 0, 10000, 500, 1));
    ASSERT_EQ(1, MOV_EnableLimitFun(1, 1));
    EXPECT_TRUE(board->Register(kRegSystem) & kSysLimitFunction1);
    ASSERT_EQ(1, MOV_Run(1, 1, 10000, 500, 1));
    EXPECT_EQ(300, MOV_GetAxisEncodeVal(1));
    EXPECT_EQ(0, MOV_EnableLimitFun(0, 1)); // axis 0 has none
}

TEST_F(MotionTest, SetUpAndSecondMotionBlock) {
    auto board = Ready();
    board->SetRegister(kRegLogicState, 0xFFF);
    ASSERT_EQ(1, MOV_InitAxis(0, 0x40000 | 0x80000 | 0x100000 | 0x200000 | 0x800000 | 3));
    EXPECT_EQ(3u, board->Register(kRegFactor0));
    EXPECT_EQ(0xFFFu, board->Register(kRegLogicState) & 0xFFF);
    EXPECT_TRUE(board->Register(kRegSystem) & kSysDirectionOption0);
    ASSERT_EQ(1, MOV_InitAxis(1, 0x80000));
    EXPECT_EQ(0xF53u | 0x20, board->Register(kRegLogicState) & 0xFFF);
    EXPECT_EQ(1u, board->Register(kRegFactor1));
    EXPECT_EQ(1u, board->Register(kRegFactor2));

    // The third axis on the second block moves alone; the media axis moves axis 2 no more.
    SYS_SetHwDrvIndex(0, 0, 0, 0, ombel::kCfgSecondMotionBlock);
    ASSERT_EQ(1, MOV_InitAxis(2, 9));
    EXPECT_EQ(9u, board->Register(kRegFactor2));
    EXPECT_TRUE(board->Register(kRegMotion2) & kMotion2Enable);
    ASSERT_EQ(1, MOV_Run(2, 1, 5000, 700, 1));
    EXPECT_EQ(700, MOV_GetAxisEncodeVal(2));
    EXPECT_EQ(0, MOV_GetAxisEncodeVal(1));
    ASSERT_EQ(1, MOV_Run(1, 1, 5000, 100, 1));
    EXPECT_EQ(100, MOV_GetAxisEncodeVal(1));
    EXPECT_EQ(700, MOV_GetAxisEncodeVal(2));
    EXPECT_EQ(-600, MOV_QueryDYSyncOffset());

    // Dual Y on the first block: only the motors whose output is on move; the offset between
    // them beyond the set maximum is a synchronisation error.
    SYS_SetHwDrvIndex(0, 0, 0, 0, 0);
    ASSERT_EQ(1, MOV_InitAxis(2, 0));
    ASSERT_EQ(1, MOV_EnableDYOutPut(1, 0));
    ASSERT_EQ(1, MOV_SetDYSyncCtlMaxOff(1000));
    EXPECT_EQ(0, MOV_QueryDYSyncError());
    ASSERT_EQ(1, MOV_Run(1, 1, 5000, 1000, 1));
    EXPECT_EQ(1100, MOV_GetAxisEncodeVal(1));
    EXPECT_EQ(700, MOV_GetAxisEncodeVal(2));
    ASSERT_EQ(1, MOV_EnableDYOutPut(1, 1));
    ASSERT_EQ(1, MOV_Run(1, 1, 5000, 1000, 1));
    EXPECT_EQ(2100, MOV_GetAxisEncodeVal(1));
    EXPECT_EQ(1700, MOV_GetAxisEncodeVal(2));
    EXPECT_EQ(0, MOV_QueryDYSyncError());
    ASSERT_EQ(1, MOV_SetDYSyncCtlMaxOff(100));
    EXPECT_EQ(1, MOV_QueryDYSyncError());
}

TEST_F(MotionTest, UnreadableBoardResults) {
    auto board = Ready();
    board->FailRequests(100000, {0xB3, -1});
    EXPECT_EQ(0, MOV_InitAxis(0, 0));
    EXPECT_EQ(0, MOV_Run(0, 1, 100, 10, 0));
    EXPECT_EQ(1, MOV_AxisIsRuning(0)); // unknown counts as running
    EXPECT_EQ(0xFFFFFFFFu, MOV_GetRevPluse(1));
    EXPECT_EQ(-1, MOV_GetAxisEncodeVal(2));
    EXPECT_EQ(0u, MOV_GetAxisLmtZeroState(0));
    EXPECT_EQ(0, MOV_QueryDYSyncOffset());
    EXPECT_EQ(0, MOV_QueryDYSyncError());
    EXPECT_EQ(0, MOV_EnableAxisRun(1));
    EXPECT_EQ(0, MOV_WaitAxisStop(0, 50, nullptr));
    EXPECT_EQ(0, MOV_HWReset(1, 2, 3)); // no outside module
}

TEST_F(MotionTest, ZeroResetAndZeroLimitBits) {
    auto board = Ready();
    ASSERT_EQ(1, MOV_EnableZeroResetEncVal(0, 1));
    EXPECT_TRUE(board->Register(kRegLogicState) & kLogicEncoderResetAtZero0);
    EXPECT_TRUE(board->Register(kRegSystem) & kSysEncoderResetAtZero0);
    ASSERT_EQ(1, MOV_EnableZeroResetEncVal(1, 1));
    EXPECT_TRUE(board->Register(kRegLogicState) & kLogicEncoderResetAtZero1);
    ASSERT_EQ(1, MOV_EnableZeroResetEncVal(0, 0));
    EXPECT_FALSE(board->Register(kRegSystem) & kSysEncoderResetAtZero0);
    ASSERT_EQ(1, MOV_EnableZeroLimitNegMov(1, 3));
    EXPECT_EQ(kLogicZeroLimitNegMove0 | kLogicZeroLimitNegMove1,
              board->Register(kRegLogicState) & 0xC00);
    ASSERT_EQ(1, MOV_EnableZeroLimitNegMov(0, 2));
    EXPECT_EQ(kLogicZeroLimitNegMove0, board->Register(kRegLogicState) & 0xC00);
}

// Axes taken over by the outside motion module go to it; the board keeps the others.
TEST_F(MotionTest, OutsideModuleDrivesTheAxesItTakes) {
    auto board = Ready();
    // The stand-in lives in the test-data folder; loaded from there first, it is the module that
    // Ombel's load by name finds (already loaded under that name).
    HMODULE module = LoadLibrary(plat::test::TestData("Quorvik.dll").c_str());
    ASSERT_NE(nullptr, module);
    auto stateOf =
        reinterpret_cast<QuorvikTestStateProc>(GetProcAddress(module, "QuorvikTest_State"));
    ASSERT_NE(nullptr, stateOf);
    QuorvikTestState &state = *stateOf();
    state = QuorvikTestState{};
    EXPECT_EQ(0, MOV_LoadExtModule()); // it takes nothing unless told
    EXPECT_EQ(0, MOV_HWReset(1, 2, 3));
    // That load also let go of any binding an earlier test (or run) of this process left.
    state.closed = 0;

    state.axes = 2;
    ASSERT_EQ(2, MOV_LoadExtModule());
    EXPECT_EQ(1, state.closed); // the binding before was closed
    state.log[0] = 0;
    board->ClearLog();

    EXPECT_EQ(1, MOV_InitAxis(1, 3));
    EXPECT_EQ(3u, board->Register(kRegFactor1)); // the board is set up too
    EXPECT_EQ(1, MOV_Run(1, 1, 0, -500, 1));
    state.result = 0x100; // a low byte of 0 is a failure
    EXPECT_EQ(0, MOV_Run(1, 1, 10, 10, 0));
    EXPECT_EQ(0u, board->CountRequests(0xB5, kRegPulses1));
    state.running = 1;
    UINT remaining = 99;
    EXPECT_EQ(1, MOV_AxisIsRuning(1, nullptr, &remaining));
    const UINT first = remaining;
    EXPECT_EQ(1, MOV_AxisIsRuning(1, nullptr, &remaining));
    EXPECT_EQ(first + 1, remaining); // callers see the count change while it runs
    EXPECT_EQ(1u, MOV_GetRevPluse(1));
    state.position = 1000;
    ASSERT_EQ(1, MOV_SetAxisEncodeVal(2, 5));
    EXPECT_EQ(1005, MOV_GetAxisEncodeVal(2, 7, 8, 9));
    EXPECT_EQ(1, MOV_EnableLimitFun(1, 1));
    EXPECT_FALSE(board->Register(kRegSystem) & kSysLimitFunction1);
    EXPECT_EQ(1, MOV_EnableZeroResetEncVal(1, 1));
    EXPECT_EQ(0, MOV_QueryDYSyncError(1, 2, 3, 4));
    state.result = 1;
    EXPECT_EQ(1, MOV_HWReset(4, 5, 6));
    ASSERT_EQ(1, MOV_Run(0, 1, 1000, 100000, 0));
    EXPECT_EQ(1, MOV_StopAxisRun(1, 3, 4, 5));
    EXPECT_EQ(0, MOV_AxisIsRuning(0)); // the board's axis stopped too
    EXPECT_STREQ("InitAxis 1 6000\n"
                 "Run 1 0 100 500 1\n"
                 "Run 1 1 10 10 0\n"
                 "AxisIsRuning 1\n"
                 "AxisIsRuning 1\n"
                 "AxisIsRuning 1\n"
                 "GetEncPosition 2 7 8 9\n"
                 "QueryDYSyncError 1 2 3 4\n"
                 "ResetOrigin 4 5 6\n"
                 "StopAxisRun 1 2 4 5\n",
                 state.log);

    state.axes = 0;
    EXPECT_EQ(0, MOV_LoadExtModule());
    FreeLibrary(module);
}
