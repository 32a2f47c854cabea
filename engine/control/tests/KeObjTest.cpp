#include "engine/control/KeObj.h"
#include "engine/control/tests/DeviceFixture.h"
#include "engine/control/tests/HeadLayout.h"

#include <cstring>
#include <functional>
#include <thread>

namespace {

using Calls = std::vector<std::string>;

// The reference machines: a Ricoh head on card type 6, a KM head on card type 14, a type-1 head on
// card type 8.
void RicohOnCard6(tag_PRINT_PARAM &p, CKeObj &ke, standin::Board &b) {
    RicohOnCard6Heads(p, 0);
    ke.m_channelsPerCard = 16;
    b.linkMask = 0xF;
    // Each of the four linked boards answers word 0 with its own value and word 31 with 0x135. For
    // head type 10 the version test decodes 0x135 as delay selector 0 and mode 4. A board whose
    // word 31 repeats its word 0 is dropped.
    for (int d = 0; d < 4; ++d) {
        b.drvInfo[{d, 0}] = 0x1000 + d;
        b.drvInfo[{d, 31}] = 0x135;
    }
}

void KmOnCard14(tag_PRINT_PARAM &p, CKeObj &ke, standin::Board &) {
    p.mainFpgaVersion = 0x20180101;
    p.cardType = 14;
    p.driverType = 2;
    p.headType = 13;
    // Four colours of three heads of four rows cover channels 0 to 47. At 24 channels per card
    // that is two cards, so the expected order repeats the mask, column length and exchange calls
    // for cards 0 and 1.
    HeadLayout(p, 4, 3, 4);
    p.channelColumnBits = 64;
    p.fireFrequency = 10000;
    ke.m_channelsPerCard = 24;
}

void Type1OnCard8(tag_PRINT_PARAM &p, CKeObj &ke, standin::Board &b) {
    p.mainFpgaVersion = 0x20190101;
    p.mainCardType = 8;
    p.cardType = 8;
    p.driverType = 4;
    p.headType = 1;
    HeadLayout(p, 2, 4, 2);
    p.channelColumnBits = 32;
    p.fireFrequency = 12500;
    p.pulseWidthArg1 = 7;
    p.pulseWidthArg2 = 8;
    const UINT32 inkCurveOn = 1;
    // The ink-curve switch is read from the first four bytes of the reserved ink block. It makes
    // start-up write the table at 6148, whose failure is the "ink curve" fault with code -6.
    std::memcpy(p.inkConfig.reserved, &inkCurveOn, 4);
    ke.m_channelsPerCard = 16;
    // Start-up reads the word at 3402 (SYS_McuRead(3402,2,-1,0)). The value 7 lets it continue,
    // while 1 ends it with -7, as the fault table shows.
    b.SetMcuWord(-1, 0, 3402, 7);
}

using MachineSetup = void (*)(tag_PRINT_PARAM &, CKeObj &, standin::Board &);

class InitKtx : public DeviceFixture {
protected:
    // The globals are reset first, so the setup's values land on a fresh record rather than being
    // overwritten afterwards.
    void Use(MachineSetup setup) {
        InitKtxGlobals();
        setup(Param(), m_ke, Board());
    }
    CKeObj m_ke;
};

TEST_F(InitKtx, ReferenceMachinesStartInOrder) {
    struct Machine {
        const char *name;
        MachineSetup setup;
        Calls order;
    };
    // Every machine must record these calls, whatever its card.
    const Calls common = {"SYS_DevIsLoaded()", "SYS_IsUsb30FirstPower()", "SYS_IsSuperDeivce()",
                          "SYS_EnableSupply(0,255)"};
    const Machine machines[] = {
        {"Ricoh on card 6",
         &RicohOnCard6,
         {"SYS_SetHwConfig(0,6,0,10,96,0)", "SYS_QueryUsbVersion()", "SYS_EnableSupply(0,255)",
          "SYS_SetPVDCapStatck(0,0,1)", "SYS_EnableOutput(1)", "SYS_SetInkCyclePump(128,0,0)",
          "SYS_EnableExtInkTimer(1,0,0)", "SYS_SetRunOutFlag(0)", "SYS_SetAlarmFlag(0)",
          "IMG_SetPrintState(0,3)", "IMG_SetFlashPrint(0,1,1,3)", "SYS_GetMainFpgaVerion()",
          "SYS_RestartDSP()", "MOV_SetOrientParam(0)", "SYS_SetRollWorkMode(0)",
          "SYS_EnableFilberCom(1)", "SYS_PHBComIsOk(0)", "SYS_MovCardInit(1)",
          "MOV_SetXPosition(40000000)", "MOV_SetYPosition(262144,0)", "MOV_EnableRun(1)",
          "SYS_GetDrvLinkState()", "SYS_EnableDrvSet(0,1)", "SYS_EnableDrvCom(0,1)",
          "SYS_EnableDrvCom(0,1)", "SYS_QueryDrvInfomation(0,0)", "SYS_GetDrvVcomState(0)",
          "SYS_QueryDrvInfomation(0,31)", "SYS_QueryDrvInfomation(0,31)",
          "SYS_McuRead(2108,4,0,0)", "SYS_EnableDrvSet(0,0)", "SYS_SetDrvDelay(0,0)",
          "SYS_SetDrvDelay(3,0)", "SYS_EnableSupply(1,255)", "SYS_GetMovCrdFpgaVerion()",
          "IMG_SetValidDataMask(15,0)", "IMG_SetColDataLen(32,0)",
          // the first gray set-up (driver type 0): level 2 with doubled column lengths
          "IMG_SetPrintState(0,3)", "IMG_SetFlashPrint(0,1,1,3)", "IMG_SetColDataLen(64,0)",
          "IMG_SetPrtDrvDataParam2(15,256)", "DRV_SetSG_2HParam(0,2,0 0 0 0 0 0 0 0/0 0 0 0 0 0 0 0,0)",
          "DRV_SetSG_2HParam(3,2,0 0 0 0 0 0 0 0/0 0 0 0 0 0 0 0,0)", "SYS_McuRead(2292,2,-1,0)",
          "SYS_McuWrite(6144,4,0,0)", "SYS_McuWrite(6172,4,0,0)", "SYS_McuExecute(1,0,0)",
          "SYS_McuExecute(1,3,0)", "SYS_SetPrintPulseWidth(5,1,6,1,1)", "SYS_EnableYLimitFun(0)",
          "UV_SetLampDoor(0,0,0)", "SYS_SetFireInteVal(50000)", "SYS_SetRevOutMask(255)",
          "SYS_SetRollWorkMode(0)", "SYS_SetTicklingMode(1,240)", "SYS_ResetCarEmgSig()",
          "SYS_EnableCarEmgStop(1)", "SYS_ResetCarEmgSig()", "SYS_SetPrtOutFlag(0)",
          "SYS_SetPrtEncodeSrc(1)", "SYS_SetPVDCapStatck(0,0,3)"}},
        {"KM on card 14",
         &KmOnCard14,
         {"SYS_SetPHType(13,2,32)", "SYS_RestartDSP()", "SYS_EnableFilberCom(1)",
          "SYS_PHBComIsOk(0)", "SYS_PHBComIsOk(1)", "SYS_MovCardInit(3)", "MOV_EnableRun(1)",
          "SYS_EnableSupply(1,255)", "IMG_SetValidDataMask(63,0)", "IMG_SetValidDataMask(63,1)",
          "IMG_SetColDataLen(48,0)", "IMG_SetColDataLen(48,1)",
          "SYS_SetKmGrayMode(1,3,0,2,2,0,0)", "SYS_McuExecute(10,-1,0)",
          "SYS_McuRead(2572,2,-1,0)", "SYS_McuRead(2572,2,-1,1)", "SYS_McuWrite(7760,32,-1,0)",
          "SYS_McuExecute(1,-1,0)", "SYS_McuWrite(7760,32,-1,1)", "SYS_McuExecute(1,-1,1)",
          "SYS_McuWrite(8048,32,-1,0)", "SYS_McuWrite(8048,32,-1,1)",
          "SYS_SetKmGrayMode(0,0,0,2,2,0,0)", "SYS_SetKmFireParam3(0,p)",
          "SYS_SetKmGrayMode(0,1,0,2,2,0,0)", "SYS_SetKmFireParam3(1,p)",
          "SYS_SetFireInteVal(100000)", "SYS_SetPVDCapStatck(0,0,3)"}},
        {"type 1 on card 8",
         &Type1OnCard8,
         {"SYS_SetHwConfig(8,8,4,1,0,0)", "SYS_RestartDSP()", "SYS_MovCardInit(1)",
          "IMG_SetValidDataMask(255,0)", "IMG_SetColDataLen(16,0)", "SYS_McuRead(2396,2,-1,0)",
          "SYS_McuRead(3402,2,-1,0)", "SYS_McuRead(8028,4,-1,0)", "SYS_McuWrite(6148,32,-1,0)",
          "SYS_McuWrite(8028,4,-1,0)", "SYS_McuWrite(7760,32,-1,0)", "SYS_McuExecute(1,-1,0)",
          "SYS_McuWrite(7824,32,-1,0)", "SYS_SetPrintPulseWidth(7,1,8,1,1)",
          "SYS_SetFireInteVal(80000)", "SYS_SetPVDCapStatck(0,0,3)"}},
    };
    // Reset must come before Use; otherwise the setup's board answers, such as the word at 3402,
    // would be cleared.
    for (const Machine &m : machines) {
        standin::Reset();
        Use(m.setup);
        // The clock restarts for each machine, so the final Elapsed check measures only the last
        // entry, the card-8 machine.
        RestartTime();
        EXPECT_EQ(m_ke.InitKTX(nullptr, 0), 0) << m.name;
        EXPECT_EQ(Missing(common), "") << m.name;
        EXPECT_EQ(Missing(m.order), "") << m.name;
        EXPECT_EQ(m_ke.m_deviceInitialised, 1) << m.name;
        // The tolerance is a quarter of the horizontal dpi, for example 720 dpi gives 180.
        EXPECT_EQ(m_ke.m_carriageTolerance, static_cast<INT32>(Param().xDpi * 0.25f)) << m.name;
        EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty()) << m.name;
    }
    // The card-8 machine waits 1.5 s for its microcontrollers.
    EXPECT_GE(Elapsed(), 1500u);
}

