// The head-board services, the KJ4 waveform wrappers and the serial channel's frames against the
// recording stand-in.
#include "engine/control/KeObj.h"
#include "engine/control/tests/DeviceFixture.h"

#include <cstring>

namespace {

using Calls = std::vector<std::string>;
using Bytes = std::vector<BYTE>;

constexpr int kAddrVoltages = 6148;
constexpr int kAddrHeadStates = 2208;

// A piece of the serial channel: four header bytes, then the data.
Bytes Piece(const Bytes &data) {
    Bytes piece{0x55, 0x55, 0x55, 0x55};
    piece.insert(piece.end(), data.begin(), data.end());
    return piece;
}

// A reply frame with its check byte.
Bytes Reply(BYTE header, BYTE a, BYTE b) {
    Bytes f{header, a, b, 3, 4, 5, 6, 0};
    for (int i = 0; i < 7; ++i) f[7] ^= f[i];
    return f;
}

class HeadBoard : public DeviceFixture {
protected:
    CKeObj m_ke;
};

} // namespace

// One Ricoh head of eight rows on boards 0 and 1 of card type 6; board 0 has voltage control.
TEST_F(HeadBoard, StandardVoltagesOfTheRicohBoardsWithVoltageControl) {
    tag_PRINT_PARAM &p = Param();
    p.headType = 10;
    p.cardType = 6;
    p.driverType = 1;
    p.colourCount = 1;
    p.headsPerColour = 1;
    p.rowsPerHead = 8;
    p.channelCount = 8;
    for (int r = 0; r < 8; ++r) {
        p.channelMap[0][0][r] = r;
        p.voltageA[r] = r < 4 ? 1.5f : 0.5f; // offsets: rows 4..7 below 1.0
        p.voltageB[r] = 18.0f;
    }
    ktx::Device().linkedDrivers = 0x3;
    Board().linkMask = 0x3;
    m_ke.m_linkedDrivers = 0x1;
    m_ke.m_drvDelaySelector[0] = 1;
    Board().SetMcuWord(0, 0, kAddrVoltages + 16, 1); // board 0 accepts its voltages

    EXPECT_EQ(1, m_ke.VT_UpdateStdVoltage());
    EXPECT_EQ(1, m_ke.m_waveFileUpdate);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(c < 4 ? 19.5f : 0.0f, m_ke.m_stdVoltage[c]) << c;
    EXPECT_EQ("", Missing({"SYS_EnableDrvVcomOut(0,1,0,0)", "SYS_McuWrite(6148,16,0,0)",
                           "SYS_McuExecute(3,0,0)", "SYS_EnableDrvVcomOut(0,1,1,0)",
                           "SYS_EnableDrvSet(0,0)", "SYS_EnableDrvSet(1,0)"}));
    EXPECT_TRUE(Board().CallsOf("SYS_McuWrite(6148,16,1").empty()); // board 1: no voltage control
    float sent[4];
    std::memcpy(sent, Board().Mcu(0, 0).data() + kAddrVoltages, sizeof sent);
    EXPECT_EQ(19.5f, sent[3]);

    // A board that never accepts: the common voltage stays as switched for the transfer.
    Board().calls.clear();
    m_ke.m_waveFileUpdate = 0;
    Board().SetMcuWord(0, 0, kAddrVoltages + 16, 0);
    EXPECT_EQ(0, m_ke.VT_UpdateStdVoltage());
    EXPECT_EQ(1, m_ke.m_waveFileUpdate);
    EXPECT_EQ(4u, Board().CallsOf("SYS_EnableDrvVcomOut(0,1,0,0)").size());
    EXPECT_TRUE(Board().CallsOf("SYS_EnableDrvVcomOut(0,1,1").empty());
    EXPECT_EQ("SYS_EnableDrvSet(1,0)", Board().calls.back());

    // No board with voltage control: nothing switched, nothing sent.
    Board().calls.clear();
    m_ke.m_drvDelaySelector[0] = 0;
    EXPECT_EQ(1, m_ke.VT_UpdateStdVoltage());
    EXPECT_TRUE(Board().CallsOf("SYS_EnableDrvVcomOut").empty());
    EXPECT_TRUE(Board().CallsOf("SYS_McuWrite").empty());

    // Other heads: the exchange's update decides; the waveforms are marked all the same.
    Board().calls.clear();
    m_ke.m_waveFileUpdate = 0;
    p.headType = 1;
    p.cardType = 8;
    ktx::Device().bankMask = 0x1;
    Board().result["SYS_McuExecute"] = 0;
    EXPECT_EQ(0, m_ke.VT_UpdateStdVoltage());
    EXPECT_EQ(1, m_ke.m_waveFileUpdate);
    EXPECT_EQ("", Missing({"SYS_McuWrite(7760,32,-1,0)", "SYS_McuExecute(1,-1,0)"}));
    EXPECT_TRUE(Board().CallsOf("SYS_EnableDrvVcomOut").empty());
}

