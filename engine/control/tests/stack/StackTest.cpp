// The device controller on the simulated board through the real Vodrak, Ombel and USB layer.
#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/KeObj.h"
#include "engine/control/KtxGlobals.h"
#include "engine/control/tests/HeadLayout.h"
#include "engine/control/tests/KtxBoardFixture.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// A Ricoh machine on card type 6: two colours of two heads, four rows each, on the head-driver
// boards 0..3 of card 0.
void RicohOnCard6(tag_PRINT_PARAM &p) {
    RicohOnCard6Heads(p, 1);
    p.mainCardType = 6;
}

} // namespace

// A private folder for the program folder and drive D, the stepped clock, fresh records.
class KtxOnTheBoard : public KtxBoardFixture {
public:
    void SetUp() override {
        KtxBoardFixture::SetUp();
        RicohOnCard6(ktx::PrintParam());
        m_ke.m_channelsPerCard = 16;
    }
    void TearDown() override {
        ktx::Device().bankMask = 0;
        ktx::Device().linkedDrivers = 0;
        KtxBoardFixture::TearDown();
    }

    // The board with its print cards and the head-driver boards 0..3 on card 0, connected.
    void Connect(boardsim::BoardOptions o = {}, DWORD linkedCards = 3) {
        InstallBoard(o);
        cards = boardsim::InstallPrintCards(*board, {6, 1}, linkedCards);
        // Boards of the first version (eight segments per pulse) that tell their version apart
        // from their information word 0.
        for (int d = 0; d < 4; ++d) {
            cards->SetDriverLinked(0, d, true);
            cards->SetDriverInfo(0, d, 0, 0x1000 + d);
            cards->SetDriverInfo(0, d, 31, 0x105);
        }
        ASSERT_NE(0, m_ke.ConnectDevice(nullptr, 0, (Dir() + "/").c_str(), 0));
    }

    CKeObj m_ke;
};

TEST_F(KtxOnTheBoard, StartsTheRicohMachine) {
    Connect();
    ASSERT_EQ(0, m_ke.InitKTX(nullptr, 0));
    EXPECT_EQ(1, m_ke.m_deviceInitialised);
    EXPECT_EQ(0x1u, ktx::Device().bankMask.load());
    EXPECT_EQ(0xFu, ktx::Device().linkedDrivers.load());
    EXPECT_TRUE(cards->CardEnabled(0));
    // The standard voltages reached every board's microcontroller and were taken into use.
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(std::vector<int>{1}, cards->McExecuted(0, d)) << d;
        EXPECT_EQ(0x1000 + d, ktx::PrinterInfo().driverInfo[d]);
    }
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
}

// One fault of the board each, and the start-up's code for it.
TEST_F(KtxOnTheBoard, BoardFaultsGiveTheirCodes) {
    struct Fault {
        const char *name;
        std::function<void(KtxOnTheBoard &)> inject;
        int code;
    };
    const Fault faults[] = {
        {"main FPGA outside the accepted versions",
         [](KtxOnTheBoard &t) {
             boardsim::BoardOptions o;
             o.fpgaVersion = 0x20090101;
             t.Connect(o);
         },
         -2},
        {"no print card answers on the fibre",
         [](KtxOnTheBoard &t) { t.Connect({}, 0); }, -8},
        {"card 0 echoes its commands wrongly: the valid-data mask is refused",
         [](KtxOnTheBoard &t) {
             t.Connect();
             t.cards->SetWrongEcho(0, true);
         },
         -9},
    };
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.name);
        f.inject(*this);
        EXPECT_EQ(f.code, m_ke.InitKTX(nullptr, 0));
        EXPECT_EQ(0, m_ke.m_deviceInitialised);
        if (f.code == -8) {
            ASSERT_EQ(1u, plat::MessageBoxQueue::Shown().size());
            EXPECT_EQ("Fiber Error", plat::MessageBoxQueue::Shown()[0].text);
        }
        TearDown();
        SetUp();
    }
}