TEST_F(InitKtx, EveryFailureCodeFromOneFault) {
    struct Fault {
        const char *what;
        int code;
        std::function<void()> inject;
    };
    // Several faults share a code. -4 comes from either the print-card link or the move-card init,
    // -6 from either table write, and -7 from either the readiness word or the pulse width.
    const Fault faults[] = {
        {"not connected", -1, [this] { Board().devIsLoaded = -1; }},
        {"wrong main FPGA", -2, [this] { Board().devIsLoaded = -2; }},
        {"DSP restart", -3, [this] { Board().result["SYS_RestartDSP"] = 0; }},
        {"print-card link", -4, [this] { Board().result["SYS_PHBComIsOk"] = 0; }},
        {"move-card init", -4, [this] { Board().result["SYS_MovCardInit"] = 0; }},
        {"no parameters", -5, [this] { m_ke.m_channelsPerCard = 0; }},
        {"ink curve", -6, [this] { Board().failMcuWriteAt = {6148}; }},
        {"standard voltages", -6, [this] { Board().failMcuWriteAt = {7760}; }},
        {"not ready", -7, [this] { Board().SetMcuWord(-1, 0, 3402, 1); }},
        {"pulse width", -7, [this] { Board().result["SYS_SetPrintPulseWidth"] = 0; }},
        {"fibre link", -8, [this] { Board().result["SYS_EnableFilberCom"] = 0; }},
        {"valid-data mask", -9, [this] { Board().result["IMG_SetValidDataMask"] = 0; }},
    };
    for (const Fault &f : faults) {
        standin::Reset();
        plat::MessageBoxQueue::Clear();
        Use(&Type1OnCard8);
        m_ke.m_deviceInitialised = 1; // a start-up that fails leaves the device not initialised
        f.inject();
        EXPECT_EQ(m_ke.InitKTX(nullptr, 0), f.code) << f.what;
        EXPECT_EQ(m_ke.m_deviceInitialised, 0) << f.what;
        const auto boxes = plat::MessageBoxQueue::Shown();
        // Only the fibre-link failure shows a message box; every other failure ends silently.
        EXPECT_EQ(boxes.size(), f.code == -8 ? 1u : 0u) << f.what;
        if (f.code == -8 && !boxes.empty()) {
            EXPECT_EQ(boxes[0].text, "Fiber Error");
        }
    }
}