TEST_F(HeadBoard, RefreshReadsTheCommonVoltageStatesThenEachReadingWithItsTries) {
    Param().headType = 2; // the head type with head state words
    Board().linkMask = 0x5;
    Board().drvState[0] = 0x11;
    Board().drvState[2] = 0x33;
    Info().driverVcomState[1] = 7;

    // Mask 0: the states of the linked boards alone.
    EXPECT_EQ(1, m_ke.VT_RefreshData(0));
    EXPECT_EQ((Calls{"SYS_GetDrvLinkState()", "SYS_GetDrvVcomState(0)", "SYS_GetDrvVcomState(2)"}),
              Board().calls);
    EXPECT_EQ(0x11, Info().driverVcomState[0]);
    EXPECT_EQ(7, Info().driverVcomState[1]);
    EXPECT_EQ(0x33, Info().driverVcomState[2]);

    // Each try is one exchange read (a failed chunk read is repeated once after 20 ms); the tries
    // are 100 ms apart.
    struct Case {
        int failedCalls; // board reads that fail before one succeeds
        int result;
        ULONGLONG machineMs;
        size_t calls;
    };
    for (const Case &c : {Case{0, 1, 0, 1}, Case{2, 1, 120, 3}, Case{6, 1, 360, 7},
                          Case{8, 0, 380, 8}}) {
        SCOPED_TRACE(c.failedCalls);
        standin::Reset();
        for (int n = 1; n <= c.failedCalls; ++n) Board().resultOfCall[{"SYS_McuRead", n}] = 0;
        Board().SetMcuWord(-1, 0, kAddrHeadStates + 2, 0x0102);
        Info().channelState[3] = 0;
        RestartTime();
        EXPECT_EQ(c.result, m_ke.VT_RefreshData(0x2));
        EXPECT_EQ(c.machineMs, Elapsed());
        EXPECT_EQ(c.calls, Board().CallsOf("SYS_McuRead(2208,16,-1,0)").size());
        EXPECT_EQ(c.result ? 0x0102 : 0, Info().channelState[3]);
    }
    // A reading that fails every try ends the refresh before the next one.
    standin::Reset();
    Board().failMcuReadAt = {kAddrHeadStates};
    Param().cardType = 8;
    ktx::Device().bankMask = 0x1;
    EXPECT_EQ(0, m_ke.VT_RefreshData(0x6));
    EXPECT_TRUE(Board().CallsOf("SYS_McuRead(2048").empty()); // no temperature read
    ktx::Device().bankMask = 0;
}

