#include "device/ombel/detail/Module.h"
#include "device/ombel/tests/OmbelFixture.h"
#include "device/protocol/BoardProtocol.h"
#include "sim/Machine.h"

using namespace boardproto;

namespace {

using InOutTest = OmbelTest;

std::vector<BYTE> Sent(boardsim::Machine &machine, bool *allDriven) {
    std::vector<BYTE> bytes;
    *allDriven = true;
    for (const boardsim::UartByte &b : machine.UartSent()) {
        bytes.push_back(b.value);
        *allDriven = *allDriven && b.driverOn;
    }
    return bytes;
}

} // namespace

TEST_F(InOutTest, OutputsInputsAndControlWords) {
    auto board = OpenRunningBoard();
    board->SetRegister(kRegOutputs, 0x8001);
    EXPECT_EQ(1, IOS_SetOutPut(0x4000, 0xC000));
    EXPECT_EQ(0x4001u, IOS_GetOutput());

    EXPECT_EQ(1, IOS_SetConfig(0x305, 0xF0));
    EXPECT_EQ(0x305u, board->Register(kRegIoConfig));
    EXPECT_EQ(~0xF0u, board->Register(kRegIoPolarity));
    // Supply valves: the configured valve outputs are cleared, then set from the channels.
    board->SetRegister(kRegOutputs, 0xFFFF);
    EXPECT_EQ(1, CTL_EnableInkAutoSupply(1, 0x301));
    EXPECT_EQ(0xFCFFu | 0x7, board->Register(kRegOutputs));
    EXPECT_TRUE(board->Register(kRegSystem) & kSysInkAutoSupply);
    EXPECT_EQ(1, CTL_EnableInkAutoSupply(0, 0));
    EXPECT_FALSE(board->Register(kRegSystem) & kSysInkAutoSupply);

    board->GetMachine().SetInputs(0x1F0);
    EXPECT_EQ(0x1F0u, IOS_GetInput() & ~3u);
    board->GetMachine().SetLogicInputs(kLogicCarEmergency);
    EXPECT_TRUE(IOS_GetLogicState() & kLogicCarEmergency);

    EXPECT_EQ(1, IOS_EnableGlobalOuput(1));
    EXPECT_EQ(kSysOutputEnable | kSysOutputEnableLow,
              board->Register(kRegSystem) & (kSysOutputEnable | kSysOutputEnableLow));
    EXPECT_EQ(1, IOS_EnableGlobalOuput(0));
    EXPECT_EQ(kSysOutputEnableLow,
              board->Register(kRegSystem) & (kSysOutputEnable | kSysOutputEnableLow));

    EXPECT_EQ(1, IOS_SetTimer(1, 10.0f, 0.0f));
    EXPECT_EQ(0x00640000u, board->Register(kRegTimer0 + 1));
    EXPECT_TRUE(board->Register(kRegSystem) & kSysTimer1Enable);
    EXPECT_EQ(1, IOS_SetTimer(0, 0.5f, 2.5f));
    EXPECT_EQ(0x00050019u, board->Register(kRegTimer0));

    board->SetRegister(kRegSystem, 0xF0);
    EXPECT_EQ(1, IOS_ResetSigTCount(2));
    EXPECT_EQ(0xFBu, board->Register(kRegSystem));
    board->SetRegister(kRegSignalCounter0 + 1, 77);
    EXPECT_EQ(77u, IOS_GetSigTCount(5));
    EXPECT_EQ(1, IOS_SetPwmParam(60000, 30000));
    EXPECT_EQ(60000u << 16 | 30000u, board->Register(kRegPwm));

    EXPECT_EQ(1, CTL_SetUVLamp1PosRange(100, 200));
    EXPECT_EQ(1, CTL_SetUVLamp2PosRange(-5, 300));
    EXPECT_EQ(100u, board->Register(kRegUvLamp1Start));
    EXPECT_EQ(DWORD(-5), board->Register(kRegUvLamp2Start));
    EXPECT_EQ(300u, board->Register(kRegUvLamp2End));
    EXPECT_EQ(1, CTL_EnableUVPosCtlOut(1));
    EXPECT_EQ(1, CTL_EnableCarEmgStop(1));
    EXPECT_EQ(kSysUvPositionControl | kSysCarEmergencyStop,
              board->Register(kRegSystem) & (kSysUvPositionControl | kSysCarEmergencyStop));

    EXPECT_EQ(1, CTL_SetPosTrigParam(1, 1, 2, 1, 100));
    EXPECT_EQ(0x00640065u, board->Register(kRegTrigger));
    board->GetMachine().SetTriggerCount(9);
    EXPECT_EQ(9u, CTL_GetTrigCount());
    // The detect position is the carriage's latched media edge: read on a moving machine in
    // MotionTest.MediaEdgeLatchedAsTheCarriagePassesIt.

    board->FailRequests(100000, {0xB3, -1});
    EXPECT_EQ(0u, IOS_GetOutput());
    EXPECT_EQ(0xFFFFFFFFu, IOS_GetInput());
    EXPECT_EQ(0xFFFFFFFFu, IOS_GetLogicState());
    EXPECT_EQ(0xFFFFFFFFu, IOS_GetSigTCount(0));
    EXPECT_EQ(0xFFFFFFFFu, CTL_GetDetectPosition());
    EXPECT_EQ(0u, CTL_GetTrigCount());
    EXPECT_EQ(0, IOS_SetOutPut(1, 1));
    EXPECT_EQ(0, IOS_SetTimer(0, 1, 1));
    EXPECT_EQ(0, CTL_EnableInkAutoSupply(1, 1));
    EXPECT_EQ(0u, URS_GetCtlState());
}