TEST_F(InitKtx, Usb2BoxAndFibreRetryDoNotStopTheStart) {
    Use(&Type1OnCard8);
    // A device that is not the super type gets the "Usb2.0 Device" box and m_usb3 stays 0.
    // Start-up still succeeds.
    Board().superDevice = 0;
    // Only the first fibre-link call fails. The second succeeds, so exactly two calls are recorded
    // and the start goes on.
    Board().resultOfCall[{"SYS_EnableFilberCom", 1}] = 0;
    EXPECT_EQ(m_ke.InitKTX(nullptr, 0), 0);
    const auto boxes = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Usb2.0 Device");
    EXPECT_EQ(Board().CallsOf("SYS_EnableFilberCom").size(), 2u);
    EXPECT_EQ(m_ke.m_usb3, 0);
}

TEST_F(InitKtx, SecondStartKeepsTheReadingsAndAZeroFrequencySendsNoInterval) {
    Use(&Type1OnCard8);
    Param().initTemperature[3] = 31.0f;
    // The machines' expected intervals are 1,000,000,000 over the frequency: 20 kHz gives 50000,
    // 10 kHz gives 100000 and 12.5 kHz gives 80000. With frequency 0 no interval is sent and one
    // error trace is recorded instead.
    Param().fireFrequency = 0;
    EXPECT_EQ(m_ke.InitKTX(nullptr, 0), 0);
    EXPECT_EQ(Info().headTemperature[3], 31.0f);
    EXPECT_TRUE(Board().CallsOf("SYS_SetFireInteVal").empty());
    EXPECT_EQ(Board().CallsOf("SYS_ErrorTrace").size(), 1u);
    Info().headTemperature[3] = 33.0f;
    // The second start leaves the head temperature at 33 rather than copying the initial 31 again.
    EXPECT_EQ(m_ke.InitKTX(nullptr, 0), 0);
    EXPECT_EQ(Info().headTemperature[3], 33.0f);
}

