#include "device/ombel/detail/Module.h"
#include "device/ombel/tests/OmbelFixture.h"
#include "device/protocol/BoardProtocol.h"
#include "sim/Machine.h"

#include "platform/Path.h"

#include <chrono>

using namespace boardproto;
using boardsim::Dot;

namespace {

constexpr UINT kPassAddress = 0x100000;

class PrintChannelTest : public OmbelTest {
protected:
    void TearDown() override {
        SYS_SetHwDrvIndex(0, 0, 0, 0, 0);
        OmbelTest::TearDown();
    }

    // Downloads `pass` (at most 64 KiB) into image memory at `address`.
    static void Download(std::vector<BYTE> pass, UINT address) {
        pass.resize(0x10000);
        ASSERT_EQ(1, IMG_WriteImgData(pass.data(), INT(pass.size()), address));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!IMG_WriteIsOver() && std::chrono::steady_clock::now() < deadline)
            Sleep(1);
        ASSERT_EQ(1, IMG_CheckLastWdIsOk());
    }

    // A sparse random pass of `columns` records of `bytes` bytes.
    static std::vector<BYTE> Pass(int columns, int bytes, unsigned seed) {
        std::vector<BYTE> a = Pattern(size_t(columns * bytes), seed);
        std::vector<BYTE> b = Pattern(a.size(), seed + 100);
        for (size_t i = 0; i < a.size(); ++i)
            a[i] &= b[i];
        return a;
    }

    // Where a pass's bits must land: record k at column k (forward) or columns - 1 - k (reverse).
    static std::vector<Dot> Expected(int channel, const std::vector<BYTE> &pass, int bytes,
                                     LONG start, LONG pitch, bool reverse, LONG media) {
        std::vector<Dot> dots;
        const int columns = int(pass.size()) / bytes;
        for (int k = 0; k < columns; ++k)
            for (int byte = 0; byte < bytes; ++byte)
                for (int bit = 0; bit < 8; ++bit)
                    if (pass[size_t(k * bytes + byte)] & (1 << bit)) {
                        const int column = reverse ? columns - 1 - k : k;
                        dots.push_back({channel, byte * 8 + bit, start - column * pitch, media});
                    }
        std::sort(dots.begin(), dots.end());
        return dots;
    }

    static DWORD Written(const boardsim::Board &board, WORD reg) {
        DWORD value = 0;
        for (const boardsim::LogEntry &e : board.Log())
            if (e.kind == boardsim::LogEntry::ControlOut && e.request == 0xB5 && e.index == reg)
                value = DWORD(e.data[0]) | DWORD(e.data[1]) << 8 | DWORD(e.data[2]) << 16 |
                        DWORD(e.data[3]) << 24;
        return value;
    }
};

} // namespace

// Two passes, one per channel and direction, with a media step between them: each puts exactly
// its set bits on the canvas, at its columns' carriage positions and the media position of its
// sweep, and its channel counts down to idle.
TEST_F(PrintChannelTest, PassesFiredOverSweepsLandExactlyTheirBits) {
    auto board = OpenRunningBoard();
    boardsim::Machine &machine = board->GetMachine();
    boardsim::AxisMechanics media;
    media.position = 5000;
    machine.SetAxis(1, media);

    const int columns = 40, bytes = 12;
    const std::vector<BYTE> forward = Pass(columns, bytes, 1), reverse = Pass(columns, bytes, 2);
    Download(forward, kPassAddress);
    Download(reverse, kPassAddress + 0x10000);

    ASSERT_EQ(1, MOV_EnableAxisRun(1));
    ASSERT_EQ(1, MOV_InitAxis(0, 0));
    ASSERT_EQ(1, MOV_InitAxis(1, 0));
    ASSERT_EQ(1, MOV_SetAxisEncodeVal(0, 1200));
    ASSERT_EQ(1, SYS_SetPrtEncoderValue(1200));
    ASSERT_EQ(1, IMG_SetPrintParam(0, kPassAddress, columns, 1100, 0));
    ASSERT_EQ(1, IMG_SetPrtResolution(0, 3.0f, bytes));
    ASSERT_EQ(1, IMG_StartPrint(1));
    INT left = 0;
    EXPECT_EQ(1, IMG_GetPrtState(0, &left, nullptr)); // waits for the carriage
    EXPECT_EQ(columns, left);

    // Forward: the carriage runs down from 1200 to 900 over the pass at 1100 .. 983.
    ASSERT_EQ(1, MOV_Run(0, 0, 40000, 300, 1));
    EXPECT_EQ(0, IMG_GetPrtState(0, &left, nullptr));
    EXPECT_EQ(0, left);
    EXPECT_EQ(900, INT(SYS_GetPrtEncoderValue()));
    EXPECT_EQ(Expected(0, forward, bytes, 1100, 3, false, 5000), machine.CanvasDots());

    // A media step, then a reverse pass on channel 1 on the way back.
    ASSERT_EQ(1, MOV_Run(1, 1, 20000, 64, 1));
    ASSERT_EQ(1, IMG_SetPrintParam(1, kPassAddress + 0x10000, columns, 1150, 1));
    ASSERT_EQ(1, IMG_SetPrtResolution(1, 5.5f, bytes));
    ASSERT_EQ(3, IMG_StartPrint(3));
    ASSERT_EQ(1, MOV_Run(0, 1, 40000, 300, 1));
    EXPECT_EQ(0, IMG_GetPrtState(1, &left, nullptr));
    EXPECT_EQ(0, left);
    // Channel 0 was started again but its columns lie behind a carriage running the other way.
    EXPECT_EQ(1, IMG_GetPrtState(0, &left, nullptr));
    EXPECT_EQ(columns, left);

    std::vector<Dot> both = Expected(0, forward, bytes, 1100, 3, false, 5000);
    const std::vector<Dot> back = Expected(1, reverse, bytes, 1150, 5, true, 5064);
    both.insert(both.end(), back.begin(), back.end());
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, machine.CanvasDots());
}