TEST_F(HeadBoard, KJ4WaveformsGoToTheExchangeAfterPrintingStops) {
    ktx::Device().bankMask = 0x1;
    BYTE wave[224] = {};
    // From memory: the flash and both channels stop before the update opens.
    EXPECT_EQ(0, m_ke.LoadKJ4WaveForm(wave, 0, 0x1, 1, 1));
    EXPECT_EQ("", Missing({"IMG_SetFlashPrint(0,1,1,3)", "IMG_SetPrintState(0,3)",
                           "SYS_McuExecute(16,-1,0)", "SYS_McuWrite(6144,32,-1,0)",
                           "SYS_McuExecute(17,-1,0)"}));
    // From a file that does not open; a missing table is refused without a board call.
    Board().calls.clear();
    EXPECT_EQ(0, m_ke.LoadKJ4WaveForm(const_cast<char *>("D:\\none.txt"), 0, 0x1, 1, 0));
    EXPECT_TRUE(Board().CallsOf("SYS_McuWrite(6144").empty());
    EXPECT_EQ(Calls{"SYS_McuExecute(17,-1,0)"}, Board().CallsOf("SYS_McuExecute(17"));
    Board().calls.clear();
    EXPECT_EQ(0, m_ke.LoadKJ4WaveForm(nullptr, 0, 0x1, 1, 1));
    EXPECT_TRUE(Board().CallsOf("SYS_Mcu").empty());

    // Read-back: the tables asked for by the pointers given.
    struct Case {
        bool first, second;
        unsigned head;
        int result;
    };
    const Case cases[] = {
        {true, true, 2, 1},
        {false, true, 0, 1},
        {false, false, 0, 0},
        // A head past the card's six would name another command (11: open an update).
        {true, false, 11, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.head);
        Board().calls.clear();
        BYTE one[224], two[224];
        unsigned char *out[2] = {c.first ? one : nullptr, c.second ? two : nullptr};
        EXPECT_EQ(c.result, m_ke.GetWaveFormData(0, c.head, out));
        EXPECT_EQ(c.result && c.first, !Board().CallsOf("SYS_McuRead(2298,32,-1,0)").empty());
        EXPECT_EQ(c.result && c.second, !Board().CallsOf("SYS_McuRead(2528,32,-1,0)").empty());
        if (c.result) {
            const std::string command = "SYS_McuExecute(" + std::to_string(5 + c.head) + ",-1,0)";
            EXPECT_EQ("", Missing({"SYS_McuWrite(6144,2,-1,0)", command}));
        } else {
            EXPECT_TRUE(Board().CallsOf("SYS_McuExecute").empty());
        }
    }
    ktx::Device().bankMask = 0;
}

TEST_F(HeadBoard, SmallServicesAndTheKeptEntries) {
    EXPECT_EQ(1, m_ke.VT_EnableVolAdj(1));
    EXPECT_EQ(1, m_ke.VT_EnableVolAdj(0));
    m_ke.AlarmOutput(1);
    EXPECT_EQ(1, m_ke.IsFiberConnected());
    EXPECT_EQ(1, m_ke.VT_SetADstdVol(12.5f));
    EXPECT_EQ(-1, m_ke.DownLoadSptPhCfg(nullptr));
    m_ke.SetErrorOutput(1);
    m_ke.SetIdlePumpWork(1);
    m_ke.SetDischargerState(1);
    EXPECT_EQ((Calls{"SYS_McuExecute(1,-1,0)", "SYS_McuExecute(2,-1,0)", "SYS_SetAlarmFlag(1)",
                     "SYS_IsFiberComed()"}),
              Board().calls);
}