TEST_F(InitKtx, BankComputationCountsFarCardsAsCardZero) {
    Use(&Type1OnCard8);
    // 16 channels on cards of 4: channels 0..3 card 0, 4..7 card 1, beyond card 3 counts as 0.
    m_ke.m_channelsPerCard = 4;
    // Colours 0 and 1 from the machine's layout fill channels 0 to 15 on cards 0 to 3. Colour 2 is
    // added on channels 16 to 19, which is card 4.
    Param().channelCount = 20;
    Param().colourCount = 3;
    Param().headsPerColour = 4;
    for (int h = 0; h < 4; ++h)
        for (int r = 0; r < 2; ++r)
            Param().channelMap[2][h][r] = 16 + (h * 2 + r) % 4; // channels 16..19: card 4
    // The readiness word is set for index 1 as well, with the same value 7 as index 0.
    Board().SetMcuWord(-1, 1, 3402, 7);
    EXPECT_EQ(m_ke.InitKTX(nullptr, 0), 0);
    EXPECT_EQ(ktx::Device().bankMask.load(), 0xFu);
    // Card 0 counts its own four entries, channels 0 to 3, plus colour 2's eight entries (four
    // heads of two rows), which fall on channels 16 to 19 and so count as card 0.
    EXPECT_EQ(m_ke.m_channelsUsed[0], 4 + 8); // layout entries, not distinct channels
    EXPECT_EQ(m_ke.m_validDataMask[1], 0x3u);
    EXPECT_EQ(Mcu().m_channelColour[17], 2);
}