// A Ricoh gray set-up after the start: every channel's segments reach its head on the board,
// whose own CRC of them agrees with the host's (a disagreement would end in "CRC ERR").
TEST_F(KtxOnTheBoard, RicohGraySetUpIsCheckedByTheBoardsCrc) {
    Connect();
    ASSERT_EQ(0, m_ke.InitKTX(nullptr, 0));
    tag_PRINT_PARAM &p = ktx::PrintParam();
    p.grayFireFrequency = 25000;
    for (int ch = 0; ch < 16; ++ch) p.voltageA[ch] = 20.0f + 0.5f * static_cast<float>(ch % 4);
    cards->ClearLogs();

    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    EXPECT_TRUE(plat::MessageBoxQueue::Shown().empty());
    for (int d = 0; d < 4; ++d) {
        const boardsim::WaveTables waves = cards->Waves(0, d);
        for (int head = 0; head < 4; ++head) {
            SCOPED_TRACE(testing::Message() << "board " << d << " head " << head);
            bool any = false;
            for (DWORD e : waves.entries[head]) any = any || e != 0;
            EXPECT_TRUE(any);
            // Bit 0x1 (not enabled), 0x100 (retried), 0x200 (segment errors) all clear.
            EXPECT_EQ(0, ktx::PrinterInfo().channelState[4 * d + head] & 0x301);
        }
    }
    EXPECT_EQ(20.5f, m_ke.m_stdVoltage[1]);

    // The same level again sends nothing to the heads.
    cards->ClearLogs();
    ASSERT_EQ(1, m_ke.SetPhGrayMode(2, 0, 0));
    for (int d = 0; d < 4; ++d) EXPECT_TRUE(cards->DriverWords(0, d).empty()) << d;
}

// Board 2 takes no segment word: the set-up stops with its message and the channel's error bit.
TEST_F(KtxOnTheBoard, ARicohBoardRefusingSegmentsStopsTheSetUp) {
    Connect();
    ASSERT_EQ(0, m_ke.InitKTX(nullptr, 0));
    ktx::PrintParam().grayFireFrequency = 25000;
    for (int ch = 0; ch < 16; ++ch) ktx::PrintParam().voltageA[ch] = 20.0f;
    cards->SetDriverRefusedClass(0, 2, 0x0F);
    EXPECT_EQ(0, m_ke.SetPhGrayMode(2, 0, 0));
    const auto shown = plat::MessageBoxQueue::Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("3", shown[0].text);
    EXPECT_EQ(0x200, ktx::PrinterInfo().channelState[8] & 0x200);
}

// The standard voltages of the boards with voltage control (offset + standard voltage) reach
// their microcontrollers and are taken into use.
TEST_F(KtxOnTheBoard, RicohStandardVoltagesReachTheBoards) {
    Connect();
    ASSERT_EQ(0, m_ke.InitKTX(nullptr, 0));
    tag_PRINT_PARAM &p = ktx::PrintParam();
    for (int ch = 0; ch < 16; ++ch) {
        p.voltageA[ch] = 1.5f;
        p.voltageB[ch] = 18.0f + static_cast<float>(ch % 4);
    }
    m_ke.m_drvDelaySelector[1] = 1;
    m_ke.m_drvDelaySelector[2] = 1;
    // Each board answers that it took its values (the word after the four floats).
    for (int d = 0; d < 4; ++d) cards->SetMcWords(0, d, 6164, {1, 0});
    EXPECT_EQ(1, m_ke.VT_UpdateStdVoltage());
    for (int d = 0; d < 4; ++d) {
        const std::vector<WORD> words = cards->McWords(0, d, 6148, 8);
        float volts[4];
        std::memcpy(volts, words.data(), sizeof volts);
        const bool controlled = d == 1 || d == 2;
        EXPECT_EQ(controlled ? 22.5f : 0.0f, volts[3]) << d;
        const std::vector<int> executed = cards->McExecuted(0, d);
        EXPECT_EQ(controlled ? 1 : 0, std::count(executed.begin(), executed.end(), 3)) << d;
    }
    EXPECT_EQ(1, m_ke.m_waveFileUpdate);
}

// This board has no serial channel: every serial operation ends with its failure result.
TEST_F(KtxOnTheBoard, TheSerialChannelEndsWithItsFailureResults) {
    Connect();
    BYTE data[4] = {1, 2, 3, 4};
    BYTE frame[16] = {};
    EXPECT_EQ(0, m_ke.RS485SendCmd(1, data));
    EXPECT_EQ(0, m_ke.RsTxCommand(1, data, 1));
    EXPECT_EQ(0, m_ke.RsRequestMcuSendLastPacket());
    EXPECT_EQ(0, m_ke.RS485RecvDataPacket(frame));
    EXPECT_EQ(-2, m_ke.RsReciveDataPacket(frame));
}