// A pass stopped halfway keeps its remaining column count; a paused channel fires nothing.
TEST_F(PrintChannelTest, PausedAndStoppedChannelsFireNoMore) {
    auto board = OpenRunningBoard();
    boardsim::Machine &machine = board->GetMachine();
    const std::vector<BYTE> pass(20 * 4, 0xFF);
    Download(pass, kPassAddress);
    ASSERT_EQ(1, MOV_EnableAxisRun(1));
    ASSERT_EQ(1, SYS_SetPrtEncoderValue(100));
    ASSERT_EQ(1, IMG_SetPrintParam(0, kPassAddress, 20, 90, 0));
    ASSERT_EQ(1, IMG_SetPrtResolution(0, 1.0f, 4));
    ASSERT_EQ(1, IMG_StartPrint(1));
    ASSERT_EQ(1, MOV_Run(0, 0, 10000, 15, 1)); // to 85: columns 90 .. 85 fire
    INT left = 0;
    EXPECT_EQ(1, IMG_GetPrtState(0, &left, nullptr));
    EXPECT_EQ(14, left);
    EXPECT_EQ(6u * 32, machine.TotalDrops());

    ASSERT_EQ(1, IMG_PausePrint(1));
    EXPECT_EQ(2, IMG_GetPrtState(0, &left, nullptr));
    ASSERT_EQ(1, MOV_Run(0, 0, 10000, 5, 1)); // passes 84 .. 80 while paused
    EXPECT_EQ(6u * 32, machine.TotalDrops());
    ASSERT_EQ(1, IMG_ContinuePrint(1));
    ASSERT_EQ(1, IMG_StopPrint(1));
    EXPECT_EQ(0, IMG_GetPrtState(0, &left, nullptr));
    EXPECT_EQ(14, left);
}

TEST_F(PrintChannelTest, ChannelsBeyondOneAreRefusedAndTheirMaskBitsIgnored) {
    auto board = OpenRunningBoard();
    EXPECT_EQ(0, IMG_SetPrintParam(2, kPassAddress, 10, 10, 0));
    EXPECT_EQ(0, IMG_SetPrtResolution(2, 1.0f, 64));
    INT position = 0, status2 = 77;
    EXPECT_EQ(4, IMG_GetPrtState(2, &position, &status2));
    EXPECT_EQ(0xFFFF, position);
    EXPECT_EQ(77, status2);
    // The print manager passes masks 3 and 15: cards 2 and 3 have no channel here.
    EXPECT_EQ(3, IMG_StartPrint(15));
    EXPECT_EQ(3, IMG_StopPrint(15));
    EXPECT_EQ(1, IMG_SetFireInteVal(15, 1500));
    EXPECT_EQ(1, IMG_FlashPrint(0, 15, 0, 0, 0));
    for (WORD reg = 48; reg < 64; ++reg)
        EXPECT_EQ(0u, board->CountRequests(0xB5, reg)) << reg;
}