class DriverBoards : public DeviceFixture {
protected:
    // Every test here starts from the Ricoh card-6 machine with four linked boards.
    void SetUp() override {
        DeviceFixture::SetUp();
        RicohOnCard6(Param(), m_ke, Board());
    }
    CKeObj m_ke;
};

TEST_F(DriverBoards, ABoardAnsweringItsVersionWithWord0IsDropped) {
    // Board 2 now answers its version read with its word-0 value, so it is left out of the linked
    // mask: 0xF without bit 2 is 0xB.
    Board().drvInfo[{2, 31}] = Board().drvInfo[{2, 0}];
    Board().result["SYS_EnableDrvCom"] = 1;
    // Board 0 opens twice (calls 1 and 2), so call 4 is board 1's second open. Board 1 stays
    // linked but is marked in the failed mask as 0x2.
    Board().resultOfCall[{"SYS_EnableDrvCom", 4}] = 0; // board 1's second open fails
    EXPECT_EQ(m_ke.EnableDrvConnect(1), 1);
    EXPECT_EQ(m_ke.m_linkedDrivers, 0xBu);
    EXPECT_EQ(ktx::Device().linkedDrivers.load(), 0xBu);
    EXPECT_TRUE(Board().CallsOf("SYS_SetDrvDelay(2,").empty());
    EXPECT_EQ(m_ke.m_failedLinks, 0x2u);
    EXPECT_EQ(Info().failedLinkMask, 0x2u);
    // Board 3's word 0 is kept as its driver information.
    EXPECT_EQ(Info().driverInfo[3], 0x1003);
}

TEST_F(DriverBoards, VersionDecodingByHeadType) {
    struct Case {
        int headType;
        DWORD first, second;
        int delay, mode, epsonMode, versionA, versionB, flag;
    };
    const Case cases[] = {
        {10, 0x135, 0x135, 0, 4, 1, 1, 1, 0}, {10, 0x112, 0x112, 1, 2, 1, 1, 0, 1},
        {10, 0x161, 0x161, 1, 2, 1, 0, 0, 1}, {10, 0x170, 0x170, 0, 1, 1, 0, 0, 0},
        {11, 0x145, 0x145, 1, 2, 1, 0, 0, 1}, {11, 0x130, 0x130, 0, 1, 1, 0, 0, 0},
        {28, 0x100, 0x20A, 1, 1, 1, 0, 0, 0}, {28, 0x100, 0x201, 0, 1, 2, 0, 0, 0},
        {28, 0x100, 0x300, 0, 1, 4, 0, 0, 0}, {29, 0x100, 0x10B, 1, 1, 2, 0, 0, 0},
    };
    for (const Case &c : cases) {
        standin::Reset();
        InitKtxGlobals();
        // A fresh object for each case, so no decoded field carries over from the previous
        // version.
        m_ke = CKeObj();
        RicohOnCard6(Param(), m_ke, Board());
        Param().headType = c.headType;
        Board().linkMask = 0x1;
        // The first version read (the board's second query) gives the first word, later reads
        // the second.
        Board().resultOfCall[{"SYS_QueryDrvInfomation", 2}] = static_cast<int>(c.first);
        Board().drvInfo[{0, 31}] = c.second;
        EXPECT_EQ(m_ke.EnableDrvConnect(1), 1);
        const std::string what = "head type " + std::to_string(c.headType) + " version " +
                                 std::to_string(c.first) + "/" + std::to_string(c.second);
        EXPECT_EQ(m_ke.m_drvDelaySelector[0], c.delay) << what;
        EXPECT_EQ(m_ke.m_drvMode[0], c.mode) << what;
        EXPECT_EQ(m_ke.m_epsonDrvMode[0], c.epsonMode) << what;
        EXPECT_EQ(m_ke.m_drvVersionA[0], c.versionA) << what;
        EXPECT_EQ(m_ke.m_drvVersionB[0], c.versionB) << what;
        UINT32 flag;
        // The decoded flag is kept in the first four bytes of this reserved info block.
        std::memcpy(&flag, Info().reserved12728, 4);
        EXPECT_EQ(flag, static_cast<UINT32>(c.flag)) << what;
        EXPECT_EQ(Missing({"SYS_SetDrvDelay(0," + std::to_string(c.delay) + ")"}), "") << what;
    }
}