TEST_F(HeadBoard, SerialCommandFramesCarryTheirCheckBytes) {
    BYTE data[4] = {0x10, 0x20, 0x30, 0x40};
    EXPECT_EQ(1, m_ke.RsTxCommand(3, data, 0));
    EXPECT_EQ(1, m_ke.RsRequestMcuSendLastPacket());
    RestartTime();
    EXPECT_EQ(1, m_ke.RS485SendCmd(9, data));
    EXPECT_EQ(100u, Elapsed());
    const BYTE x1 = 0xF5 ^ 3 ^ 0x10 ^ 0x20 ^ 0x30 ^ 0x40, x2 = 0xF5 ^ 7;
    const BYTE x3 = 0xA5 ^ 9 ^ 0x10 ^ 0x20 ^ 0x30 ^ 0x40;
    EXPECT_EQ((std::vector<Bytes>{{0xF5, 3, 0x10, 0x20, 0x30, 0x40, x1, BYTE(~x1)},
                                  {0xF5, 7, 0, 0, 0, 0, x2, BYTE(~x2)},
                                  {0xA5, 9, 0x10, 0x20, 0x30, 0x40, x3, BYTE(~x3)}}),
              Board().serialWritten);
    EXPECT_EQ((Calls{"SYS_MRS_Write(8)", "SYS_MRS_Reset()", "SYS_MRS_Write(8)", "SYS_MRS_Reset()",
                     "SYS_MRS_Write(8)"}),
              Board().calls);

    // A refused write is tried once more after a fresh reset: its result is the answer.
    Board().calls.clear();
    Board().resultOfCall[{"SYS_MRS_Write", 1}] = 0;
    EXPECT_EQ(1, m_ke.RS485SendCmd(9, nullptr));
    EXPECT_EQ((Calls{"SYS_MRS_Reset()", "SYS_MRS_Write(8)", "SYS_MRS_Reset()", "SYS_MRS_Write(8)"}),
              Board().calls);
    Board().result["SYS_MRS_Write"] = 0;
    EXPECT_EQ(0, m_ke.RS485SendCmd(9, nullptr));

    // A buffered reply is taken when its last byte checks the others, whatever its header.
    BYTE frame[8];
    EXPECT_EQ(0, m_ke.RS485RecvDataPacket(frame)); // nothing buffered
    Board().rsBuffer = Reply(0x12, 1, 2);
    EXPECT_EQ(1, m_ke.RS485RecvDataPacket(frame));
    EXPECT_EQ(0, std::memcmp(frame, Board().rsBuffer.data(), 8));
    Board().rsBuffer[3] ^= 1;
    EXPECT_EQ(0, m_ke.RS485RecvDataPacket(frame));
}

TEST_F(HeadBoard, SerialReplyCollectedFromPieces) {
    const Bytes good = Reply(0xF9, 0xAB, 0xCD);
    Bytes wrongHeader = Reply(0xF8, 0xAB, 0xCD);
    struct Case {
        const char *name;
        std::vector<Bytes> pieces; // delivered in turn; then every read fails
        int requestRefused;        // the request for the last frame cannot be written
        int result;
        int reads;
    };
    const Case cases[] = {
        {"one piece", {Piece(good)}, 0, 0, 1},
        {"three pieces", {Piece({good[0], good[1], good[2]}), Piece({good[3]}),
                          Piece({good[4], good[5], good[6], good[7]})}, 0, 0, 3},
        {"another header", {Piece(wrongHeader)}, 0, -1, 1},
        {"damaged", {Piece({good[0], good[1], good[2], good[3], good[4], good[5], good[6], 0})},
         0, -1, 1},
        // A piece of four bytes carries nothing: a failed attempt like a failed read.
        {"stops after some data", {Piece({good[0], good[1]}), Piece({})}, 0, -1, 2 + 10},
        {"silent channel", {}, 0, -1, 101},
        {"silent, request refused", {}, 1, -2, 101},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standin::Reset();
        for (const Bytes &p : c.pieces) Board().serialPieces.push_back(p);
        if (c.requestRefused) Board().result["SYS_MRS_Write"] = 0;
        BYTE buffer[16] = {};
        EXPECT_EQ(c.result, m_ke.RsReciveDataPacket(buffer));
        EXPECT_EQ(static_cast<size_t>(c.reads), Board().CallsOf("SYS_MRS_Read").size());
        if (c.result == 0) {
            EXPECT_EQ(0, std::memcmp(buffer, good.data(), 8));
            EXPECT_TRUE(Board().serialWritten.empty());
        } else {
            // The last frame is asked for again: reset, then command 7.
            ASSERT_EQ(1u, Board().serialWritten.size());
            EXPECT_EQ(7, Board().serialWritten[0][1]);
            EXPECT_EQ("SYS_MRS_Reset()", Board().calls[Board().calls.size() - 2]);
        }
    }
    // A silent channel gives up after about a second of machine time.
    standin::Reset();
    RestartTime();
    BYTE buffer[16];
    EXPECT_EQ(-1, m_ke.RsReciveDataPacket(buffer));
    EXPECT_EQ(1010u, Elapsed());
}