TEST_F(PrintChannelTest, ChannelWordsAndTheirResults) {
    auto board = OpenRunningBoard();
    EXPECT_EQ(1, IMG_SetFireInteVal(3, 1500));
    EXPECT_EQ(200u, board->Register(38));
    EXPECT_EQ(200u, board->Register(46));
    EXPECT_EQ(1, IMG_SetFireInteVal(2, 50000));
    EXPECT_EQ(5000u, board->Register(46));

    board->SetRegister(32, 0x12345678);
    EXPECT_EQ(1, IMG_SetPrtResolution(0, 2.75f, 4096));
    EXPECT_EQ(0x04000278u, board->Register(32)); // bits 0..7 and 15 kept
    EXPECT_EQ(0x04000278u, board->Register(kRegChannelCopy));
    EXPECT_EQ(4096, ombel::Mod().channel0Length.load());
    EXPECT_EQ(1, IMG_SetPrtResolution(1, 300.0f, 8));
    EXPECT_EQ(0x00027F00u, board->Register(40)); // factors above 127 are 127

    EXPECT_EQ(1, IMG_SetPrintParam(1, 0x3000080, 7, -5, 1));
    EXPECT_EQ(0x60001u, board->Register(42));
    EXPECT_EQ(7u, board->Register(43));
    EXPECT_EQ(DWORD(-5), board->Register(44));
    EXPECT_TRUE(board->Register(40) & kChannelReverse);

    IMG_EnableAutoZeroFlash(1, 2);
    EXPECT_TRUE(board->Register(40) & kChannelZeroFlash);

    // Flash printing: defaults at frequency 0; the flash state wins over an idle status.
    EXPECT_EQ(1, IMG_FlashPrint(1, 1, 0, 5, 5));
    EXPECT_EQ(2u, board->Register(16));
    EXPECT_EQ(0x10001u, board->Register(17));
    EXPECT_EQ(3, IMG_GetPrtState(0, nullptr, nullptr));
    EXPECT_EQ(1, IMG_FlashPrint(1, 1, 1000, 0.5f, 0.1f));
    EXPECT_EQ(160u, board->Register(16));
    EXPECT_EQ(100u << 16 | 400u, board->Register(17));
    EXPECT_EQ(1, IMG_FlashPrint(0, 1, 0, 0, 0));
    EXPECT_EQ(0, IMG_GetPrtState(0, nullptr, nullptr));

    board->SetRegister(37, 0xABCD);
    INT status2 = 0;
    EXPECT_EQ(0, IMG_GetPrtState(0, nullptr, &status2));
    EXPECT_EQ(0xABCD, status2);

    // An unreadable control word: the setters fail, the state is 4.
    board->FailRequests(1000, {0xB3, 32});
    EXPECT_EQ(0, IMG_StartPrint(1));
    EXPECT_EQ(0, IMG_SetPrtResolution(0, 1.0f, 64));
    INT position = 0;
    EXPECT_EQ(4, IMG_GetPrtState(0, &position, nullptr));
    EXPECT_EQ(0xFFFF, position);
}

TEST_F(PrintChannelTest, PrintEncoderAndSystemControlWord) {
    auto board = OpenRunningBoard();
    EXPECT_EQ(1, SYS_SetPrtEncoderValue(-1234));
    EXPECT_EQ(DWORD(-1234), SYS_GetPrtEncoderValue());
    EXPECT_EQ(0u, board->Register(kRegSystem) & kSysLoadPrintEncoder);

    SYS_SetHwDrvIndex(0, 0, 3, 0, 0x10000);
    board->SetRegister(kRegSystem, 0x300000);
    EXPECT_EQ(1, SYS_SetPrtEncoderIndex(5));
    EXPECT_EQ(0x522000u, board->Register(kRegSystem));

    EXPECT_EQ(1, SYS_SetVirtualPrtEncoder(1, 1, 0));
    EXPECT_EQ(32000u, board->Register(kRegVirtualEncoder));
    EXPECT_EQ(0xF22000u, board->Register(kRegSystem));
    EXPECT_EQ(1, SYS_SetVirtualPrtEncoder(0, 0, 100000));
    EXPECT_EQ(1u, board->Register(kRegVirtualEncoder));

    EXPECT_EQ(1, SYS_SetCMSigSrc(1));
    EXPECT_EQ(1, ombel::Mod().carriageCard.load());
    EXPECT_TRUE(board->Register(kRegSystem) & kSysCarriageSignalSource);
    EXPECT_EQ(1, SYS_SetCMSigSrc(0));
    EXPECT_FALSE(board->Register(kRegSystem) & kSysCarriageSignalSource);

    board->FailRequests(1000, {0xB3, 6});
    EXPECT_EQ(0xFFFFFFFFu, SYS_GetPrtEncoderValue());
}