TEST_F(DriverBoards, VcomIsNotSwitchedOffDuringAPrint) {
    m_ke.m_linkedDrivers = 0x1;
    EXPECT_EQ(m_ke.EnableRicohVcomOut(1, 7), 1);
    // Switching VCOM on board 0 sends the same command four times.
    EXPECT_EQ(Board().CallsOf("SYS_EnableDrvVcomOut(0,1,7,0)").size(), 4u);
    Board().calls.clear();
    Board().printState = 1;
    EXPECT_EQ(m_ke.EnableRicohVcomOut(0, 0), 0);
    EXPECT_TRUE(Board().CallsOf("SYS_EnableDrvVcomOut").empty());
    EXPECT_EQ(m_ke.m_vcomState, 1);
}

TEST_F(DriverBoards, OverTemperatureBeforePrint) {
    Param().headType = 15;
    Param().driverType = 15;
    m_ke.m_linkedDrivers = 0x3;
    Board().drvState[0] = 0x2004;
    // Board 1 is polled three times for the 0x2000 state before the check gives 0.
    Board().drvState[1] = 0x0004; // never reports 0x2000
    EXPECT_EQ(m_ke.CheckPHStateBeforePrint(), 0);
    EXPECT_EQ(Board().CallsOf("SYS_GetDrvVcomState(1)").size(), 3u);
    Board().drvState[1] = 0x2004;
    EXPECT_EQ(m_ke.CheckPHStateBeforePrint(), 1);
    Param().headType = 10;
    // Head type 10 also passes once both boards report 0x2004.
    EXPECT_EQ(m_ke.CheckPHStateBeforePrint(), 1);
}

TEST_F(DriverBoards, StrictOverTemperatureSwitchesVcomOffOnFaultyBoards) {
    Param().driverType = 15;
    m_ke.m_linkedDrivers = 0x7;
    Board().drvState[0] = 0x2004;
    Board().drvState[1] = 0x2000; // over-temperature bit set, supply bit 0x4 clear
    Board().drvState[2] = 0x0004; // reports no over-temperature state at all
    // The result 2 and mask 0x2 single out board 1, which has over-temperature without the 0x4
    // supply bit. Board 2, which lacks 0x2000 altogether, is not counted as a supply fault.
    EXPECT_EQ(m_ke.ProcXHotException(1), 2);
    EXPECT_EQ(m_ke.m_vbsFaultMask, 0x2u);
    // VCOM goes off on the boards of the supply fault only.
    EXPECT_EQ(Board().CallsOf("SYS_EnableDrvVcomOut"), (Calls{"SYS_EnableDrvVcomOut(1,0,0,0)"}));

    // Reset clears the board's answers and calls but not m_ke, so boards 0 to 2 stay linked.
    standin::Reset();
    Board().drvState[0] = Board().drvState[1] = Board().drvState[2] = 0x2004;
    EXPECT_EQ(m_ke.ProcXHotException(1), 0);
    EXPECT_TRUE(Board().CallsOf("SYS_EnableDrvVcomOut").empty());
}

