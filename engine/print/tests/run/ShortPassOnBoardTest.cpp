// A pass trimmed to its columns with data on a machine of two print cards, fired on the simulated
// board. Each card's data starts on a boundary of its own column group, some blank columns before
// the first with data: the columns must still land where the whole pass would put them.
#include "engine/print/tests/run/PrintRunFixture.h"

#include <map>

using namespace ktx::test;

namespace {

// Colour 0 (channels 0 to 7) on card 0, colour 1 with one head (channels 8 to 11) on card 1: a
// card column of 64 bytes and one of 32, so that card 0's data starts every 2 columns and card
// 1's every 4.
class ShortPassOnBoard : public PrintRun {
protected:
    void Machine(tag_PRINT_PARAM &p) override {
        RollMachine(p);
        p.printCardCount = 2;
        for (int r = 0; r < 4; ++r)
            p.channelMap[1][1][r] = ktx::kChannelUnset;
    }

    void SetUp() override {
        PrintRun::SetUp();
        ASSERT_EQ(3u, ktx::Device().bankMask.load());
        ASSERT_EQ(0, PrepareJobMotion(ktx.m_move, record));
        // Bank 0: both cards' data, a drop of each card's first nozzle in the marked columns.
        memory.assign(0x30000, 0);
        for (int column : {kFirst, kLast}) {
            memory[size_t(column) * kCard0Bytes] = 1;
            memory[kCard1At + size_t(column) * kCard1Bytes] = 1;
        }
        ASSERT_NE(0, CKTX::_WritePrintData(0, memory.data(), unsigned(memory.size())));
    }

    // The carriage positions at which each card fired its first nozzle in one pass.
    std::map<int, std::vector<LONG>> Fire(int direction, bool trimmed) {
        tag_PASSIMG_DES des{};
        des.nDirection = direction;
        des.nFirstCol = kFirst;
        des.nLastCol = kLast;
        des.nColumns = kColumns;
        des.bTrimColumns = trimmed ? 1 : 0;
        des.dwCardBufOff[1] = kCard1At;
        if (trimmed) {
            des.dwCardSendOff[0] = (kFirst - kFirst % 2) * kCard0Bytes;
            des.dwCardSendOff[1] = (kFirst - kFirst % 4) * kCard1Bytes;
        }
        board->GetMachine().ClearCanvas();
        EXPECT_EQ(1, ktx.m_move.PrintXMove(&des, &stop));
        EXPECT_EQ(1, ktx.m_move.WaitPassPrinted(&stop));
        MOV_WaitUntilXStop();
        std::map<int, std::vector<LONG>> fired;
        for (const boardsim::Dot &d : board->GetMachine().CanvasDots())
            if (d.row == 0) fired[d.channel].push_back(d.x);
        return fired;
    }

    static constexpr int kFirst = 7, kLast = 20, kColumns = 40;
    static constexpr int kCard0Bytes = 64, kCard1Bytes = 32;
    static constexpr UINT32 kCard1At = 0x20000;
    tag_IMGPROCMODE record{};
    std::vector<BYTE> memory;
    ktx::StopFlag stop{0};
};

} // namespace

TEST_F(ShortPassOnBoard, EachCardLandsItsColumnsWhereTheWholePassWould) {
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction ? "running up" : "running down");
        const std::map<int, std::vector<LONG>> whole = Fire(direction, false);
        ASSERT_EQ(2u, whole.size());
        ASSERT_EQ(2u, whole.at(0).size());
        EXPECT_EQ(whole.at(0), whole.at(1)) << "the cards agree on the whole pass";
        EXPECT_EQ(kLast - kFirst, std::abs(whole.at(0)[1] - whole.at(0)[0]));
        const std::map<int, std::vector<LONG>> trimmed = Fire(direction, true);
        EXPECT_EQ(whole, trimmed);
    }
}