// Both transmit modes come back through the loopback; in half-duplex mode every byte leaves with
// the line driver on, also when the transmitter reports busy in the middle of the message.
TEST_F(InOutTest, UartLoopbackInBothModes) {
    auto board = OpenRunningBoard();
    boardsim::Machine &machine = board->GetMachine();
    // Time moves only as this thread sleeps: a slow (sanitized, loaded) run cannot see a message's
    // time limit pass between two register accesses.
    plat::SteppedClock clock;
    const BYTE message[] = {'P', 'U', 'M', 'P', '1', '\r'};
    for (int halfDuplex = 0; halfDuplex < 2; ++halfDuplex) {
        SCOPED_TRACE(halfDuplex);
        ASSERT_EQ(1, URS_ClrRxFifo());
        machine.SetUartBusy(3);
        ASSERT_EQ(1, URS_TxData(message, 6, 50, halfDuplex));
        char back[16] = {};
        EXPECT_EQ(6, URS_RxData(back, 6, 50));
        EXPECT_EQ(0, memcmp(message, back, 6));
        EXPECT_EQ(0u, board->Register(kRegUartControl) & kUartTxEnable);
    }
    bool driven = false;
    std::vector<BYTE> sent = Sent(machine, &driven);
    ASSERT_EQ(12u, sent.size());
    EXPECT_FALSE(driven); // the simple mode does not drive the line
    const std::vector<boardsim::UartByte> all = machine.UartSent();
    for (size_t i = 6; i < 12; ++i)
        EXPECT_TRUE(all[i].driverOn) << i;

    // A transmitter that stays busy: the simple mode gives up after its tries, the half-duplex
    // mode after its time, with the driver off again.
    machine.SetUartBusy(1000000);
    EXPECT_EQ(0, URS_TxData(message, 6, 0, 0));
    EXPECT_EQ(0, URS_TxData(message, 6, 500, 1));
    EXPECT_EQ(0u, board->Register(kRegUartControl) & kUartTxEnable);
    machine.SetUartBusy(0);

    // Received bytes a device sends; the FIFO cleared; nothing there within the time-out.
    machine.SetUartLoopback(false);
    machine.FeedUart({1, 2, 3});
    char in[8] = {};
    EXPECT_EQ(2, URS_RxData(in, 2, 10));
    EXPECT_EQ(2, in[1]);
    EXPECT_EQ(1, URS_ClrRxFifo());
    EXPECT_EQ(0, URS_RxData(in, 8, 10));

    EXPECT_EQ(1, URS_SetCtlVal(0, 1));
    EXPECT_EQ(kUartLine1, board->Register(kRegUartControl) & (kUartLine1 | kUartLine2));
    EXPECT_EQ(1, URS_ResetCtl());
    EXPECT_EQ(0u, board->Register(kRegUartControl) & kUartReset);
}