TEST_F(PrintChannelTest, SystemResetFollowsTheConfigurationFlags) {
    struct Case {
        DWORD flags;
        DWORD system, cards, extended;
    };
    const Case cases[] = {
        {0, 0x80000000, 0x3000000, 0},
        {0x40000 | 0x4 | 0x80000 | 0x200000, 0x80040080, 0x2000000, 1},
        {0x100000, 0x80000000, 0x1000000, 0},
    };
    for (const Case &c : cases) {
        auto board = OpenRunningBoard();
        SYS_SetHwDrvIndex(0, 0, 0, 0, c.flags);
        board->SetRegister(kRegSystem, 0x40080);
        board->SetRegister(kRegOutputs, 0xFFFF);
        EXPECT_EQ(1, SYS_ResetSystem());
        EXPECT_EQ(c.system, board->Register(kRegSystem)) << c.flags;
        EXPECT_EQ(0u, board->Register(kRegOutputs));
        EXPECT_EQ(c.cards, board->Register(kRegLinks)) << c.flags;
        EXPECT_EQ(c.extended, board->Register(kRegExtendedControl)) << c.flags;
        SYS_CloseDevice();
        boardsim::UninstallSimulator();
    }
}

TEST(OmbelImage, RowsBecomeColumnLines) {
    // Eight rows of one byte: row j holds bit pattern 1 << j (MSB first: pixel 7 - j set).
    BYTE rows[8];
    for (int j = 0; j < 8; ++j)
        rows[j] = BYTE(1u << j);
    BYTE out[8] = {};
    ASSERT_EQ(1, IMG_DataRcConvert(rows, out, 1, 8, 1, 1, 1, 0));
    for (int i = 0; i < 8; ++i) // pixel i is set in row 7 - i: bit 7 - i of line i... MSB first
        EXPECT_EQ(BYTE(0x80u >> (7 - i)), out[i]) << i;

    BYTE back[8] = {};
    ASSERT_EQ(1, IMG_DataRcConvert(rows, back, 1, 8, 1, 1, 0, 1));
    for (int i = 0; i < 8; ++i) // from the row's end and with the rows reversed
        EXPECT_EQ(BYTE(0x80u >> (7 - i)), back[i]) << i;

    // Two-bit pixels: line i carries pixel i of the 8 rows in 16 bits.
    BYTE grey[8];
    for (int j = 0; j < 8; ++j)
        grey[j] = 0xE4; // pixels 3, 2, 1, 0
    BYTE lines[4 * 2] = {};
    ASSERT_EQ(1, IMG_DataRcConvert(grey, lines, 1, 8, 2, 2, 1, 0));
    const BYTE expected[8] = {0xFF, 0xFF, 0xAA, 0xAA, 0x55, 0x55, 0x00, 0x00};
    EXPECT_EQ(0, memcmp(expected, lines, 8));

    EXPECT_EQ(0, IMG_DataRcConvert(rows, out, 1, 12, 1, 1, 1, 0));
    EXPECT_EQ(0, IMG_DataRcConvert(rows, out, 0, 8, 1, 1, 1, 0));
    EXPECT_EQ(0, IMG_DataRcConvert(rows, out, 1, 8, 1, 3, 1, 0));
    EXPECT_EQ(0, IMG_DataRcConvert(nullptr, out, 1, 8, 1, 1, 1, 0));
}

TEST_F(PrintChannelTest, FixedToneThroughTheGreyModule) {
    // The grey module is loaded from the folder of the last open.
    std::filesystem::copy_file(plat::ProgramFolder() + "/qztemp.so", dir_ + "/qztemp.so");
    OpenRunningBoard();
    BYTE *full = IMG_GenFixedTone(4, 3, 255);
    ASSERT_NE(nullptr, full);
    EXPECT_EQ(std::vector<BYTE>(12, 0xFF), std::vector<BYTE>(full, full + 12));
    delete[] full;
    BYTE *none = IMG_GenFixedTone(8, 2, 0);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(std::vector<BYTE>(16, 0), std::vector<BYTE>(none, none + 16));
    delete[] none;
    EXPECT_EQ(nullptr, IMG_GenFixedTone(6, 2, 128)); // not a multiple of 4

    std::filesystem::remove(dir_ + "/qztemp.so");
    EXPECT_EQ(nullptr, IMG_GenFixedTone(4, 2, 128));
}