TEST_F(DriverBoards, ClosingTheLinksClosesEveryLinkedBoard) {
    Board().linkMask = 0x5;
    // Closing goes to each board in the link mask, here 0x5, so boards 0 and 2.
    EXPECT_EQ(m_ke.EnableDrvConnect(0), 1);
    EXPECT_EQ(Board().CallsOf("SYS_EnableDrvCom"),
              (Calls{"SYS_EnableDrvCom(0,0)", "SYS_EnableDrvCom(2,0)"}));
    Param().cardType = 8; // no head-driver links on this card type
    Board().calls.clear();
    // Card type 8 makes the call succeed with no board traffic at all.
    EXPECT_EQ(m_ke.EnableDrvConnect(1), 1);
    EXPECT_TRUE(Board().calls.empty());
}

TEST_F(DriverBoards, MediaFaultIsReportedOnceItOutlastsTheLimit) {
    Param().machineOptions = ktx::kOptMediaFaultWatch;
    Board().mediumException = 1;
    std::vector<int> results;
    // With a limit of 2 the first two faulty readings give 0 and the third gives 1.
    for (int i = 0; i < 3; ++i)
        results.push_back(m_ke.GetPrtSigException(0xFFFF, 2, nullptr));
    EXPECT_EQ(results, (std::vector<int>{0, 0, 1}));
    Board().mediumException = 0;
    EXPECT_EQ(m_ke.GetPrtSigException(0xFFFF, 2, nullptr), 0);
    // A clear reading gives 0 and sets the fault counter back to 0.
    EXPECT_EQ(m_ke.m_prtSigCounter[0], 0);
}

TEST_F(DriverBoards, RegisterReport) {
    CString report;
    Board().result["SYS_UsbComIsOk"] = 0;
    // When the USB link check fails the report holds only the disconnection line.
    m_ke.GenerateRegValReport(report);
    EXPECT_STREQ(report, "Usb disconnected");

    standin::Reset();
    // Bank mask 1 limits the print-card section to card 0, and link mask 0x4 lists only driver
    // board 2, whose status comes from m_driverState[2].
    ktx::Device().bankMask = 1;
    Board().linkMask = 0x4;
    Board().fpgaRegs[4] = 0xABCD;
    m_ke.m_driverState[2] = 0x2004;
    m_ke.m_lastGrayMode = 3;
    EXPECT_EQ(m_ke.GenerateRegValReport(report), 0);
    const std::string text = static_cast<LPCTSTR>(report);
    EXPECT_EQ(text.rfind("********************Usb Register****************\r\nLast Print "
                         "GrayBit=3\nREG[00]=00000000\t",
                         0),
              0u);
    // Register lines are tab-separated, and a line break follows every fifth one, after REG[04].
    EXPECT_NE(text.find("REG[04]=0000ABCD\t\r\nREG[05]"), std::string::npos);
    EXPECT_NE(text.find("PrtCard:[0]\r\nPI[00]=0X00000000\t"), std::string::npos);
    EXPECT_EQ(text.find("PrtCard:[1]"), std::string::npos);
    EXPECT_NE(text.find("DRV LINK=0x00000004\r\nDRV[2]:Status=00002004\r\n[I00]=0X0\t"),
              std::string::npos);
}

TEST_F(DriverBoards, CopiesKeepTheirOwnRecountLock) {
    m_ke.m_channelsPerCard = 12;
    m_ke.m_capped = 1;
    // A copy takes the field values but gets its own recount lock.
    CKeObj copy(m_ke);
    EXPECT_EQ(copy.m_channelsPerCard, 12);
    EXPECT_EQ(copy.m_capped, 1);
    // While this thread holds the original's lock, another thread takes the copy's.
    m_ke.m_yRecountLock.Lock();
    bool taken = false;
    std::thread other([&] {
        // TryLock succeeds on the copy even while the original's lock is held, which proves the
        // two locks are distinct.
        taken = copy.m_yRecountLock.TryLock();
        if (taken) copy.m_yRecountLock.Unlock();
    });
    other.join();
    m_ke.m_yRecountLock.Unlock();
    EXPECT_TRUE(taken);
    CKeObj assigned;
    // Assignment copies the fields as the copy constructor does.
    assigned = copy;
    EXPECT_EQ(assigned.m_channelsPerCard, 12);
}

} // namespace
